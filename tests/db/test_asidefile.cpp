// A file written aside appears under its name only whole; what an unfinished write left is cleaned away.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dbfixture.h"
#include "platform/db/asidefile.h"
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
