#pragma once
// The occupancy overlay: where the teacher, group, classroom or classroom type of the cursor's lesson is busy
// or banned, painted into the board's cells (busy and banned back colours, what occupies a busy cell in its tool
// tip). The overlay lives in the cells' `busyColor` and tool tips only: the next selection, a focus change of
// the grid or the next fill of the column replaces it. Everything here works on the model; the window only
// forwards the square's clicks and the keys.
#include <QDate>
#include <functional>
#include <map>
#include <optional>

#include "board/boardmodel.h"

namespace board {

constexpr qint32 kBusy = 8438015;     // light orange: the object has a lesson in the row
constexpr qint32 kBusyBan = 8454143;  // light yellow: the object is banned in the row

// Classrooms of a type.
int RoomsOfType(qint32 idt);
// Per lesson number, how many different classrooms of a type hold lessons of the version on the date: a stream
// of several groups in one room takes one room. Bans take none, nor does the lesson `except` (0: none).
std::map<int, int> RoomsTaken(qint32 idt, const QDate& date, int version, qint32 except = 0);

// mode 0 empties the tool tips of the column's cells; mode 1 turns the collected items into the finished list.
void BusyCellText(BoardModel& m, int col, int mode);
// Paints one column for one object (kind 0 teacher, 1 group with subgroup pg, 2 classroom, 3 classroom type).
void ShowBusy(BoardModel& m, int kind, qint32 id, int col, int pg);
// Paints one column for the object and, for a teacher or a group, for the others of the workload's stream.
void BusyLookup(BoardModel& m, int kind, qint32 id, int col, int pg, qint32 idn);
// Takes every overlay colour off the cells.
void ClearBusy(BoardModel& m);

// The square's mouse press (Pic_MouseDown): the grid takes the focus (`focusGrid`), the selection collapses to
// the cursor's cell; the left button (1) paints the overlay of the kind TipZanyat asks for (−1: the column's
// other party) over the cursor's column, or every column in the period view; the right button (2) calls
// `popup` (the "Занятость" menu). TipZanyat is −1 afterwards, whichever way it ends.
void PicMouseDown(BoardModel& m, int button, const std::function<void()>& focusGrid,
                  const std::function<void()>& popup);

// The drag of the cursor's lesson from the square (Pic_MouseMove): with the left button held over a lesson it
// marks the drag (DragLesson, DragCopy when Ctrl is held) and gives the lesson's ID; otherwise nothing.
std::optional<qint32> PicMouseMove(BoardModel& m, bool leftButton, bool ctrl);

}  // namespace board
