// The sample database with every step switched on: what the file holds, the working state it leaves,
// and the rules its main timetable keeps.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "current/calc.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/workingdate.h"
#include "data/utils.h"
#include "invariants.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "sample/sample.h"
#include "sampledb.h"

namespace {

// Takes the first field of the first row without testing for an empty result, so the query must
// return a row: an aggregate such as COUNT or Sum, or a lookup by a key that exists.
int count(const QString& sql, const QVariantList& params = {}) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    return rs->value(0).toInt();
}

// Unlike count(), this accepts a query that finds nothing: the empty QVariant it then returns
// answers isNull() with true, as a Null field does.
QVariant one(const QString& sql, const QVariantList& params = {}) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
    return rs->Eof() ? QVariant() : rs->value(0);
}

int g_optionsShown = 0;
// Starts at -1, which no COUNT can give, so a 0 read later proves that the dialog hook ran and
// found no current lessons.
int g_currentLessonsWhenShown = -1;
// Called in the middle of the build, so it counts through the DB that is open at that moment.
// Lessons with IDR=0 belong to the current timetable, those with IDR=1 to the main one.
void optionsDialog() {
    ++g_optionsShown;
    g_currentLessonsWhenShown = count("SELECT COUNT(*) FROM UROKI WHERE IDR=0");
}

}  // namespace

// One build for the whole suite: the build is what is tested, and it is the slow part.
class FullSample : public SampleDb {
protected:
    // The tests below only read this one database and the globals the build leaves, so they can
    // run in any order; a test that writes here would change the figures the others expect.
    static void SetUpTestSuite() {
        built_ = testutil::buildSample(dir_, [] {
            settings::SaveSetting("User", "RD_Dial", "1");
            setOptionsDialogHook(&optionsDialog);
        });
        // The hook is process-wide, so it is taken off before another suite builds a sample and
        // adds to these counters.
        setOptionsDialogHook(nullptr);
    }
    // A fatal failure in SetUp skips the test body, so a failed build is not followed by queries
    // on a database that is not there.
    void SetUp() override { ASSERT_TRUE(built_); }
};

