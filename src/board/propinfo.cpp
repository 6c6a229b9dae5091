// The lesson information read without its window: the lesson tab with its workload's plan and fact figures, and the
// teacher, group and classroom tabs. The window is frmProp.cpp.
#include "board/propinfo.h"

#include <cmath>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace board {

namespace {

// A null field reads as empty text, which the emptiness tests in RoomText and CurrentCaption rely
// on.
QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A stored figure: the number at the start of "0" and its text, so an empty figure reads 0.
double Fig(const QVariant& v) { return vb::Val0(v); }
QString Shown(double x) { return vb::NumText(x); }
// A null date gives an empty string, so the prefixes LessonTab puts before it stand alone.
QString ShortDate(const QVariant& v) { return v.isNull() ? QString() : vb::DateText(vb::DayDate(v)); }

// Runs `read` on the first row of a query; false when the query gives no row.
bool FirstRow(const QString& sql, const std::function<void(dao::Recordset&)>& read) {
    // With no database open the caller gets the same answer as for an empty result, so callers
    // need one test for both.
    if (!DB) return false;
    auto rs = DB->OpenRecordset(sql, dao::dbOpenDynaset);
    if (rs->Eof()) return false;
    // The recordset lives until this function returns, so `read` must copy what it needs and keep
    // no reference to it. Later rows are not visited.
    read(*rs);
    return true;
}

// Each reading step of the window stands alone: a step that fails leaves its labels as they were.
template <class F>
void Step(F&& f) {
    // Steps may nest: an error in an inner step costs that step alone and the outer one goes on.
    // Whatever a step assigned before it failed stays assigned, so a flag that reports success has
    // to be set last.
    SkipOnError(std::forward<F>(f));
}

// A classroom as the window names it: its code and note, then its type in parentheses; empty without a code.
QString RoomText(const QVariant& kaudi, const QVariant& memo, const QVariant& type) {
    // The code decides alone: a note or a type without a code is not shown.
    if (Txt(kaudi).isEmpty()) return QString();
    // Trimming covers the code and note but not the type. Code "12", no note and type "Lab" give
    // "12 (Lab)" with one space; a null type leaves empty parentheses.
    return (Txt(kaudi) + QStringLiteral(" ") + Txt(memo)).trimmed() + QStringLiteral(" (") + Txt(type) +
           QStringLiteral(")");
}

// Plain decimal digits without group separators, as the SQL text needs.
QString Key(qint32 k) { return QString::number(k); }

// The lessons of the current timetable counted in the cycle window and on the working date, as hours.
void LessonCounts(PropPage& p, const PropInfo& info, const QString& head, const QString& keyCondition, qint32 k) {
    // `keyCondition` opens three parentheses and this text leaves one of them open, so each ending
    // added below must close it: the final "));" closes the date test and then the WHERE. Both
    // counts share this base and so differ in their dates alone.
    const QString base = head + keyCondition + Key(k) + QStringLiteral(") AND ((UROKI.ZP)=False) AND ((UROKI.IDR)=0) ");
    // Both ends of the window are included. A count of 10 with ChasUr 2 shows 20.
    Step([&] {
        const double n = Fig(GetFieldValue(base + QStringLiteral("AND ((UROKI.DAT)>=#") + SqlDate(info.windowFirst) +
                                               QStringLiteral("# And (UROKI.DAT)<=#") + SqlDate(info.windowLast) +
                                               QStringLiteral("#));"),
                                           QStringLiteral("[Count-ID]")));
        p.value[56] = Shown(n * ChasUr);
    });
    // A separate step, so a failed count for the window still leaves the day's figure to be read.
    Step([&] {
        const double n = Fig(GetFieldValue(
            base + QStringLiteral("AND ((UROKI.DAT)=#") + SqlDate(info.workingDate) + QStringLiteral("#));"),
            QStringLiteral("[Count-ID]")));
        p.value[64] = Shown(n * ChasUr);
    });
}

// "Текущее расписание (с <earliest start> по <working date>)"; without a start date the design caption stays.
void CurrentCaption(PropPage& p, const PropInfo& info, const QString& sql) {
    // MIN over no rows still returns a row, but with a null in it; that is why the value is tested
    // and not the presence of a row.
    Step([&] {
        const QVariant g = GetFieldValue(sql, QStringLiteral("g"));
        if (g.isNull() || Txt(g).isEmpty()) return;
        p.frameCaption[2] = QStringLiteral("Текущее расписание (с ") + ShortDate(g) + QStringLiteral(" по ") +
                            vb::DateText(info.workingDate) + QStringLiteral(")");
    });
}

// Figures 13, 19, 20, 21 and 33 of the row of a sums query, with 14 read before; 15 is 13 − 14.
void PlanFigures(PropPage& p, dao::Recordset& rs, double fig14) {
    // ChasUr scales 19 and 20 but not 13, which is shown as stored. With ChasUr 2, sums of 10 for
    // CHSEM, 30 for CH and 40 for NAZNA and `fig14` 8 give 13 = 10, 15 = 2, 19 = 60, 20 = 80 and
    // 21 = 20. `fig14` must be in the same unscaled unit as 13.
    const double f13 = Fig(rs.value(QStringLiteral("Sum-CHSEM")));
    const double f19 = Fig(rs.value(QStringLiteral("Sum-CH"))) * ChasUr;
    const double f20 = Fig(rs.value(QStringLiteral("Sum-NAZNA"))) * ChasUr;
    p.value[13] = Shown(f13);
    p.value[15] = Shown(f13 - fig14);
    p.value[19] = Shown(f19);
    p.value[20] = Shown(f20);
    p.value[21] = Shown(f20 - f19);
    p.value[33] = Shown(Fig(rs.value(QStringLiteral("Sum-CUR"))));
}

// Hides the frames but leaves the texts in `value`, so a hidden page may still hold the design
// placeholders.
void HideAll(PropPage& p) { p.frameVisible = {false, false, false}; }

// The queries of an object tab (teacher, group, classroom) and how its header reads the reference row.
struct ObjectQueries {
    // Must give a row for an object that exists: ObjectTab hides the whole page when it does not.
    QString header;
    std::function<void(PropPage&, dao::Recordset&)> readHeader;
    // When set, it leaves out the workloads marked Po_Zam. It must name its total Sum-CHSEM, as
    // `sums` does, because ObjectTab reads both by that name.
    QString mainOnlySums;  // figure 14; empty: the sums' own Sum-CHSEM
    QString sums;          // figures 13, 19, 20, 21, 33
    // The head ends with a space and the key condition with "=" and open parentheses; LessonCounts
    // appends the key and closes them.
    QString countHead, countKey;
    QString earliest;  // the earliest start of the object's workload outside streams
};

// An object tab: the header, the workload sums (a stream counted once), the lessons of the current timetable
// in the cycle and on the working date, and the period of the current timetable's frame.
void ObjectTab(PropInfo& info, int page, qint32 k, const ObjectQueries& q) {
    PropPage& p = info.page[static_cast<size_t>(page)];
    // A key of zero or less means there is no such object, so no query is run. LoadPropInfo relies
    // on this for keys read from null fields, which come out as 0.
    if (k <= 0) return HideAll(p);
    // Stays false both when the row is missing and when the query fails, since the step swallows
    // the error before the assignment. Either way the page is hidden.
    bool found = false;
    Step([&] { found = FirstRow(q.header, [&](dao::Recordset& rs) { q.readHeader(p, rs); }); });
    if (!found) return HideAll(p);
    // Has to be known before the sums are read, because PlanFigures subtracts it for figure 15. It
    // stays 0 when the query gives no row.
    double fig14 = 0;
    if (!q.mainOnlySums.isEmpty())
        Step([&] {
            FirstRow(q.mainOnlySums, [&](dao::Recordset& rs) { fig14 = Fig(rs.value(QStringLiteral("Sum-CHSEM"))); });
        });
    // Becomes true only after the callback has finished. An error halfway through PlanFigures
    // therefore counts as no sums, even if some figures are already written.
    bool sums = false;
    Step([&] {
        sums = FirstRow(q.sums, [&](dao::Recordset& rs) {
            // Without a separate query 14 equals 13, so 15 shows 0.
            if (q.mainOnlySums.isEmpty()) fig14 = Fig(rs.value(QStringLiteral("Sum-CHSEM")));
            p.value[14] = Shown(fig14);
            PlanFigures(p, rs, fig14);
        });
    });
    // Writes 14 even when the sums gave no row or failed, replacing the design placeholder.
    if (!q.mainOnlySums.isEmpty()) p.value[14] = Shown(fig14);
    // An object without workload keeps its header frame; the plan and current timetable frames go,
    // and the lessons are not counted.
    if (!sums) {
        p.frameVisible[1] = p.frameVisible[2] = false;
        return;
    }
    LessonCounts(p, info, q.countHead, q.countKey, k);
    CurrentCaption(p, info, q.earliest);
}

// Fills page 1 for the teacher with key `k`. The function only supplies queries and a header
// reader; ObjectTab runs them and decides what is hidden.
void TeacherTab(PropInfo& info, qint32 k) {
    ObjectQueries q;
    // The outer joins keep the teacher's row when there is no department, room or group. A teacher
    // tied to several groups gives several rows, of which FirstRow reads one, so one group is
    // shown.
    q.header = QStringLiteral(
                   "SELECT SPPREP.*, SPKAF.*, SPKAUD.*, SPGRUP.*, SPOTD.*, SPAUD.*, SPPREP.IDP "
                   "FROM SPAUD RIGHT JOIN (((SPKAUD RIGHT JOIN (SPKAF RIGHT JOIN SPPREP ON "
                   "SPKAF.IDK = SPPREP.IDK) ON SPKAUD.IDA = SPPREP.IDA) LEFT JOIN SPGRUP ON "
                   "SPPREP.IDP = SPGRUP.IDP) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) ON "
                   "SPAUD.IDT = SPKAUD.IDT WHERE (((SPPREP.IDP)=") +
               Key(k) + QStringLiteral("));");
    // NAIM and MEMO occur in several of the joined tables, hence the names qualified by table.
    // Each label has its own step, so one unreadable field does not cost the others.
    q.readHeader = [](PropPage& p, dao::Recordset& rs) {
        Step([&] { p.frameCaption[0] = Txt(rs.value(QStringLiteral("FAMIO"))); });
        Step([&] { p.value[4] = Txt(rs.value(QStringLiteral("SPKAF.NAIM"))); });
        Step([&] {
            p.value[5] = RoomText(rs.value(QStringLiteral("KAUDI")), rs.value(QStringLiteral("SPKAUD.MEMO")),
                                  rs.value(QStringLiteral("SPAUD.NAIM")));
        });
        Step([&] {
            p.value[6] = Txt(GetNaim(ListGroups, static_cast<qint32>(Fig(rs.value(QStringLiteral("SPGRUP.IDG"))))));
        });
        Step([&] { p.value[7] = Txt(rs.value(QStringLiteral("SPPREP.MEMO"))); });
    };
    // The first half of the union sums workloads outside streams (idnn 0 or null); the second
    // lists stream rows with DISTINCT. The group is not among the selected columns, so rows of one
    // stream with equal figures collapse into one: three rows with idnn 7 and CHSEM 4 add 4, not
    // 12. Adding the group or the workload key to the columns would count a stream once per row.
    // The single arg call fills both places of %1.
    q.mainOnlySums =
        QStringLiteral(
            "select SPPREP.IDP, SPPREP.FAMIO,  Count(g.[Count-IDN1]) AS [Count-IDN], Sum(g.[Sum-CHSEM1]) AS "
            "[Sum-CHSEM], Sum(g.[Sum-CH1]) AS [Sum-CH]  from (SELECT SPPREP.IDP, SPPREP.FAMIO, "
            "Count(SPNAGR.IDN) AS [Count-IDN1], Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CH) AS "
            "[Sum-CH1], idnn  FROM SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP  where (idnn=0 or "
            "isnull(idnn)) and SPNAGR.Po_Zam = False and SPNAGR.IDP=%1 GROUP BY SPPREP.IDP, "
            "SPPREP.FAMIO,idnn  ORDER BY Sum(SPNAGR.CHSEM) DESC union all SELECT distinct SPPREP.IDP, "
            "SPPREP.FAMIO, 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CH) AS [Sum-CH1], idnn FROM  SPPREP "
            "LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP   where (idnn>0 and not isnull(idnn)) and "
            "SPNAGR.Po_Zam = False and  SPNAGR.IDP=%1 ) as g GROUP BY SPPREP.IDP, SPPREP.FAMIO ")
            .arg(k);
    // Unlike the query above, this one does not test Po_Zam, so 13 includes the marked workloads
    // that 14 leaves out, and 15 shows their share: 20 in all and 18 unmarked give 2. DISTINCT
    // spans NAZNA, CUR, CPL and UR_DAY too, so stream rows that differ in one of these are counted
    // separately.
    q.sums = QStringLiteral(
                 "select SPPREP.IDP, SPPREP.FAMIO, Count(g.[Count-IDN1]) AS [Count-IDN], Sum(g.[Sum-CHSEM1]) AS "
                 "[Sum-CHSEM], Sum(g.[Sum-CH1]) AS [Sum-CH], Sum(g.[Sum-NAZNA1]) AS [Sum-NAZNA], Sum(g.[Sum-CUR1]) AS "
                 "[Sum-CUR], Sum(g.[Sum-CPL1]) AS [Sum-CPL], Sum(g.[Sum-UR_DAY1]) AS [Sum-UR_DAY] from ( SELECT "
                 "SPPREP.IDP, SPPREP.FAMIO, Count(SPNAGR.IDN) AS [Count-IDN1], Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], "
                 "Sum(SPNAGR.CH) AS [Sum-CH1], Sum(SPNAGR.NAZNA) AS [Sum-NAZNA1], Sum(SPNAGR.CUR) AS [Sum-CUR1], "
                 "Sum(SPNAGR.CPL) AS [Sum-CPL1], Sum(SPNAGR.UR_DAY) AS [Sum-UR_DAY1], idnn FROM SPPREP LEFT JOIN "
                 "SPNAGR ON SPPREP.IDP = SPNAGR.IDP where (idnn=0 or isnull(idnn)) and SPNAGR.IDP=%1 GROUP BY "
                 "SPPREP.IDP, SPPREP.FAMIO,idnn ORDER BY Sum(SPNAGR.CHSEM) DESC union all SELECT distinct "
                 "SPPREP.IDP, SPPREP.FAMIO, 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CH) AS [Sum-CH1], "
                 "(SPNAGR.NAZNA) AS [Sum-NAZNA1],(SPNAGR.CUR) AS [Sum-CUR1], (SPNAGR.CPL) AS [Sum-CPL1], "
                 "(SPNAGR.UR_DAY) AS [Sum-UR_DAY1], idnn FROM SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP "
                 "where (idnn>0 and not isnull(idnn))  and  SPNAGR.IDP=%1 ) as g GROUP BY SPPREP.IDP, SPPREP.FAMIO")
                 .arg(k);
    q.countHead = QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI ");
    // The teacher is taken from the lesson itself, not from its workload, so a lesson counts for
    // whoever is entered in it.
    q.countKey = QStringLiteral("WHERE (((UROKI.IDP)=");
    // Like the teacher's sums, the start date takes in workloads marked Po_Zam; the group and
    // classroom tabs leave them out.
    q.earliest = QStringLiteral("SELECT MIN(DATNN) as g FROM SPNAGR WHERE (idnn=0 or isnull(idnn)) and SPNAGR.IDP=") +
                 Key(k) + QStringLiteral(";");
    ObjectTab(info, 1, k, q);
}

// Fills page 2. It differs from the teacher tab in having no separate query for figure 14.
void GroupTab(PropInfo& info, qint32 k) {
    // QString::number ignores the locale and writes a decimal point, so a fractional value would
    // not break the SQL with a comma.
    const QString h = QString::number(ChasUr);
    ObjectQueries q;
    // The outer joins keep the group's row when its department, room or teacher is missing; the
    // labels concerned then come out empty.
    q.header = QStringLiteral(
                   "SELECT SPGRUP.*, SPOTD.*, SPKAUD.*, SPAUD.*, SPPREP.* FROM (SPAUD RIGHT JOIN (SPKAUD RIGHT "
                   "JOIN (SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) ON SPKAUD.IDA = SPGRUP.IDA) ON "
                   "SPAUD.IDT = SPKAUD.IDT) LEFT JOIN SPPREP ON SPGRUP.IDP = SPPREP.IDP WHERE (((SPGRUP.IDG)=") +
               Key(k) + QStringLiteral("));");
    q.readHeader = [](PropPage& p, dao::Recordset& rs) {
        Step([&] { p.frameCaption[0] = Txt(rs.value(QStringLiteral("spgrup.naim"))); });
        Step([&] {
            p.value[4] = Txt(rs.value(QStringLiteral("kod"))) + QStringLiteral(" ") +
                         Txt(rs.value(QStringLiteral("SPOTD.NAIM")));
        });
        Step([&] {
            p.value[5] = RoomText(rs.value(QStringLiteral("KAUDI")), rs.value(QStringLiteral("SPKAUD.MEMO")),
                                  rs.value(QStringLiteral("SPAUD.NAIM")));
        });
        Step([&] { p.value[6] = Txt(rs.value(QStringLiteral("FAMIO"))); });
        Step([&] { p.value[7] = Txt(rs.value(QStringLiteral("SPGRUP.MEMO"))); });
    };
    // Both halves of the union already leave out the workloads marked Po_Zam, so `mainOnlySums`
    // stays empty and ObjectTab takes 13 and 14 from the same total. The two arg calls fill %1
    // with the key first and then %2 with ChasUr; swapping them would put the factor where the key
    // belongs.
    q.sums = QStringLiteral(
                 "select SPGRUP.IDG, SPOTD.Sokr, SPGRUP.NAIM, Count(g.[Count-IDN1]) AS [Count-IDN], "
                 "Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], Sum(g.[Sum-CH1]) AS [Sum-CH], Sum(g.[Sum-NAZNA3]) AS "
                 "[Sum-NAZNA], Sum(g.[Sum-CUR2]) AS [Sum-CUR], Sum(g.[Sum-CPL2]) AS [Sum-CPL], Sum(g.[Sum-UR_DAY2]) "
                 "AS [Sum-UR_DAY], Sum(g.[NAZNA4]) AS NAZNA2, [SUM-CHSEM]-[SUM-CUR] AS OST, [SUM-CUR]-[SUM-CPL] AS "
                 "OTK from (SELECT SPGRUP.IDG, SPOTD.Sokr, SPGRUP.NAIM, Count(SPNAGR.IDN) AS [Count-IDN1], "
                 "Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CH) AS [Sum-CH1], Sum(SPNAGR.NAZNA) AS [Sum-NAZNA3], "
                 "Sum(SPNAGR.CUR) AS [Sum-CUR2], Sum(SPNAGR.CPL) AS [Sum-CPL2], Sum(SPNAGR.UR_DAY) AS [Sum-UR_DAY2], "
                 "Sum([NAZNA]*%2) AS NAZNA4, idnn FROM (SPNAGR RIGHT JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) LEFT "
                 "JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO where (idnn=0 or isnull(idnn)) and SPNAGR.Po_Zam = False and "
                 "SPNAGR.IDG=%1  GROUP BY SPGRUP.IDG, SPOTD.Sokr, SPGRUP.NAIM, idnn ORDER BY Sum(SPNAGR.CHSEM) DESC "
                 "union all SELECT distinct SPGRUP.IDG, SPOTD.Sokr, SPGRUP.NAIM, 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], "
                 "(SPNAGR.CH) AS [Sum-CH1], (SPNAGR.NAZNA) AS [Sum-NAZNA3],(SPNAGR.CUR) AS [Sum-CUR2], (SPNAGR.CPL) "
                 "AS [Sum-CPL2], (SPNAGR.UR_DAY) AS [Sum-UR_DAY2], ([NAZNA]*%2) AS NAZNA4, idnn FROM (SPNAGR RIGHT "
                 "JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO where (idnn>0 and "
                 "not isnull(idnn)) and SPNAGR.Po_Zam = False and SPNAGR.IDG=%1 ) as g GROUP BY SPGRUP.IDG, "
                 "SPOTD.Sokr, SPGRUP.NAIM")
                 .arg(k)
                 .arg(h);
    q.countHead = QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI ");
    q.countKey = QStringLiteral("WHERE (((UROKI.IDG)=");
    q.earliest = QStringLiteral(
                     "SELECT MIN(DATNN) as g FROM SPNAGR WHERE (idnn=0 or isnull(idnn)) and SPNAGR.Po_Zam "
                     "= False and SPNAGR.IDG=") +
                 Key(k) + QStringLiteral(";");
    ObjectTab(info, 2, k, q);
}

// Fills page 3. Its header has three values, 4 to 6, where the other object tabs have four.
void RoomTab(PropInfo& info, qint32 k) {
    const QString h = QString::number(ChasUr);
    ObjectQueries q;
    // An inner join, unlike the other headers: a classroom whose type is not in SPAUD gives no
    // row, and its page is hidden.
    q.header = QStringLiteral(
                   "SELECT SPKAUD.*, SPAUD.* FROM SPAUD INNER JOIN SPKAUD ON SPAUD.IDT = "
                   "SPKAUD.IDT WHERE (((SPKAUD.IDA)=") +
               Key(k) + QStringLiteral("));");
    q.readHeader = [](PropPage& p, dao::Recordset& rs) {
        Step([&] { p.frameCaption[0] = Txt(rs.value(QStringLiteral("KAUDI"))); });
        Step([&] { p.value[4] = Txt(rs.value(QStringLiteral("KAUDI"))); });
        Step([&] { p.value[5] = Txt(rs.value(QStringLiteral("Memo"))); });
        Step([&] { p.value[6] = Txt(rs.value(QStringLiteral("naim"))); });
    };
    // The same union as for the teacher, keyed by the classroom: several groups of one stream in
    // the room add their common figures once.
    q.mainOnlySums =
        QStringLiteral(
            "select SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, Count(g.[Count-IDN1]) AS [Count-IDN], "
            "Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], Sum(g.[Sum-CH1]) AS [Sum-CH]   from (SELECT SPKAUD.IDA, "
            "SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, Count(SPNAGR.IDN) AS [Count-IDN1], Sum(SPNAGR.CHSEM) AS "
            "[Sum-CHSEM1], Sum(SPNAGR.CH) AS [Sum-CH1] , idnn FROM SPAUD RIGHT JOIN (SPNAGR RIGHT JOIN "
            "SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) ON SPAUD.IDT = SPKAUD.IDT  where (idnn=0 or isnull(idnn)) and "
            "SPNAGR.Po_Zam = False and SPNAGR.IDA=%1 GROUP BY SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, "
            "SPAUD.NAIM,idnn ORDER BY Sum(SPNAGR.CHSEM) DESC union all SELECT distinct SPKAUD.IDA, "
            "SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CH) AS "
            "[Sum-CH1], idnn FROM SPAUD RIGHT JOIN (SPNAGR RIGHT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) ON "
            "SPAUD.IDT = SPKAUD.IDT where (idnn>0 and not isnull(idnn)) and SPNAGR.Po_Zam = False and "
            "SPNAGR.IDA=%1 ) as g GROUP BY SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM ")
            .arg(k);
    // DISTINCT covers more columns here than in the query above, so the rows of a stream must also
    // agree in NAZNA, CUR, CPL and UR_DAY to be counted once.
    q.sums = QStringLiteral(
                 "select SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, Count(g.[Count-IDN1]) AS [Count-IDN], "
                 "Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], Sum(g.[Sum-CH1]) AS [Sum-CH], Sum(g.[Sum-NAZNA4]) AS "
                 "[Sum-NAZNA], Sum(g.[Sum-CUR2]) AS [Sum-CUR], Sum(g.[Sum-CPL2]) AS [Sum-CPL], Sum(g.[Sum-UR_DAY2]) "
                 "AS [Sum-UR_DAY], Sum(g.NAZNA3) AS NAZNA2, [SUM-CHSEM]-[SUM-CUR] AS OST, [SUM-CUR]-[SUM-CPL] AS OTK "
                 "from (SELECT SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, Count(SPNAGR.IDN) AS [Count-IDN1], "
                 "Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CH) AS [Sum-CH1] , Sum(SPNAGR.NAZNA) AS "
                 "[Sum-NAZNA4], Sum(SPNAGR.CUR) AS [Sum-CUR2], Sum(SPNAGR.CPL) AS [Sum-CPL2], Sum(SPNAGR.UR_DAY) AS "
                 "[Sum-UR_DAY2], Sum([NAZNA]*%2) AS NAZNA3, idnn FROM SPAUD RIGHT JOIN (SPNAGR RIGHT JOIN SPKAUD ON "
                 "SPNAGR.IDA = SPKAUD.IDA) ON SPAUD.IDT = SPKAUD.IDT where (idnn=0 or isnull(idnn)) and "
                 "SPNAGR.Po_Zam = False and SPNAGR.IDA=%1 GROUP BY SPKAUD.IDA, SPKAUD.KAUDI, SPKAUD.MEMO, "
                 "SPAUD.NAIM,idnn  ORDER BY Sum(SPNAGR.CHSEM) DESC union all SELECT distinct SPKAUD.IDA, "
                 "SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM, 1, (SPNAGR.CHSEM) AS [Sum-CHSEM1], (SPNAGR.CH) AS "
                 "[Sum-CH1],(SPNAGR.NAZNA) AS [Sum-NAZNA4],(SPNAGR.CUR) AS [Sum-CUR2],(SPNAGR.CPL) AS "
                 "[Sum-CPL2],(SPNAGR.UR_DAY) AS [Sum-UR_DAY2],([NAZNA]*%2) AS NAZNA3,idnn FROM SPAUD RIGHT JOIN "
                 "(SPNAGR RIGHT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) ON SPAUD.IDT = SPKAUD.IDT where (idnn>0 and "
                 "not isnull(idnn)) and SPNAGR.Po_Zam = False and SPNAGR.IDA=%1 ) as g GROUP BY SPKAUD.IDA, "
                 "SPKAUD.KAUDI, SPKAUD.MEMO, SPAUD.NAIM ")
                 .arg(k)
                 .arg(h);
    // The classroom is matched through the workload, not through the lesson's own room. The inner
    // join leaves out lessons that have no workload row.
    q.countHead =
        QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] FROM UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN ");
    q.countKey = QStringLiteral("WHERE (((SPNAGR.IDA)=");
    q.earliest = QStringLiteral(
                     "SELECT MIN(DATNN) as g FROM SPNAGR WHERE (idnn=0 or isnull(idnn)) and SPNAGR.Po_Zam "
                     "= False and SPNAGR.IDA=") +
                 Key(k) + QStringLiteral(";");
    ObjectTab(info, 3, k, q);
}

