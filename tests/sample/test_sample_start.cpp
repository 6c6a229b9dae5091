// Start-up's database file: the sample on the first start, the same file on every later one.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <utility>

#include "current/workingstate.h"
#include "data/globals.h"
#include "data/openbd.h"
#include "data/openbd_quiet.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "leftovercopies.h"
#include "nodac.h"
#include "override.h"
#include "platform/db/asidefile.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/files/ownsites.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "sample/sample_quiet.h"
#include "schemadb.h"
#include "shell/startupfile.h"
#include "synccount.h"
#include "testutil.h"
#include "tmpfs.h"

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

// The first bytes the engine writes into its rollback journal and its write-ahead log.
const QByteArray kJournalHead = QByteArray::fromHex("d9d505f920a163d7");
const QByteArray kWalHead = QByteArray::fromHex("377f068200000000");

}  // namespace

class StartupDatabase : public ::testing::Test {
    // Cleared by the tests to see start-up load them again; put back as the test found them.
    testutil::Override<int> kolDnKept_{KolDn}, kolUrKept_{KolUr};

protected:
    void SetUp() override { InstallSampleStartup(); }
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
    EXPECT_EQ(WorkingDate(), QDate(2020, 9, 20));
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
    ui::Script s{ui::button(ui::vbOK)};
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример.db")).absoluteFilePath());
    EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), dir_.file("gone.db"));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Не найден файл базы данных \"" + dir_.file("gone.db") + "\""));
}

// A sample made under a name of its own ("Пример.db" being another program's file) in place of the file used last,
// which stays the one used last: the next start takes that sample up again instead of making one more beside it.
TEST_F(StartupDatabase, TheSampleMadeUnderAnotherNameInPlaceOfTheFileUsedLastIsTakenUpAgain) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    testutil::writeFile(dir_.file("Пример.db"), "someone else's");
    const QString gone = dir_.file("gone.db");
    settings::SaveSetting("User", LastDatabaseKey(), gone);
    const QString made = QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath();
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start == 1 ? "the first start" : "the next start");
        ui::Script s{ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(PathBD, made);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].contains("Вместо него открыт пример базы данных \"" + made + "\""))
            << s.messages()[0].toStdString();
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), gone);
        EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (2).db")));
        EXPECT_EQ(testutil::readFile(dir_.file("Пример.db")), QByteArray("someone else's"));
        endRun();
    }
}

