// The staged site: the new site written beside the old one, the user's own files carried over by links, the two
// swapped at once with the disk synced, and the old folder removed later. The pages are written elsewhere.
#include "stagedsite.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <deque>

#include "data/lognote.h"
#include "data/longcommand.h"
#include "data/utils.h"
#include "platform/files/ownsites.h"

namespace web {

namespace {

std::function<int(const QString&, const QString&, bool)>& renameFault() {
    static std::function<int(const QString&, const QString&, bool)> fault;
    return fault;
}

std::function<void(SwapMoment)>& swapProbe() {
    static std::function<void(SwapMoment)> probe;
    return probe;
}

void atMoment(SwapMoment moment) {
    if (swapProbe()) swapProbe()(moment);
}

int renameNames(const QString& from, const QString& to, bool exchange) {
    if (renameFault())
        if (const int error = renameFault()(from, to, exchange)) {
            errno = error;
            return -1;
        }
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    return exchange ? ::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_EXCHANGE)
                    : std::rename(f.constData(), t.constData());
}

QString errnoText(int error = errno) { return QString::fromLocal8Bit(std::strerror(error)); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What the run itself writes into the folder: the pages and style sheets at its top and the pictures' folder. A file
// of the site may be copied where it cannot be linked; anything else in the folder is the user's and is only linked,
// so that it stays the very same file.
bool siteOwn(const QString& relative) {
    const QString images = QStringLiteral("images");
    if (relative.compare(images, Qt::CaseInsensitive) == 0 || relative.startsWith(images + u'/', Qt::CaseInsensitive))
        return true;
    if (relative.contains(u'/')) return false;
    return relative.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           relative.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
}

// A disk of its own (a mount point, a bind mount included) cannot change places with another folder.
bool mountRoot(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct statx sx {};
    if (::statx(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat own {
    }, parent{};
    return ::lstat(p.constData(), &own) == 0 &&
           ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &parent) == 0 &&
           own.st_dev != parent.st_dev;
}

// The folder as it stands, into the new one: folders made with their permissions, links copied as written, files
// linked (a page written later replaces its link, so the old site's file stays as it was). "" when done, otherwise
// why the folder cannot be staged.
QString fillFrom(const QString& site, const QString& staging) {
    const QDir source(site);
    QDirIterator it(site, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        LongCommand::Turn();
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(staging + u'/' + relative);
        struct stat st {};
        if (::lstat(from.constData(), &st) != 0)
            return QStringLiteral("не удалось прочитать ") + native(path) + QStringLiteral(" (") + errnoText() + u')';
        if (S_ISLNK(st.st_mode)) {
            QByteArray target(PATH_MAX, '\0');
            const ssize_t n = ::readlink(from.constData(), target.data(), target.size());
            if (n < 0 || n >= target.size() || ::symlink(target.left(n).constData(), to.constData()) != 0)
                return QStringLiteral("не удалось перенести ссылку ") + native(path) + QStringLiteral(" (") +
                       errnoText() + u')';
        } else if (S_ISDIR(st.st_mode)) {
            if (mountRoot(path)) return QStringLiteral("в ней подключён другой диск: ") + native(path);
            if (::mkdir(to.constData(), 0700) != 0 || ::chmod(to.constData(), st.st_mode & 07777) != 0)
                return QStringLiteral("не удалось создать папку рядом с ней (") + errnoText() + u')';
        } else if (::link(from.constData(), to.constData()) != 0) {
            const int why = errno;
            if (!S_ISREG(st.st_mode) || !siteOwn(relative) || !QFile::copy(path, staging + u'/' + relative))
                return QStringLiteral("файл ") + native(path) + QStringLiteral(" нельзя перенести в новую папку (") +
                       errnoText(why) + u')';
        }
    }
    return {};
}

// What appeared in the old folder while the run wrote the new one (a user's file saved meanwhile, a file of the
// user's replaced) goes over into the new one before the old folder is removed: only the site's own files are the
// run's to replace.
void carryOver(const QString& old, const QString& site) {
    const QDir source(old);
    QStringList entries;
    for (QDirIterator it(old, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        entries << it.next();
    for (const QString& path : entries) {
        const QString relative = source.relativeFilePath(path);
        if (siteOwn(relative)) continue;
        const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(site + u'/' + relative);
        struct stat was {
        }, now{};
        if (::lstat(from.constData(), &was) != 0) continue;  // went with its folder
        const bool present = ::lstat(to.constData(), &now) == 0;
        if (present && (S_ISDIR(was.st_mode) || (was.st_ino == now.st_ino && was.st_dev == now.st_dev))) continue;
        std::rename(from.constData(), to.constData());
    }
}

// A folder's entries: the files and links, and the folders, each after the folder it is in.
struct Tree {
    QStringList files, folders;
};

Tree listTree(const QString& folder) {
    Tree t;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo entry = it.nextFileInfo();
        (entry.isDir() && !entry.isSymLink() ? t.folders : t.files) << entry.filePath();
    }
    return t;
}

// The folders of a walk, the deepest first, then whatever the walk could not take (an entry made meanwhile) with the
// folder itself.
void removeFolders(const QString& folder, const QStringList& folders) {
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) ::rmdir(QFile::encodeName(*it).constData());
    QDir(folder).removeRecursively();
}

// Removes a folder with everything in it an entry at a time: a site of thousands of pages takes seconds to remove,
// and a long command's window is painted on the way. Links are removed, never followed.
void removeTree(const QString& folder) {
    const Tree t = listTree(folder);
    for (const QString& file : t.files) {
        ::unlink(QFile::encodeName(file).constData());
        LongCommand::Turn();
    }
    removeFolders(folder, t.folders);
}

// The folders of stopped runs, removed after their command a few entries at a time at the event loop's turns (its
// timer waits while another long command runs). The mark goes last, so that a folder the exit leaves half removed is
// still a leftover the next start removes.
class LaterRemoval : public QObject {
public:
    static LaterRemoval& instance() {
        static QPointer<LaterRemoval> one;
        if (!one) one = new LaterRemoval;
        return *one;
    }
    void add(const QString& folder) {
        queue_.push_back({folder, {}, false, 0, {}});
        timer_.start();
    }
    // A folder to be made again under the same name is removed by its maker: no removal of its old entries may reach
    // into the new one.
    void drop(const QString& folder) {
        std::erase_if(queue_, [&](const Pending& p) { return p.folder == folder; });
    }
    QStringList pending() const {
        QStringList out;
        for (const Pending& p : queue_) out << p.folder;
        return out;
    }

private:
    struct Pending {
        QString folder;
        Tree tree;
        bool listed = false;
        qsizetype next = 0;  // the next of tree.files to remove
        QString why;         // why an entry could not be removed, the first time
    };

    LaterRemoval() : QObject(QCoreApplication::instance()) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { work(); });
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            timer_.stop();
            for (const Pending& p : queue_)
                LogNote(QStringLiteral("Папка ") + native(p.folder) +
                        QStringLiteral(" не удалена до выхода из программы; её удалит следующий запуск."));
            queue_.clear();
        });
    }

    // A few milliseconds of removal, then the event loop has its turn.
    void work() {
        QElapsedTimer spent;
        spent.start();
        while (!queue_.empty() && spent.elapsed() < 20) {
            Pending& p = queue_.front();
            if (!p.listed) {
                p.tree = listTree(p.folder);
                p.listed = true;
                continue;
            }
            const QString mark = ownfiles::StagedSiteMark(p.folder);
            if (p.next < p.tree.files.size()) {
                const QString& file = p.tree.files[p.next++];
                if (file != mark && ::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT &&
                    p.why.isEmpty())
                    p.why = native(file) + QStringLiteral(" (") + errnoText() + u')';
                continue;
            }
            for (auto it = p.tree.folders.crbegin(); it != p.tree.folders.crend(); ++it)
                ::rmdir(QFile::encodeName(*it).constData());
            ownfiles::UnmarkStagedSite(p.folder);
            removeFolders(p.folder, {});
            if (QFileInfo::exists(p.folder))
                LogNote(QStringLiteral("Не удалось удалить папку ") + native(p.folder) +
                        (p.why.isEmpty() ? QString() : QStringLiteral(": ") + p.why));
            queue_.pop_front();
        }
        if (queue_.empty()) timer_.stop();
    }

    std::deque<Pending> queue_;
    QTimer timer_;
};

