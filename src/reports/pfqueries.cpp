// The SQL texts of the fulfilment report and the workload analysis, built from keys, numbers and dates only.
// What the windows make of the rows is in pfrules.cpp.
#include "pfqueries.h"

#include "data/lessonlist.h"
#include "data/lookups.h"

namespace pf {

namespace {

// Puts together the Access SQL of both reports; the functions only return texts and run nothing.
// Two of the texts are stored queries that others read by name: CountUrPrSql makes Count_UrPr for
// SubstitutionsSql, and CountIdaSql makes Count_IDA for mode 3 of AnalysisSql, so both must be in
// the database before their readers run. DetailSql and SubstitutionRowSql share one select list
// and differ in their WHERE. The totals join two branches, ordinary rows (idnn 0) and stream rows
// (idnn above 0), so that a stream does not count once per row.
QString num(qint64 v) { return QString::number(v); }

// The select list and joins of a workload row with its names.
QString detailSelect(int chasUr) {
    // With chasUr 3 the text reads [CH]*3 AS CH2: the aliases stay the same whatever the factor.
    // The RIGHT JOIN keeps a workload row without a classroom, while the inner joins drop one
    // whose teacher, group or subject is absent. The text ends in a blank so that a WHERE can
    // follow directly.
    const QString h = num(chasUr);
    return QStringLiteral(
               "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, [SPGRUP]![NAIM] AS GRUP, SPGRUP.NAIM, SPPREP.FAMIO, "
               "SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, [CH]*") +
           h + QStringLiteral(" AS CH2, [CZP]*") + h + QStringLiteral(" AS CZP2, [NAZNA]*") + h +
           QStringLiteral(
               " AS NAZNA2, IIf([po_zam],\"Да\",\"Нет\") AS Po_Zam2, IIf([Prakt],\"Да\",\"Нет\") AS Prakt2, "
               "[SPNAGR.CHSEM]-[CUR] AS OST, [CUR]-[CPL] AS OTK, sptipz.naim AS TIPZ FROM SPPREP INNER JOIN (SPPRED "
               "INNER JOIN (SPOTD INNER JOIN (SPAUD INNER JOIN (SPGRUP INNER JOIN ((SPKAUD RIGHT JOIN SPNAGR ON "
               "SPKAUD.IDA = SPNAGR.IDA) inner join sptipz on sptipz.idz=spnagr.idz)  ON (SPGRUP.IDG = SPNAGR.IDG)) "
               "ON (SPAUD.IDT = SPNAGR.IDT)) ON (SPOTD.IDO = SPGRUP.IDO)) ON (SPPRED.IDD = SPNAGR.IDD)) ON "
               "(SPPREP.IDP = SPNAGR.IDP) ");
}

}  // namespace

// Grouping by both IDP columns separates the teacher who held the lessons from the one who owns
// the workload row. If teacher 5's row had three lessons held by 5 and two by 8, it yields two
// lines, with counts 3 and 2. Lessons on `date` itself are left out.
QString CountUrPrSql(const QDate& date) {
    return QStringLiteral("SELECT UROKI.IDN, UROKI.IDP, SPNAGR.IDP, Count(UROKI.ID) AS [Count-ID] ") +
           QStringLiteral("FROM UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN ") +
           QStringLiteral("WHERE (((UROKI.DAT) < #") + SqlDate(date) +
           QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) ") +
           QStringLiteral("GROUP BY UROKI.IDN, UROKI.IDP, SPNAGR.IDP ");
}

