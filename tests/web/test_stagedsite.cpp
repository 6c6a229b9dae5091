// The folder a run of publishing writes beside the site: what it takes over from the site as it stands where the
// disk refuses a link, why it cannot be made, for the question the run asks before writing into the site itself,
// and its removal after a stopped run when something in it cannot be removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "testutil.h"
#include "tmpfs.h"
#include "platform/files/ownsites.h"
#include "web/stagedsite.h"

namespace {

// Sets or clears a file's immutable flag (no one, not even the system's administrator, may unlink it): "" when done,
// otherwise why not.
QString setImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    int flags = 0;
    QString why;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) why = QString::fromLocal8Bit(std::strerror(errno));
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (why.isEmpty() && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) why = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return why;
}

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A file of another disk mounted over a file of the site: the site's folder cannot link it, as a disk without links
// cannot link any.
class BoundFile {
public:
    BoundFile(const QString& source, const QString& target) : target_(target) {
        bound_ = ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr,
                         MS_BIND, nullptr) == 0;
        if (!bound_) why_ = errorText(errno);
    }
    ~BoundFile() {
        if (bound_) ::umount2(QFile::encodeName(target_).constData(), MNT_DETACH);
    }
    BoundFile(const BoundFile&) = delete;
    BoundFile& operator=(const BoundFile&) = delete;
    bool bound() const { return bound_; }
    QString why() const { return why_; }

private:
    QString target_;
    bool bound_ = false;
    QString why_;
};

class StagedSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        site = QDir(dir.path()).filePath(QStringLiteral("www"));
        QDir().mkpath(site);
        testutil::writeFile(site + QStringLiteral("/index.htm"), "<html>главная</html>");
        other = QDir(dir.path()).filePath(QStringLiteral("другой диск"));
    }
    // Nothing of the program's is left beside the site.
    QStringList beside() const {
        return QDir(dir.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString site;
    QString other;
};

// A file the disk will not link: a page or style sheet of the site is copied into the new folder (the run writes
// them anew anyway); a file of the user's is never copied, since a copy is no longer the very same file, and the
// folder cannot be staged.
TEST_F(StagedSiteTest, AFileThatCannotBeLinkedIsCopiedOnlyWhenItIsTheSitesOwn) {
    testutil::Tmpfs disk(other, 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why().toStdString();
    const struct {
        const char* name;  // under the site folder
        bool staged;
    } cases[] = {
        {"style.css", true},
        {"bp1.htm", true},
        {"images/logo.png", true},
        {"заметки.txt", false},
        {"docs/plan.htm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString target = site + u'/' + name;
        QDir().mkpath(QFileInfo(target).absolutePath());
        testutil::writeFile(target, "прежний");
        const QByteArray content = "файл другого диска: " + name.toUtf8();
        testutil::writeFile(other + QStringLiteral("/source"), content);
        {
            BoundFile bound(other + QStringLiteral("/source"), target);
            if (!bound.bound()) GTEST_SKIP() << "no bind mount: " << bound.why().toStdString();
            web::StagedSite staged(site);
            EXPECT_EQ(staged.ready(), c.staged);
            if (c.staged) {
                EXPECT_EQ(staged.why(), QString());
                const QString copy = staged.path() + u'/' + name;
                EXPECT_EQ(testutil::readFile(copy), content);
                // A copy of its own: writing the new page leaves the site's file alone.
                testutil::writeFile(copy, "новый");
                EXPECT_EQ(testutil::readFile(target), content);
                // The linked page is the very same file.
                struct stat page {};
                ASSERT_EQ(::stat(QFile::encodeName(staged.path() + QStringLiteral("/index.htm")).constData(), &page), 0);
                EXPECT_EQ(page.st_nlink, 2u);
            } else {
                EXPECT_EQ(staged.why(), QStringLiteral("файл ") + QDir::toNativeSeparators(target) +
                                            QStringLiteral(" нельзя перенести в новую папку (") + errorText(EXDEV) +
                                            u')');
                // A folder that was not made whole is not left beside the site.
                EXPECT_EQ(beside(), QStringList());
            }
        }
        EXPECT_EQ(beside(), QStringList());
        QFile::remove(target);
    }
}

// Why the folder beside the site cannot be made: a disk of its own inside the site, a parent folder on a disk that
// takes no new folder, a disk with no room for the mark file. Nothing of the attempt is left behind.
TEST_F(StagedSiteTest, WhyTheNewFolderCannotBeMade) {
    {
        SCOPED_TRACE("a disk mounted on a folder inside the site");
        const QString inner = site + QStringLiteral("/архив");
        testutil::Tmpfs disk(inner, 1 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why().toStdString();
        web::StagedSite staged(site);
        EXPECT_FALSE(staged.ready());
        EXPECT_EQ(staged.why(), QStringLiteral("в ней подключён другой диск: ") + QDir::toNativeSeparators(inner));
        EXPECT_EQ(staged.swapIn(), QString());
        EXPECT_EQ(beside(), QStringList());
    }
    {
        SCOPED_TRACE("a parent folder on a read-only disk");
        testutil::Tmpfs disk(other, 1 << 20);
        const QString www = other + QStringLiteral("/www");
        QDir().mkpath(www);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        web::StagedSite staged(www);
        EXPECT_FALSE(staged.ready());
        EXPECT_EQ(staged.why(), QStringLiteral("рядом с ней нельзя создать папку (") + errorText(EROFS) + u')');
        EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("www")});
    }
    {
        SCOPED_TRACE("a disk with no file left for the mark");
        const QString small = QDir(dir.path()).filePath(QStringLiteral("малый"));
        QDir().mkpath(small);
        // Its own folder, the site and the new folder: no entry is left for a file.
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m,nr_inodes=3"), 0)
            << std::strerror(errno);
        const QString www = small + QStringLiteral("/www");
        QDir().mkpath(www);
        {
            web::StagedSite staged(www);
            EXPECT_FALSE(staged.ready());
            EXPECT_EQ(staged.why(), QStringLiteral("рядом с ней нельзя записать файл (") + errorText(ENOSPC) + u')');
        }
        EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("www")});
        ::umount2(QFile::encodeName(small).constData(), MNT_DETACH);
    }
}

