#pragma once
// The program's own temporary files: a file is written under a hidden name beside its target and renamed into
// place when whole. The name carries a prefix no other program makes and the number of the writing process, so
// that what a killed writer left can be told from everything else in the folder and removed, and only that.
#include <QString>

namespace ownfiles {

// What is written aside; each kind has its own ending and, where its content allows, its own check.
enum class Kind {
    DatabaseCopy,  // a database file (and the engine's journal beside it): ".tmp", an SQLite file or empty
    Workbook,      // a saved print: ".tmp" after the book's ".xlsx", a zip package or empty
    WebPage,       // a page of the site: ".part"
};

// ".~raspisanie.<process>.<target's name>.tmp" (".part" for a page) in the target's folder.
QString TempPath(const QString& target, Kind kind);

// Removes from `folder` the leftovers of `kind` whose writing process is gone: the name is one the program makes
// and the content is what that writer writes. Nothing else is touched, however alike its name. Returns how many
// files went.
int RemoveLeftovers(const QString& folder, Kind kind);

// Every kind at once.
int RemoveAllLeftovers(const QString& folder);

// Whether `folder` holds a file of the program's own naming that a running copy of the program is writing.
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
