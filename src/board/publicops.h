#pragma once
// The board's operations for callers outside it that know the slot: place a workload row and its stream there,
// clearing the slot first or not, without a question or a check, journalled as one command.
#include <QDate>
#include <QString>

namespace board {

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

}  // namespace board
