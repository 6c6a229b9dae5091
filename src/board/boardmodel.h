#pragma once
// The timetable board without its window: the columns with their objects and dates, the cells with
// everything the fill, the selection and the lesson operations keep per cell, the view state that is
// saved per user, and the operations that change what the board shows (views, scrolling, view options,
// dates). The window (frmDocument) paints this model and forwards its events to it; tests drive it
// directly.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "data/boardobjects.h"
#include "platform/compat/vb.h"

namespace board {

// ---- Cell index: column × 100 + row × 10 + line ----
constexpr int kMaxColumns = 101;      // columns the per-cell data can address
constexpr int kMaxShownColumns = 84;  // columns the view options allow
constexpr int kMaxRows = 10;
constexpr int kMaxLines = 10;
constexpr int kDesignedColumns = 6;
constexpr int kHolder = 1000;  // the top bar's element of the column arrays

inline int CellColumn(int index) { return index / 100; }
inline int CellRow(int index) { return (index % 100) / 10; }
inline int CellLine(int index) { return index % 10; }
inline int CellIndex(int column, int row, int line) { return column * 100 + row * 10 + line; }

// ---- The reference cycle of the main timetable ----
// The cycle the whole program keeps the main timetable in, as a whole day number.
constexpr int kCycleStart = static_cast<int>(vb::kMainCycleStart);
QDate DayToDate(int day);
int DateToDay(const QDate& date);
// The date the board last showed (per-user setting Cur_data); today when none is stored or it does not read.
QDate StoredBoardDate();
QDate CycleFirst();
QDate CycleLast(int kolNed);

// ---- Colours (0xBBGGRR) ----
constexpr qint32 kSelFocused = 13611168;
constexpr qint32 kSelUnfocused = 12629943;
constexpr qint32 kEmptyCell = static_cast<qint32>(0x8000000F);   // the system colour of button faces
constexpr qint32 kLessonCell = static_cast<qint32>(0x80000005);  // the system colour of window backgrounds

// ---- One cell ----
struct BoardCell {
    // Keys of the lesson shown: 0 IDN, 1 IDP, 2 IDG, 3 IDA, 4 IDD, 5 ID.
    std::array<qint32, 6> CellKey{};
    qint32 CellColor = kEmptyCell;  // back colour when neither selected nor highlighted
    bool CellSel = false;
    bool CellOsn = false;  // shows a main-timetable lesson in the current view
    std::array<bool, 3> CellBan{};
    std::array<qint32, 3> BanReason{};
    std::array<QString, 3> BanText;
    // What the cell label shows; the fill writes these.
    QString caption;
    QString toolTip;
    qint32 foreColor = 0;
    bool bold = false;
    bool underline = false;
    bool visible = false;   // the fill decides which lines of a row are shown
    qint32 busyColor = -1;  // the occupancy overlay's back colour over everything but a drop target; -1 none
    // The texts of the cell's lesson: line 0..19, item 0..5; empty until the fill writes one.
    QString text(int line, int item) const;
    void setText(int line, int item, const QString& value);
    void clearTexts() { texts_.clear(); }

private:
    std::vector<QString> texts_;
};

// ---- One column (or the holder, element 1000) ----
struct BoardColumn {
    QString kindTag = QStringLiteral("-1");  // Метка2.Tag: "0" teacher, "1" group, "2" classroom, "3" type
    QString headCaption;                     // Метка2.Caption: kind letter or week number
    QString headToolTip;
    bool headRed = false;        // the week label of a day off
    QDate date;                  // День.Value
    QString dateTag;             // День.Tag: the date last settled, "dd.MM.yyyy"
    QList<BoardObject> objects;  // Cm1's list
    int listIndex = -1;          // Cm1's selected entry
    QString hint;                // what a column head adds about its object
    QString dateToolTip;         // День.ToolTipText: the holiday's name
    int kind() const;            // the Tag as a number, 0 when it is not one
    qint32 objectKey() const;    // ItemData of the selected entry, 0 without one
};

// ---- The information strip under the grid (Label1 0..32, Label2 0..9) ----
struct InfoStrip {
    std::array<QString, 33> caption;
    std::array<QString, 33> toolTip;
    std::array<qint32, 33> foreColor{};
    bool label32Visible = false;
    // Elements 26 (the over-workload notice) and 31 (the recommendation's heading) share one place; the
    // workload panel shows one of them.
    bool label26Visible = true;
    bool label31Visible = true;
    std::array<QString, 10> boxCaption;
    std::array<QString, 10> boxToolTip;
    std::array<bool, 10> boxVisible{};
};

// ---- Layout of the board in twips ----
struct LayoutInput {
    double W = 0, H = 0;  // client area
    int vkg = 6, vkv = 1, UrVid = 4;
    bool UrVer = false, InfVid = true, InfNag = true;
    int KolPgr = 2, KolUr = 8;
    bool NulUr = false;
    bool tipZ = false;
    int frameTop = 720;  // top of the first column frame
    int panelExtra = 0;  // twips the information strip takes beyond its usual height (its counters under its lines)
};

struct BoardLayout {
    int CellGap = 10;
    int ColW = 1950, CellW = 1860, SubColW = 975, SubCellW = 925;
    double BandH = 0;
    int fit = 1;  // bands that fit the height
    int vkv = 1;  // bands laid out (never more than asked)
    int rowStep = 480, cellH = 480;
    int base = 0;  // height of the bands' content that the bar, panel and list follow
    int barTop = 0, barWidth = 0;
    int buttonsLeft = 0;
    bool panelVisible = false;
    int panelTop = 0, panelHeight = 850;
    bool listFits = false, listVisible = false;
    int listTop = 0, listWidth = 0, listHeight = 0;
    QList<int> listColumns;  // widths of the workload list's columns
};

// R(x): nearest integer, a half to the even neighbour.
int RoundEven(double x);
BoardLayout ComputeLayout(const LayoutInput& in);
// The workload list's column widths for a list width.
QList<int> WorkloadColumnWidths(int listWidth, bool tipZ, int kolUr, bool nulUr);

// ---- Clamps of the stored state ----
// Lessons per day between 4 and 20; rows shown 4 .. KolUr (+1 with lesson 0), never above 10; the first
// lesson shown so that the rows fit.
void ClampRows(int& kolUr, bool nulUr, int& urVid, int& urCur);
// A cursor outside the board's cells (present columns, rows and lines) becomes cell 0.
int ClampCursor(int nv, int vkd, int urVid, int kolPgr);
// The day view's board date of the main timetable kept inside the reference cycle.
QDate ClampToCycle(const QDate& date, int kolNed);

// ---- The model ----
class BoardModel {
public:
    BoardModel();
    virtual ~BoardModel() = default;

