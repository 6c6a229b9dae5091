// The workload figures of calc.h: days off, practice days and planned hours, the totals as of the working date, the
// lessons beyond the norm and placed counts, and the single questions about the timetable. When an opened file's
// totals are recounted is decided in workingstate.cpp; the current timetable's creation is in tekrasp.cpp.
#include "calc.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>

#include "data/diskfull.h"
#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

double num(const QVariant& v) { return vb::Val0(v); }

QVariant dateValue(double serial) { return vb::DateTimeFromSerial(serial); }

QString sqlDate(double serial) { return SqlDate(serial); }

// The rows a multi-row recount stores are written in one transaction: fast, and a failure half way
// keeps the rows already stored, as the recount always has. A failure that leaves the recount (a full disk) takes
// its writes back instead: the engine may have undone them already, and a commit of nothing would only hide why.
class BulkWrite {
public:
    BulkWrite() : unwinding_(std::uncaught_exceptions()) { DB->BeginTrans(); }
    ~BulkWrite() {
        try {
            if (std::uncaught_exceptions() > unwinding_)
                DB->Rollback();
            else
                DB->CommitTrans();
        } catch (...) {
            LogPassedError();
        }
    }
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

private:
    int unwinding_;
};

QVariant raspValue(const char* field) { return rsRasp->value(QString::fromLatin1(field)); }

// The first and last day of one cycle of the reference calendar.
double cycleFirst() { return vb::kMainCycleStart; }
double cycleLast() { return vb::kMainCycleStart + 7.0 * KolNed - 1; }

int countPlacedInCycle(int idn, int idr) {
    const QVariant v =
        GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI WHERE (((UROKI.DAT)>=? And "
                                     "(UROKI.DAT)<=?) AND ((UROKI.IDN)=?) AND((UROKI.IDR)=?) AND ((UROKI.ZP)=False));"),
                      QStringLiteral("Count-ID"), {cycleFirst(), cycleLast(), idn, idr});
    return static_cast<int>(num(v));
}

// The workload rows of group idg (idg > 0) or all rows: the given columns, read only.
std::unique_ptr<dao::Recordset> workloadRows(int idg, const QString& columns) {
    if (idg > 0)
        return DB->OpenRecordset(
            QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM SPNAGR WHERE ((SPNAGR.IDG)=?);"),
            dao::dbOpenSnapshot, {idg});
    return DB->OpenRecordset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM SPNAGR;"),
                             dao::dbOpenSnapshot);
}

// A stored query is made again only when its text changes (the working date moved), and a recount that finds the
// copied bans as they stand leaves them: every opening of a file recounts the totals, and a start that finds the
// file as its last run left it must not write to it.
void keepQuery(const QString& name, const QString& sql) {
    if (DB->QueryDefs.contains(name) && DB->QueryDefs[name].SQL == sql) return;
    DB->DeleteQueryDef(name);
    DB->CreateQueryDef(name, sql);
}

// Whether ZAPR holds exactly the rows the recount copies into it: the bans from the working date on, on no day off
// and no practice day of their group. An answer the engine cannot give counts as no.
bool bansCopyStands(double datr) {
    // The bans are found through the bans' own index (ban mark, date): the unary plus keeps the engine from the
    // version-and-date index, which would read every current lesson from the working date on to find the few bans.
    static const char* const sql =
        "WITH wanted AS (SELECT UROKI.* FROM (UROKI LEFT JOIN DAY_OFF ON UROKI.DAT = DAY_OFF.DAT) LEFT JOIN DAY_PR "
        "ON UROKI.IDG = DAY_PR.IDG AND UROKI.DAT = DAY_PR.DAT WHERE UROKI.DAT >= ?1 AND +UROKI.IDR = 0 AND "
        "UROKI.ZP = -1 AND DAY_OFF.DAT IS NULL AND DAY_PR.DAT IS NULL) "
        "SELECT (SELECT count(*) FROM ZAPR) = (SELECT count(*) FROM wanted) AND NOT EXISTS "
        "(SELECT * FROM wanted EXCEPT SELECT * FROM ZAPR)";
    try {
        const QList<QVariantList> rows = DB->ExecuteNative(QString::fromLatin1(sql), {datr});
        return !rows.isEmpty() && rows.first().value(0).toInt() == 1;
    } catch (...) {
        LogPassedError();
        return false;
    }
}

// The counts of days off and practice days one pass over the workload asks for: its rows share their periods, and
// the pass changes neither table, so each distinct question goes to the file once.
class DayCounts {
public:
    int dayOff(double a, double b) {
        const auto key = std::make_tuple(false, 0, a, b);
        const auto it = known_.find(key);
        if (it != known_.end()) return it->second;
        return known_[key] = DayOffCount(a, b);
    }
    int practice(int group, double a, double b) {
        const auto key = std::make_tuple(true, group, a, b);
        const auto it = known_.find(key);
        if (it != known_.end()) return it->second;
        return known_[key] = PracticeDayCount(group, a, b);
    }

private:
    // Whether practice days are counted, the group, the first and last day.
    std::map<std::tuple<bool, int, double, double>, int> known_;
};

