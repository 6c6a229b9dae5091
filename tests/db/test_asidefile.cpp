// A file written aside appears under its name only whole; what an unfinished write left is cleaned away.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "dbfixture.h"
#include "leftovercopies.h"
#include "nodac.h"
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

// A write that cannot end under its name says which file was not written and leaves what was there: nothing was
// written aside, or a replacement meets a folder under the name.
TEST(AsideFile, AWriteThatCannotTakeItsNameSaysSoAndLeavesWhatWasThere) {
    const struct {
        const char* name;
        bool replace;
        bool writeAside;
        bool folderAtTarget;
        QString said;  // the beginning of what the user is told, the target's path after it
    } cases[] = {
        {"nothing written aside", false, false, false, QStringLiteral("Не удалось записать файл «%1».")},
        {"a replacement with nothing written aside", true, false, false,
         QStringLiteral("Не удалось записать файл «%1».")},
        {"a replacement over a folder of that name", true, true, true,
         QStringLiteral("Не удалось записать файл «%1»: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("a.db"));
        if (c.folderAtTarget) {
            ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/внутри")));
        } else {
            testutil::writeFile(target, "old");
        }
        QString said;
        int number = 0;
        {
            dao::AsideFile f(target, c.replace);
            if (c.writeAside) testutil::writeFile(f.path(), "new");
            try {
                f.commit();
            } catch (const dao::DbError& e) {
                number = e.number();
                said = e.description();
            }
        }
        EXPECT_EQ(number, 3000);
        EXPECT_TRUE(said.startsWith(c.said.arg(QFileInfo(target).absoluteFilePath()))) << said.toStdString();
        if (c.folderAtTarget) {
            EXPECT_TRUE(QFileInfo(target + QStringLiteral("/внутри")).isDir());
            EXPECT_EQ(namesIn(dir), QStringList{});
        } else {
            EXPECT_EQ(testutil::readFile(target), QByteArray("old"));
            EXPECT_EQ(namesIn(dir), QStringList{"a.db"});
        }
    }
}

// Only the program's own leftovers go: its own name, a writer that is gone, and a database copy the program wrote
// (or nothing yet) in it. Another program's hidden files beside them stay, however alike their names and whatever
// database they hold, and so does a journal beside such a file.
TEST(AsideFile, LeftoversOfEndedWritersAreRemovedAndNothingElse) {
    QTemporaryDir dir;
    const QString own = QStringLiteral(".~raspisanie.");
    const QString here = u'@' + ownfiles::MachineTag();
    const QString gone = QStringLiteral("2147483646") + here;  // no process has this number
    const QString alive = QString::number(::getppid()) + here;
    const QString self = QString::number(::getpid()) + here;
    const QByteArray database = owncopies::programCopy();
    const QByteArray foreign = owncopies::foreignDatabase();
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
        {own + gone + ".g.db.tmp-journal", QByteArray(), true},            // killed before its first byte
        // The write-ahead log's other magic number; the shared-memory index with its version, or zeroed.
        {own + gone + ".g.db.tmp-wal", QByteArray::fromHex("377f068200000000"), true},
        {own + gone + ".g.db.tmp-shm", QByteArray::fromHex("18e22d00") + QByteArray(60, '\0'), true},
        {own + gone + ".k.db.tmp-shm", QByteArray(64, '\0'), true},
        {own + gone + ".k.db.tmp-wal", QByteArray(64, '\0'), false},  // a log has no zeroed state
        // The engine's endings, but text no engine writes: another program's notes.
        {own + gone + ".e.db.tmp-journal", "Заметки к расписанию", false},
        {own + gone + ".e.db.tmp-wal", "Заметки к расписанию", false},
        {own + gone + ".e.db.tmp-shm", "Заметки к расписанию", false},
        {own + gone + ".Пример.db.tmp", QByteArray(), true},  // killed before its first page
        // Cut short after its first pages: the header the writer put there first, the rest not yet written.
        {own + gone + ".c.db.tmp", database.left(8192) + QByteArray(8192, '\0'), true},
        {own + gone + ".old.db.tmp", owncopies::unmarkedProgramFile(), true},  // a copy of an older file of its own
        // Another program's database, and its journal, which its next opening needs; zeros that say nothing of whose
        // they are.
        {own + gone + ".f.db.tmp", foreign, false},
        {own + gone + ".f.db.tmp-journal", kJournal + "pages", false},
        {own + gone + ".z.db.tmp", QByteArray(4096, '\0'), false},
        {own + gone + ".h.db.tmp", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), false},
        {own + alive + ".a.db.tmp", database, false},  // still being written by another copy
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

// A folder already on the record (a run killed during a write there, or a record listing it twice) is recorded once:
// a write there does not add it again and takes it off when it ends, and a start that finds a write of a running
// program still open there keeps it on the record once.
TEST(AsideFile, AFolderAlreadyOnTheRecordIsRecordedOnce) {
    const auto recorded = [] {
        return settings::GetSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"))
            .split(u'\n', Qt::SkipEmptyParts);
    };
    QTemporaryDir here;
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), here.path());
    {
        dao::AsideFile f(here.filePath(QStringLiteral("a.db")));
        EXPECT_EQ(recorded(), QStringList{here.path()});
    }
    EXPECT_TRUE(recorded().isEmpty());

    const QString open = here.filePath(".~raspisanie." + QString::number(::getpid()) + u'@' + ownfiles::MachineTag() +
                                       ".b.db.tmp");
    testutil::writeFile(open, "open");
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), here.path() + u'\n' + here.path());
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 0);
    EXPECT_EQ(recorded(), QStringList{here.path()});
    EXPECT_TRUE(QFileInfo::exists(open));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), QString());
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
    const QString machine = u'@' + ownfiles::MachineTag();
    // The number of no running process.
    const QString gone = QStringLiteral(".~raspisanie.2147483646") + machine + QStringLiteral(".Копия.db.tmp");
    const QStringList leftovers = {there.filePath(gone), there.filePath(gone + "-journal")};
    testutil::writeFile(leftovers[0], owncopies::programCopy());
    testutil::writeFile(leftovers[1], QByteArray::fromHex("d9d505f920a163d7"));
    const QString own =
        here.filePath(".~raspisanie." + QString::number(::getpid()) + machine + ".a.db.tmp");  // a write still open
    testutil::writeFile(own, "open");
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), there.path() + u'\n' + here.path());
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 2);
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(recorded(), QStringList{here.path()});
}