// The sample remembered in place of the file used last is taken up again only from the program folder, under a name
// other than "Пример.db", and only while it is there: a database of that name in another folder stays untouched,
// and the start makes its sample beside the program under the first free name.
TEST_F(StartupDatabase, OnlyASampleInTheProgramFolderIsTakenUpAgain) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    testutil::writeFile(dir_.file("Пример.db"), "someone else's");
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("Пример (1).db");
    ASSERT_TRUE(testutil::copyFullSchema(foreign));
    const QByteArray foreignBytes = testutil::readFile(foreign);
    const QString made = QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath();
    const struct {
        const char* what;
        QString remembered;
    } cases[] = {
        {"in another folder", foreign},
        {"gone", dir_.file("Пример (7).db")},
        {"the usual name, another program's file", dir_.file("Пример.db")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings::SaveSetting("User", LastDatabaseKey(), dir_.file("gone.db"));
        settings::SaveSetting("User", "SampleBD", c.remembered);
        ui::Script s{ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(PathBD, made);
        EXPECT_EQ(settings::GetSetting("User", "SampleBD"), made);
        EXPECT_EQ(testutil::readFile(foreign), foreignBytes);
        EXPECT_EQ(testutil::readFile(dir_.file("Пример.db")), QByteArray("someone else's"));
        endRun();
        ASSERT_TRUE(QFile::remove(made));
    }
}

// What a killed run of the program left aside (an unfinished sample or copy, a print's book, a page of the site) is
// removed by the next start, by names only the program makes and with the content its writers write. Hidden files
// of other programs beside them, however alike, stay.
TEST_F(StartupDatabase, AStartRemovesItsOwnLeftoversAndNothingElse) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    QTemporaryDir elsewhere, site;
    QDir().mkpath(dir_.file("Документы"));
    QDir().mkpath(dir_.file("www"));
    settings::SaveSetting("User", "www_path", site.path());
    // The number of no running process, on this machine.
    const QString gone = ".~raspisanie.2147483646@" + ownfiles::MachineTag() + u'.';
    const QByteArray database = owncopies::programCopy();
    const QByteArray book = QByteArray("PK\x03\x04") + QByteArray(100, 'x');
    const QString other = ownfiles::MachineTag() == "uchebnyi-otdel" ? "kafedra-1" : "uchebnyi-otdel";
    const struct {
        QString file;
        QByteArray bytes;
        bool removed;
    } cases[] = {
        {dir_.file(gone + "Пример.db.tmp"), database, true},
        {dir_.file(gone + "Пример.db.tmp-journal"), kJournalHead + "pages", true},
        {dir_.file(gone + "Пример.db.tmp-wal"), kWalHead + "frames", true},
        {dir_.file(gone + "Пустой.db.tmp"), QByteArray(), true},
        {elsewhere.filePath(gone + "Копия.db.tmp"), database, true},
        {dir_.file("Документы/" + gone + "Расписание.xlsx.tmp"), book, true},
        {dir_.file("www/" + gone + "index.htm.part"), "<html>half", true},
        {site.filePath(gone + "gr1.htm.part"), "<html>half", true},
        // Other programs' hidden files, named alike.
        {elsewhere.filePath(".Отчёт за год.docx.999999.tmp"), "a report", false},
        {dir_.file(".Пример.db.2147483646.tmp"), database, false},
        {dir_.file("Документы/~Расписание.xlsx.tmp"), book, false},
        {dir_.file("Документы/.~lock.Расписание.xlsx#"), "lock", false},
        {site.filePath("gr1.htm.part"), "<html>", false},
        // Another computer's writes into a shared folder: whether their writers live only that computer can say.
        {elsewhere.filePath(".~raspisanie.2147483646@" + other + ".Копия.db.tmp"), database, false},
        {site.filePath(".~raspisanie.2147483646@" + other + ".gr1.htm.part"), "<html>half", false},
        // The program's name, but not what its writer writes there.
        {elsewhere.filePath(gone + "Отчёт.docx.tmp"), "a report", false},
        {dir_.file("Документы/" + gone + "Отчёт.xlsx.tmp"), "not a book", false},
        {elsewhere.filePath(gone + "Заметки.db.tmp-journal"), "Заметки к расписанию на осень", false},
        {elsewhere.filePath(gone + "Заметки.db.tmp-wal"), "Заметки к расписанию на осень", false},
        {elsewhere.filePath(gone + "Заметки.db.tmp-shm"), "Заметки к расписанию на осень", false},
        // A database under the program's copy name that no writer of the program made, with its journal; zeros.
        {elsewhere.filePath(gone + "Чужая.db.tmp"), owncopies::foreignDatabase(), false},
        {elsewhere.filePath(gone + "Чужая.db.tmp-journal"), kJournalHead + "pages", false},
        {elsewhere.filePath(gone + "Нули.db.tmp"), QByteArray(8192, '\0'), false},
        {site.filePath(gone + "gr2.htm.part"), "Заметки к расписанию на осень", false},
        {site.filePath(gone + "index.html.part"), "<html>", false},
    };
    for (const auto& c : cases) testutil::writeFile(c.file, c.bytes);
    settings::SaveSetting("User", LastDatabaseKey(), elsewhere.filePath("Копия.db"));
    ui::Script s{ui::button(ui::vbOK)};  // the file used last is not there
    ASSERT_TRUE(OpenStartupDatabase());
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(c.file), !c.removed) << c.file.toStdString();
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример.db")).absoluteFilePath());
    // The usage log names each file taken away, and none of those kept.
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    for (const auto& c : cases)
        EXPECT_EQ(log.contains("Удалён файл, оставшийся от прерванной записи: " + QDir::toNativeSeparators(c.file)),
                  c.removed)
            << c.file.toStdString();
    // The start wrote its own sample aside too, and left nothing of it.
    const QStringList hidden = QDir(dir_.path()).entryList({".~raspisanie.*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
}

// A last file that can never be opened as it is (damaged, no database at all) must not end every start: the start
// says what is wrong with it, goes on with the sample, and leaves the file as it was.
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
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_EQ(s.messages()[0], "Файл " + bad + " не является базой данных программы или повреждён.");
        // The sound sample in the program folder opens again in its place; no copy is made, and the file stays the
        // one used last.
        EXPECT_EQ(PathBD, QFileInfo(sample).absoluteFilePath());
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), bad);
        EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
        EXPECT_EQ(testutil::readFile(bad), c.bytes);
        endRun();
    }
}

namespace {

// One page of a table that no opening reads (the students' table) made unreadable to the engine's check: a damage
// that only the check finds before the file is taken.
QByteArray withStudentsPageDamaged(const QString& file) {
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE type='table' AND name='SPSTUD'", -1, &st, nullptr);
    const int root = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(h);
    QByteArray bytes = testutil::readFile(file);
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    EXPECT_GT(root, 1);
    bytes[qsizetype(root - 1) * pageSize] = 0x01;  // no kind of page
    return bytes;
}

}  // namespace

// A file the last run closed cleanly and nobody has touched since is not read whole for the engine's check at the
// next start; one changed after that close, in one byte of a page no opening reads, is checked, refused and left as
// it is.
TEST_F(StartupDatabase, OnlyAFileUnchangedSinceACleanCloseSkipsTheCheck) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    CloseDatabaseAtExit();
    EXPECT_TRUE(settings::GetSetting("User", "CleanBD").startsWith(sample + "|"));

    int checks = dao::OpenChecks();
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(PathBD, sample);
    EXPECT_EQ(dao::OpenChecks(), checks);
    // The note goes while the program runs: a run that does not end cleanly leaves the next start to check.
    EXPECT_EQ(settings::GetSetting("User", "CleanBD"), QString());
    CloseDatabaseAtExit();

    const QByteArray damaged = withStudentsPageDamaged(sample);
    testutil::writeFile(sample, damaged);
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    ASSERT_TRUE(OpenStartupDatabase());
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_EQ(s.messages()[0], "Файл " + sample + " не является базой данных программы или повреждён.");
    EXPECT_GT(dao::OpenChecks(), checks);
    EXPECT_NE(PathBD, sample);
    EXPECT_EQ(testutil::readFile(sample), damaged);
}

