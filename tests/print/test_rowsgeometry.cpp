// The arithmetic of the prints with the objects as rows, without a sheet.
#include <gtest/gtest.h>

#include "print/printchoice.h"
#include "print/rowsgeometry.h"

// Checks the arithmetic that places timetable text on three sheets, whose frames come from
// OsnFrame, TwoWeekFrame and OsnTekFrame. A frame is built from the cycle's sizes or the print
// choice, then asked for columns, band rows and lesson rows, which are compared with worked
// numbers. RowLessonPlace and TwoWeekLessonPlace split a block between subject, classroom and
// teacher. In the first table a band has two rows per pair, with at least four pairs plus one for
// lesson 0, so maxUr 4 with lesson 0 gives 10 rows.
TEST(OsnGeometry, WidthsColumnsAndBandsOfTheCycle) {
    struct Case {
        int kolNed, kolDn, kolPgr;
        bool classrooms;
        int maxUr;
        bool zero;
        int W, L, bandHeight, lastRowOf3;
    };
    const Case cases[] = {
        {2, 6, 2, false, 0, false, 5, 64, 8, 32},                                             // no lesson: four pairs
        {2, 6, 2, false, 6, false, 5, 64, 12, 44}, {1, 5, 3, false, 4, true, 7, 39, 10, 38},  // lesson 0 adds a pair
        {2, 6, 4, true, 3, false, 5, 64, 8, 32},  // classrooms ignore the subgroups
        {4, 7, 2, false, 8, true, 5, 144, 18, 62},
    };
    for (const Case& t : cases) {
        const OsnGeometry g = OsnFrame(t.kolNed, t.kolDn, t.kolPgr, t.classrooms, t.maxUr, t.zero);
        EXPECT_EQ(g.W, t.W) << t.kolNed << t.kolPgr;
        EXPECT_EQ(g.L(), t.L) << t.kolNed << t.kolPgr;
        EXPECT_EQ(g.bandHeight(), t.bandHeight) << t.maxUr;
        EXPECT_EQ(g.lastRow(3), t.lastRowOf3) << t.maxUr;
    }
}

TEST(OsnGeometry, TwoWeeksOfSixDaysForTwoSubgroups) {
    const OsnGeometry g = OsnFrame(2, 6, 2, false, 4, false);
    QList<int> zero;
    // Each day block opens with a zero-width column, at 5, 10 and so on up to 60 for twelve blocks
    // of width 5; 65 closes the grid one column after its last, 64.
    for (int c = 5; c <= 65; c += 5) zero << c;
    EXPECT_EQ(g.zeroWidthColumns(), zero);
    EXPECT_EQ(g.weekCaptionColumn(1), 6);
    // Week 2 begins with block 7, whose first column is 5 + 6 * 5 = 35, and the caption stands one
    // column further because 35 has no width.
    EXPECT_EQ(g.weekCaptionColumn(2), 36);
    EXPECT_EQ(g.weekCaption(1), "Н е д е л я   1");
    EXPECT_EQ(g.weekCaption(2), "Н е д е л я   2");
    EXPECT_EQ(g.weekLast(1), 34);
    EXPECT_EQ(g.weekLast(2), 64);
    EXPECT_EQ(g.F(1), 5);
    EXPECT_EQ(g.F(12), 60);
    // Bands of eight rows from row 9; lesson 3 of the second object.
    EXPECT_EQ(g.band(2), 17);
    EXPECT_EQ(g.pairRow(2, 3), 21);
    EXPECT_EQ(OsnFrame(1, 6, 2, false, 4, false).weekCaption(1), "");
}

TEST(OsnGeometry, LessonZeroTakesTheBandsFirstPair) {
    const OsnGeometry g = OsnFrame(1, 6, 2, false, 4, true);
    EXPECT_EQ(g.firstLesson(), 0);
    EXPECT_EQ(g.pairRow(1, 0), 9);
    EXPECT_EQ(g.pairRow(1, 1), 11);
    // Lesson 0 makes a band five pairs or ten rows high, so the second object starts at 9 + 10 =
    // 19.
    EXPECT_EQ(g.pairRow(2, 0), 19);
}

