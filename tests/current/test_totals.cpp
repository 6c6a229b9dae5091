// Workload totals as of the working date.
#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "calc_fixture.h"
#include "current/calc.h"
#include "data/lookups.h"
#include "override.h"
#include "platform/ui/ui.h"

namespace {
class TotalsTest : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setRasp("DATNT", QDate(2026, 9, 1));
        setRasp("DATKT", QDate(2026, 12, 31));
        setRasp("DATR", QDate(2026, 10, 15));
        setRasp("DN", 6);
    }

    // The worked example: 1.9..31.12 (122 days), 20 days off of which 7 fall before and 13 after 15.10.
    int workedExample() {
        const int idn = addWorkload(3, 4, 120, QDate(2026, 9, 1), QDate(2026, 12, 31));
        for (int d = 1; d <= 7; ++d) addDayOff(QDate(2026, 9, d * 4));
        for (int d = 0; d < 13; ++d) addDayOff(QDate(2026, 10, 16).addDays(d * 5));
        for (int j = 0; j < 20; ++j) addLesson(idn, QDate(2026, 9, 1).addDays(j), 1, 0, false, 3, 4);
        return idn;
    }
};
}  // namespace

TEST_F(TotalsTest, WorkedExample) {
    const int idn = workedExample();
    addLesson(idn, QDate(2026, 10, 20), 1, 0, false, 3, 4);  // on or after the working date: not counted
    CalcItogi(0, 0, 0);
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 40);
    EXPECT_EQ(workload(idn, "CURP").toDouble(), 40);
    EXPECT_NEAR(workload(idn, "UR_DAY").toDouble(), 80.0 / 65, 1e-4);
    EXPECT_NEAR(workload(idn, "UR_DAYP").toDouble(), 120.0 / 102, 1e-4);
    EXPECT_EQ(workload(idn, "CPL").toInt(), 46);  // 1.176 * 39 = 45.9
    EXPECT_EQ(workload(idn, "CDO").toInt(), 13);
    EXPECT_EQ(workload(idn, "CZP").toInt(), 0);
    EXPECT_EQ(workload(idn, "PRAKD").toInt(), 0);

    // A five-day week counts one elapsed day less: 1.176 * 38 = 44.7.
    setRasp("DN", 5);
    CalcItogi(idn, 0, 0);
    EXPECT_EQ(workload(idn, "CPL").toInt(), 45);
}

TEST_F(TotalsTest, SubstitutedLessonCountsForTheRowButNotForItsTeacher) {
    const int idn = workedExample();
    DB->Execute("UPDATE UROKI SET IDP=9 WHERE ID IN (SELECT TOP 2 ID FROM UROKI ORDER BY ID)");
    CalcItogi(0, 3, 0);
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 40);
    EXPECT_EQ(workload(idn, "CURP").toDouble(), 36);
}

// A row whose teacher is left empty, its lessons given with no teacher: they count for the row, and none as its
// teacher's own.
TEST_F(TotalsTest, ARowWithoutATeacherHasNoLessonsOfItsOwnTeacher) {
    const int idn = workedExample();
    DB->Execute("UPDATE SPNAGR SET IDP=Null WHERE IDN=?", {idn});
    DB->Execute("UPDATE UROKI SET IDP=0 WHERE IDN=?", {idn});
    CalcItogi(idn, 0, 0);
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 40);
    EXPECT_EQ(workload(idn, "CURP").toDouble(), 0);
}

