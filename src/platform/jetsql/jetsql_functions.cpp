// The SQL functions the translated statements call: Jet's built-in functions over SQLite values, with
// dates as OLE serials (days since 30.12.1899) and truth values as -1/0.
#include "jetsql.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"

#include <sqlite3.h>
#include <QDateTime>
#include <cmath>

namespace jetsql {
namespace {

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// SQLite may convert the value in place to UTF-16 here, so check sqlite3_value_type before this
// call, not after it. SQL Null comes back as an empty string, which is why callers that treat Null
// apart test isNull first.
QString text(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char16_t*>(sqlite3_value_text16(v));
    if (!p) return QString();
    // The byte count belongs to the UTF-16 form made just above, so it is read after that call and
    // halved to get code units. fromUtf16 copies, so the string outlives the value.
    return QString::fromUtf16(p, sqlite3_value_bytes16(v) / 2);
}

void resultText(sqlite3_context* ctx, const QString& s) {
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite take its own
    // copy, which is needed because most callers pass a temporary. An empty string gives an empty
    // text, not Null.
    sqlite3_result_text16(ctx, s.utf16(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double x) {
    // Whole results go out as integers, so 4.0 becomes 4. The bound lies just under 2^53, below
    // which every whole double is exact; larger values, infinities and NaN fail the test and stay
    // doubles.
    if (x == std::trunc(x) && std::fabs(x) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(x));
    else
        sqlite3_result_double(ctx, x);
}

// A number out of a value the way Jet converts: numbers as they are, texts read with either decimal sign.
double number(sqlite3_value* v) {
    // Call this inside guarded only, because the mismatch below is thrown as a C++ exception and
    // SQLite's C code stands above the callback.
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sqlite3_value_double(v);
        case SQLITE_TEXT: {
            // Three readings are tried in turn. "1,5" fails as it stands and becomes 1.5 once the
            // comma is a dot; "31.12.2024" fails both times as a number and is then read as a
            // date, giving 45657. An empty text fails all three and raises the mismatch.
            QString s = text(v).trimmed();
            bool ok = false;
            double x = s.toDouble(&ok);
            if (!ok) x = QString(s).replace(u',', u'.').toDouble(&ok);
            if (!ok) {
                // A date text in the program's short form.
                QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
                if (d.isValid()) return vb::ToSerial(d);
                throw vb::RuntimeError(vb::errTypeMismatch,
                                       QStringLiteral("Data type mismatch in criteria expression."));
            }
            return x;
        }
        // Null and blobs count as 0, so a function that must return Null for Null has to test it
        // before coming here.
        default: return 0;
    }
}

QString numberText(sqlite3_value* v) {
    // Integers are printed from their 64-bit value, since a trip through double would lose digits
    // beyond 2^53.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    return vb::NumText(sqlite3_value_double(v));
}

QString dateText(double serial) { return vb::DateTimeText(vb::DateTimeFromSerial(serial)); }

// Wraps a function body: Jet's errors become SQLite errors with the number in the text.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
    // SQLite calls these functions from C, so no exception may leave the callback. A failure
    // becomes the error of the running statement; SQLite copies the message, so the local buffer
    // can go away.
    try {
        body();
    } catch (const vb::RuntimeError& e) {
        QByteArray msg = e.description().toUtf8();
        sqlite3_result_error(ctx, msg.constData(), static_cast<int>(msg.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The signature SQLite expects of a scalar function. Bodies index argv without checking argc where
// registerFunctions gives a fixed count, because SQLite refuses any other count when the statement
// is prepared.
#define JET_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
#define UNUSED_ARGC Q_UNUSED(argc)

// Null turns into an empty text here, whereas fnCStr keeps Null as Null. A text is handed back
// unchanged and a number goes through numberText.
JET_FN(fnStr) {
    UNUSED_ARGC;
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
        case SQLITE_BLOB: resultText(ctx, QString()); return;
        case SQLITE_TEXT: sqlite3_result_value(ctx, v); return;
        default: resultText(ctx, numberText(v));
    }
}

// The same as fnStr except that numbers are taken as date serials. A stored date is a plain number
// to SQLite, so the statement has to pick this function; the value itself can't tell.
JET_FN(fnDateStr) {
    UNUSED_ARGC;
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
        case SQLITE_BLOB: resultText(ctx, QString()); return;
        case SQLITE_TEXT: sqlite3_result_value(ctx, v); return;
        default: resultText(ctx, dateText(sqlite3_value_double(v)));
    }
}

// Jet's "+": texts are joined, numbers added, Null on either side gives Null.
JET_FN(fnPlus) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        // Both types are taken before text() or number() touches the values, as a conversion could
        // change what SQLite reports for them.
        const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
        // Two texts are joined even if they look like numbers: "1" + "2" gives "12", while "1" + 2
        // falls through to the last line and gives 3.
        if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) return resultText(ctx, text(argv[0]) + text(argv[1]));
        // Two integers are added as 64-bit values, so large keys keep all their digits instead of
        // being rounded as doubles.
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
            return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
        // A mixed pair ends up here. A text that is neither a number nor a date makes number()
        // raise the type mismatch.
        resultNumber(ctx, number(argv[0]) + number(argv[1]));
    });
}

