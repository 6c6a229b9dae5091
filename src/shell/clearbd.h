#pragma once
// Clearing chosen parts of the database: the current timetable, the main timetables, the timetable projects
// with every lesson, or the workload with its lessons, after a backup copy of the file beside the program.
#include <QString>
#include <functional>

// The deletions of the choice text ("1" clears a part; positions: current timetable, main timetables,
// projects, workload; missing positions count as "0"), after every window but the main window has closed.
// True when every chosen statement ran; a failure is reported and nothing of the choice is deleted.
bool ClearBD(const QString& choice);

// Closes DB and releases it; errors are ignored.
void CloseBD();

// The backup name in `folder`: "<baseName>_copy(n).db" with the smallest n from 0 for which no file exists.
QString BackupCopyName(const QString& folder, const QString& baseName);

// The command "Очистить базу данных": the chooser, the confirmation, the backup copy, the clearing and its
// messages.
void ClearDatabaseCommand();

// Hooks the command needs from above this library, installed by the entry point:
// the chooser of the parts (true after its OK; the choice is then in the per-user key MnuDel) …
void setClearingChooser(std::function<bool()> chooser);
// … and the recount of the workload figures after lessons were deleted (inside the clearing's transaction).
void setClearingRecalc(std::function<void()> recalc);
// The free bytes on the drive of a folder; tests replace it (nullptr: the real figure).
void setFreeSpaceProbe(std::function<qint64(const QString& folder)> probe);
