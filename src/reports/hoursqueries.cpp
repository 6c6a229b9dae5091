// The SQL texts of the hours-taught reports: by classroom, the monthly statement with its stored queries, by type,
// the transfer report and a selection's lesson journal. The windows run them; nothing here opens a record set.
#include "hoursqueries.h"

#include "data/globals.h"
#include "data/lessonlist.h"
#include "data/lookups.h"
#include "platform/db/db.h"
#include "refbooks/sprmodel.h"

namespace hours {

namespace {

QString num(qint64 n) { return QString::number(n); }
// The # marks around a date literal are not included; the SQL around each call supplies them.
QString d(const QDate& date) { return SqlDate(date); }

// The three hour figures every monthly list shows: since the start of the year, in the month, before it.
QString hourFigures(int chasUr) {
    // `0 & [CNT]` joins as text, so a Null count from an outer join becomes "0" and a count of 12
    // becomes "012", which val turns back into 0 and 12. With chasUr 2, CNT 10 and CNT0 30 the
    // figures are CNTI2 80, CNT2 20 and CNT02 60. CNT2 and CNT02 are plain products, so they stay
    // Null where their count is missing. The queries joined in must supply columns named CNT and
    // CNT0.
    const QString h = num(chasUr);
    return QStringLiteral("(val(0 & [CNT])+val(0 & [CNT0]))*") + h + QStringLiteral(" AS CNTI2, [CNT]*") + h +
           QStringLiteral(" AS CNT2, [CNT0]*") + h + QStringLiteral(" AS CNT02");
}

// The rows whose hours since the start of the year are above 0.
QString anyHours(const char* cnt, int chasUr) {
    // The parameter cnt is the name of the function to call, "Val" or "val", not a column. The sum
    // is spelled out again because a Jet WHERE clause cannot refer to the alias CNTI2 of the same
    // SELECT. With chasUr 0 no row passes.
    return QStringLiteral("((((") + QLatin1String(cnt) + QStringLiteral("(0 & [cnt]) + ") + QLatin1String(cnt) +
           QStringLiteral("(0 & [CNT0])) * ") + num(chasUr) + QStringLiteral(") > 0))");
}

// The teacher count before the month: a lesson outside a stream once, a stream's lessons once per date,
// teacher, lesson number and stream. `single` and `stream` are the WHERE clauses of the two kinds of lesson.
QString teacherCountBefore(const QString& single, const QString& stream) {
    // Two counts are joined by UNION ALL and summed per teacher. A stream held for three groups is
    // three UROKI rows with the same date, IDP, IDNN and UR; DISTINCT leaves one, so it counts 1,
    // and two lessons outside streams bring the sum to 3. Plain UNION would merge equal rows of
    // the two halves and lose lessons. The union takes its column names from the first half, which
    // is why the outer sum reads c.
    return QStringLiteral("select sum (c) AS CNT0, idp from (SELECT Count(UROKI.ID) AS c, dat,idp, ur From UROKI ") +
           single + QStringLiteral(" group by UROKI.dat, idp, ur ") +
           QStringLiteral(
               "union all select count (c) as cnt0, UROKI.dat,idp, ur from (SELECT distinct UROKI.DAT, "
               "UROKI.IDP,  (UROKI.IDnn) AS c,ur From UROKI ") +
           stream + QStringLiteral(") group by UROKI.dat, idp, ur) group by  idp");
}

// The teacher count in the month per teacher and date, as a derived table.
QString teacherCountInMonth(const QString& single, const QString& stream) {
    // Gives only the FROM part, ending in the alias and a blank: the caller puts its SELECT in
    // front and its GROUP BY behind. Both halves must return count, date and IDP in that order.
    // The inner DISTINCT keeps ur, so two lessons of one stream on the same day still count as 2.
    // The date stays a column because CountSD2ISql pivots on it.
    return QStringLiteral("FROM (SELECT Count(UROKI.ID) AS CNT0, dat,idp From UROKI ") + single +
           QStringLiteral(" group by UROKI.dat, idp ") +
           QStringLiteral(
               "union all select count (c) as cnt0, UROKI.dat,idp from (SELECT distinct (idnn) AS c, "
               "UROKI.dat,idp,ur From UROKI ") +
           stream + QStringLiteral(") group by UROKI.dat, idp)  AS [%$##@_Alias] ");
}

// This condition and the next split the lessons so that none falls into both halves of a union; a
// Null IDNN is taken as 0 and so counts as outside a stream. Both begin with " and" and can only
// follow a finished WHERE condition.
const QString kSingle = QStringLiteral(" and IIf(IsNull(idnn), 0, idnn) = 0");
const QString kStream = QStringLiteral(" and IIf(IsNull(idnn), 0, idnn) > 0");

}  // namespace

// ---- Hours by classroom ----

QString ClassroomSummarySql(int mode, const QDate& start, const QDate& end, int chasUr) {
    // An unknown mode yields an empty text, which the caller has to test for before running it.
    if (mode != 0 && mode != 1) return QString();
    const bool t = mode == 0;
    // A crosstab with one row per teacher (mode 0) or group (mode 1) and one column per classroom
    // key found in the period; the column names are the IDA values. CNT is the row's total over
    // all classrooms, and CNTI2 multiplies it by chasUr: 15 lessons at 2 hours give 30. Both end
    // dates are included. Streams are not merged here, so each UROKI row counts. The inner joins
    // leave out lessons whose teacher or group has no entry in the reference tables.
    return QStringLiteral("TRANSFORM Count(UROKI.ID) AS CNT1 ") +
           (t ? QStringLiteral("SELECT SPKAF.IDK, SPKAF.NAIM, UROKI.IDP, SPPREP.FAMIO, Count(UROKI.ID) AS CNT, [CNT]*")
              : QStringLiteral(
                    "SELECT SPOTD.IDO, SPOTD.NAIM, UROKI.IDG, SPGRUP.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")) +
           num(chasUr) + QStringLiteral(" AS CNTI2 ") +
           (t ? QStringLiteral("FROM (UROKI INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPKAF ON "
                               "SPPREP.IDK = SPKAF.IDK ")
              : QStringLiteral("FROM (UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) INNER JOIN SPOTD ON "
                               "SPGRUP.IDO = SPOTD.IDO ")) +
           QStringLiteral("WHERE (((UROKI.DAT) <= #") + d(end) + QStringLiteral("#) And ((UROKI.DAT) >= #") + d(start) +
           QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) ") +
           (t ? QStringLiteral("GROUP BY SPKAF.IDK, SPKAF.NAIM, UROKI.IDP, SPPREP.FAMIO ")
              : QStringLiteral("GROUP BY SPOTD.IDO, SPOTD.NAIM, UROKI.IDG, SPGRUP.NAIM ")) +
           (t ? QStringLiteral("ORDER BY SPPREP.FAMIO ") : QStringLiteral("ORDER BY SPGRUP.NAIM ")) +
           QStringLiteral("PIVOT UROKI.IDA;");
}

