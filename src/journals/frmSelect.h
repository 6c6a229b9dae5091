#pragma once
// The lesson query builder: eleven criteria narrow the lessons and bans of every timetable; the window
// shows at once how many records match and opens a lesson journal on them. One builder per run. Its
// criteria outlive the window until it is opened again, so a lesson journal opened without a query of
// its own lists the builder's last selection.
#include "journals/selectrules.h"
#include "shell/childwindow.h"

class QAction;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;

class frmSelect : public ChildWindow {
    Q_OBJECT
public:
    explicit frmSelect(QWidget* parent = nullptr);

    // The window lays its controls out by hand, so the main window sizes it from this.
    QSize sizeHint() const override { return QSize(600, 420); }

    // Recounts the matching records: the count caption and whether the journal can be opened.
    void Ref() override;
    // A button of the window's own tool bar by its key. Not the child-window operation of that name: the main
    // window's commands aimed at other windows' tool bars (keyEdit, keyDel …) leave the builder alone.
    void toolClick(const QString& key);
    // The criteria set and the criterion row the user is on.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    // The count SQL and the list SQL of the criteria last set in this run.
    static QString ssql();
    static QString ssql2();
    // The condition of each criterion (index = criterion number 1..11); "" not set.
    static inline Conditions UslSQL;

    // Edits the selected row's criterion in the value chooser; clears it or all of them.
    void editCriterion();
    void clearCriterion();
    void clearAll();
    // Opens one more lesson journal on the records matching now; nothing while none matches.
    void openJournal();

    QToolBar* Toolbar1 = nullptr;  // "Открыть словарь", "Очистить строку", …, "Журнал занятий"
    QTreeWidget* Лист = nullptr;   // the eleven criteria with their conditions
    QLabel* Результат = nullptr;   // the count of matching records
    QPushButton* Поиск = nullptr;  // "Журнал занятий (F9)"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // F1 and F9, wherever the focus is; true when the key was one of them.
    bool windowKey(QKeyEvent* event);
};

// Shows a new lesson journal inside the main window (on its own where there is none). The journal takes
// JurSQL when the caller has set it, otherwise the builder's list SQL.
void OpenLessonJournal();
