// The arithmetic of the hours-taught windows: default periods, months, academic years, day keys, the
// column sort rule, and the SQL texts the windows run, checked against the texts the reports are known by.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "reports/hoursqueries.h"
#include "reports/hoursrules.h"
#include "testutil.h"

// The stored texts are read as dd.MM.yyyy and replaced by defaults when they can't serve: the
// start by the first of September that opens the working date's academic year, the end by the last
// day of the working month. With the working date 15.03.2025 that gives 01.09.2024 to 31.03.2025.
TEST(HoursRules, OpeningPeriodOfTheDatePickers) {
    // A fixed today keeps the age limits testable. 300 days back is 24.05.2024, which is kept
    // although it lies before the default start, while 400 days back or ahead falls to the
    // default. The limit itself lies somewhere between the two.
    const QDate today(2025, 3, 20);
    struct Case {
        const char* what;
        QDate working;
        QString start, end;
        QDate wantStart, wantEnd;
    } cases[] = {
        {"nothing stored", QDate(2025, 3, 15), "", "", QDate(2024, 9, 1), QDate(2025, 3, 31)},
        {"September", QDate(2025, 9, 10), "", "", QDate(2025, 9, 1), QDate(2025, 9, 30)},
        {"start 400 days back", QDate(2025, 3, 15), today.addDays(-400).toString("dd.MM.yyyy"), "", QDate(2024, 9, 1),
         QDate(2025, 3, 31)},
        {"start 300 days back", QDate(2025, 3, 15), today.addDays(-300).toString("dd.MM.yyyy"), "", today.addDays(-300),
         QDate(2025, 3, 31)},
        {"end 400 days ahead", QDate(2025, 3, 15), "", today.addDays(400).toString("dd.MM.yyyy"), QDate(2024, 9, 1),
         QDate(2025, 3, 31)},
        {"end before start", QDate(2025, 3, 15), "10.03.2025", "01.02.2025", QDate(2025, 3, 10), QDate(2025, 3, 31)},
        {"not dates", QDate(2025, 3, 15), "вчера", "31.02.2025", QDate(2024, 9, 1), QDate(2025, 3, 31)},
    };
    for (const Case& c : cases) {
        // A bad end does not discard a good start: with 10.03.2025 and 01.02.2025 stored, the
        // start stays and the end alone goes to 31.03.2025. 31.02.2025 has the right form but is
        // no calendar date, so it is treated like plain words.
        const DatePeriod p = OpeningPeriod(c.working, c.start, c.end, today);
        EXPECT_EQ(p.start, c.wantStart) << c.what;
        EXPECT_EQ(p.end, c.wantEnd) << c.what;
    }
}

TEST(HoursRules, MonthsAndAcademicYears) {
    // YearStart is the latest first of September not after the month: March 2025 still belongs to
    // the year begun in 2024.
    const MonthSpan march = MonthSpanOf(2025, 3);
    EXPECT_EQ(march.MonthStart, QDate(2025, 3, 1));
    EXPECT_EQ(march.MonthEnd, QDate(2025, 3, 31));
    EXPECT_EQ(march.YearStart, QDate(2024, 9, 1));
    // August is the last month of its academic year, so this is the far end of the span that
    // September 2021 opened.
    const MonthSpan august = MonthSpanOf(2022, 8);
    EXPECT_EQ(august.YearStart, QDate(2021, 9, 1));
    EXPECT_EQ(august.MonthStart.addDays(-1), QDate(2022, 7, 31));
    EXPECT_EQ(august.MonthEnd, QDate(2022, 8, 31));
    // September opens its own year, so nothing of the academic year lies before the month.
    const MonthSpan september = MonthSpanOf(2022, 9);
    EXPECT_EQ(september.YearStart, september.MonthStart);
    // The month's end follows the calendar, with 29 days in the leap year 2024 and 28 in 2023.
    EXPECT_EQ(MonthSpanOf(2024, 2).MonthEnd.day(), 29);
    EXPECT_EQ(MonthSpanOf(2023, 2).MonthEnd.day(), 28);
    // A month that is none of the twelve counts as January.
    for (int month : {0, 13}) EXPECT_EQ(MonthSpanOf(2025, month).MonthStart, QDate(2025, 1, 1)) << month;

    // The working date's year wins while it is plausible. 1998 is too early, so today's year,
    // 2030, is taken instead.
    EXPECT_EQ(OpeningYear(QDate(2025, 3, 15), QDate(2030, 1, 1)), 2025);
    EXPECT_EQ(OpeningYear(QDate(1998, 3, 15), QDate(2030, 1, 1)), 2030);
    // The change of year falls exactly on the first of September: March 2025 gives 2024, and
    // 01.09.2025 already gives 2025, even though today is still in March.
    EXPECT_EQ(OpeningAcademicYear(QDate(2025, 3, 15), QDate(2025, 3, 20)), 2024);
    EXPECT_EQ(OpeningAcademicYear(QDate(2025, 9, 1), QDate(2025, 3, 20)), 2025);
    EXPECT_EQ(AcademicYearLabel("2024", true), "2024-2025");
    EXPECT_EQ(AcademicYearLabel("2024", false), "2024");

    // A stored mode is 1 for the text "1" and 0 for the other texts tried, numbers out of range
    // and words included. The first element spells out std::pair because the list's type is
    // deduced from it; the bare braces after it take that type.
    for (auto [text, mode] : {std::pair{"0", 0}, {"1", 1}, {"2", 0}, {"7", 0}, {"-1", 0}, {"", 0}, {"один", 0}})
        EXPECT_EQ(StoredMode(text), mode) << text;
}