// The rows are the other side of the chosen object: mode 0 lists the groups and classrooms of a
// teacher, mode 1 the teachers and classrooms of a group. The left joins to SPKAUD and SPAUD keep
// lessons without a known classroom, whose classroom columns are then Null.
QString ClassroomBreakdownSql(int mode, qint32 filterKey, const QDate& start, const QDate& end, int chasUr) {
    if (mode != 0 && mode != 1) return QString();
    const bool t = mode == 0;
    QString sql =
        (t ? QStringLiteral("SELECT SPOTD.IDO, SPOTD.NAIM, SPGRUP.IDG, SPGRUP.NAIM, SPKAUD.IDA, SPKAUD.KAUDI, "
                            "SPKAUD.MEMO, SPAUD.IDT, SPAUD.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")
           : QStringLiteral("SELECT SPKAF.IDK, SPKAF.NAIM, SPPREP.IDP, SPPREP.FAMIO, SPKAUD.IDA, SPKAUD.KAUDI, "
                            "SPKAUD.MEMO, SPAUD.IDT, SPAUD.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")) +
        num(chasUr) + QStringLiteral(" AS CNTI2 ") +
        (t ? QStringLiteral("FROM (((UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) left JOIN SPKAUD ON UROKI.IDA "
                            "= SPKAUD.IDA) left JOIN SPAUD ON SPKAUD.IDT = SPAUD.IDT) INNER JOIN SPOTD ON SPGRUP.IDO = "
                            "SPOTD.IDO ")
           : QStringLiteral("FROM (((UROKI INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) left JOIN SPKAUD ON UROKI.IDA "
                            "= SPKAUD.IDA) left JOIN SPAUD ON SPKAUD.IDT = SPAUD.IDT) INNER JOIN SPKAF ON SPPREP.IDK = "
                            "SPKAF.IDK ")) +
        QStringLiteral("Where ");
    // A key of 0 or less sets no filter, so the breakdown covers all teachers or groups. The
    // condition ends in "AND " and therefore has to stand before the dates.
    if (filterKey > 0)
        sql += (t ? QStringLiteral("((UROKI.IDP) = ") : QStringLiteral("((UROKI.IDG) = ")) + num(filterKey) +
               QStringLiteral(") AND ");
    return sql + QStringLiteral("(((UROKI.DAT) <= #") + d(end) + QStringLiteral("#) And ((UROKI.DAT) >= #") + d(start) +
           QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) ") +
           (t ? QStringLiteral("GROUP BY SPOTD.IDO, SPOTD.NAIM, SPGRUP.IDG, SPGRUP.NAIM, SPKAUD.IDA, SPKAUD.KAUDI, "
                               "SPKAUD.MEMO, SPAUD.IDT, SPAUD.NAIM ")
              : QStringLiteral("GROUP BY SPKAF.IDK, SPKAF.NAIM, SPPREP.IDP, SPPREP.FAMIO, SPKAUD.IDA, SPKAUD.KAUDI, "
                               "SPKAUD.MEMO, SPAUD.IDT, SPAUD.NAIM ")) +
           (t ? QStringLiteral("ORDER BY SPGRUP.NAIM, SPKAUD.KAUDI;")
              : QStringLiteral("ORDER BY SPPREP.FAMIO, SPKAUD.KAUDI;"));
}