JET_FN(fnIDiv) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        qint64 a = static_cast<qint64>(vb::RoundHalfEven(number(argv[0])));
        qint64 b = static_cast<qint64>(vb::RoundHalfEven(number(argv[1])));
        // The test comes after rounding, so a divisor of 0.4 is also a division by zero.
        if (b == 0) throw vb::RuntimeError(11, QStringLiteral("Деление на ноль"));
        sqlite3_result_int64(ctx, a / b);
    });
}

JET_FN(fnMod) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        // Operands are rounded as in fnIDiv, so 10.5 Mod 3 is 10 Mod 3 = 1.
        qint64 a = static_cast<qint64>(vb::RoundHalfEven(number(argv[0])));
        qint64 b = static_cast<qint64>(vb::RoundHalfEven(number(argv[1])));
        if (b == 0) throw vb::RuntimeError(11, QStringLiteral("Деление на ноль"));
        // The remainder takes the sign of the dividend: -7 Mod 3 is -1.
        sqlite3_result_int64(ctx, a % b);
    });
}

JET_FN(fnPow) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        // 2 ^ 3 comes back as the integer 8. A negative base with a fractional exponent gives NaN,
        // which SQLite turns into Null.
        resultNumber(ctx, std::pow(number(argv[0]), number(argv[1])));
    });
}

// Jet's LIKE: * ? # [list] wildcards, letters of any case alike; -1/0 as Jet's truth values.
JET_FN(fnLike) {
    UNUSED_ARGC;
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    // A number on the left is matched by its printed form, so 12 fits the pattern "1*".
    QString s = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? text(argv[0]) : numberText(argv[0]);
    QString p = text(argv[1]);
    // Both sides are lowered before matching, which is what makes the comparison ignore case;
    // lowering just one of them would break it.
    sqlite3_result_int(ctx, vb::Like(s.toLower(), p.toLower()) ? -1 : 0);
}

JET_FN(fnVal) {
    UNUSED_ARGC;
    sqlite3_value* v = argv[0];
    // Numbers pass through with their type kept; what is left is read as text by vb::Val.
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return sqlite3_result_null(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_result_value(ctx, v);
        default: resultNumber(ctx, vb::Val(text(v)));
    }
}

JET_FN(fnRight) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        // The order of the two Null tests matters: a Null value gives Null whatever the length is,
        // and a Null length is an error for a value that is present.
        if (isNull(argv[1])) throw vb::RuntimeError(94, QStringLiteral("Недопустимое использование пустого значения (Null)"));
        QString s = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? text(argv[0]) : numberText(argv[0]);
        // The length loses its fraction before the sign test, so 2.9 takes two characters and -0.5
        // counts as 0 and gives an empty text.
        qint64 n = static_cast<qint64>(number(argv[1]));
        if (n < 0) throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        // The length is capped at the size of the text, so asking for more characters than there
        // are returns the whole text.
        resultText(ctx, s.right(static_cast<qsizetype>(std::min<qint64>(n, s.size()))));
    });
}

