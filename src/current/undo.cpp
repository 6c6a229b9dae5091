// Undo and Redo: the walk over one group of change-journal rows in one transaction, the lessons put back or applied
// again and their workloads recounted. Writing the journal and keeping its position is data/journal.cpp.
#include "undo.h"

#include <QSet>

#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

const QString kCreateText = QStringLiteral("создание текущего расписания");
const QString kDeleteText = QStringLiteral("удаление текущего расписания");

int intOf(const QVariant& v) { return static_cast<int>(vb::Val0(v)); }
QVariant journalValue(const char* field) { return rsLast->value(QString::fromLatin1(field)); }

// The state one walk carries from row to row.
struct Walk {
    double datr = 0;
    QString lastText;
    int objectId = 0;  // the ban's object, carried over from the rows before
    int objectKind = 0;
    // UROKI, opened for adding rows back. An empty dynaset rather than the table: it has no rows to
    // read again each time the recounts write to the lessons.
    std::unique_ptr<dao::Recordset> lessons;
    // Main-timetable projects whose lessons the walk added or removed without a recount of their own (the
    // builder's bulk rows): their placed counts are recounted once when the walk ends.
    QSet<int> uncounted;

    void noteUncounted() {
        const int idr = intOf(journalValue("IDR"));
        if (idr >= 1 && !journalValue("CALC").toBool() && !journalValue("ZP").toBool()) uncounted.insert(idr);
    }
    void recountUncounted() {
        for (const int idr : std::as_const(uncounted)) CalcNazna(idr, 0);
    }

    // A ban of the current timetable from the working date on recounts its teacher, group or
    // classroom; the bulk texts of creating and deleting the current timetable are recounted once
    // at the end instead.
    bool banRecounted(const QString& excluded) const {
        if (!journalValue("ZP").toBool() || intOf(journalValue("IDR")) != 0) return false;
        if (vb::DaySerial(journalValue("DAT")) < datr) return false;
        return journalValue("KOM").toString() != excluded;
    }

    void recountBan(const QString& excluded) {
        if (!banRecounted(excluded)) return;
        if (intOf(journalValue("IDP")) > 0) objectId = intOf(journalValue("IDP")), objectKind = 0;
        if (intOf(journalValue("IDG")) > 0) objectId = intOf(journalValue("IDG")), objectKind = 1;
        if (intOf(journalValue("IDA")) > 0) objectId = intOf(journalValue("IDA")), objectKind = 2;
        if (objectId >= 1) CalcItogi(0, objectId, objectKind);
    }

    // The workload of the state the journal row now describes.
    void recountWorkload() {
        if (!journalValue("CALC").toBool()) return;
        const int idn = intOf(journalValue("IDN"));
        const int idr = intOf(journalValue("IDR"));
        SetMore(idn, idr);
        if (idr == 0 && vb::DaySerial(journalValue("DAT")) < datr) CalcItogi(idn, 0, 0);
    }