    // Cells and columns.
    BoardCell& cell(int index);
    const BoardCell& cell(int index) const;
    BoardCell& cell(int column, int row, int line) { return cell(CellIndex(column, row, line)); }
    // Every cell made so far (a cell never reached holds its defaults).
    template <typename F>
    void forEachMadeCell(F&& f) {
        for (std::vector<BoardCell>& column : cells_)
            for (BoardCell& x : column) f(x);
    }
    BoardColumn& column(int index);  // 0..100, or kHolder
    const BoardColumn& column(int index) const;

    // ---- State (saved per user; see SaveState) ----
    int ldocc = 0;
    int nv = 0;
    int SelEnd = 0;
    bool OneCell = true;
    bool SelAdd = false;
    bool DragLesson = false;    // a lesson (from the square) or a workload row is being dragged
    bool DragCopy = false;      // the dragged lesson is copied, not moved
    bool periodView = true;     // setting Hrono
    bool mainTimetable = true;  // setting Osn
    bool AssignMode = true;
    bool ModeChosen = false;
    int vkd = 6, vkv = 1, vkg = 6;
    int UrVid = 4, UrCur = 1;
    bool UrVer = false, InfVid = true, InfNag = true;
    int NagrOsnView = 0, NagrTekView = 0;
    bool NagrOsnView2 = false;
    int SprVerShown = 0;
    QDateTime LastActivated, ActivatedAt;
    int ColsCreated = kDesignedColumns;
    int LinesCreated = 0;
    bool SkipComboClick = false;
    bool SkipVertChange = false;
    bool KeyScroll = false;
    BoardLayout layout;
    InfoStrip strip;

