#pragma once
// The figures of the difficulty chart, without the window: which score column of the subjects a class's
// level selects, and the daily sums of those scores over a class's lessons (the whole class's rows and, when
// one is chosen, one subgroup's) in a main-timetable version or in a period of the current timetable.
#include <QDate>
#include <QList>
#include <QString>

// The score column for a level, the short name of a specialty read as a whole number: "tr1" for 1 to 4,
// "tr5" … "tr9", "tr10" for 10 and 11, and "TRUD" for any other number, an empty text or a text that is not
// a number.
QString ScoreColumnForLevel(const QString& level);

// The score column of class idg: the column of its specialty's level when the subjects table has that
// column, and "TRUD" otherwise (a database whose subjects carry only the one score column still charts).
QString ScoreColumn(int idg);

// Whether any subject carries a score in class idg's score column. Without one every daily sum is empty and
// the chart would be bare axes.
bool AnySubjectScored(int idg);

// The weekday abbreviation of a day ("пн" … "вс"), Monday first.
QString DayAbbreviation(const QDate& d);

struct DaySum {
    QDate date;
    QString label;  // the weekday abbreviation in a main timetable, the date in the current timetable
    double value = 0;
};

// The main-timetable version to chart: the board's version when the chart was opened from a board, else the
// active project's number, 0 when there is none.
int ChartVersion(bool fromBoard, int boardVersion);

// The number of distinct subgroup numbers of class idg's rows in version idr (0: the current timetable),
// less one; above 0 the class is split into subgroups.
int SubgroupSpread(int idr, int idg);

// One row per day of version idr that holds any row of any class, in date order, labelled by its weekday;
// the value is the sum of class idg's scores that day (0 when it has none). `subgroup` 0 counts the whole
// class's rows only, k > 0 the rows of subgroup k as well.
QList<DaySum> MainDaySums(int idr, int idg, int subgroup);

// The current-timetable chart of class idg from `start` to `end`: `noData` when the period is shorter than
// one day or the class has no row in it; otherwise one row per day with a scored lesson, labelled by its
// date, in date order.
struct CurrentSums {
    bool noData = true;
    QList<DaySum> rows;
};
CurrentSums CurrentDaySums(int idg, int subgroup, const QDate& start, const QDate& end);
