#pragma once
// The one reader of the per-user settings read as numbers, yes/no values, dates or rows of flags, and of the numbers
// and yes/no values of the database's settings row, by the same rules.
#include <QDate>
#include <QString>
#include <limits>

namespace dao {
class Recordset;
}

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

// The same under another application's name (a store of its own beside the program's); the usage log names the
// setting as "<app>\<section>\<key>".
int AppIntSetting(const QString& app, const QString& section, const QString& key, int defaultValue, int lowest,
                  int highest);
int AppBoxSetting(const QString& app, const QString& section, const QString& key, int defaultState);

// The database's settings row (RASP) read as the per-user settings are: a Null or an empty value gives the default; a
// value outside [lowest, highest], a word, `inf` or `nan` is damaged, and gives the default with a line of the usage
// log naming "RASP\<column>", once a start. The row is `rsRasp` (none open is run-time error 91), or `row` when given
// (the row as stored, while an edit of `rsRasp` is pending).
int SettingsRowNumber(const char* column, int defaultValue, int lowest, int highest,
                      const dao::Recordset* row = nullptr);
// A yes/no column: -1 or any number but 0, "True" or "Истина" is yes.
bool SettingsRowFlag(const char* column, bool defaultValue, const dao::Recordset* row = nullptr);

// The settings row's limits as the program uses them, each column a byte (a larger number is damaged), bounded as
// the settings dialog offers them; a missing or damaged value is the value a new file's row starts with.
struct SettingsRowLimits {
    int days = 6;             // DN: 5, 6 or 7 days a week, anything else 6
    int weeks = 2;            // KN: 1 to 4 weeks in the cycle, anything else 2
    int lessons = 4;          // URMAX: lessons a day, raised to 4 and lowered to 20
    int autoTo = 4;           // MAXAV: the last lesson automatic placement takes
    int autoFrom = 1;         // MINAV: the first lesson automatic placement takes
    bool lessonZero = false;  // URNUL: lesson 0 in use
    int subgroups = 2;        // MAXPGG: at least 2
    int lessonLength = 2;     // MNJ: academic hours a lesson, 0 read as 2
};
SettingsRowLimits ReadSettingsRowLimits();
// The study days of a week (DN) by the same rule.
int StudyDaysPerWeek(const dao::Recordset* row = nullptr);

// The interface preferences (User ShZ, ShU, ShC) as the program starts without settings; the main window and the
// settings dialog both take these, so that OK on an untouched dialog stores what the program shows.
inline constexpr bool kShowZanDefault = true;
inline constexpr bool kShowPodchDefault = true;
inline constexpr bool kQuickFindDefault = true;

// A new start: each damaged setting is told in the usage log again, once.
void ForgetToldSettings();
