// The small readings of the settings row and of stored numbers and dates that every timetable print makes.
// Nothing here writes a sheet.
#include "printvalues.h"

#include "data/globals.h"
#include "data/settingvalues.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

QVariant RaspValue(const char* field) { return rsRasp ? rsRasp->value(QString::fromLatin1(field)) : QVariant(); }

// Through the settings row's one reader: a value that reads as no truth value is not set, with a line of the usage
// log.
bool RaspFlag(const char* field) { return rsRasp && SettingsRowFlag(field, false); }

qint32 LeadingNumber(const QVariant& v) { return qint32(vb::Val(QStringLiteral("0") + v.toString())); }

QString RaspDateText(const char* field) {
    const QVariant v = RaspValue(field);
    const QDate d = vb::DayDate(v);
    return d.isValid() ? DateText(d) : v.toString();
}