// InStr compares as Jet's text order does: letters of any case alike.
JET_FN(fnInStr) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[1]) || isNull(argv[2]) || isNull(argv[0])) return sqlite3_result_null(ctx);
        qint64 start = static_cast<qint64>(number(argv[0]));
        if (start < 1) throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        QString a = sqlite3_value_type(argv[1]) == SQLITE_TEXT ? text(argv[1]) : numberText(argv[1]);
        QString b = sqlite3_value_type(argv[2]) == SQLITE_TEXT ? text(argv[2]) : numberText(argv[2]);
        // This test stands before the one for an empty search text, so InStr(1, "", "") is 0 while
        // InStr(2, "abc", "") is 2.
        if (start > a.size()) return sqlite3_result_int(ctx, 0);
        if (b.isEmpty()) return sqlite3_result_int64(ctx, start);
        // Positions count from 1 in SQL and from 0 in Qt, hence the -1 and the +1. Searching "Abc"
        // for "b" finds index 1 and returns 2; not found is -1 and becomes 0.
        sqlite3_result_int64(ctx, a.indexOf(b, start - 1, Qt::CaseInsensitive) + 1);
    });
}

JET_FN(fnUCase) {
    UNUSED_ARGC;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, (sqlite3_value_type(argv[0]) == SQLITE_TEXT ? text(argv[0]) : numberText(argv[0])).toUpper());
}

JET_FN(fnLCase) {
    UNUSED_ARGC;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, (sqlite3_value_type(argv[0]) == SQLITE_TEXT ? text(argv[0]) : numberText(argv[0])).toLower());
}

// Format(value, mask, type): type 8 marks a date serial.
JET_FN(fnFormat) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const QString mask = isNull(argv[1]) ? QString() : text(argv[1]);
        // The statement passes the type as the third argument because a date arrives as an
        // ordinary number.
        const bool isDate = sqlite3_value_int(argv[2]) == 8;
        QVariant v;
        switch (sqlite3_value_type(argv[0])) {
            case SQLITE_INTEGER: v = static_cast<qlonglong>(sqlite3_value_int64(argv[0])); break;
            case SQLITE_FLOAT: v = sqlite3_value_double(argv[0]); break;
            default: v = text(argv[0]);
        }
        // A text value skips the date path even when marked as a date, since there is no serial to
        // convert; it is formatted like any other text below.
        if (isDate && v.typeId() != QMetaType::QString) {
            if (mask.isEmpty()) return resultText(ctx, dateText(v.toDouble()));
            // The rows of a query share a few hundred dates: each date's text under a mask is made once (a journal's
            // sort by its dates formats a hundred thousand of them), the memory kept to a few thousand texts.
            thread_local QHash<QPair<double, QString>, QString> made;
            // The mask is kept as passed, before its slashes are replaced, so a hit costs no
            // string work.
            const QPair<double, QString> key{v.toDouble(), mask};
            if (const auto it = made.constFind(key); it != made.constEnd()) return resultText(ctx, *it);
            // The memory is emptied as a whole and before the insert, so the new text survives and
            // the count stays at 4096 or less. Each thread has its own copy, so no lock is needed.
            if (made.size() >= 4096) made.clear();
            // "/" in a date mask is the date separator of the locale: "." in the program's Russian one.
            const QString text = vb::Format(vb::DateTimeFromSerial(key.first), QString(mask).replace(u'/', u'.'));
            made.insert(key, text);
            return resultText(ctx, text);
        }
        resultText(ctx, vb::Format(v, mask));
    });
}

// One body serves the six date functions; registerFunctions picks the part through the template
// argument. The whole part of a serial is the day and its fraction the time, so 45657.75 gives
// 2024, 12, 31 and hour 18.
template <int Part>
JET_FN(fnDatePart) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const double s = number(argv[0]);
        const QDateTime dt = vb::DateTimeFromSerial(s);
        int r = 0;
        switch (Part) {
            case 0: r = dt.date().year(); break;
            case 1: r = dt.date().month(); break;
            case 2: r = dt.date().day(); break;
            case 3: r = dt.time().hour(); break;
            case 4: r = dt.time().minute(); break;
            case 5: r = dt.time().second(); break;
        }
        sqlite3_result_int(ctx, r);
    });
}

