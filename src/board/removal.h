#pragma once
// The board's cancel command and the removal chain it runs: the lessons of an object, of a workload row or stream,
// or one lesson by its key are removed at a slot, each with its journal row and the recounts of its workload. The
// operations for outside callers remove through the chain too.
#include <QDate>
#include <QString>

#include "board/boardmodel.h"

namespace board {

// The cancel command: removes the lessons of the selected cells (with the rest of their workload or stream at the
// slot), journalled under one new marker, in one transaction that is kept only when a lesson row went. The totals
// of the workloads it took lessons from are recounted once each, at the end of that transaction.
void Otmn(BoardModel& m);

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