TEST_F(TotalsTest, BansOfTheRowsObjectsFromTheWorkingDate) {
    const int idn = addWorkload(3, 4, 100, QDate(2026, 9, 1), QDate(2026, 12, 31), 12);
    const int noRoom = addWorkload(3, 4, 100, QDate(2026, 9, 1), QDate(2026, 12, 31));
    addLesson(0, QDate(2026, 10, 20), 1, 0, true, 3);         // the teacher, two lessons
    addLesson(0, QDate(2026, 10, 20), 2, 0, true, 0, 4);       // the group
    addLesson(0, QDate(2026, 10, 21), 255, 0, true, 3);        // a whole day
    addLesson(0, QDate(2026, 10, 21), 3, 0, true, 0, 4);       // and a lesson ban on that day
    addLesson(0, QDate(2026, 10, 22), 4, 0, true, 0, 0, 12);   // the mandatory classroom
    addLesson(0, QDate(2026, 10, 14), 1, 0, true, 3);          // before the working date
    addLesson(0, QDate(2026, 10, 23), 1, 0, true, 8);          // another teacher
    addLesson(0, QDate(2026, 10, 23), 1, 1, true, 3);          // a main-timetable ban
    addLesson(0, QDate(2026, 10, 25), 1, 0, true, 3);          // on a day off
    addDayOff(QDate(2026, 10, 25));
    addLesson(0, QDate(2026, 10, 26), 1, 0, true, 0, 4);       // on the group's practice day
    DB->Execute("INSERT INTO DAY_PR (DAT, IDG) VALUES (?, 4)", {QDate(2026, 10, 26)});
    CalcItogi(0, 0, 0);
    EXPECT_EQ(workload(idn, "CZP").toInt(), 4);
    EXPECT_EQ(workload(idn, "CZPD").toInt(), 1);
    EXPECT_EQ(workload(noRoom, "CZP").toInt(), 3);  // classroom bans count only with a mandatory classroom
    EXPECT_EQ(workload(idn, "PRAKD").toInt(), 1);
    EXPECT_EQ(workload(idn, "CDO").toInt(), 1);

    // ZAPR and both stored queries are rebuilt by every call, whatever rows it selects.
    auto zapr = DB->OpenRecordset("SELECT COUNT(*) AS n FROM ZAPR", dao::dbOpenSnapshot);
    EXPECT_EQ(zapr->value(0).toInt(), 6);
    EXPECT_TRUE(DB->QueryDefs.contains("Count_Ur"));
    EXPECT_TRUE(DB->QueryDefs.contains("Count_UrP"));
    EXPECT_TRUE(DB->QueryDefs["Count_Ur"].SQL.contains("10/15/2026"));
    setRasp("DATR", QDate(2026, 10, 22));
    CalcItogi(0, 99, 1);
    zapr = DB->OpenRecordset("SELECT COUNT(*) AS n FROM ZAPR", dao::dbOpenSnapshot);
    EXPECT_EQ(zapr->value(0).toInt(), 2);  // from 22.10: the classroom's and the other teacher's
    EXPECT_TRUE(DB->QueryDefs["Count_UrP"].SQL.contains("10/22/2026"));
}

