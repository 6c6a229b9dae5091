// The figures of the fulfilment and analysis lists and of their prints, without windows or database.
#include <gtest/gtest.h>

#include "reports/pfrules.h"

namespace {
const QVariant none;
}

TEST(FulfilmentFigures, PercentagesAndPlansRoundHalvesToEven) {
    const struct {
        QVariant part, whole;
        const char* text;
    } percents[] = {
        {1, 8, "12"},     // 12.5
        {3, 8, "38"},     // 37.5
        {26, 108, "24"},  //
        {5, 0, " "},      // nothing planned
        {5, -2, " "},     //
        {none, 8, ""},    // no hours done
        {5, none, ""},    // no plan given
    };
    for (const auto& c : percents)
        EXPECT_EQ(pf::PercentText(c.part, c.whole), QString::fromUtf8(c.text)) << c.part.toString().toStdString();

    const struct {
        double urDay;
        const char* day;
        const char* cycle;
    } plans[] = {
        {0.125, "0,12", "1,4"},  // 0.12 × 2 × 6 = 1.44
        {0.375, "0,38", "4,6"},  // 0.38 × 12 = 4.56
        {2.5, "2,50", "30,0"},
        {0, "0,00", "0,0"},
    };
    for (const auto& c : plans) {
        SCOPED_TRACE(c.urDay);
        EXPECT_EQ(pf::DayPlanText(c.urDay), QString::fromUtf8(c.day));
        EXPECT_EQ(pf::CyclePlanText(c.urDay, 2, 6), QString::fromUtf8(c.cycle));
    }
    EXPECT_EQ(pf::DayPlanText(none), "");
    EXPECT_EQ(pf::CyclePlanText(none, 2, 6), "");
    // Placed hours less the plan per cycle: 8 − 1.4, and nothing placed against 6 hours.
    EXPECT_EQ(pf::CycleDeviationText(8, 0.125, 2, 6), "6,6");
    EXPECT_EQ(pf::CycleDeviationText(0, 0.5, 2, 6), "-6,0");
    // Nothing to compare without either figure.
    EXPECT_EQ(pf::CycleDeviationText(none, 0.5, 2, 6), "");
    EXPECT_EQ(pf::CycleDeviationText(8, none, 2, 6), "");
}

TEST(FulfilmentFigures, AnObjectWithoutWorkloadShowsBlanks) {
    EXPECT_EQ(pf::SummaryCells({}, 2, 6), QStringList(12, " "));
    pf::SummaryValues v{72, 20, 52, 0, 20, 0.125, 8};
    EXPECT_EQ(pf::SummaryCells(v, 2, 6),
              (QStringList{"72", "20", "20", "52", "28", "0", "20", " ", "0,12", "1,4", "8", "6,6"}));
}

TEST(FulfilmentFigures, DaysLeftCountFromTheReportDateOrALaterStart) {
    const QDate report(2022, 10, 20);
    const struct {
        QVariant start, end;
        double days;
    } cases[] = {
        {QDate(2022, 9, 1), QDate(2022, 9, 30), 0},     // ended before the report date
        {QDate(2022, 9, 1), QDate(2022, 10, 20), 0},    // ends on it
        {QDate(2022, 9, 1), QDate(2022, 10, 30), 10},   //
        {QDate(2022, 10, 24), QDate(2022, 10, 30), 6},  // starts after it
        {none, QDate(2022, 10, 30), 0},                 // no start
        {QDate(2022, 9, 1), none, 0},                   // no end
    };
    for (const auto& c : cases) EXPECT_EQ(pf::DaysLeft(c.start, c.end, report), c.days) << c.days;
    EXPECT_EQ(pf::DaysLeft(QDate(2022, 9, 1), QDate(2022, 10, 30), QDate()), 0);  // no report date

    EXPECT_EQ(pf::StudyDaysText(0, 4, 0, 1, 6, 4), "0,0");
    EXPECT_EQ(pf::StudyDaysText(30, 4, 0, 1, 6, 4), "23,5");
    EXPECT_EQ(pf::StudyDaysText(30, none, none, none, 5, 8), "29,4");  // 29.375
}

TEST(AnalysisFigures, WeeklyAndDailyHoursFromTheLessonsPerCycle) {
    const struct {
        int mode;
        QVariant count, hours, lessons;
        int chasUr, kolNed, kolDn;
        pf::AnalysisCells cells;
    } cases[] = {
        {0, 3, 144, 9, 2, 2, 6, {"3", "144", "9", "1,5"}},
        {1, 2, 36.5, 9, 1, 4, 6, {"2", "36,5", "2,2", "0,4"}},  // W = 2.25 → 2.2
        // A type of three classrooms: per classroom 10 / 3 and 10 / 5 / 3.
        {3, 3, 200, 10, 2, 2, 5, {"3", "200", "3", "0,7"}},
        // A type without classrooms divides by one.
        {3, none, 200, 10, 2, 2, 5, {"0", "200", "10", "2,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const pf::AnalysisCells got =
            pf::AnalysisFigures(c.mode, c.count, c.hours, c.lessons, c.chasUr, c.kolNed, c.kolDn);
        EXPECT_EQ(QStringList({got.count, got.hours, got.weekly, got.daily}),
                  QStringList({c.cells.count, c.cells.hours, c.cells.weekly, c.cells.daily}));
    }
}

TEST(FulfilmentPrint, StoredChoicesAndTheTotalsRow) {
    EXPECT_EQ(pf::PrintedColumns("10101", 5), (QList<bool>{true, false, true, false, true}));
    EXPECT_EQ(pf::PrintedColumns("0", 5), (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(pf::PrintedColumns(" 1x2 ", 3), (QList<bool>{true, false, true}));
    EXPECT_EQ(pf::PrintedColumns("", 2), (QList<bool>{true, true}));

    QVector<double> sums(31, 0.0);
    sums[2] = 8;
    sums[3] = 1;
    sums[10] = 6;
    QVariantList t = pf::FulfilmentTotals(false, sums, 2);
    EXPECT_EQ(t[1], "Итого:");
    EXPECT_EQ(t[6].toDouble(), 12);  // 1 / 8 × 100
    EXPECT_EQ(t[9], "");             // no plan due
    EXPECT_EQ(t[10].toDouble(), 6);

    sums.fill(0);
    sums[7] = 40;
    sums[8] = 15;
    sums[12] = 0;
    sums[15] = 0.25;
    sums[21] = 5;
    sums[26] = 0.5;
    t = pf::FulfilmentTotals(true, sums, 2);
    EXPECT_EQ(t[8].toDouble(), 15);
    EXPECT_EQ(t[11].toDouble(), 38);  // 37.5
    EXPECT_EQ(t[14], "");
    EXPECT_EQ(t[15].toDouble(), 0.1);  // 0.125 on average
    EXPECT_EQ(t[21].toDouble(), 2.5);
    EXPECT_EQ(t[26].toDouble(), 0.2);  // 0.25
    for (int k : {2, 6, 19, 20, 27, 30}) EXPECT_FALSE(t[k].isValid()) << k;

    // A detail of no rows totals its averaged columns as 0, not as a division by no rows.
    sums.fill(0);
    t = pf::FulfilmentTotals(true, sums, 0);
    for (int k : {15, 21, 26}) EXPECT_EQ(t[k], QVariant(0.0)) << k;
}
