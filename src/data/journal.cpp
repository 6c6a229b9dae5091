// The change journal LAST: its opening and position, the group markers, the lesson rows appended by the commands in
// their journal transactions, and the Undo and Redo offers the main window shows. Taking a group back or applying it
// again is current/undo.cpp.
#include "journal.h"
#include <algorithm>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {
UndoRedoState g_state;
std::function<void(const UndoRedoState&)> g_sink;
std::function<void()> g_refForms;
// The newest row the journal held when its file was opened (0 for an empty journal): rows up to it are never undone
// or redone in this run. The counter only grows, so every row written later lies above it.
qint64 g_floor = 0;

void publish() {
    if (g_sink) g_sink(g_state);
}

bool onRow() { return rsLast && !rsLast->Bof() && !rsLast->Eof(); }
}  // namespace

bool JournalUndoable() { return onRow() && rsLast->Bookmark() > g_floor; }

const UndoRedoState& UndoRedo() { return g_state; }

void SetUndoCommand(bool enabled, const QString& caption) {
    g_state.undoEnabled = enabled;
    g_state.undoCaption = caption;
    publish();
}

void SetRedoCommand(bool enabled, const QString& caption) {
    g_state.redoEnabled = enabled;
    g_state.redoCaption = caption;
    publish();
}

void ResetUndoRedo() {
    g_state = UndoRedoState{};
    publish();
}

void ReofferUndoRedo(const UndoRedoState& offered) {
    UndoRedoState now;
    try {
        if (offered.undoEnabled && JournalUndoable()) {
            now.undoEnabled = true;
            now.undoCaption = QStringLiteral("Отменить ") + rsLast->value(QStringLiteral("KOM")).toString();
        }
        const qint64 position = JournalPosition();
        if (offered.redoEnabled && position >= 0) {
            // The first row of the redo tail: the row after the position.
            auto next = DB->OpenRecordset(
                QStringLiteral("SELECT [LAST].ID, [LAST].KOM FROM [LAST] WHERE [LAST].ID > ? ORDER BY [LAST].ID;"),
                dao::dbOpenSnapshot, {position});
            if (!next->Eof() && next->value(QStringLiteral("ID")).toLongLong() > g_floor) {
                now.redoEnabled = true;
                now.redoCaption = QStringLiteral("Вернуть ") + next->value(QStringLiteral("KOM")).toString();
            }
        }
    } catch (...) {
        // A journal that cannot be read offers nothing, as at start-up; the usage log says why.
        LogPassedError();
        now = UndoRedoState{};
    }
    g_state = now;
    publish();
}

void setUndoRedoSink(std::function<void(const UndoRedoState&)> sink) { g_sink = std::move(sink); }

void OpenJournal() {
    rsLast = DB->OpenRecordset(QStringLiteral("LAST"), dao::dbOpenTable);
    g_floor = 0;
    if (rsLast->RecordCount() == 0) return;
    rsLast->MoveLast();
    g_floor = rsLast->Bookmark();
    rsLast->MoveFirst();
}

void ReopenJournal(qint64 position) {
    rsLast = DB->OpenRecordset(QStringLiteral("LAST"), dao::dbOpenTable);
    if (position < 0) {
        if (rsLast->RecordCount() > 0) rsLast->MoveLast();
        return;
    }
    RestoreJournalPosition(position);
}

qint64 JournalPosition() {
    if (!rsLast || !rsLast->isOpen()) return -1;
    if (rsLast->RecordCount() == 0) return -1;
    if (rsLast->Bof()) return 0;
    if (rsLast->Eof()) return -1;
    return rsLast->Bookmark();
}

void RestoreJournalPosition(qint64 position) {
    if (!rsLast || !rsLast->isOpen()) return;
    rsLast->Requery();
    if (rsLast->RecordCount() == 0) return;
    if (position == 0) {
        rsLast->MoveFirst();
        rsLast->MovePrevious();
    } else if (position < 0) {
        rsLast->MoveLast();
        rsLast->MoveNext();
    } else {
        rsLast->setBookmark(position);
    }
}

