#pragma once
// The SQL texts of the hours-taught reports, as the windows run them: hours by classroom (summary,
// breakdown), the monthly statement (its stored queries, summary, per-day breakdown and totals) and the
// lesson journal of a selection. Every value put into a text is a number or a date the window computed;
// nothing typed by a user goes into them. Mode 0 lists teachers, mode 1 groups; any other mode gives the
// empty text, which leaves a list empty.
#include <QDate>
#include <QString>

namespace hours {

// ---- Hours by classroom ----

// One row per teacher (with department) or group (with specialty), a column per classroom key.
QString ClassroomSummarySql(int mode, const QDate& start, const QDate& end, int chasUr);
// One row per group (mode 0) or teacher (mode 1) and classroom; `filterKey` above 0 keeps only the lessons of
// that teacher (mode 0) or group (mode 1).
QString ClassroomBreakdownSql(int mode, qint32 filterKey, const QDate& start, const QDate& end, int chasUr);

// ---- The monthly statement ----

// The stored queries of the summary: the hours before the month and in the month.
QString CountS1Sql(int mode, const QDate& yearStart, const QDate& monthStart);
QString CountS2Sql(int mode, const QDate& monthStart, const QDate& monthEnd);
QString MonthSummarySql(int mode, int chasUr);

// The stored queries of the breakdown of the teacher or group `key`; the "I" pair is the teacher's own count
// (mode 0 only).
QString CountSD1Sql(int mode, qint32 key, const QDate& yearStart, const QDate& monthStart);
QString CountSD2Sql(int mode, qint32 key, const QDate& monthStart, const QDate& monthEnd);
QString CountSD1ISql(qint32 key, const QDate& yearStart, const QDate& monthStart);
QString CountSD2ISql(qint32 key, const QDate& monthStart, const QDate& monthEnd);
QString MonthBreakdownSql(int mode, int chasUr);
// The totals row of a teacher's breakdown (mode 0).
QString MonthBreakdownTotalsSql(int chasUr);

// Replaces the stored query `name` in the open database with `sql`; an empty text only removes it. A
// failure reaches the caller.
void StoreQuery(const QString& name, const QString& sql);

// ---- The lesson journal of a selection ----

// The current-timetable lessons of the period: of the teacher (mode 0) or group (mode 1) `key`; with
// `second`, also of that group (mode 0) or teacher (mode 1); with `classroom`, also in that classroom.
struct JournalSelection {
    int mode = 0;
    qint32 key = 0;
    bool second = false;
    qint32 secondKey = 0;
    bool classroom = false;
    qint32 classroomKey = 0;
    QDate start, end;
};
QString SelectionJournalSql(const JournalSelection& s);

}  // namespace hours

namespace hours {

// ---- Hours by lesson type (kind 0) or group type (kind 1) ----

// The cross-tab: one row per teacher (mode 0) or group (mode 1), a column per type key ("0" for none). In
// teacher mode a stream lesson counts once per teacher, date, lesson number, stream and type.
QString TypeSummarySql(int kind, int mode, const QDate& start, const QDate& end, int chasUr);
// The teachers' totals of teacher mode of kind 1, one row per teacher (IDP, CNTI2), read from the lessons alone:
// a stream lesson once per date, stream and lesson number, whatever the groups' types.
QString TypeTeacherTotalsSql(const QDate& start, const QDate& end, int chasUr);
// The breakdown of the teacher (mode 0) or group (mode 1) `key` by the other object, subgroup, subject and type.
QString TypeBreakdownSql(int kind, int mode, qint32 key, const QDate& start, const QDate& end, int chasUr);

}  // namespace hours

namespace hours {

// ---- Workload transfer ----

// One row per workload row and teacher other than the workload's own who gave its lessons in the period, with
// both teachers, the group, the subject, the lesson count CID1, the hours CID2 and a column per month number
// ("1" to "12") of the lessons; rows of one stream stand together (ordered by the stream number).
QString TransferSummarySql(const QDate& start, const QDate& end, int chasUr);
// The lessons of workload row `idn` that teacher `idp` gave in the period, in the lesson journal's columns, by
// date and lesson number.
QString TransferLessonsSql(qint32 idp, qint32 idn, const QDate& start, const QDate& end);

}  // namespace hours
