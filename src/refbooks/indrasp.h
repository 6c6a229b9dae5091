#pragma once
// The students' individual timetables: for every student listed in the students window, the week of the
// main timetable in use over the whole cycle, one block of rows per student in one workbook made from
// "Расписание студента (шаблон).xlsx", saved under the first free name in "Документы".
#include <QtGlobal>

class frmSPRAV;

// The command of the students window.
void IndRasp(frmSPRAV& w);

// The subgroup of a student; 0 when the student is not found or has none.
int define_subgrups(qint32 ids);