TEST_F(TotalsTest, RowWithoutATeacherCountsOnlyItsOwnGroupsBans) {
    addLesson(0, QDate(2026, 10, 20), 1, 0, true, 0, 4);     // group 4
    addLesson(0, QDate(2026, 10, 20), 2, 0, true, 0, 9);     // another group: names no teacher either
    addLesson(0, QDate(2026, 10, 20), 3, 0, true, 0, 0, 7);  // a classroom: names neither
    addLesson(0, QDate(2026, 10, 21), 4, 0, true, 3);        // teacher 3: names no group
    // The same for a row without its group, and for one with neither: it counts no ban at all.
    struct Case {
        const char* name;
        int idp, idg, bans;
    };
    for (const Case& c : {Case{"no teacher", 0, 4, 1}, Case{"no group", 3, 0, 1}, Case{"neither", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const int idn = addWorkload(c.idp, c.idg, 100, QDate(2026, 9, 1), QDate(2026, 12, 31));
        CalcItogi(idn, 0, 0);
        EXPECT_EQ(workload(idn, "CZP").toInt(), c.bans);
    }
}

TEST_F(TotalsTest, WorkingDateOutsideTheRowsPeriod) {
    const int before = addWorkload(1, 1, 30, QDate(2026, 11, 1), QDate(2026, 11, 30));
    const int after = addWorkload(1, 1, 30, QDate(2026, 9, 1), QDate(2026, 9, 30));
    const int reversed = addWorkload(1, 1, 30, QDate(2026, 11, 10), QDate(2026, 11, 1));
    const int empty = addWorkload(1, 1, 30, QDate(), QDate());
    addDayOff(QDate(2026, 9, 30));
    addLesson(0, QDate(2026, 11, 5), 1, 0, true, 1);  // a ban inside the later row's period
    addLesson(after, QDate(2026, 9, 2), 1);
    CalcItogi(0, 0, 0);
    EXPECT_EQ(workload(before, "CZP").toInt(), 1);  // the ban window starts at DATNN
    EXPECT_EQ(workload(after, "CZP").toInt(), 0);   // no ban after the period
    EXPECT_EQ(workload(after, "CDO").toInt(), 1);   // only DATKK itself
    EXPECT_EQ(workload(after, "CUR").toDouble(), 2);
    EXPECT_EQ(workload(reversed, "CPL").toInt(), 0);
    EXPECT_EQ(workload(reversed, "UR_DAY").toDouble(), 0);
    // Empty dates take the study period and are stored.
    EXPECT_EQ(workload(empty, "DATNN").toDateTime().date(), QDate(2026, 9, 1));
    EXPECT_EQ(workload(empty, "DATKK").toDateTime().date(), QDate(2026, 12, 31));
}

TEST_F(TotalsTest, MoreHoursGivenThanPlannedLeavesNothingPerDay) {
    const int idn = addWorkload(1, 1, 4, QDate(2026, 9, 1), QDate(2026, 12, 31));
    for (int j = 0; j < 3; ++j) addLesson(idn, QDate(2026, 9, 2 + j), 1);
    CalcItogi(idn, 0, 0);
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 6);
    EXPECT_EQ(workload(idn, "UR_DAY").toDouble(), 0);
}

TEST_F(TotalsTest, MissingDatesAreReportedAndNothingChanges) {
    const int idn = addWorkload(1, 1, 30, QDate(2026, 9, 1), QDate(2026, 9, 30));
    const int open = addWorkload(1, 1, 30, QDate(), QDate());  // a row without its period
    // Any one of the working date and the term's first and last days missing is enough.
    for (const char* field : {"DATR", "DATNT", "DATKT"}) {
        SCOPED_TRACE(field);
        const QVariant kept = rsRasp->value(QString::fromLatin1(field));
        setRasp(QString::fromLatin1(field), QVariant());
        testutil::Override<int> kolUrKept(KolUr, 30);
        ui::Script script{ui::button(ui::vbOK)};
        CalcItogi(0, 0, 0);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text, "Не заполнены даты начала, окончания текущего расписания или текущая дата.");
        EXPECT_EQ(ui::iconOf(script.asked()[0].style), ui::vbCritical);
        EXPECT_FALSE(DB->QueryDefs.contains("Count_Ur"));
        EXPECT_TRUE(workload(idn, "CPL").isNull() || workload(idn, "CPL").toInt() == 0);
        EXPECT_EQ(KolUr, 20);  // the lessons per day are brought into 4..20 first
        // Nor does the row without its period take the term's: the recount that gives it one says what is missing.
        FillWorkloadPeriods();
        EXPECT_TRUE(workload(open, "DATNN").isNull());
        EXPECT_TRUE(workload(open, "DATKK").isNull());
        setRasp(QString::fromLatin1(field), kept);
    }
    FillWorkloadPeriods();
    EXPECT_EQ(workload(open, "DATNN").toDateTime().date(), rsRasp->value("DATNT").toDateTime().date());
}