int openFolder(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The new name of the folder on the disk.
void syncParent(const QString& folder) {
    const int fd = openFolder(QFileInfo(folder).absolutePath());
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void SyncFolder(const QString& folder) {
    const int fd = openFolder(folder);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

void setRenameFault(std::function<int(const QString&, const QString&, bool)> fault) {
    renameFault() = std::move(fault);
}

void setSwapProbe(std::function<void(SwapMoment)> probe) { swapProbe() = std::move(probe); }

StagedSite::StagedSite(const QString& site) : site_(QFileInfo(site).absoluteFilePath()) {
    staging_ = ownfiles::StagedSitePath(site_);
    if (mountRoot(site_)) {
        why_ = QStringLiteral("она — отдельный диск (точка подключения)");
        return;
    }
    LaterRemoval::instance().drop(staging_);
    if (QFileInfo::exists(staging_)) removeTree(staging_);
    if (::mkdir(QFile::encodeName(staging_).constData(), 0700) != 0) {
        why_ = QStringLiteral("рядом с ней нельзя создать папку (") + errnoText() + u')';
        return;
    }
    QFile::setPermissions(staging_, QFileInfo(site_).permissions());
    if (!ownfiles::MarkStagedSite(staging_))
        why_ = QStringLiteral("рядом с ней нельзя записать файл (") + errnoText() + u')';
    else
        why_ = fillFrom(site_, staging_);
    ready_ = why_.isEmpty();
    if (!ready_) removeTree(staging_);
}

StagedSite::~StagedSite() {
    if (!ready_) return;
    // A folder made durable lost its mark for the swap: marked again, it is a leftover for the next start until it is
    // gone.
    if (durable_) ownfiles::MarkStagedSite(staging_);
    if (later_)
        LaterRemoval::instance().add(staging_);
    else
        removeTree(staging_);
}

QStringList RemovingLater() { return LaterRemoval::instance().pending(); }

void StagedSite::makeDurable() {
    if (!ready_ || durable_) return;
    // The mark that lets a next start remove the folder is no part of the site.
    ownfiles::UnmarkStagedSite(staging_);
    // Every page on the disk before the new site takes the name, all in one sync rather than one per page: after a
    // power cut the name holds the old site or a whole new one. On a busy disk the sync takes seconds: the window is
    // painted meanwhile.
    const QString folder = staging_;
    LongCommand::Beside([folder] { SyncFolder(folder); });
    durable_ = true;
    atMoment(SwapMoment::Durable);
}

QString StagedSite::swapIn() {
    if (!ready_) return {};
    const QString failed = QStringLiteral("Не удалось заменить папку сайта ") + native(site_) + QStringLiteral(": ");
    makeDurable();
    QString old = staging_;
    // One step: at every moment the site's name holds a whole site.
    if (renameNames(staging_, site_, true) != 0) {
        // A disk that cannot exchange two names: the old site steps aside and the new one takes its name.
        old = staging_ + QStringLiteral(".old");
        if (renameNames(site_, old, false) != 0) {
            const QString why = errnoText();
            ownfiles::MarkStagedSite(staging_);
            return failed + EndSentence(why) +
                   QStringLiteral(" Прежний сайт оставлен на месте, новые страницы не опубликованы.");
        }
        if (renameNames(staging_, site_, false) != 0) {
            const QString why = errnoText();
            ownfiles::MarkStagedSite(staging_);
            // Unmarked, the old site aside is never taken for a leftover.
            if (renameNames(old, site_, false) != 0)
                return failed + why +
                       QStringLiteral(". Прежний сайт не удалось вернуть на место, он сохранён в папке ") +
                       native(old) + u'.';
            return failed + EndSentence(why) +
                   QStringLiteral(" Прежний сайт возвращён на место, новые страницы не опубликованы.");
        }
    }
    ready_ = false;
    atMoment(SwapMoment::Exchanged);
    syncParent(site_);
    carryOver(old, site_);
    // The old site, now under a hidden name, is a leftover once marked: a kill while it is removed leaves it to the
    // next start.
    ownfiles::MarkStagedSite(old);
    removeTree(old);
    return {};
}

}  // namespace web