// The folder of a stopped run is removed after the command; a file in it that cannot be removed leaves the folder
// behind, and the usage log says which folder and why, rather than the folder staying there unsaid.
TEST_F(StagedSiteTest, AFolderRemovedLaterThatCannotBeRemovedIsWrittenToTheLog) {
    testutil::TempAppDir app;
    testutil::Tmpfs disk(other, 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why().toStdString();
    const QString www = other + QStringLiteral("/www");
    QDir().mkpath(www + QStringLiteral("/архив"));
    testutil::writeFile(www + QStringLiteral("/архив/план.txt"), "план");
    testutil::writeFile(www + QStringLiteral("/index.htm"), "<html>главная</html>");
    QString staging;
    {
        web::StagedSite staged(www);
        ASSERT_TRUE(staged.ready()) << staged.why().toStdString();
        staging = staged.path();
        staged.removeLater();
    }
    ASSERT_EQ(web::RemovingLater(), QStringList{staging});
    // The user's file, linked into the new folder, may not be unlinked there.
    const QString stuck = staging + QStringLiteral("/архив/план.txt");
    if (const QString why = setImmutable(stuck, true); !why.isEmpty())
        GTEST_SKIP() << "no immutable files here: " << why.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return web::RemovingLater().isEmpty(); }, 60000));
    EXPECT_TRUE(QFileInfo::exists(stuck));
    const QString log = QString::fromUtf8(testutil::readFile(app.file(QStringLiteral("logger"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Не удалось удалить папку ") + QDir::toNativeSeparators(staging) +
                             QStringLiteral(": ") + QDir::toNativeSeparators(stuck) + QStringLiteral(" (") +
                             errorText(EPERM) + u')'))
        << log.toStdString();
    // The rest went; the site itself is as it was.
    EXPECT_FALSE(QFileInfo::exists(staging + QStringLiteral("/index.htm")));
    EXPECT_EQ(testutil::readFile(www + QStringLiteral("/архив/план.txt")), "план");
    EXPECT_EQ(setImmutable(stuck, false), QString());
    QDir(staging).removeRecursively();
}

// A disk with an entry left for the new folder and its mark but not for a folder or a link of the site: the folder
// cannot be staged, the reason names what could not be made, and nothing of the attempt is left beside the site.
TEST_F(StagedSiteTest, AFolderOrALinkOfTheSiteTheDiskHasNoEntryFor) {
    const struct {
        const char* name;
        bool folder;  // otherwise a link to a page elsewhere
    } cases[] = {{"архив", true}, {"ссылка.htm", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString small = QDir(dir.path()).filePath(QStringLiteral("малый"));
        QDir().mkpath(small);
        // Its own folder, the site, the site's folder or link, the new folder and its mark: no entry is left.
        if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m,nr_inodes=5") != 0)
            GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
        const QString www = small + QStringLiteral("/www");
        QDir().mkpath(www);
        const QString entry = www + u'/' + QString::fromUtf8(c.name);
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(entry));
        else
            ASSERT_EQ(::symlink("../страница.htm", QFile::encodeName(entry).constData()), 0) << std::strerror(errno);
        {
            web::StagedSite staged(www);
            EXPECT_FALSE(staged.ready());
            EXPECT_EQ(staged.why(), c.folder ? QStringLiteral("не удалось создать папку рядом с ней (") +
                                                   errorText(ENOSPC) + u')'
                                             : QStringLiteral("не удалось перенести ссылку ") +
                                                   QDir::toNativeSeparators(entry) + QStringLiteral(" (") +
                                                   errorText(ENOSPC) + u')');
        }
        EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("www")});
        ::umount2(QFile::encodeName(small).constData(), MNT_DETACH);
    }
}

