// A stored date read as a day, from a day serial, a date, or a date's text, the same way everywhere. The serial
// arithmetic it rests on is in vb.cpp.
#include "dayserial.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include "vb.h"

namespace vb {

std::optional<QDate> DateFromText(const QString& text) {
    QString t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    // Only the part before the first blank is kept: "05.03.2024 14:30" becomes "05.03.2024".
    if (blank > 0) t = t.left(blank);
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "d.M.yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (!d.isValid()) continue;
        // Qt puts a two-digit year in the 1900s, so "05.03.24" is read as 1924 and moved to 2024,
        // while "05.03.30" stays 1930. A year written with four digits, such as 1925, matches
        // another format and is left as it is.
        if (QByteArray(f).endsWith(".yy") && d.year() < 1930) d = d.addYears(100);
        return d;
    }
    return std::nullopt;
}

std::optional<double> ReadDaySerial(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid()) return std::nullopt;
            return ToSerial(dt);
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid()) return std::nullopt;
            return ToSerial(d);
        }
        case QMetaType::QString: {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return std::nullopt;
            if (const auto d = DateFromText(s)) return ToSerial(*d);
            bool ok = false;
            double x = s.toDouble(&ok);
            // The first reading takes a decimal point, this one the Russian comma, so "45000.5"
            // and "45000,5" give the same serial.
            if (!ok) x = QLocale(QLocale::Russian, QLocale::Russia).toDouble(s, &ok);
            if (ok) return x;
            return std::nullopt;
        }
        // Numbers of whatever width arrive here. A type that does not convert gives nothing rather
        // than 0, which would pass for a real day.
        default: {
            bool ok = false;
            const double x = v.toDouble(&ok);
            if (ok) return x;
            return std::nullopt;
        }
    }
}

QDate DayDate(const QVariant& v) {
    const auto serial = ReadDaySerial(v);
    // A stored 0 is still a serial and is converted; only a missing one gives the invalid date.
    return serial ? DateFromSerial(*serial) : QDate();
}

}  // namespace vb
