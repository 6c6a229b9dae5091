#pragma once
// A database file is written aside and put into place in one step: under a temporary name in the target's own
// folder, made durable, then renamed over the target. A crash or a failure at any moment leaves the target as
// it was (or absent) and no partial file under a name the user sees; a start removes what a crash left aside.
#include <QString>

namespace dao {

class AsideFile {
public:
    // replace false: the target must not exist when the file is put into place (3204 otherwise). The leftovers
    // of unfinished writes in the target's folder are removed first.
    explicit AsideFile(const QString& target, bool replace = false);
    // Not put into place: the aside file and the engine's journal beside it are removed.
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    // Where to write: ".<target name>.<process id>.tmp" beside the target, hidden and never a ".db" name.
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
};

// Removes from `folder` the aside files (and their journals) of writes that never finished: those whose
// writing process is gone. Returns how many files went.
int RemoveAsideLeftovers(const QString& folder);

// Every aside file is recorded by its folder in the per-user settings while it is written. Removes the
// leftovers of unfinished writes from every folder recorded, wherever it is, and clears the record.
int RemoveRecordedAsideLeftovers();

}  // namespace dao
