#pragma once
// The board's lesson operations that place a workload row in a cell or change a placed lesson: assigning or
// replacing a lesson (Nazn, Nazn_Ur), replacing a lesson's classroom (ChAu) and its teacher (ChPr), restoring
// (voss) and moving by drag (DropLesson); the bans, the cancel command with the removal chain and the operations for
// outside callers are in bans.h, removal.h and publicops.h. Each works on
// the board model and the open database, asks through the scriptable message boxes and takes a classroom or a
// teacher from the picker behind `KabPicker`. Each write is one transaction: the cut of the journal's redo tail,
// the journal rows, the lesson rows and the recounts are stored together or not at all.
#include <QString>
#include <functional>
#include <optional>

#include "board/boardmodel.h"

namespace board {

// Shows the classroom and teacher picker with the hand-over values the operation set (DialMode, SlotDate, NomUr,
// SlotIDR, UrokID, KabFiltr, KabPrior, KolChel); its answer is the key taken (0 none), nothing when cancelled.
using KabPicker = std::function<std::optional<qint32>()>;

// Shows the ban-reason picker with the reason `preselect` chosen; its answer is the reason (IDI) to set the bans
// with, 0 to remove them, nothing to change nothing.
using ReasonPicker = std::function<std::optional<qint32>(qint32 preselect)>;

// The workload list as the assign command reads it: whether it has rows, and sub-item 34 (the workload's IDN) of
// its selected row.
struct WorkloadPick {
    bool rows = false;
    QString idnText;
};

// The assign/replace command: its refusals and confirmation, then Nazn_Ur; the status bar tells the outcome. An
// unexpected error shows its message and leaves the database as it was.
void Nazn(BoardModel& m, const WorkloadPick& pick, const KabPicker& picker);

// Places the workload row nzz (with its stream) in the selected cell, replacing the lesson there when `z`: the
// checks, the classroom choice (starting from the proposed classroom `nav`), the journalled write, the recounts
// and the board's refill. `vosst` words the status as a restore; `bMove` leaves the moved lesson out of the norm.
// True when the lesson was written. A database error rolls back everything the call wrote and is passed on.
bool Nazn_Ur(BoardModel& m, qint32 nzz, bool z, qint32 nav, bool vosst, bool bMove, const KabPicker& picker);

// Gives the selected cell's lesson (and the rest of its stream at the slot) the classroom picked.
void ChAu(BoardModel& m, const KabPicker& picker);

// Gives the selected cell's lesson of the current timetable (and, by the column's rules, the rest of its stream at
// the slot) the teacher picked.
void ChPr(BoardModel& m, const KabPicker& picker);

// The restore command: puts into the selected empty cell of the current timetable what the main timetable has
// for the cell's object at the same weekday, week of the cycle and lesson number, one assignment per lesson.
void voss(BoardModel& m, const KabPicker& picker);

// What was dragged onto a board cell: a lesson by the square handle, a workload row, or anything else.
enum class DragSource { Lesson, Workload, Other };

// A drop on the cell `index`: a dragged lesson is moved there (copied when the drag is a copy), a workload row is
// assigned there by the assign command with `pick`; either way the target cell is selected first. A move writes
// the assignment and the removal of the old lessons in one transaction and one journal group.
// A lesson dragged from another board comes with that board's model `from` (its cursor cell is the lesson's
// cell, its copy flag the drag's) and the dragged lesson's key `lesson`: the lesson moved is that one, and a
// drop between a main and a current timetable, or of a lesson its board no longer shows, is refused.
void DropLesson(BoardModel& m, int index, DragSource source, const WorkloadPick& pick, const KabPicker& picker,
                const BoardModel* from = nullptr, qint32 lesson = 0);

}  // namespace board
