#pragma once
// The arithmetic of the hours-taught report windows, free of windows and of the database: the column
// description of a report list, the default periods, months and academic years, the day-column key of the
// per-day breakdown and the sort rule of a clicked column.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// The column description of one report list: parallel arrays with one element per column, element 0 the
// hidden sort-key column. One element may itself be an array (the expanded block: one list column per
// sub-element); `ExpandedAt` is its index, 0 or an index past the arrays for none.
struct ColumnSet {
    QVariantList Captions, WidthFactors, WidthLimits, Alignments, FieldNames, NumericFlags;
    int ExpandedAt = 0;

    // The number of sub-columns of the expanded block (0 when there is none).
    int expandedCount() const;
    // The totals accumulator the list fillers add into: 0 for every column, an array of 0 at the block.
    QVariantList zeroTotals() const;
    // The block's field-exists flags before a fill: 1 for every sub-column.
    QList<int> allPresent() const;
};

// One row of a column table as the windows keep it: the mode-dependent texts for mode 0 (teachers) and
// mode 1 (groups), the alignment (0 left, 1 right, 2 centre), the width factor and minimum (twips) and
// whether the column is summed. A row marked `expanded` stands for the block that the window computes.
struct ColumnRow {
    const char* caption[2];
    const char* field[2];
    int alignment;
    double factor[2];
    int minimum;
    int summed;
    bool expanded = false;
};

// The sub-columns of an expanded block, one entry per list column.
struct ExpandedColumns {
    QStringList captions, fields;
    int alignment = 1;
    double factor = 20;
    int minimum = 300;
    int summed = 1;
};

// A column set made from a table for a mode, the table's expanded row filled from `block`.
ColumnSet BuildColumns(const QList<ColumnRow>& rows, int mode, const ExpandedColumns& block = {});

// ---- Dates ----

// The last day of d's month.
QDate MonthEndOf(const QDate& d);
// 1 September of the academic year that contains d (its year from September on, the year before otherwise).
QDate AcademicYearStart(const QDate& d);

// The period of the windows with two date pickers when they open: the stored texts ("dd.mm.yyyy") where
// they are dates within 365 days of today, otherwise the first day of the working date's academic year and
// the last day of its month; an end before the start becomes the last day of the start's month.
struct DatePeriod {
    QDate start, end;
};
DatePeriod OpeningPeriod(const QDate& workingDate, const QString& storedStart, const QString& storedEnd,
                         const QDate& today);

// A month of the monthly windows: its first and last day and the start of its academic year.
struct MonthSpan {
    QDate MonthStart, MonthEnd, YearStart;
};
MonthSpan MonthSpanOf(int year, int month);
// The year the monthly windows show at opening: d's year, or today's when d's lies outside 1999..2050.
int OpeningYear(const QDate& d, const QDate& today);
// The first calendar year of the academic year the transfer report shows at opening.
int OpeningAcademicYear(const QDate& workingDate, const QDate& today);
// The transfer report's year label: the year alone for a month, "2024-2025" for the whole academic year.
QString AcademicYearLabel(const QString& yearText, bool wholeYear);

// The period of the transfer report for the academic year that begins in `year`: month 0 is the whole academic
// year (1 September to 31 August), months 1 to 12 that month, where January to August fall in the academic
// year's second calendar year. `label` is what the year display shows: "2024-2025" for the whole year, else the
// month's own calendar year.
struct TransferPeriod {
    QDate start, end;
    QString label;
};
TransferPeriod TransferPeriodOf(int month, int year);

// A stored report mode: "0" to `highest` stand, anything else reads as 0.
int StoredMode(const QString& text, int highest = 1);

// The field name of a day column of the per-day breakdown: "05_09_2021".
QString DayKey(int day, int month, int year);

// ---- Column sort ----

// The sort state of one list: the column sorted last (counted from 1) and the direction.
struct SortState {
    int lastColumn = 2;
    bool descending = false;
};

// A click on column c (counted from 1): false for the key column (nothing changes); otherwise the direction
// turns over on a second click of the same column and stays on another one.
bool ApplySortClick(SortState& state, int c);
// The sort kind of column c by the list's own column set: 1 a number, 2 a date, 0 a text.
int ColumnSortKind(const ColumnSet& columns, int c);