// Sets a column of the row being edited and tells whether that changed what the row holds.
bool setColumn(dao::Recordset& rs, int column, const QVariant& value) {
    const QVariant before = rs.value(column);
    rs.setValue(column, value);
    return rs.value(column) != before;
}

// A column's position in a record set; a column it does not have fails as a read of it by name does.
int columnOf(const dao::Recordset& rs, const char* name) {
    const QString n = QString::fromLatin1(name);
    const int i = rs.fieldIndex(n);
    if (i < 0) (void)rs.value(n);
    return i;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Days off, practice days, planned hours

int DayOffCount(double a, double b) {
    return static_cast<int>(
        num(GetFieldValue(QStringLiteral("SELECT Count(DAY_OFF.DAT) AS [CD] From DAY_OFF WHERE (((DAY_OFF.DAT)>=? And "
                                         "(DAY_OFF.DAT)<=?));"),
                          QStringLiteral("CD"), {a, b})));
}

int PracticeDayCount(int g, double a, double b) {
    return static_cast<int>(
        num(GetFieldValue(QStringLiteral("SELECT Count(DAY_PR.DAT) AS [CD] From DAY_PR WHERE (((DAY_PR.IDG)=?) AND "
                                         "((DAY_PR.DAT)>=? And (DAY_PR.DAT)<=?));"),
                          QStringLiteral("CD"), {g, a, b})));
}

void FillDayOff() {
    try {
        CloseRs(rsRasp);
        rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
        const double datnt = vb::DaySerial(raspValue("DATNT"));
        const double datkt = vb::DaySerial(raspValue("DATKT"));
        const double minNN = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Min(SPNAGR.DATNN) AS [Min-DATNN] FROM SPNAGR;"), QStringLiteral("Min-DATNN")));
        const double maxKK = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Max(SPNAGR.DATKK) AS [Max-DATKK] FROM SPNAGR;"), QStringLiteral("Max-DATKK")));
        QDate start = vb::DateFromSerial(std::min(datnt, minNN));
        QDate end = vb::DateFromSerial(std::max(datkt, maxKK));
        if (start.year() < 2000) start = QDate(2000, 1, 1);
        if (end.year() > 2100) end = QDate(2100, 1, 1);

        QSet<int> holidays;
        {
            auto holi = DB->OpenRecordset(QStringLiteral("SELECT HOLI.MN, HOLI.DAY FROM HOLI;"), dao::dbOpenSnapshot);
            for (; !holi->Eof(); holi->MoveNext())
                holidays.insert(static_cast<int>(num(holi->value(0))) * 100 + static_cast<int>(num(holi->value(1))));
        }

        QList<QDate> days;
        for (QDate d = start; d <= end; d = d.addDays(1))
            if (d.dayOfWeek() > KolDn || holidays.contains(d.month() * 100 + d.day())) days << d;
        {
            // Rows that already stand as they would be written are left alone: every opening of a file rebuilds
            // the days off, and a write there would cost a transaction and its disk syncs at each start.
            QList<double> stored;
            auto have = DB->OpenRecordset(QStringLiteral("SELECT DAY_OFF.DAT FROM DAY_OFF ORDER BY DAY_OFF.DAT;"),
                                          dao::dbOpenSnapshot);
            for (; !have->Eof(); have->MoveNext())
                stored << (have->value(0).isNull() ? -1.0 : vb::DaySerial(have->value(0)));
            bool same = stored.size() == days.size();
            for (qsizetype i = 0; same && i < days.size(); ++i) same = stored[i] == vb::ToSerial(days[i]);
            if (same) return;
        }

        BulkWrite tx;
        DB->Execute(QStringLiteral("Delete DAY_OFF.DAT From DAY_OFF;"));
        auto out = DB->OpenRecordset(QStringLiteral("DAY_OFF"), dao::dbOpenTable);
        for (const QDate& d : days) {
            out->AddNew();
            out->setValue(QStringLiteral("DAT"), QDateTime(d, QTime(0, 0)));
            out->Update();
        }
    } catch (...) {
        // The rebuild ends where it failed; the rows added so far stay.
        PassOverUnlessDiskFull();
    }
}

void FillDayPr(int idg) {
    try {
        QSet<qint64> daysOff;
        {
            auto off = DB->OpenRecordset(QStringLiteral("SELECT DAY_OFF.DAT FROM DAY_OFF;"), dao::dbOpenSnapshot);
            for (; !off->Eof(); off->MoveNext()) daysOff.insert(static_cast<qint64>(vb::DaySerial(off->value(0))));
        }
        BulkWrite tx;
        QString del = QStringLiteral("Delete * From DAY_PR ");
        QVariantList delParams;
        if (idg > 0) {
            del += QStringLiteral("WHERE ((DAY_PR.IDG)=?)");
            delParams << idg;
        }
        DB->Execute(del + u';', delParams);

        QString sql =
            QStringLiteral("SELECT SPNAGR.* From SPNAGR Where (((SPNAGR.Po_Zam) = True) And ((SPNAGR.PRAKT) = True) ");
        QVariantList params;
        if (idg > 0) {
            sql += QStringLiteral("AND ((SPNAGR.IDG)=?)");
            params << idg;
        }
        sql += QStringLiteral(") ORDER BY SPNAGR.IDG, SPNAGR.DATNN;");
        auto rows = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
        auto out = DB->OpenRecordset(QStringLiteral("DAY_PR"), dao::dbOpenTable);

        double d = 0;
        bool first = true;
        int prevGroup = 0;
        for (; !rows->Eof(); rows->MoveNext()) {
            const int group = static_cast<int>(num(rows->value(QStringLiteral("IDG"))));
            const double nn = vb::DaySerial(rows->value(QStringLiteral("DATNN")));
            const double kk = vb::DaySerial(rows->value(QStringLiteral("DATKK")));
            if (nn == 0 || kk == 0) continue;  // a practice row without its dates marks no day
            if (first || group != prevGroup || nn > d) d = nn;
            first = false;
            if (d <= kk) {
                for (double day = d; day <= kk; day += 1) {
                    if (daysOff.contains(static_cast<qint64>(day))) continue;
                    out->AddNew();
                    out->setValue(QStringLiteral("DAT"), dateValue(day));
                    out->setValue(QStringLiteral("IDG"), group);
                    out->Update();
                }
                d = kk + 1;
            }
            prevGroup = group;
        }
    } catch (...) {
        PassOverUnlessDiskFull();
    }
}

void CalcHours(int idg) {
    // The rows whose CH changes, written together at the end: a write per row would cost the builder's preparation
    // more than its reading.
    QList<QVariantList> changed;
    const auto write = [&changed] {
        dao::UpdateRows(*DB, QStringLiteral("SPNAGR"), QStringLiteral("IDN"), {QStringLiteral("CH")}, changed);
    };
    try {
        BulkWrite tx;
        DayCounts counts;
        auto rs = workloadRows(idg, QStringLiteral("IDN, DATNN, DATKK, NO_CALC, Po_Zam, PRAKT, IDG, CHSEM, CH"));
        try {
            for (; !rs->Eof(); rs->MoveNext()) {
                const QVariant nnV = rs->value(1), kkV = rs->value(2);
                const bool noCalc = num(rs->value(3)) != 0;
                // A row without its period keeps the CH it has.
                if (noCalc || nnV.isNull() || kkV.isNull()) continue;
                const double nn = vb::DaySerial(nnV), kk = vb::DaySerial(kkV);
                double days = kk - nn + 1 - counts.dayOff(nn, kk);
                const bool practiceRow = num(rs->value(4)) != 0 && num(rs->value(5)) != 0;
                if (!practiceRow) days -= counts.practice(static_cast<int>(num(rs->value(6))), nn, kk);
                if (days < 1) days = 1;
                const double chsem = num(rs->value(7));
                // Held at the row's hours before it is rounded, which gives the same count as rounding first: a
                // count far above the hours (many hours over a day or two) would not fit a whole number, and the
                // pass would end there with the rows after it uncounted.
                const int ch = vb::CInt(std::min(chsem * (static_cast<double>(KolDn) * KolNed / ChasUr) / days, chsem));
                // A row whose CH stands is not written.
                const QVariant before = rs->value(8);
                if (before.isNull() || num(before) != ch) changed << QVariantList{rs->value(0), ch};
            }
        } catch (...) {
            // The pass ends here: the rows counted before keep their new CH. The usage log keeps why the rest of the
            // rows were not counted.
            PassOverUnlessDiskFull();
            write();
            return;
        }
        write();
    } catch (...) {
        // Nothing more is written; the usage log keeps why the rows were not counted.
        PassOverUnlessDiskFull();
    }
}

// ---------------------------------------------------------------------------------------------
// Workload totals

namespace {

// Workload keys as the list of an SQL In.
QString keyList(const QList<int>& keys) {
    QStringList numbers;
    for (const int idn : keys) numbers << QString::number(idn);
    return numbers.join(u',');
}

// The given lessons of one workload: all of them, and per teacher.
struct Given {
    int all = 0;
    QHash<qint64, int> byTeacher;
};

// The days a recount is counted to: the working date and the first and last day of the current timetable, each 0
// where it is not set.
struct TotalsDates {
    double working = 0, first = 0, last = 0;
};

TotalsDates totalsDates() {
    return {vb::ToSerial(WorkingDate(QDate())), vb::DaySerial(raspValue("DATNT")), vb::DaySerial(raspValue("DATKT"))};
}

// The stored queries of the lessons given before the working date `r` (an SQL date), made again.
void keepGivenQueries(const QString& r) {
    keepQuery(QStringLiteral("Count_Ur"),
              QStringLiteral("SELECT UROKI.IDN, Count(UROKI.ID) AS [Count-ID] FROM UROKI WHERE "
                             "(((UROKI.DAT) < #") +
                  r +
                  QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY "
                                 "UROKI.IDN;"));
    keepQuery(QStringLiteral("Count_UrP"),
              QStringLiteral("SELECT UROKI.IDN, Count(UROKI.ID) AS [Count-IDP] FROM UROKI INNER JOIN "
                             "SPNAGR ON (UROKI.IDP = SPNAGR.IDP) AND (UROKI.IDN = SPNAGR.IDN) WHERE "
                             "(((UROKI.DAT) < #") +
                  r +
                  QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY "
                                 "UROKI.IDN;"));
}