    // The horizontal bar Полоса and its guard, the vertical bar Верт.
    int PolosaPos = -1;
    int barMax = 0, barValue = 0, barLarge = 6;
    int vertMin = 1, vertMax = 5, vertValue = 1;
    std::array<int, kMaxRows> rowNumbers{};  // Метка3 captions

    // ---- What the board needs from outside (each may be replaced; tests do) ----
    // The objects of a kind, in the board's order.
    std::function<QList<BoardObject>(int kind)> objectSource;
    // Fills one column's cells from the database. Until the lessons are filled, the column is left empty.
    std::function<void(BoardModel&, int column)> columnFiller;
    // The recommended-hours hint of an object shown in a head (DayHint).
    std::function<void(BoardModel&, int index, qint32 id, int kind)> dayHint;
    // The day-off and holiday mark of a head (HolidayMark).
    std::function<void(BoardModel&, int index)> holidayMark;
    // The week number of a date in the shown timetable.
    std::function<int(const QDate&, bool mainTimetable)> weekOf;
    // Underlines the lessons of a workload and its stream (HighlightNagr).
    std::function<void(BoardModel&, qint32 idn)> highlightNagr;
    // Rebuilds the information strip from the selected cell (ShowCounts).
    std::function<void(BoardModel&)> showCounts;
    // Restarts the deferred refill of the workload panel.
    std::function<void()> restartNagrTimer;
    // The window's control with the focus: an object list by its column (or kHolder), -1 another control,
    // -2 none.
    std::function<int()> focusedControl;
    // Panel 1 of the main window's status bar.
    std::function<void(const QString&)> status;
    // The present moment, to the second (the activation guard).
    std::function<QDateTime()> clock;
    // Called after the cells or columns changed, so that a window repaints.
    std::function<void()> changed;
    // Whether the main window's active child window is a board that is not minimised; true without one.
    std::function<bool()> boardActive;

    // ---- Operations ----
    void AddColumn(int c);
    void CreateLines(int kolPgr);
    void Cm1_Fill(int index, int kind);
    void Cm1_Click(int index);
    // Positions a list as the user would: a change of the selected entry raises its click.
    void SelectEntry(int index, int entry);
    // Reads a column's cells from the database. With keepFilled, a column already filled for what it shows now (its
    // date and object, the shown lessons and lines, the timetable, the selection) is not read again: for a caller
    // that knows nothing was written since (see frmDocument::Form_Activate).
    void FillColumn(int c, bool keepFilled = false);
    // How many columns this model has filled (read from the database) so far.
    int fills = 0;
    // A click on a head's kind letter turns its kind one step (left: next, other buttons: previous) and
    // shows the object of the selected cell's lesson of that kind when there is one.
    void Метка2_MouseDown(int index, bool leftButton);
    // A double-click on a column's kind letter (day view only): every column takes that column's kind and the
    // objects are laid out from that column's object on, starting in column 0.
    void Метка2_DblClick(int index);
    void All_Ref();

    // ---- The selection ----
    // Applies the range spanned by the cursor `a` and the far corner `b` (added to the earlier marks in add
    // mode), then reports the count and underlines the cursor's workload.
    void SelectCells(int a, int b);
    // SelectCells without the count in the status bar: after a command the bar keeps the command's outcome.
    void SelectCellsQuietly(int a, int b);
    int MarkedCells() const;
    // The gestures that select a whole lesson row across the board, a whole column, or every cell (the corner
    // label); each then restarts the workload refill.
    void Метка3_MouseDown(int row, bool ctrl);
    void Рамка1_MouseDown(int column, bool ctrl);
    void Метка4_Click();
    // The grid's keyboard focus decides the colour of the selected cells. Losing it repaints them only while
    // the main window's active child window is a board that is not minimised.
    void Комбо2_GotFocus();
    void Комбо2_LostFocus();
    bool selFocused = true;
    // The back colour a cell shows (0xBBGGRR or a system colour): a selection colour or its own colour.
    qint32 BackColor(int index) const;

