// The holds of database files this process works on (see filehold.h).
#include "platform/db/filehold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "platform/db/db_internal.h"

namespace dao {

namespace detail {

namespace {

struct Entry {
    int fd = -1;  // the hold's own descriptor; -1 where the file system keeps no such locks
    HoldKind kind = HoldKind::None;
    bool writableFd = false;
    int holds = 0;        // FileHold objects
    int connections = 0;  // open connections of this process
    int exclusive = 0;    // of them, exclusive ones
};

using Key = std::pair<quint64, quint64>;

// Never taken down, like the layer's other tables that a closing connection reaches at the program's exit.
QHash<Key, Entry>& entries() {
    static auto* const table = new QHash<Key, Entry>;
    return *table;
}

QMutex& entriesLock() {
    static auto* const lock = new QMutex;
    return *lock;
}

bool keyOf(const QString& path, Key* key) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *key = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

std::atomic<int> g_holdRefusal{0};

// The whole file, from its first byte on, the engine's lock bytes (at 1 GB) included.
int lockWhole(int fd, short type) {
    if (const int refusal = g_holdRefusal.load()) return refusal;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

bool busyError(int error) { return error == EAGAIN || error == EACCES; }

std::function<void(const QString&)>& unheldNote() {
    static auto* const note = new std::function<void(const QString&)>;
    return *note;
}

[[noreturn]] void refuse(const QString& path, bool exclusive) {
    fail(exclusive ? 3051 : 3045, jetText(exclusive ? 3051 : 3045, path));
}

// The entry of the file, its hold taken (or made stronger) as `kind` asks; throws when another process has it.
Entry& acquire(const QString& path, HoldKind kind, bool exclusive, Key* key) {
    if (!keyOf(path, key)) fail(3024, jetText(3024, path));
    auto it = entries().find(*key);
    if (it != entries().end()) {
        Entry& e = *it;
        if (kind == HoldKind::Write && e.kind == HoldKind::Read && e.fd >= 0 && e.writableFd) {
            const int error = lockWhole(e.fd, F_WRLCK);
            if (busyError(error)) refuse(path, exclusive);
            if (error == 0) e.kind = HoldKind::Write;
        }
        return e;
    }
    Entry e;
    const QByteArray name = QFile::encodeName(path);
    e.fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    e.writableFd = e.fd >= 0;
    if (e.fd < 0) e.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (e.fd < 0) {
        // A file that cannot be opened at all is refused by the engine itself, with its own reason.
        e.kind = HoldKind::None;
    } else {
        struct stat st {};
        if (::fstat(e.fd, &st) == 0) *key = {quint64(st.st_dev), quint64(st.st_ino)};
        // A read-only descriptor takes no write lock: it keeps other writers out, which is all its readers need.
        const short type = kind == HoldKind::Write && e.writableFd ? F_WRLCK : F_RDLCK;
        const int error = lockWhole(e.fd, type);
        if (error != 0) {
            ::close(e.fd);
            e.fd = -1;
            if (busyError(error)) refuse(path, exclusive);
            // The file system keeps no locks of this kind (some network shares): the engine's own locks are all
            // there is, as before.
            e.kind = HoldKind::None;
            if (unheldNote())
                unheldNote()(QStringLiteral("Файл базы данных «%1» не закреплён за программой: файловая система не "
                                            "поддерживает нужные блокировки (%2); от других программ его охраняют "
                                            "только блокировки SQLite.")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        } else {
            e.kind = type == F_WRLCK ? HoldKind::Write : HoldKind::Read;
        }
    }
    return entries().insert(*key, e).value();
}

// Whether the file is let go wholly by this drop.
bool drop(const Key& key, int holds, int connections, int exclusive) {
    auto it = entries().find(key);
    if (it == entries().end()) return false;
    it->holds -= holds;
    it->connections -= connections;
    it->exclusive -= exclusive;
    if (it->holds > 0 || it->connections > 0) return false;
    if (it->fd >= 0) ::close(it->fd);
    entries().erase(it);
    return true;
}

std::function<void(quint64, quint64)>& letGoProbe() {
    static auto* const probe = new std::function<void(quint64, quint64)>;
    return *probe;
}

// Told once the table's lock is given back: the probe may look at the file as long as it likes.
void toldLetGo(const Key& key, bool letGo) {
    if (letGo && letGoProbe()) letGoProbe()(key.first, key.second);
}

}  // namespace

ConnectionShare shareForConnection(const QString& path, HoldKind kind, bool exclusive) {
    const QMutexLocker locker(&entriesLock());
    Key key;
    if (keyOf(path, &key)) {
        const auto it = entries().constFind(key);
        // Within the process the hold keeps connections apart as the engine's locks would.
        if (it != entries().cend() && (it->exclusive > 0 || (exclusive && it->connections > 0)))
            refuse(path, exclusive);
    }
    Entry& e = acquire(path, kind, exclusive, &key);
    ++e.connections;
    if (exclusive) ++e.exclusive;
    ConnectionShare share;
    share.key = {key.first, key.second};
    share.how = e.fd >= 0 ? Share::Held : Share::Unheld;
    share.exclusive = exclusive;
    return share;
}

void endConnection(const ConnectionShare& share) {
    const Key key{share.key.device, share.key.inode};
    bool letGo = false;
    {
        const QMutexLocker locker(&entriesLock());
        letGo = drop(key, 0, 1, share.exclusive ? 1 : 0);
    }
    toldLetGo(key, letGo);
}

void setHoldRefusal(int error) { g_holdRefusal.store(error); }

void setLetGoProbe(std::function<void(quint64 device, quint64 inode)> probe) { letGoProbe() = std::move(probe); }

bool openUnheld(const QString& path) {
    const QMutexLocker locker(&entriesLock());
    Key key;
    if (!keyOf(path, &key)) return false;
    const auto it = entries().constFind(key);
    return it != entries().cend() && it->fd < 0 && it->connections > 0;
}

}  // namespace detail

FileHold::FileHold(const QString& path) {
    const QMutexLocker locker(&detail::entriesLock());
    detail::Key key;
    detail::Entry& e = detail::acquire(path, detail::HoldKind::Write, true, &key);
    ++e.holds;
    device_ = key.first;
    inode_ = key.second;
    held_ = true;
}

FileHold::~FileHold() { release(); }

FileHold::FileHold(FileHold&& other) noexcept
    : device_(other.device_), inode_(other.inode_), held_(std::exchange(other.held_, false)) {}

FileHold& FileHold::operator=(FileHold&& other) noexcept {
    if (this != &other) {
        release();
        device_ = other.device_;
        inode_ = other.inode_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void FileHold::release() {
    if (!held_) return;
    held_ = false;
    const detail::Key key{device_, inode_};
    bool letGo = false;
    {
        const QMutexLocker locker(&detail::entriesLock());
        letGo = detail::drop(key, 1, 0, 0);
    }
    detail::toldLetGo(key, letGo);
}

void setUnheldNote(std::function<void(const QString& text)> note) { detail::unheldNote() = std::move(note); }

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    detail::Key ka, kb;
    const bool hasA = detail::keyOf(a, &ka), hasB = detail::keyOf(b, &kb);
    if (hasA && hasB) return ka == kb;
    if (hasA != hasB) return false;
    // Neither is there: the same name in the same real folder.
    const auto real = [](const QString& path) {
        const QFileInfo fi(path);
        const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
    };
    return real(a) == real(b);
}

bool HoldsFile(const QString& path) {
    const QMutexLocker locker(&detail::entriesLock());
    detail::Key key;
    if (!detail::keyOf(path, &key)) return false;
    const auto it = detail::entries().constFind(key);
    return it != detail::entries().cend() && it->fd >= 0;
}

}  // namespace dao
