// The compatibility kernel: date serials, weekdays, rounding half to even, number reading, Like patterns, Format
// masks, the date and time texts and the Russian locale of the session. The error type is in vberror.h.
#include "vb.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTime>
#include <QTranslator>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "vberror.h"

namespace vb {

namespace {
// Constant-initialised (30 December 1899 as a Julian day), so that a date made while other files are still being
// initialised counts from the right day.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
const QLocale& ru() {
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}
}  // namespace

double ToSerial(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

double ToSerial(const QDateTime& dt) {
    const double day = ToSerial(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero: 18:00 on day -1 is -1.75, as date serials are kept.
    return day >= 0 ? day + frac : day - frac;
}

QDate DateFromSerial(double serial) { return kEpoch.addDays(static_cast<qint64>(std::trunc(serial))); }

namespace {

QDateTime makeDateTime(double serial) {
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    qint64 ms = std::llround(frac * 86400000.0);
    QDate d = kEpoch.addDays(static_cast<qint64>(whole));
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

}  // namespace

QDateTime DateTimeFromSerial(double serial) {
    // A local date and time asks the time zone each time it is made, some thousands of instructions; the same few
    // days come back again and again (a term's first and last days on every workload row), so the last ones made
    // are kept, each in the slot of its value.
    struct Kept {
        quint64 bits = 0;
        bool made = false;
        QDateTime value;
    };
    thread_local std::array<Kept, 64> kept;
    quint64 bits = 0;
    std::memcpy(&bits, &serial, sizeof bits);
    Kept& k = kept[(bits ^ (bits >> 29) ^ (bits >> 43)) % kept.size()];
    if (!k.made || k.bits != bits) k = Kept{bits, true, makeDateTime(serial)};
    return k.value;
}

int Weekday(const QDate& d, FirstDay first) {
    const int mon1 = d.dayOfWeek();  // Monday = 1
    if (first == vbMonday) return mon1;
    return mon1 % 7 + 1;  // Sunday = 1
}

double RoundHalfEven(double x, int digits) {
    // A whole number rounds to itself at any number of digits: most values rounded are keys and counts read back.
    if (digits >= 0 && std::trunc(x) == x) return x;
    const double scale = digits == 0 ? 1.0 : std::pow(10.0, digits);
    const double y = x * scale;
    double r = std::nearbyint(y);  // the default rounding mode is to nearest, ties to even
    // Guard against binary representation noise such as 2.675 * 100 = 267.49999...
    const double diff = std::fabs(y - std::trunc(y));
    if (std::fabs(diff - 0.5) < 1e-9) {
        const double lo = std::floor(y);
        r = std::fmod(lo, 2.0) == 0 ? lo : lo + 1;
    }
    return r / scale;
}

qint32 CLng(double x) {
    const double r = RoundHalfEven(x);
    if (std::isnan(r) || r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        throw RuntimeError(errOverflow, QStringLiteral("Переполнение"));
    return static_cast<qint32>(r);
}

qint32 CLng(const QVariant& v) {
    if (v.isNull() || !v.isValid()) throw RuntimeError(94, QStringLiteral("Недопустимое использование пустого значения (Null)"));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString s = v.toString().trimmed();
        double d = ru().toDouble(s, &ok);
        if (!ok) d = s.toDouble(&ok);
        if (!ok) throw RuntimeError(errTypeMismatch, QStringLiteral("Несоответствие типов"));
        return CLng(d);
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    return CLng(v.toDouble());
}

qint16 CInt(double x) {
    const double r = RoundHalfEven(x);
    if (std::isnan(r) || r < -32768 || r > 32767) throw RuntimeError(errOverflow, QStringLiteral("Переполнение"));
    return static_cast<qint16>(r);
}

double Val(const QString& s) {
    // Blanks, tabs and line feeds are skipped anywhere, as the language's Val does.
    QString t;
    t.reserve(s.size());
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t.append(c);
    int i = 0;
    const int n = t.size();
    QString num;
    if (i < n && (t[i] == u'-' || t[i] == u'+')) num.append(t[i++]);
    bool digits = false, point = false;
    while (i < n) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            num.append(c);
            digits = true;
        } else if (c == u'.' && !point) {
            num.append(c);
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (t[j] == u'-' || t[j] == u'+')) exp.append(t[j++]);
        int k = j;
        while (k < n && t[k].isDigit() && t[k].unicode() < 128) exp.append(t[k++]);
        if (k > j) num.append(exp);
    }
    return num.toDouble();
}

double Val0(const QVariant& v) {
    // Keys and counts come from the database as whole numbers, read by the thousand: those are read where they stand
    // (a typed value without data holds its type's 0, as a null reads).
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    if (v.typeId() == QMetaType::LongLong) return static_cast<double>(*static_cast<const qlonglong*>(v.constData()));
    if (v.isNull() || !v.isValid()) return 0;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    return Val(QStringLiteral("0") + v.toString());
}

bool CBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.isNull() || !v.isValid()) throw RuntimeError(94, QStringLiteral("Недопустимое использование пустого значения (Null)"));
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("Истина")) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("Ложь")) return false;
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok) d = ru().toDouble(s, &ok);
        // `inf` and `nan` parse as numbers, but no yes/no value is written so.
        if (!ok || !std::isfinite(d)) throw RuntimeError(errTypeMismatch, QStringLiteral("Несоответствие типов"));
        return d != 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) throw RuntimeError(errTypeMismatch, QStringLiteral("Несоответствие типов"));
    return d != 0;
}