// ---- The monthly statement ----

QString CountS1Sql(int mode, const QDate& yearStart, const QDate& monthStart) {
    // Counts from the start of the year up to, but not including, the first day of the month;
    // CountS2Sql starts on that day, so no lesson is in both. When the month opens the year, the
    // range is empty and the later outer join yields Null, which hourFigures counts as 0. The
    // result supplies CNT0 and is read by MonthSummarySql under the stored name Count_S1.
    if (mode == 0) {
        // The text breaks off after the column name UROKI.IDR; both uses below have to go on with
        // the comparison to 0.
        const QString period = QStringLiteral("UROKI.dat >= #") + d(yearStart) + QStringLiteral("# And UROKI.DAT < #") +
                               d(monthStart) + QStringLiteral("# And UROKI.IDR");
        return teacherCountBefore(
            QStringLiteral("Where ") + period + QStringLiteral(" = 0 And UROKI.ZP = False") + kSingle,
            QStringLiteral("Where  ") + period + QStringLiteral("= 0 And UROKI.ZP = False") + kStream);
    }
    // For groups the rows are counted directly: a stream has a row for each of its groups, so
    // within one group nothing is doubled.
    if (mode == 1)
        return QStringLiteral("SELECT UROKI.IDG, Count(UROKI.ID) AS [CNT0] FROM UROKI WHERE (((UROKI.DAT) >= #") +
               d(yearStart) + QStringLiteral("#) And ((UROKI.DAT) < #") + d(monthStart) +
               QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDG;");
    return QString();
}

QString CountS2Sql(int mode, const QDate& monthStart, const QDate& monthEnd) {
    // Supplies the month's CNT, read as Count_S2. Teachers get a single total with streams merged,
    // as in Count_S1, so that the two can be added up.
    if (mode == 0) {
        const QString period = QStringLiteral("UROKI.dat <= #") + d(monthEnd) + QStringLiteral("# And UROKI.dat >= #") +
                               d(monthStart) + QStringLiteral("# And UROKI.IDR = 0 And UROKI.ZP = False");
        return QStringLiteral("SELECT idp,sum(cnt0) as cnt ") +
               teacherCountInMonth(QStringLiteral("Where   ") + period + kSingle,
                                   QStringLiteral("Where  ") + period + kStream) +
               QStringLiteral("GROUP BY  idp ;");
    }
    // A crosstab here: one row per group, one further column per teacher key found in the month,
    // and CNT as the total. MonthSummarySql passes those columns on through Count_S2.*.
    if (mode == 1)
        return QStringLiteral(
                   "TRANSFORM Count(UROKI.ID) AS [CNT1] SELECT UROKI.IDG, Count(UROKI.ID) AS [CNT] FROM "
                   "(UROKI INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) WHERE (((UROKI.DAT) <= #") +
               d(monthEnd) + QStringLiteral("#) And ((UROKI.DAT) >= #") + d(monthStart) +
               QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDG PIVOT UROKI.IDP;");
    return QString();
}

QString MonthSummarySql(int mode, int chasUr) {
    // Reads the stored queries Count_S1 and Count_S2, which must first be stored for the same
    // mode: mode 0 joins them on IDP, mode 1 on IDG. The outer joins start from the full teacher
    // or group table, so those without lessons are listed too, with CNTI2 0.
    if (mode == 0)
        return QStringLiteral("SELECT SPPREP.*, Count_S1.*, Count_S2.*, ") + hourFigures(chasUr) +
               QStringLiteral(
                   " FROM (Count_S1 RIGHT JOIN SPPREP ON Count_S1.IDP = SPPREP.IDP) LEFT JOIN Count_S2 ON "
                   "SPPREP.IDP = Count_S2.IDP ORDER BY SPPREP.FAMIO;");
    // The alias GRP gives the group's name a column name of its own, as SPOTD.* brings in another
    // NAIM.
    if (mode == 1)
        return QStringLiteral("SELECT SPGRUP.*, Count_S1.*, Count_S2.*, ") + hourFigures(chasUr) +
               QStringLiteral(
                   ", [SPGRUP]![NAIM] AS GRP, SPOTD.* FROM ((Count_S1 RIGHT JOIN SPGRUP ON Count_S1.IDG = "
                   "SPGRUP.IDG) LEFT JOIN Count_S2 ON SPGRUP.IDG = Count_S2.IDG) LEFT JOIN SPOTD ON "
                   "SPGRUP.IDO = SPOTD.IDO ORDER BY [SPGRUP]![NAIM];");
    return QString();
}

