// The small questions of lookups.h: single values and row counts, the active projects kept until SPRASP changes, the
// week of the cycle and the reference calendar, SQL dates, weekday names and a date caption's colour. The reference
// lists are lists.cpp; the working date is workingdate.cpp.
#include "lookups.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPalette>
#include <cmath>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"

// ---- Single-value lookups ----

int RecCount(const QString& sql) { return RecCount(sql, {}); }

int RecCount(const QString& sql, const QVariantList& params) {
    try {
        if (!DB || !DB->isOpen()) return 0;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
        int n = 0;
        if (!rs->Eof()) {
            rs->MoveLast();
            n = rs->RecordCount();
        }
        rs->Close();
        return n;
    } catch (...) {
        LogPassedError();
        return 0;
    }
}

QVariant GetFieldValue(const QString& sql, const QString& field) { return GetFieldValue(sql, field, {}); }

QVariant GetFieldValue(const QString& sql, const QString& field, const QVariantList& params) {
    const QVariant none = QStringLiteral("");
    try {
        if (!DB || !DB->isOpen()) return none;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
        QVariant result = none;
        if (!rs->Eof() && rs->hasField(field)) result = rs->value(field);
        rs->Close();
        return result;
    } catch (...) {
        LogPassedError();
        return none;
    }
}

// ---- Week arithmetic ----

namespace {

// Monday 1 .. Sunday 7 of a day serial; day 0 (30 December 1899) was a Saturday.
int weekdayOf(double d) {
    const qint64 day = static_cast<qint64>(std::floor(d));
    return static_cast<int>(((day + 5) % 7 + 7) % 7) + 1;
}

// A stored value read as a day serial: empty reads as day 0; anything that is not a date is an error.
double serialOf(const QVariant& v) {
    if (v.isNull()) return 0;
    if (const auto serial = vb::ReadDaySerial(v)) return *serial;
    throw vb::RuntimeError(13, QStringLiteral("Несоответствие типов"));
}

// A stored value read as a number: empty reads as 0.
int numberOf(const QVariant& v) {
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double x = v.toString().trimmed().toDouble(&ok);
        if (!ok) throw vb::RuntimeError(13, QStringLiteral("Несоответствие типов"));
        return vb::CLng(x);
    }
    return vb::CLng(v.toDouble());
}

}  // namespace

namespace {

// An active project as read from SPRASP, with what could not be read of it. A date column compares the
// way the database compares it: an empty one matches no date, and one holding something other than a date
// sorts above every date (so an unreadable start matches no date, an unreadable end every date).
struct ActiveProject {
    ProjectSpan span;
    bool hasStart = false;
    bool hasEnd = false;
    bool endAboveAll = false;
    int error = 0;  // reading the row failed: the error of every date the project covers
    QString errorText;
};

// The first of the projects (in IDR order) that covers day d. Projects run whole days: a time of day on the
// date plays no part. A project whose row cannot be read is passed over for the dates it does not cover, and
// gives its error for those it does.
const ProjectSpan* covering(const QList<ActiveProject>& active, double d) {
    const double day = std::floor(d);
    for (const ActiveProject& p : active) {
        const bool started = p.hasStart && p.span.DAT1 <= day;
        const bool notEnded = p.endAboveAll || (p.hasEnd && p.span.DAT2 >= day);
        if (!started || !notEnded) continue;
        if (p.error) throw vb::RuntimeError(p.error, p.errorText);
        return &p.span;
    }
    return nullptr;
}

}  // namespace

int NomNed(double d, bool reference, const ProjectSpan& project, int kolNed) {
    if (kolNed == 1) return 1;
    if (!std::isfinite(d) || std::fabs(d) > 1e7 || kolNed < 1) return 1;
    if (reference) return static_cast<int>(vb::RoundHalfEven(d - vb::kMainCycleStart)) / 7 + 1;
    const double anchor = project.DAT1 - (weekdayOf(project.DAT1) - 1);
    const double b = d - anchor;
    const double cycle = 7.0 * kolNed;
    const double r = b - std::floor(b / cycle) * cycle;  // never negative: dates before the anchor wrap back
    int week = static_cast<int>(vb::RoundHalfEven(r)) / 7 + 1 + project.FW;
    if (week > kolNed) week -= kolNed;
    return week;
}