// ZAPR made again from the bans of the current timetable from the working date on, off the days off and the
// groups' practice days, unless it holds just those already.
void copyBans(double datr, const QString& r) {
    // bansCopyStands names the same rows in the engine's own words (the layer's queries have no EXCEPT): the two
    // change together.
    if (bansCopyStands(datr)) return;
    DB->Execute(QStringLiteral("DELETE ZAPR.* FROM ZAPR;"));
    DB->Execute(QStringLiteral("INSERT INTO ZAPR SELECT UROKI.* FROM (UROKI LEFT JOIN DAY_OFF ON UROKI.DAT = "
                               "DAY_OFF.DAT) LEFT JOIN DAY_PR ON (UROKI.IDG = DAY_PR.IDG) AND (UROKI.DAT = "
                               "DAY_PR.DAT) WHERE (((UROKI.DAT)>=#") +
                r +
                QStringLiteral("#) AND ((UROKI.IDR)=0) AND ((UROKI.ZP)=True) AND ((DAY_OFF.DAT) Is Null) "
                               "AND ((DAY_PR.DAT) Is Null));"));
}

// The rows' lessons are counted in one pass over the lessons given before the working date `r` (the version and
// date index reads just those), grouped by workload and teacher, restricted to the rows' keys when the caller
// names them. The stored queries group every lesson of the file twice over and join them to the rows, which
// cost the start's recount several times the pass.
QHash<int, Given> givenLessons(const QString& r, const QList<int>& keys) {
    QHash<int, Given> given;
    auto lessons = DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.IDN, UROKI.IDP, Count(UROKI.ID) AS N FROM UROKI WHERE (UROKI.DAT < #") + r +
            QStringLiteral("#) AND (UROKI.IDR = 0) AND (UROKI.ZP = False)") +
            (keys.isEmpty() ? QString() : QStringLiteral(" AND (UROKI.IDN In (") + keyList(keys) + u')' + u')') +
            QStringLiteral(" GROUP BY UROKI.IDN, UROKI.IDP;"),
        dao::dbOpenSnapshot);
    for (; !lessons->Eof(); lessons->MoveNext()) {
        Given& g = given[static_cast<int>(num(lessons->value(0)))];
        const int n = static_cast<int>(num(lessons->value(2)));
        g.all += n;
        // A lesson without a teacher is no workload teacher's lesson.
        if (!lessons->value(1).isNull()) g.byTeacher[static_cast<qint64>(num(lessons->value(1)))] += n;
    }
    return given;
}

