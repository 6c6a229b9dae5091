#pragma once
// Writing a built main timetable: the lessons of a run with one journal row each, under one journal group
// that, when composing, also holds the removal of the scope's old lessons, so that one Undo brings the old
// timetable back. Shared by both builders.
#include <QString>
#include <vector>

#include "planner/host.h"

namespace planner {

// One lesson a run placed, as it is written.
struct BuiltLesson {
    int day = 0;  // cycle day 1..weeks × study days
    int UR = 0;   // lesson number
    qint32 IDN = 0, IDP = 0, IDG = 0, IDA = 0, IDD = 0;
    int IDGG = 0;  // 0 the whole group
};

// The reference-calendar date (day serial) of cycle day d with `dn` study days a week: weekday
// (d − 1) mod dn + 1 of week (d − 1) div dn + 1 of the cycle that starts on Monday 6 September 1999.
double CycleDayDate(int d, int dn);

// The journal text of a run: composing (0) or completing (1).
QString BuilderJournalText(int DoSost);

// One transaction: the journal group begun (when composing, by the removal of the scope's old lessons of
// project VerOsR, lessons only), then the lessons in the given order and a journal row for each (CALC
// False), then the placed counts NAZNA of the project. A failure rolls all of it back, puts the journal
// position, marker and Undo and Redo commands back, and goes on to the caller.
void SaveBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons);

// The tail of a run from its save on: the protocol line, the save, the refresh of Undo and Redo and of the
// open boards, the usage-log line and the closing message, partial or not. The save commits every transaction
// still open (the run's own, which holds the preparation's numbering) before the closing message. Errors go on
// to the caller. `without`, when given, says what the run left to the user ("занятий потоков: …"): the closing
// message says the timetable was saved without it.
void WriteBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons,
                         bool partial, Host& host, const QString& without = QString());

}  // namespace planner