// Fills page 0 from two rows: values 0 to 3 come from the lesson, the rest from its workload, read
// by a second query. It runs inside the callback of LoadPropInfo, so the lesson's recordset is
// still open while the second one is read.
void LessonTab(PropInfo& info, dao::Recordset& lesson, bool mainTimetable, const QString& nedel) {
    PropPage& p = info.page[0];
    Step([&] {
        const QDate dat = vb::DayDate(lesson.value(QStringLiteral("DAT")));
        // The main timetable names the weekday and the week `nedel` instead of a date, giving a
        // caption like "subject: weekday, нед: 1, п.3".
        const QString time = mainTimetable ? vb::Format(dat, QStringLiteral("dddd")) + QStringLiteral(", нед: ") +
                                                 nedel + QStringLiteral(", ")
                                           : vb::DateText(dat) + QStringLiteral(", ");
        p.frameCaption[0] = Txt(lesson.value(QStringLiteral("SPPRED.NAIM"))) + QStringLiteral(": ") + time +
                            QStringLiteral("п.") + Txt(lesson.value(QStringLiteral("UR")));
    });
    Step([&] {
        p.value[0] = Txt(GetNaim(ListGroups, static_cast<qint32>(Fig(lesson.value(QStringLiteral("UROKI.IDG"))))));
    });
    Step([&] { p.value[1] = Shown(Fig(lesson.value(QStringLiteral("IDGG")))); });
    Step([&] { p.value[2] = Txt(lesson.value(QStringLiteral("FAMIO"))); });
    Step([&] {
        p.value[3] = RoomText(lesson.value(QStringLiteral("KAUDI")), lesson.value(QStringLiteral("SPKAUD.MEMO")),
                              lesson.value(QStringLiteral("SPAUD.NAIM")));
    });
    // Kept apart because the workload query has an SPAUD.NAIM of its own; this one is the type of
    // the lesson's room and serves as the fallback for value 5.
    QVariant lessonType;
    Step([&] { lessonType = lesson.value(QStringLiteral("SPAUD.NAIM")); });
    // This read has no step of its own. An error here passes out through FirstRow in LoadPropInfo,
    // so `found` stays false there and the information is returned as not shown.
    const qint64 idn = static_cast<qint64>(Fig(lesson.value(QStringLiteral("IDN"))));
    Step([&] {
        FirstRow(
            QStringLiteral("SELECT SPNAGR.*, SPPREP.*, SPKAUD.*, SPAUD.* FROM SPAUD RIGHT JOIN ((SPPREP RIGHT JOIN "
                           "SPNAGR ON SPPREP.IDP = SPNAGR.IDP) LEFT JOIN SPKAUD ON SPNAGR.IDA = SPKAUD.IDA) ON "
                           "SPAUD.IDT = SPKAUD.IDT WHERE (((SPNAGR.IDN)=") +
                QString::number(idn) + QStringLiteral("));"),
            [&](dao::Recordset& w) {
                Step([&] { p.value[4] = Txt(w.value(QStringLiteral("FAMIO"))); });
                Step([&] {
                    // A workload with a room of its own shows that room; with IDA null or 0 it
                    // shows the type of the lesson's room instead.
                    p.value[5] =
                        Fig(w.value(QStringLiteral("SPNAGR.IDA"))) > 0
                            ? RoomText(w.value(QStringLiteral("KAUDI")), w.value(QStringLiteral("SPKAUD.MEMO")),
                                       w.value(QStringLiteral("SPAUD.NAIM")))
                            : Txt(lessonType);
                });
                Step([&] { p.value[6] = QStringLiteral("C  ") + ShortDate(w.value(QStringLiteral("DATNN"))); });
                Step([&] { p.value[7] = QStringLiteral("по ") + ShortDate(w.value(QStringLiteral("DATKK"))); });
                Step([&] {
                    // Compared with 0 and not with 1, because Access stores True as -1.
                    if (Fig(w.value(QStringLiteral("PO_ZAM"))) != 0)
                        p.frameCaption[1] = QStringLiteral("Основное расписание (только в текущем)");
                });
                // From here the figures are read without steps of their own, so an error ends the
                // reading of the workload and the later labels keep their texts.
                const double ch = Fig(w.value(QStringLiteral("CH"))) * ChasUr;
                const double nazna = Fig(w.value(QStringLiteral("NAZNA"))) * ChasUr;
                p.value[13] = Shown(Fig(w.value(QStringLiteral("CHSEM"))));
                p.value[19] = Shown(ch);
                p.value[20] = Shown(nazna);
                // On this page 14 is the difference of 20 and 19; on the object pages that
                // difference is 21, and 14 is a CHSEM total.
                p.value[14] = Shown(nazna - ch);
                p.value[33] = Shown(Fig(w.value(QStringLiteral("CUR"))));
                p.value[39] = Shown(Fig(w.value(QStringLiteral("CZP"))));
                p.value[40] = Shown(Fig(w.value(QStringLiteral("CDO"))));
                // The study days left: to the end of the workload from the later of today and its start, less its
                // days off and a quarter of its bans, never below zero.
                float x = 0;
                // Without an end date `x` stays 0. A workload that starts after the working date
                // is counted from its start, otherwise from the working date: an end 10 days after
                // the later of the two gives 10.
                Step([&] {
                    const QVariant end = w.value(QStringLiteral("DATKK"));
                    const QVariant start = w.value(QStringLiteral("DATNN"));
                    if (end.isNull()) return;
                    QDate from = info.workingDate;
                    if (!start.isNull() && vb::DayDate(start) > from) from = vb::DayDate(start);
                    x = static_cast<float>(from.daysTo(vb::DayDate(end)));
                });
                // A workload that has already ended gives a negative count, which is cut to 0
                // before the deductions.
                if (x <= 0) x = 0;
                // With 10 days, CDO 2 and CZP 3 the result is 10 − 2 − 0.75 = 7.25, which rounds
                // half to even to 7.2. If either field is null nothing is deducted, not even the
                // other one.
                Step([&] {
                    const QVariant cdo = w.value(QStringLiteral("CDO")), czp = w.value(QStringLiteral("CZP"));
                    if (cdo.isNull() || czp.isNull()) return;
                    const float y = x - static_cast<float>(cdo.toDouble()) - static_cast<float>(czp.toDouble()) / 4.0f;
                    x = static_cast<float>(vb::RoundHalfEven(y, 1));
                });
                // Needed a second time, since the deductions can take a small count below zero.
                if (x <= 0) x = 0;
                p.value[41] = vb::Format(static_cast<double>(x), QStringLiteral("#0.0"));
            });
    });
}

}  // namespace