// A recount of several workload rows at once gives each row what a recount of that row alone gives, and leaves the
// other rows alone; lessons of a stand-in teacher or of none count for the row but not for its teacher.
TEST_F(TotalsTest, SeveralRowsAtOnceGetWhatEachGetsAlone) {
    const int a = workedExample();  // teacher 3, group 4: 20 lessons before the working date
    const int b = addWorkload(5, 6, 30, QDate(2026, 9, 1), QDate(2026, 12, 31));
    const int untouched = addWorkload(5, 7, 30, QDate(2026, 9, 1), QDate(2026, 12, 31));
    const int none = addWorkload(5, 8, 30, QDate(2026, 9, 1), QDate(2026, 12, 31));  // no lesson given
    DB->Execute("UPDATE UROKI SET IDP=9 WHERE ID IN (SELECT TOP 2 ID FROM UROKI ORDER BY ID)");
    DB->Execute("UPDATE UROKI SET IDP=Null WHERE ID IN (SELECT TOP 1 ID FROM UROKI ORDER BY ID DESC)");
    for (int d : {2, 3, 4}) addLesson(b, QDate(2026, 9, d), 2, 0, false, 5, 6);
    addLesson(b, QDate(2026, 10, 15), 2, 0, false, 5, 6);  // on the working date: not given yet
    addLesson(b, QDate(2026, 9, 5), 2, 1, false, 5, 6);    // the main timetable
    addLesson(b, QDate(2026, 9, 6), 2, 0, true, 5, 6);     // a ban
    addLesson(untouched, QDate(2026, 9, 2), 3, 0, false, 5, 7);
    const QString figures =
        "SELECT IDN, CUR, CURP, UR_DAY, UR_DAYP, CPL, CDO, CZP, CZPD, PRAKD FROM SPNAGR ORDER BY IDN";
    auto dump = [&] {
        QStringList rows;
        auto rs = DB->OpenRecordset(figures, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->value(i).toString();
            rows << row.join(u'|');
        }
        return rows;
    };
    for (int idn : {a, b, none}) CalcItogi(idn, 0, 0);
    const QStringList alone = dump();
    EXPECT_EQ(workload(a, "CUR").toDouble(), 40);
    EXPECT_EQ(workload(a, "CURP").toDouble(), 34);
    EXPECT_EQ(workload(b, "CUR").toDouble(), 6);
    EXPECT_EQ(workload(b, "CURP").toDouble(), 6);
    EXPECT_EQ(workload(none, "CUR").toDouble(), 0);
    EXPECT_EQ(workload(none, "CURP").toDouble(), 0);
    EXPECT_TRUE(workload(untouched, "CUR").isNull() || workload(untouched, "CUR").toDouble() == 0);

    DB->Execute("UPDATE SPNAGR SET CUR=99, CURP=99, UR_DAY=99, CPL=99, CDO=99 WHERE IDN<>?", {untouched});
    CalcItogiRows({b, none, a, 0, -1});  // keys below 1 name no row
    EXPECT_EQ(dump(), alone);
}

