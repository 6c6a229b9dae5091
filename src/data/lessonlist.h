#pragma once
// The select list every lesson-journal query shares: all fields of the lesson table and of the seven
// tables it refers to, the computed columns TRASP, TZAP, URT and GRUP, and the outer joins that keep
// every lesson whatever its references. The change-log viewer runs the same list over the journal table.
#include <QString>

// "SELECT <table>.*, … AS GRUP " + extraColumns + "FROM … " (ending with a blank), ready for a WHERE or
// ORDER BY part. `table` is UROKI or LAST; `extraColumns` begins with ", " when given.
QString LessonListSelect(const QString& table = QStringLiteral("UROKI"), const QString& extraColumns = QString());