// The site's links (to a page elsewhere, to a folder elsewhere, to nothing) go over to the new site as the links they
// were, and the removal of the old site removes the links alone, never what they lead to.
TEST_F(StagedSiteTest, TheSitesLinksGoOverAsLinksAndWhatTheyLeadToStays) {
    const QString outside = QDir(dir.path()).filePath(QStringLiteral("документы"));
    QDir().mkpath(outside);
    testutil::writeFile(outside + QStringLiteral("/план.txt"), "план");
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"план.txt", outside + QStringLiteral("/план.txt")},
        {"документы", outside},
        {"пропавший.htm", QStringLiteral("../нет такого.htm")},
    };
    for (const auto& l : links)
        ASSERT_EQ(::symlink(QFile::encodeName(l.target).constData(),
                            QFile::encodeName(site + u'/' + QString::fromUtf8(l.name)).constData()),
                  0);
    {
        // A run that fails: its folder goes, and nothing its links lead to.
        web::StagedSite staged(site);
        ASSERT_TRUE(staged.ready()) << staged.why().toStdString();
    }
    EXPECT_EQ(beside(), QStringList());
    EXPECT_EQ(testutil::readFile(outside + QStringLiteral("/план.txt")), "план");
    web::StagedSite staged(site);
    ASSERT_TRUE(staged.ready()) << staged.why().toStdString();
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        const QFileInfo link(staged.path() + u'/' + QString::fromUtf8(l.name));
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(site + u'/' + QString::fromUtf8(l.name)).symLinkTarget());
    }
    // The run writes its page anew in place of the link.
    ASSERT_TRUE(QFile::remove(staged.path() + QStringLiteral("/index.htm")));
    testutil::writeFile(staged.path() + QStringLiteral("/index.htm"), "<html>новая</html>");
    EXPECT_EQ(staged.swapIn(), QString());
    EXPECT_EQ(testutil::readFile(site + QStringLiteral("/index.htm")), "<html>новая</html>");
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        const QFileInfo link(site + u'/' + QString::fromUtf8(l.name));
        EXPECT_TRUE(link.isSymLink());
    }
    EXPECT_EQ(testutil::readFile(outside + QStringLiteral("/план.txt")), "план");
    EXPECT_EQ(testutil::readFile(site + QStringLiteral("/документы/план.txt")), "план");
    EXPECT_EQ(beside(), QStringList());
}

// A folder a killed run left beside the site under the same name gives way to the new one: none of its files is
// taken into the new site.
TEST_F(StagedSiteTest, AFolderLeftByAKilledRunGivesWayToTheNewOne) {
    const QString left = ownfiles::StagedSitePath(QFileInfo(site).absoluteFilePath());
    QDir().mkpath(left + QStringLiteral("/images"));
    testutil::writeFile(left + QStringLiteral("/bp1.htm"), "<html>от прерванной публикации</html>");
    testutil::writeFile(left + QStringLiteral("/images/старый.png"), "png");
    web::StagedSite staged(site);
    ASSERT_TRUE(staged.ready()) << staged.why().toStdString();
    EXPECT_EQ(staged.path(), left);
    EXPECT_EQ(QDir(left).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("index.htm")});
    EXPECT_EQ(staged.swapIn(), QString());
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/bp1.htm")));
    EXPECT_EQ(testutil::readFile(site + QStringLiteral("/index.htm")), "<html>главная</html>");
    EXPECT_EQ(beside(), QStringList());
}

}  // namespace
