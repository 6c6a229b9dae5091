#pragma once
// The teacher timesheet prints: form Т-13 (a month from any day, one sheet for every lesson and one per group
// type) and form ОКУД 0504421 (a calendar month on one sheet), written into workbooks made from their
// templates and saved in "Документы".
#include <QList>
#include <QVariant>
#include <functional>

#include "reports/selection.h"
#include "tabelcalc.h"

namespace tabel {

// Told after each teacher written: how many so far, of how many in all.
using Progress = std::function<void(int done, int total)>;

// Form Т-13 for the period from p.d1; asks about a missing template ("Табель (шаблон).xlsx") and builds its
// sheet itself when the user goes on without it.
void PrintT13(const Period& p, const ChooserSelection& who, const Progress& progress = {});

// Form ОКУД 0504421 for a calendar month; asks about a missing template ("Табель (шаблон)1.xlsx").
void PrintOKUD(const Period& month, const ChooserSelection& who, const Progress& progress = {});

}  // namespace tabel