// Gives every label its starting text. LoadPropInfo begins with this and overwrites what it can
// read, so these texts are what remains wherever a step fails or is not reached.
PropInfo PropDesign() {
    PropInfo info;
    // Rows follow the page order (lesson, teacher, group, classroom) and columns the frame order;
    // the indexes in `page` and `frameCaption` depend on both.
    const char* const captions[4][3] = {{"Занятие", "Основное расписание", "Текущее расписание"},
                                        {"Преподаватель", "Основное расписание", "Текущее расписание"},
                                        {"Группа", "Основное расписание", "Текущее расписание"},
                                        {"Аудитория", "Основное расписание", "Текущее расписание"}};
    for (int t = 0; t < 4; ++t)
        for (int f = 0; f < 3; ++f)
            info.page[static_cast<size_t>(t)].frameCaption[static_cast<size_t>(f)] = QString::fromUtf8(captions[t][f]);
    PropPage& lesson = info.page[0];
    const char* const placeholders[] = {"Группа",        "0",         "Преподаватель", "Аудитория",
                                        "Преподаватель", "Аудитория", "Группа:",       "Группа:"};
    for (int i = 0; i < 8; ++i) lesson.value[i] = QString::fromUtf8(placeholders[i]);
    // The same indexes that LessonTab writes from the workload; a figure added there needs its
    // place here.
    for (int i : {13, 14, 19, 20, 33, 39, 40, 41}) lesson.value[i] = QStringLiteral("12345");
    for (int t = 1; t < 4; ++t) {
        PropPage& p = info.page[static_cast<size_t>(t)];
        // The classroom page stops at value 6, matching its header reader.
        for (int i = 4; i < (t == 3 ? 7 : 8); ++i) p.value[i] = QStringLiteral("12345");
        // The indexes filled by ObjectTab through PlanFigures and LessonCounts, the same for the
        // three object pages.
        for (int i : {13, 14, 15, 19, 20, 21, 33, 56, 64}) p.value[i] = QStringLiteral("12345");
    }
    // The digit 2 in these three captions stands for the number of weeks, and LoadPropInfo
    // replaces it with KolNed. Any other 2 in the text would be replaced as well.
    info.planCaption = QStringLiteral("План в 2 нед.:");
    info.factCaption = QStringLiteral("Факт в 2 нед.:");
    info.factHoursCaption = QStringLiteral("Факт в 2 нед., час.:");
    info.title = QStringLiteral("Информация");
    return info;
}

