#pragma once
// The subgroup post-pass: after the search, lessons of the run are moved within their group's timetable so
// that parallel subgroups study side by side (pairing) and the days start with their first lessons
// (compaction). Both passes work on the run's arrays only; lessons kept from the existing timetable are in
// none of them and never move.
#include "planner/workdata.h"

namespace planner {

// How compact the groups' days are, counted on the run's lessons: group days that have lessons, those with
// an empty slot between two lessons, and those whose first lesson is not the first of the day.
struct DayShape {
    int groupDays = 0;
    int gapDays = 0;
    int lateStarts = 0;
};
DayShape MeasureDays(const WorkData& d, const Geometry& geo);

// Pairing, then compaction, three times over: one move can make room for another; then the gaps that are left
// and the subgroups' days. `kept` false: the passes count everything afresh at every look instead of keeping
// it as the moves go (for a test to compare); the moves are the same.
void PostPass(WorkData& d, const Geometry& geo, bool kept = true);

// Fetches, into each slot holding a subgroup lesson, a lesson of the same subject for each subgroup not yet
// there that stands alone in another slot. A slot's lessons lie on its lines in subgroup order.
void PairingPass(WorkData& d, const Geometry& geo, bool kept = true);
// Fills each open slot without a lesson of the group with everything the group has in a slot of a later
// lesson number, moved whole.
void CompactionPass(WorkData& d, const Geometry& geo, bool kept = true);
// Moves a slot of the group, everything in it, from any day into an open empty slot of a day with a gap or a late
// first lesson, where that leaves fewer such days and neither kind more.
void GapClosingPass(WorkData& d, const Geometry& geo, bool kept = true);
// Exchanges two slots of a group's day, everything the group has in each, where that leaves fewer of its
// subgroups with a gap or a late first lesson that day; the group's own day keeps its shape.
void SubgroupDaysPass(WorkData& d, const Geometry& geo, bool kept = true);

}  // namespace planner