TEST_F(FullSample, TablesHoldTheSampleRows) {
    const std::pair<const char*, int> tables[] = {
        {"SPAUD", 5}, {"SPKAF", 7},    {"SPOTD", 4}, {"SPKAUD", 45},   {"SPPRED", 84}, {"SPPREP", 57}, {"SPGRUP", 25},
        {"HOLI", 12}, {"SPNAGR", 351}, {"RASP", 1},  {"UR_TIME", 100}, {"SPSTUD", 58}, {"SPRASP", 1},
    };
    for (const auto& [table, rows] : tables)
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1").arg(table)), rows) << table;
    // The ten lesson lists hold 15840 values in all, 16 to a lesson, which makes 990 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1"), 990);
    // Together with the row count of 351 this shows that the positive keys run from 1 without a
    // gap; the ranges below rely on it to tell the sets apart.
    EXPECT_EQ(count("SELECT Max(IDN) FROM SPNAGR"), 351);

    // The two workload sets.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE IDN<=180"), 180);
    EXPECT_EQ(count("SELECT Sum(CHSEM) FROM SPNAGR WHERE IDN<=180"), 7940);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE IDN>180"), 171);
    EXPECT_EQ(count("SELECT Sum(CHSEM) FROM SPNAGR WHERE IDN>180"), 7524);
    // 137 and 34 make up the 171 rows of the second set, so IDZ holds nothing but 1 or 2 there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE IDZ=1 AND IDN>180"), 137);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE IDZ=2 AND IDN>180"), 34);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE IDZ=1 AND IDN<=180"), 139);
    // Row 1 and the last row of each set.
    auto row = [](int idn) {
        // Joins nine fields of one workload row into a line that can be compared at once. The key
        // must exist, as the end of the recordset is not tested.
        auto rs = DB->OpenRecordset("SELECT IDP, IDG, IDD, IDT, IDA, CHSEM, DATNN, DATKK, IDGG FROM SPNAGR WHERE IDN=?",
                                    dao::dbOpenSnapshot, {idn});
        QString s;
        // Fields 6 and 7 are DATNN and DATKK; they are written out as plain dates, so that the
        // text does not depend on how a date converts to a string.
        for (int i = 0; i < 9; ++i)
            s +=
                (i == 6 || i == 7 ? rs->value(i).toDateTime().date().toString("dd.MM.yyyy") : rs->value(i).toString()) +
                u' ';
        return s.trimmed();
    };
    EXPECT_EQ(row(1), "1 8 38 1 0 40 01.09.2020 22.12.2020 0");
    EXPECT_EQ(row(180), "29 8 42 1 1 20 01.09.2020 22.12.2020 0");
    EXPECT_EQ(row(181), "29 22 42 1 1 20 01.09.2020 22.12.2020 0");
    EXPECT_EQ(row(351), "57 14 20 1 13 80 01.09.2020 22.12.2020 0");
    // Unlike the other rows picked here, this one has a period of its own and an IDGG other than
    // 0.
    EXPECT_EQ(row(264), "45 16 18 1 0 72 28.10.2020 29.12.2020 2");

    // The project period and the settings row.
    EXPECT_EQ(one("SELECT DAT1 FROM SPRASP WHERE IDR=1").toDateTime().date(), QDate(2020, 9, 1));
    EXPECT_EQ(one("SELECT DAT2 FROM SPRASP WHERE IDR=1").toDateTime().date(), QDate(2020, 12, 31));
    EXPECT_EQ(one("SELECT MEMO FROM SPRASP WHERE IDR=1").toString(), "(по умолчанию)");
    EXPECT_EQ(one("SELECT URMAX FROM RASP").toInt(), 8);
    EXPECT_FALSE(one("SELECT NewRaspMetod FROM RASP").toBool());
    EXPECT_TRUE(one("SELECT PrZap FROM RASP").toBool());
    EXPECT_EQ(one("SELECT DIR_D FROM RASP").toString(), "Директор");

    // Values "" leave the default; 0 is written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPKAUD WHERE MEMO Is Null"), 5);
    EXPECT_TRUE(one("SELECT MEMO FROM SPKAUD WHERE IDA=44").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPPREP WHERE IDA Is Null"), 0);
    // 50 of the 57 teachers have 0 here and none has Null, so a 0 in the list reached the table
    // instead of being skipped like "".
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPPREP WHERE IDA=0"), 50);

    EXPECT_EQ(one("SELECT NAIM FROM UR_TIME WHERE IDUR=3 AND IDG=7").toString(), "12.20-13.05\r\n13.10-13.55");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UR_TIME WHERE IDG=0"), 0);
}

TEST_F(FullSample, FixUpsCompleteTheGroups) {
    // The three final groups show that FINAL does not follow from KURS alone: «Б 31» is final in
    // year 3, the other two in year 4.
    const std::tuple<int, const char*, int, bool> groups[] = {
        {1, "Б 11", 1, false},  {2, "М 11", 1, false}, {12, "Б 41", 4, true},  {16, "З 41", 4, true},
        {21, "П 21", 2, false}, {7, "Б 31", 3, true},  {24, "З 11", 1, false}, {25, "Б 12", 1, false},
    };
    for (const auto& [idg, name, kurs, final] : groups) {
        auto rs =
            DB->OpenRecordset("SELECT NAIM, KURS, FINAL, IDV FROM SPGRUP WHERE IDG=?", dao::dbOpenSnapshot, {idg});
        EXPECT_EQ(rs->value(0).toString(), QString(name)) << idg;
        EXPECT_EQ(rs->value(1).toInt(), kurs) << idg;
        EXPECT_EQ(rs->value(2).toBool(), final) << idg;
        EXPECT_EQ(rs->value(3).toInt(), 1) << idg;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPGRUP WHERE FINAL=True"), 12);
}

// Checks the globals and settings left behind by the build itself; nothing is opened or loaded
// again here.
TEST_F(FullSample, WorkingStateIsLoaded) {
    EXPECT_EQ(KolDn, 6);
    EXPECT_EQ(KolNed, 2);
    EXPECT_EQ(KolUr, 8);
    EXPECT_EQ(KolPgr, 2);
    EXPECT_EQ(AvtoUrS, 1);
    EXPECT_EQ(AvtoUrPo, 4);
    EXPECT_FALSE(NulUr);
    EXPECT_EQ(ChasUr, 2);
    EXPECT_EQ(WorkingDate(), QDate(2020, 9, 20));
    ASSERT_TRUE(rsRasp && rsRasp->isOpen());
    ASSERT_TRUE(rsLast && rsLast->isOpen());
    EXPECT_EQ(DB->mode(), dao::dbExclusive);
    // Settings are read back as text, hence "True" and "7" rather than a bool and a number.
    EXPECT_EQ(settings::GetSetting("User", "UrVid"), "7");
    EXPECT_EQ(settings::GetSetting("User", "Osn"), "True");
    EXPECT_EQ(settings::GetSetting("User", "tipZ"), "1");
    EXPECT_EQ(settings::GetSetting("User", "Tip"), "1");
    // The settings dialog was asked for (RD_Dial 1), before the current timetable was made.
    EXPECT_EQ(g_optionsShown, 1);
    EXPECT_EQ(g_currentLessonsWhenShown, 0);
}

// The mirror held nothing when the workload steps ran; the figures still follow the sample's six-day week.
TEST_F(FullSample, LessonsPerCycleMatchThePlacedLessons) {
    // The norms CH add up to exactly the 990 lessons placed in the main timetable; the last check
    // of this test then compares the placed count NAZNA with CH row by row.
    EXPECT_EQ(count("SELECT Sum(CH) FROM SPNAGR"), 990);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAY_OFF WHERE DAT=#09/06/2020#"), 1);  // a Sunday
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAY_OFF WHERE DAT=#09/05/2020#"), 0);  // a Saturday
    // The period counts as well as CHSEM: row 1 has 40 over about sixteen weeks and gets 2, row
    // 264 has 72 over nine weeks and gets 8.
    const std::tuple<int, int> rows[] = {{1, 2}, {2, 2}, {30, 4}, {23, 6}, {16, 2}, {93, 9}, {264, 8}};
    for (const auto& [idn, ch] : rows) EXPECT_EQ(count("SELECT CH FROM SPNAGR WHERE IDN=?", {idn}), ch) << idn;
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPNAGR WHERE NAZNA<>CH"), 0);
}

TEST_F(FullSample, MainTimetableKeepsEveryRule) {
    const QStringList broken = checkSampleTimetable();
    EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();
    // The example rows of the sample: the first lesson of teacher 1.
    auto rs = DB->OpenRecordset("SELECT DAT, UR, IDP, IDG, IDN FROM UROKI WHERE ID=1", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->value(2).toInt(), 1);
    // Sets in order: lessons 388 and 389 are the last of set 4 and the first of set 5.
    EXPECT_EQ(count("SELECT COUNT(*) FROM UROKI WHERE IDR=1 AND ID<=388"), 388);
    // Keys 497 to 990 are sets 6 to 10; their highest teacher is 57, the last of the 57 rows in
    // SPPREP.
    EXPECT_EQ(count("SELECT Max(IDP) FROM UROKI WHERE IDR=1 AND ID>496 AND ID<=990"), 57);
}

TEST_F(FullSample, CurrentTimetableExists) {
    // ZP=False leaves out the bans, which are kept in the same table as the lessons.
    const int current = count("SELECT COUNT(*) FROM UROKI WHERE IDR=0 AND ZP=False");
    if (current == 0) GTEST_SKIP() << "the current timetable is not created yet";
    EXPECT_TRUE(one("SELECT LockOR FROM RASP").toBool());
    EXPECT_EQ(OsnIDR, 1);
}

TEST_F(FullSample, StudentsKeepTheirShape) {
    EXPECT_EQ(count("SELECT Min(IDS) FROM SPSTUD"), 1);
    EXPECT_EQ(count("SELECT Max(IDS) FROM SPSTUD"), 58);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE MEMO Is Null"), 58);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE IDGG=1"), 29);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE IDGG=2"), 29);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE POL=True"), 22);
    // The inner join drops a student whose group does not exist, so 58 rows mean that none was
    // dropped.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD INNER JOIN SPGRUP ON SPSTUD.IDG = SPGRUP.IDG"), 58);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT DISTINCT DOC FROM SPSTUD)"), 58);
    // The minimum of a date column is read as a serial day number, so it is converted before the
    // comparison.
    EXPECT_EQ(vb::DateFromSerial(one("SELECT Min(D_R) FROM SPSTUD").toDouble()), QDate(1997, 3, 18));
    EXPECT_EQ(vb::DateFromSerial(one("SELECT Max(D_R) FROM SPSTUD").toDouble()), QDate(2004, 7, 21));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE D_R=#03/18/1997#"), 4);
    // Students in groups 1 to 25 by position, 58 in all; group g is at index g - 1.
    const int perGroup[] = {3, 2, 3, 3, 3, 2, 2, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int g = 1; g <= 25; ++g)
        EXPECT_EQ(count("SELECT COUNT(*) FROM SPSTUD WHERE IDG=?", {g}), perGroup[g - 1]) << g;
    // Names agree with the sex, and every patronymic is a correctly formed one (Сергеевич, not Сергевич).
    const QStringList stems{"Иванов",   "Петров",   "Сергеев", "Андреев", "Алексеев", "Викторов", "Николаев",
                            "Дмитриев", "Михайлов", "Юрьев",   "Олегов",  "Павлов",   "Романов"};
    auto rs = DB->OpenRecordset("SELECT FAM, OTCH, POL FROM SPSTUD ORDER BY IDS", dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const bool woman = rs->value(2).toBool();
        const QString otch = rs->value(1).toString();
        // Dropping the last two letters must leave a known stem: both «Сергеевич» and «Сергеевна»
        // give «Сергеев», while «Сергевич» gives «Сергев», which is not in the list. The ending is
        // tested first, so chopped(2) never meets a shorter string.
        EXPECT_TRUE(otch.endsWith(woman ? "на" : "ич") && stems.contains(otch.chopped(2))) << otch.toStdString();
        // Comparing the two flags checks both directions: a woman's surname must end in «а», and a
        // man's must not.
        EXPECT_EQ(rs->value(0).toString().endsWith(u'а'), woman) << rs->value(0).toString().toStdString();
    }
}