JET_FN(fnWeekday) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        // The first day of the week may be left out or Null and is then 1, Sunday. This is why the
        // function is registered for any number of arguments.
        int first = argc > 1 && !isNull(argv[1]) ? static_cast<int>(number(argv[1])) : 1;
        if (first == 0) first = 2;  // vbUseSystemDayOfWeek: Monday in the program's locale
        if (first < 1 || first > 7) throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        const QDate d = vb::DateFromSerial(number(argv[0]));
        // Qt: Monday 1 .. Sunday 7; Jet with vbSunday: Sunday 1 .. Saturday 7.
        const int sundayBased = d.dayOfWeek() % 7 + 1;
        // Adding 7 keeps the left side of % from going negative. With Monday first (2), a Tuesday
        // is (3 - 2 + 7) % 7 + 1 = 2 and a Sunday is (1 - 2 + 7) % 7 + 1 = 7.
        sqlite3_result_int(ctx, (sundayBased - first + 7) % 7 + 1);
    });
}

JET_FN(fnDateSerial) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
        int y = static_cast<int>(number(argv[0]));
        // Short years fall into a window of a hundred years: 0 to 29 become 2000 to 2029, 30 to 99
        // become 1930 to 1999. Other years are taken as they are.
        if (y >= 0 && y < 30)
            y += 2000;
        else if (y >= 30 && y < 100)
            y += 1900;
        // Month and day are offsets from 1 January, months first. DateSerial(2024, 3, 0) goes to 1
        // March and one day back, to 29 February 2024; month 0 is December of the year before.
        const int m = static_cast<int>(number(argv[1]));
        const int d = static_cast<int>(number(argv[2]));
        // Months and days beyond their range roll over, as Jet's DateSerial does.
        QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
        resultNumber(ctx, vb::ToSerial(date));
    });
}

// A running month number, so that a difference counts month borders across years. Divided by 3 it
// is a running quarter number: December 2024 is 24299, and its quarter 8099.
qint64 monthsOf(const QDate& d) { return static_cast<qint64>(d.year()) * 12 + d.month() - 1; }

JET_FN(fnDateDiff) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
        const QString iv = text(argv[0]).toLower();
        // The raw serials are kept beside the calendar values: hours, minutes and seconds are
        // computed from the serials, the longer intervals from the dates alone.
        const double a = number(argv[1]), b = number(argv[2]);
        const QDateTime da = vb::DateTimeFromSerial(a), db = vb::DateTimeFromSerial(b);
        // For hours and minutes the tiny 1e-9 lifts a product that floating point left just under
        // a whole number, which floor would otherwise count one too low. Seconds are rounded to
        // the nearest instead.
        qint64 r = 0;
        if (iv == QLatin1String("d") || iv == QLatin1String("y"))
            r = da.date().daysTo(db.date());
        else if (iv == QLatin1String("w"))
            r = da.date().daysTo(db.date()) / 7;
        else if (iv == QLatin1String("ww")) {
            int first = argc > 3 && !isNull(argv[3]) ? static_cast<int>(number(argv[3])) : 1;
            // "ww" counts week starts, so both dates are first moved back to the start of their
            // week and the distance is then a multiple of 7. From Saturday 28.12.2024 to Sunday
            // 29.12.2024 it gives 1, where "w" gives 0.
            auto weekStart = [first](QDate d) {
                const int sundayBased = d.dayOfWeek() % 7 + 1;
                // With Monday first (2), a Wednesday has sundayBased 4 and goes back (4 - 2 + 7) %
                // 7 = 2 days.
                return d.addDays(-((sundayBased - first + 7) % 7));
            };
            r = weekStart(da.date()).daysTo(weekStart(db.date())) / 7;
        } else if (iv == QLatin1String("m"))
            r = monthsOf(db.date()) - monthsOf(da.date());
        else if (iv == QLatin1String("q"))
            r = (monthsOf(db.date()) / 3) - (monthsOf(da.date()) / 3);
        else if (iv == QLatin1String("yyyy"))
            r = db.date().year() - da.date().year();
        else if (iv == QLatin1String("h"))
            r = static_cast<qint64>(std::floor(b * 24 + 1e-9) - std::floor(a * 24 + 1e-9));
        else if (iv == QLatin1String("n"))
            r = static_cast<qint64>(std::floor(b * 1440 + 1e-9) - std::floor(a * 1440 + 1e-9));
        else if (iv == QLatin1String("s"))
            r = static_cast<qint64>(std::llround(b * 86400) - std::llround(a * 86400));
        else
            throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        sqlite3_result_int64(ctx, r);
    });
}