// A file whose last change was seconds old when the program closed it is judged at the next start by its identity,
// size and times alone; one the program closed right after changing it is read again (and not checked).
TEST_F(StartupDatabase, AFileSettledAtItsCleanCloseIsNotReadAtTheNextStart) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    const auto restore = qScopeGuard([] { dao::setSignatureClock({}); });
    // A new run knows none of the signatures an earlier one took; its clock runs `ahead` of the system's.
    const auto newRun = [](qint64 ahead) {
        dao::setSignatureClock([ahead] { return QDateTime::currentMSecsSinceEpoch() * 1000000 + ahead; });
    };
    const qint64 tenSeconds = 10'000'000'000LL;
    newRun(tenSeconds);
    ASSERT_TRUE(OpenStartupDatabase());
    CloseDatabaseAtExit();
    EXPECT_TRUE(settings::GetSetting("User", "CleanBD").endsWith("|settled"));

    newRun(tenSeconds);
    int checks = dao::OpenChecks();
    int reads = dao::SignatureContentReads();
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(dao::OpenChecks(), checks);
    EXPECT_EQ(dao::SignatureContentReads(), reads);
    // A change, and the program ends at once.
    newRun(-tenSeconds);
    DB->Execute("UPDATE RASP SET VEROS = VEROS;");
    CloseDatabaseAtExit();
    EXPECT_FALSE(settings::GetSetting("User", "CleanBD").endsWith("|settled"));

    newRun(-tenSeconds);
    checks = dao::OpenChecks();
    reads = dao::SignatureContentReads();
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(dao::OpenChecks(), checks);
    EXPECT_GT(dao::SignatureContentReads(), reads);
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
    // The number of no running process, on this machine.
    const QString gone = ".~raspisanie.2147483646@" + ownfiles::MachineTag() + ".Копия.db.tmp";
    const QStringList leftovers = {saved.filePath(gone), saved.filePath(gone + "-journal")};
    testutil::writeFile(leftovers[0], owncopies::programCopy());
    testutil::writeFile(leftovers[1], kJournalHead);
    const QString foreign = saved.filePath(".Отчёт за год.docx.999999.tmp");
    testutil::writeFile(foreign, "a report");
    settings::SaveSetting("User", "AsideFolders", saved.path());
    ASSERT_TRUE(OpenStartupDatabase());
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_EQ(settings::GetSetting("User", "AsideFolders"), QString());
}

