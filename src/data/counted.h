#pragma once
#include <QString>

// A number with its noun in the Russian form the number takes: Counted(1, "занятие", "занятия", "занятий") is
// "1 занятие", 2 to 4 (and 22, 103 …) take the second form, 5 to 20 (and 11 to 14 of every hundred) and 0 the
// third. Every text of the program's own that it composes around a number says the number through it.
QString Counted(qint64 n, const QString& one, const QString& few, const QString& many);
