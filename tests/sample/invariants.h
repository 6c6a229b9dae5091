#pragma once
// A check of the sample main timetable as it stands in the open database: every rule the sample
// lessons keep, each broken rule reported as one line of text.
#include <QStringList>

QStringList checkSampleTimetable();

// The rules every main timetable of the sample institution keeps, however it was made: each lesson agrees
// with its workload row (teacher, group, subject, subgroup, classroom type, mandatory classroom), lies on a
// study day of the two-week cycle at lessons 1..4, and no teacher, classroom, group or subgroup is in two
// places at once (subgroups share a slot only in one subject). Project `idr`; at most 50 lines.
QStringList checkSampleClashes(int idr);
