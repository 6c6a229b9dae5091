#pragma once
// Per-user settings read as numbers or yes/no values.
#include <QString>

// A setting read as a number, or as a yes/no value ("True", "False", "Истина", "Ложь" or a number, 0 being no). A
// missing setting gives the default. So does a value that does not read so (the settings file edited by hand, or
// damaged), and one line of the usage log then names the setting and what it held: a setting never stops the
// program.
double NumberSetting(const QString& section, const QString& key, double defaultValue);
bool BoolSetting(const QString& section, const QString& key, bool defaultValue);