double OsnDate(double d, const ProjectSpan& project, int kolNed) {
    if (!std::isfinite(d)) return 0;
    return vb::kMainCycleStart + (weekdayOf(d) - 1) + 7.0 * (NomNed(d, false, project, kolNed) - 1);
}

// ---- The active projects of DB, kept until SPRASP changes ----
//
// NomNed and OsnDate run once per lesson while a timetable is built or printed, so the active projects are
// read once and kept while the connection's mark of SPRASP stays where it was when they were read (any write
// there moves it, whoever makes it, and another opening of a file never has the same mark). A cache filled
// inside a transaction is dropped when that transaction ends, since a rollback would undo what it was filled from.

namespace {

struct ProjectCache {
    dao::Database::TableMark mark;  // SPRASP's when the projects were read
    bool valid = false;
    int transactionLevel = 0;
    QList<ActiveProject> active;
};

ProjectCache& cache() {
    static ProjectCache c;
    return c;
}

QList<ActiveProject> readActiveProjects() {
    QList<ActiveProject> out;
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT SPRASP.* From SPRASP Where ((SPRASP.DEY) = True) ORDER BY SPRASP.IDR;"),
        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        ActiveProject p;
        // Each value is read on its own, so that one bad value spoils only its own project.
        auto read = [&p](const auto& step) {
            try {
                step();
                return true;
            } catch (const vb::RuntimeError& e) {
                if (!p.error) {
                    p.error = e.number();
                    p.errorText = e.description();
                }
                return false;
            }
        };
        read([&] { p.span.IDR = numberOf(rs->value(QStringLiteral("IDR"))); });
        read([&] {
            p.span.FW = numberOf(rs->value(QStringLiteral("FW")));
            if (p.span.FW < 0 || p.span.FW > 255) throw vb::RuntimeError(vb::errOverflow, QStringLiteral("Переполнение"));
        });
        // A date: whether it holds one, and whether it could be read at all.
        auto date = [&](const QString& column, double& into, bool& has) {
            bool empty = false;
            const bool ok = read([&] {
                const QVariant v = rs->value(column);
                empty = v.isNull();
                if (!empty) into = serialOf(v);
            });
            has = ok && !empty;
            return ok;
        };
        date(QStringLiteral("DAT1"), p.span.DAT1, p.hasStart);
        p.endAboveAll = !date(QStringLiteral("DAT2"), p.span.DAT2, p.hasEnd);
        out << p;
    }
    rs->Close();
    return out;
}

QList<ActiveProject> activeProjects() {
    if (!DB || !DB->isOpen())
        throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
    ProjectCache& c = cache();
    const auto mark = DB->tableMark(QStringLiteral("SPRASP"));
    if (c.valid && (c.mark != mark || DB->transactionLevel() < c.transactionLevel)) c.valid = false;
    if (c.valid) return c.active;
    QList<ActiveProject> active = readActiveProjects();
    c.active = active;
    c.mark = mark;
    c.transactionLevel = DB->transactionLevel();
    c.valid = true;
    return active;
}

// The current timetable's period from the settings row, standing in when no project covers a date.
std::pair<double, double> currentPeriod() {
    if (!rsRasp) throw vb::RuntimeError(91, QStringLiteral("Переменная объекта не задана"));
    return {serialOf(rsRasp->value(QStringLiteral("DATNT"))), serialOf(rsRasp->value(QStringLiteral("DATKT")))};
}

ProjectSpan projectOn(double d) {
    const QList<ActiveProject> active = activeProjects();
    if (const ProjectSpan* p = covering(active, d)) return *p;
    const auto [start, end] = currentPeriod();
    return ProjectSpan{0, 0, start, end};
}

}  // namespace

void InvalidateProjectCache() { cache().valid = false; }

int GetProject(double d, int& fw, double& dat1, double& dat2) {
    const ProjectSpan p = projectOn(d);
    fw = p.FW;
    dat1 = p.DAT1;
    dat2 = p.DAT2;
    return p.IDR;
}

