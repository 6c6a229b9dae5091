#pragma once
// The arithmetic of the teacher timesheets, apart from any sheet: the period, the day slots and their
// headers, days off, what each day cell shows, the day and hour totals and the absence reasons of one
// teacher. The prints read the database into TeacherMonth and write these results into their sheets.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>

namespace tabel {

// The dates d1 <= date < d2.
struct Period {
    QDate d1, d2;
    int days() const { return int(d1.daysTo(d2)); }
    QDate last() const { return d2.addDays(-1); }
    // "dd.MM.yyyy-dd.MM.yyyy": the first and the last day.
    QString text() const;
};

// Form Т-13: from any day to the same day number a month later, a day number the next month lacks running
// on into the month after it (31 January gives 3 March in a year of 365 days), so the period has as many
// days as the month of its first day.
Period MonthFrom(const QDate& start);
// A calendar month.
Period CalendarMonth(int month, int year);

constexpr int kSlots = 31;

// Where slot s (1..31) of form Т-13 lies: its header cell (row 13 or 16) and the column of its day cells,
// in the teacher's upper row for slots 1 to 15 and in the lower row for 16 to 31.
int SlotHeaderRow(int s);
int SlotColumn(int s);
inline bool SlotInLowerRow(int s) { return s > 15; }

// The slot of a date: its distance from the first day plus one; 0 outside the period. Counting by the
// distance keeps a period that crosses a short month (from 30 January) from putting two dates, both
// showing "1", into one slot.
int SlotOf(const Period& p, const QDate& date);

// The header texts of slots 1..31: the day-of-month number of the slot's date, "X" past the period's end.
// Empty for a period from the 1st, whose template headers 1 to 31 stay as they are.
QList<QVariant> SlotHeaders(const Period& p);

// Holidays repeat every year: month * 100 + day.
using Holidays = QSet<int>;
inline int HolidayKey(int month, int day) { return month * 100 + day; }
// A day off: its weekday (Monday 1) is past the study week's days, or it is a holiday.
bool IsDayOff(const QDate& d, int kolDn, const Holidays& holidays);

// What the database gives for one teacher and one period.
struct LessonDay {
    QDate date;
    int count = 0;  // lessons, a stream lesson counted once
};
struct BanMark {
    QDate date;
    QString code;  // the reason's timesheet code, never empty
    bool allDay = false;
    bool workDay = false;
};
struct ReasonCount {
    QString code;
    int count = 0;
};
struct TeacherMonth {
    QList<LessonDay> lessons;
    QList<BanMark> bans;          // in the order the codes of one day are joined
    QList<ReasonCount> absences;  // whole-day reasons that are not working days, most frequent first
};

// One day cell: the hours taught as a number, followed by the marks (ban codes, then "В"), each after a
// blank; with marks the cell is a text.
struct DayCell {
    bool taught = false;
    int hours = 0;
    QStringList marks;
    bool missing = false;  // a slot past the period's end: "X"
    bool empty() const { return !taught && marks.isEmpty() && !missing; }
    // The cell's value: invalid when empty, a number, or a text.
    QVariant value() const;
};

// One teacher's two rows of form Т-13.
struct T13Block {
    std::array<DayCell, kSlots> cells;  // slot s at index s - 1
    int daysFirstHalf = 0, hoursFirstHalf = 0;
    int days = 0, hours = 0;
    QList<ReasonCount> reasons;  // at most four
};
T13Block ComputeT13(const Period& p, const TeacherMonth& m, int chasUr, int kolDn, const Holidays& holidays);

// The cell of reason r (0..3) of a Т-13 block: row offset 0 or 1 from the upper row, the code's column
// (the count is in the next one).
inline int ReasonRowOffset(int r) { return r % 2; }
inline int ReasonColumn(int r) { return r < 2 ? 29 : 31; }

// One teacher's two rows of form ОКУД 0504421, by day of month (index day - 1).
struct OkudBlock {
    std::array<DayCell, kSlots> hours;  // upper row: hours only
    std::array<DayCell, kSlots> codes;  // lower row: ban codes, then "В"
    int hoursFirstHalf = 0, hoursMonth = 0;
    int absentFirstHalf = 0, absentMonth = 0;
    QString reason;  // the most frequent whole-day absence; empty when there is none
};
OkudBlock ComputeOkud(const Period& month, const TeacherMonth& m, int chasUr, int kolDn, const Holidays& holidays);

// The column of day d (1..31) of form ОКУД 0504421: four columns a day from column 41, the first-half totals
// (columns 101 to 107) between day 15 and day 16.
int OkudDayColumn(int day);

}  // namespace tabel
