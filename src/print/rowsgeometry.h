#pragma once
// The arithmetic of the prints with the objects as rows: the main timetable over the week cycle, the two-week
// form with both weeks of a slot in one cell, and the current timetable with the dates across the sheet.
// Rows and columns count from 1.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/xl/xlconst.h"

struct PrintChoice;

// The first day of the main timetable's reference calendar, Monday 6 September 1999.
inline const QDate kReferenceMonday(1999, 9, 6);

// The main timetable over the week cycle: one band of rows per object, one block of W columns per study day of
// the cycle, the day blocks of a week forming a week block.
struct OsnGeometry {
    int kolNed = 1;  // weeks of the cycle
    int kolDn = 6;   // study days per week
    int W = 5;       // columns per day block
    int H = 4;       // highest lesson number shown, at least 4
    int Z = 0;       // 1 when lesson 0 has a pair

    int D() const { return kolNed * kolDn; }
    int L() const { return 4 + D() * W; }
    // First (zero-width) column of day block i, 1..D; its lessons start one column to the right.
    int F(int i) const { return 5 + W * (i - 1); }
    int firstLesson() const { return 1 - Z; }
    // Rows of one object's band.
    int bandHeight() const { return 2 * (H + Z); }
    // First row of the band of the n-th object printed, n from 1.
    int band(int n) const { return 9 + bandHeight() * (n - 1); }
    // Top row of the pair of lesson u in band n.
    int pairRow(int n, int u) const { return band(n) + 2 * Z + 2 * (u - 1); }
    int lastRow(int N) const { return 8 + bandHeight() * N; }
    // First and last column of week block k, 1..kolNed.
    int weekFirst(int k) const { return 5 + W * kolDn * (k - 1); }
    int weekLast(int k) const { return 4 + W * kolDn * k; }
    // The week caption of row 4 and its column; no caption in a one-week cycle.
    QString weekCaption(int k) const;
    int weekCaptionColumn(int k) const { return weekFirst(k) + 1; }
    // The columns of width 0: every block's first column and the one after the last block.
    QList<int> zeroWidthColumns() const;
    // The day block 1..D of a reference date, 0 when the date is no study day of the cycle.
    int dayBlock(const QDate& ref) const;
};

// W from the object kind and the subgroups, H and Z from the highest lesson number in use and lesson 0.
OsnGeometry OsnFrame(int kolNed, int kolDn, int kolPgr, bool classrooms, int maxUr, bool hasZero);

// The cells of one lesson in a band whose lesson column is c (a day or date block's second column): subject and
// teacher in one column, the classroom (or, for classrooms printed, the group) on the upper row to the right.
// A lesson of the whole group, and every lesson in a classroom's band, spreads over the block.
struct RowLessonCells {
    int subject = 0;     // upper row
    int room = 0;        // upper row: the classroom, or the group when classrooms are printed
    int teacher = 0;     // lower row
    int mergeUpper = 0;  // when not 0, the upper row is merged from c to this column
    int mergeLower = 0;  // when not 0, the lower row is merged from c to this column
};
RowLessonCells RowLessonPlace(int c, int W, int kolPgr, int subgroup, bool classrooms);

// The two-week form: the groups side by side as blocks of B columns, the days one below the other, every slot
// four rows high (week 1 on its upper two rows, week 2 on its lower two).
struct TwoWeekGeometry {
    int P = 2;  // subgroups
    int M = 4;  // highest lesson number, at least 4
    int Z = 0;  // 1 when lesson 0 is in use

    int B() const { return 2 * P; }
    int f() const { return Z == 1 ? 0 : 1; }
    int L() const { return M + Z; }
    // The most groups the sheet's columns hold beside the four lead columns.
    int Nmax() const { return (xl::kMaxCols - 4) / B(); }
    int lastColumn(int N) const { return 4 + B() * N; }
    // First column of the block of the g-th group printed, g from 0.
    int block(int g) const { return 5 + B() * g; }
    // First row of the band of day k, k from 0.
    int band(int k) const { return 8 + 4 * L() * k; }
    // First row of the slot of lesson i in band k.
    int slot(int k, int i) const { return band(k) + 4 * (i - f()); }
    int lastRow(int kolDn) const { return 7 + 4 * L() * kolDn; }
};
TwoWeekGeometry TwoWeekFrame(int kolPgr, int maxUr, bool hasZero);

// The cells of a lesson of subgroup s (0 the whole group) in the two-week form, in a block from column c.
RowLessonCells TwoWeekLessonPlace(int c, int B, int subgroup);

// The current timetable with the dates across: one band of H rows per object, one block of W columns per study
// date of the period.
struct OsnTekGeometry {
    int W = 5;        // columns per date block
    int D = 1;        // date blocks
    int kolDn = 6;    // study days per week
    QDate start;      // first date of the period
    int M = 4;        // highest lesson number, at least 4
    bool L0 = false;  // lesson 0 is in use

    QDate end() const { return start.addDays(D - 1); }
    int Z() const { return L0 ? 1 : 0; }
    int H() const { return 2 * (M + Z()); }
    // First column of date block k, k from 0.
    int block(int k) const { return 5 + W * k; }
    int band(int n) const { return 9 + H() * (n - 1); }
    int lessonRow(int n, int u) const { return band(n) + 2 * Z() + 2 * u - 2; }
    int lastGridRow(int N) const { return 8 + N * H(); }
    int lastGridColumn() const { return 4 + W * D; }
    // The study dates of the period in order; the k-th takes block k.
    QList<QDate> studyDates() const;
    // The condition of the period on UROKI.DAT, ending in " And ".
    QString dateCondition() const;
};
// W, D and start from the dialog's kind, period, date and number of days; M and L0 as for no lesson above 4.
OsnTekGeometry OsnTekFrame(const PrintChoice& c, int kolDn, int kolPgr);