// The ban queries run once per row: their texts depend only on which of the row's teacher, group and mandatory
// classroom are set, and the values are bound, so each text is translated and prepared once per call. An object
// the row does not have (0) is left out: a workload without a teacher yet must not count every ban that names no
// teacher. `wholeDays` asks for the days banned whole, else for every banned day and lesson.
QString banSql(bool wholeDays, bool t, bool g, bool a) {
    QStringList objects;
    if (t) objects << QStringLiteral("((ZAPR.IDP) = ?)");
    if (g) objects << QStringLiteral("((ZAPR.IDG) = ?)");
    if (a) objects << QStringLiteral("((ZAPR.IDA) = ?)");
    const QString where = QStringLiteral("((ZAPR.DAT)>=?) AND ((ZAPR.DAT)<=?) And (") +
                          objects.join(QStringLiteral(" Or ")) + u')';
    return wholeDays ? QStringLiteral("SELECT ZAPR.DAT FROM ZAPR Where (((ZAPR.UR)=255) AND ") + where +
                           QStringLiteral(") GROUP BY ZAPR.DAT;")
                     : QStringLiteral("SELECT ZAPR.DAT, ZAPR.UR FROM ZAPR Where (") + where +
                           QStringLiteral(") GROUP BY ZAPR.DAT, ZAPR.UR;");
}

// The row's columns by position, found once: a lookup by name for each value cost the recount more than its
// arithmetic.
struct Columns {
    int cdo, chsem, cpl, cur, curp, czp, czpd, datkk, datnn, ida, idg, idn, idp, prakd, prakt, poZam, urDay, urDayP;
};

Columns columnsOf(const dao::Recordset& rows) {
    return {
        .cdo = columnOf(rows, "CDO"),
        .chsem = columnOf(rows, "CHSEM"),
        .cpl = columnOf(rows, "CPL"),
        .cur = columnOf(rows, "CUR"),
        .curp = columnOf(rows, "CURP"),
        .czp = columnOf(rows, "CZP"),
        .czpd = columnOf(rows, "CZPD"),
        .datkk = columnOf(rows, "DATKK"),
        .datnn = columnOf(rows, "DATNN"),
        .ida = columnOf(rows, "IDA"),
        .idg = columnOf(rows, "IDG"),
        .idn = columnOf(rows, "IDN"),
        .idp = columnOf(rows, "IDP"),
        .prakd = columnOf(rows, "PRAKD"),
        .prakt = columnOf(rows, "PRAKT"),
        .poZam = columnOf(rows, "Po_Zam"),
        .urDay = columnOf(rows, "UR_DAY"),
        .urDayP = columnOf(rows, "UR_DAYP"),
    };
}