JET_FN(fnDateAdd) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
        const QString iv = text(argv[0]).toLower();
        const double n = number(argv[1]);
        const double s = number(argv[2]);
        // Month and year steps work on the bare date, so the time of day is set aside here and
        // added back to their result.
        const double frac = s - std::trunc(s);
        // QDate clamps to the end of a shorter month: 31.01.2024 plus one month is 29.02.2024.
        const QDate d = vb::DateFromSerial(s);
        double r = s;
        // A fraction in the count is dropped, so adding 1.9 months adds one.
        const qint64 k = static_cast<qint64>(std::trunc(n));
        if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
            r = s + k;
        else if (iv == QLatin1String("ww"))
            r = s + 7 * k;
        else if (iv == QLatin1String("m"))
            r = vb::ToSerial(d.addMonths(static_cast<int>(k))) + frac;
        else if (iv == QLatin1String("q"))
            r = vb::ToSerial(d.addMonths(static_cast<int>(3 * k))) + frac;
        else if (iv == QLatin1String("yyyy"))
            r = vb::ToSerial(d.addYears(static_cast<int>(k))) + frac;
        else if (iv == QLatin1String("h"))
            r = s + k / 24.0;
        else if (iv == QLatin1String("n"))
            r = s + k / 1440.0;
        else if (iv == QLatin1String("s"))
            r = s + k / 86400.0;
        else
            throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        resultNumber(ctx, r);
    });
}

JET_FN(fnDatePartFn) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
        const QString iv = text(argv[0]).toLower();
        const QDateTime dt = vb::DateTimeFromSerial(number(argv[1]));
        // Weeks ("ww") begin on Sunday and 1 January is in week 1. In 2024 that day is a Monday,
        // so Sunday 7 January gives (7 + 1 - 1) / 7 + 1 = 2. The quarter of December is 11 / 3 + 1
        // = 4.
        int r = 0;
        if (iv == QLatin1String("yyyy"))
            r = dt.date().year();
        else if (iv == QLatin1String("q"))
            r = (dt.date().month() - 1) / 3 + 1;
        else if (iv == QLatin1String("m"))
            r = dt.date().month();
        else if (iv == QLatin1String("y"))
            r = dt.date().dayOfYear();
        else if (iv == QLatin1String("d"))
            r = dt.date().day();
        else if (iv == QLatin1String("w")) {
            int first = argc > 2 && !isNull(argv[2]) ? static_cast<int>(number(argv[2])) : 1;
            // The same turn of the week as in fnWeekday, starting from the chosen first day.
            r = (dt.date().dayOfWeek() % 7 + 1 - first + 7) % 7 + 1;
        } else if (iv == QLatin1String("ww"))
            r = (dt.date().dayOfYear() + QDate(dt.date().year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
        else if (iv == QLatin1String("h"))
            r = dt.time().hour();
        else if (iv == QLatin1String("n"))
            r = dt.time().minute();
        else if (iv == QLatin1String("s"))
            r = dt.time().second();
        else
            throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        sqlite3_result_int(ctx, r);
    });
}

JET_FN(fnNow) {
    UNUSED_ARGC;
    const QString kind = text(argv[0]);
    const QDateTime now = QDateTime::currentDateTime();
    double s = vb::ToSerial(now);
    // The argument picks the part: "date" keeps the whole days, "time" the fraction of the day,
    // and another text the full moment.
    if (kind == QLatin1String("date"))
        s = std::trunc(s);
    else if (kind == QLatin1String("time"))
        s -= std::trunc(s);
    resultNumber(ctx, s);
}

