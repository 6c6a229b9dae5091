#pragma once
// The database side of the problem list and the substitution journal: each reads a day (or a period) with
// a fixed number of queries and hands the rows to the pure routines of journalrules.h.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

#include "journals/journalrules.h"

// The problems of the lessons of timetable `idr` (0: the current timetable) on day d. Only that
// timetable's bans count. A lesson query that cannot be run gives no rows.
QList<ProblemRow> LoadProblems(const QDate& d, int idr);

// A journal row with its date.
struct ZamJournalRow {
    QDate date;
    int week = 0;
    QString weekday;
    ZamRow row;
};

// The texts of a journal row's cells as the list shows and sorts them: sub-items 1..13 (0 stays empty).
QStringList ZamCells(const ZamJournalRow& r);

// The substitutions of every date from `first` to `last`; `status` receives the text for the first panel
// of the status bar at each date (the note of a date without a valid main timetable, or "...").
QList<ZamJournalRow> LoadSubstitutions(const QDate& first, const QDate& last,
                                       const std::function<void(const QString&)>& status);

// The same read a few dates at a time, so that a period of a whole term shows its first rows at once: each `next`
// compares the dates after the last one compared until it has at least `rows` rows, has compared `dates` dates, or the
// period ends. The names of groups, teachers, subjects and classrooms are taken when the reader is made.
class SubstitutionReader {
public:
    SubstitutionReader(const QDate& first, const QDate& last, std::function<void(const QString&)> status);
    QList<ZamJournalRow> next(int rows, int dates = std::numeric_limits<int>::max());
    bool atEnd() const { return !next_.isValid() || !last_.isValid() || next_ > last_; }

private:
    QDate next_, last_;
    std::function<void(const QString&)> status_;
    // Each group's place in the journal's order (by specialty, then name) and its name.
    QHash<qint32, QPair<int, QString>> groups_;
    QHash<qint32, QString> teachers_, subjects_, rooms_;
};
