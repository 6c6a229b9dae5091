#pragma once
// The workload panel beside a board's cells: the workload rows of the selected cell's object (or, in replace
// mode, of the other party of the lesson shown there) with their figures, tool tips, the counterpart's day in
// the lesson columns, the row's status at the selected lesson and the stream colours. The refill computes the
// rows here; the window only copies them into its list.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"

namespace board {

constexpr int kWorkloadLessonColumn = 9;  // column of lesson 0; lesson n is column 9 + n
constexpr int kWorkloadBusyColumn = 33;   // subgroup digits of the counterpart's lessons at the selected lesson
constexpr int kWorkloadIdnColumn = 34;
constexpr int kWorkloadStreamColumn = 36;
constexpr qint32 kDefaultFore = -1;                               // the list's own text colour
constexpr qint32 kGrayText = static_cast<qint32>(0x80000011);     // the system colour of greyed text
constexpr qint32 kBanColor = 255;

// 38 columns with the lesson type, 37 without.
int WorkloadColumnCount(bool tipZ);
QStringList WorkloadHeaders(bool tipZ);

struct WorkloadCell {
    QString text;
    QString tip;
    qint32 fore = kDefaultFore;
};

struct WorkloadRow {
    std::vector<WorkloadCell> cells;  // one per column; cell 0 is the sort key
    const QString& key() const { return cells[0].text; }
};

// What the qualifying row (the selected lesson's own workload) writes into the information panel.
struct WorkloadInfo {
    bool found = false;
    QString total, plan, fact;
    bool over = false;  // the fact exceeds the reference: the notice instead of the recommendation
    QString recommendation;
};

struct WorkloadList {
    bool refilled = false;  // false: the refill stopped before it settled the list object (list left empty)
    int selectedLesson = -1;
    std::vector<WorkloadRow> rows;  // in the order shown: status digit, then fulfilment
    WorkloadInfo info;
};

// The figures of one workload row used by the sort key and the recommendation.
// "0" followed by the fulfilment percentage in four digits; above 9999 reads 9999.
QString WorkloadSortKey(double placed, double planned);
// A value rounded to one decimal (half to even) as "#0.0" with the decimal comma.
QString OneDecimal(double value);

// The refill at the board's selected cell. Settles ModeNazn (the model's AssignMode) as the refill does and
// leaves ModeChosen false; a refill that stops early leaves both alone.
WorkloadList RefillWorkload(BoardModel& m);

// Shows a workload row on the board, as the list's focus, a click or a navigation key does: underlines the
// lessons of the workload and its stream and, when the user wants the occupancy (ShowZan) and the list has rows,
// paints where the row's group and subgroup (assign mode on a teacher's board) or its teacher is busy: in every
// column of the period view, in the cursor's column of the day view. A classroom's board shows no occupancy.
void ShowWorkload(BoardModel& m, qint32 idn, bool listHasRows);
// Takes the underline off every cell (the list lost the focus); the occupancy picture stays.
void ClearUnderlines(BoardModel& m);

// The lesson journal of the selected cell: the lessons of the cell's workload row, or the bans of the column's
// object when the cell shows no lesson; on the current timetable up to the cell's date. Empty when there is no
// selected cell or no chosen object. Sets OsnIDR.
QString CellJournalSQL(const BoardModel& m);

}  // namespace board