TEST(OsnGeometry, DayBlockOfAReferenceDate) {
    const OsnGeometry g = OsnFrame(2, 6, 2, false, 4, false);
    const struct {
        QDate date;
        int block;
    } cases[] = {
        {QDate(1999, 9, 6), 1},                             // week 1 Monday
        {QDate(1999, 9, 11), 6},                            // week 1 Saturday
        {QDate(1999, 9, 12), 0},                            // Sunday: no block
        {QDate(1999, 9, 13), 7},                            // week 2 Monday
        {QDate(1999, 9, 18), 12}, {QDate(1999, 9, 20), 0},  // beyond the cycle
        {QDate(1999, 9, 5), 0},
    };
    // Blocks count study days, not calendar days: 13 September 1999 is seven days after the first
    // Monday, yet its block is 6 + 1 = 7, since Sunday has none.
    for (const auto& t : cases) EXPECT_EQ(g.dayBlock(t.date), t.block) << t.date.toString().toStdString();
}

TEST(RowLessonPlace, WhereALessonsTextsGo) {
    struct Case {
        int W, kolPgr, subgroup;
        bool classrooms;
        RowLessonCells want;
    };
    // c = 6, the lesson column of the first block.
    const Case cases[] =
        {
            {5, 2, 0, false, {6, 9, 6, 8, 9}},  // whole group: merged, classroom in the block's last column
            {5, 2, 1, false, {6, 7, 6, 0, 0}},    {5, 2, 2, false, {8, 9, 8, 0, 0}},
            {7, 3, 0, false, {6, 11, 6, 10, 11}}, {7, 3, 3, false, {10, 11, 10, 0, 0}},
            {5, 2, 2, true, {6, 9, 6, 8, 9}},  // classrooms: the group in the last column, every lesson spread
        };
    for (const Case& t : cases) {
        // Subgroup s starts at 6 + 2 * (s - 1) and has its classroom in the next column, so
        // subgroup 3 gets 10 and 11. A merge end of 0 means that nothing is merged.
        const RowLessonCells p = RowLessonPlace(6, t.W, t.kolPgr, t.subgroup, t.classrooms);
        EXPECT_EQ(p.subject, t.want.subject) << t.W << ' ' << t.subgroup;
        EXPECT_EQ(p.room, t.want.room) << t.W << ' ' << t.subgroup;
        EXPECT_EQ(p.teacher, t.want.teacher) << t.W << ' ' << t.subgroup;
        EXPECT_EQ(p.mergeUpper, t.want.mergeUpper) << t.W << ' ' << t.subgroup;
        EXPECT_EQ(p.mergeLower, t.want.mergeLower) << t.W << ' ' << t.subgroup;
    }
}

TEST(TwoWeekGeometry, BlocksColumnLimitAndSlots) {
    struct Case {
        int kolPgr, maxUr;
        bool zero;
        int B, Nmax, band1, slot12, lastRow6;
    };
    // Four columns stand left of the blocks, so Nmax is (16384 - 4) / B rounded down, with Excel's
    // column limit; for B = 8 that is 2047. A slot takes four rows and the bands start at row 8,
    // with at least four slots in each.
    const Case cases[] = {
        {2, 3, false, 4, 4095, 24, 28, 103}, {3, 4, false, 6, 2730, 24, 28, 103}, {2, 6, false, 4, 4095, 32, 36, 151},
        {2, 4, true, 4, 4095, 28, 36, 127},  // slot 0 first: lesson 2 is the third slot
        {4, 4, false, 8, 2047, 24, 28, 103},
    };
    for (const Case& t : cases) {
        const TwoWeekGeometry g = TwoWeekFrame(t.kolPgr, t.maxUr, t.zero);
        EXPECT_EQ(g.B(), t.B) << t.kolPgr;
        EXPECT_EQ(g.Nmax(), t.Nmax) << t.kolPgr;
        EXPECT_EQ(g.band(1), t.band1) << t.maxUr << t.zero;
        EXPECT_EQ(g.slot(1, 2), t.slot12) << t.maxUr << t.zero;
        EXPECT_EQ(g.lastRow(6), t.lastRow6) << t.maxUr << t.zero;
    }
    EXPECT_EQ(TwoWeekFrame(2, 4, false).lastColumn(63), 256);
    // Blocks count from 0 here, so block 2 starts at 5 + 2 * 4 = 13.
    EXPECT_EQ(TwoWeekFrame(2, 4, false).block(2), 13);
}

