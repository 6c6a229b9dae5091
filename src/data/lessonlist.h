#pragma once
// The select list every lesson-journal query shares: all fields of the lesson table and of the seven
// tables it refers to, the computed columns TRASP, TZAP, URT and GRUP, and the outer joins that keep
// every lesson whatever its references. The change-log viewer runs the same list over the journal table.
#include <QString>

// "SELECT <table>.*, … AS GRUP " + extraColumns + "FROM … " (ending with a blank), ready for a WHERE or
// ORDER BY part. `table` is UROKI or LAST; `extraColumns` begins with ", " when given.
QString LessonListSelect(const QString& table = QStringLiteral("UROKI"), const QString& extraColumns = QString());

// The same list with the same rows, its outer joins written from the lessons outwards, ready for a WHERE that picks
// a few lessons by their keys: the engine then goes from each picked lesson to what it refers to, so that a piece of
// a long journal costs what its rows cost whatever the size of the reference tables.
QString LessonListJoinedFrom(const QString& table = QStringLiteral("UROKI"), const QString& extraColumns = QString());
