#pragma once
// A small memory file system mounted on a folder, as a removable disk or a network folder is: it can be made full,
// and lazily unmounted while the program still has a file open on it (umount -l), as a disk pulled out or a share
// gone away. Mounting needs the right to mount (root); without it the tests that need one say so and skip.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace testutil {

class Tmpfs {
public:
    // Mounts a file system of `bytes` on `folder` (made when missing).
    Tmpfs(const QString& folder, qint64 bytes) : folder_(folder) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_) why_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~Tmpfs() { unmount(); }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    // Why mounting failed, for the skip message.
    QString why() const { return why_; }
    // The lazy unmount: the folder is empty at once, files open on the file system stay open.
    void unmount() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
        mounted_ = false;
    }

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

// Fills the file system under `folder` up to its last byte with a file of its own.
inline void fillUp(const QString& folder) {
    QFile filler(folder + QStringLiteral("/заполнитель"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    const QByteArray one(1, 'x');
    while (filler.write(one) == 1 && filler.flush()) {
    }
}

}  // namespace testutil