namespace {

// Matches one character list "[...]" starting at pattern[p] (just after '[');
// returns the index after ']' or -1 when the list is not closed.
int matchList(const QString& pat, int p, QChar c, bool& matched) {
    bool negate = false;
    if (p < pat.size() && pat[p] == u'!') {
        negate = true;
        ++p;
    }
    bool hit = false;
    bool first = true;
    while (p < pat.size() && (pat[p] != u']' || first)) {
        first = false;
        QChar lo = pat[p];
        if (p + 2 < pat.size() && pat[p + 1] == u'-' && pat[p + 2] != u']') {
            const QChar hi = pat[p + 2];
            if (c >= lo && c <= hi) hit = true;
            p += 3;
        } else {
            if (c == lo) hit = true;
            ++p;
        }
    }
    if (p >= pat.size()) return -1;
    matched = negate ? !hit : hit;
    return p + 1;
}

bool likeAt(const QString& s, int i, const QString& pat, int p) {
    while (p < pat.size()) {
        const QChar pc = pat[p];
        if (pc == u'*') {
            while (p < pat.size() && pat[p] == u'*') ++p;
            if (p == pat.size()) return true;
            for (int k = i; k <= s.size(); ++k)
                if (likeAt(s, k, pat, p)) return true;
            return false;
        }
        if (i >= s.size()) return false;
        const QChar c = s[i];
        if (pc == u'?') {
            ++p;
        } else if (pc == u'#') {
            if (!c.isDigit()) return false;
            ++p;
        } else if (pc == u'[') {
            bool m = false;
            const int next = matchList(pat, p + 1, c, m);
            if (next < 0) throw RuntimeError(93, QStringLiteral("Недопустимый шаблон строки"));
            if (!m) return false;
            p = next;
        } else {
            if (c != pc) return false;
            ++p;
        }
        ++i;
    }
    return i == s.size();
}

QString formatDate(const QDateTime& dt, const QString& mask) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = mask.size();
    auto run = [&](QChar ch) {
        int k = i;
        while (k < n && mask[k].toLower() == ch) ++k;
        const int len = k - i;
        i = k;
        return len;
    };
    while (i < n) {
        const QChar c = mask[i].toLower();
        if (c == u'd') {
            const int len = run(u'd');
            if (len == 1)
                out += QString::number(d.day());
            else if (len == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (len == 3)
                out += ru().dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += ru().dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (c == u'y') {
            const int len = run(u'y');
            if (len <= 2)
                out += QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QString::number(d.year());
        } else if (c == u'h') {
            const int len = run(u'h');
            out += len == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            afterHour = true;
            continue;
        } else if (c == u'n' || (c == u'm' && afterHour)) {
            const int len = run(c);
            out +=
                len == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
        } else if (c == u'm') {
            const int len = run(u'm');
            if (len == 1)
                out += QString::number(d.month());
            else if (len == 2)
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            else if (len == 3)
                out += ru().standaloneMonthName(d.month(), QLocale::ShortFormat);
            else
                out += ru().standaloneMonthName(d.month(), QLocale::LongFormat);
        } else if (c == u's') {
            const int len = run(u's');
            out +=
                len == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
        } else if (c == u'\\' && i + 1 < n) {
            out += mask[i + 1];
            i += 2;
            continue;
        } else {
            out += mask[i++];
            continue;  // separators keep "m after h" meaning minutes
        }
        afterHour = false;
    }
    return out;
}

QString formatNumber(double x, const QString& mask) {
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return mask;
    const QString prefix = mask.left(first), suffix = mask.mid(last + 1);
    const QString body = mask.mid(first, last - first + 1);
    const int dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int minFrac = fracPart.count(u'0');
    const int maxFrac = minFrac + fracPart.count(u'#');
    const int minInt = intPart.count(u'0');
    const bool group = intPart.contains(u',');

    // Displayed numbers round half away from zero.
    const double scale = std::pow(10.0, maxFrac);
    double r = std::round(std::fabs(x) * scale + 1e-9 * (x != 0)) / scale;
    QString digits = QString::number(r, 'f', maxFrac);
    QString ip = digits, fp;
    if (maxFrac > 0) {
        ip = digits.section(u'.', 0, 0);
        fp = digits.section(u'.', 1, 1);
        while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
    }
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (group) {
        for (int k = ip.size() - 3; k > 0; k -= 3) ip.insert(k, QChar(0x00A0));
    }
    QString out = ip;
    if (!fp.isEmpty() || (dot >= 0 && minFrac > 0))
        out += u',' + fp;
    else if (dot >= 0 && fracPart.isEmpty())
        out += u',';
    const bool negative = x < 0 && r != 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

bool isDateMask(const QString& mask) {
    for (QChar c : mask) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's') return true;
    }
    return false;
}

}  // namespace

