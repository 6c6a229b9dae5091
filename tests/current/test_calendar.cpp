// Days off, practice days and planned lessons per cycle.
#include "calc_fixture.h"
#include "current/calc.h"
#include "override.h"

#include <sqlite3.h>

using CalendarTest = CalcDb;

TEST_F(CalendarTest, DaysOffAreWeekendsBeyondTheStudyWeekAndHolidaysOnce) {
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 9, 30));
    addHoliday(9, 13);  // a Sunday
    addHoliday(9, 15);  // a Tuesday
    const QString septemberDaysOff = "SELECT DAT FROM DAY_OFF WHERE DAT >= #09/01/2026# ORDER BY DAT";
    struct Case { int kolDn; int expected; };
    // September 2026: 4 Sundays, 4 Saturdays; the Sunday holiday counts once.
    for (const Case c : {Case{7, 2}, Case{6, 5}, Case{5, 9}}) {
        KolDn = c.kolDn;
        FillDayOff();
        // No workload: the span starts on 1 January 2000, so look at September only.
        const QList<QDate> off = dates(septemberDaysOff);
        EXPECT_EQ(off.size(), c.expected) << c.kolDn;
        EXPECT_TRUE(off.contains(QDate(2026, 9, 15)));
        EXPECT_EQ(off.count(QDate(2026, 9, 13)), 1);
    }
    testutil::Override<int> kolDnKept(KolDn, 7);
    FillDayOff();
    EXPECT_EQ(dates(septemberDaysOff), (QList<QDate>{QDate(2026, 9, 13), QDate(2026, 9, 15)}));
    EXPECT_EQ(dates("SELECT DAT FROM DAY_OFF ORDER BY DAT").first(), QDate(2000, 9, 13));
}

TEST_F(CalendarTest, DayOffSpanFollowsTheWorkloadAndStartsIn2000AtTheEarliest) {
    setRasp("DATNT", QVariant());
    setRasp("DATKT", QDate(2000, 1, 9));
    testutil::Override<int> kolDnKept(KolDn, 6);
    FillDayOff();  // an empty start reads as day 0 and is raised to 1 January 2000
    EXPECT_EQ(dates("SELECT DAT FROM DAY_OFF ORDER BY DAT"), (QList<QDate>{QDate(2000, 1, 2), QDate(2000, 1, 9)}));

    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 9, 7));
    addWorkload(1, 1, 10, QDate(2026, 8, 30), QDate(2026, 9, 14));
    FillDayOff();  // the workload widens the span on both sides
    EXPECT_EQ(dates("SELECT DAT FROM DAY_OFF ORDER BY DAT"),
              (QList<QDate>{QDate(2026, 8, 30), QDate(2026, 9, 6), QDate(2026, 9, 13)}));

    // An end typed a few centuries off (2926 for 2026) ends the span on 1 January 2100, not in that year.
    addWorkload(1, 1, 10, QDate(2026, 9, 1), QDate(2926, 9, 30));
    FillDayOff();
    const QList<QDate> off = dates("SELECT DAT FROM DAY_OFF ORDER BY DAT");
    ASSERT_FALSE(off.isEmpty());
    EXPECT_EQ(off.first(), QDate(2026, 8, 30));
    EXPECT_EQ(off.last(), QDate(2099, 12, 27));
}