    // Puts the lesson the journal row describes back under a new ID, and points every journal row
    // about the old lesson at the new one.
    void addLessonBack() {
        if (!lessons)
            lessons =
                DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE UROKI.ID = 0;"), dao::dbOpenDynaset);
        lessons->AddNew();
        CopyLessonColumns(*rsLast, *lessons);
        const QVariant newId = lessons->value(QStringLiteral("ID"));
        const QVariant oldId = journalValue("IDUR");
        // Usually only the current row is about that lesson: then it is changed through rsLast,
        // which keeps its place; otherwise one statement repoints them all.
        const int others = intOf(DB->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM [LAST] WHERE "
                                                                  "[LAST].IDUR = ? AND [LAST].ID <> ?;"),
                                                   dao::dbOpenSnapshot, {oldId, rsLast->Bookmark()})
                                     ->value(0));
        if (others == 0) {
            rsLast->Edit();
            rsLast->setValue(QStringLiteral("IDUR"), newId);
            rsLast->Update();
        } else {
            const qint64 here = rsLast->Bookmark();
            DB->Execute(QStringLiteral("UPDATE [LAST] SET [LAST].IDUR = ? WHERE ((([LAST].IDUR)=?));"), {newId, oldId});
            rsLast->setBookmark(here);
        }
        lessons->Update();
    }

    // Redo of a run of added lessons that need no recount of their own (the rows a bulk command such as
    // creating the current timetable wrote): the lessons are put back by one statement, in journal order,
    // so they take the same new IDs one at a time would, and the journal is repointed afterwards. Leaves
    // rsLast on the row after the run and returns true; returns false, with rsLast where it was, when the
    // current row does not start such a run of at least two rows.
    bool redoAddedRun() {
        QList<qint64> rows, oldIds;
        QSet<qint64> seen;
        QString text;
        while (!rsLast->Eof() && journalValue("ONE").toBool() == JurOne && intOf(journalValue("REC")) == 1 &&
               !journalValue("CALC").toBool() && !banRecounted(kCreateText)) {
            const qint64 oldId = journalValue("IDUR").toLongLong();
            if (seen.contains(oldId)) break;
            seen.insert(oldId);
            noteUncounted();
            rows << rsLast->Bookmark();
            oldIds << oldId;
            text = journalValue("KOM").toString();
            rsLast->MoveNext();
        }
        const qint64 first = rows.isEmpty() ? 0 : rows.first(), last = rows.isEmpty() ? 0 : rows.last();
        const auto count = [](const QString& sql, const QVariantList& params) {
            return DB->OpenRecordset(sql, dao::dbOpenSnapshot, params)->value(0).toLongLong();
        };
        // The run must be exactly the journal rows between its first and its last.
        if (rows.size() < 2 ||
            count(QStringLiteral("SELECT Count(*) AS n FROM [LAST] WHERE [LAST].ID >= ? AND [LAST].ID <= ?;"),
                  {first, last}) != rows.size()) {
            for (qsizetype i = 0; i < rows.size(); ++i) rsLast->MovePrevious();
            return false;
        }
        const qint64 before = count(QStringLiteral("SELECT Nz(Max(UROKI.ID), 0) AS m FROM UROKI;"), {});
        QString cols, values;
        for (const QString& c : LessonColumns()) {
            const bool yesNo = c == QLatin1String("ZP") || c == QLatin1String("MORE") || c == QLatin1String("HAND");
            cols += (cols.isEmpty() ? QString() : QStringLiteral(", ")) + c;
            // A Yes/No field written through a record set is stored as -1 or 0, an empty one as 0.
            values += (values.isEmpty() ? QString() : QStringLiteral(", ")) +
                      (yesNo ? QStringLiteral("IIf([LAST].%1<>0, True, False)").arg(c) : QStringLiteral("[LAST].") + c);
        }
        DB->Execute(QStringLiteral("INSERT INTO UROKI (") + cols + QStringLiteral(") SELECT ") + values +
                        QStringLiteral(" FROM [LAST] WHERE [LAST].ID >= ? AND [LAST].ID <= ? ORDER BY [LAST].ID;"),
                    {first, last});
        QList<qint64> newIds;
        {
            auto added =
                DB->OpenRecordset(QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE UROKI.ID > ? ORDER BY UROKI.ID;"),
                                  dao::dbOpenSnapshot, {before});
            for (; !added->Eof(); added->MoveNext()) newIds << added->value(0).toLongLong();
        }
        if (newIds.size() != rows.size())
            throw dao::DbError(3000, QStringLiteral("Восстановленные занятия не совпадают с журналом изменений."));
        // Every journal row about a lesson now points at its new ID. Usually the run's own rows are the only
        // ones, each with the next ID in turn: then one statement repoints them all.
        const bool contiguous = last - first == rows.size() - 1 && newIds.last() - newIds.first() == rows.size() - 1;
        const bool onlyRun =
            contiguous &&
            count(QStringLiteral("SELECT Count(*) AS n FROM [LAST] WHERE ([LAST].ID < ? OR [LAST].ID > ?) AND "
                                 "[LAST].IDUR IN (SELECT L.IDUR FROM [LAST] AS L WHERE L.ID >= ? AND L.ID <= ?);"),
                  {first, last, first, last}) == 0;
        if (onlyRun) {
            DB->Execute(QStringLiteral("UPDATE [LAST] SET [LAST].IDUR = [LAST].ID + ? WHERE [LAST].ID >= ? AND "
                                       "[LAST].ID <= ?;"),
                        {newIds.first() - first, first, last});
        } else {
            for (qsizetype i = 0; i < rows.size(); ++i)
                DB->Execute(QStringLiteral("UPDATE [LAST] SET [LAST].IDUR = ? WHERE ((([LAST].IDUR)=?));"),
                            {newIds[i], oldIds[i]});
        }
        lastText = text;
        return true;
    }

    void deleteLesson() {
        DB->Execute(QStringLiteral("DELETE UROKI.ID From UROKI WHERE (((UROKI.ID)=?));"), {journalValue("IDUR")});
    }

    // Exchanges the sixteen columns between the lesson and the journal row; a lesson that no longer
    // exists is an error that ends the walk.
    void exchange() {
        auto lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* From UROKI WHERE (((UROKI.ID)=?));"),
                                        dao::dbOpenDynaset, {journalValue("IDUR")});
        if (lesson->Eof()) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
        lesson->Edit();
        rsLast->Edit();
        for (const QString& c : LessonColumns()) {
            const QVariant l = lesson->value(c);
            lesson->setValue(c, rsLast->value(c));
            rsLast->setValue(c, l);
        }
        rsLast->Update();
        lesson->Update();
    }

    // A changed lesson: exchange its state with the journal row, then recount the workload of the
    // state it has returned to (the one the journal row held before the exchange). Redo also tells
    // the difficulty chart which version the lesson belongs to.
    void exchangeAndRecount(bool setDocIdr) {
        const int idn = intOf(journalValue("IDN"));
        const int idr = intOf(journalValue("IDR"));
        if (setDocIdr) DocIDR = idr;
        exchange();
        if (journalValue("CALC").toBool()) {
            SetMore(idn, idr);
            if (intOf(journalValue("IDR")) == 0 && vb::DaySerial(journalValue("DAT")) < datr) CalcItogi(idn, 0, 0);
        }
    }
};