// The first branch sums ordinary rows; the second takes stream rows with DISTINCT, so rows of one
// stream with equal figures fold into one. An ordinary row of 40 and a stream of two rows of 60
// give 100, not 160. The folding rests on equal figures: rows of a stream that differ in one of
// them are added separately. An object without workload passes through the isnull(idnn) test of
// the first branch.
QString SummarySql(int mode, int chasUr) {
    const QString h = num(chasUr);
    // Ends by opening the bracket around the union, which each case closes with ") as g".
    const QString outer = QStringLiteral(
        "Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], Sum(g.[Sum-CUR1]) AS [Sum-CUR] ,[SUM-CHSEM]-[SUM-CUR] AS OST, "
        "Sum(g.[Sum-CPL1]) AS [Sum-CPL], [Sum-CUR]-[Sum-CPL] AS OTK, Sum(g.[Sum-UR_DAY1]) AS [Sum-UR_DAY] , "
        "sum(NAZNA1) AS NAZNA2  from  (");
    // This and the next two pieces stop right after "[NAZNA]*": the caller must add the factor and
    // the closing bracket. Here chasUr multiplies NAZNA alone.
    const QString sums = QStringLiteral(
        "Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CUR) AS [Sum-CUR1],Sum(SPNAGR.CPL) AS [Sum-CPL1],"
        "Sum(SPNAGR.UR_DAY) AS [Sum-UR_DAY1], Sum([NAZNA]*");
    const QString rows = QStringLiteral(
        "(SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CUR) AS [Sum-CUR1],(SPNAGR.CPL) AS [Sum-CPL1],(SPNAGR.UR_DAY) AS "
        "[Sum-UR_DAY1], ([NAZNA]*");
    // The stream branch has no aggregates, so Access wants each selected figure in GROUP BY too; a
    // column added to `rows` has to be added here and to `sums` in the same position.
    const QString streamGroup =
        QStringLiteral(",SPNAGR.CHSEM , (SPNAGR.CUR) ,(SPNAGR.CPL) ,(SPNAGR.UR_DAY), ([NAZNA]*");
    switch (mode) {
        case 0:
            return QStringLiteral(" select SPPREP.IDP  as idd, SPPREP.FAMIO, ") + outer +
                   QStringLiteral("SELECT SPPREP.IDP, SPPREP.FAMIO, ") + sums + h +
                   QStringLiteral(
                       ") as NAZNA1,  idnn  FROM SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP  where "
                       "(idnn=0 or isnull(idnn)) GROUP BY SPPREP.IDP, SPPREP.FAMIO,idnn   ORDER BY "
                       "SPPREP.FAMIO  union all SELECT distinct SPPREP.IDP, SPPREP.FAMIO, ") +
                   rows + h +
                   QStringLiteral(
                       ") as NAZNA1, idnn  FROM  SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP   where "
                       "(idnn>0 and not isnull(idnn)  )  GROUP BY SPPREP.IDP, SPPREP.FAMIO") +
                   streamGroup + h + QStringLiteral("),idnn) as g GROUP BY SPPREP.IDP, SPPREP.FAMIO");
        case 1: {
            const QString from = QStringLiteral(
                "FROM (SPNAGR RIGHT JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO "
                " ");
            return QStringLiteral("  select SPGRUP.IDG  as idd, otd1 AS OTD, ") + outer +
                   QStringLiteral(" SELECT SPGRUP.IDG, [SPGRUP]![NAIM] AS OTD1, ") + sums + h +
                   QStringLiteral(") as NAZNA1, idnn  ") + from +
                   QStringLiteral(
                       "where (idnn=0 or isnull(idnn)) GROUP BY SPGRUP.IDG, [SPGRUP]![NAIM],idnn  ORDER BY "
                       "[SPGRUP]![NAIM]  union all SELECT distinct SPGRUP.IDG, [SPGRUP]![NAIM] AS OTD1, ") +
                   rows + h + QStringLiteral(") as NAZNA1, idnn  ") + from +
                   QStringLiteral("where (idnn>0 and not isnull(idnn))  GROUP BY SPGRUP.IDG, [SPGRUP]![NAIM]") +
                   streamGroup + h + QStringLiteral("),idnn) as g GROUP BY SPGRUP.IDG, otd1");
        }
        case 2: {
            // The & operator reads a Null as empty text, so a room without MEMO keeps its KAUDI
            // and trim drops the blank left over. The whole expression is repeated in GROUP BY and
            // ORDER BY because Access does not accept an alias in GROUP BY.
            const QString name = QStringLiteral("trim([SPKAUD]![KAUDI] & \" \" & [SPKAUD]![MEMO])");
            const QString from = QStringLiteral("FROM SPNAGR RIGHT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA ");
            return QStringLiteral("  select SPKAUD.IDA as idd, AUD1 AS AUD, ") + outer +
                   QStringLiteral(" SELECT SPKAUD.IDA, ") + name + QStringLiteral(" AS AUD1, ") + sums + h +
                   QStringLiteral(") as NAZNA1, idnn  ") + from +
                   QStringLiteral("where (idnn=0 or isnull(idnn)) GROUP BY SPKAUD.IDA, ") + name +
                   QStringLiteral(",idnn  ORDER BY ") + name +
                   QStringLiteral("  union all SELECT distinct SPKAUD.IDA, ") + name + QStringLiteral(" AS AUD1, ") +
                   rows + h + QStringLiteral(") as NAZNA1, idnn  ") + from +
                   QStringLiteral("where (idnn>0 and not isnull(idnn)) GROUP BY SPKAUD.IDA, ") + name + streamGroup +
                   h + QStringLiteral("),idnn) as g GROUP BY SPKAUD.IDA, AUD1");
        }
        default: return {};
    }
}

