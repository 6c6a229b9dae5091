// The lesson-row writer: the sixteen journalled columns, their copy from row to row, and a row's values written into
// a record set or bound to a bulk insert (lessonrowvalues.h). Which values a command gives is the command's own.
#include "data/lessonrow.h"
#include "data/lessonrowvalues.h"

#include "platform/compat/vb.h"
#include "platform/db/db.h"

const QStringList& LessonColumns() {
    static const QStringList cols{"DAT", "IDN", "IDP", "IDG",  "IDA",  "IDD", "UR", "IDGG",
                                  "IDR", "ZP",  "IDI", "MORE", "IDNN", "IDU", "DT", "HAND"};
    return cols;
}

void CopyLessonColumns(dao::Recordset& from, dao::Recordset& to) {
    for (const QString& c : LessonColumns()) to.setValue(c, from.value(c));
}

void WriteLessonRow(dao::Recordset& rs, const LessonValues& v) {
    rs.setValue(QStringLiteral("DAT"), QDateTime(v.dat, QTime(0, 0)));
    rs.setValue(QStringLiteral("UR"), v.ur);
    rs.setValue(QStringLiteral("IDN"), v.idn);
    rs.setValue(QStringLiteral("IDNN"), v.idnn);
    rs.setValue(QStringLiteral("IDP"), v.idp);
    rs.setValue(QStringLiteral("IDG"), v.idg);
    rs.setValue(QStringLiteral("IDGG"), v.idgg);
    rs.setValue(QStringLiteral("IDA"), v.ida);
    rs.setValue(QStringLiteral("IDD"), v.idd);
    rs.setValue(QStringLiteral("IDR"), v.idr);
    rs.setValue(QStringLiteral("ZP"), v.zp);
    rs.setValue(QStringLiteral("MORE"), v.more);
    if (v.idi) rs.setValue(QStringLiteral("IDI"), *v.idi);
    if (v.dt) rs.setValue(QStringLiteral("DT"), *v.dt);
    if (v.hand) rs.setValue(QStringLiteral("HAND"), *v.hand);
}

QVariantList NewLessonRowValues(const LessonValues& v) {
    const auto given = [](const auto& o) { return o ? QVariant(*o) : QVariant(); };
    // In the order of LessonColumns(): DAT, IDN, IDP, IDG, IDA, IDD, UR, IDGG, IDR, ZP, IDI, MORE, IDNN, IDU, DT, HAND.
    // The day as its serial, which the date column stores: a date and time made of it would ask the time zone.
    return {vb::ToSerial(v.dat),
            v.idn,
            v.idp,
            v.idg,
            v.ida,
            v.idd,
            v.ur,
            v.idgg,
            v.idr,
            v.zp,
            given(v.idi),
            v.more,
            v.idnn,
            QVariant(),
            given(v.dt),
            given(v.hand)};
}
