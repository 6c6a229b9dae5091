#pragma once
// What the timesheet dialog and the monthly-hours dialog share: today's date (fixed by tests), the month
// list, and the month index and year they keep in the per-user settings Tabel_M and Tabel_Y.
#include <QDate>
#include <QString>
#include <functional>

class QComboBox;

namespace monthsettings {

QDate Today();
// Tests fix the date; nullptr restores the clock.
void setToday(std::function<QDate()> today);

// A setting of section User read as the number at the start of its text, to the nearest whole number.
int Number(const QString& key, int defaultValue);

// The stored month index 0..11: by default the previous month's (11 in January); out of range reads 0.
int MonthIndex();
// The stored year: by default this year (last year in January); outside 1999..2050 reads this year.
int Year();

// The twelve months of the month table, in the order of their numbers, each with its number as the datum.
void FillMonths(QComboBox* combo);

}  // namespace monthsettings
