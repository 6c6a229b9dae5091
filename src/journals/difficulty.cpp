// The difficulty chart's figures without the window: the score column a class's level selects, whether any subject
// is scored, and the daily sums over a main-timetable version or a current period. The window is LView.cpp.
#include "difficulty.h"

#include <QMap>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

// Callers splice the result into SQL as a column name, so it is one of a fixed set of names and
// never the level's own text: " 7 " gives tr7, while "7a" fails the conversion and gives TRUD.
QString ScoreColumnForLevel(const QString& level) {
    bool ok = false;
    const int l = level.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("TRUD");
    if (l >= 1 && l <= 4) return QStringLiteral("tr1");
    if (l >= 5 && l <= 9) return QStringLiteral("tr") + QString::number(l);
    if (l == 10 || l == 11) return QStringLiteral("tr10");
    return QStringLiteral("TRUD");
}

QString ScoreColumn(int idg) {
    const QVariant level = GetFieldValue(
        QStringLiteral("SELECT SPOTD.SOKR AS s FROM SPGRUP, SPOTD WHERE SPGRUP.IDG=? AND SPOTD.IDO=SPGRUP.IDO;"),
        QStringLiteral("s"), {idg});
    // A null level goes on as empty text, which is no number and so selects TRUD.
    const QString column = ScoreColumnForLevel(level.isNull() ? QString() : level.toString());
    try {
        // A query naming a column the table lacks would fail, so the name is checked first. With
        // no open database, or an error while looking, control falls through to TRUD, which is
        // returned unchecked.
        if (DB && DB->TableDefs[QStringLiteral("SPPRED")].Fields.contains(column)) return column;
    } catch (...) {
        LogPassedError();
    }
    return QStringLiteral("TRUD");
}

bool AnySubjectScored(int idg) {
    const QString c = ScoreColumn(idg);
    // A column name cannot be a bound parameter, hence the concatenation. Subjects the class does
    // not study count too, and a score of 0 counts as scored.
    return RecCount(QStringLiteral("SELECT IDD FROM SPPRED WHERE ") + c + QStringLiteral(" IS NOT NULL;")) > 0;
}

QString DayAbbreviation(const QDate& d) {
    static const char* const names[7] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
    // dayOfWeek() is 0 for an invalid date and would index names at -1; Sunday, 7, reads names[6].
    if (!d.isValid()) return {};
    return QString::fromUtf8(names[d.dayOfWeek() - 1]);
}

int ChartVersion(bool fromBoard, int boardVersion) {
    if (fromBoard) return boardVersion;
    // ORDER BY makes the choice repeatable when several projects have DEY=-1.
    const QVariant idr =
        GetFieldValue(QStringLiteral("SELECT IDR FROM SPRASP WHERE DEY=-1 ORDER BY IDR;"), QStringLiteral("IDR"));
    return int(vb::Val0(idr));
}

int SubgroupSpread(int idr, int idg) {
    // IDGG 0, the whole class's rows, is a value too: 0, 1 and 2 give 2, 0 alone gives 0, and no
    // rows give -1, so test for above 0 rather than for non-zero.
    return RecCount(QStringLiteral("SELECT DISTINCT IDGG FROM UROKI WHERE UROKI.IDR=? AND IDG=?;"), {idr, idg}) - 1;
}

namespace {

// The class's daily sums of version idr, by day; a day whose rows carry no score has no entry.
QMap<QDate, double> sumsByDay(int idr, int idg, int subgroup, const QString& dateCondition = QString()) {
    const QString c = ScoreColumn(idg);
    QMap<QDate, double> sums;
    // dateCondition lands inside WHERE and must start with AND; the brackets round the OR make it
    // bind both halves. With subgroup 0 the halves coincide.
    auto rs =
        DB->OpenRecordset(QStringLiteral("SELECT UROKI.DAT, Sum(SPPRED.") + c +
                              QStringLiteral(") AS strud FROM UROKI INNER JOIN SPPRED ON SPPRED.IDD = UROKI.IDD "
                                             "WHERE UROKI.IDR=? AND UROKI.IDG=? AND (UROKI.IDGG=? OR UROKI.IDGG=0)") +
                              dateCondition + QStringLiteral(" GROUP BY UROKI.DAT ORDER BY UROKI.DAT;"),
                          dao::dbOpenSnapshot, {idr, idg, subgroup});
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant v = rs->value(QStringLiteral("strud"));
        // Sum is null only when no row that day has a score, so a true total of 0 keeps its entry.
        if (!v.isNull()) sums.insert(rs->value(QStringLiteral("DAT")).toDate(), v.toDouble());
    }
    return sums;
}

}  // namespace

QList<DaySum> MainDaySums(int idr, int idg, int subgroup) {
    const QMap<QDate, double> sums = sumsByDay(idr, idg, subgroup);
    QList<DaySum> rows;
    // Days come from every class's rows: if this class has lessons on Monday and Wednesday and
    // another on Tuesday, Tuesday still gets a row, with value 0.
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT DISTINCT DAT FROM UROKI WHERE IDR=? ORDER BY DAT;"),
                                dao::dbOpenSnapshot, {idr});
    for (; !rs->Eof(); rs->MoveNext()) {
        const QDate d = rs->value(QStringLiteral("DAT")).toDate();
        // The label comes from the date itself, so a day without any lesson shifts no other day's name.
        rows.append({d, DayAbbreviation(d), sums.value(d, 0)});
    }
    return rows;
}

CurrentSums CurrentDaySums(int idg, int subgroup, const QDate& start, const QDate& end) {
    CurrentSums out;
    // daysTo() is 0 for equal or invalid dates and negative for reversed ones, so all of these
    // leave noData true.
    if (start.daysTo(end) < 1) return out;
    // BETWEEN takes in both end days. The column name is left out because the two queries below
    // write it differently.
    const QString between =
        QStringLiteral(" BETWEEN #") + SqlDate(start) + QStringLiteral("# AND #") + SqlDate(end) + u'#';
    if (RecCount(QStringLiteral("SELECT DISTINCT DAT FROM UROKI WHERE IDR=0 AND IDG=? AND (IDGG=0 OR IDGG=?) AND DAT") +
                     between + u';',
                 {idg, subgroup}) < 1)
        return out;
    // Lessons exist from here on, so empty rows with noData false means that none of them is
    // scored.
    out.noData = false;
    const QMap<QDate, double> sums = sumsByDay(0, idg, subgroup, QStringLiteral(" AND UROKI.DAT") + between);
    // QMap iterates in ascending key order, which puts the rows in date order without a sort.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.rows.append({it.key(), it.key().toString(QStringLiteral("dd.MM.yyyy")), it.value()});
    return out;
}