// The transfer report's months: January to August belong to the academic year's second calendar year.
TEST(HoursRules, TransferPeriodsOfTheAcademicYear) {
    struct Case {
        int month, year;
        QDate start, end;
        const char* label;
    };
    // The year is the one the academic year begins in. Month 3 of 2024 is therefore March 2025,
    // and month 9 is September 2024. Months 0 and 13 both give the whole academic year, and their
    // label names both years, where a single month's label has just its own calendar year.
    const Case cases[] = {
        {0, 2024, {2024, 9, 1}, {2025, 8, 31}, "2024-2025"}, {3, 2024, {2025, 3, 1}, {2025, 3, 31}, "2025"},
        {1, 2024, {2025, 1, 1}, {2025, 1, 31}, "2025"},      {8, 2024, {2025, 8, 1}, {2025, 8, 31}, "2025"},
        {9, 2024, {2024, 9, 1}, {2024, 9, 30}, "2024"},      {12, 2024, {2024, 12, 1}, {2024, 12, 31}, "2024"},
        {2, 2023, {2024, 2, 1}, {2024, 2, 29}, "2024"},      {13, 2024, {2024, 9, 1}, {2025, 8, 31}, "2024-2025"},
    };
    for (const Case& c : cases) {
        const TransferPeriod p = TransferPeriodOf(c.month, c.year);
        EXPECT_EQ(p.start, c.start) << c.month;
        EXPECT_EQ(p.end, c.end) << c.month;
        EXPECT_EQ(p.label, c.label) << c.month;
    }
}

// Day and month take two digits and the year four, so keys keep one length: the year 999 becomes
// 0999.
TEST(HoursRules, DayKeysPadEveryPart) {
    EXPECT_EQ(DayKey(5, 9, 2021), "05_09_2021");
    EXPECT_EQ(DayKey(31, 12, 999), "31_12_0999");
}

