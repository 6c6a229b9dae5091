// What the timesheets read from the database for a period: lesson hours, ban marks and absence reasons per
// teacher, by group type, and the lesson length. The figures made of them are tabelcalc.cpp's.
#include "tabelqueries.h"

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace tabel {

namespace {

QString num(int v) { return QString::number(v); }

// The period's bounds as the dialect's date literals: from the first day up to, not including, the end.
QString from(const Period& p) { return u'#' + SqlDate(p.d1) + u'#'; }
QString to(const Period& p) { return u'#' + SqlDate(p.d2) + u'#'; }

bool truth(const QVariant& v) {
    try {
        return !v.isNull() && vb::CBool(v);
    } catch (...) {
        // A stored value that does not read as a truth value counts as not set.
        return false;
    }
}

}  // namespace

QString LessonHoursSql(const Period& p, int t) {
    // Per teacher, date and lesson number: every lesson outside a stream, and each stream once however many
    // groups share it.
    const QString range = QStringLiteral("(((UROKI.dat) >= ") + from(p) + QStringLiteral(") And ((UROKI.DAT) < ") +
                          to(p) + QStringLiteral(") And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False))");
    if (t == kAllTypes)
        return QStringLiteral(
                   "select sum (c) AS [Count-ID], dat, idp from (SELECT Count(UROKI.ID) AS c, dat, idp, ur From UROKI "
                   "Where ") +
               range +
               QStringLiteral(
                   " and IIf(IsNull(idnn), 0, idnn) = 0 group by UROKI.dat, idp, ur "
                   "union all select count (c) as cnt0, dat, idp, ur from (SELECT distinct UROKI.DAT, "
                   "UROKI.IDP, (UROKI.IDnn) AS c, ur From UROKI Where ") +
               range +
               QStringLiteral(
                   " and IIf(IsNull(idnn), 0, idnn) > 0) group by dat, idp, ur) group by idp, dat "
                   "order by idp, dat");
    const QString type = QStringLiteral(" and iif(isnull(spgrup.idf),0,spgrup.idf)=") + num(t);
    return QStringLiteral(
               "select sum (c) AS [Count-ID], dat, idp from (SELECT Count(UROKI.ID) as c, dat, UROKI.idp, ur From "
               "UROKI, spgrup Where spgrup.idg = uroki.idg and ") +
           range + QStringLiteral(" and IIf(IsNull(idnn), 0, idnn) = 0") + type +
           QStringLiteral(
               " group by UROKI.dat, UROKI.idp, ur "
               "union all select count (c) as cnt0, dat, idp, ur from (SELECT distinct UROKI.DAT, "
               "UROKI.IDP, (UROKI.IDnn) AS c, ur, spgrup.idf From UROKI, spgrup Where spgrup.idg = "
               "uroki.idg and ") +
           range + QStringLiteral(" and IIf(IsNull(idnn), 0, idnn) > 0") + type +
           QStringLiteral(") group by dat, idp, ur) group by idp, dat order by idp, dat");
}

namespace {

// The ban queries: the bans of the current timetable in the period whose reason has a code; per group type
// through the ban's group.
QString banFrom(int t) {
    return t == kAllTypes ? QStringLiteral("FROM UROKI INNER JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI ")
                          : QStringLiteral(
                                "FROM (UROKI INNER JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI) inner join "
                                "spgrup on UROKI.idg=spgrup.idg ");
}

QString banWhere(const Period& p, int t) {
    QString w = QStringLiteral("Where (((UROKI.IDR) = 0) And ((UROKI.ZP) = True) And ((UROKI.DAT) >= ") + from(p) +
                QStringLiteral(") And ((UROKI.DAT) < ") + to(p) + QStringLiteral(")) ");
    if (t != kAllTypes) w += QStringLiteral("and iif(isnull(spgrup.idf),0,spgrup.idf)=") + num(t) + u' ';
    return w;
}

}  // namespace

QString BanMarksSql(const Period& p, int t) {
    // Ordered by date and reason, so the codes of one day always follow each other the same way.
    return QStringLiteral("SELECT UROKI.IDP, UROKI.DAT, UROKI.IDI, SPPRIH.TABEL, SPPRIH.ALLDAY, SPPRIH.RABDAY ") +
           banFrom(t) + banWhere(p, t) +
           QStringLiteral(
               "GROUP BY UROKI.IDP, UROKI.DAT, UROKI.IDI, SPPRIH.TABEL, SPPRIH.ALLDAY, SPPRIH.RABDAY "
               "HAVING (((SPPRIH.TABEL)<>\"\")) ORDER BY UROKI.IDP, UROKI.DAT, UROKI.IDI;");
}

QString AbsenceReasonsSql(const Period& p, int t) {
    return QStringLiteral(
               "SELECT UROKI.IDP, UROKI.IDI, SPPRIH.TABEL, SPPRIH.ALLDAY, SPPRIH.RABDAY, COUNT(UROKI.ID) AS CNT ") +
           banFrom(t) + banWhere(p, t) +
           QStringLiteral(
               "GROUP BY UROKI.IDP, UROKI.IDI, SPPRIH.TABEL, SPPRIH.ALLDAY, SPPRIH.RABDAY "
               "HAVING (((SPPRIH.TABEL)<>\"\") AND ((SPPRIH.ALLDAY)=TRUE) AND ((SPPRIH.RABDAY)=FALSE)) "
               "ORDER BY UROKI.IDP, Count(UROKI.ID) DESC, UROKI.IDI;");
}

QHash<int, TeacherMonth> ReadTeacherMonths(const Period& p, int t) {
    QHash<int, TeacherMonth> out;
    auto teacher = [&out](const dao::Recordset& rs) -> TeacherMonth& {
        return out[int(vb::Val0(rs.value(QStringLiteral("IDP"))))];
    };
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(LessonHoursSql(p, t), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            teacher(*rs).lessons << LessonDay{vb::DayDate(rs->value(QStringLiteral("dat"))),
                                              int(vb::Val0(rs->value(QStringLiteral("Count-ID"))))};
    });
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(BanMarksSql(p, t), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            teacher(*rs).bans << BanMark{
                vb::DayDate(rs->value(QStringLiteral("DAT"))), rs->value(QStringLiteral("TABEL")).toString(),
                truth(rs->value(QStringLiteral("ALLDAY"))), truth(rs->value(QStringLiteral("RABDAY")))};
    });
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(AbsenceReasonsSql(p, t), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            teacher(*rs).absences << ReasonCount{rs->value(QStringLiteral("TABEL")).toString(),
                                                 int(vb::Val0(rs->value(QStringLiteral("CNT"))))};
    });
    return out;
}

int ReadChasUr() {
    int v = 0;
    SkipOnError(
        [&] { v = vb::CLng(vb::Val0(GetFieldValue(QStringLiteral("select * from rasp"), QStringLiteral("mnj")))); });
    return v == 0 ? 2 : v;
}

}  // namespace tabel
