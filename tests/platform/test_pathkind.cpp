// What the program tells the user when one of its files is not a file: a folder, a named pipe, a device, a
// socket or links that lead round in a circle each have their own words; a file and a path with nothing
// there have none.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/files/pathkind.h"

using files::KindAt;
using files::NotAFileReason;
using files::PathKind;

// Makes one real specimen of each kind in a temporary directory, then asks KindAt and
// NotAFileReason about every path in one table. The device row borrows /dev/null, since making a
// device node normally needs root.
TEST(PathKinds, EachKindOfThingInAFilesPlaceIsToldInItsOwnWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("файл.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString folder = dir.filePath(QStringLiteral("папка"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The pipe is only created, not opened here: a blocking open of one end would wait until
    // something opened the other.
    const QString pipe = dir.filePath(QStringLiteral("канал"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The name is one letter because the whole path, temporary directory included, must fit in
    // sun_path, about a hundred bytes.
    const QString socketPath = dir.filePath(QStringLiteral("s"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // Strictly less, so that at least one zero byte of the cleared address remains after the copy
    // and ends the path.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::copy(native.begin(), native.end(), address.sun_path);
    // Binding is what creates the socket's entry on disk; no listen is needed for that.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const QString loopA = dir.filePath(QStringLiteral("a")), loopB = dir.filePath(QStringLiteral("b"));
    // The arguments are the target, then the link's name. A symbolic link may be made before its
    // target exists, so a can point to b first.
    ASSERT_TRUE(QFile::link(loopB, loopA));
    ASSERT_TRUE(QFile::link(loopA, loopB));
    const QString dangling = dir.filePath(QStringLiteral("никуда"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("нет")), dangling));

    // An empty reason means there is nothing to tell: a real file, or nothing at the path, as with
    // a link to a missing target.
    struct Case {
        QString path;
        PathKind kind;
        QString reason;
    };
    const Case cases[] = {
        {file, PathKind::File, QString()},
        {dir.filePath(QStringLiteral("нет.mdb")), PathKind::Missing, QString()},
        {dangling, PathKind::Missing, QString()},
        {dir.filePath(QStringLiteral("нет/файл.mdb")), PathKind::Missing, QString()},
        {folder, PathKind::Folder, QStringLiteral("по этому пути находится папка, а не файл")},
        {pipe, PathKind::Pipe, QStringLiteral("по этому пути находится именованный канал, а не файл")},
        {QStringLiteral("/dev/null"), PathKind::Device, QStringLiteral("по этому пути находится устройство, а не файл")},
        {socketPath, PathKind::Socket, QStringLiteral("по этому пути находится сокет, а не файл")},
        {loopA, PathKind::LinkLoop,
         QStringLiteral("символические ссылки на этом пути ведут по кругу друг на друга и не приводят к файлу")},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the socket is
    // still closed.
    for (const Case& c : cases) {
        EXPECT_EQ(KindAt(c.path), c.kind) << c.path.toStdString();
        EXPECT_EQ(NotAFileReason(c.path), c.reason) << c.path.toStdString();
    }
    ::close(fd);
}