JET_FN(fnCStr) {
    UNUSED_ARGC;
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return sqlite3_result_null(ctx);
        case SQLITE_TEXT: return sqlite3_result_value(ctx, v);
        default:
            // A number marked with type 8 is written as a date; Null and text have already left
            // above, whatever their mark.
            if (sqlite3_value_int(argv[1]) == 8) return resultText(ctx, dateText(sqlite3_value_double(v)));
            resultText(ctx, numberText(v));
    }
}

template <int Kind>  // 0 Long, 1 Integer, 2 Byte
JET_FN(fnCInteger) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const double x = vb::RoundHalfEven(number(argv[0]));
        const double lo = Kind == 0 ? -2147483648.0 : Kind == 1 ? -32768.0 : 0.0;
        const double hi = Kind == 0 ? 2147483647.0 : Kind == 1 ? 32767.0 : 255.0;
        // The limits are compared as doubles before the cast, because casting a double that does
        // not fit an integer is undefined.
        if (x < lo || x > hi) throw vb::RuntimeError(vb::errOverflow, QStringLiteral("Переполнение"));
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(x));
    });
}

JET_FN(fnCDbl) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        // The result skips resultNumber on purpose of type: it stays a real, so a later SQLite
        // division does not turn into an integer one.
        sqlite3_result_double(ctx, number(argv[0]));
    });
}

JET_FN(fnCDate) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        // The result is the serial itself. A text such as "31.12.2024" is turned into one by
        // number().
        resultNumber(ctx, number(argv[0]));
    });
}

JET_FN(fnCBool) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            // Text goes to vb::CBool for its own reading; for other values any number but 0 is
            // true.
            sqlite3_result_int(ctx, vb::CBool(text(argv[0])) ? -1 : 0);
            return;
        }
        sqlite3_result_int(ctx, number(argv[0]) != 0 ? -1 : 0);
    });
}

// Int goes down and Fix goes toward zero, which differs below zero: -2.5 gives -3 and -2.
template <int Kind>  // 0 Int, 1 Fix, 2 Sgn, 3 Sqr
JET_FN(fnNumeric) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const double x = number(argv[0]);
        switch (Kind) {
            case 0: return resultNumber(ctx, std::floor(x));
            case 1: return resultNumber(ctx, std::trunc(x));
            case 2: return sqlite3_result_int(ctx, x > 0 ? 1 : x < 0 ? -1 : 0);
            default:
                if (x < 0) throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
                return sqlite3_result_double(ctx, std::sqrt(x));
        }
    });
}

JET_FN(fnRound) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const int digits = argc > 1 && !isNull(argv[1]) ? static_cast<int>(number(argv[1])) : 0;
        // Halves go to the even neighbour here as well: Round(2.5) is 2. The digits default to 0
        // when left out or Null.
        resultNumber(ctx, vb::RoundHalfEven(number(argv[0]), digits));
    });
}

// Str: a number with a leading blank for the sign of a positive value.
JET_FN(fnStrF) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const double x = number(argv[0]);
        // Whole numbers below 1e15 are printed as integers to keep them out of exponent form; the
        // rest get up to 15 significant digits.
        QString s = x == std::trunc(x) && std::fabs(x) < 1e15 ? QString::number(static_cast<qint64>(x))
                                                              : QString::number(x, 'g', 15);
        // Zero also gets the blank: 5 gives " 5", 0 gives " 0" and -5 gives "-5".
        resultText(ctx, x >= 0 ? u' ' + s : s);
    });
}

JET_FN(fnSpace) {
    UNUSED_ARGC;
    guarded(ctx, [&] {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        const qint64 n = static_cast<qint64>(number(argv[0]));
        if (n < 0) throw vb::RuntimeError(5, QStringLiteral("Недопустимый вызов процедуры или аргумент"));
        resultText(ctx, QString(static_cast<qsizetype>(n), u' '));
    });
}