int GetProject(const QDate& d, int& fw, QDate& dat1, QDate& dat2) {
    double s1 = 0, s2 = 0;
    const int idr = GetProject(vb::ToSerial(d), fw, s1, s2);
    dat1 = vb::DateFromSerial(s1);
    dat2 = vb::DateFromSerial(s2);
    return idr;
}

int NomNed(double d, bool reference) {
    try {
        if (KolNed == 1) return 1;
        if (reference) return NomNed(d, true, ProjectSpan{}, KolNed);
        return NomNed(d, false, projectOn(d), KolNed);
    } catch (...) {
        LogPassedError();
        return 1;
    }
}

int NomNed(const QDate& d, bool reference) {
    if (!d.isValid()) return 1;
    return NomNed(vb::ToSerial(d), reference);
}

double OsnDate(double d) {
    try {
        if (!std::isfinite(d)) return 0;
        return vb::kMainCycleStart + (weekdayOf(d) - 1) + 7.0 * (NomNed(d, false) - 1);
    } catch (...) {
        LogPassedError();
        return 0;
    }
}

QDate OsnDate(const QDate& d) { return vb::DateFromSerial(d.isValid() ? OsnDate(vb::ToSerial(d)) : 0); }

// ---- Dates and names ----

QString SqlDate(const QDate& d) {
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) return QString();
    // Built from the numbers, not through the locale: the engine reads month/day/year with "/" only.
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString SqlDate(double d) {
    if (!std::isfinite(d) || std::fabs(d) > 3e6) return QString();
    return SqlDate(vb::DateFromSerial(d));
}

QString SqlDate(const QVariant& d) {
    const auto serial = vb::ReadDaySerial(d);
    return serial ? SqlDate(*serial) : QString();
}

QString DayNameByNum(int n) {
    static const char* const kNames[] = {"понедельник", "вторник", "среда",      "четверг",
                                         "пятница",     "суббота", "воскресенье"};
    if (n < 0 || n > 6) return QString();
    return QString::fromUtf8(kNames[n]);
}

QString DayName(const QDate& d) { return d.isValid() ? DayNameByNum(d.dayOfWeek() - 1) : QString(); }

QString DayName(double d) { return std::isfinite(d) ? DayNameByNum(weekdayOf(d) - 1) : QString(); }

// ---- Date captions ----

HoliLook HoliDecide(const QDate& date, int kolDn, const std::optional<QString>& holiday) {
    HoliLook look;
    if (date.isValid() && date.dayOfWeek() > kolDn) look.red = true;
    if (holiday) {
        look.red = true;
        look.toolTip = *holiday;
    }
    return look;
}

std::optional<QString> HolidayName(int day, int month) {
    try {
        if (!DB || !DB->isOpen()) return std::nullopt;
        // Holidays repeat every year: only the day and the month are compared.
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT HOLI.* From HOLI WHERE (((HOLI.DAY)=?) AND ((HOLI.MN)=?));"),
                                    dao::dbOpenSnapshot, {day, month});
        std::optional<QString> name;
        if (!rs->Eof()) name = rs->value(QStringLiteral("NAIM")).toString();
        CloseRs(rs);
        return name;
    } catch (...) {
        LogPassedError();
        return std::nullopt;
    }
}

QSet<int> HolidayKeys() {
    QSet<int> keys;
    try {
        if (!DB || !DB->isOpen()) return keys;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT HOLI.MN, HOLI.DAY FROM HOLI;"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) keys.insert(int(vb::Val0(rs->value(0))) * 100 + int(vb::Val0(rs->value(1))));
        CloseRs(rs);
    } catch (...) {
        LogPassedError();
    }
    return keys;
}

void HoliLabel(QLabel* label, QDateTimeEdit* picker, bool noHoliday) {
    if (!label || !picker) return;
    const QDate date = picker->date();
    std::optional<QString> holiday;
    if (!noHoliday && date.isValid()) holiday = HolidayName(date.day(), date.month());
    const HoliLook look = HoliDecide(date, KolDn, holiday);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText,
                 look.red ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
    label->setPalette(pal);
    picker->setToolTip(look.toolTip);
}