TEST(HoursRules, SortClicksAndKinds) {
    SortState s;
    struct Click {
        int column;
        bool sorts, descending;
    } clicks[] = {{1, false, false}, {2, true, true}, {3, true, true}, {3, true, false}, {4, true, false}};
    // The state is carried from click to click, so their order matters. Column 1 is refused and
    // leaves the direction alone. Column 2 turns descending on, moving to column 3 keeps it, a
    // second click on 3 turns it off, and moving to 4 leaves it off.
    for (const Click& c : clicks) {
        EXPECT_EQ(ApplySortClick(s, c.column), c.sorts) << c.column;
        EXPECT_EQ(s.descending, c.descending) << c.column;
    }

    // A summary with a block of three sub-columns at index 2: text, number, block (numbers), number, text.
    ColumnSet c = BuildColumns({{{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
                                {{"Имя", "Имя"}, {"A", "A"}, 0, {1, 1}, 0, 0},
                                {{"", ""}, {"", ""}, 1, {20, 20}, 300, 1, true},
                                {{"Всего", "Всего"}, {"B", "B"}, 1, {1, 1}, 0, 1},
                                {{"Номер", "Номер"}, {"C", "C"}, 0, {1, 1}, 0, 0}},
                               0, ExpandedColumns{{"x", "y", "z"}, {"1", "2", "3"}});
    // Columns counted from 1: 2 the name, 3..5 the block, 6 the total, 7 the key.
    const int want[] = {0, 0, 0, 1, 1, 1, 1, 0};
    // The first two entries of want are fillers, so a column number indexes it directly. The block
    // takes three columns in place of one, which moves the total from 4 to 6 and the key from 5 to
    // 7; 1 marks a numeric column and 0 text.
    for (int col = 2; col <= 7; ++col) EXPECT_EQ(ColumnSortKind(c, col), want[col]) << col;
    EXPECT_EQ(ColumnSortKind(c, 8), 0);  // past the last column
    // An empty block takes no columns: the total follows the name.
    c = BuildColumns({{{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
                      {{"Имя", "Имя"}, {"A", "A"}, 0, {1, 1}, 0, 0},
                      {{"", ""}, {"", ""}, 1, {20, 20}, 300, 1, true},
                      {{"Всего", "Всего"}, {"B", "B"}, 1, {1, 1}, 0, 1}},
                     0);
    EXPECT_EQ(c.expandedCount(), 0);
    EXPECT_EQ(ColumnSortKind(c, 2), 0);
    // The total is now column 3 and keeps its numeric kind, so the kind follows the column and not
    // its position.
    EXPECT_EQ(ColumnSortKind(c, 3), 1);
}

namespace {

// The SQL of a corpus entry with its sample values put in.
QString corpusSql(const QString& id) {
    // The corpus is read once and kept for later calls.
    static const QString text = QString::fromUtf8(testutil::readFile(testutil::fixturesDir() + "/jet-sql-corpus.md"));
    // The space after the id ends the match, so an id cannot be found as the beginning of a longer
    // one.
    const qsizetype at = text.indexOf("#### " + id + " ");
    if (at < 0) return QString();
    // Seven is the length of the opening fence with its newline, so the text begins at the first
    // character of the SQL. The search for the closing fence includes the newline before it, which
    // leaves the text without a trailing one.
    const qsizetype from = text.indexOf("```sql\n", at) + 7;
    const qsizetype to = text.indexOf("\n```", from);
    QString sql = text.mid(from, to - from);
    // A placeholder is a name, a colon and a sample value in braces; just the value stays, so
    // {year:2026} becomes 2026. A value cannot itself contain a closing brace.
    sql.replace(QRegularExpression(R"(\{[A-Za-z0-9]+:([^}]*)\})"), "\\1");
    return sql;
}

}  // namespace

TEST(HoursQueries, TextsAreTheReportsOwn) {
    using namespace hours;
    // These dates and the ids in the calls below must equal the sample values in the corpus, since
    // the texts are compared character by character.
    const QDate ys(2026, 9, 1), ms(2026, 10, 1), me(2026, 10, 31);
    JournalSelection fromBreakdown{0, 12, true, 7, true, 5, ms, me};
    JournalSelection groupWithTeacher{1, 5, true, 12, false, 0, ms, me};
    const std::pair<const char*, QString> cases[] = {
        {"HOURS-001", ClassroomSummarySql(0, ms, me, 2)},
        {"HOURS-002", ClassroomSummarySql(1, ms, me, 2)},
        {"HOURS-003", ClassroomBreakdownSql(0, 12, ms, me, 2)},
        {"HOURS-004", ClassroomBreakdownSql(1, 0, ms, me, 2)},
        {"HOURS-005", SelectionJournalSql(fromBreakdown)},
        {"HOURS-006", CountS1Sql(0, ys, ms)},
        {"HOURS-007", CountS2Sql(0, ms, me)},
        {"HOURS-008", MonthSummarySql(0, 2)},
        {"HOURS-009", CountS1Sql(1, ys, ms)},
        {"HOURS-010", CountS2Sql(1, ms, me)},
        {"HOURS-011", MonthSummarySql(1, 2)},
        {"HOURS-012", SelectionJournalSql(groupWithTeacher)},
        {"HOURS-026", CountSD1Sql(0, 12, ys, ms)},
        {"HOURS-027", CountSD2Sql(0, 12, ms, me)},
        {"HOURS-028", CountSD1ISql(12, ys, ms)},
        {"HOURS-029", CountSD2ISql(12, ms, me)},
        {"HOURS-030", MonthBreakdownSql(0, 2)},
        {"HOURS-031", MonthBreakdownTotalsSql(2)},
        {"HOURS-032", CountSD1Sql(1, 5, ys, ms)},
        {"HOURS-033", CountSD2Sql(1, 5, ms, me)},
        {"HOURS-034", MonthBreakdownSql(1, 2)},
    };
    for (const auto& [id, sql] : cases) {
        const QString want = corpusSql(QString::fromLatin1(id));
        // An id that is not in the corpus gives an empty text. Stopping here names that id instead
        // of showing a confusing mismatch.
        ASSERT_FALSE(want.isEmpty()) << id;
        EXPECT_EQ(sql, want) << id;
    }
    // Modes other than 0 and 1 have no query, and the builders answer with an empty text.
    for (int mode : {2, -1}) {
        EXPECT_EQ(ClassroomSummarySql(mode, ms, me, 2), "");
        EXPECT_EQ(MonthSummarySql(mode, 2), "");
        EXPECT_EQ(CountSD2Sql(mode, 1, ms, me), "");
    }
}
