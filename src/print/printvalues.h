#pragma once
// The small readings every timetable print makes: a field of the settings row, a stored number read from
// "0" followed by its text, a date value of a record, and the date text of sheets and file names.
#include <QDate>
#include <QString>
#include <QVariant>

// A field of the open settings row (Null when there is none).
QVariant RaspValue(const char* field);
// A Boolean field of the settings row; false when it is empty or unreadable.
bool RaspFlag(const char* field);
// The leading number of a value's text, "0" put in front so that an empty value reads 0.
qint32 LeadingNumber(const QVariant& v);
// A date field of the settings row as "dd.MM.yyyy" (the field's own text when it holds no date).
QString RaspDateText(const char* field);
// "dd.MM.yyyy".
inline QString DateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
