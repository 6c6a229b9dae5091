// The one select list of the lesson journals and the change-log viewer; each window adds its own WHERE and ORDER BY
// (src/journals).
#include "lessonlist.h"

namespace {

QString columns(const QString& t, const QString& extraColumns) {
    return QStringLiteral("SELECT ") + t +
           QStringLiteral(
               ".*, SPPREP.*, SPGRUP.*, SPKAUD.*, SPOTD.*, SPKAF.*, SPAUD.*, SPPRED.*, "
               "IIf([IDR]=0,\"Текущее\",\"Основное (вер.\" & [IDR] & \")\") AS TRASP, "
               "IIf([ZP]=False,\"Занятие\",\"Запрет\") AS TZAP, IIf([UR]=") +
           QString::number(255) + QStringLiteral(",\"День\",[UR]) AS URT, [SPGRUP]![NAIM] AS GRUP") + extraColumns;
}

}  // namespace

QString LessonListSelect(const QString& table, const QString& extraColumns) {
    const QString t = table;
    return columns(t, extraColumns) +
           QStringLiteral(" FROM (SPAUD RIGHT JOIN (SPKAF RIGHT JOIN ((((SPPREP RIGHT JOIN ") + t +
           QStringLiteral(" ON SPPREP.IDP = ") + t + QStringLiteral(".IDP) LEFT JOIN SPGRUP ON ") + t +
           QStringLiteral(".IDG = SPGRUP.IDG) LEFT JOIN SPKAUD ON ") + t +
           QStringLiteral(
               ".IDA = SPKAUD.IDA) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) ON SPKAF.IDK = SPPREP.IDK) ON "
               "SPAUD.IDT = SPKAUD.IDT) LEFT JOIN SPPRED ON ") +
           t + QStringLiteral(".IDD = SPPRED.IDD ");
}

QString LessonListJoinedFrom(const QString& table, const QString& extraColumns) {
    // Each right join of the shared list turned round into the left join it is the same as, so that the engine starts
    // from the lessons a WHERE picks: it takes the right joins as written, going through every teacher, department
    // and room type for each lesson, a piece of a journal costing more the larger the institution.
    const QString t = table;
    return columns(t, extraColumns) + QStringLiteral(" FROM ((((((") + t +
           QStringLiteral(" LEFT JOIN SPPREP ON SPPREP.IDP = ") + t + QStringLiteral(".IDP) LEFT JOIN SPGRUP ON ") + t +
           QStringLiteral(".IDG = SPGRUP.IDG) LEFT JOIN SPKAUD ON ") + t +
           QStringLiteral(
               ".IDA = SPKAUD.IDA) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPKAF ON SPKAF.IDK = "
               "SPPREP.IDK) LEFT JOIN SPAUD ON SPAUD.IDT = SPKAUD.IDT) LEFT JOIN SPPRED ON ") +
           t + QStringLiteral(".IDD = SPPRED.IDD ");
}
