#pragma once
// The difficulty chart's program-wide values: what a board hands over before it asks for the chart, and the
// class the chart showed last.
#include <QtGlobal>

inline bool GrafFromDoc = false;  // the chart was opened from a board; cleared when the chart closes
inline qint32 GrafIDG = 0;        // the board's group, preselected on the chart's main-timetable tab
inline qint32 GrafSelIDG = 0;     // the class last chosen in the chart
