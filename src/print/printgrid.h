#pragma once
// The grid print: the timetable of teachers, groups or classrooms with the objects as blocks of columns and
// the lesson slots as pairs of rows, for one day (in bands of objects) or a period (days down the sheet), with
// the bans on request. Made from "Расписание на день (шаблон).xlsx" or "Расписание на период (шаблон).xlsx".
#include <QString>

struct PrintChoice;

// Runs the whole print, frame included. Returns the saved workbook's path, or the empty text when nothing
// was saved.
QString Print_Grid(const PrintChoice& c);