void Удалить_LAST() {
    try {
        if (!rsLast) return;
        if (!rsLast->Eof()) {
            // A statement for a slice of keys instead of a delete per row: a cut tail may hold a whole term's
            // timetable, and a long command's window is painted between two slices.
            constexpr qint64 kSlice = 8192;
            const qint64 pos = rsLast->Bof() ? 0 : rsLast->Bookmark();
            const qint64 last = qint64(vb::Val0(
                GetFieldValue(QStringLiteral("SELECT Max([LAST].ID) AS m FROM [LAST];"), QStringLiteral("m"))));
            int cut = 0;
            for (qint64 from = pos; from < last; from += kSlice) {
                DB->Execute(QStringLiteral("DELETE FROM [LAST] WHERE [LAST].ID > ? AND [LAST].ID <= ?;"),
                            {from, std::min(from + kSlice, last)});
                cut += DB->RecordsAffected();
                LongCommand::Turn();
            }
            // Only a cut tail changes what the set holds: read again for nothing, a journal of a hundred thousand
            // rows holds the window half a second at every new group.
            if (cut > 0) rsLast->Requery();
        }
        if (rsLast->RecordCount() > 0) rsLast->MoveLast();
    } catch (...) {
        // The command that called goes on with the journal as far as the deletion got; the usage log keeps why the
        // rest of the redo tail stayed.
        LogPassedError();
    }
}

void После_действия() {
    try {
        if (!rsLast) return;
        if (!rsLast->Eof()) SetRedoCommand(false, QStringLiteral("Нельзя вернуть"));
        if (!JournalUndoable())
            SetUndoCommand(false, QStringLiteral("Нельзя отменить"));
        else
            SetUndoCommand(true, QStringLiteral("Отменить ") + rsLast->value(QStringLiteral("KOM")).toString());
    } catch (const std::exception& e) {
        // A caption that cannot be refreshed is no reason to throw the history away: say so, keep
        // the journal, and leave Undo unavailable until the next command.
        LogPassedError();
        SetUndoCommand(false, QStringLiteral("Нельзя отменить"));
        ui::MsgBox(QStringLiteral("Не удалось обновить команды отмены и возврата: ") + QString::fromUtf8(e.what()),
                   ui::vbExclamation);
    }
}

void BeginJournalGroup() {
    Удалить_LAST();
    JurOne = true;
    if (onRow()) JurOne = !rsLast->value(QStringLiteral("ONE")).toBool();
}

int JournalLessons(const QString& where, const QVariantList& params, int rec, const QString& kom, bool calc,
                   bool toLast) {
    QString cols = QStringLiteral("IDUR"), values = QStringLiteral("UROKI.ID");
    for (const QString& c : LessonColumns()) {
        cols += QStringLiteral(", ") + c;
        values += QStringLiteral(", UROKI.") + c;
    }
    QVariantList all{rec, kom, JurOne, calc};
    all << params;
    DB->Execute(QStringLiteral("INSERT INTO [LAST] (") + cols + QStringLiteral(", REC, KOM, [ONE], CALC) SELECT ") +
                    values + QStringLiteral(", ?, ?, ?, ? FROM UROKI WHERE ") + where +
                    QStringLiteral(" ORDER BY UROKI.ID;"),
                all);
    const int n = DB->RecordsAffected();
    if (n > 0 && toLast) JournalToLastRow();
    return n;
}

void JournalToLastRow() {
    if (!rsLast) return;
    rsLast->Requery();
    if (rsLast->RecordCount() > 0) rsLast->MoveLast();
}

void JournalAppend(dao::Recordset& lesson, int rec, const QString& kom, bool calc) {
    rsLast->AddNew();
    rsLast->setValue(QStringLiteral("IDUR"), lesson.value(QStringLiteral("ID")));
    CopyLessonColumns(lesson, *rsLast);
    rsLast->setValue(QStringLiteral("REC"), rec);
    rsLast->setValue(QStringLiteral("KOM"), kom);
    rsLast->setValue(QStringLiteral("ONE"), JurOne);
    rsLast->setValue(QStringLiteral("CALC"), calc);
    rsLast->Update();
    rsLast->MoveLast();
}

void JournalTransaction(JournalGroup group, const std::function<void()>& body) {
    const qint64 position = JournalPosition();
    const bool marker = JurOne;
    const UndoRedoState commands = g_state;
    DB->BeginTrans();
    try {
        if (group == JournalGroup::New) BeginJournalGroup();
        body();
        DB->CommitTrans();
    } catch (...) {
        SkipOnError([] { DB->Rollback(); });
        SkipOnError([&] { RestoreJournalPosition(position); });
        JurOne = marker;
        SetUndoCommand(commands.undoEnabled, commands.undoCaption);
        SetRedoCommand(commands.redoEnabled, commands.redoCaption);
        throw;
    }
}

void WithJournalMarker(bool one, const std::function<void()>& body) {
    const bool saved = JurOne;
    JurOne = one;
    try {
        body();
    } catch (...) {
        JurOne = saved;
        throw;
    }
    JurOne = saved;
}

void ref_forms() {
    if (g_refForms) g_refForms();
}

void setRefFormsHook(std::function<void()> hook) { g_refForms = std::move(hook); }