// A row's period: its first and last day, and the working date brought within them.
struct Period {
    double first, last, working;
};

// Days of a row's period not taught (days off, or practice days): over the whole period, from the working date to
// its end, and from its start to the working date.
struct DaysOut {
    int all = 0, ahead = 0, before = 0;
};

// The banned lessons of a row from the working date on: single lessons, and whole days.
struct Bans {
    int lessons = 0, wholeDays = 0;
};

// The recount of the selected workload rows, row by row; each row's columns are written only where they change.
class RowRecount {
public:
    RowRecount(dao::Recordset& rows, const TotalsDates& dates, const QString& r, const QList<int>& keys)
        : rows_(rows),
          dates_(dates),
          given_(givenLessons(r, keys)),
          dn_(StudyDaysPerWeek()),
          // With no ban copied at all, no row has one to count: the two counts per row need not be asked.
          anyBan_(num(GetFieldValue(QStringLiteral("SELECT Count(ZAPR.ID) AS [N] FROM ZAPR;"), QStringLiteral("N"))) >
                  0),
          col_(columnsOf(rows)) {}

    void run() {
        for (; !rows_.Eof(); rows_.MoveNext()) {
            // A recount of every row inside a long command lets its window be painted as it goes.
            LongCommand::Turn();
            recountRow();
        }
    }

private:
    dao::Recordset& rows_;
    const TotalsDates dates_;
    const QHash<int, Given> given_;
    const int dn_;
    const bool anyBan_;
    const Columns col_;
    DayCounts counts_;

    bool set(int column, const QVariant& value) { return setColumn(rows_, column, value); }

    void recountRow() {
        // The given lessons, and those of the row's own teacher.
        static const Given kNone;
        const auto found = given_.constFind(static_cast<int>(num(rows_.value(col_.idn))));
        const Given& g = found == given_.cend() ? kNone : *found;
        const QVariant teacher = rows_.value(col_.idp);
        const double countAll = g.all;
        const double countOwn = teacher.isNull() ? 0 : g.byTeacher.value(static_cast<qint64>(num(teacher)));
        rows_.Edit();
        bool changed = false;  // a row that stands as recounted is not written
        if (rows_.value(col_.datnn).isNull()) changed |= set(col_.datnn, dateValue(dates_.first));
        if (rows_.value(col_.datkk).isNull()) changed |= set(col_.datkk, dateValue(dates_.last));
        const double n = vb::DaySerial(rows_.value(col_.datnn));
        const double k = vb::DaySerial(rows_.value(col_.datkk));
        const double x = dates_.working < n ? n : (dates_.working > k ? k : dates_.working);
        const double cur = countAll * ChasUr;
        changed |= set(col_.cur, cur);
        if (k >= x) {
            changed |= recountPeriod({n, k, x}, cur, countOwn);
        } else {
            for (const int c : {col_.czp, col_.czpd, col_.prakd, col_.cdo, col_.urDay, col_.cpl})
                changed |= set(c, 0);
        }
        if (changed)
            rows_.Update();
        else
            rows_.CancelUpdate();
    }

    // The figures of a row whose period is not over at the working date; whether any changed.
    bool recountPeriod(const Period& pd, double cur, double countOwn) {
        const int g = static_cast<int>(num(rows_.value(col_.idg)));
        const Bans bans = bansOf(pd);
        bool changed = set(col_.czp, bans.lessons);
        changed |= set(col_.czpd, bans.wholeDays);
        const DaysOut practice = practiceDays(pd, g);
        changed |= set(col_.prakd, practice.ahead);
        const DaysOut off{counts_.dayOff(pd.first, pd.last), counts_.dayOff(pd.working, pd.last),
                          counts_.dayOff(pd.first, pd.working)};
        changed |= set(col_.cdo, off.ahead);
        changed |= set(col_.curp, countOwn * ChasUr);
        changed |= writeDailyFigures(pd, cur, bans, practice, off);
        return changed;
    }

    // The bans of the row's teacher, group and mandatory classroom from the working date to the period's end.
    Bans bansOf(const Period& pd) {
        const int t = static_cast<int>(num(rows_.value(col_.idp)));
        const int g = static_cast<int>(num(rows_.value(col_.idg)));
        const int a = static_cast<int>(num(rows_.value(col_.ida)));
        // ZAPR holds bans from the working date on, so the lower bound only matters past it.
        QVariantList p{std::max(pd.working, dates_.working), pd.last};
        if (t > 0) p << t;
        if (g > 0) p << g;
        if (a > 0) p << a;
        Bans bans;
        if (p.size() > 2 && anyBan_) {
            bans.lessons = RecCount(banSql(false, t > 0, g > 0, a > 0), p);
            if (bans.lessons > 0) {
                bans.wholeDays = RecCount(banSql(true, t > 0, g > 0, a > 0), p);
                bans.lessons -= bans.wholeDays;
            }
        }
        return bans;
    }

