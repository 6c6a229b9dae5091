/*
 * Puts a thin layer between SQLite and its file access. Each file opened through it is a small
 * header carrying the shim's method table, followed in the same block by the real layer's own
 * file. SQLite calls the table, whose functions find the real file through the header and forward
 * the call; a sync also raises a program-wide counter. install() registers the wrapped layers, and
 * a connection opened before it keeps the layer it began with.
 */
#pragma once
// Counts the disk syncs the database engine asks for: a shim over the default file system layer of SQLite that
// passes every call on and counts xSync. Installed once, as the default, before the first connection opens.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace synccount {

// Handed out by reference, so a test can set it to zero before the step it measures. It is atomic
// because connections on different threads may sync at once.
inline std::atomic<long>& syncs() {
    static std::atomic<long> n{0};
    return n;
}

namespace detail {

// SQLite allocates this and sees only the sqlite3_file at its start, so `base` must stay the first
// member for the casts to hold. `real` points into the same block and is not freed on its own.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

// Null until install() has run, which also makes it the mark that the layers are in place.
inline sqlite3_vfs*& realVfs() {
    static sqlite3_vfs* v = nullptr;
    return v;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    // A real file without methods was never opened, so there is nothing to close. The memory stays
    // SQLite's.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    return rc;
}
inline int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
inline int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
inline int xSync(sqlite3_file* f, int flags) {
    // Counted before the call goes on, so a sync that fails counts as well.
    ++syncs();
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
inline int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
inline int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
inline int xCheckReservedLock(sqlite3_file* f, int* o) { return real(f)->pMethods->xCheckReservedLock(real(f), o); }
inline int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
inline int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
inline int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
inline int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
}
inline int xShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
inline void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
inline int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

inline const sqlite3_io_methods* methods() {
    // The entries are matched by position, starting with the interface version; version 3 is what
    // makes SQLite look at xFetch and xUnfetch. xLock and xUnlock have the same signature, so
    // swapping them would still compile.
    static const sqlite3_io_methods m = {3,
                                         xClose,
                                         xRead,
                                         xWrite,
                                         xTruncate,
                                         xSync,
                                         xFileSize,
                                         xLock,
                                         xUnlock,
                                         xCheckReservedLock,
                                         xFileControl,
                                         xSectorSize,
                                         xDeviceCharacteristics,
                                         xShmMap,
                                         xShmLock,
                                         xShmBarrier,
                                         xShmUnmap,
                                         xFetch,
                                         xUnfetch};
    return &m;
}

inline int xOpen(sqlite3_vfs* shim, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* const realOne = static_cast<sqlite3_vfs*>(shim->pAppData);
    File* file = reinterpret_cast<File*>(f);
    // The real file begins right behind the header: with 8-byte pointers the header takes 16
    // bytes, so it starts at byte 16. install() enlarges szOsFile by the same amount.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared so that pMethods reads as null if the real open fails before setting it.
    std::memset(file->real, 0, realOne->szOsFile);
    // The real layer gets its own descriptor, not the shim's, whose pAppData has been put to
    // another use.
    const int rc = realOne->xOpen(realOne, name, file->real, flags, outFlags);
    // SQLite closes a file even after a failed open if its methods are set, so the header must
    // show methods exactly when the real file has them.
    file->base.pMethods = file->real->pMethods ? methods() : nullptr;
    return rc;
}

}  // namespace detail

// Puts the counting layer in place of the default one, and of the lockless one that connections to a file the
// program holds go through (once).
inline void install() {
    // Static because SQLite keeps pointers to registered layers.
    static sqlite3_vfs shim, lockless;
    // A second pass would find the shim as the default and wrap it in itself, and xOpen would then
    // call itself without end.
    if (detail::realVfs()) return;
    sqlite3_initialize();
    detail::realVfs() = sqlite3_vfs_find(nullptr);
    const auto wrap = [](sqlite3_vfs& s, sqlite3_vfs* realOne, const char* name) {
        // The copy comes first and the changes after it. Entries left as copied, such as xDelete,
        // run the real code directly, so a directory sync made inside them is not counted.
        s = *realOne;
        s.zName = name;
        s.szOsFile = int(sizeof(detail::File)) + realOne->szOsFile;
        s.xOpen = detail::xOpen;
        s.pAppData = realOne;
    };
    // Registered after the default, it is found before the engine's own of the same name.
    if (sqlite3_vfs* none = sqlite3_vfs_find("unix-none")) {
        // The engine's own layer was looked up before this one takes its name, so the wrapper
        // leads to it and not to itself.
        wrap(lockless, none, "unix-none");
        sqlite3_vfs_register(&lockless, 0);
    }
    wrap(shim, detail::realVfs(), "synccount");
    // The 1 makes it the default, used by connections that name no layer.
    sqlite3_vfs_register(&shim, 1);
}

}  // namespace synccount
