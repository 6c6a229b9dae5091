// A database file written aside and renamed into place: the temporary file, its sync, the rename that never
// replaces unasked, and the leftovers removed at start, the layer's catalog check lent to the leftover rule. How the
// program's own temporaries are named and told apart is ownfiles.cpp's.
#include "platform/db/asidefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/db/db_internal.h"
#include "platform/db/filehold.h"
#include "platform/files/ownfiles.h"

namespace dao {

namespace {

using detail::fail;
using detail::jetText;

// The cleanup of leftover copies asks the layer whether an unmarked copy is a database of the program's.
[[maybe_unused]] const bool g_catalogCheck = (ownfiles::setCatalogCheck(&detail::CarriesCatalog), true);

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

QSet<QString>& openAsideFiles() {
    // Kept to the end: a file open in a program-wide value closes as the process ends.
    static auto* files = new QSet<QString>;
    return *files;
}

}  // namespace

bool IsOpenAsideFile(const QString& path) {
    return !openAsideFiles().isEmpty() && openAsideFiles().contains(QFileInfo(path).absoluteFilePath());
}

AsideFile::AsideFile(const QString& target, bool replace, bool recorded)
    : target_(QFileInfo(target).absoluteFilePath()), replace_(replace) {
    if (recorded) record_.emplace(QFileInfo(target).absolutePath());
    const QFileInfo fi(target_);
    aside_ = ownfiles::TempPath(target_, ownfiles::Kind::DatabaseCopy);
    // What earlier writes into this folder left unfinished goes first, and a file an earlier process of this
    // number left under this very name.
    RemoveAsideLeftovers(fi.absolutePath());
    removeWithSidecars(aside_);
    openAsideFiles().insert(aside_);
}

AsideFile::~AsideFile() {
    openAsideFiles().remove(aside_);
    if (!committed_) removeWithSidecars(aside_);
}

void AsideFile::commit() {
    const QByteArray from = QFile::encodeName(aside_);
    const QByteArray to = QFile::encodeName(target_);
    if (!QFileInfo::exists(aside_)) fail(3000, QStringLiteral("Не удалось записать файл «%1».").arg(target_));
    if (!syncPath(aside_, O_RDONLY))
        fail(3000, QStringLiteral("Не удалось записать файл «%1»: %2")
                       .arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
    // A file being replaced is held first, as any opening holds it: one that another process (another copy of the
    // program) works on is refused by its name and stays as it is, and nobody takes it between this look and the
    // rename. A file this process holds itself is replaced at its caller's word (a restore over the open file).
    FileHold replaced;
    if (replace_) {
        try {
            replaced = FileHold(target_);
        } catch (const DbError& e) {
            // Gone meanwhile: nothing to replace.
            if (e.number() != 3024) throw;
        }
    }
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

int RemoveRecordedAsideLeftovers() { return ownfiles::RemoveRecordedLeftovers(); }

int RemoveAsideLeftovers(const QString& folder) {
    return ownfiles::RemoveLeftovers(folder, ownfiles::Kind::DatabaseCopy);
}

}  // namespace dao
