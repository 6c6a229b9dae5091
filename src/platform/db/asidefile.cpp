#include "platform/db/asidefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/db/db_internal.h"
#include "platform/settings/settings.h"

namespace dao {

namespace {

using detail::fail;
using detail::jetText;

// The engine keeps its journal beside the file it writes, under the file's name and one of these endings.
const char* const kSidecars[] = {"", "-journal", "-wal", "-shm"};

void removeWithSidecars(const QString& path) {
    for (const char* ending : kSidecars) QFile::remove(path + QString::fromLatin1(ending));
}

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// rename(2) that never replaces: where the file system cannot say so atomically, the check comes just before.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::access(to.constData(), F_OK) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

const QRegularExpression& asidePattern() {
    static const QRegularExpression re(QStringLiteral("^\\..+\\.(\\d+)\\.tmp(-journal|-wal|-shm)?$"));
    return re;
}

bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The folders that hold a hidden write of this program until it ends, kept in the per-user settings: a write
// cut short by a kill or a power cut anywhere (a copy saved into another folder, a removable disk) is found and
// cleared by the next start.
const QString kSection = QStringLiteral("User");
const QString kKey = QStringLiteral("AsideFolders");

QStringList recordedFolders() { return settings::GetSetting(kSection, kKey).split(u'\n', Qt::SkipEmptyParts); }

void saveRecordedFolders(const QStringList& folders) {
    if (folders.isEmpty())
        settings::DeleteSetting(kSection, kKey);
    else
        settings::SaveSetting(kSection, kKey, folders.join(u'\n'));
}

// Writes of this process still open, per folder: a folder leaves the record when its last one ends.
QHash<QString, int>& openWrites() {
    static QHash<QString, int> writes;
    return writes;
}

void noteWriteBegun(const QString& folder) {
    if (openWrites()[folder]++ > 0) return;
    QStringList folders = recordedFolders();
    if (folders.contains(folder)) return;
    folders << folder;
    saveRecordedFolders(folders);
}

void noteWriteEnded(const QString& folder) {
    auto it = openWrites().find(folder);
    if (it == openWrites().end() || --*it > 0) return;
    openWrites().erase(it);
    QStringList folders = recordedFolders();
    if (folders.removeAll(folder) > 0) saveRecordedFolders(folders);
}

bool holdsAsideFiles(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (asidePattern().match(name).hasMatch()) return true;
    return false;
}

}  // namespace

AsideFile::AsideFile(const QString& target, bool replace)
    : target_(QFileInfo(target).absoluteFilePath()), replace_(replace) {
    const QFileInfo fi(target_);
    aside_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.' + QString::number(::getpid()) +
             QStringLiteral(".tmp");
    // What earlier writes into this folder left unfinished goes first, an earlier one of this process
    // number included.
    RemoveAsideLeftovers(fi.absolutePath());
    removeWithSidecars(aside_);
    noteWriteBegun(fi.absolutePath());
}

AsideFile::~AsideFile() {
    if (!committed_) removeWithSidecars(aside_);
    noteWriteEnded(QFileInfo(target_).absolutePath());
}

void AsideFile::commit() {
    const QByteArray from = QFile::encodeName(aside_);
    const QByteArray to = QFile::encodeName(target_);
    if (!QFileInfo::exists(aside_)) fail(3000, QStringLiteral("Не удалось записать файл «%1».").arg(target_));
    if (!syncPath(aside_, O_RDONLY))
        fail(3000, QStringLiteral("Не удалось записать файл «%1»: %2")
                       .arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
    // The replaced file's journal would be played back into the new file at its next opening.
    if (replace_)
        for (const char* ending : kSidecars)
            if (*ending) QFile::remove(target_ + QString::fromLatin1(ending));
    const int err =
        replace_ ? (::rename(from.constData(), to.constData()) == 0 ? 0 : errno) : renameNoReplace(from, to);
    if (err == EEXIST) fail(3204, jetText(3204));
    if (err != 0)
        fail(3000, QStringLiteral("Не удалось записать файл «%1»: %2")
                       .arg(target_, QString::fromLocal8Bit(std::strerror(err))));
    committed_ = true;
    // The new name is durable only once the folder is; the file itself is complete either way.
    syncPath(QFileInfo(target_).absolutePath(), O_RDONLY | O_DIRECTORY);
    removeWithSidecars(aside_);
}

int RemoveRecordedAsideLeftovers() {
    int removed = 0;
    QStringList kept;
    for (const QString& folder : recordedFolders()) {
        removed += RemoveAsideLeftovers(folder);
        // A write another running copy of the program has open there stays on the record.
        if (holdsAsideFiles(folder) && !kept.contains(folder)) kept << folder;
    }
    saveRecordedFolders(kept);
    return removed;
}

int RemoveAsideLeftovers(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = asidePattern().match(name);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || processAlive(pid)) continue;
        if (QFile::remove(dir.absoluteFilePath(name))) ++removed;
    }
    return removed;
}

}  // namespace dao
