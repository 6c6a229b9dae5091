// Lessons beyond the norm, placed counts and the timetable lookups.

#include "calc_fixture.h"
#include "current/calc.h"
#include "failnextupdate.h"
#include "current/workingstate.h"
#include "override.h"

using NormTest = CalcDb;

TEST_F(NormTest, CurrentTimetableNormByHours) {
    struct Case { int chasUr; int chsem; int lessons; QList<bool> expected; };
    const Case cases[] = {
        {2, 10, 7, {false, false, false, false, false, true, true}},
        {2, 11, 7, {false, false, false, false, false, false, true}},
        {2, 11, 6, {false, false, false, false, false, false}},
        {2, 0, 3, {true, true, true}},
        {1, 10, 11, QList<bool>(11, false)},
        {1, 10, 12, {false, false, false, false, false, false, false, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        ChasUr = c.chasUr;
        const int idn = addWorkload(1, 1, c.chsem, QDate(2026, 9, 1), QDate(2026, 12, 31));
        // Two lessons a day, so the boundary also falls between lessons of one date.
        for (int j = 0; j < c.lessons; ++j) addLesson(idn, QDate(2026, 9, 1).addDays(j / 2), 1 + j % 2);
        addLesson(idn, QDate(2026, 9, 1), 5, 0, true);  // a ban is never flagged
        SetMore(idn, 0);
        EXPECT_EQ(moreFlags(idn), c.expected) << c.chasUr << " " << c.chsem << " " << c.lessons;
        auto ban = DB->OpenRecordset("SELECT MORE FROM UROKI WHERE IDN=? AND ZP<>0", dao::dbOpenSnapshot, {idn});
        EXPECT_EQ(ban->value(0).toInt(), 0);
    }
}

TEST_F(NormTest, FlagsAreClearedWhenTheNormGrows) {
    const int idn = addWorkload(1, 1, 2, QDate(2026, 9, 1), QDate(2026, 12, 31));
    for (int j = 0; j < 3; ++j) addLesson(idn, QDate(2026, 9, 1 + j), 1);
    SetMore(idn, 0);
    EXPECT_EQ(moreFlags(idn), (QList<bool>{false, true, true}));
    DB->Execute("UPDATE SPNAGR SET CHSEM=20 WHERE IDN=?", {idn});
    SetMore(idn, 0);
    EXPECT_EQ(moreFlags(idn), (QList<bool>{false, false, false}));
}

TEST_F(NormTest, MainTimetableCountsOneCycleOfTheReferenceCalendar) {
    testutil::Override<int> kolNedKept(KolNed, 2);
    const QDate monday(1999, 9, 6);
    struct Case { int lessons; bool beyond; };
    for (const Case c : {Case{5, true}, Case{4, false}}) {
        const int idn = addWorkload(1, 1, 40, QDate(2026, 9, 1), QDate(2026, 12, 31), 0, false, false, 4);
        for (int j = 0; j < c.lessons; ++j) addLesson(idn, monday.addDays(j * 2), 1, 1);
        const int week3 = addLesson(idn, monday.addDays(15), 1, 1);  // outside a two-week cycle
        addLesson(idn, monday, 1, 2);                                 // another project
        SetMore(idn, 1);
        EXPECT_EQ(workload(idn, "NAZNA").toInt(), c.lessons);
        EXPECT_EQ(moreFlags(idn, 1), QList<bool>(c.lessons, c.beyond) << false);
        auto outside = DB->OpenRecordset("SELECT MORE FROM UROKI WHERE ID=?", dao::dbOpenSnapshot, {week3});
        EXPECT_EQ(outside->value(0).toInt(), 0);
    }
}

TEST_F(NormTest, CalcNaznaForAGroupLeavesOtherGroups) {
    const int a = addWorkload(1, 1, 40, QDate(2026, 9, 1), QDate(2026, 12, 31));
    const int b = addWorkload(1, 2, 40, QDate(2026, 9, 1), QDate(2026, 12, 31));
    for (int j = 0; j < 3; ++j) {
        addLesson(a, QDate(1999, 9, 6 + j), 1, 1);
        addLesson(b, QDate(1999, 9, 6 + j), 2, 1);
    }
    CalcNazna(1, 1);
    EXPECT_EQ(workload(a, "NAZNA").toInt(), 3);
    EXPECT_EQ(workload(b, "NAZNA").toInt(), 0);
    CalcNazna(1, 0);
    EXPECT_EQ(workload(b, "NAZNA").toInt(), 3);

    SetMoreAll();  // keys 1..n of a freshly filled database, project 1
    EXPECT_EQ(workload(a, "NAZNA").toInt(), 3);
}

TEST_F(NormTest, TimetableLookups) {
    EXPECT_EQ(MaxUr(), 4);  // no lessons
    setRasp("VEROS", 3);
    addLesson(1, QDate(2026, 9, 1), 255, 0, true);
    EXPECT_EQ(MaxUr(), 4);  // a whole-day ban is ignored
    addLesson(1, QDate(2026, 9, 1), 7, 3);
    addLesson(1, QDate(2026, 9, 1), 9, 2);  // a project not in use
    EXPECT_EQ(MaxUr(), 7);
    addLesson(1, QDate(2026, 9, 2), 25, 0);
    EXPECT_EQ(MaxUr(), 20);

    EXPECT_FALSE(CountUr0());
    addLesson(1, QDate(2026, 9, 3), 0, 2, true);
    EXPECT_FALSE(CountUr0());  // project 2 does not count
    addLesson(1, QDate(2026, 9, 3), 0, 1, true);
    EXPECT_TRUE(CountUr0());

    const QDate d(2026, 10, 1);
    addLesson(1, d, 2, 0, true, 0, 0, 11);  // only a ban of classroom 11
    EXPECT_TRUE(FindUrok(2, 11, d, 2, 0, 0));
    addLesson(1, d, 2, 0, false, 0, 0, 11);
    EXPECT_FALSE(FindUrok(2, 11, d, 2, 0, 0));
    EXPECT_TRUE(FindUrok(2, 11, d, 2, 1, 0));  // another version
    addLesson(1, d, 3, 0, false, 7, 0, 0);
    DB->Execute("UPDATE UROKI SET IDGG=1 WHERE IDP=7");
    EXPECT_TRUE(FindUrok(0, 7, d, 3, 0, 0));  // a teacher is looked up in a subgroup
    EXPECT_FALSE(FindUrok(0, 7, d, 3, 0, 1));

    addLesson(1, d, 4, 1, true, 0, 5, 0);  // a ban of group 5 in project 1
    EXPECT_TRUE(FindZapr(1, 5, d, 4, 0));
    EXPECT_FALSE(FindZapr(1, 5, d, 4, 3));
    addLesson(1, d, 255, 0, true, 0, 5, 0);
    EXPECT_TRUE(FindZapr(1, 5, d, 1, 0));  // a whole-day ban does not answer for a lesson number

    // The change counter is read as it stands; a counter cleared by another program reads as 0.
    EXPECT_EQ(GetRef(), 0);
    setRasp("REF", 17);
    EXPECT_EQ(GetRef(), 17);
    DB->Execute("UPDATE RASP SET REF=Null");
    EXPECT_EQ(GetRef(), 0);

    EXPECT_EQ(GetVeros(), 3);
    setRasp("VEROS", 0);
    EXPECT_EQ(GetVeros(), 1);
    CloseRs(rsRasp);
    EXPECT_EQ(GetVeros(), 1);
}

// Lessons that name no workload have no norm: recounting the empty key flags none of them and clears none.
TEST_F(NormTest, TheEmptyKeyLeavesTheFlagsOfLessonsWithoutAWorkload) {
    const int loose = addLesson(0, QDate(2026, 9, 1), 1);
    const int flagged = addLesson(0, QDate(2026, 9, 2), 1);
    const int main = addLesson(0, QDate(1999, 9, 6), 1, 1);
    DB->Execute("UPDATE UROKI SET MORE=True WHERE ID=?", {flagged});
    for (int idr : {0, 1}) SetMore(0, idr);
    auto rs = DB->OpenRecordset("SELECT ID, MORE FROM UROKI ORDER BY ID", dao::dbOpenSnapshot);
    QStringList flags;
    for (; !rs->Eof(); rs->MoveNext()) flags << rs->value(0).toString() + ":" + rs->value(1).toString();
    EXPECT_EQ(flags, QStringList({QString::number(loose) + ":false", QString::number(flagged) + ":true",
                                  QString::number(main) + ":false"}));
}

// The marking of every workload row at once, failed by the engine at its first write to the lessons, after the placed
// counts were written: the counts are taken back with it, the usage log says so, and the rows are marked one by one
// with the same result.
TEST_F(NormTest, AMarkingFailedAtTheLessonsIsTakenBackLoggedAndDoneRowByRow) {
    testutil::Override<int> kolNedKept(KolNed, 2);
    const QDate monday(1999, 9, 6);
    const int beyond = addWorkload(1, 1, 40, QDate(2026, 9, 1), QDate(2026, 12, 31), 0, false, false, 1);
    const int within = addWorkload(1, 2, 40, QDate(2026, 9, 1), QDate(2026, 12, 31), 0, false, false, 4);
    for (int j = 0; j < 2; ++j) {
        addLesson(beyond, monday.addDays(j), 1, 1);
        addLesson(within, monday.addDays(j), 2, 1);
    }
    ASSERT_TRUE(testutil::RefuseNextUpdates("main.UROKI"));
    const qint64 logBefore = testutil::readFile(dir_.file("logger")).size();
    MarkBeyondNorm();
    EXPECT_EQ(testutil::UpdatesToRefuse(), 0) << "the marking never wrote to the lessons";
    EXPECT_EQ(DB->transactionLevel(), 0);
    EXPECT_EQ(workload(beyond, "NAZNA").toInt(), 2);
    EXPECT_EQ(workload(within, "NAZNA").toInt(), 2);
    EXPECT_EQ(moreFlags(beyond, 1), (QList<bool>{true, true}));
    EXPECT_EQ(moreFlags(within, 1), (QList<bool>{false, false}));
    const QString added = QString::fromUtf8(testutil::readFile(dir_.file("logger")).mid(logBefore));
    EXPECT_TRUE(added.contains("Отметка занятий сверх нормы: ") && added.contains("сбой записи") &&
                added.contains("(пересчет по строкам нагрузки)"))
        << added.toStdString();
}
