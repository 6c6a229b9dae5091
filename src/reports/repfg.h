#pragma once
// The monthly hours per group: one block per chosen group with a row per workload line, the hours of each
// day of the month, a total per line and a totals row, written into a workbook made from the template
// "Факт по группам за месяц (шаблон).xlsx" and saved in "Документы".
#include <QString>

#include "reports/selection.h"

namespace repfg {

// The rows of a group's block that begins at row R and has n workload lines.
struct Block {
    int header;     // R .. R + 3
    int firstLine;  // R + 4, line j at R + 3 + j
    int totals;     // R + n + 4
    int next;       // R + n + 6, where the next group's block begins
};
Block BlockAt(int R, int n);

// The print of a month (1..12, its name as the month list shows it) and the year as typed.
void Print(int month, const QString& monthName, const QString& yearText, const ChooserSelection& groups);

}  // namespace repfg
