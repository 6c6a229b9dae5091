#pragma once
// The program's own temporary files: a file is written under a hidden name beside its target and renamed into
// place when whole. The name carries a prefix no other program makes, the number of the writing process and the
// name of the machine it runs on, so that what a killed writer left can be told from everything else in the folder
// and removed, and only that. A folder on a network share is written from several computers: whether a writer
// lives can be asked only of the machine it runs on, so only leftovers made on this machine are removed.
#include <QString>
#include <functional>

namespace ownfiles {

// What is written aside; each kind has its own ending and, where its content allows, its own check.
enum class Kind {
    DatabaseCopy,  // a database file (and the engine's journal beside it): ".tmp", an SQLite file or empty
    Workbook,      // a saved print: ".tmp" after the book's ".xlsx", a zip package or empty
    WebPage,       // a page of the site: ".part"
};

// How a database copy without the mark is known as the program's own: the database layer answers whether the file
// carries its catalog. Until it is set (and when it is emptied), such a copy is kept.
void setCatalogCheck(std::function<bool(const QString& path)> check);

// Written into the header of every database copy the program makes (the engine's application id), before anything
// else of the copy reaches the disk: a leftover copy is known as the program's own by it, or by the tables the
// program writes into every database file of its own.
constexpr quint32 kDatabaseMark = 0x52415350;

// ".~raspisanie.<process>@<machine>.<target's name>.tmp" (".part" for a page) in the target's folder.
QString TempPath(const QString& target, Kind kind);

// This machine's name as the temporary names carry it: lower case, every character but letters, digits, "-" and
// "_" written as "%XX", so that it holds no dot.
QString MachineTag();

// What the leftover rule asks of the system, for tests that need an answer the test machine cannot give (a writer
// run by another user, another computer on a shared folder). An empty function restores the system's answer.
// The probe answers as kill(pid, 0) does: 0 when the process lives, else the error number (EPERM: it lives, run by
// another user; ESRCH: there is none).
void setProcessProbe(std::function<int(qint64 pid)> probe);
void setMachineName(std::function<QString()> name);

// Removes from `folder` the leftovers of `kind` whose writing process is gone: the name is one the program makes
// and the content is what that writer writes (for a database copy: the program's mark or tables, or nothing yet;
// the engine's journal only beside such a copy or alone). Nothing else is touched, however alike its name. Returns
// how many files went; each is told to the removal note.
int RemoveLeftovers(const QString& folder, Kind kind);

// Told the full path of every file or folder the cleanup removes, so that the usage log names each; none by default.
void setRemovalNote(std::function<void(const QString& path)> note);

// Every kind at once.
int RemoveAllLeftovers(const QString& folder);

// Whether `folder` holds a file of the program's own naming that a running copy of the program on this machine is
// writing.
bool HoldsOpenWrites(const QString& folder);

// While it lives, the folder is on the per-user record of folders with a write going on, so that a write cut short
// anywhere (a copy saved into another folder, a removable disk) is found by the next start.
class RecordedWrite {
public:
    explicit RecordedWrite(const QString& folder);
    ~RecordedWrite();
    RecordedWrite(const RecordedWrite&) = delete;
    RecordedWrite& operator=(const RecordedWrite&) = delete;

private:
    QString folder_;
};

// Removes the leftovers of every kind from every folder on the record and clears the record, but for folders where
// another running copy of the program still writes.
int RemoveRecordedLeftovers();

}  // namespace ownfiles
