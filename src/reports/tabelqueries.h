#pragma once
// What the teacher timesheets read from the open database: every teacher's lessons, ban marks and absence
// reasons of a period, for every lesson (kAllTypes) or for the groups of one group type (0: groups without
// a type), and the lesson length.
#include <QHash>
#include <QString>

#include "tabelcalc.h"

namespace tabel {

constexpr int kAllTypes = -1;

// The query texts, in the database's dialect, for all teachers at once (the rows carry IDP).
QString LessonHoursSql(const Period& p, int groupType);
QString BanMarksSql(const Period& p, int groupType);
QString AbsenceReasonsSql(const Period& p, int groupType);

// The three queries run once for a sheet, by teacher key; a query that fails gives nothing, and a teacher
// without rows has an empty month.
QHash<int, TeacherMonth> ReadTeacherMonths(const Period& p, int groupType);

// The academic hours of a lesson from the settings row: field MNJ, an empty or zero value reading 2.
int ReadChasUr();

}  // namespace tabel