namespace {

// The system's answers, given by the test: which process lives (and whether this user may signal it), and the
// machine's name. Put back to the system's when the test ends.
struct SystemAnswers {
    SystemAnswers(std::map<qint64, int> processes, QString machine) : processes_(std::move(processes)) {
        ownfiles::setProcessProbe([this](qint64 pid) {
            const auto it = processes_.find(pid);
            return it == processes_.end() ? ESRCH : it->second;
        });
        setMachine(std::move(machine));
    }
    ~SystemAnswers() {
        ownfiles::setProcessProbe({});
        ownfiles::setMachineName({});
    }
    void setMachine(QString machine) {
        ownfiles::setMachineName([machine] { return machine; });
    }
    std::map<qint64, int> processes_;
};

}  // namespace

// Whether a leftover's writer lives is asked of this machine: a writer that another user runs lives (the system
// says only that it may not be signalled), and a file that another computer writes into a shared folder is that
// computer's to judge. Two computers share one folder here, each with leftovers of its own; each start removes only
// its own machine's files whose writers are gone, whatever the other's processes are numbered.
TEST(AsideFile, OnlyThisMachinesLeftoversOfEndedWritersAreRemoved) {
    QTemporaryDir dir;
    const QByteArray database = owncopies::programCopy();
    // 1001 runs under another user, 1002 has ended, 1003 is the user's own and runs.
    SystemAnswers system({{1001, EPERM}, {1003, 0}}, QStringLiteral("kafedra-1"));
    const auto onA = [](int pid, const char* name) {
        return ".~raspisanie." + QString::number(pid) + "@kafedra-1." + QString::fromUtf8(name);
    };
    const auto onB = [](int pid, const char* name) {
        return ".~raspisanie." + QString::number(pid) + "@uchebnyi-otdel%2Elocal." + QString::fromUtf8(name);
    };
    const struct {
        QString name;
        bool goneOnA, goneOnB;  // removed by a start on the first computer, then by one on the second
    } cases[] = {
        {onA(1001, "Копия.db.tmp"), false, false},        // another user's writer lives
        {onA(1002, "Копия.db.tmp"), true, true},          // the writer has ended
        {onA(1002, "Копия.db.tmp-journal"), true, true},  // and its journal
        {onA(1003, "Архив.db.tmp"), false, false},        // the user's own writer lives
        {onB(1001, "Пример.db.tmp"), false, false},       // the second computer's; its writer lives there
        {onB(1002, "Пример.db.tmp"), false, true},        // the second computer's; no such process on either
        {onB(1003, "Пример.db.tmp"), false, true},        // the number lives on the first computer only
    };
    // Each file begins as its writer begins it: a database copy, or the engine's journal beside it.
    const QByteArray journal = QByteArray::fromHex("d9d505f920a163d7") + QByteArray(504, '\0');
    for (const auto& c : cases)
        testutil::writeFile(dir.filePath(c.name), c.name.endsWith("-journal") ? journal : database);
    dao::RemoveAsideLeftovers(dir.path());
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.goneOnA) << c.name.toStdString();

    // The second computer: its name as the system gives it, dots and capitals included. Its process 1003 has ended.
    system.setMachine(QStringLiteral("Uchebnyi-Otdel.local"));
    system.processes_ = {{1001, EPERM}};
    dao::RemoveAsideLeftovers(dir.path());
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.goneOnB) << c.name.toStdString();

    // Each computer writes under a name of its own, and a copy one of them is writing is not the other's to remove,
    // though on the other computer no process has its number.
    const QString target = dir.filePath(QStringLiteral("Общая.db"));
    const QString second = ownfiles::TempPath(target, ownfiles::Kind::DatabaseCopy);
    testutil::writeFile(second, database);
    system.setMachine(QStringLiteral("kafedra-1"));
    system.processes_.clear();
    const QString first = ownfiles::TempPath(target, ownfiles::Kind::DatabaseCopy);
    EXPECT_NE(first, second);
    {
        dao::AsideFile f(target);
        EXPECT_EQ(f.path(), first);
        testutil::writeFile(f.path(), database);
        EXPECT_EQ(dao::RemoveAsideLeftovers(dir.path()), 0);
        EXPECT_TRUE(QFileInfo::exists(second));
        f.commit();
    }
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(testutil::readFile(target), database);
}

