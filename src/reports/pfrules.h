#pragma once
// The figures of the fulfilment report and of the workload analysis, free of windows and of the database:
// the cells a list shows of the totals its query returned, and the totals row and column choice of their
// prints. Rounding is half to even throughout; numbers are written with a decimal comma. A value that is
// missing (Null) where a figure needs it gives the empty text.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace pf {

// ---- The fulfilment lists ----

// Round(100 × part / whole, 0) as text when whole > 0, else one blank; empty when either is missing. The
// detail list takes part / whole × 100 (`hundredFirst` false), which may round a half differently.
QString PercentText(const QVariant& part, const QVariant& whole, bool hundredFirst = true);
// The plan per study day: Round(urDay, 2) as "#0.00".
QString DayPlanText(const QVariant& urDay);
// The plan per week cycle: Round(Round(urDay, 2) × kolNed × kolDn, 1).
double CyclePlan(double urDay, int kolNed, int kolDn);
QString CyclePlanText(const QVariant& urDay, int kolNed, int kolDn);
// The hours placed per cycle less the plan per cycle, Round(…, 1) as "#0.0".
QString CycleDeviationText(const QVariant& placed, const QVariant& urDay, int kolNed, int kolDn);

// The totals of one object as the summary query returns them.
struct SummaryValues {
    QVariant chsem, cur, ost, cpl, otk, urDay, placed;
};
// The cells of summary columns 2 to 13 (12 texts): all one blank for an object without workload.
QStringList SummaryCells(const SummaryValues& v, int kolNed, int kolDn);

// The days left of a workload row: its end less the report date, or less its start when it starts after
// the report date; never below 0, and 0 when either date is missing.
double DaysLeft(const QVariant& start, const QVariant& end, const QDate& report);
// The study days among them: days left less days off, practice days, banned days and banned lessons over
// lessons a day, Round(…, 1), never below 0, as "#0.0".
QString StudyDaysText(double daysLeft, const QVariant& daysOff, const QVariant& practiceDays,
                      const QVariant& bannedDays, const QVariant& bannedLessons, int kolUr);

// ---- The workload analysis ----

// Columns 3 to 6 of one object: the count, the term hours, the weekly and the daily hours. Mode 3 (classroom
// types) shows the type's classroom count and divides both averages by it (by 1 when it has none).
struct AnalysisCells {
    QString count, hours, weekly, daily;
};
AnalysisCells AnalysisFigures(int mode, const QVariant& count, const QVariant& hours, const QVariant& lessonsPerCycle,
                              int chasUr, int kolNed, int kolDn);

// ---- Prints ----

// The printed columns of a choice of n: the stored flags trimmed, padded with "1" and cut to n; a character
// that is not a non-zero digit leaves its column out.
QList<bool> PrintedColumns(const QString& stored, int n);

// The totals row of a fulfilment print by list column 1..last (index 0 unused): "Итого:" in column 1, numbers,
// an empty text where a percentage cannot be given, and nothing (an invalid value) where the row stays empty.
// `sums` holds the column sums by list column, `rows` the number of printed rows.
QVariantList FulfilmentTotals(bool detail, const QVector<double>& sums, int rows);

}  // namespace pf
