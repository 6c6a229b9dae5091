#pragma once
// Dates typed whole. A date field edits its day, month and year one section at a time: typed over its whole
// text (select all, then "07.09.2020") it takes nothing, and typed from a section it carries digits into the
// wrong section or pulls a day into the month's range. Every date field of the program therefore reads what is
// typed into it itself, however the field was entered (a click, Tab, Shift+Tab, a double click on a section):
// the digits show as typed, and Tab, Enter, a click elsewhere or any other key sets the date they make. A whole
// date ("07.09.2020", "7.9.20", "07092020") replaces the whole date; digits alone typed into a section replace
// that section (the day, the month, or the year, two digits of it or four) and, typed over more than one
// section, make the day. A text that makes no date, or one outside the field's range, leaves the date as it
// was. Esc leaves it as it was too. A number box (a spin box) has its typed text settled the same way when a click
// lands elsewhere, on a button that takes no keyboard too; one left with a text that makes no number of its range
// goes back to its number with a beep.

#include <QDate>
#include <QDateTimeEdit>
#include <QString>

namespace ui {

// From now on every date field of the application takes typed dates as above; and a keystroke a number box refuses
// (one that would make no number of its range: "13" in a box of 1 to 12), or one a text box has no room for, is
// told by a note beside the box as well as by the bell, so that the number left in the box is not taken for the one
// typed.
void InstallDateTyping();

// Tells that a box refused what was typed into it: the bell, and a short note beside the box saying why.
void TellRefused(QWidget* box, const QString& why);
// What a whole-number box of `minimum` to `maximum` says when it refuses: "Введите целое число от 1 до 12."
QString WholeNumberRange(int minimum, int maximum);

// The date a text typed over a field's whole text makes, in a field that shows `shown` now and takes dates from
// `min` to `max` (null: no bound): "7" the 7th of its month, "7.9" the 7th of September of its year, "7.9.20",
// "07.09.2020", "070920" and "07092020" the whole date. A year of two digits is the one of this century or the
// last that the field takes. An invalid date when the text makes none, or none the field takes.
QDate TypedDate(const QString& text, QDate shown, QDate min = {}, QDate max = {});

// The date digits typed into one section of such a field make: the day or the month of the shown date (a day
// the new month has not becomes its last), or its year of two or four digits. A whole date typed there, with
// separators or as 6 or 8 digits, is read as TypedDate reads it.
QDate SectionDate(const QString& text, QDateTimeEdit::Section section, QDate shown, QDate min = {}, QDate max = {});

}  // namespace ui
