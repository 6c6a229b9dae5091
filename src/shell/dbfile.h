#pragma once
// The commands of the File and Service menus that work on the institution's database file: create, open,
// show its folder, save as, copy to and restore from a removable disk or folder, compact, archive, mail and
// check. Whatever happens, the program keeps an open, working database: a command that cannot finish on a
// new file opens the previous one again and says why.
#include <QString>
#include <QStringList>
#include <functional>

namespace dbfile {

// What opening a file needs from the subsystems above this library; the entry point installs it.
struct Hooks {
    // Loads the working state on DB just opened (settings limits, rsRasp, rsLast, workload figures …).
    std::function<void()> loadWorkingState;
    // The file becomes the one start-up opens next time.
    std::function<void(const QString& path)> rememberFile;
};
void setHooks(Hooks hooks);

// Closes the long-lived record sets and the database; errors are ignored.
void CloseDatabase();

// Makes `path` the program's database: verified and upgraded, opened exclusively, working state loaded.
// When that fails, the previous file (if any) is opened again and the user is told; false then.
// `verify` false skips the opening routine for a file this program has just written itself.
bool SwitchTo(const QString& path, bool verify = true);

// Closes every child window of the main window; false when one of them refused.
bool CloseChildWindows();

// The commands.
void CreateDatabaseCommand();
void OpenDatabaseCommand();
void OpenLocationCommand();
void SaveAsCommand();
void CopyToDiskCommand();
void RestoreFromDiskCommand();
void CompactCommand();
void ArchiveCommand();
void MailCommand();
void CheckCommand();

// The engine's own integrity check of the closed file at `path`, on a connection of its own, turning a long
// command's event loop from inside the engine's statements: the empty list when the file is sound, otherwise the
// problems it reports.
QStringList IntegrityProblemsOfFile(const QString& path);

}  // namespace dbfile
