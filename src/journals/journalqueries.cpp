#include "journalqueries.h"

#include <QHash>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

qint32 id(const QVariant& v) { return qint32(vb::Val0(v)); }
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QList<ProblemRow> LoadProblems(const QDate& d, int idr) {
    QList<ProblemRow> out;
    if (!DB) return out;
    // The day's bans are read once and matched in memory.
    QList<ProbBan> bans;
    try {
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT IDG, IDP, IDA, UR, IDI FROM UROKI WHERE ZP=True AND DAT=? AND IDR=?;"),
            dao::dbOpenSnapshot, {d, idr});
        for (; !rs->Eof(); rs->MoveNext())
            bans.append(
                ProbBan{id(rs->value(0)), id(rs->value(1)), id(rs->value(2)), int(id(rs->value(3))), id(rs->value(4))});
    } catch (...) {
        LogPassedError();
        bans.clear();
    }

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
            out += CheckLesson(l, bans, reason);
        }
    } catch (...) {
        LogPassedError();
        out.clear();
    }
    return out;
}

QList<ZamJournalRow> LoadSubstitutions(const QDate& first, const QDate& last,
                                       const std::function<void(const QString&)>& status) {
    QList<ZamJournalRow> out;
    if (!DB || !first.isValid() || !last.isValid()) return out;
    // One prepared statement serves every date of the period.
    static const QString sql = QStringLiteral(
        "SELECT UROKI.IDR, UROKI.IDG, UROKI.UR, UROKI.IDGG, UROKI.IDP, UROKI.IDD, UROKI.IDA, SPPREP.FAMIO, "
        "SPPRED.Naim AS PREDMET, SPKAUD.KAUDI, SPGRUP.NAIM "
        "FROM (((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) "
        "LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
        "LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN "
        "WHERE (UROKI.ZP = False AND UROKI.IDR = 0 AND UROKI.DAT = ?) "
        "OR (UROKI.IDR = ? AND UROKI.DAT = ? AND SPNAGR.DATNN <= ? AND SPNAGR.DATKK >= ?) "
        "ORDER BY SPOTD.Sokr, SPGRUP.NAIM, UROKI.UR, UROKI.IDGG, UROKI.IDR DESC;");
    const qint64 days = first.daysTo(last);
    QList<ZamRecord> records;
    for (qint64 i = 0; i <= days; ++i) {
        const QDate d = first.addDays(i);
        int fw = 0;
        QDate d1, d2;
        int p = 0;
        try {
            p = GetProject(d, fw, d1, d2);
        } catch (...) {
            LogPassedError();
            p = 0;
        }
        if (p == 0) {
            if (status)
                status(d.toString(QStringLiteral("dd.MM.yyyy")) +
                       QStringLiteral(": действующее основное расписание не найдено."));
            continue;
        }
        if (status) status(QStringLiteral("..."));
        const int week = NomNed(d);
        const QDate r = OsnDate(d);
        records.clear();
        try {
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, {d, p, r, d, d});
            for (; !rs->Eof(); rs->MoveNext())
                records.append(ZamRecord{id(rs->value(0)), id(rs->value(1)), int(id(rs->value(2))),
                                         int(id(rs->value(3))), id(rs->value(4)), id(rs->value(5)), id(rs->value(6)),
                                         text(rs->value(7)), text(rs->value(8)), text(rs->value(9)),
                                         text(rs->value(10))});
        } catch (...) {
            LogPassedError();
            continue;
        }
        const QString wd = WeekdayAbbr(d);
        for (ZamRow& row : PairSubstitutions(records, KolPgr)) out.append(ZamJournalRow{d, week, wd, std::move(row)});
    }
    return out;
}
