#pragma once
// A database file kept from every other process while this one works on it.
//
// The engine's own locks are record locks of the process: closing any descriptor of the file, anywhere in the
// process, drops them all, and a connection in exclusive mode never looks at its lock again. So the file is held by
// a lock of its own instead, one that belongs to a descriptor kept for the purpose (an open-file-description lock):
// no other descriptor's close touches it, and it conflicts with the engine's locks of every other process, so that
// another copy of the program, or any program that reads or writes through the engine, finds the file locked. The
// program's own connections to a held file take no locks of their own (they would meet the hold), and the hold
// keeps them apart within the process as the engine's locks did: one exclusive connection at a time.
//
// A command that closes and opens the file again (the check, a restore, a switch back) keeps a FileHold across the
// gap, so that nobody gets in between.
#include <QString>
#include <functional>

namespace dao {

class FileHold {
public:
    FileHold() = default;
    // Takes the hold of the file, or shares the one this process has; throws 3051 when another process has the
    // file, or 3024 when there is none.
    explicit FileHold(const QString& path);
    ~FileHold();
    FileHold(FileHold&& other) noexcept;
    FileHold& operator=(FileHold&& other) noexcept;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    bool held() const { return held_; }
    void release();

private:
    quint64 device_ = 0;
    quint64 inode_ = 0;
    bool held_ = false;
};

// Whether this process holds the file at `path` (by its identity on the disk).
bool HoldsFile(const QString& path);

// Whether two paths name one file: by its identity on the disk where both exist (a link, another spelling of a
// folder, a mounted folder reached twice), by the real path of its folder where one does not exist yet.
bool SameFile(const QString& a, const QString& b);

// Told (for the usage log) when a file cannot be held so, because its file system keeps no such locks: the engine's
// own locks are then all that keeps other programs out, as far as they go.
void setUnheldNote(std::function<void(const QString& text)> note);

namespace detail {

// The identity of a file on the disk.
struct FileKey {
    quint64 device = 0;
    quint64 inode = 0;
};

enum class HoldKind { None, Read, Write };

// One connection's share of its file: taken at the opening, given back at the close. `kind` Read keeps other
// processes from writing, Write from reading too. The result says how the connection must reach the file: through
// the hold (no locks of its own) or, where the file system has no such locks, through the engine's locks as before.
enum class Share { Held, Unheld };
struct ConnectionShare {
    FileKey key;
    Share how = Share::Unheld;
    bool exclusive = false;
};
// Throws 3051 (exclusive) or 3045 when another process has the file, or when a connection of this process keeps
// it exclusively (or an exclusive one is asked while others are open).
ConnectionShare shareForConnection(const QString& path, HoldKind kind, bool exclusive);
void endConnection(const ConnectionShare& share);

// Whether a connection of this process reaches the file through the engine's own locks: then nothing may open and
// close the file beside it, since that close would drop those locks.
bool openUnheld(const QString& path);

// For tests: the answer every hold gets from the file system from now on (an error number, as ENOLCK from a network
// share without such locks), or 0 for the system's own answer again.
void setHoldRefusal(int error);

// For tests: called each time the process lets a file go wholly (its last connection and its last hold gone), with
// the file's identity on the disk, after the file is free; nullptr for none.
void setLetGoProbe(std::function<void(quint64 device, quint64 inode)> probe);

}  // namespace detail
}  // namespace dao