namespace {

void runSql(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

// Renamed (or changed) as a user of the sqlite3 shell would, with the program's text order loaded: the program's own
// notes on the file's columns stay as they were.
void renameColumn(const QString& file, const char* sql) {
    auto db = dao::OpenDatabase(file, true);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db->handle(), sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
}

// One figure read from a file by a connection of its own.
int countIn(const QString& file, const char* sql) {
    auto db = dao::OpenDatabase(file, false);
    return db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot)->value(0).toInt();
}

// As another program writes the file: with the program's text order loaded but its triggers, which hold each value
// to its column, switched off.
void runSqlAsAnotherProgram(const QString& file, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_enable_load_extension(h, 1);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_load_extension(h, RASP_TEXT_ORDER_EXTENSION, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    error = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

// Every column of the settings row but its key made empty, as an editor of the file can leave it.
QString emptySettingsRow(const QString& file) {
    sqlite3* h = nullptr;
    QStringList columns;
    if (sqlite3_open(QFile::encodeName(file).constData(), &h) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM pragma_table_info('RASP') WHERE pk = 0;", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=NULL";
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return "UPDATE RASP SET " + columns.join(", ") + ";";
}

QByteArray hashOf(const QString& file) {
    return QCryptographicHash::hash(testutil::readFile(file), QCryptographicHash::Sha256);
}

}  // namespace

// A last file the start cannot use: each is named in a message that says why, is left as it was, and the sound
// sample the program folder already holds opens in its place (no new copy of it), the file staying the one used last.
// The start never ends on such a file: one whose settings table has no row used to end every start.
TEST_F(StartupDatabase, ALastFileThatCannotBeUsedIsNamedAndTheSoundSampleOpens) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QString notFound =
        QStringLiteral(
            "\", с которым программа работала в прошлый раз. Вместо него открыт пример базы данных \"%1\". Если файл "
            "находится на съёмном диске или в сетевой папке, подключите их и откройте файл командой Файл - Открыть.")
            .arg(sample);
    const auto toldAbove = [&](const QString& f) {
        return "Не открыт файл базы данных \"" + f +
               "\", с которым программа работала в прошлый раз, по причине, названной в предыдущем сообщении. Вместо "
               "него открыт пример базы данных \"" + sample + "\". Откройте файл базы данных командой Файл - Открыть.";
    };
    const auto notAFile = [&](const QString& f, const char* reason) {
        return "Не открыт файл базы данных \"" + f + "\", с которым программа работала в прошлый раз: " +
               QString::fromUtf8(reason) + ". Вместо него открыт пример базы данных \"" + sample +
               "\". Откройте файл базы данных командой Файл - Открыть.";
    };
    const auto copyOfSample = [&](const QString& file) { ASSERT_TRUE(QFile::copy(sample, file)); };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        std::function<QString(const QString& file)> message;
    } cases[] = {
        {"a settings table without its row",
         [&](const QString& f) {
             copyOfSample(f);
             runSql(f, "DELETE FROM RASP;");
         },
         [](const QString& f) {
             return "Не удалось открыть базу данных \"" + f + "\": 3021 Нет текущей записи. Файл оставлен как есть.";
         }},
        {"a settings row with every column empty",
         [&](const QString& f) {
             copyOfSample(f);
             runSql(f, emptySettingsRow(f).toUtf8().constData());
         },
         [](const QString& f) {
             return "Не удалось открыть базу данных \"" + f +
                    "\": 94 Недопустимое использование пустого значения (Null). Файл оставлен как есть.";
         }},
        {"a teacher's name longer than its column",
         [&](const QString& f) {
             copyOfSample(f);
             runSqlAsAnotherProgram(f, "INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, hex(zeroblob(128)));");
         },
         [](const QString& f) {
             return "Не удалось открыть базу данных \"" + f +
                    "\": в таблице SPPREP поле FAMIO содержит текст длиннее 255 знаков, какого программа не "
                    "записывает: файл повреждён или изменён другой программой. Файл оставлен как есть.";
         }},
        {"a missing file", [](const QString&) {},
         [&](const QString& f) { return "Не найден файл базы данных \"" + f + notFound; }},
        // Something other than a file in its place is told as what it is.
        {"a folder in its place", [](const QString& f) { QDir().mkpath(f); },
         [&](const QString& f) { return notAFile(f, "по этому пути находится папка, а не файл"); }},
        {"a named pipe in its place", [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f), 0600), 0); },
         [&](const QString& f) { return notAFile(f, "по этому пути находится именованный канал, а не файл"); }},
        {"a device in its place", [](const QString& f) { ASSERT_TRUE(QFile::link("/dev/null", f)); },
         [&](const QString& f) { return notAFile(f, "по этому пути находится устройство, а не файл"); }},
        {"links round in a circle",
         [](const QString& f) {
             const QString other = QFileInfo(f).absolutePath() + "/другая.db";
             ASSERT_TRUE(QFile::link(other, f));
             ASSERT_TRUE(QFile::link(f, other));
         },
         [&](const QString& f) {
             return notAFile(
                 f, "символические ссылки на этом пути ведут по кругу друг на друга и не приводят к файлу");
         }},
        {"a link that leads nowhere",
         [](const QString& f) { ASSERT_TRUE(QFile::link(QFileInfo(f).absolutePath() + "/унесён.db", f)); },
         [&](const QString& f) { return "Не найден файл базы данных \"" + f + notFound; }},
        {"a file nobody may read",
         [&](const QString& f) {
             copyOfSample(f);
             QFile::setPermissions(f, QFileDevice::Permissions());
         },
         [](const QString& f) {
             return "Файл " + f +
                    " не удаётся прочитать: у вас нет прав на чтение этого файла. Попросите администратора компьютера "
                    "открыть вам доступ к файлу на чтение и запись, после чего откройте файл снова.";
         }},
        {"a renamed column",
         [&](const QString& f) {
             copyOfSample(f);
             renameColumn(f, "ALTER TABLE SPPREP RENAME COLUMN FAMIO TO FAMIO_OLD;");
         },
         [](const QString&) {
             return QStringLiteral(
                 "Не удалось обновить структуру таблицы SPPREP: не удалось добавить поле FAMIO. Продолжение работы с "
                 "базой данных невозможно!");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("Колледж.db");
        c.make(file);
        const QByteArray before = QFileInfo(file).isFile() ? hashOf(file) : QByteArray();
        settings::SaveSetting("User", LastDatabaseKey(), file);
        // A file refused by its opening is named twice: by the opening, with why, and then with the sample.
        const bool refused = QFileInfo(file).isFile();
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        const bool started = OpenStartupDatabase();
        EXPECT_TRUE(started) << "the start ended on this file";
        const QStringList expected =
            refused ? QStringList{c.message(file), toldAbove(file)} : QStringList{c.message(file)};
        EXPECT_EQ(s.messages(), expected);
        EXPECT_EQ(PathBD, sample);
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), file);
        EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
        if (!before.isEmpty()) {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            EXPECT_EQ(hashOf(file), before);
        }
        EXPECT_EQ(QDir(elsewhere.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      .size(),
                  QFileInfo(elsewhere.filePath("другая.db")).isSymLink()       ? 2
                  : QFileInfo(file).exists() || QFileInfo(file).isSymLink() ? 1
                                                                             : 0);
        endRun();
    }
}

