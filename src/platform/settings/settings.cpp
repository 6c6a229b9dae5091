#include "settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {
QString g_path;

QSettings& store() {
    static std::unique_ptr<QSettings> s;
    static QString openedPath;
    const QString path = storePath();
    if (!s || openedPath != path) {
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        openedPath = path;
    }
    return *s;
}

QString fullKey(const QString& section, const QString& key) { return section + u'/' + key; }
}  // namespace

QString storePath() {
    if (!g_path.isEmpty()) return g_path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/raspisanie/raspisanie.ini");
}

void setStorePath(const QString& path) {
    if (path != g_path) store().sync();
    g_path = path;
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = store().value(fullKey(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    store().setValue(fullKey(section, key), value);
    store().sync();
}

void DeleteSetting(const QString& section, const QString& key) {
    store().remove(fullKey(section, key));
    store().sync();
}

namespace {
// Beside the program's own file: "<folder of the store>/<app>.ini".
QString appPath(const QString& app) {
    const QString own = storePath();
    const qsizetype slash = own.lastIndexOf(u'/');
    return (slash >= 0 ? own.left(slash + 1) : QString()) + app + QStringLiteral(".ini");
}
}  // namespace

QString GetAppSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    QSettings s(appPath(app), QSettings::IniFormat);
    const QVariant v = s.value(fullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveAppSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings s(appPath(app), QSettings::IniFormat);
    s.setValue(fullKey(section, key), value);
    s.sync();
}

}  // namespace settings
