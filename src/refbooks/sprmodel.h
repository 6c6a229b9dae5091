#pragma once
// What a reference book window computes, apart from the window: the queries it builds from its filter,
// the rows of a list with their sort keys and stream colours, the workload totals and the footer texts.
// Tests drive these without a window; the window shows what they return.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "refbooks/spravdefs.h"

class QColor;
class QTreeWidget;

// ---- Queries ----

// The join every workload query shares: a row is listed only when its teacher, subject, classroom type and
// group exist; its mandatory classroom and lesson type may be missing.
QString WorkloadJoin();
// The workload's select list with M academic hours per lesson; the linked list's variant leaves an empty
// placed count empty, the main list's shows it as 0.
QString WorkloadSelect(int M, bool linked);
// The workload of a teacher (view 0), group (1) or classroom (2); nothing chosen gives an empty list.
QString WorkloadSQL(int view, std::optional<qint32> key, int M);
// Every workload row of one stream.
QString LinkedSQL(qint64 stream, int M);
// The rows the group view's totals add up (subgroup rows once per distinct figures and subject).
QString GroupTotalsSQL(qint32 group, int M);
// The lesson times of a group, or the common ones (group 0) when none is chosen.
QString LessonTimesSQL(std::optional<qint32> group);
// The students of a group; `subgroupEntry` is the position chosen in the subgroup combo (0 "Все подгруппы",
// k the subgroup k - 1; -1 nothing chosen). No group gives an empty list.
QString StudentsSQL(std::optional<qint32> group, int subgroupEntry);
// The lesson journal's query: lessons (no bans) of the version in use and of the current timetable whose
// `column` (IDP, IDG, IDA or IDN) is the key, the main timetable first.
QString JournalSQL(const QString& column, qint32 key, int osnIdr);

// ---- Rows ----

// The text a list cell shows of a field value: Null as "", every CR LF as one blank.
QString SprCellText(const QVariant& v);

// One list row: cells 0..n (cell 0 the sort key), and the stream colour's index into Colors (-1 none).
struct SprRow {
    QStringList cells;
    int color = -1;
    int order = 0;  // position in the query's order
};

// The three workload sums: total hours, plan hours per cycle, placed hours per cycle.
struct WorkloadSums {
    qint32 total = 0, plan = 0, fact = 0;
};

struct SprRows {
    QList<SprRow> rows;
    WorkloadSums sums;
    bool opened = false;  // false when the query could not be opened
};

// Reads the rows of `sql` on DB for a definition. For the workload (`workload` true) rows of one stream
// share one colour and count once in the sums, and each row's sort key is its stream number followed by the
// text of the sort column's field (none while `sortCol` is 1); streams take the eight colours in turn. The
// rows come in the query's order; OrderByKey puts them in the list's order.
SprRows ReadSprRows(const SprDefinition& def, const QString& sql, bool workload, int sortCol, int M);
// Stable order by the key text, in the database's text order.
void OrderByKey(QList<SprRow>& rows);
// Replaces the rows of a list by these, in their order, a stream's cells painted in its colour.
void ShowRows(QTreeWidget* lv, const QList<SprRow>& rows);
// A palette colour kept as 0xBBGGRR.
QColor PaletteColor(qint32 bgr);

// ---- Workload footer ----

struct WorkloadFooter {
    QString total, planCaption, plan, factCaption, fact;
    bool planRed = false;  // otherwise dark blue
};
// The footer of a teacher or classroom view from the list's sums; for the group view (1) the figures come
// from the group's own totals query (zero when no group is chosen or it fails), the plan followed by its
// limit N × 36 in parentheses, red above it.
WorkloadFooter MakeFooter(int view, const WorkloadSums& sums, std::optional<qint32> group, int M, int N);
