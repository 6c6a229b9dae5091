#pragma once
// The removal chain of the board: the lessons of an object, of a workload row or stream, or one lesson by its key are
// removed at a slot, each with its journal row and the recounts of its workload. The cancel command and the
// operations for outside callers remove through it.
#include <QDate>
#include <QSet>
#include <QString>

namespace board {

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

// A run of removals whose totals are recounted together, inside the run's transaction, by `recount`. A run that
// ends without it (an error, nothing removed) recounts nothing: its transaction is rolled back.
class TotalsRun {
public:
    TotalsRun();
    ~TotalsRun();
    TotalsRun(const TotalsRun&) = delete;
    TotalsRun& operator=(const TotalsRun&) = delete;
    void recount();

private:
    QSet<int>* outer_;
    QSet<int> idns_;
};

}  // namespace board