    // ---- The column object choosers ----
    // A chooser got the focus: its object and day hint go to the status bar.
    void Cm1_GotFocus(int index);
    // Something was dropped on a chooser: the column (every column for the top bar's) turns to the other party
    // of the cursor cell's lesson, its teacher or its group.
    void Cm1_DragDrop(int index, const BoardModel* from = nullptr);

    void ShowDay(bool datesOnly);
    void Hrono();
    void Полоса_Change(int value);
    void Верт_Change(int value);
    void Вид_Click(int index);
    // keepFilled: as FillColumn's, for every column the change shows.
    void День_Change(int k, const QDate& shown, bool keepFilled = false);
    // The six view switches of the tool bar (keyRas, keyCur, keyHrono, keyDay, keyR1, keyR2); false for
    // any other key.
    bool ViewKey(const QString& key, const QDate& workingDate);
    void УстановитьПГА(int tip);

    // Reads the stored state as creation does (steps 7 to 22 of the load): view options with their clamps,
    // columns and lines created, cursor, views, date, kind and position. `badExit` keeps one week of six.
    struct Stored {
        QDate date;
        int kind = 0;
        int listIndex = 0;
        bool osnStored = true;  // the key Osn holds a text
    };
    Stored LoadState(bool badExit);
    // Sets the view up from the stored date, kind and position (creation step 24).
    void SetUpView(const Stored& stored);
    // A list window asked for a board while three were open: the active board takes the stored rows,
    // cursor, view, timetable, object and date, as a new board would.
    Stored Reposition();
    // Parts of both: the stored cursor (marked alone), period view and timetable; the stored rows placed within
    // the lesson numbers, with the vertical bar; the stored date, kind and position.
    void readCursorAndViews();
    void placeRows();
    void readObject(Stored& s) const;
    // Writes the state to the per-user settings (deactivation step 2, without the window state).
    void SaveState() const;
    // That state as it is written, setting by setting, and such a state written back (a board brought back after
    // its window was closed takes its own state up again from there, whatever another window stored meanwhile).
    QList<std::pair<QString, QString>> StateValues() const;
    static void PutState(const QList<std::pair<QString, QString>>& values);

    // The rows of a lesson row that the per-cell data can hold; the view options keep UrVid at 10 or less.
    int kolPgr() const;

protected:
    // The selection moved (or the cell under the cursor changed): the information strip is built again from the
    // cursor's cell and the workload list's refill restarts, so that both describe the cell the commands act on.
    void followCursor();
    void weekLabel(int index);
    void kindLetter(int index);
    void notifyChanged();

private:
    // What a column was last filled for.
    struct FilledFor {
        QDate date;
        qint32 key = 0;
        int kind = -1, urCur = 0, urVid = 0, lines = 0, nv = 0, selEnd = 0;
        bool mainTimetable = false, periodView = false, oneCell = false, valid = false;
        bool operator==(const FilledFor&) const = default;
    };
    FilledFor filledFor(int c) const;
    std::array<FilledFor, kMaxColumns> filled_{};
    // The cells column by column, each column's hundred made when first reached: a board shows a few columns of
    // the hundred and one it can address.
    std::vector<std::vector<BoardCell>> cells_;
    std::vector<BoardColumn> columns_;
    BoardColumn holder_;
};

// The kind letter of an object kind ("П", "Г", "А"); empty for any other kind.
QString KindLetter(int kind);
// The caption of a board: "Планшет занятий " + number, then ", " and the project text when there is one.
QString BoardCaption(int number, const QString* projectText);

}  // namespace board