TEST(TwoWeekLessonPlace, SubgroupsAndTheWholeGroup) {
    const RowLessonCells whole = TwoWeekLessonPlace(5, 4, 0);
    EXPECT_EQ(whole.subject, 5);
    EXPECT_EQ(whole.room, 8);
    EXPECT_EQ(whole.mergeUpper, 7);
    EXPECT_EQ(whole.mergeLower, 8);
    const RowLessonCells second = TwoWeekLessonPlace(5, 4, 2);
    EXPECT_EQ(second.subject, 7);
    EXPECT_EQ(second.room, 8);
    EXPECT_EQ(second.teacher, 7);
    EXPECT_EQ(second.mergeUpper, 0);
}

TEST(OsnTekGeometry, PeriodBlocksAndStudyDates) {
    struct Case {
        int PrnPer;
        QDate date;
        QString days;
        int tip, kolPgr;
        QDate start;
        int D, W;
        QList<QDate> dates;
    };
    const QDate wed(2026, 9, 9), mon(2026, 9, 7), fri(2026, 9, 11);
    const Case cases[] = {
        {0, wed, "6", 1, 2, wed, 1, 5, {wed}},
        {1, wed, "6", 1, 2, mon, 6, 5, {mon, mon.addDays(1), wed, wed.addDays(1), fri, fri.addDays(1)}},
        // Four days from a Friday: Sunday takes no block, Monday the third.
        {2, fri, "4", 2, 2, fri, 4, 5, {fri, fri.addDays(1), fri.addDays(3)}},
        {2, fri, "", 1, 3, fri, 0, 7, {}},
        {0, QDate(2026, 9, 13), "6", 1, 3, QDate(2026, 9, 13), 1, 7, {}},  // a Sunday: no date
    };
    for (const Case& t : cases) {
        PrintChoice c;
        c.PrnPer = t.PrnPer;
        c.PrnTip = t.tip;
        c.date = t.date;
        c.days = t.days;
        const OsnTekGeometry g = OsnTekFrame(c, 6, t.kolPgr);
        EXPECT_EQ(g.start, t.start) << t.PrnPer;
        // D follows the period and not the dates: four days from a Friday keep D at 4 though
        // Sunday leaves three study dates, and a single Sunday keeps D at 1 with none.
        EXPECT_EQ(g.D, t.D) << t.PrnPer;
        EXPECT_EQ(g.W, t.W) << t.PrnPer;
        EXPECT_EQ(g.studyDates(), t.dates) << t.PrnPer;
    }
}

TEST(OsnTekGeometry, BandsRowsAndDateCondition) {
    OsnTekGeometry g;
    g.W = 5;
    g.D = 6;
    g.start = QDate(2026, 9, 7);
    EXPECT_EQ(g.lastGridColumn(), 34);
    // block counts from 0 while lessonRow counts its objects from 1: 5 + 2 * 5 = 15, and 9 + 8 =
    // 17 for the second object.
    EXPECT_EQ(g.block(2), 15);
    EXPECT_EQ(g.H(), 8);
    EXPECT_EQ(g.lessonRow(2, 1), 17);
    g.L0 = true;
    g.M = 6;
    EXPECT_EQ(g.H(), 14);
    EXPECT_EQ(g.lessonRow(1, 0), 9);
    EXPECT_EQ(g.lessonRow(2, 1), 25);
    // Without objects the grid ends at row 8, just above the first band.
    EXPECT_EQ(g.lastGridRow(0), 8);
    EXPECT_EQ(g.dateCondition(), "((UROKI.DAT) >= #09/07/2026#) And ((UROKI.DAT) <= #09/12/2026#) And ");
    g.D = 1;
    EXPECT_EQ(g.dateCondition(), "((UROKI.DAT) = #09/07/2026#) And ");
}
