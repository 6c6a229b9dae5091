#pragma once
// Dates typed whole. A date field edits its day, month and year one section at a time: typed over its whole
// text (select all, then "07.09.2020") it takes nothing, and typed from a section it carries digits into the
// wrong section or pulls a day into the month's range. Every date field of the program therefore takes a date
// typed over its whole text, over more than one section or over the day as one text: the digits show as typed,
// and Tab, Enter, a click elsewhere or any other key sets the date they make; a text that makes no date, or one
// outside the field's range, leaves the date as it was. Esc leaves it as it was too.

#include <QDate>
#include <QString>

namespace ui {

// From now on every date field of the application takes typed dates whole.
void InstallDateTyping();

// The date a typed text makes in a field that shows `shown` now ("7" the 7th of its month, "7.9" the 7th of
// September of its year, "7.9.20", "07.09.2020", "07092020"); an invalid date when it makes none.
QDate TypedDate(const QString& text, QDate shown);

}  // namespace ui
