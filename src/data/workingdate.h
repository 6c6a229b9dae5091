#pragma once
// The working date: the day the office works on, kept in the settings row (RASP.DATR); and the one writer of a
// value of that row.
#include <QDate>
#include <QString>
#include <QVariant>
#include <source_location>

// The working date the settings row holds; `fallback` when there is no settings row, it holds no date or it
// cannot be read (a line in the usage log).
QDate WorkingDate(const QDate& fallback = QDate::currentDate());

// Stores `value` in the settings row's `field`. A failure leaves a line in the usage log naming the caller, the
// row's edit is cancelled so the next write starts clean, and false is returned.
bool StoreInSettingsRow(const QString& field, const QVariant& value,
                        const std::source_location& where = std::source_location::current());
