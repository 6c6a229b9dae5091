#pragma once
// A small compatibility kernel: the date serials, rounding, number reading, pattern
// matching and formatting that the program's routines were designed around.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vb {

// --- Date serials: days since 30 December 1899, the fraction being the time of day.
constexpr double kMainCycleStart = 36409;  // Monday 6 September 1999

double ToSerial(const QDate& d);
double ToSerial(const QDateTime& dt);
QDate DateFromSerial(double serial);
QDateTime DateTimeFromSerial(double serial);

enum FirstDay { vbSunday = 1, vbMonday = 2 };
// Weekday number 1..7 counted from the given first day of the week.
int Weekday(const QDate& d, FirstDay first);
// Monday = 1 .. Sunday = 7.
inline int WeekdayMon(const QDate& d) { return d.dayOfWeek(); }

// --- Rounding: half to even, as the language's integer conversions do.
double RoundHalfEven(double x, int digits = 0);
// 32-bit integer conversion with banker's rounding; throws RuntimeError(6) outside the range.
qint32 CLng(double x);
qint32 CLng(const QVariant& v);
// 16-bit integer conversion; throws RuntimeError(6) outside the range.
qint16 CInt(double x);

// --- Reading numbers out of text.
// The leading number of a text (blanks skipped, '.' as the decimal point): "12abc" is 12,
// "" and "abc" are 0.
double Val(const QString& s);
// The "0" & text read: Null and empty read 0.
double Val0(const QVariant& v);
// "True"/"False" (any case), numbers (non-zero is true), "1"/"0"; throws RuntimeError(13) otherwise.
bool CBool(const QVariant& v);

// --- Pattern matching of the language's Like operator (binary compare):
// ? one character, * any run, # one digit, [abc] [a-z] [!abc] character lists.
bool Like(const QString& s, const QString& pattern);

// --- Formatting.
// Date masks (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss, with m after h meaning
// minutes) and number masks (0 # . , and literal text) as the program uses them.
// Output follows Russian conventions: decimal comma, Russian day and month names.
QString Format(const QVariant& v, const QString& mask);
// A number as plain text: no grouping, decimal comma, no trailing zeros.
QString NumText(double x);

// Date and time texts in the program's fixed Russian short forms: "11.12.2026", "9:05:03".
QString DateText(const QDate& d);
QString TimeText(const QTime& t);
// A date value as the language writes it into text: the time alone on day zero (30.12.1899, "0:00:00" for
// zero itself), the date alone at midnight, both otherwise: "11.12.2026 9:05:03".
QString DateTimeText(const QDateTime& dt);

// Sets the Russian locale for the whole process (dates "dd.MM.yyyy", decimal comma) and, once the application
// object exists, loads the toolkit's Russian translations.
void SetRussianLocale();
// Called before the application object exists: the toolkit takes the texts it writes itself (the dates and
// kinds of the file dialog's rows, its language) from the session's locale, which may be English or "C"; the
// program is Russian whatever the session says. The session's character type (file names) is kept.
void PrepareRussianSession();

}  // namespace vb
