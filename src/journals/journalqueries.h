#pragma once
// The database side of the problem list and the substitution journal: each reads a day (or a period) with
// a fixed number of queries and hands the rows to the pure routines of journalrules.h.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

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

// The substitutions of every date from `first` to `last`; `status` receives the text for the first panel
// of the status bar at each date (the note of a date without a valid main timetable, or "...").
QList<ZamJournalRow> LoadSubstitutions(const QDate& first, const QDate& last,
                                       const std::function<void(const QString&)>& status);
