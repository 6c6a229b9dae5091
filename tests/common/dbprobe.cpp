// Another process at a database file, as any program that uses the engine reaches it (its own locks, no busy wait):
//   dbprobe try FILE    tries to read and to write once: "read ok|busy|error …", then "write ok|busy|error …"
//   dbprobe hold FILE   reads in a transaction it keeps open ("holding"), until its input ends
//   dbprobe wait FILE   waits for the engine's first lock of a reader ("waiting"), says "in lock FILE" each time it
//                       gets it, and waits again, until it is killed
//   dbprobe appear FILE watches FILE's folder ("watching") until a file takes the name FILE (made there or renamed
//                       into it), then tries at once, without waiting, the engine's first lock of a reader: says
//                       "in lock FILE" when it got it, "busy" when the file was held from its first moment
//   dbprobe poll FILE   tries to read and to write every few milliseconds; its input steers it, a command a line:
//                       "pause", "resume", "file OTHER", "quit" (each answered by "paused", "resumed", "file",
//                       and at the end "polls N in M"); every time it gets in it says "in read|write FILE"
#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// "ok", "busy" or "error …" for one statement on a fresh connection.
std::string attempt(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string why = std::string("error ") + (db ? sqlite3_errmsg(db) : "no connection");
        sqlite3_close_v2(db);
        return why;
    }
    sqlite3_busy_timeout(db, 0);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    std::string out = rc == SQLITE_OK              ? "ok"
                      : (rc & 0xff) == SQLITE_BUSY ? "busy"
                                                   : std::string("error ") + (err ? err : "");
    sqlite3_free(err);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return out;
}

const char* kRead = "SELECT count(*) FROM sqlite_master";
// A write that changes nothing of the file's content but needs the write lock all the same.
const char* kWrite = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS probe_written(x); DROP TABLE probe_written; COMMIT";

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int pollLoop(std::string file) {
    bool paused = false;
    long polls = 0, in = 0;
    std::string pending;
    for (;;) {
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 3) > 0) {
            char buf[512];
            const ssize_t n = ::read(0, buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, size_t(n));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line == "pause") {
                    paused = true;
                    say("paused");
                } else if (line == "resume") {
                    paused = false;
                    say("resumed");
                } else if (line.rfind("file ", 0) == 0) {
                    file = line.substr(5);
                    say("file");
                } else if (line == "quit") {
                    say("polls " + std::to_string(polls) + " in " + std::to_string(in));
                    return 0;
                }
            }
        }
        if (paused) continue;
        ++polls;
        if (attempt(file, kRead) == "ok") {
            ++in;
            say("in read " + file);
        }
        if (attempt(file, kWrite) == "ok") {
            ++in;
            say("in write " + file);
        }
    }
    say("polls " + std::to_string(polls) + " in " + std::to_string(in));
    return 0;
}

// Waits in the kernel for the lock any reader of the engine takes first (its pending byte), so that it gets in the
// moment the file is let go, however short the gap; says so each time, and waits again.
// A file put in the place of the one waited on (a restore) is waited on from then on: the one it replaced is out of
// everybody's reach.
int waitForTheFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 2;
    say("waiting");
    for (;;) {
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0x40000000;
        fl.l_len = 1;
        if (::fcntl(fd, F_SETLKW, &fl) == 0) {
            struct stat held {
            }, there{};
            const bool same = ::fstat(fd, &held) == 0 && ::stat(file.c_str(), &there) == 0 &&
                              held.st_dev == there.st_dev && held.st_ino == there.st_ino;
            fl.l_type = F_UNLCK;
            ::fcntl(fd, F_SETLK, &fl);
            if (!same) {
                ::close(fd);
                fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) return 2;
                continue;
            }
            say("in lock " + file);
            ::usleep(2000);
        } else if (errno != EINTR) {
            say(std::string("error ") + std::strerror(errno));
            return 2;
        }
    }
}

int catchTheNewName(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        say(std::string("error ") + std::strerror(errno));
        return 2;
    }
    say("watching");
    alignas(inotify_event) char buf[8192];
    for (;;) {
        const ssize_t n = ::read(watch, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return 2;
        }
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + e->len;
            if (e->len == 0 || name != e->name) continue;
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct flock fl {};
            fl.l_type = F_RDLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 0x40000000;
            fl.l_len = 1;
            say(::fcntl(fd, F_SETLK, &fl) == 0 ? "in lock " + file : std::string("busy"));
            ::close(fd);
            return 0;
        }
    }
}

int holdUntilInputEnds(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, kRead, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
        say(std::string("error ") + sqlite3_errmsg(db));
        return 2;
    }
    say("holding");
    char buf[64];
    while (::read(0, buf, sizeof buf) > 0) {
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    const std::string file = argv[2];
    if (mode == "try") {
        say("read " + attempt(file, kRead));
        say("write " + attempt(file, kWrite));
        return 0;
    }
    if (mode == "hold") return holdUntilInputEnds(file);
    if (mode == "poll") return pollLoop(file);
    if (mode == "wait") return waitForTheFile(file);
    if (mode == "appear") return catchTheNewName(file);
    return 2;
}
