// The database side of the problem list and the substitution journal: a day's problems and a period's substitutions
// read with a fixed number of queries, the latter a part at a time. The rules applied to the rows are
// journalrules.cpp.
#include "journalqueries.h"

#include <QHash>
#include <algorithm>
#include <limits>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

// Reads the rows that the rules work on and hands them over already ordered. For problems, one
// day's bans are loaded first, then each lesson is checked against them as its row arrives. For
// substitutions, a reader loads the lookup names once, then walks the period date by date,
// fetching lessons by key, filling in names from memory, sorting and pairing them. The position of
// the next date is the reader's state between calls. Database errors are logged here and not
// passed on, so a caller sees fewer rows, not an exception.
qint32 id(const QVariant& v) { return qint32(vb::Val0(v)); }
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QList<ProblemRow> LoadProblems(const QDate& d, int idr) {
    QList<ProblemRow> out;
    if (!DB) return out;
    // The day's bans are read once and matched in memory.
    QList<ProbBan> bans;
    try {
        // The two values bind to the question marks by position: the date first, then the
        // timetable.
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT IDG, IDP, IDA, UR, IDI FROM UROKI WHERE ZP=True AND DAT=? AND IDR=?;"),
            dao::dbOpenSnapshot, {d, idr});
        for (; !rs->Eof(); rs->MoveNext())
            bans.append(
                ProbBan{id(rs->value(0)), id(rs->value(1)), id(rs->value(2)), int(id(rs->value(3))), id(rs->value(4))});
    } catch (...) {
        LogPassedError();
        // A read that broke off halfway drops the bans already collected, so the lessons are
        // checked against no bans rather than against part of them.
        bans.clear();
    }

    // Filled on demand, one query per distinct reason. A reason without a name is stored as an
    // empty string, so it is not queried again either.
    QHash<qint32, QString> reasons;
    const ReasonName reason = [&reasons](qint32 idi) {
        auto it = reasons.find(idi);
        if (it == reasons.end()) {
            const QVariant v =
                GetFieldValue(QStringLiteral("SELECT NAIM FROM SPPRIH WHERE IDI=?;"), QStringLiteral("NAIM"), {idi});
            it = reasons.insert(idi, text(v));
        }
        return *it;
    };

    try {
        // The fields are read by position below, so the SELECT list and the numbers passed to
        // value() must change together. The left joins keep a lesson whose group, teacher,
        // subject, classroom or workload row is missing; its fields from that table come back
        // Null, read here as 0 or an empty text.
        auto rs = DB->OpenRecordset(
            QStringLiteral(
                "SELECT UROKI.IDG, UROKI.IDP, UROKI.IDA, UROKI.UR, UROKI.IDGG, UROKI.MORE, SPGRUP.NAIM AS GRUP, "
                "SPPRED.NAIM AS PNAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPKAUD.IDT AS KIDT, SPNAGR.IDA AS NIDA, "
                "SPNAGR.IDT AS NIDT "
                "FROM (((((UROKI LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPPREP ON SPPREP.IDP = "
                "UROKI.IDP) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPKAUD ON UROKI.IDA = "
                "SPKAUD.IDA) LEFT JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) "
                "WHERE UROKI.DAT=? AND UROKI.IDR=? AND UROKI.ZP=False ORDER BY SPGRUP.NAIM, UROKI.UR;"),
            dao::dbOpenSnapshot, {d, idr});
        for (; !rs->Eof(); rs->MoveNext()) {
            ProbLesson l;
            l.idg = id(rs->value(0));
            l.idp = id(rs->value(1));
            l.ida = id(rs->value(2));
            l.ur = int(id(rs->value(3)));
            l.more = rs->value(5).toBool();
            l.kaudi = text(rs->value(9));
            l.kaudIdt = id(rs->value(10));
            l.nagrIda = id(rs->value(11));
            l.nagrIdt = id(rs->value(12));
            l.cells = QStringList{text(rs->value(6)), text(rs->value(3)), text(rs->value(4)),
                                  text(rs->value(7)), text(rs->value(8)), l.kaudi};
            // One lesson may add several rows or none; the rows follow the query's order by group
            // name and lesson number.
            out += CheckLesson(l, bans, reason);
        }
    } catch (...) {
        LogPassedError();
        // Rows gathered before the failure are discarded, so the list is either complete or empty.
        out.clear();
    }
    return out;
}

// The subgroup stands twice, at 6 and at 10, because it opens both the main half (6 to 9) and the
// current half (10 to 13). The order here has to match the list's columns.
QStringList ZamCells(const ZamJournalRow& r) {
    const QString sub = QString::number(r.row.subgroup);
    return {QString(),
            r.date.toString(QStringLiteral("dd.MM.yyyy")),
            QString::number(r.week),
            r.weekday,
            r.row.group,
            QString::number(r.row.ur),
            sub,
            r.row.main.subject,
            r.row.main.teacher,
            r.row.main.room,
            sub,
            r.row.current.subject,
            r.row.current.teacher,
            r.row.current.room};
}

QList<ZamJournalRow> LoadSubstitutions(const QDate& first, const QDate& last,
                                       const std::function<void(const QString&)>& status) {
    if (!DB || !first.isValid() || !last.isValid()) return {};
    // With both limits at the largest int, a single call runs to the end of the period.
    return SubstitutionReader(first, last, status).next(std::numeric_limits<int>::max());
}

