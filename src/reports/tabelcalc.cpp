// The timesheets' arithmetic on one teacher's month: periods, day slots and headers, days off, day cells, totals
// and absence reasons of Т-13 and ОКУД 0504421. Reading is in tabelqueries.cpp, writing in tabelprint.cpp.
#include "tabelcalc.h"

#include <algorithm>

#include "platform/compat/vb.h"

namespace tabel {

// d2 is exclusive, so the text ends with the day before it.
QString Period::text() const { return vb::DateText(d1) + u'-' + vb::DateText(last()); }

Period MonthFrom(const QDate& start) {
    // The first of the next month plus the day number less one: the running-on of a day the month lacks.
    const QDate next = QDate(start.year(), start.month(), 1).addMonths(1);
    // From 15 April this gives 1 May plus 14 days, 15 May, a period of 30 days. Calling addMonths
    // on the start itself would cut a day the next month lacks back to that month's end and
    // shorten the period.
    return {start, next.addDays(start.day() - 1)};
}

Period CalendarMonth(int month, int year) {
    const QDate first(year, month, 1);
    return {first, first.addMonths(1)};
}

int SlotHeaderRow(int s) { return s <= 15 ? 13 : 16; }
// Both halves begin in column 5: slots 1 to 15 take columns 5 to 19, slots 16 to 31 take 5 to 20.
int SlotColumn(int s) { return s <= 15 ? s + 4 : s - 11; }

// Callers use the result less one as an array index, so they must skip 0 first.
int SlotOf(const Period& p, const QDate& date) {
    if (!date.isValid() || date < p.d1 || date >= p.d2) return 0;
    const int s = int(p.d1.daysTo(date)) + 1;
    return s <= kSlots ? s : 0;
}

// For a period from 15 April, slots 1 to 16 show 15 to 30, slots 17 to 30 show 1 to 14, and slot
// 31 shows "X".
QList<QVariant> SlotHeaders(const Period& p) {
    QList<QVariant> out;
    if (p.d1.day() == 1) return out;
    for (int s = 1; s <= kSlots; ++s) {
        if (s > p.days())
            out << QVariant(QStringLiteral("X"));
        else
            out << QVariant(double(p.d1.addDays(s - 1).day()));
    }
    return out;
}

// With kolDn = 6 only Sunday (7) is past the week; 8 March as a holiday is looked up as 308.
bool IsDayOff(const QDate& d, int kolDn, const Holidays& holidays) {
    return d.dayOfWeek() > kolDn || holidays.contains(HolidayKey(d.month(), d.day()));
}

// Four hours taught on a day off give the text "4 В"; without marks the cell stays the number 4.
QVariant DayCell::value() const {
    if (missing) return QStringLiteral("X");
    if (marks.isEmpty()) return taught ? QVariant(double(hours)) : QVariant();
    QString text = taught ? QString::number(hours) : QString();
    for (const QString& m : marks) {
        if (!text.isEmpty()) text += u' ';
        text += m;
    }
    return text;
}

namespace {

const QString kDayOff = QStringLiteral("В");

// A whole-day reason that is not a working day takes the day out of the days worked.
bool absence(const BanMark& b) { return b.allDay && !b.workDay; }

}  // namespace

// Expects at most one lesson entry per date, since a cell's hours are assigned while the totals
// add up.
T13Block ComputeT13(const Period& p, const TeacherMonth& m, int chasUr, int kolDn, const Holidays& holidays) {
    T13Block b;
    const int n = std::min(p.days(), kSlots);
    // One flag per slot, so a day that is both an absence and a day off is taken out of the days
    // worked once.
    std::array<bool, kSlots> off{};
    for (int s = n + 1; s <= kSlots; ++s) b.cells[s - 1].missing = true;
    int lessonsFirstHalf = 0, lessons = 0;
    for (const LessonDay& l : m.lessons) {
        const int s = SlotOf(p, l.date);
        if (s == 0) continue;
        DayCell& c = b.cells[s - 1];
        c.taught = true;
        c.hours = l.count * chasUr;
        lessons += l.count;
        if (s <= 15) lessonsFirstHalf += l.count;
    }
    b.hoursFirstHalf = lessonsFirstHalf * chasUr;
    b.hours = lessons * chasUr;
    for (const BanMark& ban : m.bans) {
        const int s = SlotOf(p, ban.date);
        if (s == 0) continue;
        b.cells[s - 1].marks << ban.code;
        if (absence(ban)) off[s - 1] = true;
    }
    // Runs after the bans so that "В" comes last among a cell's marks.
    for (int s = 1; s <= n; ++s) {
        if (!IsDayOff(p.d1.addDays(s - 1), kolDn, holidays)) continue;
        b.cells[s - 1].marks << kDayOff;
        off[s - 1] = true;
    }
    // Every slot not flagged counts as worked, with or without lessons.
    for (int s = 1; s <= n; ++s) {
        if (off[s - 1]) continue;
        ++b.days;
        if (s <= 15) ++b.daysFirstHalf;
    }
    b.reasons = m.absences.mid(0, 4);
    return b;
}

// Cells are indexed by day of month, not by slot, so the period must be a calendar month.
OkudBlock ComputeOkud(const Period& month, const TeacherMonth& m, int chasUr, int kolDn, const Holidays& holidays) {
    OkudBlock b;
    int lessonsFirstHalf = 0, lessons = 0;
    for (const LessonDay& l : m.lessons) {
        if (SlotOf(month, l.date) == 0) continue;
        const int d = l.date.day();
        DayCell& c = b.hours[d - 1];
        c.taught = true;
        c.hours = l.count * chasUr;
        lessons += l.count;
        if (d < 16) lessonsFirstHalf += l.count;
    }
    b.hoursFirstHalf = lessonsFirstHalf * chasUr;
    b.hoursMonth = lessons * chasUr;
    for (const BanMark& ban : m.bans) {
        if (SlotOf(month, ban.date) == 0) continue;
        const int d = ban.date.day();
        b.codes[d - 1].marks << ban.code;
        if (!absence(ban)) continue;
        ++b.absentMonth;
        if (d < 16) ++b.absentFirstHalf;
    }
    for (QDate d = month.d1; d < month.d2; d = d.addDays(1))
        if (IsDayOff(d, kolDn, holidays)) b.codes[d.day() - 1].marks << kDayOff;
    if (!m.absences.isEmpty()) b.reason = m.absences.first().code;
    return b;
}

// Day 1 gives column 41 and day 15 gives 97; the extra 7 steps over the first-half totals, so day
// 16 gives 108 and day 31 gives 168.
int OkudDayColumn(int day) { return day <= 15 ? 37 + 4 * day : 37 + 4 * day + 7; }

}  // namespace tabel
