#pragma once
// A disk that fills up, for the tests of writes that must fail whole.
#include <sqlite3.h>

#include <QByteArray>
#include <csignal>

#include <sys/resource.h>

namespace testutil {

// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a disk that is full
// (the signal such a write raises is ignored meanwhile). Files already larger are untouched until written past.
class DiskFullAfter {
public:
    explicit DiskFullAfter(long long bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{static_cast<rlim_t>(bytes), old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

// While it lives, the database file open on `db` may take no more pages: a write that needs one fails as the engine
// fails it on a full disk (the pages the file has, free ones included, are still written).
class NoMorePages {
public:
    explicit NoMorePages(sqlite3* db) : db_(db) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA max_page_count", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            old_ = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        // The engine keeps the limit at the file's size at least.
        sqlite3_exec(db_, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    }
    ~NoMorePages() {
        const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(old_);
        sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
    }
    NoMorePages(const NoMorePages&) = delete;
    NoMorePages& operator=(const NoMorePages&) = delete;

private:
    sqlite3* db_;
    qint64 old_ = 0;
};

}  // namespace testutil
