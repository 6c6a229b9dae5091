#pragma once
// Start-up's database file: the file used last, or the sample in the program folder, and the clean close at exit.
// Loading an opened file's working state and building the sample live above this library; the entry point hands
// them over.
#include <QString>
#include <functional>

struct StartupFileHooks {
    // On DB just opened: loads its working state and marks the lessons beyond the norm; throws on failure.
    std::function<void()> loadWorkingState;
    // Builds the sample institution into a new file at path and leaves it open as DB with its working state; false
    // with the reason in `why` (nothing shown to the user).
    std::function<bool(const QString& path, QString* why)> buildSample;
    // After the built sample was renamed under its final name and opened again: the long-lived record sets on the
    // new connection.
    std::function<void()> reopenWorkingRecords;
};
void setStartupFileHooks(StartupFileHooks hooks);

// Start-up's database: the file used last (per-user setting) when it still exists: opened, verified and upgraded,
// opened exclusively as DB with the working state loaded and the lessons beyond the norm marked; no sample rows are
// written and the current timetable is not created again. Otherwise the sample database "Пример.db" (first free
// name) in the program folder, which becomes the file used last. False after the failure was shown; the program
// then ends.
bool OpenStartupDatabase();

// The per-user key (section "User") that remembers the file used last.
QString LastDatabaseKey();

// The program's end: closes the open file and remembers it as closed cleanly, so that the next start, finding it
// unchanged, does not read it whole for the engine's check again.
void CloseDatabaseAtExit();