// A last file the start does not open (one of a newer program the user did not want opened, one with a text longer
// than the program writes, a damaged one, a missing one): the user learns that the sample opened in its place and
// why, each reason said once; the usage log names the file and the reason; and the file stays the one used last, so
// that the next start, after a clean close of the sample, tries it again and says so again.
TEST_F(StartupDatabase, AFileUsedLastThatIsNotOpenedStaysSoAndEachStartSaysTheSampleOpenedInstead) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QString instead = ". Вместо него открыт пример базы данных \"" + sample + "\".";
    const auto named = [](const QString& f) {
        return "Не открыт файл базы данных \"" + f + "\", с которым программа работала в прошлый раз";
    };
    const QString openIt = " Откройте файл базы данных командой Файл - Открыть.";
    const auto copyOfSample = [&](const QString& file) { ASSERT_TRUE(QFile::copy(sample, file)); };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        int firstAnswer;  // to the opening's own message or question; none when the file is missing
        // What the opening says, the start's message, and the reason in the usage log.
        std::function<QString(const QString& file)> opening, start, logged;
    } cases[] = {
        {"a newer program's file, not wanted",
         [&](const QString& f) {
             copyOfSample(f);
             runSql(f, "UPDATE RASP SET appMajor=99, appMinor=0, appRevision=0;");
         },
         ui::vbNo, [](const QString&) { return QStringLiteral("Версия базы данных новее, чем версия программы."); },
         [&](const QString& f) {
             return named(f) + ": файл записан программой версии 99.0.0, более новой, чем эта, и открыть его всё "
                               "равно вы отказались" + instead + openIt;
         },
         [](const QString&) {
             return QStringLiteral("файл записан программой версии 99.0.0, более новой, чем эта; открыть его всё "
                                   "равно пользователь отказался.");
         }},
        {"a text longer than the program writes",
         [&](const QString& f) {
             copyOfSample(f);
             runSqlAsAnotherProgram(f, "INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, hex(zeroblob(128)));");
         },
         ui::vbOK,
         [](const QString& f) {
             return "Не удалось открыть базу данных \"" + f +
                    "\": в таблице SPPREP поле FAMIO содержит текст длиннее 255 знаков, какого программа не "
                    "записывает: файл повреждён или изменён другой программой. Файл оставлен как есть.";
         },
         [&](const QString& f) { return named(f) + ", по причине, названной в предыдущем сообщении" + instead + openIt; },
         [](const QString& f) {
             return "Не удалось открыть базу данных \"" + f +
                    "\": в таблице SPPREP поле FAMIO содержит текст длиннее 255 знаков, какого программа не "
                    "записывает: файл повреждён или изменён другой программой. Файл оставлен как есть.";
         }},
        {"a damaged file",
         [](const QString& f) { testutil::writeFile(f, QByteArray("Расписание звонков: 8:30, 10:10.\n").repeated(100)); },
         ui::vbOK,
         [](const QString& f) { return "Файл " + f + " не является базой данных программы или повреждён."; },
         [&](const QString& f) { return named(f) + ", по причине, названной в предыдущем сообщении" + instead + openIt; },
         [](const QString& f) { return "Файл " + f + " не является базой данных программы или повреждён."; }},
        {"a missing file", [](const QString&) {}, 0, nullptr,
         [&](const QString& f) {
             return "Не найден файл базы данных \"" + f + "\", с которым программа работала в прошлый раз" + instead +
                    " Если файл находится на съёмном диске или в сетевой папке, подключите их и откройте файл "
                    "командой Файл - Открыть.";
         },
         [](const QString&) { return QStringLiteral("файл не найден."); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath("Колледж.db");
        c.make(file);
        settings::SaveSetting("User", LastDatabaseKey(), file);
        const QString logLine = "При запуске не открыт файл базы данных " + file +
                                ", с которым программа работала в прошлый раз. Причина: " + c.logged(file) +
                                " Вместо него открыт пример базы данных " + sample + ".";
        for (const int start : {1, 2}) {
            SCOPED_TRACE(start == 1 ? "the first start" : "the next start");
            // A new run knows nothing of the files this one closed: the file is written again as it was, so that
            // this run's closing of it counts for nothing.
            if (start == 2 && QFileInfo(file).isFile()) testutil::writeFile(file, testutil::readFile(file));
            ui::Script s;
            if (c.opening) s.add(ui::button(c.firstAnswer));
            s.add(ui::button(ui::vbOK));
            ASSERT_TRUE(OpenStartupDatabase());
            EXPECT_EQ(s.unanswered(), 0u);
            const QStringList said = s.messages();
            const qsizetype messages = c.opening ? 2 : 1;
            EXPECT_EQ(said.size(), messages) << said.join('\n').toStdString();
            if (said.size() != messages) break;
            if (c.opening) {
                EXPECT_TRUE(said[0].startsWith(c.opening(file))) << said[0].toStdString();
            }
            EXPECT_EQ(said.last(), c.start(file));
            EXPECT_EQ(PathBD, sample);
            EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
            EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), file);
            EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count(logLine), start);
            CloseDatabaseAtExit();
            PathBD.clear();
        }
    }
}

// A folder the user may not enter, on the way to the file used last or as the program folder itself, is told as such,
// not as a file that is missing or a sample that could not be made for no reason given.
TEST_F(StartupDatabase, AFolderTheUserMayNotEnterIsToldAsSuch) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    QTemporaryDir elsewhere;
    const QString closed = elsewhere.filePath("Закрытая");
    ASSERT_TRUE(QDir().mkpath(closed));
    const QString file = closed + "/Колледж.db";
    ASSERT_TRUE(QFile::copy(sample, file));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const auto open = qScopeGuard([&] {
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        shell::setAppPath(dir_.path());
    });
    testutil::WithoutOverride asAUser;
    if (::faccessat(AT_FDCWD, QFile::encodeName(closed).constData(), X_OK, AT_EACCESS) == 0)
        GTEST_SKIP() << "this process enters every folder";

    settings::SaveSetting("User", LastDatabaseKey(), file);
    {
        ui::Script s{ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(s.messages(), QStringList{"Не открыт файл базы данных \"" + file +
                                            "\", с которым программа работала в прошлый раз: у вас нет права входить в "
                                            "папку \"" + closed + "\". Вместо него открыт пример базы данных \"" +
                                            sample + "\". Откройте файл базы данных командой Файл - Открыть."});
        EXPECT_EQ(PathBD, sample);
    }
    endRun();

    // The program folder closed: its sample can neither be found nor made, and the user is told why.
    settings::SaveSetting("User", LastDatabaseKey(), closed + "/Пример.db");
    shell::setAppPath(closed);
    ui::Script s{ui::button(ui::vbOK), ui::text(QString())};
    EXPECT_FALSE(OpenStartupDatabase());
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_EQ(s.messages()[0].toStdString(),
              ("Не удалось создать пример базы данных \"" + closed +
               "/Пример.db\": у вас нет права входить в папку \"" + closed +
               "\". Выберите файл базы данных, с которым будет работать программа.")
                  .toStdString());
}