// A folder stays on the record of writes under way while another copy of the program on this machine has a write
// open there, so that a later start looks there again once that write has ended; the leftovers of an ended writer
// beside it are removed all the same. A file another computer writes there, or a hidden file of another kind, keeps
// no folder on the record and stays.
TEST(AsideFile, AFolderWhereAnotherRunningCopyWritesStaysOnTheRecord) {
    const auto recorded = [] {
        return settings::GetSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"))
            .split(u'\n', Qt::SkipEmptyParts);
    };
    QTemporaryDir busy, quiet;
    const QByteArray database = owncopies::programCopy();
    // 1001 is another copy of the program, running; 1002 has ended.
    SystemAnswers system({{1001, 0}}, QStringLiteral("kafedra-1"));
    const QString running = busy.filePath(QStringLiteral(".~raspisanie.1001@kafedra-1.Копия.db.tmp"));
    const QString ended = busy.filePath(QStringLiteral(".~raspisanie.1002@kafedra-1.Копия.db.tmp"));
    const QString elsewhere = quiet.filePath(QStringLiteral(".~raspisanie.1001@uchebnyi-otdel.Пример.db.tmp"));
    const QString notes = quiet.filePath(QStringLiteral(".~raspisanie.заметки.txt"));
    for (const QString& f : {running, ended, elsewhere}) testutil::writeFile(f, database);
    testutil::writeFile(notes, "заметки");
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AsideFolders"), busy.path() + u'\n' + quiet.path());
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 1);
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_EQ(recorded(), QStringList{busy.path()});
    // That copy has ended without finishing its write: the next start removes what it left, and the record is empty.
    system.processes_.clear();
    EXPECT_EQ(dao::RemoveRecordedAsideLeftovers(), 1);
    EXPECT_FALSE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(recorded().isEmpty());
}