QString OwnLessonsSql(const QDate& date) {
    // Both branches use this one condition, so they count from the same set of lessons.
    const QString held =
        QStringLiteral("UROKI.IDR=0 AND UROKI.ZP=False AND UROKI.DAT<#") + SqlDate(date) + QStringLiteral("# ");
    // For three groups taught together in one stream lesson, DISTINCT leaves one row of the three.
    // UNION ALL is needed: with plain UNION, a teacher with 3 ordinary and 3 stream lessons would
    // give two equal rows, merged into one, and N would be 3 instead of 6. IDNN must hold a
    // number, as a Null passes neither test.
    return QStringLiteral("SELECT IDP, Sum(C) AS N FROM (SELECT UROKI.IDP, Count(UROKI.ID) AS C FROM UROKI WHERE ") +
           held +
           QStringLiteral(
               "AND UROKI.IDNN=0 GROUP BY UROKI.IDP UNION ALL SELECT s.IDP, Count(s.IDNN) AS C FROM "
               "(SELECT DISTINCT UROKI.IDP, UROKI.DAT, UROKI.UR, UROKI.IDNN FROM UROKI WHERE ") +
           held + QStringLiteral("AND UROKI.IDNN>0) AS s GROUP BY s.IDP) AS t GROUP BY IDP;");
}

QString DetailSql(int mode, qint32 key, int chasUr) {
    // The order follows the modes of SummarySql, so the idd of a summary row serves as `key` in
    // the same mode.
    static const char* const column[3] = {"IDP", "IDG", "IDA"};
    // Must come before the array is indexed; another mode gives an empty text.
    if (mode < 0 || mode > 2) return {};
    return detailSelect(chasUr) + QStringLiteral("WHERE (((SPNAGR.") + QString::fromLatin1(column[mode]) +
           QStringLiteral(")=") + num(key) + QStringLiteral("))");
}

// Both IDP columns of Count_UrPr keep their table names, hence the three-part references. The
// lessons counted are those before the date with which Count_UrPr was last stored.
QString SubstitutionsSql(qint32 key) {
    return QStringLiteral("SELECT Count_UrPr.* From Count_UrPr WHERE (((Count_UrPr.UROKI.IDP)=") + num(key) +
           QStringLiteral(") AND ((Count_UrPr.SPNAGR.IDP)<>[UROKI].[IDP]));");
}