// First and Last: the value of the first or last row of the group, Null included.
struct Pick {
    // SQLite hands out this memory filled with zeros and runs no constructor, so the struct must
    // stay plain data whose zero state means "no row yet". The value is a copy owned by the
    // aggregate.
    sqlite3_value* value;
    // Kept apart from the pointer so that First stops after one row even if copying that row's
    // value yielded no object.
    bool seen;
};

template <bool Last>
void pickStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The first call for a group allocates the state and later calls return the same block; null
    // means memory ran out.
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p) return;
    // First ignores the rows after the first one; Last goes on and replaces its copy with each
    // row.
    if (p->seen && !Last) return;
    if (p->value) sqlite3_value_free(p->value);
    // The argument is valid during this call alone, so a copy is kept. The previous copy is
    // released just above, or Last would leak one per row.
    p->value = sqlite3_value_dup(argv[0]);
    p->seen = true;
}

void pickFinal(sqlite3_context* ctx) {
    // Size 0 asks for existing state without allocating any. A group that had no rows has none,
    // and the result is Null.
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0));
    if (!p || !p->value) return sqlite3_result_null(ctx);
    // SQLite copies the value into the result, so the kept copy can be freed right after, but not
    // before.
    sqlite3_result_value(ctx, p->value);
    sqlite3_value_free(p->value);
    p->value = nullptr;
}

}  // namespace

// SQL functions belong to one connection, so this has to run for each connection before a
// statement using them is prepared.
void registerFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        // -1 accepts any number of arguments; those functions read argc to find their optional
        // last one.
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Fn fns[] = {
        {"jet_str", 1, fnStr},
        {"jet_datestr", 1, fnDateStr},
        {"jet_plus", 2, fnPlus},
        {"jet_idiv", 2, fnIDiv},
        {"jet_mod", 2, fnMod},
        {"jet_pow", 2, fnPow},
        {"jet_like", 2, fnLike},
        {"jet_val", 1, fnVal},
        {"jet_right", 2, fnRight},
        {"jet_instr", 3, fnInStr},
        {"jet_ucase", 1, fnUCase},
        {"jet_lcase", 1, fnLCase},
        {"jet_format", 3, fnFormat},
        {"jet_year", 1, fnDatePart<0>},
        {"jet_month", 1, fnDatePart<1>},
        {"jet_day", 1, fnDatePart<2>},
        {"jet_hour", 1, fnDatePart<3>},
        {"jet_minute", 1, fnDatePart<4>},
        {"jet_second", 1, fnDatePart<5>},
        {"jet_weekday", -1, fnWeekday},
        {"jet_dateserial", 3, fnDateSerial},
        {"jet_datediff", -1, fnDateDiff},
        {"jet_dateadd", 3, fnDateAdd},
        {"jet_datepart", -1, fnDatePartFn},
        {"jet_cstr", 2, fnCStr},
        {"jet_clng", 1, fnCInteger<0>},
        {"jet_cint", 1, fnCInteger<1>},
        {"jet_cbyte", 1, fnCInteger<2>},
        {"jet_cdbl", 1, fnCDbl},
        {"jet_cdate", 1, fnCDate},
        {"jet_cbool", 1, fnCBool},
        {"jet_int", 1, fnNumeric<0>},
        {"jet_fix", 1, fnNumeric<1>},
        {"jet_sgn", 1, fnNumeric<2>},
        {"jet_sqr", 1, fnNumeric<3>},
        {"jet_round", -1, fnRound},
        {"jet_strf", 1, fnStrF},
        {"jet_space", 1, fnSpace},
    };
    // The deterministic flag lets SQLite compute a call with constant arguments once per
    // statement. A function added to this table must therefore depend on its arguments alone.
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn, nullptr,
                                   nullptr, nullptr);
    // The clock is not deterministic.
    sqlite3_create_function_v2(db, "jet_now", 1, SQLITE_UTF8, nullptr, fnNow, nullptr, nullptr, nullptr);
    // Aggregates pass no scalar function but a step and a final one. Both share pickFinal, and the
    // template argument decides which row stays. Which row is first or last depends on the order
    // in which SQLite delivers them.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<false>, pickFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<true>, pickFinal, nullptr);
}

}  // namespace jetsql
