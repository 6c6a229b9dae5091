#pragma once
// The working date: the day the office works on, kept in the settings row (RASP.DATR).
#include <QDate>

// The working date the settings row holds; `fallback` when there is no settings row, it holds no date or it
// cannot be read (a line in the usage log).
QDate WorkingDate(const QDate& fallback = QDate::currentDate());