    // Group g's practice days in the period; none for a row of practice taught as a replacement.
    DaysOut practiceDays(const Period& pd, int g) {
        DaysOut practice;
        const bool practiceRow = num(rows_.value(col_.poZam)) != 0 && num(rows_.value(col_.prakt)) != 0;
        if (practiceRow) return practice;
        practice.all = counts_.practice(g, pd.first, pd.last);
        if (practice.all > 0) {
            practice.ahead = counts_.practice(g, pd.working, pd.last);
            practice.before = counts_.practice(g, pd.first, pd.working);
        }
        return practice;
    }

    // The lessons a day still to give and planned for the period, and those planned up to the working date.
    bool writeDailyFigures(const Period& pd, double cur, const Bans& bans, const DaysOut& practice,
                           const DaysOut& off) {
        const double n = pd.first, k = pd.last, x = pd.working;
        const float remaining = static_cast<float>((k - x + 1) - off.ahead -
                                                   static_cast<double>(bans.lessons) / KolUr - bans.wholeDays -
                                                   practice.ahead);
        int toGive = vb::CInt(num(rows_.value(col_.chsem)) - cur);
        if (toGive <= 0) toGive = 0;
        bool changed = set(col_.urDay, remaining > 0 ? toGive / remaining : float(toGive));

        const float workDays = static_cast<float>((k - n + 1) - off.all - practice.all);
        int total = vb::CInt(num(rows_.value(col_.chsem)));
        if (total <= 0) total = 0;
        const float urDayP = workDays > 0 ? total / workDays : float(total);
        changed |= set(col_.urDayP, urDayP);

        const double elapsed = (x - n) + (dn_ == 5 ? 1 : 2) - off.before - practice.before;
        int cpl = vb::CInt(static_cast<double>(urDayP) * elapsed);
        if (cpl < 1) cpl = 0;
        changed |= set(col_.cpl, cpl);
        return changed;
    }
};

// The recount of CalcItogi and CalcItogiRows. `selection` picks the workload rows (empty: all of them; null: none,
// the stored queries and ZAPR are rebuilt all the same). When `keys` is not empty it lists the keys the selection
// picks, and only their lessons are read.
void calcTotals(const QString* selection, const QList<int>& keys) {
    std::unique_ptr<dao::Recordset> rows;
    try {
        const TotalsDates dates = totalsDates();
        KolUr = std::clamp(KolUr, 4, 20);
        if (dates.working == 0 || dates.first == 0 || dates.last == 0) {
            ui::MsgBox(QStringLiteral("Не заполнены даты начала, окончания текущего расписания или текущая дата."),
                       ui::vbCritical);
            return;
        }
        const QString r = sqlDate(dates.working);
        // The stored queries are replaced in the same transaction as the totals: a crash between dropping and
        // making one again would leave the file without it.
        BulkWrite tx;
        keepGivenQueries(r);
        copyBans(dates.working, r);
        if (!selection) return;
        rows = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* From SPNAGR ") + *selection +
                                     QStringLiteral(" ORDER BY SPNAGR.DATKK, SPNAGR.IDG , SPNAGR.idn;"),
                                 dao::dbOpenDynaset);
        RowRecount(*rows, dates, r, keys).run();
    } catch (...) {
        // Ends without a message; the row being edited is not saved. The usage log keeps why the totals stopped.
        LogPassedError();
        try {
            if (rows && rows->EditMode() != dao::dbEditNone) rows->CancelUpdate();
        } catch (...) {
            LogPassedError();
        }
    }
}

}  // namespace

void CalcItogi(int idn, int id, int kind) {
    static const char* const kColumn[] = {"IDP", "IDG", "IDA"};
    // An object of no kind selects no row.
    if (idn <= 0 && id > 0 && (kind < 0 || kind > 2)) return calcTotals(nullptr, {});
    QString selection;
    if (idn > 0)
        selection = QStringLiteral("WHERE ((SPNAGR.IDN)=%1) ").arg(idn);
    else if (id > 0)
        selection = QStringLiteral("WHERE ((SPNAGR.%1)=%2) ").arg(QLatin1String(kColumn[kind])).arg(id);
    calcTotals(&selection, idn > 0 ? QList<int>{idn} : QList<int>{});
}

void FillWorkloadPeriods() {
    try {
        const double datr = vb::ToSerial(WorkingDate(QDate()));
        const double datnt = vb::DaySerial(raspValue("DATNT"));
        const double datkt = vb::DaySerial(raspValue("DATKT"));
        // Without these dates the recount gives no period either: it tells the user when it runs.
        if (datr == 0 || datnt == 0 || datkt == 0) return;
        BulkWrite tx;
        DB->Execute(QStringLiteral("UPDATE SPNAGR SET SPNAGR.DATNN = ? WHERE SPNAGR.DATNN Is Null;"),
                    {dateValue(datnt)});
        DB->Execute(QStringLiteral("UPDATE SPNAGR SET SPNAGR.DATKK = ? WHERE SPNAGR.DATKK Is Null;"),
                    {dateValue(datkt)});
    } catch (...) {
        // As the recount's own: the rows keep no period and the usage log keeps why.
        LogPassedError();
    }
}

