#pragma once
// The small questions every window asks of the open database and of the calendar: single-value lookups,
// row counts, the active timetable project, the week of the cycle, the main timetable's reference calendar,
// the SQL date text, weekday names and the colouring of a date caption.
//
// Dates are day serials (days since 30 December 1899, the fraction being the time of day); QDate overloads
// are offered where callers usually hold a QDate. None of these routines shows a message: each returns a
// neutral value on failure, so callers test the value rather than catch an error.
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QLabel;
class QDateTimeEdit;

// ---- Single-value lookups on DB ----

// The number of rows the query returns; 0 when there are none or the query fails.
int RecCount(const QString& sql);
int RecCount(const QString& sql, const QVariantList& params);

// The named field of the query's first row: the null value when that field is empty, the empty text when
// there is no row, the query fails or the query has no such field.
QVariant GetFieldValue(const QString& sql, const QString& field);
QVariant GetFieldValue(const QString& sql, const QString& field, const QVariantList& params);

// ---- Timetable projects and the week cycle ----

// One timetable project as the week arithmetic needs it.
struct ProjectSpan {
    int IDR = 0;      // 0 when no project covers the date (the current timetable's period stands in)
    int FW = 0;       // the cycle week on which the project's first week falls, counted from 0
    double DAT1 = 0;  // first day
    double DAT2 = 0;  // last day
};

// The week of the cycle of day d for a known project and cycle length. With `reference` set, d is a date of
// the reference calendar that starts on 36409 (Monday 6 September 1999) and is not reduced to the cycle.
int NomNed(double d, bool reference, const ProjectSpan& project, int kolNed);
// The reference-calendar day that stands for the real day d: same weekday, same week of the cycle.
double OsnDate(double d, const ProjectSpan& project, int kolNed);

// The active project covering day d on DB, or 0; fw, dat1 and dat2 receive its first week and dates (the
// current timetable's period when none covers d). Throws on a database error.
int GetProject(double d, int& fw, double& dat1, double& dat2);
int GetProject(const QDate& d, int& fw, QDate& dat1, QDate& dat2);

// The same on DB with the program's KolNed; 1 on any error.
int NomNed(double d, bool reference = false);
int NomNed(const QDate& d, bool reference = false);
// The same on DB with the program's KolNed; day 0 on any error.
double OsnDate(double d);
QDate OsnDate(const QDate& d);

// The active projects are read once and kept until SPRASP changes. A write to SPRASP through DB drops them
// by itself; code that changes SPRASP behind DB's back (another connection, a restored file) calls this.
void InvalidateProjectCache();

// ---- Dates and names ----

// "mm/dd/yyyy", whatever the locale's separators: callers write "#" + SqlDate(d) + "#". Empty on a value
// that is not a date.
QString SqlDate(double d);
QString SqlDate(const QDate& d);
QString SqlDate(const QVariant& d);

// Lower-case weekday names; Monday is index 0. An index outside 0..6 gives the empty text.
QString DayNameByNum(int n);
QString DayName(const QDate& d);
QString DayName(double d);

// ---- Date captions ----

// How a date caption is painted: red for a day that is not a study day or is a holiday, with the holiday's
// name as the picker's tool tip.
struct HoliLook {
    bool red = false;
    QString toolTip;
};

// kolDn: study days per week; holiday: the holiday's name when HOLI lists the day (nullopt otherwise, and
// also when holidays are not to be shown).
HoliLook HoliDecide(const QDate& date, int kolDn, const std::optional<QString>& holiday);

// The holiday name of a day and month from HOLI (empty text when the row has none), or nullopt.
std::optional<QString> HolidayName(int day, int month);

// Every holiday of HOLI as month * 100 + day (holidays repeat every year); empty when HOLI cannot be read.
QSet<int> HolidayKeys();

// Paints the caption next to a date picker: the button-text colour or red, and the picker's tool tip.
void HoliLabel(QLabel* label, QDateTimeEdit* picker, bool noHoliday);