// The key is the object chosen in the summary, a teacher in mode 0 and a group in mode 1, and the
// rows are the other side. Streams are not merged: one stream lesson for three groups shows as 1
// in each of the teacher's three group rows. The rows can therefore add up to more than the total,
// which CountSD1ISql counts separately. MonthBreakdownSql reads the result as Count_SD1.
QString CountSD1Sql(int mode, qint32 key, const QDate& yearStart, const QDate& monthStart) {
    if (mode == 0)
        return QStringLiteral(
                   "SELECT UROKI.IDG, Count(UROKI.ID) AS CNT0 From UROKI, spgrup Where spgrup.idg=UROKI.idg "
                   "and (((UROKI.IDP) = ") +
               num(key) + QStringLiteral(") And ((UROKI.dat) >= #") + d(yearStart) +
               QStringLiteral("# And (UROKI.dat) < #") + d(monthStart) +
               QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False))GROUP BY  UROKI.IDG;");
    if (mode == 1)
        return QStringLiteral("SELECT UROKI.IDP, Count(UROKI.ID) AS CNT0 From UROKI Where (((UROKI.IDG) = ") +
               num(key) + QStringLiteral(") And ((UROKI.dat) >= #") + d(yearStart) +
               QStringLiteral("# And (UROKI.dat) < #") + d(monthStart) +
               QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False))GROUP BY UROKI.IDP;");
    return QString();
}

// The month's half of the breakdown, read as Count_SD2. PIVOT on the date makes one column per
// date that has lessons, so a day without any has no column and the reader cannot expect a fixed
// number of them. Both the first and the last day of the month are included.
QString CountSD2Sql(int mode, qint32 key, const QDate& monthStart, const QDate& monthEnd) {
    if (mode == 0)
        return QStringLiteral(
                   "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDG, Count(UROKI.ID) AS CNT From UROKI, "
                   "spgrup Where  spgrup.idg=uroki.idg and (((UROKI.IDP) = ") +
               num(key) + QStringLiteral(") And ((UROKI.dat) <= #") + d(monthEnd) +
               QStringLiteral("# And (UROKI.dat) >= #") + d(monthStart) +
               QStringLiteral(
                   "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY  UROKI.IDG PIVOT UROKI.DAT;");
    if (mode == 1)
        return QStringLiteral(
                   "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDP, Count(UROKI.ID) AS CNT From UROKI "
                   "Where (((UROKI.IDG) = ") +
               num(key) + QStringLiteral(") And ((UROKI.dat) <= #") + d(monthEnd) +
               QStringLiteral("# And (UROKI.dat) >= #") + d(monthStart) +
               QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDP PIVOT UROKI.DAT;");
    return QString();
}

// The total for one teacher before the month, with streams counted once, read as Count_SD1I. It
// serves teachers only, which is why there is no mode.
QString CountSD1ISql(qint32 key, const QDate& yearStart, const QDate& monthStart) {
    // The condition is closed completely, so that kSingle or kStream can be added behind it and
    // both halves of the union cover the same lessons.
    const QString where = QStringLiteral("Where (((UROKI.IDP) = ") + num(key) +
                          QStringLiteral(") And ((UROKI.dat) >= #") + d(yearStart) +
                          QStringLiteral("#) And ((UROKI.DAT) < #") + d(monthStart) +
                          QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False))");
    return teacherCountBefore(where + kSingle, where + kStream);
}

// The month's counterpart of CountSD1ISql, read as Count_SD2I: one row for the teacher with the
// total CNT and a column per date, each stream lesson counted once.
QString CountSD2ISql(qint32 key, const QDate& monthStart, const QDate& monthEnd) {
    const QString where = QStringLiteral("Where (((UROKI.IDP) = ") + num(key) +
                          QStringLiteral(") And ((UROKI.dat) <= #") + d(monthEnd) +
                          QStringLiteral("# And (UROKI.dat) >= #") + d(monthStart) +
                          QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False))");
    return QStringLiteral("TRANSFORM sum(cnt0) SELECT idp,sum(cnt0) as cnt ") +
           teacherCountInMonth(where + kSingle, where + kStream) + QStringLiteral("GROUP BY  idp PIVOT UROKI.DAT;");
}

// Joins the stored Count_SD1 and Count_SD2, which must have been made for the same mode and key.
// In mode 0 the rows start from Count_SD2, so the groups listed are those with lessons in the
// month. In mode 1 they start from SPPREP, and only the hours condition keeps teachers without
// lessons in this group out of the list.
QString MonthBreakdownSql(int mode, int chasUr) {
    if (mode == 0)
        return QStringLiteral("SELECT SPGRUP.*, Count_SD1.*, Count_SD2.*, ") + hourFigures(chasUr) +
               QStringLiteral(
                   ", [SPGRUP]![NAIM] AS GRP, SPOTD.KOD  FROM (((Count_SD2 left join Count_SD1 on "
                   "Count_SD2.idg = Count_SD1.idg) left join SPGRUP on SPGRUP.idg = Count_SD2.idg)  LEFT "
                   "JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO)   Where ") +
               anyHours("Val", chasUr) + QStringLiteral("  ORDER BY  SPGRUP.idf, [SPGRUP]![NAIM];");
    if (mode == 1)
        return QStringLiteral("SELECT SPPREP.*, Count_SD1.*, Count_SD2.*, ") + hourFigures(chasUr) +
               QStringLiteral(
                   " FROM Count_SD1 RIGHT JOIN (Count_SD2 RIGHT JOIN SPPREP ON Count_SD2.IDP = SPPREP.IDP) "
                   "ON Count_SD1.IDP = SPPREP.IDP Where ") +
               anyHours("val", chasUr) + QStringLiteral(" ORDER BY SPPREP.FAMIO;");
    return QString();
}

