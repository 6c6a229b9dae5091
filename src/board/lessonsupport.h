#pragma once
// What the board's lesson operations share: the assigning and changing of lessons, the bans, the removal chain and
// the operations for outside callers. Their refusal and question boxes, the reading of the settings row and of date
// fields, the version and the object a board works on, a workload row with its stream, and the report of an
// unexpected error. For those files only.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "board/boardmodel.h"
#include "data/lessonrow.h"

namespace board::ops {

extern const QString kLocked;

// A refusal: warning icon, OK only.
void Refuse(const QString& text);
// A check the user may override: Yes and No, warning icon, No the default whatever the preference says.
bool GoOn(const QString& text);

qint32 Num(const QVariant& v);
QVariant Rasp(const char* field);
bool RaspFlag(const char* field);

// A date field as a day; empty or missing reads as no date.
QDate DayOf(const QVariant& v);

QString DateLiteral(const QDate& d);

// The version a board works in: the stored main-timetable version (0 reads as 1), or 0 on the current timetable.
int WorkingVersion(const BoardModel& m);

// The column object's list: the top bar's in the period view, the column's own otherwise.
const BoardColumn& ObjectColumn(const BoardModel& m, int column);
bool HasObject(const BoardColumn& c);

// The subgroup a cell stands for: 0 for a cell whose first line spans the whole lesson row, else its line + 1.
int CellSubgroup(const BoardModel& m, int index);

// One workload row of the stream.
struct NagrRow {
    qint32 idn = 0, idnn = 0, idp = 0, idg = 0, idgg = 0, idd = 0, idt = 0, ida = 0;
    double ch = 0, chsem = 0;
    QDate datnn, datkk;
    bool poZam = false, withd = false;
};

// The workload row nzz and every row linked with it into a stream, the chosen row among them.
std::vector<NagrRow> LoadStream(qint32 nzz);
// The lesson of the stream row `r` at the slot, in the classroom `ida`.
LessonValues StreamLesson(const NagrRow& r, const QDate& dat, int ur, qint32 ida, int idr);

QDateTime Now();

// The unexpected-error message of a command, and its status text; a disk without room for the command's writes is
// told as that, with `notDone` (the command's transaction took back all it wrote).
void ReportError(const QString& check, const QString& status, const QString& notDone);

}  // namespace board::ops
