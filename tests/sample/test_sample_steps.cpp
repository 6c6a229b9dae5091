// The builder's switches, the clamps of the settings limits, and its failures.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "current/workingstate.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/openbd.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "sample/sample_quiet.h"
#include "schemadb.h"
#include "testutil.h"
#include "tmpfs.h"

namespace {

int count(const QString& sql, const QVariantList& params = {}) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    return rs->value(0).toInt();
}

QVariant one(const QString& sql, const QVariantList& params = {}) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    return rs->Eof() ? QVariant() : rs->value(0);
}

void closeAll() {
    CloseProgramDatabase();
}

}  // namespace

class SampleSteps : public ::testing::Test {
protected:
    void TearDown() override { closeAll(); }
    bool build(const QString& flags) {
        settings::SaveSetting("User", "CreateBD", flags);
        return CreateSampleBD(dir_.file("s.db"));
    }
    testutil::TempAppDir dir_;
};

TEST_F(SampleSteps, FlagsSwitchSteps) {
    struct Case {
        const char* flags;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"000000000000000",
         [] {
             for (const char* t : {"SPAUD", "SPKAF", "SPOTD", "SPKAUD", "SPPRED", "SPPREP", "SPGRUP", "HOLI", "SPNAGR",
                                   "UR_TIME", "SPSTUD", "UROKI"})
                 EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1").arg(t)), 0) << t;
             EXPECT_EQ(count("SELECT COUNT(*) FROM RASP"), 1);
             // The project period is written whatever the flags say.
             EXPECT_EQ(one("SELECT DAT1 FROM SPRASP WHERE IDR=1").toDateTime().date(), QDate(2020, 9, 1));
             EXPECT_EQ(one("SELECT DAT2 FROM SPRASP WHERE IDR=1").toDateTime().date(), QDate(2020, 12, 31));
             // The limits come from the new file's settings row.
             EXPECT_EQ(KolDn, 6);
             EXPECT_EQ(KolNed, 2);
             EXPECT_EQ(KolUr, 4);
             EXPECT_EQ(settings::GetSetting("User", "UrVid"), "3");
             EXPECT_FALSE(one("SELECT LockOR FROM RASP").toBool());
         }},
        {"1",
         [] {
             EXPECT_EQ(count("SELECT COUNT(*) FROM SPKAF"), 7);
             for (const char* t : {"SPAUD", "SPPREP", "SPGRUP", "SPNAGR", "UROKI", "SPSTUD"})
                 EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1").arg(t)), 0) << t;
         }},
        {"111111101111111",
         [] {
             EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR"), 0);
             EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1"), 990);
             EXPECT_EQ(one("SELECT DAT1 FROM SPRASP WHERE IDR=1").toDateTime().date(), QDate(2020, 9, 1));
         }},
        {"110111111111111",
         [] {
             // Without specialties the groups keep their bare names and still get their year.
             EXPECT_EQ(one("SELECT NAIM FROM SPGRUP WHERE IDG=12").toString(), "41");
             EXPECT_EQ(one("SELECT KURS FROM SPGRUP WHERE IDG=12").toInt(), 4);
             EXPECT_TRUE(one("SELECT FINAL FROM SPGRUP WHERE IDG=12").toBool());
             EXPECT_FALSE(one("SELECT FINAL FROM SPGRUP WHERE IDG=1").toBool());
         }},
        {"111111111101111",
         [] {
             // Position 11 changes nothing.
             EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1"), 990);
             EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD"), 58);
         }},
        {"111111111111101",
         [] {
             EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=0"), 0);
             EXPECT_FALSE(one("SELECT LockOR FROM RASP").toBool());
             EXPECT_EQ(count("SELECT Sum(CH) FROM SPNAGR"), 990);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QFile::remove(dir_.file("s.db"));
        ASSERT_TRUE(build(c.flags));
        c.check();
        closeAll();
    }
}

// The opening routine's own message says why; no second box adds an "Ошибка: 0" to it.
TEST_F(SampleSteps, FileAlreadyThereFails) {
    testutil::writeFile(dir_.file("s.db"), "x");
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(build("000000000000000"));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Произошла непредвиденная ошибка при создании файла базы данных: 3204"))
        << s.messages()[0].toStdString();
    EXPECT_EQ(testutil::readFile(dir_.file("s.db")), QByteArray("x"));
}

// Built quietly (at start-up, where the start tells the user itself), the same refusal shows nothing and hands back
// the opening's own reason, once, with no "Ошибка: 0" beside it; the file there keeps its bytes.
TEST_F(SampleSteps, FileAlreadyThereFailsQuietlyWithTheOpeningsReason) {
    testutil::writeFile(dir_.file("s.db"), "x");
    settings::SaveSetting("User", "CreateBD", "000000000000000");
    ui::Script s;
    QString why;
    EXPECT_FALSE(CreateSampleBD(dir_.file("s.db"), &why));
    EXPECT_TRUE(s.asked().empty());
    EXPECT_TRUE(why.startsWith("3204 ")) << why.toStdString();
    EXPECT_FALSE(why.contains("Ошибка: 0")) << why.toStdString();
    EXPECT_FALSE(DB);
    EXPECT_EQ(testutil::readFile(dir_.file("s.db")), QByteArray("x"));
}

// A settings-dialog answer that is no number counts as "no dialog", with a line in the usage log: it does not stop
// the database from being made.
TEST_F(SampleSteps, ASettingsDialogAnswerThatIsNoNumberCountsAsNo) {
    settings::SaveSetting("User", "RD_Dial", "да");
    ForgetToldSettings();  // as a new start: a damaged setting another test's run met is told again
    ui::Script s;
    EXPECT_TRUE(build("000000000000000"));
    EXPECT_TRUE(s.messages().isEmpty());
    EXPECT_TRUE(
        QString::fromUtf8(testutil::readFile(dir_.file("logger"))).contains("Параметр User\\RD_Dial не прочитан"));
}

// The working state of a file with settings rows of every kind.
class WorkingState : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("w.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
    }
    void TearDown() override { closeAll(); }
    void setRasp(const QString& field, const QVariant& value) {
        auto rs = DB->OpenRecordset("RASP", dao::dbOpenTable);
        rs->Edit();
        rs->setValue(field, value);
        rs->Update();
    }
    void addLesson(int ur, int idr) {
        DB->Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDR, ZP) VALUES (?, ?, 1, 1, ?, False)",
                    {QDate(1999, 9, 7), ur, idr});
    }
    testutil::TempAppDir dir_;
    QString path_;
};