// A file that an earlier run left under this very name (the process number come round again after a restart) is
// no write of this process: a new write aside starts with an empty place, the stale file and its journal gone,
// where the engine would otherwise refuse to make its database there.
TEST(AsideFile, AStaleFileUnderTheProcesssOwnNameGivesWayToANewWrite) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Новая.db"));
    const QString stale = ownfiles::TempPath(target, ownfiles::Kind::DatabaseCopy);
    testutil::writeFile(stale, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x'));
    testutil::writeFile(stale + QStringLiteral("-journal"), "a journal of the stale file");
    {
        dao::AsideFile f(target);
        ASSERT_EQ(f.path(), stale);
        EXPECT_FALSE(QFileInfo::exists(stale));
        EXPECT_FALSE(QFileInfo::exists(stale + QStringLiteral("-journal")));
        dao::CreateDatabase(f.path());
        f.commit();
    }
    dao::OpenDatabase(target, true);
    EXPECT_EQ(namesIn(dir), QStringList{"Новая.db"});
}

// Each cleanup takes its own kind of leftover and nothing of another kind: a print's book (a zip package, or nothing
// yet) only by its ".xlsx.tmp" name, a page only by its ".htm.part" name and markup, a database copy and the engine's
// files beside it only by ".tmp" after another name; each file removed is told to the removal note.
TEST(AsideFile, EachCleanupTakesOnlyItsOwnKindOfLeftover) {
    QTemporaryDir dir;
    const QString gone = QStringLiteral(".~raspisanie.2147483646@") + ownfiles::MachineTag() + u'.';
    const QByteArray database = owncopies::programCopy();
    const QByteArray zipped = QByteArray("PK\x03\x04", 4) + QByteArray(60, 'z');
    using ownfiles::Kind;
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<Kind> removedBy;
    } cases[] = {
        {"Итоги.xlsx.tmp", zipped, Kind::Workbook},
        {"Пустая.XLSX.tmp", QByteArray(), Kind::Workbook},
        {"Заметки.xlsx.tmp", "Заметки к расписанию", std::nullopt},
        {"Итоги.xlsx.tmp-journal", zipped, std::nullopt},
        {"Итоги.xlsx.part", zipped, std::nullopt},
        {"Итоги.docx.tmp", zipped, std::nullopt},
        {"b.htm.part", "<html><body>", Kind::WebPage},
        // A page written with a byte-order mark, or begun with blank lines; one its writer had not begun; and one that
        // holds no markup after its mark.
        {"c.htm.part", "\xEF\xBB\xBF\r\n <html>", Kind::WebPage},
        {"d.htm.part", QByteArray(), Kind::WebPage},
        {"e.htm.part", "\xEF\xBB\xBFЗаметки к расписанию", std::nullopt},
        {"b.htm.tmp", "<html><body>", std::nullopt},
        {"b.htm.part-journal", "<html><body>", std::nullopt},
        {"b.txt.part", "<html><body>", std::nullopt},
        {"a.db.part", database, std::nullopt},
        {"a.db.tmp", database, Kind::DatabaseCopy},
        {"a.db.tmp-shm", QByteArray::fromHex("18e22d00") + QByteArray(60, '\0'), Kind::DatabaseCopy},
    };
    for (const auto& c : cases) testutil::writeFile(dir.filePath(gone + QString::fromUtf8(c.name)), c.bytes);
    QStringList noted;
    ownfiles::setRemovalNote([&](const QString& path) { noted << path; });
    std::set<QString> removed;
    for (Kind kind : {Kind::Workbook, Kind::WebPage, Kind::DatabaseCopy}) {
        SCOPED_TRACE(int(kind));
        noted.clear();
        QStringList expected;
        for (const auto& c : cases)
            if (c.removedBy == kind) expected << dir.filePath(gone + QString::fromUtf8(c.name));
        EXPECT_EQ(ownfiles::RemoveLeftovers(dir.path(), kind), expected.size());
        EXPECT_EQ(noted, expected);
        removed.insert(expected.begin(), expected.end());
        for (const auto& c : cases) {
            const QString path = dir.filePath(gone + QString::fromUtf8(c.name));
            EXPECT_EQ(QFileInfo::exists(path), !removed.count(path)) << c.name;
        }
    }
    ownfiles::setRemovalNote(nullptr);
}