// The sample and a new empty file are written aside and renamed into place, so the engine need not wait on the disk
// at each of their hundreds of transactions: the file is made durable once, before its rename. Counted at the
// engine's file layer, which every connection of the process goes through.
TEST_F(StartupDatabase, FilesWrittenAsideWaitOnTheDiskOnlyOnce) {
    synccount::install();
    settings::SaveSetting("User", "CreateBD", "111111111111111");
    const long before = synccount::syncs();
    ASSERT_TRUE(OpenStartupDatabase());
    const long sample = synccount::syncs() - before;
    EXPECT_LE(sample, 2) << "the whole sample";
    endRun();

    const QString created = dir_.file("Новая база данных.db");
    {
        dao::AsideFile aside(created);
        const long start = synccount::syncs();
        ASSERT_TRUE(OpenBD(aside.path(), true));
        ASSERT_TRUE(OpenBD(aside.path(), false));
        EXPECT_LE(synccount::syncs() - start, 2) << "a new empty file";
        aside.commit();
    }
    // Under its own name the file is written with the engine's usual care again.
    auto db = dao::OpenDatabase(created, true);
    const long start = synccount::syncs();
    db->Execute("UPDATE RASP SET NAIM='Колледж'");
    EXPECT_GE(synccount::syncs() - start, 1);
}

// A first start, holding its settings writes as the program's start does, writes the settings file only where a
// value must be on the disk before the next step: the sample under a name the next start would not find by itself.
// The sample in the program folder needs no record of its folder first, as every start clears that folder.
TEST_F(StartupDatabase, AFirstStartWritesTheSettingsFileOnlyWhereTheDiskMustKnowFirst) {
    const struct {
        const char* name;
        bool usualNameTaken;
        int writes;
    } cases[] = {
        {"the sample as «Пример.db»", false, 0},
        {"the sample under another name", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(dir_.path()).entryList({"*.db"}, QDir::Files)) QFile::remove(dir_.file(name));
        settings::DeleteSetting("User", LastDatabaseKey());
        settings::SaveSetting("User", "CreateBD", "000000000000000");
        if (c.usualNameTaken) testutil::writeFile(dir_.file("Пример.db"), "someone else's");
        {
            const settings::Hold hold;
            const int before = settings::FileWrites();
            ASSERT_TRUE(OpenStartupDatabase());
            EXPECT_EQ(settings::FileWrites() - before, c.writes);
        }
        endRun();
    }
}

// The sample in the program folder is taken up without a word when it is sound. One that cannot be taken up so (its
// working state does not load; an older version whose group names the user would have to be asked about) is none
// of the user's business at a start that has no file of the user's to open: nothing is said, the file stays byte
// for byte, and a new sample is made beside it and opened.
TEST_F(StartupDatabase, ASampleThatCannotBeTakenUpQuietlyIsLeftAndANewOneMade) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QByteArray whole = testutil::readFile(sample);
    const struct {
        const char* name;
        const char* sql;
        int groups;
    } cases[] = {
        {"a settings table without its row", "DELETE FROM RASP;", 0},
        {"version 4 with groups", "UPDATE RASP SET appMajor=4; INSERT INTO SPGRUP (NAIM, IDO) VALUES ('11', 1);", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeFile(sample, whole);
        runSql(sample, c.sql);
        ASSERT_EQ(countIn(sample, "SELECT Count(*) FROM SPGRUP;"), c.groups);
        const QByteArray before = hashOf(sample);
        settings::DeleteSetting("User", LastDatabaseKey());
        ui::Script s;
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(s.messages(), QStringList{});
        EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath());
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), PathBD);
        EXPECT_EQ(hashOf(sample), before);
        endRun();
        QFile::remove(dir_.file("Пример (1).db"));
    }
}

// A file that passes every check of the opening and then fails while its lessons beyond the norm are marked (a
// trigger of another program refuses the placed counts, undoing the whole transaction): as the file used last it is
// named with what failed; as the program folder's sample, taken up without a word, nothing is said and a new sample
// is made beside it. Either way the start goes on.
TEST_F(StartupDatabase, AFileThatFailsOnceAcceptedIsNamedOnlyWhereTheOpeningIsNotQuiet) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const auto plant = [](const QString& file) {
        runSqlAsAnotherProgram(
            file,
            "INSERT INTO SPNAGR (IDP, IDG, IDD, CH, NAZNA) VALUES (1, 1, 1, 2, 5); CREATE TRIGGER "
            "planted BEFORE UPDATE OF NAZNA ON SPNAGR BEGIN SELECT RAISE(ROLLBACK, 'planted'); END;");
    };

    // The file used last: the opening is the user's, and says why it failed.
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath("Колледж.db");
    ASSERT_TRUE(QFile::copy(sample, file));
    plant(file);
    settings::SaveSetting("User", LastDatabaseKey(), file);
    {
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        ASSERT_TRUE(OpenStartupDatabase());
        ASSERT_EQ(s.messages().size(), 2);
        const QString said = s.messages()[0];
        EXPECT_TRUE(said.startsWith("Не удалось открыть базу данных \"" + file + "\": ") &&
                    said.endsWith(" Файл оставлен как есть."))
            << said.toStdString();
        EXPECT_TRUE(s.messages()[1].startsWith("Не открыт файл базы данных \"" + file + "\""))
            << s.messages()[1].toStdString();
        EXPECT_EQ(PathBD, sample);
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), file);
    }
    endRun();

    // The program folder's sample: the opening is quiet, and says nothing.
    plant(sample);
    settings::DeleteSetting("User", LastDatabaseKey());
    {
        ui::Script s;
        ASSERT_TRUE(OpenStartupDatabase());
        EXPECT_EQ(s.messages(), QStringList{});
        EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример (1).db")).absoluteFilePath());
    }
    endRun();
}