void CalcItogiRows(const QSet<int>& idns) {
    QList<int> keys;
    for (const int idn : idns)
        if (idn > 0) keys << idn;
    if (keys.isEmpty()) return;
    std::sort(keys.begin(), keys.end());
    const QString selection = QStringLiteral("WHERE ((SPNAGR.IDN) In (") + keyList(keys) + QStringLiteral(")) ");
    calcTotals(&selection, keys);
}

// ---------------------------------------------------------------------------------------------
// Lessons beyond the norm, placed counts

void SetMore(int idn, int idr) {
    // A lesson of no workload has no norm to be beyond: its flag is left as it is, and so are the flags of every
    // other such lesson, which a recount by the empty key would reach.
    if (idn < 1) return;
    try {
        if (idr <= 0) {
            auto rs = DB->OpenRecordset(
                QStringLiteral("SELECT UROKI.DAT, UROKI.UR From UROKI Where (((UROKI.IDR) = 0) And ((UROKI.ZP) = "
                               "False) And((UROKI.IDN) = ?)) ORDER BY UROKI.DAT, UROKI.UR;"),
                dao::dbOpenSnapshot, {idn});
            std::vector<std::pair<double, int>> lessons;
            for (; !rs->Eof(); rs->MoveNext())
                lessons.emplace_back(vb::DaySerial(rs->value(0)), static_cast<int>(num(rs->value(1))));
            rs->Close();
            const int n = static_cast<int>(lessons.size());
            if (n > 0) {
                const double chsem =
                    num(GetFieldValue(QStringLiteral("SELECT SPNAGR.* From SPNAGR WHERE (((SPNAGR.IDN)=?));"),
                                      QStringLiteral("CHSEM"), {idn}));
                if (static_cast<double>(ChasUr) * n > chsem + 1) {
                    const double r = vb::RoundHalfEven(chsem + ChasUr);
                    int j = 0;  // the last lesson within the norm
                    while (j < n && static_cast<double>(ChasUr) * (j + 1) < r) ++j;
                    if (j == 0) {
                        DB->Execute(QStringLiteral("UPDATE UROKI SET UROKI.More = True Where (((UROKI.ZP) = False) "
                                                   "And ((UROKI.IDN) = ?) And ((UROKI.IDR)=0));"),
                                    {idn});
                    } else {
                        const double d = lessons[j - 1].first;
                        const int u = lessons[j - 1].second;
                        DB->Execute(QStringLiteral("UPDATE UROKI SET UROKI.More = False Where ((((UROKI.DAT) < ?) Or "
                                                   "(((UROKI.DAT) = ?) And ((UROKI.UR) <= ?))) And ((UROKI.ZP) = "
                                                   "False) And ((UROKI.IDN) = ?) And ((UROKI.IDR)=0));"),
                                    {d, d, u, idn});
                        DB->Execute(QStringLiteral("UPDATE UROKI SET UROKI.More = True Where ((((UROKI.DAT) > ?) Or "
                                                   "(((UROKI.DAT) = ?) And ((UROKI.UR) > ?))) And ((UROKI.ZP) = "
                                                   "False) And ((UROKI.IDN) = ?) And ((UROKI.IDR)=0));"),
                                    {d, d, u, idn});
                    }
                    return;
                }
            }
            DB->Execute(QStringLiteral("UPDATE UROKI SET UROKI.More = False Where (((UROKI.ZP) = False) And "
                                       "((UROKI.IDN) = ?) And ((UROKI.IDR)=0));"),
                        {idn});
            return;
        }

        const int count = vb::CInt(countPlacedInCycle(idn, idr));
        double ch = 0;
        auto row = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* From SPNAGR WHERE (((SPNAGR.IDN)=?));"),
                                     dao::dbOpenDynaset, {idn});
        if (!row->Eof()) {
            row->Edit();
            row->setValue(QStringLiteral("NAZNA"), count);
            row->Update();
            ch = num(row->value(QStringLiteral("CH")));
        }
        row->Close();
        DB->Execute(QStringLiteral("UPDATE UROKI SET UROKI.MORE = ") +
                        (ch < count ? QStringLiteral("True ") : QStringLiteral("False ")) +
                        QStringLiteral("WHERE (((UROKI.DAT)>=? And (UROKI.DAT)<=?) AND ((UROKI.IDN)=?) "
                                       "AND((UROKI.IDR)=?) AND ((UROKI.ZP)=False));"),
                    {cycleFirst(), cycleLast(), idn, idr});
    } catch (...) {
        // Ends without a message; updates already run stay. The log keeps what was passed over.
        LogPassedError();
    }
}

void SetMoreAll() {
    const int n =
        static_cast<int>(num(GetFieldValue(QStringLiteral("SELECT COUNT(*) as g FROM SPNAGR"), QStringLiteral("g"))));
    try {
        BulkWrite tx;
        for (int k = 1; k <= n; ++k) SetMore(k, 1);
    } catch (...) {
        LogPassedError();
    }
}