// A leftover in a folder the user may not write to cannot be removed: it stays, is neither counted nor told to the
// removal note, while one in a folder open to the user goes as ever.
TEST(AsideFile, ALeftoverTheUserMayNotRemoveStaysUncounted) {
    QTemporaryDir dir;
    const QString gone = QStringLiteral(".~raspisanie.2147483646@") + ownfiles::MachineTag() + u'.';
    const QString closed = dir.filePath(QStringLiteral("Только чтение"));
    const QString open = dir.filePath(QStringLiteral("Открытая"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QDir().mkpath(open));
    for (const QString& folder : {closed, open})
        testutil::writeFile(folder + u'/' + gone + QStringLiteral("a.db.tmp"), owncopies::programCopy());
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    QStringList noted;
    ownfiles::setRemovalNote([&](const QString& path) { noted << path; });
    const auto noNote = qScopeGuard([] { ownfiles::setRemovalNote(nullptr); });
    testutil::WithoutOverride asAUser;
    if (::faccessat(AT_FDCWD, QFile::encodeName(closed).constData(), W_OK, AT_EACCESS) == 0)
        GTEST_SKIP() << "this process writes into every folder";

    EXPECT_EQ(ownfiles::RemoveAllLeftovers(closed), 0);
    EXPECT_TRUE(QFileInfo::exists(closed + u'/' + gone + QStringLiteral("a.db.tmp")));
    EXPECT_EQ(ownfiles::RemoveAllLeftovers(open), 1);
    EXPECT_FALSE(QFileInfo::exists(open + u'/' + gone + QStringLiteral("a.db.tmp")));
    EXPECT_EQ(noted, QStringList{open + u'/' + gone + QStringLiteral("a.db.tmp")});
}

// A writer's number that no process can have (0, or past the largest process number, or too long to be a number at
// all) is a writer that has ended: its leftover goes. Such a number is never put to the system, where 0, or a number
// cut to the system's width, would name this program's own process group, alive as long as the program runs.
TEST(AsideFile, AWritersNumberNoProcessCanHaveCountsAsEnded) {
    QTemporaryDir dir;
    const QString here = u'@' + ownfiles::MachineTag() + u'.';
    const QStringList names = {
        QStringLiteral(".~raspisanie.0") + here + QStringLiteral("a.db.tmp"),
        QStringLiteral(".~raspisanie.4294967296") + here + QStringLiteral("b.db.tmp"),
        QStringLiteral(".~raspisanie.99999999999999999999") + here + QStringLiteral("c.db.tmp"),
    };
    for (const QString& name : names) testutil::writeFile(dir.filePath(name), owncopies::programCopy());
    EXPECT_EQ(ownfiles::RemoveLeftovers(dir.path(), ownfiles::Kind::DatabaseCopy), names.size());
    EXPECT_EQ(namesIn(dir), QStringList());
}
