#pragma once
// The substitution sheet of one date: one row for every difference between the current timetable and the main
// timetable on that date, group by group and lesson by lesson.
#include <QString>
#include <array>
#include <vector>

struct PrintChoice;

// One lesson of either timetable as the sheet's query returns it.
struct LzLesson {
    bool main = false;  // of the main timetable (UROKI.IDR above 0), else of the current one
    qint32 idg = 0;
    int ur = 0;
    int idgg = 0;
    qint32 idp = 0, idd = 0, ida = 0;
    QString group;    // SPGRUP.NAIM
    QString teacher;  // SPPREP.FAMIO
    QString subject;  // with the lesson type when it is printed
    QString room;     // SPKAUD.KAUDI
};

// The ten columns of a row: group, lesson number, then subgroup, subject, teacher and classroom of the main side
// (3..6) and of the current side (7..10). Texts as shown, without the text prefix.
using LzRow = std::array<QString, 10>;

// The sheet's rows from the lessons in the query's order (group, lesson number, subgroup, the main lesson before
// the current one). A block holds one lesson, or a main lesson and the current lesson of the same group and
// lesson number that follows it; its subgroups (those above `kolPgr` in the slot of `kolPgr`) are compared by
// teacher, subject and classroom, and each differing subgroup takes a row or shares the row before it.
std::vector<LzRow> SubstitutionRows(const std::vector<LzLesson>& lessons, int kolPgr);

// Prints the substitution sheet of c.date (with lesson types when c.types). Returns the saved file's full path,
// or the empty text when the print was declined or not saved.
QString Print_LZ(const PrintChoice& c);
