#pragma once
// A database file is written aside and put into place in one step: under a temporary name in the target's own
// folder, made durable, then renamed over the target. A crash or a failure at any moment leaves the target as
// it was (or absent) and no partial file under a name the user sees; a start removes what a crash left aside.
#include <QString>
#include <optional>

#include "platform/files/ownfiles.h"

namespace dao {

class AsideFile {
public:
    // replace false: the target must not exist when the file is put into place (3204 otherwise). The leftovers
    // of unfinished writes in the target's folder are removed first.
    // recorded false: the folder is one that every start clears of leftovers (the program folder), so it is not
    // put on the record, which must reach the disk before the write begins.
    explicit AsideFile(const QString& target, bool replace = false, bool recorded = true);
    // Not put into place: the aside file and the engine's journal beside it are removed.
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    // Where to write: ".~raspisanie.<process id>@<machine>.<target name>.tmp" beside the target, hidden, never a
    // ".db" name, and a name no other program makes. While the object lives, the layer opens a database at this path
    // without syncing each step of its writing: commit() makes the whole file durable at once, and a kill before
    // that leaves only the aside file, which the next start removes.
    QString path() const { return aside_; }
    QString target() const { return target_; }

    // Flushes the written file to the disk and renames it to the target, then flushes the folder, so that
    // the new name survives a power cut. The file must be closed by then. Throws DbError; the target is
    // untouched on failure.
    void commit();

private:
    QString target_;
    QString aside_;
    bool replace_;
    bool committed_ = false;
    std::optional<ownfiles::RecordedWrite> record_;
};

// Whether `path` is the aside file of a write of this process not yet put into place.
bool IsOpenAsideFile(const QString& path);

// Removes from `folder` the aside files (and their journals) of writes that never finished: those whose
// writing process is gone, under the program's own names and holding a database file (or nothing yet); files of
// other programs, however alike their names, stay. Returns how many files went.
int RemoveAsideLeftovers(const QString& folder);

// Every aside file is recorded by its folder in the per-user settings while it is written. Removes the
// leftovers of unfinished writes from every folder recorded, wherever it is, and clears the record.
int RemoveRecordedAsideLeftovers();

}  // namespace dao
