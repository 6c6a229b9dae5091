#pragma once
// What the board's cells show, read from the database: the fill of one column (lessons of the shown
// timetable, the main timetable behind a current one, bans), the head marks (recommended hours, days off
// and holidays), the underline of a workload's lessons and the information strip of the selected cell.
// Everything is written into the model; the grid only paints it.
#include <QString>

#include "board/boardmodel.h"

namespace board {

// Colours the fill writes (0xBBGGRR, or a system colour).
constexpr qint32 kButtonText = static_cast<qint32>(0x80000012);
constexpr qint32 kMainSlot = 14737632;  // a slot the main timetable uses under a current cell
constexpr qint32 kBanned = 2932683;     // a cell banned for its column's object
constexpr qint32 kRed = 255;
constexpr qint32 kBeyondNorm = 11559088;
constexpr qint32 kDropTarget = 13611168;

// Sets the model's hooks (column fill, head hint, holiday mark, highlight, strip) to the routines below.
void InstallContents(BoardModel& m);

// The settings row's main-timetable version VEROS as a number (empty or unreadable: 0), and the version a
// board shows for it: 0 stands for the first.
int StoredVersion();
inline int BoardVersion(int stored) { return stored == 0 ? 1 : stored; }

// Fills column c from the open database; the holder (1000) is left alone.
void FillColumnFromDb(BoardModel& m, int c);

// The recommended hours a day of a column's object, as the object list's tool tip.
void DayHint(BoardModel& m, int index, qint32 id, int kind);
// "Рекомендуется в день: " + x to one decimal (a half to the even digit) + " час."
QString DayHintText(double x);

// The week label of a dated head turns red on a day off, and in the current timetable on a holiday.
void HolidayMark(BoardModel& m, int index);

// Underlines every lesson of the workload idn and of the workloads linked with it into a stream.
void HighlightNagr(BoardModel& m, qint32 idn);

// Rebuilds the information strip from the one selected cell.
void ShowCounts(BoardModel& m);

// A cell under a dragged lesson or workload row is lit as the drop target: an empty cell, a free slot of the
// main timetable, or a selected cell unless it is banned without a lesson.
bool AcceptsDrop(const BoardModel& m, int index);

}  // namespace board