TEST_F(WorkingState, LimitsAreClamped) {
    struct Case {
        const char* column;
        int value;
        int lessonNumber;  // a lesson of project 1 with this number, 0 for none
        int* mirror;
        int expected;
    };
    const Case cases[] = {
        {"DN", 7, 0, &KolDn, 7},      {"DN", 5, 0, &KolDn, 5},       {"DN", 0, 0, &KolDn, 6},
        {"KN", 0, 0, &KolNed, 2},     {"KN", 5, 0, &KolNed, 2},      {"KN", 4, 0, &KolNed, 4},
        {"URMAX", 3, 0, &KolUr, 4},   {"URMAX", 30, 0, &KolUr, 20},  {"URMAX", 8, 9, &KolUr, 9},
        {"URMAX", 8, 3, &KolUr, 8},   {"URMAX", 3, 5, &KolUr, 5},    {"URMAX", 8, 255, &KolUr, 8},
        {"URMAX", 8, 21, &KolUr, 20}, {"MAXPGG", 0, 0, &KolPgr, 2},  {"MAXPGG", 1, 0, &KolPgr, 2},
        {"MAXPGG", 3, 0, &KolPgr, 3}, {"MAXAV", 9, 0, &AvtoUrPo, 9}, {"MINAV", 0, 0, &AvtoUrS, 0},
        {"MNJ", 0, 0, &ChasUr, 2},    {"MNJ", 1, 0, &ChasUr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 = %2, lesson %3").arg(c.column).arg(c.value).arg(c.lessonNumber).toStdString());
        setRasp(c.column, c.value);
        DB->Execute("DELETE FROM UROKI");
        if (c.lessonNumber) addLesson(c.lessonNumber, 1);
        LoadWorkingState();
        EXPECT_EQ(*c.mirror, c.expected);
        setRasp("DN", 6);
        setRasp("KN", 2);
        setRasp("URMAX", 8);
        setRasp("MAXPGG", 2);
        setRasp("MNJ", 2);
    }
}

TEST_F(WorkingState, LessonZeroAllowsLessonZero) {
    LoadWorkingState();
    EXPECT_FALSE(NulUr);
    addLesson(0, 1);
    LoadWorkingState();
    EXPECT_TRUE(NulUr);
}

// The days off follow the loaded days per week, whatever the mirror held before.
TEST_F(WorkingState, DaysOffFollowTheLoadedWeek) {
    setRasp("DATNT", QDate(2020, 9, 1));
    setRasp("DATKT", QDate(2020, 9, 30));
    setRasp("DN", 5);
    testutil::Override<int> kolDnKept(KolDn, 6);
    LoadWorkingState();
    EXPECT_EQ(KolDn, 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAY_OFF WHERE DAT=#09/05/2020#"), 1);  // Saturday
}

TEST_F(WorkingState, EmptyWorkingDateFails) {
    setRasp("DATR", QVariant());
    EXPECT_THROW(LoadWorkingState(), vb::RuntimeError);
}

// The journal of a file just opened stands on its first row, and none of its rows is offered for Undo: whether they
// were still in effect when the earlier run ended is not in the file.
TEST_F(WorkingState, JournalOpensOnItsFirstRowWithNothingOfAnEarlierRunToUndo) {
    for (int i = 0; i < 3; ++i) DB->Execute("INSERT INTO [LAST] (IDUR, REC, KOM) VALUES (?, 1, 'x')", {i + 1});
    LoadWorkingState();
    ASSERT_TRUE(rsLast);
    EXPECT_EQ(rsLast->value("IDUR").toInt(), 1);
    EXPECT_FALSE(rsLast->Eof());
    EXPECT_FALSE(JournalUndoable());
}

// A disk that fills up while the sample's rows are written: the making ends with the error and its number, said
// once; the file the disk could hold stays for the user to remove or open.
TEST_F(SampleSteps, ADiskThatFillsUpWhileTheRowsAreWrittenSaysWhy) {
    ASSERT_TRUE(build("000000000000000"));
    closeAll();
    const qint64 empty = QFileInfo(dir_.file("s.db")).size();
    const QString folder = dir_.file("диск");
    // Room for the empty file and a few pages more: not for the sample's rows.
    testutil::Tmpfs disk(folder, empty + (24 << 10));
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    settings::SaveSetting("User", "CreateBD", "111111111111111");
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(CreateSampleBD(folder + QStringLiteral("/s.db")));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(
        QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: 3035 Недостаточно места на диске.")))
        << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/s.db")).isFile());
}

// The start's loading leaves the current timetable's totals for after its first paint: none is counted, yet each
// workload row gets the term as its period and its hours per week from it; the totals are counted when settled, once.
// A loading the start did not ask to put off counts them at once, and so does one that shows the settings dialog
// (which sees them counted).
class PutOffTotals : public WorkingState {
protected:
    void SetUp() override {
        WorkingState::SetUp();
        setRasp("DATR", QDate(2020, 9, 15));
        setRasp("DATNT", QDate(2020, 9, 1));
        setRasp("DATKT", QDate(2020, 12, 27));
        // A row without its period, its total of lessons given stale.
        DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, CHSEM, CUR) VALUES (1, 1, 1, 64, 99)");
        DB->Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDN, IDR, ZP) VALUES (?, 1, 1, 1, 1, 0, False)",
                    {QDate(2020, 9, 7)});
    }
    void TearDown() override {
        DeferTotalsOfNextLoad(false);
        setOptionsDialogHook(nullptr);
        WorkingState::TearDown();
    }
    static double cur() { return one("SELECT CUR FROM SPNAGR WHERE IDN=1").toDouble(); }
    static inline double seenByDialog = -1;
};

