#pragma once
// A check of the sample main timetable as it stands in the open database: every rule the sample
// lessons keep, each broken rule reported as one line of text.
#include <QStringList>

QStringList checkSampleTimetable();
