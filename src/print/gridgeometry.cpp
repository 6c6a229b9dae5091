// The grid print's arithmetic: the sheet's days, blocks and slots, the date condition of its lessons and the
// question when the objects will not fit across. No workbook is touched here; printgrid.cpp lays the sheet.
#include "gridgeometry.h"

#include "data/lookups.h"
#include "printchoice.h"

// Turns the dialog's choice into the numbers the grid layout works from. GridFrame sets days, lead
// columns and blocks, then takes the least slots through SetGridSlots; Print_Grid calls that again
// once the lessons are queried, before layout. GridDateCondition and PrintedDayIndex read the same
// D1 and D2.
GridGeometry GridFrame(const PrintChoice& c, int kolDn, int kolNed, int kolPgr, int rdsc) {
    GridGeometry g;
    const bool main = c.PrnIDR >= 1;
    g.P = !main && c.PrnPer == 0 ? 0 : 1;
    if (main) {
        g.N = 7 * kolNed;
        g.D1 = QDate(1999, 9, 6);
    } else {
        g.N = c.PrnPer == 0 ? 1 : c.PrnPer == 1 ? kolDn : int(StoredNumber(c.days));
        // A week backs up to its Monday: a Thursday, day 4, moves by -3.
        g.D1 = c.PrnPer == 1 ? c.date.addDays(1 - c.date.dayOfWeek()) : c.date;
    }
    g.D2 = g.D1.addDays(g.N - 1);
    g.A = g.P == 0 ? 3 : 4;
    // One zero-width column plus a pair per subgroup: two subgroups give 5.
    g.B = c.PrnTip == 1 ? 2 * kolPgr + 1 : 5;
    g.R = rdsc < 1 ? 1 : rdsc;
    g.X = (xl::kMaxCols - g.A) / g.B;
    SetGridSlots(g, 0, false);
    return g;
}

void SetGridSlots(GridGeometry& g, int maxUr, bool hasZero) {
    g.M = maxUr < 4 ? 4 : maxUr;
    g.Z = hasZero ? 1 : 0;
    g.f = 1 - g.Z;
    // Highest lesson 6 with lesson 0 in use gives 7 slots.
    g.L = g.M + g.Z;
}

QString ColumnLimitQuestion(int most, const QString& plural) {
    return QStringLiteral(
               "Поскольку в таблице Excel всего %1 столбца, то максимально можно распечатать расписание "
               "не более чем %2 %3. Продолжить?")
        .arg(xl::kMaxCols)
        .arg(most)
        .arg(plural);
}

QString DateCondition(const QDate& d1, const QDate& d2, bool range) {
    // For a range, ">" joins the "= #" after it into ">= #".
    QString s = QStringLiteral("((UROKI.DAT) ") + (range ? QStringLiteral(">") : QString()) + QStringLiteral("= #") +
                SqlDate(d1) + QStringLiteral("#) And ");
    if (range) s += QStringLiteral("((UROKI.DAT) <= #") + SqlDate(d2) + QStringLiteral("#) And ");
    return s;
}

QString GridDateCondition(const GridGeometry& g) { return DateCondition(g.D1, g.D2, g.P == 1); }

int PrintedDayIndex(const GridGeometry& g, const QDate& d, int kolDn) {
    if (d < g.D1 || d > g.D2 || !IsPrintedDay(d, kolDn)) return -1;
    int k = 0;
    // Unprinted days take no index: with kolDn 5 and D1 a Monday, the next Monday gets 5, not 7.
    for (QDate x = g.D1; x < d; x = x.addDays(1))
        if (IsPrintedDay(x, kolDn)) ++k;
    return k;
}
