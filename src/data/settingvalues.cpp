#include "data/settingvalues.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {

// What no settings file holds: tells a missing setting from a stored one.
const QString kMissing = QStringLiteral("\x01");

// The line the usage log gets for a setting that did not read; the value is cut so that a damaged file cannot
// flood the log.
void logUnreadable(const QString& section, const QString& key, QString text, const QString& used) {
    if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
    text.replace(u'\n', u' ');
    WriteLog(QStringLiteral("Параметр ") + section + u'\\' + key + QStringLiteral(" не прочитан (\"") + text +
             QStringLiteral("\"), взято значение по умолчанию ") + used);
}

}  // namespace

double NumberSetting(const QString& section, const QString& key, double defaultValue) {
    const QString stored = settings::GetSetting(section, key, kMissing);
    if (stored == kMissing) return defaultValue;
    const QString text = stored.trimmed();
    bool ok = false;
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok) v = QLocale(QLocale::Russian, QLocale::Russia).toDouble(text, &ok);
    if (ok && std::isfinite(v)) return v;
    logUnreadable(section, key, stored, QLocale::c().toString(defaultValue));
    return defaultValue;
}

bool BoolSetting(const QString& section, const QString& key, bool defaultValue) {
    const QString stored = settings::GetSetting(section, key, kMissing);
    if (stored == kMissing) return defaultValue;
    try {
        return vb::CBool(QVariant(stored));
    } catch (...) {
        logUnreadable(section, key, stored, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
        return defaultValue;
    }
}
