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

// Only the program's own leftovers go: its own name, a writer that is gone, and a database file (or nothing yet) in
// it. Another program's hidden files beside them stay, however alike their names.
TEST(AsideFile, LeftoversOfEndedWritersAreRemovedAndNothingElse) {
    QTemporaryDir dir;
    const QString own = QStringLiteral(".~raspisanie.");
    const QString gone = QStringLiteral("2147483646");  // no process has this number
    const QString alive = QString::number(::getppid());
    const QString self = QString::number(::getpid());
    const QByteArray database = QByteArray("SQLite format 3\0", 16) + QByteArray(1000, '\0');
    const QByteArray kJournal = QByteArray::fromHex("d9d505f920a163d7");  // how the engine's journal begins
    struct Case {
        QString name;
        QByteArray bytes;
        bool removed;
    } cases[] = {
        {own + gone + ".a.db.tmp", database, true},
        {own + gone + ".a.db.tmp-journal", kJournal + "pages", true},
        {own + gone + ".a.db.tmp-wal", QByteArray::fromHex("377f068300000000"), true},
        {own + gone + ".d.db.tmp-journal", QByteArray(512, '\0'), true},  // spent: its header zeroed
        // The engine's endings, but text no engine writes: another program's notes.
        {own + gone + ".e.db.tmp-journal", "Заметки к расписанию", false},
        {own + gone + ".e.db.tmp-wal", "Заметки к расписанию", false},
        {own + gone + ".e.db.tmp-shm", "Заметки к расписанию", false},
        {own + gone + ".Пример.db.tmp", QByteArray(), true},       // killed before its first page
        {own + gone + ".c.db.tmp", QByteArray(4096, '\0'), true},  // a copy whose first page is not written yet
        {own + alive + ".a.db.tmp", database, false},              // still being written by another copy
        {own + self + ".b.db.tmp", database, false},
        {own + gone + ".Отчёт.docx.tmp", "a report", false},                // the name alone is not enough
        {own + gone + ".Итоги.xlsx.tmp", QByteArray("PK\x03\x04"), false},  // a print's book: not a database copy
        {".Отчёт за год.docx.999999.tmp", "a report", false},
        {".a.db." + gone + ".tmp", database, false},
        {".a.db.tmp", database, false},
        {"a.db", database, false},
        {"a.db-journal", "journal", false},
    };
    for (const Case& c : cases) testutil::writeFile(dir.filePath(c.name), c.bytes);
    int expected = 0;
    for (const Case& c : cases) expected += c.removed ? 1 : 0;
    EXPECT_EQ(dao::RemoveAsideLeftovers(dir.path()), expected);
    for (const Case& c : cases) EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();

    // Save as into that folder writes its copy aside there: another program's hidden files stay.
    {
        dao::AsideFile f(dir.filePath("Копия.db"), true);
        testutil::writeFile(f.path(), database);
        f.commit();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(".Отчёт за год.docx.999999.tmp")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(".a.db." + gone + ".tmp")));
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
    const QString gone = QStringLiteral(".~raspisanie.2147483646.Копия.db.tmp");  // the number of no running process
    const QStringList leftovers = {there.filePath(gone), there.filePath(gone + "-journal")};
    testutil::writeFile(leftovers[0], QByteArray("SQLite format 3\0", 16));
    testutil::writeFile(leftovers[1], QByteArray::fromHex("d9d505f920a163d7"));
    const QString own =
        here.filePath(".~raspisanie." + QString::number(::getpid()) + ".a.db.tmp");  // a write still open
    testutil::writeFile(own, "open");
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), there.path() + u'\n' + here.path());
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 2);
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(recorded(), QStringList{here.path()});
}
