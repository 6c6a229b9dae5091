#pragma once
// Creating and deleting the current timetable: the dated timetable of a period derived from a
// main-timetable project, written with its change-journal rows.
#include <QDate>

// The start-up entry: project 1 from its first week over its whole period, bans copied, no
// questions and no progress display. Used once by the sample database builder.
void CreateTekRasp();
