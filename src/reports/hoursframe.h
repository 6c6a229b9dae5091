#pragma once
// The frame of the hours-taught report windows: a tool bar with the filter, workload-analysis and lesson
// journal buttons, the mode label (teachers or groups) and the period controls on the tool bar's strip, the
// summary list Лист over the breakdown list Спр, the refresh on activation (at most once a second), the keys,
// the layout on resize and the sort by a clicked column. Each report fills the frame with its own period
// controls, column tables and the operations Ref, RefSpr and Jurnal.
#include <QDateTime>
#include <functional>

#include "journals/journalrules.h"
#include "reports/hoursrules.h"
#include "shell/childwindow.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class HoursFrame : public ChildWindow {
    Q_OBJECT
public:
    // The clock of the activation refresh; tests replace it.
    static inline std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    HoursFrame(const QString& name, QWidget* parent = nullptr);

    void Form_Activate() override;
    void Form_Resize() override;
    void Toolbar1_ButtonClick(const QString& key) override;
    // The mode, the period controls, each list's sort and the user's place in it.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    // The report mode from the mode label's tag: 0 teachers, 1 groups (2 classrooms where a report has them).
    int mode() const;
    // A press on the mode label: the mode turns over and the report is built again.
    void Метка2_MouseDown(int button);
    // A click on the header of column `section` (counted from 0) of one of the lists.
    void ColumnClick(QTreeWidget* list, int section);

    QTreeWidget* summary() const { return Лист; }
    QTreeWidget* breakdown() const { return Спр; }
    QLabel* modeLabel() const { return Метка2; }
    QToolBar* toolBar() const { return Toolbar1; }
    QAction* toolButton(const QString& key) const;
    QSize sizeHint() const override { return QSize(980, 520); }

    ColumnSet SummaryColumns, BreakdownColumns;

protected:
    // Rebuilds the breakdown for the selected summary row.
    virtual void RefSpr() = 0;
    // A new selection in the summary (not while the report fills it).
    virtual void summarySelectionChanged() { RefSpr(); }
    // Double-click and Enter in the breakdown.
    virtual void breakdownAction() { Jurnal(); }
    // Whether Enter with Shift, Ctrl or Alt held in the breakdown runs it too (else only a plain Enter does).
    virtual bool breakdownEnterWithModifiers() const { return false; }
    // Where Esc in the summary goes: the last period control.
    virtual QWidget* lastPeriodControl() const = 0;
    // Where the focus goes after a refresh on activation.
    virtual QWidget* focusAfterActivation() const;
    // Writes the window's settings when it closes.
    virtual void Form_Unload() {}

    // The period controls stand in Рамка4(1); the frames' places on the strip (twips, as the layout gives them;
    // a frame never covers the tool bar or the frame before it, and grows to show its controls).
    void placeFrames(int modeLeft, int periodLeft, int periodWidth);
    // F9 in these controls opens the journal; Esc and Enter move between them as each report says.
    void watchKeys(const QList<QWidget*>& controls);

    // Enter without Shift in a month box moves the focus to the summary; true when the key was used so.
    bool monthBoxEnter(QObject* watched, QEvent* event, QWidget* monthBox);
    // Sets up a list's headers and widths from a column set (empty list, headers only).
    void setUpList(QTreeWidget* list, const ColumnSet& columns);
    // The caption of the window and of the mode label for a mode.
    void showMode(const QString& caption, int mode);
    // The working date of the settings row (the program's working date when the row cannot be read).
    static QDate WorkingDate();
    // The key in column `column` of the list's first selected row, read as a number; 0 for none.
    static qint32 selectedKey(const QTreeWidget* list, int column);
    // The tag (fill position) of the list's first selected row; 0 for none.
    static int selectedTag(const QTreeWidget* list);
    // Selects only the row at a fill position (1 for the first; positions below 1 count as 1).
    void selectPosition(QTreeWidget* list, int position);
    // Hands `sql` to a new lesson journal window.
    void openJournal(const QString& sql);
    // The sub-item that reads "ИТОГО:" in the totals row of a list.
    virtual int totalsLabelColumn(const QTreeWidget* list) const;
    // While true, a selection change in the summary does not rebuild the breakdown (the report selects rows).
    bool filling = false;
    // The number of modes the mode label steps through.
    int ModeCount = 2;
    // The column both lists count as sorted last before the first click (counted from 1).
    void setFirstSortColumn(int column);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QToolBar* Toolbar1 = nullptr;  // the filter, workload-analysis and lesson journal buttons
    QAction* keyFiltr = nullptr;
    QAction* keyAnl = nullptr;
    QAction* keyJurn = nullptr;
    QFrame* Рамка4[2] = {nullptr, nullptr};  // on the tool bar's strip: [0] the mode label, [1] the period controls
    QLabel* Метка2 = nullptr;                // the mode: teachers or groups, stepped by a click
    QTreeWidget* Лист = nullptr;             // the summary list
    QTreeWidget* Спр = nullptr;              // the breakdown of the summary's selected row
    // Set by Jurnal: the breakdown had the focus, and gets it back on the next activation.
    bool BreakdownFocused = false;

private:
    // The period controls of the strip, in their order.
    QList<QWidget*> periodControls() const;
    void listKey(QTreeWidget* list, QKeyEvent* k, bool& consumed);

    ActivationThrottle throttle_;
    SortState sort_[2];
    int frameLeft_[2] = {1920, 2520};
    int periodWidth_ = 4335;
    QList<QWidget*> watched_;
};

// An up-down control bound to a text box that holds a whole number: each click moves the number by one
// within its range and writes it into the box.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);
    int value() const { return value_; }
    void setValue(int v);
    // A click: +1 up, -1 down, starting from the number in the box when it is one within the range.
    void step(int delta);

private:
    QLineEdit* buddy_;
    int min_, max_, value_;
};

// Registers the hours-taught report windows with the main window's window factory.
void InstallHoursReports();