void CalcNazna(int idr, int idg) {
    try {
        BulkWrite tx;
        // The counts of all rows in one pass over the project's lessons: a query per row is slow, and the
        // builder recounts after every run.
        QHash<int, int> placed;
        {
            auto counts = DB->OpenRecordset(
                QStringLiteral("SELECT UROKI.IDN, Count(UROKI.ID) AS [Count-ID] From UROKI WHERE (((UROKI.DAT)>=? And "
                               "(UROKI.DAT)<=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False)) GROUP BY UROKI.IDN;"),
                dao::dbOpenSnapshot, {cycleFirst(), cycleLast(), idr});
            for (; !counts->Eof(); counts->MoveNext())
                placed.insert(static_cast<int>(num(counts->value(0))), static_cast<int>(num(counts->value(1))));
        }
        // The rows whose count changed, written together.
        QList<QVariantList> changed;
        auto rs = workloadRows(idg, QStringLiteral("IDN, NAZNA"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const int key = static_cast<int>(num(rs->value(0)));
            const QVariant stored = rs->value(1);
            const int count = placed.value(key, 0);
            if (!stored.isNull() && num(stored) == count) continue;
            changed << QVariantList{rs->value(0), count};
        }
        dao::UpdateRows(*DB, QStringLiteral("SPNAGR"), QStringLiteral("IDN"), {QStringLiteral("NAZNA")}, changed);
    } catch (...) {
        LogPassedError();
        SetStatusText(QStringLiteral("Произошла ошибка при подсчете назначенных занятий в основном расписании."));
    }
}

// ---------------------------------------------------------------------------------------------
// Timetable lookups

LessonNumbersInUse ReadLessonNumbers(int known) {
    const int v = rsRasp ? static_cast<int>(num(raspValue("VEROS"))) : 0;
    // One pass over the lessons for both answers: each alone would read every lesson row, which the start pays.
    // The lessons numbered 1..known tell neither answer and are passed over with one comparison each; the start's
    // lessons mostly are such, and the whole test for each of them cost it twice the read itself.
    const QList<QVariantList> rows = DB->ExecuteNative(
        "SELECT max(CASE WHEN UR <> 255 AND (IDR = 0 OR IDR = ?1) THEN UR END), "
        "count(CASE WHEN UR = 0 AND (IDR = 0 OR IDR = 1) THEN 1 END) FROM UROKI WHERE UR NOT BETWEEN 1 AND ?2",
        {v, std::max(known, 0)});
    const QVariantList row = rows.value(0);
    const double m = num(row.value(0));
    return {m < 4 ? 4 : (m > 20 ? 20 : static_cast<int>(m)), num(row.value(1)) > 0};
}

int MaxUr() {
    try {
        return ReadLessonNumbers().highest;
    } catch (...) {
        LogPassedError();
        return 4;
    }
}

bool CountUr0() { return ReadLessonNumbers().zeroUsed; }

namespace {
QChar objectLetter(int kind) { return kind == 0 ? u'P' : kind == 1 ? u'G' : u'A'; }
}  // namespace

bool FindUrok(int kind, int id, const QDate& date, int ur, int idr, int idgg) {
    QString sql = QStringLiteral("SELECT UROKI.* From UROKI WHERE (((UROKI.DAT)=#") + SqlDate(date) +
                  QStringLiteral("#) AND ((UROKI.UR)=%1) AND ((UROKI.ID").arg(ur) + objectLetter(kind) +
                  QStringLiteral(")=%1").arg(id);
    if (kind == 0) sql += QStringLiteral(") AND ((UROKI.IDGG)=%1").arg(idgg);
    sql += QStringLiteral(") AND ((UROKI.IDR)=%1) AND ((UROKI.ZP)=False));").arg(idr);
    return num(GetFieldValue(sql, QStringLiteral("ID"))) == 0;
}

bool FindZapr(int kind, int id, const QDate& date, int ur, int idrKind) {
    const QString test = idrKind > 0 ? QStringLiteral(">0") : QStringLiteral("=0");
    const QString sql = QStringLiteral("SELECT UROKI.* From UROKI WHERE (((UROKI.DAT)=#") + SqlDate(date) +
                        QStringLiteral("#) AND ((UROKI.UR)=%1) AND ((UROKI.IDR)").arg(ur) + test +
                        QStringLiteral(") AND ((UROKI.ZP)=True) AND ((UROKI.ID") + objectLetter(kind) +
                        QStringLiteral(")=%1));").arg(id);
    return num(GetFieldValue(sql, QStringLiteral("ID"))) == 0;
}

double GetRef() { return num(GetFieldValue(QStringLiteral("SELECT * FROM RASP;"), QStringLiteral("REF"))); }

int GetVeros() {
    int result = 1;
    try {
        if (rsRasp && rsRasp->isOpen() && !rsRasp->Eof() && !rsRasp->Bof()) {
            result = static_cast<int>(num(raspValue("VEROS")));
            if (result == 0) result = 1;
        }
    } catch (...) {
        LogPassedError();
        result = 1;
    }
    return result;
}
