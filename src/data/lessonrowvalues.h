#pragma once
// The values of a new lesson row for a bulk insert of many rows, beside `WriteLessonRow` (lessonrow.h), which writes
// the same values through a record set: a command that writes a term's lessons at once fills its rows here, so that
// none of them leaves a column out by mistake.
#include <QVariantList>

#include "data/lessonrow.h"

// The values of a new lesson row as `WriteLessonRow` writes them, in the order of `LessonColumns()`: a column left
// unwritten is empty (Null), as in a new row.
QVariantList NewLessonRowValues(const LessonValues& v);
