// The timesheet arithmetic apart from any sheet: periods, day slots and their headers, days off, the day
// cells, the day and hour totals, the absence reasons and the columns of form ОКУД 0504421.
#include <gtest/gtest.h>

#include "reports/repfg.h"
#include "reports/tabelcalc.h"
#include "testutil.h"

using namespace tabel;

namespace {

QDate d(int day, int month, int year = 2025) { return QDate(year, month, day); }

QStringList texts(const QList<QVariant>& values) {
    QStringList out;
    for (const QVariant& v : values) out << v.toString();
    return out;
}

}  // namespace

TEST(TimesheetPeriod, RunsAMonthFromAnyDayAndDaysTheNextMonthLacksRunOn) {
    struct Case {
        QDate start, end;
        int days;
    } cases[] = {
        {d(31, 1), d(3, 3), 31},  // a year of 365 days: 31 February is 3 March
        {d(31, 1, 2024), d(2, 3, 2024), 31},
        {d(15, 3), d(15, 4), 31},
        {d(10, 4), d(10, 5), 30},
        {d(1, 2), d(1, 3), 28},
        {d(30, 12), d(30, 1, 2026), 31},
    };
    for (const Case& c : cases) {
        const Period p = MonthFrom(c.start);
        EXPECT_EQ(p.d2, c.end) << c.start.toString().toStdString();
        EXPECT_EQ(p.days(), c.days) << c.start.toString().toStdString();
    }
    EXPECT_EQ(MonthFrom(d(31, 1)).text(), QStringLiteral("31.01.2025-02.03.2025"));
    EXPECT_EQ(CalendarMonth(9, 2024).text(), QStringLiteral("01.09.2024-30.09.2024"));
}

TEST(TimesheetSlots, HeadersShowTheDayNumbersOfThePeriodAndXPastItsEnd) {
    const Period march15 = MonthFrom(d(15, 3));
    const QStringList h = texts(SlotHeaders(march15));
    ASSERT_EQ(h.size(), 31);
    EXPECT_EQ(h.mid(0, 15),
              QStringList({"15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"}));
    EXPECT_EQ(h.mid(15),
              QStringList({"30", "31", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}));
    // Slot 1..15 in row 13 from column E, 16..31 in row 16 from column E.
    EXPECT_EQ(SlotOf(march15, d(2, 4)), 19);
    EXPECT_EQ(SlotHeaderRow(19), 16);
    EXPECT_EQ(SlotColumn(19), 8);
    EXPECT_TRUE(SlotInLowerRow(19));
    EXPECT_EQ(SlotColumn(1), 5);
    EXPECT_EQ(SlotColumn(15), 19);
    EXPECT_EQ(SlotColumn(31), 20);

    EXPECT_EQ(texts(SlotHeaders(MonthFrom(d(10, 4)))).last(), QStringLiteral("X"));
    EXPECT_EQ(texts(SlotHeaders(MonthFrom(d(10, 4)))).at(29), QStringLiteral("9"));
    // A period from the 1st keeps the template's own headers.
    EXPECT_TRUE(SlotHeaders(MonthFrom(d(1, 2))).isEmpty());
}

TEST(TimesheetSlots, ADateTakesTheSlotOfItsDistanceFromTheFirstDay) {
    // From 30 January 2025 both 1 February and 1 March show "1"; each keeps a slot of its own.
    const Period p = MonthFrom(d(30, 1));
    EXPECT_EQ(SlotOf(p, d(1, 2)), 3);
    EXPECT_EQ(SlotOf(p, d(1, 3)), 31);
    EXPECT_EQ(SlotOf(p, d(29, 1)), 0);
    EXPECT_EQ(SlotOf(p, p.d2), 0);

    TeacherMonth m;
    m.lessons = {{d(1, 2), 1}, {d(1, 3), 2}};
    const T13Block b = ComputeT13(p, m, 2, 7, {});
    EXPECT_EQ(b.cells[2].value(), QVariant(2.0));
    EXPECT_EQ(b.cells[30].value(), QVariant(4.0));
    EXPECT_EQ(b.hours, 6);
    EXPECT_EQ(b.hoursFirstHalf, 2);
}