// The totals row for a teacher's breakdown, from Count_SD1I and Count_SD2I, which have to be
// stored first. The rows start from Count_SD2I, so a month without lessons yields no row at all; a
// missing Count_SD1I row only makes the earlier hours count as 0.
QString MonthBreakdownTotalsSql(int chasUr) {
    return QStringLiteral("SELECT  Count_SD1I.*, Count_SD2I.*, ") + hourFigures(chasUr) +
           QStringLiteral("   FROM Count_SD1I right join Count_SD2I on Count_SD2I.idp = Count_SD1I.idp  Where ") +
           anyHours("Val", chasUr);
}

void StoreQuery(const QString& name, const QString& sql) {
    // The old query goes first because a second one cannot be created under the same name. An
    // empty text, as the builders return for an unknown mode, leaves the name deleted, so a later
    // statement cannot read the previous selection's figures by mistake.
    DB->DeleteQueryDef(name);
    if (!sql.isEmpty()) DB->CreateQueryDef(name, sql);
}

// ---- The lesson journal of a selection ----

QString SelectionJournalSql(const JournalSelection& s) {
    // The letter completes the column name after "UROKI.ID": mode 0 filters by IDP and takes IDG
    // as the second key, other modes the reverse. For mode 0, key 12, classroom 3 and second key 5
    // the conditions are IDP=12, IDA=3 and IDG=5.
    const QString own = s.mode == 0 ? QStringLiteral("P") : QStringLiteral("G");
    const QString other = s.mode == 0 ? QStringLiteral("G") : QStringLiteral("P");
    // One outer parenthesis opened here is closed only at the end of the last piece, so a
    // condition added in between must be balanced in itself and start with AND.
    QString sql = LessonListSelect() + QStringLiteral(" WHERE (((UROKI.IDR)=0) AND ((UROKI.ID") + own +
                  QStringLiteral(")=") + num(s.key) + QStringLiteral(") ");
    // The flag decides, not the key's value, so a classroom key of 0 can be filtered for as well;
    // the second key works the same way.
    if (s.classroom) sql += QStringLiteral("AND ((UROKI.IDA)=") + num(s.classroomKey) + QStringLiteral(") ");
    if (s.second)
        sql +=
            QStringLiteral("AND ((UROKI.ID") + other + QStringLiteral(")=") + num(s.secondKey) + QStringLiteral(") ");
    // Both dates are included. IDR is 0 in each row that passes, so the order that shows is by
    // date and then by UR.
    return sql + QStringLiteral(" AND ((UROKI.DAT)<=#") + d(s.end) + QStringLiteral("#) AND ((UROKI.DAT)>=#") +
           d(s.start) + QStringLiteral("#) AND ((UROKI.ZP)=FALSE)) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
}

}  // namespace hours

