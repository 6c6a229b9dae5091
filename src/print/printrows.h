#pragma once
// The prints with the objects as rows: the main timetable over the week cycle (groups or classrooms as bands,
// the study days of the cycle across), the two-week form ("С дробями": groups across, both weeks of a slot in
// one cell), and the current timetable of a period with the dates across. Each runs the whole print, frame
// included, and returns the saved workbook's path, or the empty text when nothing was saved.
#include <QString>

struct PrintChoice;

// The main timetable of version c.PrnIDR, its lessons and (c.bans) its bans, for c.PrnTip 1 groups or
// 2 classrooms, from "Основное расписание (шаблон).xlsx".
QString Print_Osn(const PrintChoice& c);

// The two-week form of the settings row's main-timetable version, for the groups of c's selection, from
// "Основное на 2 недели (шаблон).xlsx"; refused unless the cycle has two weeks.
QString Print_TwoWeek(const PrintChoice& c);
// What the two-week form is given of the dialog: groups always; the dialog's selection only when it was made
// for groups (the dialog clears it when the kind changes), else every group.
PrintChoice TwoWeekChoice(const PrintChoice& dialog, bool selectionOfGroups);

// The current timetable of c's period for c.PrnTip 1 groups or 2 classrooms, the dates across the sheet.
QString Print_OsnTek(const PrintChoice& c);
