#pragma once
// Reading a stored date as a day whatever form the value comes in: the one reading every window, report and
// builder uses, so that a date field means the same day everywhere.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace vb {

// A date typed or shown as text: "dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy" or "yyyy-MM-dd", a time after a
// blank ignored; two-digit years 00-29 are this century. Nothing when the text holds no date.
std::optional<QDate> DateFromText(const QString& text);
// A stored date as a day serial (the fraction the time of day), in whatever form the value comes: a date or a
// date-time (a field of a date column), a number (an aggregate or an expression over dates), or a text holding a
// date (as DateFromText) or a number. Null, empty, invalid and unreadable values give nothing.
std::optional<double> ReadDaySerial(const QVariant& v);
// The same with no date read as day 0.
inline double DaySerial(const QVariant& v) { return ReadDaySerial(v).value_or(0); }
// The same as a calendar day; an invalid date when the value holds none.
QDate DayDate(const QVariant& v);

}  // namespace vb