namespace hours {

namespace {
QString periodUpTo(const QDate& start, const QDate& end) {
    // A middle piece: the text before it must end in "<= #" and the text after it must begin with
    // "#)". The end date comes first although the parameters are start, end; swapping them would
    // give a range that matches nothing unless both dates are equal.
    return SqlDate(end) + QStringLiteral("#) And ((UROKI.DAT) >= #") + SqlDate(start);
}
}  // namespace

// ---- Hours by lesson type or group type ----

QString TypeSummarySql(int kind, int mode, const QDate& start, const QDate& end, int chasUr) {
    const QString h = QString::number(chasUr);
    // Kind 0 takes the type from SPNAGR.IDZ, other kinds from the group's SPGRUP.IDF; joins,
    // grouping and pivot must all use the same one.
    const bool k0 = kind == 0;
    // For teachers, lessons outside streams and merged stream lessons are counted apart, joined by
    // UNION ALL and summed again, with one column per type and column 0 for lessons without one.
    // DISTINCT includes the type, so a stream for groups of types 1, 1 and 2 counts 1 in column 1
    // and 1 in column 2. CNT is then 2, while TypeTeacherTotalsSql counts that lesson once.
    if (mode == 0)
        return QStringLiteral("TRANSFORM sum(cnt1) AS CNT12 ") +
               QStringLiteral(
                   "select  UROKI.IDP, SPPREP.FAMIO, sum(cnt1) AS CNT , sum(CNTI22) AS CNTI2  from ( SELECT "
                   "UROKI.IDP, SPPREP.FAMIO, Count(UROKI.ID) AS CNT1, [CNT1]*") +
               h +
               (k0 ? QStringLiteral(" AS CNTI22,SPNAGR.IDZ FROM (UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) "
                                    "INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP WHERE (((UROKI.DAT) <= #")
                   : QStringLiteral(" AS CNTI22,SPGRUP.IDF FROM (UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
                                    "INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP WHERE (((UROKI.DAT) <= #")) +
               periodUpTo(start, end) +
               QStringLiteral(
                   "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) and IIf(IsNull(UROKI.idnn), 0, UROKI.idnn) = 0 "
                   "GROUP BY UROKI.IDP, SPPREP.FAMIO,") +
               (k0 ? QStringLiteral("SPNAGR.IDZ") : QStringLiteral("SPGRUP.IDF")) +
               QStringLiteral(
                   " ORDER BY SPPREP.FAMIO union all  select idp,SPPREP.FAMIO,  count (c) as CNT1 , [cnt1]*") +
               h +
               (k0 ? QStringLiteral(" AS CNTI22,SPNAGR.IDZ from ( SELECT distinct UROKI.DAT, UROKI.IDP, SPPREP.FAMIO, "
                                    "(UROKI.IDnn) "
                                    "AS c,SPNAGR.IDZ,ur FROM (UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) INNER "
                                    "JOIN SPPREP "
                                    "ON UROKI.IDP = SPPREP.IDP WHERE (((UROKI.DAT) <= #")
                   : QStringLiteral(" AS CNTI22,SPGRUP.IDF from ( SELECT distinct UROKI.DAT, UROKI.IDP, SPPREP.FAMIO, "
                                    "(UROKI.IDnn) "
                                    "AS c,SPGRUP.IDF,ur FROM (UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) INNER "
                                    "JOIN SPPREP "
                                    "ON UROKI.IDP = SPPREP.IDP WHERE (((UROKI.DAT) <= #")) +
               periodUpTo(start, end) +
               QStringLiteral(
                   "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) and IIf(IsNull(UROKI.idnn), 0, UROKI.idnn) "
                   ">0 ") +
               (k0 ? QStringLiteral(
                         " ORDER BY SPPREP.FAMIO) group by UROKI.IDP, SPPREP.FAMIO,SPNAGR.IDZ ORDER BY SPPREP.FAMIO) "
                         "group by idp,SPPREP.FAMIO ORDER BY SPPREP.FAMIO Pivot iif(isnull(SPNAGR.IDZ),0,SPNAGR.IDZ)")
                   : QStringLiteral(") group by idp,SPPREP.FAMIO,SPGRUP.IDF ORDER BY SPPREP.FAMIO) group by "
                                    "idp,SPPREP.FAMIO ORDER "
                                    "BY SPPREP.FAMIO Pivot iif(isnull(SPGRUP.idf),0,SPGRUP.idf)"));
    // For groups no merging is needed, since each row belongs to one group. With a kind other than
    // 0 the type is the group's own, so only one type column is filled in a row. Here too a Null
    // type goes to column 0.
    if (mode == 1)
        return QStringLiteral(
                   "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDG, [SPGRUP].[NAIM] AS GRP, SPOTD.KOD, "
                   "Count(UROKI.ID) AS CNT, [CNT]*") +
               h + QStringLiteral(" AS CNTI2 ") +
               (k0 ? QStringLiteral("FROM ((UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) INNER JOIN SPGRUP ON "
                                    "UROKI.IDG = SPGRUP.IDG) INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO ")
                   : QStringLiteral("FROM (UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) INNER JOIN SPOTD ON "
                                    "SPGRUP.IDO = SPOTD.IDO ")) +
               QStringLiteral("WHERE (((UROKI.DAT) <= #") + periodUpTo(start, end) +
               QStringLiteral(
                   "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDG, [SPGRUP].[NAIM], SPOTD.KOD "
                   "ORDER BY [SPGRUP].[NAIM] ") +
               (k0 ? QStringLiteral("PIVOT iif(isnull(SPNAGR.IDZ),0,SPNAGR.IDZ);")
                   : QStringLiteral("PIVOT iif(isnull(SPGRUP.IDF),0,SPGRUP.IDF);"));
    return QString();
}

// Hours per teacher over all types, returned as CNTI2 and idp only, to be matched to the summary
// by key. The type is not in the DISTINCT, so a stream lesson for groups of different types counts
// once: with chasUr 2 it is 2 hours, where the type columns of the summary would add up to 4.
QString TypeTeacherTotalsSql(const QDate& start, const QDate& end, int chasUr) {
    // Runs from start to end, the reverse of periodUpTo, because the text in front of it ends in
    // ">=  #"; the two pieces cannot be exchanged.
    const QString period = SqlDate(start) + QStringLiteral("# And (UROKI.dat) <= #") + SqlDate(end);
    return QStringLiteral("select sum(cnt) *") + QString::number(chasUr) +
           QStringLiteral(
               " as CNTI2, idp from ( SELECT Count(UROKI.ID) AS CNT, idp,ur From UROKI Where (((UROKI.dat) >=  #") +
           period +
           QStringLiteral(
               "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) and IIf(IsNull(idnn), 0, idnn) = 0 group by idp,ur "
               "union all select count (c) as cnt, idp,ur from (SELECT distinct UROKI.DAT, UROKI.IDP,  (UROKI.IDnn) "
               "AS c,ur From UROKI Where (((UROKI.dat) >=  #") +
           period +
           QStringLiteral(
               "#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) and IIf(IsNull(idnn), 0, idnn) > 0) group by "
               "idp,ur) group by idp");
}

// Lists what lies behind one summary row: for a teacher the groups and subjects, for a group the
// teachers and subjects, each split by type. The statement is put together in the order SELECT,
// factor, FROM and an open WHERE, then key and dates, then GROUP BY and ORDER BY. A column added
// to a SELECT must also go into the matching GROUP BY, or Jet rejects the query.
QString TypeBreakdownSql(int kind, int mode, qint32 key, const QDate& start, const QDate& end, int chasUr) {
    if (mode != 0 && mode != 1) return QString();
    const bool k0 = kind == 0;
    const bool t = mode == 0;
    QString sql;
    // The outer joins to SPTIPZ and SPTIPG keep lessons whose type is not in those tables, with a
    // Null type name. For kinds other than 0 the type name comes after CNTI2, so column positions
    // differ between the kinds and a reader by index must know which one it has.
    if (t)
        sql =
            (k0 ? QStringLiteral(
                      "SELECT UROKI.IDG, UROKI.IDGG, [SPGRUP].[NAIM] AS GRP, SPOTD.KOD, SPPRED.IDD, SPPRED.Naim, "
                      "SPNAGR.IDZ, SPTIPZ.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")
                : QStringLiteral(
                      "SELECT UROKI.IDG, UROKI.IDGG, [SPGRUP].[NAIM] AS GRP, SPOTD.KOD, SPPRED.IDD, SPPRED.Naim, "
                      "Count(UROKI.ID) AS CNT, [CNT]*")) +
            QString::number(chasUr) + (k0 ? QStringLiteral(" AS CNTI2 ") : QStringLiteral(" AS CNTI2, SPTIPG.NAIM ")) +
            (k0 ? QStringLiteral(
                      "FROM ((SPTIPZ right JOIN ((UROKI INNER JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) INNER JOIN "
                      "SPNAGR ON UROKI.IDN = SPNAGR.IDN) ON SPTIPZ.IDZ = SPNAGR.IDZ) INNER JOIN SPGRUP ON UROKI.IDG = "
                      "SPGRUP.IDG) INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO ")
                : QStringLiteral(
                      "FROM (((UROKI INNER JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) INNER JOIN SPGRUP ON UROKI.IDG = "
                      "SPGRUP.IDG) INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) left JOIN SPTIPG ON SPGRUP.IDF = "
                      "SPTIPG.IDF ")) +
            QStringLiteral("Where (((UROKI.IDP) = ");
    else
        sql =
            (k0 ? QStringLiteral(
                      "SELECT UROKI.IDP, SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDGG, SPPRED.IDD, SPPRED.Naim, SPNAGR.IDZ, "
                      "SPTIPZ.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")
                : QStringLiteral(
                      "SELECT UROKI.IDP, SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDGG, SPPRED.IDD, SPPRED.Naim, SPTIPG.IDF, "
                      "SPTIPG.NAIM, Count(UROKI.ID) AS CNT, [CNT]*")) +
            QString::number(chasUr) + QStringLiteral(" AS CNTI2 ") +
            (k0 ? QStringLiteral(
                      "FROM SPTIPZ right JOIN (((UROKI INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPPRED "
                      "ON UROKI.IDD = SPPRED.IDD) INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) ON SPTIPZ.IDZ = "
                      "SPNAGR.IDZ ")
                : QStringLiteral(
                      "FROM SPTIPG right JOIN (((UROKI INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPPRED "
                      "ON UROKI.IDD = SPPRED.IDD) INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) ON SPTIPG.IDF = "
                      "SPGRUP.IDF ")) +
            QStringLiteral("Where (((UROKI.IDG) = ");
    // Completes the comparison both branches left open and closes its parentheses. The key is
    // applied whatever its value, so 0 does not mean all here, unlike in ClassroomBreakdownSql.
    sql += QString::number(key) + QStringLiteral(")) AND (((UROKI.DAT) <= #") + periodUpTo(start, end) +
           QStringLiteral("#) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) ");
    // A teacher's list is sorted by group first for kind 0, but by type name first for the other
    // kinds, which keeps groups of one type together.
    if (t)
        return sql +
               (k0 ? QStringLiteral(
                         "GROUP BY UROKI.IDG, UROKI.IDGG, [SPGRUP].[NAIM], SPOTD.KOD, SPPRED.IDD, SPPRED.Naim, "
                         "SPNAGR.IDZ, SPTIPZ.NAIM ORDER BY [SPGRUP].[NAIM], UROKI.IDGG, SPTIPZ.NAIM, SPPRED.Naim;")
                   : QStringLiteral(
                         "GROUP BY UROKI.IDG, UROKI.IDGG, [SPGRUP].[NAIM], SPOTD.KOD, SPPRED.IDD, SPPRED.Naim, "
                         "SPTIPG.NAIM ORDER BY SPTIPG.NAIM,[SPGRUP].[NAIM], UROKI.IDGG,  SPPRED.Naim;"));
    // A group's list is sorted by teacher, IDGG and subject for both kinds; the type comes last,
    // by name for kind 0 and by its key otherwise.
    return sql +
           (k0 ? QStringLiteral("GROUP BY UROKI.IDP, SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDGG, SPPRED.IDD, SPPRED.Naim, "
                                "SPNAGR.IDZ, SPTIPZ.NAIM ORDER BY SPPREP.FAMIO, UROKI.IDGG, SPPRED.Naim, SPTIPZ.NAIM;")
               : QStringLiteral("GROUP BY UROKI.IDP, SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDGG, SPPRED.IDD, SPPRED.Naim, "
                                "SPTIPG.IDF, SPTIPG.NAIM ORDER BY SPPREP.FAMIO, UROKI.IDGG, SPPRED.Naim, SPTIPG.IDF;"));
}

}  // namespace hours

