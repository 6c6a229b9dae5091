#pragma once
// A row of the lessons table UROKI (a lesson or a ban) as the commands that place lessons write it, and the sixteen
// columns that the change journal copies and exchanges. Every command that adds or rewrites a lesson row by hand,
// by the builder or for an outside caller fills its columns through `WriteLessonRow`, so that none of them leaves
// a column out by mistake; a column a command leaves unwritten is left out on purpose, in its values.
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace dao {
class Recordset;
}

// The sixteen lesson columns a journal row copies (all of UROKI but ID), in the order Undo and
// Redo exchange them.
const QStringList& LessonColumns();

// Copies the sixteen lesson columns from the row `from` stands on into the row `to` is adding or editing.
void CopyLessonColumns(dao::Recordset& from, dao::Recordset& to);

// The values of a lesson row. IDU is never written here.
struct LessonValues {
    QDate dat;   // the day, stored at midnight
    int ur = 0;  // the lesson number; 255 for a ban of the whole day
    qint32 idn = 0, idnn = 0, idp = 0, idg = 0, idgg = 0, ida = 0, idd = 0;
    int idr = 0;        // 0 the current timetable, otherwise the main-timetable version
    bool zp = false;    // a ban
    bool more = false;  // beyond the workload's norm
    // Written only when given: a command that does not give them leaves the columns as they are (empty in a new
    // row).
    std::optional<qint32> idi;    // the ban's reason
    std::optional<QDateTime> dt;  // when it was placed
    std::optional<bool> hand;     // placed by hand
};

// Writes `v` into the row `rs` is adding or editing (between AddNew or Edit and Update).
void WriteLessonRow(dao::Recordset& rs, const LessonValues& v);
