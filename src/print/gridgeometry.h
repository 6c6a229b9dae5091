#pragma once
// The arithmetic of the grid print: which sheet is made, its days and the places of its blocks and slots.
// Rows and columns count from 1.
#include <QDate>
#include <QString>

#include "platform/xl/xlconst.h"

struct PrintChoice;

struct GridGeometry {
    int P = 0;   // 0 a day sheet, 1 a period sheet
    int N = 1;   // calendar days
    QDate D1;    // first day
    QDate D2;    // last day, D1 + N - 1
    int A = 3;   // lead columns
    int B = 5;   // block width
    int R = 4;   // blocks per band of a day sheet
    int M = 4;   // highest lesson number shown, at least 4
    int Z = 0;   // 1 when lesson 0 is shown
    int f = 1;   // first lesson number shown
    int L = 4;   // slots per day
    int X = 50;  // objects a period sheet holds

    // Rows of one band (day sheet: its header row and slots) or of one day (period sheet).
    int H() const { return 2 * L + 1 - P; }
    // First row of the slot of lesson u in band or printed day k.
    int slotRow(int k, int u) const { return 8 + k * H() + 2 * (u - f); }
    // Header row (object names) of band b; a period sheet has one, row 6.
    int headerRow(int b) const { return P == 1 ? 6 : 7 + b * (2 * L + 1); }
    // Row of the subgroup numbers.
    int subgroupRow() const { return P == 1 ? 7 : 6; }
    // First (zero-width) column of the block at position j.
    int blockColumn(int j) const { return A + 1 + B * j; }
    // Bands of a day sheet for n objects (at least one, the template's).
    int bands(int n) const { return n <= R ? 1 : (n + R - 1) / R; }
};

// P, N, D1, D2, A, B, R and X of a print; M, Z, f and L as for no lesson above 4 and no lesson 0.
// `rdsc` is the settings row's objects per band; below 1 it reads as 1.
GridGeometry GridFrame(const PrintChoice& c, int kolDn, int kolNed, int kolPgr, int rdsc);
// M, Z, f and L from the highest lesson number in use and whether lesson 0 is in use.
void SetGridSlots(GridGeometry& g, int maxUr, bool hasZero);

// The question asked when a sheet's columns hold only `most` of the objects to print: the sheets the prints write
// take xl::kMaxCols columns. `plural` is the object kind's plural ("групп").
QString ColumnLimitQuestion(int most, const QString& plural);

// The condition of a day (d1) or of the dates d1..d2 on UROKI.DAT, ending in "And " so the next condition follows.
QString DateCondition(const QDate& d1, const QDate& d2, bool range);
// The date condition the grid print's queries share: it ends in "And " so the next condition follows it.
QString GridDateCondition(const GridGeometry& g);

// Whether a date is a study day of the week (Monday 1 .. kolDn).
inline bool IsPrintedDay(const QDate& d, int kolDn) { return d.dayOfWeek() <= kolDn; }
// The index of a date among the printed days from D1, or -1 when it is not printed or out of the range.
int PrintedDayIndex(const GridGeometry& g, const QDate& d, int kolDn);
