#pragma once
// The routines every timetable print shares: whether an object takes part, whether a cell already shows a
// ban, the time of a lesson beside the timetable, and the approval header with the responsible person's line.
// Each works on the active sheet of the print's application.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

struct PrintChoice;
namespace dao {
class Recordset;
}
namespace xl {
class Application;
class Range;
}  // namespace xl

// "(IDA=a OR IDG=g OR IDP=p)" over the non-zero keys only, so that a ban never meets a lesson through a key of 0;
// empty when every key is 0.
QString BanKeyCondition(qint32 idp, qint32 idg, qint32 ida);

// One ban of a printed period: its keys (0 where it has none), its lesson (255 the whole day), its date and the
// name of its reason (Null when it has none).
struct BanRow {
    qint32 idp = 0, idg = 0, ida = 0;
    int ur = 0;
    QDate dat;
    QVariant reason;
};
// Calls `each` for every ban of timetable version `version` dated first..last, by lesson number, then subgroup,
// then entry order. A ban whose handling fails is passed over (a line in the usage log) and the next is handled.
void ForEachBan(int version, const QDate& first, const QDate& last, const std::function<void(const BanRow&)>& each);

// Outlines the head (rows 4 to 8) and the lessons (rows 9 to lastRow) of columns firstCol..lastCol of a grid print,
// each as a box of its own; a part that cannot be outlined is passed over (a line in the usage log).
void OutlineHeadAndLessons(xl::Application& a, int firstCol, int lastCol, int lastRow);

// Whether the object on which `rs` stands (a row of SPPREP, SPGRUP or SPKAUD by c.PrnTip) is printed: it passes
// the dialog's selection and, with `used`, is in use (a teacher or group with a workload row, a classroom with a
// lesson of the printed version under `cond`, a date condition ending in "And " or empty).
bool IsObjPrinted(const PrintChoice& c, const dao::Recordset& rs, const QString& cond, bool used);

// Whether cell (row, col) already shows the ban of the slot of lesson `ur` (255 a whole day) on `dat` of the
// object whose key is the non-zero one of idp, idg and ida: the cell is shaded 48 and holds the reason's name.
// Keys of 0 take no part in the lookups, so a ban is never matched through a key that the lesson lacks.
bool MarkZapret(const PrintChoice& c, qint32 idp, qint32 idg, qint32 ida, int ur, const QDate& dat, int row, int col,
                xl::Application& app);

// The time of lesson `ur` of group `idg` (0: the times common to all groups) into cell (row, col), merged with
// the cell below; nothing when the lesson has no time.
void PutUrTime2(xl::Application& app, int row, int col, qint32 idg, int ur);
// The times of lessons first..last, `step` rows apart from `row`.
void PutUrTime(xl::Application& app, int row, int col, int first, int last, qint32 idg, int step);

// While one lives, the lesson times are read from the file once and looked up in memory by PutUrTime2 and
// PutUrTime: a print of a whole institution writes a time beside each of its tens of thousands of lessons. When the
// times cannot be read at once, each is read on its own as without it.
class LessonTimesScope {
public:
    LessonTimesScope();
    ~LessonTimesScope();
    LessonTimesScope(const LessonTimesScope&) = delete;
    LessonTimesScope& operator=(const LessonTimesScope&) = delete;
};

// The approval header above the table (four rows inserted at the top, right-aligned in column `col`) when the
// settings row's DIR_P is set, and the responsible person's line one empty row below the table's last row
// `last` when OTV_P is set.
void PutUtv(xl::Application& app, int last, int col);

// The heavy lines between the lead columns of a grid (the inside vertical lines of `r`): continuous, of the
// medium weight, the one between thin and thick that a workbook's border takes.
void DrawLeadLines(const xl::Range& r);