namespace hours {

// ---- Workload transfer ----

QString TransferSummarySql(const QDate& start, const QDate& end, int chasUr) {
    // Finds lessons whose teacher differs from the teacher of their SPNAGR row. SPPREP is joined
    // twice for that: SPPREP_1 is the teacher in SPNAGR, SPPREP the one in the lesson. The pivot
    // gives a column per month number: 3 lessons in September and 2 in October fill columns 9 and
    // 10, with CID1 5 and, at chasUr 2, CID2 10. A period of more than a year would add the same
    // month of both years into one column.
    return QStringLiteral(
               "TRANSFORM Count(UROKI.ID) AS [Count-ID]SELECT SPPREP_1.FAMIO, SPPREP_1.TABNOM, SPNAGR.IDP, "
               "SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDP, UROKI.IDP, SPNAGR.IDGG, SPOTD.SOKR, SPGRUP.NAIM, SPGRUP.NAIM "
               "AS "
               "GR, SPNAGR.IDD, SPPRED.Naim, SPNAGR.IDG, Count(UROKI.ID) AS [CID1], CID1*") +
           num(chasUr) +
           QStringLiteral(
               " AS CID2, SPNAGR.IDN, SPNAGR.IDNN FROM (SPPREP AS SPPREP_1 INNER JOIN ((((UROKI INNER JOIN SPNAGR ON "
               "UROKI.IDN = SPNAGR.IDN) INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPGRUP ON UROKI.IDG = "
               "SPGRUP.IDG) INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) ON SPPREP_1.IDP = SPNAGR.IDP) INNER JOIN "
               "SPPRED ON UROKI.IDD = SPPRED.IDD Where (((uroki.IDP) <> [SPNAGR]![IDP]) And ((uroki.dat) <= #") +
           d(end) + QStringLiteral("#) And ((uroki.dat) >= #") + d(start) +
           QStringLiteral(
               "#) And ((uroki.IDR) = 0) And ((uroki.ZP) = False)) GROUP BY SPPREP_1.FAMIO, SPPREP_1.TABNOM, "
               "SPNAGR.IDP, SPPREP.FAMIO, SPPREP.TABNOM, UROKI.IDP, SPNAGR.IDGG, SPOTD.SOKR, SPGRUP.NAIM, SPNAGR.IDD, "
               "SPPRED.Naim, SPNAGR.IDG, SPNAGR.IDN, SPNAGR.IDNN ORDER BY SPNAGR.IDNN PIVOT Month([uroki]![dat]);");
}

// The lessons behind a row of TransferSummarySql: idp is that row's UROKI.IDP and idn its
// SPNAGR.IDN. The difference between the two teachers is not tested again, so it rests on the pair
// coming from the summary. Passing the same dates as there, both included, keeps the list in step
// with the row's count.
QString TransferLessonsSql(qint32 idp, qint32 idn, const QDate& start, const QDate& end) {
    return LessonListSelect() + QStringLiteral("WHERE  (((UROKI.IDP)=") + num(idp) +
           QStringLiteral(") AND ((UROKI.IDN)=") + num(idn) + QStringLiteral(") AND ((UROKI.DAT)>=#") + d(start) +
           QStringLiteral("#) AND ((UROKI.DAT)<=#") + d(end) +
           QStringLiteral("#) AND ((UROKI.IDR)=0) AND ((UROKI.ZP)=False)) ORDER BY UROKI.DAT, UROKI.UR; ");
}

}  // namespace hours
