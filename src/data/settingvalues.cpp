// The readers of the per-user settings and the settings row as numbers, yes/no values, dates or flags, each damaged
// value told once in the usage log. The settings store itself is platform/settings.
#include "data/settingvalues.h"

#include <QLocale>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"

namespace {

// What no settings file holds: tells a missing setting from a stored one.
const QString kMissing = QStringLiteral("\x01");

// The settings told in the usage log this start, with what they held: a board opened three times reads its settings
// three times, and the log takes the damage once.
QSet<QString> g_told;

// The line the usage log gets for a setting that did not read; the value is cut so that a damaged file cannot
// flood the log.
// `asDefault` false: the value used is the nearest the program takes, not the default.
void logUnreadable(const QString& section, const QString& key, QString text, const QString& used,
                   bool asDefault = true) {
    const QString name = section + u'\\' + key;
    if (g_told.contains(name + u'\n' + text)) return;
    g_told.insert(name + u'\n' + text);
    if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
    text.replace(u'\n', u' ');
    WriteLog(
        QStringLiteral("Параметр ") + name + QStringLiteral(" не прочитан (\"") + text +
        (asDefault ? QStringLiteral("\"), взято значение по умолчанию ") : QStringLiteral("\"), взято значение ")) +
        used);
}

// A setting's text under the program's name, or under `app`'s when one is named.
QString stored(const QString& app, const QString& section, const QString& key) {
    const QString text = app.isEmpty() ? settings::GetSetting(section, key, kMissing)
                                       : settings::GetAppSetting(app, section, key, kMissing);
    return text.trimmed().isEmpty() ? kMissing : text;
}
QString stored(const QString& section, const QString& key) { return stored(QString(), section, key); }

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    double v = QLocale::c().toDouble(text, &ok);
    if (!ok) v = QLocale(QLocale::Russian, QLocale::Russia).toDouble(text, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

SettingRead readNumber(const QString& section, const QString& key, const QString& text, double lowest,
                       double highest, double& value) {
    if (text == kMissing) return SettingRead::Missing;
    const std::optional<double> v = numberOf(text.trimmed());
    if (v && *v >= lowest && *v <= highest) {
        value = *v;
        return SettingRead::Read;
    }
    logUnreadable(section, key, text, QLocale::c().toString(value));
    return SettingRead::Damaged;
}

// A whole number within [lowest, highest], nearest to what is stored (a half to the even one).
int readInt(const QString& section, const QString& key, const QString& text, int defaultValue, int lowest,
            int highest) {
    double v = defaultValue;
    if (readNumber(section, key, text, lowest - 0.5, highest + 0.5, v) != SettingRead::Read) return defaultValue;
    return std::clamp(static_cast<int>(std::nearbyint(v)), lowest, highest);
}

int readBox(const QString& section, const QString& key, const QString& text, int defaultState) {
    double v = defaultState;
    if (readNumber(section, key, text, 0, 2, v) != SettingRead::Read) return defaultState;
    if (v == std::nearbyint(v)) return static_cast<int>(v);
    logUnreadable(section, key, text, QString::number(defaultState));
    return defaultState;
}

bool readBool(const QString& section, const QString& key, const QString& text, bool defaultValue) {
    if (text == kMissing) return defaultValue;
    try {
        return vb::CBool(QVariant(text));
    } catch (const vb::RuntimeError&) {
        // A word, `inf` or `nan`: no yes/no value is written so.
        logUnreadable(section, key, text, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
        return defaultValue;
    }
}

// A value of the settings row as the per-user settings are stored: its text, a Null or an empty text as missing.
const QString kRow = QStringLiteral("RASP");
QString rowText(const char* column, const dao::Recordset* row) {
    if (!row) row = rsRasp.get();
    if (!row) throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
    const QVariant v = row->value(QString::fromLatin1(column));
    if (v.isNull() || !v.isValid()) return kMissing;
    // A yes/no column holds -1 or 0; a number keeps every figure, so that 255.4 is not read as 255.
    QString text = v.typeId() == QMetaType::Bool      ? (v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"))
                   : v.typeId() == QMetaType::Double ? QLocale::c().toString(v.toDouble(), 'g', 17)
                                                     : v.toString();
    return text.trimmed().isEmpty() ? kMissing : text;
}

}  // namespace

SettingRead ReadNumberSetting(const QString& section, const QString& key, double lowest, double highest,
                              double& value) {
    return readNumber(section, key, stored(section, key), lowest, highest, value);
}

double NumberSetting(const QString& section, const QString& key, double defaultValue, double lowest, double highest) {
    double v = defaultValue;
    return ReadNumberSetting(section, key, lowest, highest, v) == SettingRead::Read ? v : defaultValue;
}

int IntSetting(const QString& section, const QString& key, int defaultValue, int lowest, int highest) {
    return readInt(section, key, stored(section, key), defaultValue, lowest, highest);
}

int BoxSetting(const QString& section, const QString& key, int defaultState) {
    return readBox(section, key, stored(section, key), defaultState);
}

bool BoolSetting(const QString& section, const QString& key, bool defaultValue) {
    return readBool(section, key, stored(section, key), defaultValue);
}

int AppIntSetting(const QString& app, const QString& section, const QString& key, int defaultValue, int lowest,
                  int highest) {
    return readInt(app + u'\\' + section, key, stored(app, section, key), defaultValue, lowest, highest);
}

int AppBoxSetting(const QString& app, const QString& section, const QString& key, int defaultState) {
    return readBox(app + u'\\' + section, key, stored(app, section, key), defaultState);
}

int SettingsRowNumber(const char* column, int defaultValue, int lowest, int highest, const dao::Recordset* row) {
    return readInt(kRow, QString::fromLatin1(column), rowText(column, row), defaultValue, lowest, highest);
}

bool SettingsRowFlag(const char* column, bool defaultValue, const dao::Recordset* row) {
    return readBool(kRow, QString::fromLatin1(column), rowText(column, row), defaultValue);
}

SettingsRowLimits ReadSettingsRowLimits() {
    SettingsRowLimits l;
    // Each column a byte; a value past a byte is damaged, as the settings dialog's fields refuse it.
    const auto byte = [](const char* column, int defaultValue) {
        return SettingsRowNumber(column, defaultValue, 0, 255);
    };
    // A byte the program takes only within [lowest, highest]: one outside is brought to the nearest it takes, and
    // the usage log says so as of a damaged value.
    const auto bounded = [&byte](const char* column, int defaultValue, int lowest, int highest) {
        const int read = byte(column, defaultValue);
        const int used = std::clamp(read, lowest, highest);
        if (used != read)
            logUnreadable(kRow, QString::fromLatin1(column), rowText(column, nullptr), QString::number(used), false);
        return used;
    };
    l.days = StudyDaysPerWeek();
    // 1 to 4 weeks: the cycles the settings offer.
    l.weeks = SettingsRowNumber("KN", l.weeks, 1, 4);
    l.lessons = bounded("URMAX", l.lessons, 4, 20);
    l.autoTo = byte("MAXAV", l.autoTo);
    l.autoFrom = byte("MINAV", l.autoFrom);
    l.lessonZero = SettingsRowFlag("URNUL", l.lessonZero);
    l.subgroups = bounded("MAXPGG", l.subgroups, 2, 255);
    const int mnj = byte("MNJ", l.lessonLength);
    l.lessonLength = mnj > 0 ? mnj : 2;
    return l;
}

int StudyDaysPerWeek(const dao::Recordset* row) {
    // 5, 6 and 7 are the week lengths the settings offer and store; a seven-day week stays seven days.
    return SettingsRowNumber("DN", 6, 5, 7, row);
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
