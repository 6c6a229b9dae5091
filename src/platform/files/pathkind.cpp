// What lies at a path the program wants as a file (none, folder, pipe, device, looping link, closed folder on the
// way) and the words that tell the user. Opening the file is the caller's.
#include "pathkind.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {
// The first folder on the way to `path`, from the root down, that this user may not enter; empty when there is none.
QString firstClosedFolder(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString folder;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        folder += u'/' + parts[i];
        const QByteArray native = QFile::encodeName(folder);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) return {};
        if (S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, native.constData(), X_OK, AT_EACCESS) != 0) return folder;
    }
    return {};
}
}  // namespace

PathKind KindAt(const QString& path, QString* closedFolder) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        switch (errno) {
            case ELOOP: return PathKind::LinkLoop;
            case EACCES: {
                const QString closed = firstClosedFolder(path);
                if (closedFolder) *closedFolder = closed;
                return closed.isEmpty() ? PathKind::Missing : PathKind::Closed;
            }
            default: return PathKind::Missing;
        }
    }
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    if (S_ISFIFO(st.st_mode)) return PathKind::Pipe;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::Device;
    if (S_ISSOCK(st.st_mode)) return PathKind::Socket;
    return PathKind::Missing;
}

QString NotAFileReason(const QString& path) {
    QString closed;
    switch (KindAt(path, &closed)) {
        case PathKind::File:
        case PathKind::Missing: return {};
        case PathKind::Folder: return QStringLiteral("по этому пути находится папка, а не файл");
        case PathKind::Pipe: return QStringLiteral("по этому пути находится именованный канал, а не файл");
        case PathKind::Device: return QStringLiteral("по этому пути находится устройство, а не файл");
        case PathKind::Socket: return QStringLiteral("по этому пути находится сокет, а не файл");
        case PathKind::LinkLoop:
            return QStringLiteral("символические ссылки на этом пути ведут по кругу друг на друга и не приводят к файлу");
        case PathKind::Closed:
            return QStringLiteral("у вас нет права входить в папку \"") + QDir::toNativeSeparators(closed) +
                   QStringLiteral("\"");
    }
    return {};
}

}  // namespace files