TEST_F(CalendarTest, OverlappingPracticeRowsMarkEachWorkingDayOnce) {
    testutil::Override<int> kolDnKept(KolDn, 6);
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 9, 30));
    addHoliday(9, 8);
    addWorkload(1, 5, 0, QDate(2026, 9, 1), QDate(2026, 9, 10), 0, true);
    addWorkload(1, 5, 0, QDate(2026, 9, 5), QDate(2026, 9, 15), 0, true);
    addWorkload(1, 6, 0, QDate(2026, 9, 21), QDate(2026, 9, 22), 0, true);
    addWorkload(1, 6, 0, QDate(2026, 9, 25), QDate(2026, 9, 26), 0, true);  // a later one: the days between stay
    addWorkload(1, 5, 40, QDate(2026, 9, 1), QDate(2026, 9, 30));  // not a practice row
    addWorkload(1, 5, 0, QDate(2026, 9, 2), QDate(2026, 9, 4), 0, true);  // within the first: marks nothing twice
    addWorkload(1, 7, 0, QDate(), QDate(2026, 9, 3), 0, true);  // without its first day: marks no day
    FillDayOff();
    FillDayPr(0);
    QList<QDate> expected;
    for (int d = 1; d <= 15; ++d)
        if (d != 6 && d != 13 && d != 8) expected << QDate(2026, 9, d);  // Sundays and the holiday are days off
    EXPECT_EQ(dates("SELECT DAT FROM DAY_PR WHERE IDG=5 ORDER BY DAT"), expected);
    EXPECT_EQ(dates("SELECT DAT FROM DAY_PR WHERE IDG=6 ORDER BY DAT"),
              (QList<QDate>{QDate(2026, 9, 21), QDate(2026, 9, 22), QDate(2026, 9, 25), QDate(2026, 9, 26)}));
    EXPECT_TRUE(dates("SELECT DAT FROM DAY_PR WHERE IDG=7").isEmpty());

    // Rebuilding one group leaves the others alone.
    DB->Execute("DELETE FROM SPNAGR WHERE IDG=5");
    FillDayPr(5);
    EXPECT_TRUE(dates("SELECT DAT FROM DAY_PR WHERE IDG=5").isEmpty());
    EXPECT_EQ(dates("SELECT DAT FROM DAY_PR WHERE IDG=6").size(), 4);
}

TEST_F(CalendarTest, LessonsPerCycleFromHoursPeriodDaysOffAndPractice) {
    testutil::Override<int> kolDnKept(KolDn, 6);
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 10, 31));
    addHoliday(10, 5);  // a Monday: 8 Sundays + 1 holiday in 1.9..31.10
    const int worked = addWorkload(1, 1, 72, QDate(2026, 9, 1), QDate(2026, 10, 31));
    const int fixed = addWorkload(1, 1, 72, QDate(2026, 9, 1), QDate(2026, 10, 31), 0, false, true, 3);
    const int capped = addWorkload(1, 1, 3, QDate(2026, 9, 1), QDate(2026, 9, 2));  // 3*6/2 = 9 lessons > 3 hours
    const int onlyPractice = addWorkload(1, 2, 10, QDate(2026, 9, 7), QDate(2026, 9, 8));
    addWorkload(1, 2, 0, QDate(2026, 9, 7), QDate(2026, 9, 12), 0, true);  // group 2 on practice
    const int practiceRow = addWorkload(1, 2, 12, QDate(2026, 9, 7), QDate(2026, 9, 12), 0, true);
    // One period for two groups: only group 2 is on practice in its first week (13 days, a Sunday off).
    const int groupOne = addWorkload(1, 1, 24, QDate(2026, 9, 7), QDate(2026, 9, 19));
    const int groupTwo = addWorkload(1, 2, 24, QDate(2026, 9, 7), QDate(2026, 9, 19));
    // A row without its first or its last day has no period to count over: it keeps the CH it has.
    const int noStart = addWorkload(1, 1, 72, QDate(), QDate(2026, 10, 31), 0, false, false, 5);
    const int noEnd = addWorkload(1, 1, 72, QDate(2026, 9, 1), QDate(), 0, false, false, 5);
    FillDayOff();
    FillDayPr(0);
    CalcHours(0);
    EXPECT_EQ(workload(worked, "CH").toInt(), 8);  // 72 * 6 / 52 = 8.31
    EXPECT_EQ(workload(fixed, "CH").toInt(), 3);   // NO_CALC keeps what the user entered
    EXPECT_EQ(workload(capped, "CH").toInt(), 3);
    EXPECT_EQ(workload(onlyPractice, "CH").toInt(), 10);  // days become 1: 10*6 = 60, capped at 10 hours
    EXPECT_EQ(workload(practiceRow, "CH").toInt(), 12);   // its own practice days are not subtracted: 12*6/6
    EXPECT_EQ(workload(groupOne, "CH").toInt(), 12);      // 24*6/12
    EXPECT_EQ(workload(groupTwo, "CH").toInt(), 24);      // 24*6/6
    EXPECT_EQ(workload(noStart, "CH").toInt(), 5);
    EXPECT_EQ(workload(noEnd, "CH").toInt(), 5);

    // Halves go to the even number: 17*6/12 = 8.5 -> 8, 19*6/12 = 9.5 -> 10.
    testutil::Override<int> kolNedKept(KolNed, 1);
    testutil::Override<int> chasUrKept(ChasUr, 1);
    const int half1 = addWorkload(1, 3, 17, QDate(2026, 11, 2), QDate(2026, 11, 15));
    const int half2 = addWorkload(1, 3, 19, QDate(2026, 11, 2), QDate(2026, 11, 15));
    DB->Execute("DELETE FROM DAY_OFF");
    addDayOff(QDate(2026, 11, 3));
    addDayOff(QDate(2026, 11, 4));  // 14 days less 2 = 12
    CalcHours(3);
    EXPECT_EQ(workload(half1, "CH").toInt(), 8);
    EXPECT_EQ(workload(half2, "CH").toInt(), 10);
    EXPECT_EQ(workload(worked, "CH").toInt(), 8);  // another group's rows are left alone

    // Every opening of a file recounts the lessons per cycle: a pass that finds each CH as it would set it writes no
    // row, and one CH that differs is the one row written.
    CalcHours(0);
    const auto writes = [] { return sqlite3_total_changes64(DB->handle()); };
    qint64 before = writes();
    CalcHours(0);
    EXPECT_EQ(writes(), before);
    DB->Execute("UPDATE SPNAGR SET CH=99 WHERE IDN=?", {half1});
    before = writes();
    CalcHours(0);
    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(workload(half1, "CH").toInt(), 8);
}

