// A file written aside appears under its name only whole; what an unfinished write left is cleaned away.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dbfixture.h"
#include "platform/db/asidefile.h"
#include "platform/settings/settings.h"
#include "testutil.h"

using namespace dbtest;

namespace {

QStringList namesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

TEST(AsideFile, OnlyAFinishedFileGetsItsName) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.db"));
    {
        // Hidden, in the same folder, and never offered as a database.
        dao::AsideFile f(target);
        EXPECT_EQ(QFileInfo(f.path()).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFileInfo(f.path()).fileName().startsWith(u'.'));
        EXPECT_FALSE(f.path().endsWith(QLatin1String(".db")));
        testutil::writeFile(f.path(), "half");
        testutil::writeFile(f.path() + QStringLiteral("-journal"), "its journal");
    }
    EXPECT_EQ(namesIn(dir), QStringList{});

    {
        dao::AsideFile f(target);
        testutil::writeFile(f.path(), "whole");
        f.commit();
    }
    EXPECT_EQ(testutil::readFile(target), QByteArray("whole"));
    EXPECT_EQ(namesIn(dir), QStringList{"a.db"});

    // A new file never replaces one that is there.
    {
        dao::AsideFile f(target);
        testutil::writeFile(f.path(), "other");
        EXPECT_EQ(errorOf([&] { f.commit(); }), 3204);
    }
    EXPECT_EQ(testutil::readFile(target), QByteArray("whole"));
    EXPECT_EQ(namesIn(dir), QStringList{"a.db"});

    // A replacement takes the old file's place, and the old file's journal goes with it.
    testutil::writeFile(target + QStringLiteral("-journal"), "old journal");
    {
        dao::AsideFile f(target, true);
        testutil::writeFile(f.path(), "new");
        f.commit();
    }
    EXPECT_EQ(testutil::readFile(target), QByteArray("new"));
    EXPECT_EQ(namesIn(dir), QStringList{"a.db"});
}

TEST(AsideFile, LeftoversOfEndedWritersAreRemoved) {
    QTemporaryDir dir;
    const QString gone = QStringLiteral("2147483646");  // no process has this number
    const QString alive = QString::number(::getppid());
    const QString own = QString::number(::getpid());
    struct Case {
        QString name;
        bool removed;
    } cases[] = {
        {".a.db." + gone + ".tmp", true},
        {".a.db." + gone + ".tmp-journal", true},
        {".Пример.db." + gone + ".tmp", true},
        {".a.db." + alive + ".tmp", false},  // still being written by another program
        {".a.db." + own + ".tmp", false},
        {"a.db", false},
        {"a.db-journal", false},
        {".a.db.tmp", false},
        {"a.db." + gone + ".tmp", false},
    };
    for (const Case& c : cases) testutil::writeFile(dir.filePath(c.name), "x");
    int expected = 0;
    for (const Case& c : cases) expected += c.removed ? 1 : 0;
    EXPECT_EQ(dao::RemoveAsideLeftovers(dir.path()), expected);
    for (const Case& c : cases) EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
}

// A write that never ends (the program is killed) is found again by its folder, wherever that is.
TEST(AsideFile, EachOpenWriteIsRecordedByItsFolderUntilItEnds) {
    const auto recorded = [] {
        return settings::GetSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"))
            .split(u'\n', Qt::SkipEmptyParts);
    };
    QTemporaryDir here, there;
    {
        dao::AsideFile first(here.filePath(QStringLiteral("a.db")));
        EXPECT_EQ(recorded(), QStringList{here.path()});
        {
            dao::AsideFile second(here.filePath(QStringLiteral("b.db")));
            dao::AsideFile third(there.filePath(QStringLiteral("Копия.db")));
            EXPECT_EQ(recorded(), (QStringList{here.path(), there.path()}));
            testutil::writeFile(third.path(), "whole");
            third.commit();
        }
        // The folder stays on the record while one of its writes is still open.
        EXPECT_EQ(recorded(), QStringList{here.path()});
    }
    EXPECT_TRUE(recorded().isEmpty());

    // What a killed program left: its hidden copy in a folder on the record, which the next start clears.
    const QString gone = QStringLiteral(".2147483646.tmp");  // the number of no running process
    const QStringList leftovers = {there.filePath(".Копия.db" + gone), there.filePath(".Копия.db" + gone + "-journal")};
    for (const QString& f : leftovers) testutil::writeFile(f, "unfinished");
    const QString own = here.filePath(".a.db." + QString::number(::getpid()) + ".tmp");  // a write still open
    testutil::writeFile(own, "open");
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), there.path() + u'\n' + here.path());
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 2);
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(recorded(), QStringList{here.path()});
}
