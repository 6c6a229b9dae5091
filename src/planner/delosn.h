#pragma once
// Deleting a main timetable: the lessons, and on request the bans, of one main-timetable project within a
// group scope, each removed row journalled so that one Undo brings the whole deletion back.
#include <QString>

#include "planner/host.h"

namespace planner {

// The dialogue behind "Удалить основное расписание": the questions ({project} is the project's text in the
// dialog's list, {scope} the scope's text), then the deletion with its status texts, the refill of the board in
// front and the closing message.
// The deletion and its journal rows form one transaction: a failure leaves both as they were. True when the
// deletion failed because the disk of the database file had no room for it.
bool AskDelOsnRasp(const QString& projectText, int project, const Scope& scope, const QString& scopeText);

// Deletes from project `project` (below 1: project 1) the rows the answers pick: bans when `bansAnswer` is
// ui::vbYes, lessons the builder placed when `automatic`, lessons placed by hand when `byHand`; with a
// scope of chosen groups only rows of those groups. The removed rows share one new journal group, begun
// only when a row goes; the placed counts NAZNA of the project are recounted. Runs inside the caller's
// transaction; returns the number of rows deleted.
// With `recount` false the workload's counts of placed lessons (NAZNA) are left to the caller, who recounts them
// after writing lessons of its own.
int DelOsnRasp(int project, int bansAnswer, bool automatic, bool byHand, const Scope& scope, bool recount = true);

}  // namespace planner