double workingDate() { return vb::ToSerial(WorkingDate(QDate())); }

// Undo and Redo each run in one transaction: a failure half way leaves the lessons and the
// journal exactly as they were, and the journal position where it stood.
template <typename Body>
bool runWalk(Body body) {
    try {
        JournalTransaction(body);
        return true;
    } catch (...) {
        LogPassedError();
        return false;
    }
}

}  // namespace

void UndoLast() {
    SetStatusText(QStringLiteral("Выполняется отмена последнего действия..."));
    if (!DB || !rsLast) {
        SetStatusText(QStringLiteral("Последнее действие не было отменено."));
        return;
    }
    bool done = false;
    Walk walk;
    QString undoCaption;
    const bool ok = runWalk([&] {
        walk.datr = workingDate();
        if (rsLast->Eof() && rsLast->RecordCount() > 0) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
        // A row of an earlier run is never taken back: whether it was still in effect is not known.
        if (JournalUndoable()) {
            JurOne = journalValue("ONE").toBool();
            done = true;
            while (true) {
                if (journalValue("ONE").toBool() != JurOne) break;
                switch (intOf(journalValue("REC"))) {
                    case 0:
                        walk.addLessonBack();
                        walk.recountBan(kDeleteText);
                        break;
                    case 1:
                        walk.deleteLesson();
                        walk.recountBan(kCreateText);
                        break;
                    case 2: walk.exchangeAndRecount(false); break;
                    default: break;
                }
                walk.recountWorkload();
                walk.noteUncounted();
                walk.lastText = journalValue("KOM").toString();
                rsLast->MovePrevious();
                if (!JournalUndoable()) break;
            }
        }
        walk.recountUncounted();
        if (walk.lastText == kCreateText || walk.lastText == kDeleteText) CalcItogi(0, 0, 0);
        if (JournalUndoable()) undoCaption = journalValue("KOM").toString();
    });
    if (!ok) {
        SetStatusText(QStringLiteral("Последнее действие не было отменено."));
        return;
    }
    if (!JournalUndoable())
        SetUndoCommand(false, QStringLiteral("Нельзя отменить"));
    else
        SetUndoCommand(true, QStringLiteral("Отменить ") + undoCaption);
    if (done) SetRedoCommand(true, QStringLiteral("Вернуть ") + walk.lastText);
    ref_forms();
    SetStatusText(done ? QStringLiteral("Последнее действие отменено.")
                       : QStringLiteral("Последнее действие не было отменено."));
}

void RedoLast() {
    SetStatusText(QStringLiteral("Выполняется возврат действия..."));
    if (!DB || !rsLast) {
        SetStatusText(QStringLiteral("Действие не было возвращено."));
        return;
    }
    bool done = false;
    Walk walk;
    QString redoCaption;
    bool redoLeft = false;
    const int docIdr = DocIDR;
    const bool ok = runWalk([&] {
        walk.datr = workingDate();
        if (rsLast->RecordCount() == 0 || rsLast->Eof()) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
        rsLast->MoveNext();
        // Rows of an earlier run are never applied again (only reachable from before the first row).
        if (!rsLast->Eof() && JournalUndoable()) {
            JurOne = journalValue("ONE").toBool();
            done = true;
            while (!rsLast->Eof() && journalValue("ONE").toBool() == JurOne) {
                if (intOf(journalValue("REC")) == 1 && walk.redoAddedRun()) continue;
                switch (intOf(journalValue("REC"))) {
                    case 0:
                        walk.deleteLesson();
                        walk.recountBan(kDeleteText);
                        break;
                    case 1:
                        walk.addLessonBack();
                        walk.recountBan(kCreateText);
                        break;
                    case 2: walk.exchangeAndRecount(true); break;
                    default: break;
                }
                walk.lastText = journalValue("KOM").toString();
                walk.recountWorkload();
                walk.noteUncounted();
                rsLast->MoveNext();
            }
        }
        walk.recountUncounted();
        if (walk.lastText == kCreateText || walk.lastText == kDeleteText) CalcItogi(0, 0, 0);
        redoLeft = !rsLast->Eof() && JournalUndoable();
        if (redoLeft) redoCaption = journalValue("KOM").toString();
        rsLast->MovePrevious();
    });
    if (!ok) {
        DocIDR = docIdr;
        SetStatusText(QStringLiteral("Действие не было возвращено."));
        return;
    }
    if (redoLeft)
        SetRedoCommand(true, QStringLiteral("Вернуть ") + redoCaption);
    else
        SetRedoCommand(false, QStringLiteral("Нельзя вернуть"));
    if (done) SetUndoCommand(true, QStringLiteral("Отменить ") + walk.lastText);
    ref_forms();
    SetStatusText(done ? QStringLiteral("Действие возвращено.") : QStringLiteral("Действие не было возвращено."));
}
