#pragma once
// The per-user settings store: text values by section and key under the program's name,
// as the program's windows read and write their preferences ("User", "Settings").
#include <QString>

namespace settings {

// Every read names its default, returned when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// The same under another application's name: a store of its own beside the program's.
QString GetAppSetting(const QString& app, const QString& section, const QString& key,
                      const QString& defaultValue = QString());
void SaveAppSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// The file behind the store: by default the per-user configuration folder's
// "raspisanie/raspisanie.ini". Tests point it at a temporary file.
QString storePath();
void setStorePath(const QString& path);

}  // namespace settings
