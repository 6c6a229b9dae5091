#pragma once
// What the main timetable over the week cycle and the current timetable with the dates across share: both are
// made from "Основное расписание (шаблон).xlsx" (one block of five columns in columns 5 to 9, head rows 4 to 8,
// four lesson pairs in rows 9 to 16) and write a lesson into a band the same way.
#include <QDate>
#include <QString>
#include <array>
#include <functional>

#include "rowsgeometry.h"

namespace dao {
class Recordset;
}
namespace xl {
class Application;
}

namespace rowsprint {

inline const QString kTemplate = QStringLiteral("Основное расписание (шаблон).xlsx");

// The template's block made W columns wide (a pair of columns for every subgroup beyond the second), its head
// merged, the subgroup numbers written (row 8 hidden for classrooms), and copied until there are `blocks`.
void LayOutBlocks(xl::Application& a, int W, int kolPgr, bool classrooms, int blocks);
// Lesson pairs beyond the template's four (lessons first..M), their numbers, the time column hidden unless
// times are printed, and the first band copied for every further object.
void LayOutBands(xl::Application& a, int M, int Z, bool times, int bandHeight, int N);
// The object's name in column 1, merged down its band.
void WriteBandName(xl::Application& a, int row, int bandHeight, const QString& name);

// The lessons of one object on the dates d1..d2 by date, lesson number and subgroup: key field "IDG" or "IDA",
// the version, with lesson types or not.
QString LessonQuery(bool classrooms, qint32 key, int version, const QDate& d1, const QDate& d2, bool types);

// What one object's band is filled with.
struct BandLessons {
    bool classrooms = false;
    qint32 key = 0;
    int version = 0;
    QDate d1, d2;  // the dates of the band's blocks
    bool types = false;
    bool times = false;
    int W = 5, kolPgr = 2;
    int first = 1, M = 4;                      // the lesson numbers of a band
    std::function<int(int)> pairRow;           // top row of lesson u's pair in the band
    std::function<int(const QDate&)> blockOf;  // first column of a date's block; 0 when it has none
    // Called after each lesson is written, with its row, its top row and its block's first column.
    std::function<void(const dao::Recordset&, int, int)> written;
};
// Writes every lesson of the object into its date's block, one query for all the dates, and leaves the pairs
// without a lesson as one box; every block of the range is visited, with or without lessons.
void FillBand(xl::Application& a, const BandLessons& b);

// Writes one lesson row into the pair of its lesson number (pairRow gives the pair's top row), c being the
// block's lesson column; the lesson number's flag in `used` is set when it is below 21. Returns the top row.
int WriteLesson(xl::Application& a, const dao::Recordset& rs, const std::function<int(int)>& pairRow, int c, int W,
                int kolPgr, bool classrooms, bool types, bool times, std::array<bool, 21>& used);
// The pairs of lessons first..M whose flag is clear lose the inner vertical lines of the block from column F.
void ClearEmptyPairs(xl::Application& a, int F, int W, int first, int M, const std::array<bool, 21>& used,
                     const std::function<int(int)>& pairRow);

}  // namespace rowsprint
