#include "data/settingvalues.h"

#include <QLocale>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {

// What no settings file holds: tells a missing setting from a stored one.
const QString kMissing = QStringLiteral("\x01");

// The settings told in the usage log this start, with what they held: a board opened three times reads its settings
// three times, and the log takes the damage once.
QSet<QString> g_told;

// The line the usage log gets for a setting that did not read; the value is cut so that a damaged file cannot
// flood the log.
void logUnreadable(const QString& section, const QString& key, QString text, const QString& used) {
    const QString name = section + u'\\' + key;
    if (g_told.contains(name + u'\n' + text)) return;
    g_told.insert(name + u'\n' + text);
    if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
    text.replace(u'\n', u' ');
    WriteLog(QStringLiteral("Параметр ") + name + QStringLiteral(" не прочитан (\"") + text +
             QStringLiteral("\"), взято значение по умолчанию ") + used);
}

QString stored(const QString& section, const QString& key) {
    const QString text = settings::GetSetting(section, key, kMissing);
    return text.trimmed().isEmpty() ? kMissing : text;
}

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok) v = QLocale(QLocale::Russian, QLocale::Russia).toDouble(text, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

SettingRead ReadNumberSetting(const QString& section, const QString& key, double lowest, double highest,
                              double& value) {
    const QString text = stored(section, key);
    if (text == kMissing) return SettingRead::Missing;
    const std::optional<double> v = numberOf(text.trimmed());
    if (v && *v >= lowest && *v <= highest) {
        value = *v;
        return SettingRead::Read;
    }
    logUnreadable(section, key, text, QLocale::c().toString(value));
    return SettingRead::Damaged;
}

double NumberSetting(const QString& section, const QString& key, double defaultValue, double lowest, double highest) {
    double v = defaultValue;
    return ReadNumberSetting(section, key, lowest, highest, v) == SettingRead::Read ? v : defaultValue;
}

int IntSetting(const QString& section, const QString& key, int defaultValue, int lowest, int highest) {
    double v = defaultValue;
    if (ReadNumberSetting(section, key, lowest - 0.5, highest + 0.5, v) != SettingRead::Read) return defaultValue;
    return std::clamp(static_cast<int>(std::nearbyint(v)), lowest, highest);
}

int BoxSetting(const QString& section, const QString& key, int defaultState) {
    double v = defaultState;
    const SettingRead read = ReadNumberSetting(section, key, 0, 2, v);
    if (read != SettingRead::Read) return defaultState;
    if (v == std::nearbyint(v)) return static_cast<int>(v);
    logUnreadable(section, key, stored(section, key), QString::number(defaultState));
    return defaultState;
}

bool BoolSetting(const QString& section, const QString& key, bool defaultValue) {
    const QString text = stored(section, key);
    if (text == kMissing) return defaultValue;
    try {
        // `inf` and `nan` read as numbers, but no yes/no value is written so.
        bool number = false;
        if (!std::isfinite(QLocale::c().toDouble(text.trimmed(), &number)) && number) throw std::range_error("");
        return vb::CBool(QVariant(text));
    } catch (...) {
        logUnreadable(section, key, text, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
        return defaultValue;
    }
}

void ForgetToldSettings() { g_told.clear(); }

QDate DateSetting(const QString& section, const QString& key, const QDate& defaultValue) {
    const QString text = stored(section, key);
    if (text == kMissing) return defaultValue;
    if (const std::optional<QDate> d = vb::DateFromText(text.trimmed()); d && d->isValid()) return *d;
    logUnreadable(section, key, text, vb::DateText(defaultValue));
    return defaultValue;
}

QString FlagSetting(const QString& section, const QString& key, const QString& defaultFlags) {
    const QString text = stored(section, key);
    if (text == kMissing) return defaultFlags;
    const QString flags = text.trimmed();
    if (std::all_of(flags.begin(), flags.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return flags;
    logUnreadable(section, key, text, defaultFlags);
    return defaultFlags;
}