// The iif chooses the date test by the report date, with both ends of the term included: for a
// term from 1 September to 31 December, a report on 31 December still takes the first test, one on
// 1 January the second.
QString SubstitutionRowSql(qint32 idn, int chasUr, const QDate& termStart, const QDate& termEnd, const QDate& report) {
    const QString s = SqlDate(termStart), e = SqlDate(termEnd), d = SqlDate(report);
    return detailSelect(chasUr) + QStringLiteral("WHERE (((SPNAGR.IDN)=") + num(idn) +
           QStringLiteral(")) and iif(( #") + s + QStringLiteral("#<=#") + d + QStringLiteral("# and #") + e +
           QStringLiteral("#>=#") + d + QStringLiteral("#) , (SPNAGR.DATKK>=#") + s +
           QStringLiteral("# OR SPNAGR.DATNN<=#") + e + QStringLiteral("#) , SPNAGR.DATNN>SPNAGR.DATKK);");
}

// `condition` lands straight after a finished comparison, so it must be empty or begin with AND,
// and an OR inside it needs brackets. Unlike the counts above, the journal includes the working
// date itself.
QString JournalSql(const QString& condition, const QDate& workingDate) {
    return LessonListSelect() + QStringLiteral(" WHERE UROKI.IDR=0 ") + condition +
           QStringLiteral(" AND UROKI.DAT<=#") + SqlDate(workingDate) +
           QStringLiteral("# AND UROKI.ZP=FALSE ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
}

// A type without classrooms gets no row here; the LEFT JOIN in AnalysisSql then yields a Null
// count.
QString CountIdaSql() {
    return QStringLiteral("SELECT SPKAUD.IDT, Count(SPKAUD.IDA) AS [Count-IDA] From SPKAUD GROUP BY SPKAUD.IDT;");
}

QString AnalysisSql(int mode) {
    // Indexed by mode. `keys` serves both as select list and as GROUP BY, so it can hold plain
    // columns but no aliases.
    static const struct {
        const char* keys;
        const char* from;
    } kinds[4] = {
        {"SPPREP.IDP, SPPREP.FAMIO", "SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP"},
        {"SPGRUP.IDG, SPOTD.Sokr, SPGRUP.NAIM",
         "(SPNAGR RIGHT JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO"},
        {"SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM",
         "SPAUD RIGHT JOIN (SPNAGR RIGHT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) ON SPAUD.IDT = SPKAUD.IDT"},
        {"SPAUD.IDT, SPAUD.NAIM, Count_IDA.[Count-IDA]",
         "(SPNAGR RIGHT JOIN SPAUD ON SPNAGR.IDT = SPAUD.IDT) LEFT JOIN Count_IDA ON SPAUD.IDT = Count_IDA.IDT"},
    };
    if (mode < 0 || mode > 3) return {};
    const QString keys = QString::fromLatin1(kinds[mode].keys), from = QString::fromLatin1(kinds[mode].from);
    // Streams fold as in SummarySql, each distinct stream row counting as a literal 1: three
    // ordinary rows and a stream of two equal rows give 4. The prakt=0 test also drops objects
    // without workload, whose prakt is Null after the outer join.
    return QStringLiteral("SELECT ") + keys +
           QStringLiteral(
               ", sum(g.[Count-IDN1]) AS [Count-IDN], Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], "
               "Sum(g.[Sum-CH1]) AS [Sum-CH] FROM (SELECT ") +
           keys +
           QStringLiteral(
               ", Count(SPNAGR.IDN) AS [Count-IDN1], Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CH) AS "
               "[Sum-CH1], idnn FROM ") +
           from + QStringLiteral(" where (idnn=0 or isnull(idnn)) and  SPNAGR.prakt=0 GROUP BY ") + keys +
           QStringLiteral(", idnn ORDER BY Sum(SPNAGR.CHSEM) DESC UNION ALL SELECT distinct ") + keys +
           QStringLiteral(", 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CH) AS [Sum-CH1], idnn FROM ") + from +
           QStringLiteral(" where (idnn>0 and not isnull(idnn)) and  SPNAGR.prakt=0) AS g GROUP BY ") + keys;
}

}  // namespace pf