// Every opening of a file recounts the totals: a recount that finds the stored queries, the copied bans and every
// row as it would leave them writes nothing, and one that finds any of them otherwise still writes it.
TEST_F(TotalsTest, ARecountWritesOnlyWhatItFindsOtherwise) {
    const int idn = workedExample();
    const int ban = addLesson(0, QDate(2026, 10, 20), 1, 0, true, 3);
    CalcItogi(0, 0, 0);
    const QString figures = "SELECT CUR, CURP, UR_DAY, UR_DAYP, CPL, CDO, CZP, CZPD, PRAKD FROM SPNAGR WHERE IDN=?";
    const auto row = [&] {
        QStringList values;
        auto rs = DB->OpenRecordset(figures, dao::dbOpenSnapshot, {idn});
        for (int i = 0; i < rs->FieldCount(); ++i) values << rs->value(i).toString();
        return values.join(u'|');
    };
    QString recounted = row();
    const auto writes = [] { return sqlite3_total_changes64(DB->handle()); };

    const qint64 before = writes();
    CalcItogi(0, 0, 0);
    EXPECT_EQ(writes(), before);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a copied ban's teacher changed, the count the same",
         [&] { DB->Execute("UPDATE UROKI SET IDP=8 WHERE ID=?", {ban}); },
         [&] {
             EXPECT_EQ(GetFieldValue("SELECT IDP FROM ZAPR WHERE ID=?", "IDP", {ban}).toInt(), 8);
             EXPECT_EQ(workload(idn, "CZP").toInt(), 0);
         }},
        {"a figure of the row spoiled",
         [&] {
             recounted = row();
             DB->Execute("UPDATE SPNAGR SET CPL=99 WHERE IDN=?", {idn});
         },
         [&] { EXPECT_EQ(row(), recounted); }},
        {"a stored query spoiled",
         [&] {
             DB->DeleteQueryDef("Count_Ur");
             DB->CreateQueryDef("Count_Ur", "SELECT UROKI.IDN FROM UROKI;");
         },
         [&] { EXPECT_TRUE(DB->QueryDefs["Count_Ur"].SQL.contains("10/15/2026")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const qint64 changed = writes();
        CalcItogi(0, 0, 0);
        EXPECT_GT(writes(), changed);
        c.check();
    }
}

// A recount writes a row again whatever column of it alone it finds otherwise: each recounted figure spoiled by
// itself comes back, and so do the hours given when a lesson of the row goes to another teacher past the row's hours.
TEST_F(TotalsTest, ARecountWritesARowForAnyOneColumnItFindsOtherwise) {
    const int idn = workedExample();
    CalcItogi(0, 0, 0);
    const QStringList columns{"CUR", "CURP", "UR_DAY", "UR_DAYP", "CPL", "CDO", "CZP", "CZPD", "PRAKD"};
    const auto row = [&] {
        QStringList values;
        auto rs = DB->OpenRecordset("SELECT " + columns.join(", ") + " FROM SPNAGR WHERE IDN=?", dao::dbOpenSnapshot,
                                    {idn});
        for (int i = 0; i < rs->FieldCount(); ++i) values << rs->value(i).toString();
        return values;
    };
    const QStringList recounted = row();
    const auto writes = [] { return sqlite3_total_changes64(DB->handle()); };
    for (const QString& column : columns) {
        SCOPED_TRACE(column.toStdString());
        DB->Execute("UPDATE SPNAGR SET " + column + "=99 WHERE IDN=?", {idn});
        const qint64 spoiled = writes();
        CalcItogi(0, 0, 0);
        EXPECT_GT(writes(), spoiled);
        EXPECT_EQ(row(), recounted);
    }

    // A row given more than its hours: two of its lessons going to another teacher change the teacher's own hours
    // alone (the hours given stay, nothing is left to give a day).
    SCOPED_TRACE("a row given past its hours, two lessons to another teacher");
    DB->Execute("UPDATE SPNAGR SET CHSEM=30 WHERE IDN=?", {idn});
    CalcItogi(0, 0, 0);
    ASSERT_EQ(workload(idn, "CURP").toDouble(), 40);
    DB->Execute("UPDATE UROKI SET IDP=9 WHERE ID IN (SELECT TOP 2 ID FROM UROKI ORDER BY ID)");
    const qint64 changed = writes();
    CalcItogi(0, 0, 0);
    EXPECT_GT(writes(), changed);
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 40);
    EXPECT_EQ(workload(idn, "CURP").toDouble(), 36);
    EXPECT_EQ(workload(idn, "UR_DAY").toDouble(), 0);
}

// A row whose whole period falls on days off has no working day to share its hours: the planned hours a day are its
// hours, not a division by no days, and as many are planned by the working date after it.
TEST_F(TotalsTest, ARowWhosePeriodIsAllDaysOffPlansItsHoursAsOneDay) {
    const int idn = addWorkload(1, 1, 6, QDate(2026, 10, 5), QDate(2026, 10, 6));
    for (int d : {5, 6}) addDayOff(QDate(2026, 10, d));
    CalcItogi(idn, 0, 0);
    const double perDay = workload(idn, "UR_DAYP").toDouble();
    EXPECT_TRUE(std::isfinite(perDay));
    EXPECT_EQ(perDay, 6);
    EXPECT_EQ(workload(idn, "CPL").toInt(), 6);
}
