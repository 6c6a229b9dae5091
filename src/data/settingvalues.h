#pragma once
// The one reader of the per-user settings read as numbers, yes/no values, dates or rows of flags.
#include <QDate>
#include <QString>
#include <limits>

// What a stored setting held.
enum class SettingRead {
    Missing,  // not stored, or stored empty: the default, without a word
    Read,     // a value within its range
    Damaged,  // a word where a number belongs, `inf`, `nan` or a number outside the setting's range
};

// A setting read as a number within [lowest, highest], in the C or the Russian way of writing numbers. A missing
// setting gives the default. So does a damaged one (the settings file edited by hand, or damaged), and one line of
// the usage log then names the setting and what it held, once a start: a setting never stops the program.
// `value` comes in holding the default and takes a value read.
SettingRead ReadNumberSetting(const QString& section, const QString& key, double lowest, double highest, double& value);
double NumberSetting(const QString& section, const QString& key, double defaultValue,
                     double lowest = -std::numeric_limits<double>::max(),
                     double highest = std::numeric_limits<double>::max());
// The same rounded to the nearest whole number (a half to the even one).
int IntSetting(const QString& section, const QString& key, int defaultValue, int lowest, int highest);
// A check box's state: 0 not ticked, 1 ticked, 2 greyed; anything else is damaged, and the default is used with
// the same line of the usage log as a number.
int BoxSetting(const QString& section, const QString& key, int defaultState);
// A yes/no value: "True", "False", "Истина", "Ложь" or a number, 0 being no.
bool BoolSetting(const QString& section, const QString& key, bool defaultValue);
// A date written as a date is typed ("dd.MM.yyyy" and the other forms a date field takes); the default when missing,
// and when damaged with the same line of the usage log as a number.
QDate DateSetting(const QString& section, const QString& key, const QDate& defaultValue);

// A row of flags written as digits, one per place ("1" to "9" ticked, "0" not): the default when missing; a stored row
// holding anything but digits is damaged, and the default is used with the same line of the usage log as a number.
// A row shorter or longer than its reader's places is the reader's to fill or cut.
QString FlagSetting(const QString& section, const QString& key, const QString& defaultFlags);

// A new start: each damaged setting is told in the usage log again, once.
void ForgetToldSettings();