// Process numbers come round: a start may carry the number of an earlier run that was killed while it made the
// sample, and find that run's unfinished file under its own temporary name. It is no write of this start: it goes
// (the engine would not make the sample over it) and the sample is made.
TEST_F(StartupDatabase, AnUnfinishedSampleUnderThisProcesssOwnNameGivesWay) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    const QString usual = shell::InAppPath(QStringLiteral("Пример.db"));
    const QString stale = ownfiles::TempPath(usual, ownfiles::Kind::DatabaseCopy);
    testutil::writeFile(stale, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    testutil::writeFile(stale + "-journal", "journal");
    ui::Script s;
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(s.messages(), QStringList{});
    EXPECT_EQ(PathBD, QFileInfo(usual).absoluteFilePath());
    const QStringList hidden = QDir(dir_.path()).entryList({".~raspisanie.*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
}

// A settings file edited by hand, with a word where a number belongs: the setting takes its default, the usage log
// names it, and the start opens the file used last as always. Before, every start refused the office's file and the
// sample alike over that one setting.
TEST_F(StartupDatabase, ASettingWrittenWrongTakesItsDefaultAndTheStartGoesOn) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QString ini = dir_.file("правленый вручную.ini");
    testutil::writeFile(ini, "[User]\nCreateBD=000000000000000\nRD_Dial=да\nLastBD=" + sample.toUtf8() + "\n");
    settings::setStorePath(ini);
    ui::Script s;
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join('\n').toStdString();
    EXPECT_EQ(PathBD, sample);
    EXPECT_FALSE(QFileInfo::exists(dir_.file("Пример (1).db")));
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_EQ(log.count("Параметр User\\RD_Dial не прочитан (\"да\"), взято значение по умолчанию 0"), 1)
        << log.toStdString();
}

namespace {

// A refused file used last, a program folder where the sample cannot be made (`programFolder`), and a sound file
// elsewhere for the user to choose: the start says why the sample was not made, never "Ошибка: 0", and opens the file
// chosen; with no file chosen it ends.
void expectAnotherFileAsked(const QString& programFolder, const QString& why) {
    QTemporaryDir elsewhere;
    const QString refused = elsewhere.filePath("заметки.db");
    testutil::writeFile(refused, "Расписание звонков: 8:30, 10:10, 11:50.\n");
    const QString sound = elsewhere.filePath("Колледж.db");
    ASSERT_TRUE(testutil::copyFullSchema(sound));
    shell::setAppPath(programFolder);
    const QString sample = programFolder + "/Пример.db";
    for (const bool chooses : {false, true}) {
        SCOPED_TRACE(chooses ? "a file chosen" : "none chosen");
        settings::SaveSetting("User", LastDatabaseKey(), refused);
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK), ui::text(chooses ? sound : QString())};
        EXPECT_EQ(OpenStartupDatabase(), chooses);
        EXPECT_EQ(s.unanswered(), 0u);
        const QStringList said = s.messages();
        ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
        EXPECT_EQ(said[0], "Файл " + refused + " не является базой данных программы или повреждён.");
        EXPECT_EQ(said[1], "Не удалось создать пример базы данных \"" + sample + "\": " + why +
                               " Выберите файл базы данных, с которым будет работать программа.");
        ASSERT_EQ(s.asked().size(), 3u);
        EXPECT_EQ(s.asked()[2].kind, ui::Kind::OpenFile);
        EXPECT_EQ(PathBD, chooses ? sound : QString());
        EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), chooses ? sound : refused);
        EXPECT_EQ(testutil::readFile(refused), QByteArray("Расписание звонков: 8:30, 10:10, 11:50.\n"));
        CloseProgramDatabase();
        PathBD.clear();
    }
    // A chosen file refused in its turn is named, and the choice is offered again until one opens or none is chosen.
    settings::SaveSetting("User", LastDatabaseKey(), refused);
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK), ui::text(refused), ui::button(ui::vbOK),
                 ui::text(QString())};
    EXPECT_FALSE(OpenStartupDatabase());
    EXPECT_EQ(s.unanswered(), 0u);
    ASSERT_EQ(s.messages().size(), 3) << s.messages().join('\n').toStdString();
    EXPECT_EQ(s.messages()[2], "Файл " + refused + " не является базой данных программы или повреждён.");
    ASSERT_EQ(s.asked().size(), 5u);
    EXPECT_EQ(s.asked()[4].kind, ui::Kind::OpenFile);
    EXPECT_TRUE(PathBD.isEmpty());
    EXPECT_FALSE(DB);
    EXPECT_EQ(testutil::readFile(refused), QByteArray("Расписание звонков: 8:30, 10:10, 11:50.\n"));
}

}  // namespace

// A full program folder: a small file system filled to its last byte.
TEST_F(StartupDatabase, AFullProgramFolderSaysWhyAndAsksForAnotherFile) {
    QTemporaryDir root;
    const QString folder = root.filePath("Программа");
    testutil::Tmpfs disk(folder, 256 << 10);
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    testutil::fillUp(folder);
    expectAnotherFileAsked(folder, "3035 Недостаточно места на диске. (database or disk is full).");
}

// The same where no mount is possible: the program folder is gone.
TEST_F(StartupDatabase, AMissingProgramFolderSaysWhyAndAsksForAnotherFile) {
    QTemporaryDir root;
    const QString folder = root.filePath("Программа");
    expectAnotherFileAsked(folder, "3044 Папка «" + folder + "» не существует.");
}

