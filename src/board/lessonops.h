#pragma once
// The board's lesson operations that place a workload row in a cell or change a placed lesson: assigning or
// replacing a lesson (Nazn, Nazn_Ur), replacing a lesson's classroom (ChAu) and its teacher (ChPr). Each works on
// the board model and the open database, asks through the scriptable message boxes and takes a classroom or a
// teacher from the picker behind `KabPicker`. Each write is one transaction: the cut of the journal's redo tail,
// the journal rows, the lesson rows and the recounts are stored together or not at all.
#include <QString>
#include <functional>

#include "board/boardmodel.h"

namespace board {

// Shows the classroom and teacher picker with the hand-over values the operation set (DialMode, SlotDate, NomUr,
// RaspIDR, UrokID, KabFiltr, KabPrior, KolChel) and leaves its answer in DialOK and DialID.
using KabPicker = std::function<void()>;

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

// The cancel command: removes the lessons of the selected cells (with the rest of their workload or stream at the
// slot), journalled under one new marker, in one transaction that is kept only when a lesson row went. The totals
// of the workloads it took lessons from are recounted once each, at the end of that transaction.
void Otmn(BoardModel& m);

// The restore command: puts into the selected empty cell of the current timetable what the main timetable has
// for the cell's object at the same weekday, week of the cycle and lesson number, one assignment per lesson.
void voss(BoardModel& m, const KabPicker& picker);

// The ban command: sets bans on the selected cells of the board's focused selection (removing and writing again
// those already there) or, when every selected cell is banned or the reason picker says so, removes them. The
// picker behind `reasonPicker` is shown when the settings ask for ban reasons.
void zapr(BoardModel& m, const std::function<void()>& reasonPicker);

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

// For a caller that knows the slot: clears it for the workload row idn and its stream (their teachers and groups,
// the teacher idp and the classroom ida when above 0) and places the stream's lessons there in the classroom ida,
// without a question or a check. One transaction and one new journal group; true when the lessons were placed,
// false (and nothing changed) otherwise, with the error texts in `sEr`.
bool Выполнить(qint32 idn, qint32 idp, qint32 ida, const QDate& dat, int ur, int idr, QString& sEr);
// Adds the lessons of the workload row idn and its stream at the slot in the classroom ida, journalled under the
// marker `OneD` with the words `kom`, and recounts their workloads; no check. True when every row was written;
// false (and nothing written) otherwise. `idp` is not used.
bool НазначитьЗанятиеПоНагрузке(qint32 idn, qint32 idp, qint32 ida, bool OneD, const QString& kom, const QDate& dat,
                                int ur, int idr, QString& sEr);

// The removal chain, each link calling the next. None opens a transaction of its own beyond the one that keeps a
// lesson's journal row and its deletion together, and none shows a message: each reports through its result,
// appends its error texts to `sEr` and counts the removed lesson rows in `j`. The journal rows carry the marker
// `OneD` and the words `kom`.
// What the object (tip 0 teacher, 1 group, 2 classroom) has at the slot, its subgroup `idgg` and the whole group
// when idgg > 0; true when a pass removed all the lessons it was given.
bool УдалитьЗанятиеПоПГА(qint32 ID, int idgg, int tip, bool OneD, const QString& kom, const QDate& dat, int ur, int idr,
                         QString& sEr, int& j);
// Every lesson of the workload row or the stream `idn` at the slot; true when every lesson found was removed.
bool УдалитьЗанятиеПоНагрузке(qint32 idn, bool OneD, const QString& kom, const QDate& dat, int ur, int idr,
                              QString& sEr, int& j);
// One lesson row by its key, journalled, with the recounts of its workload (inside a cancel, its totals are left to
// the cancel's single recount).
bool УдалитьЗанятиеПоНомеруЗаписи(qint32 ID, bool OneD, const QString& kom, QString& sEr, int& j);

}  // namespace board
