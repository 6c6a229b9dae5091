#pragma once
// The per-user settings store: text values by section and key under the program's name,
// as the program's windows read and write their preferences ("User", "Settings").
#include <QString>
#include <functional>

namespace settings {

// Every read names its default, returned when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// The same under another application's name: a store of its own beside the program's.
QString GetAppSetting(const QString& app, const QString& section, const QString& key,
                      const QString& defaultValue = QString());
void SaveAppSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// The store's file is looked at before it is read: nothing yet (its folder made), or a regular file of a sane size
// holding text, that the program may write. Anything else (a named pipe, a folder, a device, megabytes, binary
// bytes, a file or folder closed for writing) is not opened or not written: the run reads the defaults (or what the
// file holds, when only the writing is closed) and keeps its changes in memory. So does a run whose write failed.
// Why this run's changes are not kept in the file, or empty when they are.
QString StoreProblem();
// Told once a run for each reason a file is passed over, with whether the changes are still kept in it (an empty
// file is read as no settings and written again).
void setProblemSink(std::function<void(const QString& path, const QString& why, bool kept)> sink);

// The file behind the store: by default the per-user configuration folder's
// "raspisanie/raspisanie.ini". Tests point it at a temporary file.
QString storePath();
void setStorePath(const QString& path);

}  // namespace settings
