#pragma once
// The frame the problem list and the substitution journal share: a band of date pickers and a tool bar
// above a read-only report list, the refresh on activation (at most once a second, or once a day), the
// keys, the layout on resize and the sort by a clicked column.
#include <QDateTime>
#include <QVariantList>
#include <functional>
#include <optional>

#include "journals/journalrules.h"
#include "shell/childwindow.h"

class QToolBar;
class QTreeWidget;

class JournalFrame : public ChildWindow {
    Q_OBJECT
public:
    // The clock of the activation refresh; tests replace it.
    static inline std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    JournalFrame(const QString& name, bool dateOnlyClock, QWidget* parent = nullptr);

    void Form_Activate() override;
    void Form_Resize() override;
    void Toolbar1_ButtonClick(const QString& key) override;

    QTreeWidget* list() const { return Замена; }
    // The frame lays its controls out by hand, so the main window sizes it from this.
    QSize sizeHint() const override { return QSize(960, 440); }
    QToolBar* toolBar() const { return Toolbar1; }

protected:
    // The row action of Enter, a double-click and keyEnter.
    virtual void OpenDocAtRow() = 0;
    // The date control that Esc in the list goes to.
    virtual QWidget* escapeTarget() const = 0;
    virtual int sortKind(int column) const = 0;
    virtual void toolKey(const QString& key) = 0;

    void columnClick(int column);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QTreeWidget* Замена = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QWidget* band = nullptr;
    QVariantList captions, factors, minimums, alignments;

private:
    ActivationThrottle throttle_;
    int lastSorted_ = 0;
    bool descending_ = false;
    bool hooked_ = false;
};

// Registers the problem list and the substitution journal with the main window's list factory.
void InstallJournals();

// Writes the board's hand-over keys, marks the next board as positioned and asks for a board.
void ApplyHandOver(const HandOver& h);
// The stored first visible lesson row and row count of the board (defaults 1 and 4).
HandOverInput StoredBoardView();
// The position of a group in the board's group list; none when it is not there or the list cannot be read.
std::optional<int> GroupIndex(const QString& name);
