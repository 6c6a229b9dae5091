#pragma once
// The frame the journal windows share: a read-only report list, the refresh on activation (at most once a
// second, or once a day), the keys, the layout on resize and the sort by a clicked column. The problem list
// and the substitution journal add a band of date pickers and a tool bar above the list and open a board
// through their own row action; the lesson journal, the change-log viewer and the register have the list
// alone, close on Esc and hand the selected row to GoToDoc.
// A list read a part at a time is sorted by a header click where its rows are (the window orders them and the list
// reads its first rows again), and End (with Ctrl or without) goes to its real last row at once: the list then holds a
// place for every row and reads the rows that come into view.
#include <QBitArray>
#include <QDateTime>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "journals/journalrules.h"
#include "shell/childwindow.h"

class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct JournalFill;
class JournalReader;
struct PrintRows;

class JournalFrame : public ChildWindow {
    Q_OBJECT
public:
    // The clock of the activation refresh; tests replace it.
    static inline std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    JournalFrame(const QString& name, bool dateOnlyClock, QWidget* parent = nullptr);
    // The variant with the list alone (named Спр).
    struct ListOnly {};
    JournalFrame(const QString& name, ListOnly, QWidget* parent = nullptr);
    ~JournalFrame() override;

    void Form_Activate() override;
    void Form_Resize() override;
    void Toolbar1_ButtonClick(const QString& key) override;
    // What the window's own controls choose, the sort and the user's place in the list.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    QTreeWidget* list() const { return Замена; }
    // The frame lays its controls out by hand, so the main window sizes it from this.
    QSize sizeHint() const override { return QSize(960, 440); }
    QToolBar* toolBar() const { return Toolbar1; }
    // The rows a list read a part at a time reads at once: a screenful many times over, small enough to show at once.
    static constexpr int kPart = 500;

protected:
    // The row action of Enter, a double-click and keyEnter; the list-only windows open a board at the
    // selected row's lesson.
    virtual void OpenDocAtRow();
    // The date control that Esc in the list goes to; none in the list-only windows, which Esc closes.
    virtual QWidget* escapeTarget() const { return nullptr; }
    virtual int sortKind(int column) const = 0;
    virtual void toolKey(const QString& key) { (void)key; }
    // What the window's own controls choose (its query, period or mode); restoreChoice sets the controls without
    // refilling and says whether the list must be filled again.
    virtual QVariantMap choiceState() const { return {}; }
    virtual bool restoreChoice(const QVariantMap& state) {
        (void)state;
        return false;
    }
    // A list read a part at a time: whether rows of its query are left to read, and reading at least `rows` more of
    // them into the list; the lists read whole have none left.
    // A list read a part at a time, by position: the rows of its order, read or not (-1 while not known; with `count`
    // the window may read what it needs to know it); the rows at positions from.. put into `items` (one each, in the
    // list already); the key a row is known by across orders, and the position of a key (-1 when none).
    // Orders the rows where they are by the header clicks since the last fill (oldest first; the order the clicks
    // before the newest left is the window's own) and starts reading in order again at the first row, the list being
    // emptied by the frame; false when the window cannot, and the frame sorts the rows in the list.
    // A window whose rows come from a journal reader sets rowReader and these read through it; a window without one
    // reads its list whole, unless it reads its parts itself.
    virtual bool rowsLeft() const;
    virtual void readRows(int rows);
    virtual qint64 rowTotal(bool count);
    virtual void readRowsAt(int from, const QList<QTreeWidgetItem*>& items);
    virtual qint64 rowKey(int position) const;
    virtual int rowPosition(qint64 key) const;
    virtual bool orderRows(const QList<JournalSort>& sorts);
    // Reads on until the list holds `rows` rows, or all its rows.
    void ensureRows(int rows);
    // The rows the window's print takes, in the list's order, read as the print writes them: the rows picked when two
    // or more are, otherwise every row.
    PrintRows printRows();
    // The texts of the rows at positions from.. (count of them) in the list's order, for the print (cells[k] is
    // sub-item k), `atEnd` when no row follows: from the list when it holds every row, otherwise from where the rows
    // are, the list left as it is.
    virtual QList<QStringList> rowTexts(qsizetype from, qsizetype count, bool& atEnd);
    // Empties the list for a fill: its rows, its places and the header clicks it was sorted by since the last fill.
    void clearList();
    // Reads the row the user stands on when it has a place and is not read yet (a row action needs its texts).
    void readCurrentRow();
    // Closes the window (its frame inside the main window, when it has one).
    void closeWindow();
    // Puts rows read by a refresh into the list and writes the status texts; the failure text when the
    // refresh could not be completed.
    // `total`, when given, is the count the status line names for a list that holds only its first rows yet.
    void showRows(const JournalFill& fill, int boldColumn = 0, qint64 total = -1);
    // Puts rows read by position into the list's places for them.
    void fillRows(const QList<QTreeWidgetItem*>& items, const JournalFill& fill, int boldColumn = 0);
    // Widens each column of dates to its dates where the window's width left it narrower ("01.09.2…").
    void fitDateColumns();

    // The reader of a list read a part at a time through the journal's own rows (none for the other lists).
    std::unique_ptr<JournalReader> rowReader;

    void columnClick(int column);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QTreeWidget* Замена = nullptr;  // the journal's list, whichever journal ("Спр" when alone)
    QToolBar* Toolbar1 = nullptr;   // the band's tool bar (problem list, substitution journal)
    QWidget* band = nullptr;
    QVariantList captions, factors, minimums, alignments;

private:
    void setUpList();
    // Sorts the list as the user last sorted it and puts the user's place in it (ListPlace) back.
    void putBackView(const QVariantMap& place);
    // Reads the next part when the list is scrolled near its last row read, and the rows that come into view.
    void readOnNearEnd();
    // Sorts the list by the header clicks since the last fill (sorts_): where the rows are when the window can, else
    // every row read and sorted in the list.
    void sortList();
    // Gives every row of the list a place (read or not), so that any row can be shown at once; false when the list
    // cannot be read by position.
    bool placeAllRows();
    // Reads the rows of places first..last-1 not read yet, and those in view (with a screenful either side).
    void readPlaces(int first, int last);
    void readShownPlaces();

    ActivationThrottle throttle_;
    QList<JournalSort> sorts_;
    QBitArray unread_;  // once every row has a place: the places whose row is not read yet
    bool listOnly_ = false;
    int lastSorted_ = 0;
    bool descending_ = false;
    bool hooked_ = false;
    bool checkPending_ = false;
};

// Registers the journal windows with the main window: the list factory, the commands and the lesson
// journal's opener by name (OpenWindow("frmUROKI") makes a new journal each time).
void InstallJournals();

// Writes the board's hand-over keys, marks the next board as positioned and asks for a board.
void ApplyHandOver(const HandOver& h);
// The stored first visible lesson row and row count of the board (defaults 1 and 4).
HandOverInput StoredBoardView();
// Opens a board on a teacher (kind 0) or a group (1) of the main timetable, at the board's own date and
// lesson rows; nothing when no such object is listed.
void OpenBoardOn(int kind, const QString& name);
// The position of a group in the board's group list; none when it is not there or the list cannot be read.
std::optional<int> GroupIndex(const QString& name);