bool Like(const QString& s, const QString& pattern) { return likeAt(s, 0, pattern, 0); }

QString Format(const QVariant& v, const QString& mask) {
    if (v.isNull() || !v.isValid()) return QString();
    const int type = v.typeId();
    if (type == QMetaType::QDate) return formatDate(QDateTime(v.toDate(), QTime(0, 0)), mask);
    if (type == QMetaType::QDateTime) return formatDate(v.toDateTime(), mask);
    if (mask.isEmpty()) {
        if (type == QMetaType::QString) return v.toString();
        return NumText(v.toDouble());
    }
    if (isDateMask(mask)) {
        if (type == QMetaType::QString) {
            QDate d = ru().toDate(v.toString(), QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid()) return v.toString();
            return formatDate(QDateTime(d, QTime(0, 0)), mask);
        }
        return formatDate(DateTimeFromSerial(v.toDouble()), mask);
    }
    bool ok = true;
    double x = 0;
    if (type == QMetaType::QString) {
        x = ru().toDouble(v.toString(), &ok);
        if (!ok) x = v.toString().toDouble(&ok);
        if (!ok) return v.toString();
    } else {
        x = v.toDouble();
    }
    return formatNumber(x, mask);
}

QString NumText(double x) {
    if (x == std::trunc(x) && std::fabs(x) < 1e15) return QString::number(static_cast<qint64>(x));
    QString s = QString::number(x, 'g', 15);
    return s.replace(u'.', u',');
}

QString DateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString TimeText(const QTime& t) { return t.toString(QStringLiteral("H:mm:ss")); }
QString DateTimeText(const QDateTime& dt) {
    if (dt.date() == QDate(1899, 12, 30)) return TimeText(dt.time());
    if (dt.time() == QTime(0, 0)) return DateText(dt.date());
    return DateText(dt.date()) + u' ' + TimeText(dt.time());
}

namespace {

// Texts of the toolkit's file dialogs that its own Russian translation lacks.
class MissingToolkitTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileIconProvider") != 0) return {};
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("Папка")},    {"File Folder", QStringLiteral("Папка")},
            {"Drive", QStringLiteral("Диск")},      {"File", QStringLiteral("Файл")},
            {"%1 File", QStringLiteral("Файл %1")}, {"Shortcut", QStringLiteral("Ярлык")},
            {"Alias", QStringLiteral("Ярлык")},
        };
        return texts.value(QByteArray(source));
    }
};

}  // namespace

void PrepareRussianSession() {
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("LC_CTYPE")) qputenv("LC_CTYPE", all);
        qunsetenv("LC_ALL");
    }
    for (const char* name : {"LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT"})
        qputenv(name, "ru_RU.UTF-8");
    qputenv("LANGUAGE", "ru");
}

void SetRussianLocale() {
    // Every date read from the database becomes a local date and time. With TZ unset the C library looks at
    // the zone file again for each one; naming the same zone file once spares that and changes nothing else.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The toolkit's own texts (file dialogs, standard buttons, context menus) in Russian too, once per run.
    static QTranslator* toolkit = nullptr;
    if (toolkit || !QCoreApplication::instance()) return;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t)) {
        toolkit = t;
        QCoreApplication::installTranslator(new MissingToolkitTexts(QCoreApplication::instance()));
        return;
    }
    delete t;
}

}  // namespace vb
