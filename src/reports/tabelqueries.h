#pragma once
// What the teacher timesheets read from the open database: one teacher's lessons, ban marks and absence
// reasons of a period, for every lesson (kAllTypes) or for the groups of one group type (0: groups without
// a type), the holidays and the lesson length.
#include <QString>

#include "tabelcalc.h"

namespace tabel {

constexpr int kAllTypes = -1;

// The query texts, in the database's dialect.
QString LessonHoursSql(int idp, const Period& p, int groupType);
QString BanMarksSql(int idp, const Period& p, int groupType);
QString AbsenceReasonsSql(int idp, const Period& p, int groupType);

// The three queries run for one teacher; a query that fails gives nothing.
TeacherMonth ReadTeacherMonth(int idp, const Period& p, int groupType);

// The academic hours of a lesson from the settings row: field MNJ, an empty or zero value reading 2.
int ReadChasUr();

}  // namespace tabel