SubstitutionReader::SubstitutionReader(const QDate& first, const QDate& last,
                                       std::function<void(const QString&)> status)
    : next_(first), last_(last), status_(std::move(status)) {
    if (!DB || !first.isValid() || !last.isValid()) {
        // An invalid next date makes atEnd() true, so a later next() returns nothing without
        // touching the database.
        next_ = QDate();
        return;
    }
    // The names are read once for the period, not joined to every date's lessons; a key no row answers reads as
    // no name, as the outer joins give it.
    const auto names = [](const QString& sql, QHash<qint32, QString>& into) {
        try {
            // A failure here keeps the names read so far; the keys not reached simply show no
            // name.
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext()) into.insert(id(rs->value(0)), text(rs->value(1)));
        } catch (...) {
            LogPassedError();
        }
    };
    names(QStringLiteral("SELECT IDP, FAMIO FROM SPPREP;"), teachers_);
    names(QStringLiteral("SELECT IDD, Naim FROM SPPRED;"), subjects_);
    names(QStringLiteral("SELECT IDA, KAUDI FROM SPKAUD;"), rooms_);
    try {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPGRUP.IDG, SPGRUP.NAIM FROM SPGRUP LEFT JOIN SPOTD ON "
                                                   "SPGRUP.IDO = SPOTD.IDO ORDER BY SPOTD.Sokr, SPGRUP.NAIM;"),
                                    dao::dbOpenSnapshot);
        // The place is the row's index in the sorted result, so groups can later be ordered by
        // comparing integers, in the order the database gave them.
        for (int place = 0; !rs->Eof(); rs->MoveNext(), ++place)
            groups_.insert(id(rs->value(0)), {place, text(rs->value(1))});
    } catch (...) {
        LogPassedError();
    }
}

QList<ZamJournalRow> SubstitutionReader::next(int rows, int dates) {
    QList<ZamJournalRow> out;
    // One prepared statement serves every date: the date's lessons by their keys alone, the main timetable's
    // only where their workload row covers the date.
    static const QString sql = QStringLiteral(
        "SELECT UROKI.IDR, UROKI.IDG, UROKI.UR, UROKI.IDGG, UROKI.IDP, UROKI.IDD, UROKI.IDA "
        "FROM UROKI LEFT JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN "
        "WHERE (UROKI.ZP = False AND UROKI.IDR = 0 AND UROKI.DAT = ?) "
        "OR (UROKI.IDR = ? AND UROKI.DAT = ? AND SPNAGR.DATNN <= ? AND SPNAGR.DATKK >= ?);");
    struct Keyed {
        int place;
        ZamRecord record;
    };
    QList<Keyed> day;
    // The row limit is tested between dates, so a date is never split: with rows = 50 and 30 rows
    // on each date, the call stops after two dates with 60 rows. Dates skipped below count towards
    // the date limit too.
    for (int compared = 0; !atEnd() && out.size() < rows && compared < dates; ++compared) {
        const QDate d = next_;
        // Advanced before anything can fail, so a date left by continue is passed over and not
        // tried again forever.
        next_ = next_.addDays(1);
        int fw = 0;
        QDate d1, d2;
        int p = 0;
        try {
            p = GetProject(d, fw, d1, d2);
        } catch (...) {
            LogPassedError();
            // A failed lookup is treated like a date without a main timetable and gets the same
            // status note.
            p = 0;
        }
        if (p == 0) {
            if (status_)
                status_(d.toString(QStringLiteral("dd.MM.yyyy")) +
                        QStringLiteral(": действующее основное расписание не найдено."));
            continue;
        }
        if (status_) status_(QStringLiteral("..."));
        const int week = NomNed(d);
        const QDate r = OsnDate(d);
        day.clear();
        try {
            // Bound in the order of the question marks: d for the current lessons, then p and r to
            // pick the main timetable's lessons, whose rows are stored under the date OsnDate
            // gives, and d twice to test the workload's validity against the real date.
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, {d, p, r, d, d});
            for (; !rs->Eof(); rs->MoveNext()) {
                Keyed k;
                ZamRecord& z = k.record;
                z.idr = id(rs->value(0));
                z.idg = id(rs->value(1));
                z.ur = int(id(rs->value(2)));
                z.idgg = int(id(rs->value(3)));
                z.idp = id(rs->value(4));
                z.idd = id(rs->value(5));
                z.ida = id(rs->value(6));
                z.teacher = teachers_.value(z.idp);
                z.subject = subjects_.value(z.idd);
                z.room = rooms_.value(z.ida);
                // A lesson of a group no longer listed comes first, as a missing name sorts first.
                const auto g = groups_.constFind(z.idg);
                // Listed groups start at 0, so -1 sorts before all of them.
                k.place = g == groups_.constEnd() ? -1 : g->first;
                if (g != groups_.constEnd()) z.group = g->second;
                day.append(std::move(k));
            }
        } catch (...) {
            LogPassedError();
            continue;
        }
        // The journal's order: by specialty and group name (the group's place), lesson number and subgroup, and
        // within a subgroup the main timetable's rows before the current ones.
        std::stable_sort(day.begin(), day.end(), [](const Keyed& a, const Keyed& b) {
            if (a.place != b.place) return a.place < b.place;
            if (a.record.ur != b.record.ur) return a.record.ur < b.record.ur;
            if (a.record.idgg != b.record.idgg) return a.record.idgg < b.record.idgg;
            return a.record.idr > b.record.idr;
        });
        QList<ZamRecord> records;
        records.reserve(day.size());
        // The records are moved out, which leaves day with emptied entries; it is cleared before
        // the next date fills it.
        for (Keyed& k : day) records.append(std::move(k.record));
        const QString wd = WeekdayAbbr(d);
        for (ZamRow& row : PairSubstitutions(records, KolPgr)) out.append(ZamJournalRow{d, week, wd, std::move(row)});
    }
    return out;
}