TEST(TimesheetDaysOff, TheStudyWeekAndTheHolidaysMarkDaysOff) {
    const Holidays holidays{HolidayKey(1, 1), HolidayKey(5, 9)};
    struct Case {
        QDate date;
        int kolDn;
        bool off;
    } cases[] = {
        {d(4, 10), 5, true},   // Saturday
        {d(5, 10), 5, true},   // Sunday
        {d(3, 10), 5, false},  // Friday
        {d(4, 10), 6, false},     {d(5, 10), 6, true},
        {d(5, 10), 7, false},     {d(9, 5), 7, true},  // a holiday, every year
        {d(9, 5, 2031), 7, true}, {d(1, 1, 2026), 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDayOff(c.date, c.kolDn, holidays), c.off)
            << c.date.toString().toStdString() << " kolDn " << c.kolDn;
}

TEST(TimesheetT13, DayCellsJoinHoursBanCodesAndTheDayOffMark) {
    // October 2025 from the 1st: the 4th and 5th are the first weekend, the 9th a holiday.
    const Period p = MonthFrom(d(1, 10));
    TeacherMonth m;
    m.lessons = {{d(1, 10), 2}, {d(9, 10), 1}, {d(20, 10), 3}};
    m.bans = {{d(2, 10), QStringLiteral("Б"), true, false},
              {d(3, 10), QStringLiteral("К"), true, true},
              {d(9, 10), QStringLiteral("ОТ"), false, false},
              {d(9, 10), QStringLiteral("У"), false, false}};
    m.absences = {{QStringLiteral("Б"), 1}};
    const T13Block b = ComputeT13(p, m, 2, 5, {HolidayKey(10, 9)});
    EXPECT_EQ(b.cells[0].value(), QVariant(4.0));
    EXPECT_EQ(b.cells[1].value(), QVariant(QStringLiteral("Б")));
    EXPECT_EQ(b.cells[2].value(), QVariant(QStringLiteral("К")));
    EXPECT_EQ(b.cells[3].value(), QVariant(QStringLiteral("В")));
    EXPECT_EQ(b.cells[8].value(), QVariant(QStringLiteral("2 ОТ У В")));
    EXPECT_EQ(b.cells[19].value(), QVariant(6.0));
    EXPECT_FALSE(b.cells[6].value().isValid());
    EXPECT_FALSE(b.cells[30].missing);
    // Hours: everything taught, the holiday included.
    EXPECT_EQ(b.hoursFirstHalf, 6);
    EXPECT_EQ(b.hours, 12);
    // Days 1..15: 15 less two weekends (4, 5, 11, 12), the holiday and the whole-day absence of the 2nd; the
    // working-day reason of the 3rd still counts.
    EXPECT_EQ(b.daysFirstHalf, 9);
    // Days 16..31 add 16 less the weekends 18, 19, 25, 26.
    EXPECT_EQ(b.days, 9 + 12);
}

TEST(TimesheetT13, TheStudyWeekDecidesWhichDaysAreOff) {
    // 10 April 2025 to 9 May: 30 days, slot 31 past the end.
    const Period p = MonthFrom(d(10, 4));
    struct Case {
        int kolDn;
        int days;
        const char* saturday;  // 12 April, slot 3
        const char* sunday;    // 13 April, slot 4
    } cases[] = {{5, 30 - 9, "В", "В"}, {6, 30 - 5, "", "В"}, {7, 30 - 1, "", ""}};
    for (const Case& c : cases) {
        const T13Block b = ComputeT13(p, {}, 2, c.kolDn, {HolidayKey(5, 1)});
        EXPECT_EQ(b.days, c.days) << c.kolDn;
        EXPECT_EQ(b.cells[2].value().toString(), QString::fromUtf8(c.saturday)) << c.kolDn;
        EXPECT_EQ(b.cells[3].value().toString(), QString::fromUtf8(c.sunday)) << c.kolDn;
        EXPECT_EQ(b.cells[30].value(), QVariant(QStringLiteral("X")));
        EXPECT_EQ(b.hours, 0);
    }
}

TEST(TimesheetT13, AtMostFourAbsenceReasonsTakeTheirPlaces) {
    TeacherMonth m;
    for (const char* code : {"Б", "К", "ОТ", "У", "НН"}) m.absences << ReasonCount{QString::fromUtf8(code), 5};
    const T13Block b = ComputeT13(MonthFrom(d(1, 9)), m, 2, 6, {});
    ASSERT_EQ(b.reasons.size(), 4);
    EXPECT_EQ(b.reasons[3].code, QStringLiteral("У"));
    EXPECT_EQ(std::vector<int>({ReasonRowOffset(0), ReasonRowOffset(1), ReasonRowOffset(2), ReasonRowOffset(3)}),
              std::vector<int>({0, 1, 0, 1}));
    EXPECT_EQ(std::vector<int>({ReasonColumn(0), ReasonColumn(1), ReasonColumn(2), ReasonColumn(3)}),
              std::vector<int>({29, 29, 31, 31}));
}

TEST(TimesheetOkud, DaysLieFourColumnsApartAroundTheFirstHalfTotals) {
    const std::pair<int, int> cases[] = {{1, 41}, {2, 45}, {15, 97}, {16, 108}, {17, 112}, {31, 168}};
    for (auto [day, column] : cases) EXPECT_EQ(OkudDayColumn(day), column) << day;
}

TEST(TimesheetOkud, HoursAbsencesAndTheReasonOfAMonth) {
    const Period sept = CalendarMonth(9, 2025);
    TeacherMonth m;
    m.lessons = {{d(6, 9), 1}, {d(15, 9), 2}, {d(16, 9), 3}};
    m.bans = {{d(1, 9), QStringLiteral("Б"), true, false},
              {d(1, 9), QStringLiteral("К"), true, false},
              {d(16, 9), QStringLiteral("Б"), true, false},
              {d(17, 9), QStringLiteral("РД"), true, true}};
    m.absences = {{QStringLiteral("Б"), 2}, {QStringLiteral("К"), 1}};
    const OkudBlock b = ComputeOkud(sept, m, 2, 6, {});
    EXPECT_EQ(b.hours[5].value(), QVariant(2.0));  // a Saturday taught: hours above
    EXPECT_FALSE(b.codes[5].value().isValid());
    EXPECT_EQ(b.codes[6].value(), QVariant(QStringLiteral("В")));  // Sunday
    EXPECT_EQ(b.codes[0].value(), QVariant(QStringLiteral("Б К")));
    EXPECT_EQ(b.codes[16].value(), QVariant(QStringLiteral("РД")));
    EXPECT_EQ(b.hoursFirstHalf, 6);
    EXPECT_EQ(b.hoursMonth, 12);
    EXPECT_EQ(b.absentFirstHalf, 2);
    EXPECT_EQ(b.absentMonth, 3);
    EXPECT_EQ(b.reason, QStringLiteral("Б"));
    // A month of 30 days leaves day 31 untouched.
    EXPECT_TRUE(b.codes[30].empty());
    EXPECT_TRUE(b.hours[30].empty());
}

TEST(MonthlyHoursBlock, AGroupOfThreeLinesTakesNineRows) {
    const repfg::Block b = repfg::BlockAt(12, 3);
    EXPECT_EQ(b.header, 12);
    EXPECT_EQ(b.firstLine, 16);
    EXPECT_EQ(b.totals, 19);
    EXPECT_EQ(b.next, 21);
}