// Settles the dates first, since the tabs use them, then the object keys, then the four pages.
// With a lesson ID the keys come from the lesson; without one `propCm` says which key `propIdn`
// is: 0 teacher, 1 group, 2 classroom.
PropInfo LoadPropInfo(qint32 propId, int propCm, qint32 propIdn, bool mainTimetable, const QString& nedel,
                      bool onBoard) {
    PropInfo info = PropDesign();
    Step([&] {
        info.workingDate = WorkingDate(QDate());
    });
    Step([&] {
        // Goes back NomNed whole weeks and then to that week's Monday. For a Wednesday with NomNed
        // 1, `d0` is the Wednesday before and 1 − 3 = −2 days lead to its Monday. With KolNed 2
        // the last day is 13 days later, a Sunday.
        const QDate d0 = info.workingDate.addDays(-7 * NomNed(info.workingDate));
        info.windowFirst = d0.addDays(1 - d0.dayOfWeek());
        info.windowLast = info.windowFirst.addDays(7 * KolNed - 1);
    });
    Step([&] {
        if (info.workingDate.isValid())
            info.title = QStringLiteral("Информация на ") + vb::DateText(info.workingDate) + QStringLiteral(" г.");
    });
    // Off the board the dates and the title are filled and everything else keeps its design text;
    // no query for a lesson or an object is run.
    if (!onBoard) return info;
    bool lessonFilled = false;
    // No lesson is given, so one object key at most is set, and a `propCm` outside 0 to 3 sets
    // none. Pages whose key is not above zero are hidden by ObjectTab.
    if (propId < 1) {
        if (propCm >= 0 && propCm < 4) info.keys[static_cast<size_t>(propCm)] = propIdn;
    } else {
        bool found = false;
        Step([&] {
            // The joins all keep the lesson's row, so a lesson without a group, room, subject or
            // teacher is still found; the key it lacks reads 0 and hides that object's page.
            found = FirstRow(
                QStringLiteral("SELECT UROKI.*, SPKAUD.*, SPAUD.*, SPGRUP.*, SPOTD.*, SPPRED.*, SPPREP.* FROM SPAUD "
                               "RIGHT JOIN (SPPREP RIGHT JOIN ((((UROKI LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
                               "LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPOTD ON SPGRUP.IDO = "
                               "SPOTD.IDO) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) ON SPPREP.IDP = UROKI.IDP) ON "
                               "SPAUD.IDT = SPKAUD.IDT WHERE (((UROKI.ID)=") +
                    QString::number(propId) + QStringLiteral("));"),
                [&](dao::Recordset& rs) {
                    Step([&] { info.keys[0] = static_cast<qint32>(Fig(rs.value(QStringLiteral("UROKI.IDP")))); });
                    Step([&] { info.keys[1] = static_cast<qint32>(Fig(rs.value(QStringLiteral("UROKI.IDG")))); });
                    Step([&] { info.keys[2] = static_cast<qint32>(Fig(rs.value(QStringLiteral("UROKI.IDA")))); });
                    LessonTab(info, rs, mainTimetable, nedel);
                    // Set after LessonTab has returned, so an error that escapes it leaves the
                    // flag false.
                    lessonFilled = true;
                });
        });
        // A lesson ID without a row, or a failed read, ends here with `shown` off, before the
        // object tabs run their queries.
        if (!found) {
            info.shown = false;
            return info;
        }
    }
    // Reached without a lesson when only an object was given: page 0 is hidden and the object
    // pages are still filled.
    if (!lessonFilled) HideAll(info.page[0]);
    TeacherTab(info, info.keys[0]);
    GroupTab(info, info.keys[1]);
    RoomTab(info, info.keys[2]);
    // With KolNed 1 the plan caption becomes "План в 1 нед.:".
    const QString weeks = QString::number(KolNed);
    info.planCaption.replace(u'2', weeks);
    info.factCaption.replace(u'2', weeks);
    info.factHoursCaption.replace(u'2', weeks);
    return info;
}

}  // namespace board