// A row of many hours over a very short period is held at its hours before its count is rounded to a whole number:
// the count alone would not fit one (3,000 hours a day over two weeks of six days, one hour a lesson: 36,000), and
// the recount of every row after it would stop there with their old counts kept.
TEST_F(CalendarTest, ARowWhoseCountWouldOverflowIsHeldAtItsHoursAndTheRowsAfterItAreCounted) {
    testutil::Override<int> kolDnKept(KolDn, 6);
    testutil::Override<int> kolNedKept(KolNed, 2);
    testutil::Override<int> chasUrKept(ChasUr, 1);
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 9, 30));
    const int huge = addWorkload(1, 1, 3000, QDate(2026, 9, 1), QDate(2026, 9, 1));
    const int after = addWorkload(1, 1, 24, QDate(2026, 9, 1), QDate(2026, 9, 30));
    DB->Execute("UPDATE SPNAGR SET CH=99");
    FillDayOff();
    FillDayPr(0);
    CalcHours(0);
    EXPECT_EQ(workload(huge, "CH").toInt(), 3000);
    EXPECT_EQ(workload(after, "CH").toInt(), 11);  // 24 * 12 / 26 days (four Sundays off) = 11.1
}

// Every opening of a file rebuilds the days off: when they already stand as they would be written, nothing is
// written (no transaction, no disk sync at each start); a stored day that differs still has them all written anew.
TEST_F(CalendarTest, DaysOffThatStandAsTheyWouldBeWrittenAreNotWrittenAgain) {
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 9, 30));
    addHoliday(9, 15);
    testutil::Override<int> kolDnKept(KolDn, 6);
    FillDayOff();
    const QList<QDate> built = dates("SELECT DAT FROM DAY_OFF ORDER BY DAT");
    ASSERT_TRUE(built.contains(QDate(2026, 9, 6)));
    int commits = 0;
    sqlite3_commit_hook(DB->handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
    FillDayOff();
    EXPECT_EQ(commits, 0) << "days off written again though nothing changed";
    EXPECT_EQ(dates("SELECT DAT FROM DAY_OFF ORDER BY DAT"), built);
    for (const char* tamper : {"DELETE FROM DAY_OFF WHERE DAT = #09/06/2026#",
                               "INSERT INTO DAY_OFF (DAT) VALUES (#09/09/2026#)",
                               "INSERT INTO DAY_OFF (DAT) VALUES (#09/06/2026#)",
                               "UPDATE DAY_OFF SET DAT = #09/09/2026# WHERE DAT = #09/06/2026#",
                               // a day off without its date, as another program may leave one
                               "INSERT INTO DAY_OFF (DAT) VALUES (Null)"}) {
        SCOPED_TRACE(tamper);
        DB->Execute(QString::fromUtf8(tamper));
        commits = 0;
        FillDayOff();
        EXPECT_GT(commits, 0);
        EXPECT_EQ(dates("SELECT DAT FROM DAY_OFF ORDER BY DAT"), built);
    }
    sqlite3_commit_hook(DB->handle(), nullptr, nullptr);
}
