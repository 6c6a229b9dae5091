#pragma once
// The layouts of the timesheet and monthly-hours templates. The template generator writes them into
// "Шаблоны"; the Т-13 print lays its sheet out the same way when the user prints without the template.
#include "platform/xl/xlconst.h"

namespace xl {
class Range;
class Worksheet;
}  // namespace xl

namespace forms {

// Every edge and inner line of the block, continuous, of the given weight.
void Frame(const xl::Range& r, int weight = xl::xlThin);

// Form Т-13 on the sheet, which becomes "Шаблон": B4 the institution's caption, AA9/AC9 the period, the day
// numbers 1-15 in row 13 (columns E-S) and 16-31 in row 16 (columns E-T), the empty teacher block in rows 18
// and 19 up to column AF (U, V totals; AC-AF absence reasons), signatures below.
void LayOutT13(xl::Worksheet& ws);

// Form ОКУД 0504421: BT4/CL4 the period, AC5 the institution, FH4/FH8 the date, 20 teacher row pairs in rows
// 13-52 and the pattern pair 53-54, the day cells four columns wide from column 41 (day 16 at 108), the
// first-half totals at 101 and the month's at 172 (hours), 179 (reason code) and 186 (absences).
void LayOutOkud(xl::Worksheet& ws);

// The monthly hours per group: the header block of rows 1-4 (A1 the title, A2 the group line, the column
// titles number, subject, subgroup, teacher, days 1-31, total in columns A-AJ).
void LayOutMonthlyHours(xl::Worksheet& ws);

}  // namespace forms