// A database of another program beside its hot journal (that program was killed in the middle of a write) is refused
// before the engine plays the journal back into it: the file and its journal keep every byte.
TEST_F(StartupDatabase, AForeignFileBesideAHotJournalKeepsBothAsTheyWere) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    QTemporaryDir elsewhere;
    const QString writing = elsewhere.filePath("writing.db");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(writing).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE notes (t TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO notes SELECT printf('%.100c', 'a') FROM n;"
                           "PRAGMA cache_size=1; BEGIN; UPDATE notes SET t = printf('%.100c', 'b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The moment of the kill: the file half rewritten, its journal whole beside it.
    const QString file = elsewhere.filePath("Журнал.db");
    ASSERT_TRUE(QFile::copy(writing, file));
    ASSERT_TRUE(QFile::copy(writing + "-journal", file + "-journal"));
    sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    const QByteArray bytes = testutil::readFile(file), journal = testutil::readFile(file + "-journal");
    ASSERT_GT(journal.size(), 512);

    settings::SaveSetting("User", LastDatabaseKey(), file);
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    ASSERT_TRUE(OpenStartupDatabase());
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_TRUE(s.messages()[0].startsWith("Обнаружены ошибки в структуре файла базы данных!"))
        << s.messages()[0].toStdString();
    EXPECT_EQ(PathBD, QFileInfo(dir_.file("Пример.db")).absoluteFilePath());
    EXPECT_TRUE(testutil::readFile(file) == bytes) << "the journal was played back into the file";
    EXPECT_TRUE(testutil::readFile(file + "-journal") == journal);
}

// A file refused at its opening is checked whole again when it is opened again in the same run: its refusal closed
// it, but not as a file this program left sound, which the next opening would take without reading its texts.
TEST_F(StartupDatabase, AFileRefusedOnceIsCheckedWholeAgainAtItsNextOpening) {
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ASSERT_TRUE(OpenStartupDatabase());
    const QString sample = PathBD;
    endRun();
    const QString file = dir_.file("Длинный.db");
    ASSERT_TRUE(QFile::copy(sample, file));
    runSqlAsAnotherProgram(file, "INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, hex(zeroblob(128)));");
    for (int round = 1; round <= 2; ++round) {
        QString why;
        EXPECT_FALSE(OpenBDQuietly(file, &why)) << "opening " << round;
        EXPECT_TRUE(why.contains(QStringLiteral("содержит текст длиннее 255 знаков"))) << round << ": " << why.toStdString();
    }
}

// The sample's name taken while the sample was built (another start made a file under it meanwhile): the file there
// keeps every byte, the built sample is not left aside, and the start says why and asks for another file. A first
// start names no file used last in the usage log.
TEST_F(StartupDatabase, ASampleNameTakenWhileTheSampleWasBuiltSaysWhyAndAsksForAnotherFile) {
    const QString sample = dir_.file("Пример.db");
    const QByteArray theirs("файл, созданный другой программой\n");
    setStartupFileHooks({&LoadOpenedFile,
                         [&](const QString& path, QString* why) {
                             const bool built = CreateSampleBD(path, why);
                             testutil::writeFile(sample, theirs);
                             return built;
                         },
                         &ReopenWorkingRecords});
    QTemporaryDir elsewhere;
    const QString sound = elsewhere.filePath("Колледж.db");
    ASSERT_TRUE(testutil::copyFullSchema(sound));
    ui::Script s{ui::button(ui::vbOK), ui::text(sound)};
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(s.unanswered(), 0u);
    ASSERT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
    EXPECT_TRUE(s.messages()[0].startsWith("Не удалось создать пример базы данных \"" + sample + "\": 3204 "))
        << s.messages()[0].toStdString();
    EXPECT_TRUE(s.messages()[0].endsWith(" Выберите файл базы данных, с которым будет работать программа."));
    EXPECT_EQ(PathBD, sound);
    EXPECT_EQ(settings::GetSetting("User", LastDatabaseKey()), sound);
    EXPECT_EQ(testutil::readFile(sample), theirs);
    EXPECT_EQ(QDir(dir_.path()).entryList({".~raspisanie*"}, QDir::Files | QDir::Hidden), QStringList());
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_FALSE(log.contains("При запуске не открыт")) << log.toStdString();
}

// No site folder named (the setting left blank): the start clears what it clears in the program folder, and looks for
// no leftover site anywhere else, not beside the program folder where no site of the user's lies.
TEST_F(StartupDatabase, ABlankSiteFolderSettingLeavesNothingToClearBesideTheProgramFolder) {
    settings::SaveSetting("User", "www_path", "  ");
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    const QString ended = QStringLiteral(".~raspisanie.2147483646.www.site");
    const QString inProgram = dir_.file(ended);
    const QString beside = QFileInfo(dir_.path()).absolutePath() + u'/' + ended;
    for (const QString& site : {inProgram, beside}) {
        ASSERT_TRUE(QDir().mkpath(site));
        ASSERT_TRUE(ownfiles::MarkStagedSite(site));
    }
    const auto back = qScopeGuard([&] { QDir(beside).removeRecursively(); });
    ui::Script s;
    ASSERT_TRUE(OpenStartupDatabase());
    EXPECT_TRUE(s.asked().empty());
    EXPECT_FALSE(QFileInfo::exists(inProgram));
    EXPECT_TRUE(QFileInfo::exists(beside));
}