TEST_F(PutOffTotals, TheStartsLoadingOwesThemUntilSettled) {
    DeferTotalsOfNextLoad(true);
    LoadWorkingState();
    EXPECT_TRUE(TotalsOwed());
    EXPECT_EQ(cur(), 99);
    EXPECT_EQ(one("SELECT DATNN FROM SPNAGR WHERE IDN=1").toDate(), QDate(2020, 9, 1));
    EXPECT_EQ(one("SELECT DATKK FROM SPNAGR WHERE IDN=1").toDate(), QDate(2020, 12, 27));
    EXPECT_GT(one("SELECT CH FROM SPNAGR WHERE IDN=1").toInt(), 0) << "the hours per week were not counted";

    SettleOwedTotals();
    EXPECT_FALSE(TotalsOwed());
    EXPECT_EQ(cur(), 1 * ChasUr);
    // Settled once: nothing is counted again.
    DB->Execute("UPDATE SPNAGR SET CUR=99");
    SettleOwedTotals();
    EXPECT_EQ(cur(), 99);

    // The request served one loading only.
    LoadWorkingState();
    EXPECT_FALSE(TotalsOwed());
    EXPECT_EQ(cur(), 1 * ChasUr);
}

TEST_F(PutOffTotals, ALoadingThatShowsTheSettingsDialogCountsThemFirst) {
    settings::SaveSetting("User", "RD_Dial", "1");
    setOptionsDialogHook([] { seenByDialog = cur(); });
    DeferTotalsOfNextLoad(true);
    LoadWorkingState();
    settings::SaveSetting("User", "RD_Dial", "0");
    EXPECT_FALSE(TotalsOwed());
    EXPECT_EQ(seenByDialog, 1 * ChasUr);
}
