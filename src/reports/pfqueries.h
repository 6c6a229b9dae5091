#pragma once
// The SQL texts of the fulfilment report and of the workload analysis, as the windows run them. Every value
// put into a text is a key, a number or a date the program computed; nothing a user typed goes into them.
#include <QDate>
#include <QString>

namespace pf {

// The stored query of lessons held before `date` per workload row and giving teacher (Count_UrPr).
QString CountUrPrSql(const QDate& date);
// One row per teacher (mode 0), group (1) or classroom (2) with its workload totals, a stream counted once;
// every object is listed, one without workload with null totals. `chasUr` turns lessons into hours.
QString SummarySql(int mode, int chasUr);
// Per teacher, the current-timetable lessons given before `date` (bans left out): a lesson outside a stream
// once, the lessons of one stream at one date and lesson number once. Columns IDP and N.
QString OwnLessonsSql(const QDate& date);
// The workload rows of the teacher (mode 0), group (1) or classroom (2) `key`.
QString DetailSql(int mode, qint32 key, int chasUr);
// The workload rows of other teachers on which teacher `key` held lessons, from Count_UrPr.
QString SubstitutionsSql(qint32 key);
// One workload row of a substitution, kept only as its period and the current timetable's period allow.
QString SubstitutionRowSql(qint32 idn, int chasUr, const QDate& termStart, const QDate& termEnd, const QDate& report);
// The lesson journal: the current-timetable lessons on or before `workingDate` under `condition` (a text
// of the program's own making that names a key), bans left out, by date and lesson number.
QString JournalSql(const QString& condition, const QDate& workingDate);

// The stored query of classrooms per classroom type (Count_IDA).
QString CountIdaSql();
// The analysis of teachers (0), groups (1), classrooms (2) or classroom types (3): per object with
// non-practice workload its row count (a stream once), term hours and lessons per cycle.
QString AnalysisSql(int mode);

}  // namespace pf
