#pragma once
// The change journal: every change a command makes to the lessons table is recorded in LAST, one
// row per lesson row added (REC 1), removed (REC 0) or changed in place (REC 2), all rows of one
// command carrying the same group marker ONE, opposite to the marker of the command before. The
// journal's current position (the current row of rsLast) is the last row of the newest group still
// in effect; the rows after it are the redo tail.
#include <QString>
#include <QStringList>
#include <functional>

#include "data/lessonrow.h"

namespace dao {
class Recordset;
}

// The captions and states of the Undo and Redo commands, kept in one place; the main window shows
// them in its menu and tool bar.
struct UndoRedoState {
    QString undoCaption = QStringLiteral("Нельзя отменить");
    bool undoEnabled = false;
    QString redoCaption = QStringLiteral("Нельзя вернуть");
    bool redoEnabled = false;
};
const UndoRedoState& UndoRedo();
void SetUndoCommand(bool enabled, const QString& caption);
void SetRedoCommand(bool enabled, const QString& caption);
void ResetUndoRedo();  // both unavailable, as at start-up
// After the journal was opened again at its position (the file compacted or checked): Undo and Redo offer what
// `offered` offered, named again from the journal's rows at the position, so that nothing the user could take
// back or apply again is lost; a command the position no longer allows becomes unavailable.
void ReofferUndoRedo(const UndoRedoState& offered);
void setUndoRedoSink(std::function<void(const UndoRedoState&)> sink);

// Opens rsLast on the table LAST of a file just opened, positioned on its first row, with Undo and Redo left to
// the caller (unavailable, as at start-up): the next command cuts every row after the first. The rows found there
// belong to earlier runs, and whether each was in effect or had been undone when that run ended is not kept in the
// file: none of them is undone or redone in this run, so nothing can be taken back or applied a second time (a
// cancelled lesson coming back twice, a whole current timetable deleted by a left-over creation row).
void OpenJournal();
// Opens rsLast again on the same file in the same run (the file compacted or checked, the built sample under its
// final name): at `position` as JournalPosition returned it (0 before the first row), or on the last row for a
// negative one (JournalLastRow); what this run may undo stays as it was.
inline constexpr qint64 JournalLastRow = -2;
void ReopenJournal(qint64 position);
// Whether Undo may take back the group the position stands on: the position is on a row written in this run.
bool JournalUndoable();

// Cuts off the redo tail: every row after the current position.
void Удалить_LAST();
// Refreshes the Undo and Redo commands from the journal position.
void После_действия();

// Starts a journalled command: cuts the redo tail and chooses the group marker JurOne (true on an
// empty journal, otherwise the opposite of the last row's ONE).
void BeginJournalGroup();

// Journals, with one statement, every UROKI row that `where` (a fixed SQL condition on UROKI with
// `?` for `params`, never typed text) picks, in the order of their IDs, as it stands now: for a bulk
// command that adds or removes a term's lessons. Puts rsLast on the journal's last row, unless `toLast` is false: a
// command that journals its rows a slice at a time reads the journal again once, after its last slice, with
// JournalToLastRow(). Returns the number of rows journalled.
int JournalLessons(const QString& where, const QVariantList& params, int rec, const QString& kom, bool calc,
                   bool toLast = true);
// Reads the journal again and puts rsLast on its last row.
void JournalToLastRow();

// Appends one journal row through rsLast and moves to it. `lesson` stands on the UROKI row (for an
// added row, on the row as written; for a removed or changed row, before the change); its ID and
// the sixteen lesson columns are copied.
void JournalAppend(dao::Recordset& lesson, int rec, const QString& kom, bool calc);

// The journal position as a row ID: 0 before the first row, -1 past the last row or without a journal.
qint64 JournalPosition();
// Puts rsLast back on a position JournalPosition returned, reading the table afresh.
void RestoreJournalPosition(qint64 position);

// Where the rows of a journalled command go: into the journal group already open (a command that opens its group
// itself, or a link of a command that hands it its marker), or into a new one (the redo tail cut and the marker
// turned first).
enum class JournalGroup { Open, New };

// Runs `body`, the writes of one journalled command, in one transaction; with JournalGroup::New a new journal group
// begins first, inside it. When it throws, everything it wrote is rolled back, the journal position, the group
// marker JurOne and the Undo and Redo commands are put back as they were, and the error goes on to the caller.
// Every journalled change is written through it.
void JournalTransaction(JournalGroup group, const std::function<void()>& body);
inline void JournalTransaction(const std::function<void()>& body) { JournalTransaction(JournalGroup::Open, body); }

// Runs `body` with the group marker JurOne set to `one`, and puts the marker back afterwards, also when it throws:
// for a link of a command that journals under the marker its caller hands it.
void WithJournalMarker(bool one, const std::function<void()>& body);

// The main window's refresh of the active child window, set by the main window.
void ref_forms();
void setRefFormsHook(std::function<void()> hook);
