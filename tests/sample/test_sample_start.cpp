// Start-up's database file: the sample on the first start, the same file on every later one.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "testutil.h"

namespace {

int count(const QString& sql, const QVariantList& params = {}) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    return rs->value(0).toInt();
}

// What the end of a run does to the database.
void endRun() {
    CloseProgramDatabase();
    PathBD.clear();
}

}  // namespace

class StartupDatabase : public ::testing::Test {
protected:
    void TearDown() override { endRun(); }
    testutil::TempAppDir dir_;
};

TEST_F(StartupDatabase, SecondStartOpensTheSameFile) {
    const QString sample = dir_.file("Пример.db");
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_TRUE(QFileInfo::exists(sample));
    EXPECT_EQ(PathBD, QFileInfo(sample).absoluteFilePath());
    EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), PathBD);
    const int current = count("SELECT COUNT(*) FROM UROKI WHERE IDR=0");

    // The office enters a lesson, and the program ends.
    DB->Execute(
        "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
        "VALUES (#09/18/1999#, 4, 3, 12, 0, 29, 84, 1, 1, False, False)");
    endRun();
    KolDn = 0;
    KolUr = 0;

    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(PathBD, QFileInfo(sample).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1 AND IDP=3 AND IDG=12 AND UR=4"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1"), 991);
    // No sample rows again, no second current timetable.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR"), 351);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=0"), current);
    // The working state is loaded.
    EXPECT_EQ(KolDn, 6);
    EXPECT_EQ(KolUr, 8);
    EXPECT_EQ(DatUr, QDate(2020, 9, 20));
    EXPECT_EQ(DB->mode(), dao::dbExclusive);
    // Workload row 1 now has one lesson beyond its norm in the main timetable.
    EXPECT_EQ(count("SELECT NAZNA FROM SPNAGR WHERE IDN=1"), 3);
}

// The week length the settings store comes back with the file: 5, 6 and 7 days as stored, anything else 6.
TEST_F(StartupDatabase, OpeningAFileKeepsItsWeekLength) {
    ASSERT_TRUE(OpenStartupDatabase());
    endRun();
    for (const auto& [stored, kept] : {std::pair{5, 5}, {6, 6}, {7, 7}, {0, 6}, {8, 6}}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(OpenStartupDatabase());
        DB->Execute("UPDATE RASP SET DN=?", {stored});
        endRun();
        KolDn = 0;
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(KolDn, kept);
        endRun();
    }
}

TEST_F(StartupDatabase, SampleTakesTheFirstFreeName) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    testutil::writeFile(dir_.file("Пример.db"), "someone else's");
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath());
    EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), PathBD);
    EXPECT_EQ(testutil::readFile(dir_.file("Пример.db")), QByteArray("someone else's"));
}

TEST_F(StartupDatabase, MissingLastFileGivesANewSample) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    settings::SaveSetting("User", LastDatabaseKey(), dir_.file("gone.db"));
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример.db")).absoluteFilePath());
    EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), PathBD);
}

// A start cut short leaves its unfinished sample aside under a hidden name; the next start removes it, and what
// another unfinished write left beside the file used last, and writes its own sample aside too.
TEST_F(StartupDatabase, LeftoversOfAnInterruptedStartAreRemoved) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    QTemporaryDir elsewhere;
    const QString gone = QStringLiteral(".2147483646.tmp");  // the number of no running process
    const QStringList leftovers = {dir_.file(".Пример.db" + gone), dir_.file(".Пример.db" + gone + "-journal"),
                                   elsewhere.filePath(".Копия.db" + gone)};
    for (const QString& f : leftovers) testutil::writeFile(f, "unfinished");
    settings::SaveSetting("User", LastDatabaseKey(), elsewhere.filePath("Копия.db"));
    ASSERT_TRUE(OpenStartupDatabase());
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример.db")).absoluteFilePath());
    const QStringList hidden = QDir(dir_.path()).entryList({".*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.filter(".tmp").isEmpty()) << hidden.join(' ').toStdString();
}

// A last file that can never be opened as it is (damaged, no database at all) must not end every start: the start
// says what is wrong with it, goes on as when the file is missing, and leaves the file as it was.
TEST_F(StartupDatabase, ADamagedLastFileIsLeftAloneAndTheSampleOpens) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QByteArray whole = testutil::readFile(sample);
    ASSERT_GT(whole.size(), 100000);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"пустой.db", QByteArray()},
        {"заметки.db", QByteArray("Расписание звонков: 8:30, 10:10, 11:50.\n").repeated(100)},
        {"половина.db", whole.left(whole.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir elsewhere;
        const QString bad = elsewhere.filePath(QString::fromUtf8(c.name));
        testutil::writeFile(bad, c.bytes);
        settings::SaveSetting("User", LastDatabaseKey(), bad);
        ui::Script s{ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(s.messages(), QStringList{"Файл " + bad + " не является базой данных программы или повреждён."});
        // The sample in the program folder, under the first free name, becomes the file used last.
        EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath());
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), PathBD);
        EXPECT_EQ(testutil::readFile(bad), c.bytes);
        endRun();
        QFile::remove(dir_.file("Пример (1).db"));
    }
}

// A last file that another program holds is no reason to make a sample: the start ends with the exclusive-access
// message, as the user can close that program and start again.
TEST_F(StartupDatabase, ALastFileHeldElsewhereEndsTheStart) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    auto other = dao::OpenDatabase(sample, true);
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(OpenStartupDatabase());
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].contains("требуется монопольный доступ")) << s.messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
}

// A copy saved into a folder of its own and cut short by a kill: the folder is on the record of open writes, though
// neither the program folder nor the file used last is there, and the next start clears it.
TEST_F(StartupDatabase, AnUnfinishedCopyInAnyFolderIsRemovedByTheNextStart) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    QTemporaryDir saved;
    const QString gone = QStringLiteral(".2147483646.tmp");  // the number of no running process
    const QStringList leftovers = {saved.filePath(".Копия.db" + gone), saved.filePath(".Копия.db" + gone + "-journal")};
    for (const QString& f : leftovers) testutil::writeFile(f, "unfinished");
    settings::SaveSetting("User", "AsideFolders", saved.path());
    ASSERT_TRUE(OpenStartupDatabase());
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(settings::GetSetting("User", "AsideFolders"), QString());
}
