// The fulfilment report's and workload analysis's figures from their query rows: percentages, plans, deviations,
// days left, totals and the printed columns. No window and no database here.
#include "pfrules.h"

#include <QDate>
#include <optional>

#include "data/reportlist.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"

namespace pf {

namespace {

// Turns the values of query rows into the texts and numbers that the lists and prints show,
// keeping no state between calls. Missing values are read in two ways: through `number` they make
// a fulfilment cell empty, through `orZero` they count as 0 in the study days and the analysis. A
// single blank is a result of its own, distinct from the empty text.
const QString kBlank = QStringLiteral(" ");

bool missing(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A value read as a number; none when it is missing.
std::optional<double> number(const QVariant& v) {
    if (missing(v)) return std::nullopt;
    return ValueNumber(v);
}

// A field of a row read as "0" followed by its text: an empty field counts 0.
double orZero(const QVariant& v) { return missing(v) ? 0.0 : ValueNumber(v); }

// Rounding before Format sends halves to even: 0.125 becomes 0.12. Any `decimals` other than 1 is
// written with two places.
QString fixed(double x, int decimals) {
    return vb::Format(vb::RoundHalfEven(x, decimals), decimals == 1 ? QStringLiteral("#0.0") : QStringLiteral("#0.00"));
}

std::optional<QDate> dateOf(const QVariant& v) {
    const QDate d = vb::DayDate(v);
    if (!d.isValid()) return std::nullopt;
    return d;
}

}  // namespace

// ---- The fulfilment lists ----

QString PercentText(const QVariant& part, const QVariant& whole, bool hundredFirst) {
    const auto p = number(part), w = number(whole);
    if (!p || !w) return {};
    // Also keeps the division below from a zero divisor.
    if (*w <= 0) return kBlank;
    // Halves go to even: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    return vb::NumText(vb::RoundHalfEven(hundredFirst ? 100.0 * *p / *w : *p / *w * 100, 0));
}

QString DayPlanText(const QVariant& urDay) {
    const auto u = number(urDay);
    return u ? fixed(*u, 2) : QString();
}

// The day plan is rounded first so that the cycle plan agrees with the day plan shown: 1.234 over
// 4 weeks of 6 days is 1.23 × 24 = 29.52, so 29.5, where the unrounded value would give 29.6.
double CyclePlan(double urDay, int kolNed, int kolDn) {
    return vb::RoundHalfEven(vb::RoundHalfEven(urDay, 2) * kolNed * kolDn, 1);
}

QString CyclePlanText(const QVariant& urDay, int kolNed, int kolDn) {
    const auto u = number(urDay);
    return u ? fixed(CyclePlan(*u, kolNed, kolDn), 1) : QString();
}

QString CycleDeviationText(const QVariant& placed, const QVariant& urDay, int kolNed, int kolDn) {
    const auto p = number(placed), u = number(urDay);
    if (!p || !u) return {};
    // Positive when more is placed than planned: 30 against a plan of 29.5 gives 0.5.
    return fixed(*p - CyclePlan(*u, kolNed, kolDn), 1);
}

QStringList SummaryCells(const SummaryValues& v, int kolNed, int kolDn) {
    // A Null sum of chsem marks an object that the outer join kept without workload.
    if (missing(v.chsem)) return QStringList(12, kBlank);
    // The order is that of the list columns, and FulfilmentTotals relies on it: chsem is column 2,
    // cur 3 and 4, cpl 7.
    return {ValueText(v.chsem),
            ValueText(v.cur),
            ValueText(v.cur),
            ValueText(v.ost),
            PercentText(v.cur, v.chsem),
            ValueText(v.cpl),
            ValueText(v.otk),
            PercentText(v.cur, v.cpl),
            DayPlanText(v.urDay),
            CyclePlanText(v.urDay, kolNed, kolDn),
            ValueText(v.placed),
            CycleDeviationText(v.placed, v.urDay, kolNed, kolDn)};
}

double DaysLeft(const QVariant& start, const QVariant& end, const QDate& report) {
    const auto s = dateOf(start), e = dateOf(end);
    if (!s || !e || !report.isValid()) return 0;
    // Counts from the later date: with an end of 20 October and a report on the 10th, 10 days are
    // left, or 5 if the row starts on the 15th.
    const QDate from = report >= *s ? report : *s;
    const double d = double(from.daysTo(*e));
    return d > 0 ? d : 0;
}

QString StudyDaysText(double daysLeft, const QVariant& daysOff, const QVariant& practiceDays,
                      const QVariant& bannedDays, const QVariant& bannedLessons, int kolUr) {
    // Banned lessons become days first: 20 days less 4 off, 1 banned and 3 lessons at 6 a day
    // leaves 14.5.
    double s = vb::RoundHalfEven(daysLeft - orZero(daysOff) - orZero(practiceDays) - orZero(bannedDays) -
                                     orZero(bannedLessons) / std::max(kolUr, 1),
                                 1);
    if (s <= 0) s = 0;
    return fixed(s, 1);
}

// ---- The workload analysis ----

AnalysisCells AnalysisFigures(int mode, const QVariant& count, const QVariant& hours, const QVariant& lessonsPerCycle,
                              int chasUr, int kolNed, int kolDn) {
    // Both averages start from this rounded figure: 45 lessons of 2 hours in a 2-week cycle give
    // 45 a week.
    const double W = vb::RoundHalfEven(orZero(lessonsPerCycle) * chasUr / std::max(kolNed, 1), 1);
    const double days = std::max(kolDn, 1);
    AnalysisCells c;
    c.count = vb::NumText(orZero(count));
    c.hours = vb::NumText(orZero(hours));
    if (mode == 3) {
        const double n = orZero(count) > 0 ? orZero(count) : 1;
        c.weekly = vb::NumText(vb::RoundHalfEven(W / n, 0));
        // Taken from W, not from the rounded weekly cell: 45 over 6 days and 4 rooms is 1.875,
        // shown as 1.9.
        c.daily = fixed((W / days) / n, 1);
    } else {
        c.weekly = vb::NumText(W);
        c.daily = fixed(W / days, 1);
    }
    return c;
}

// ---- Prints ----

QList<bool> PrintedColumns(const QString& stored, int n) {
    // "101" with n = 5 becomes "10111", so columns without a stored flag are printed.
    const QString flags = (stored.trimmed() + QString(n, u'1')).left(n);
    QList<bool> out;
    for (QChar c : flags) out << (c >= u'1' && c <= u'9');
    return out;
}

QVariantList FulfilmentTotals(bool detail, const QVector<double>& sums, int rows) {
    const int last = detail ? 30 : 13;
    // A column beyond the end of `sums` counts as 0.
    auto sum = [&sums](int k) { return k < sums.size() ? sums[k] : 0.0; };
    // Divides the sums instead of averaging the rows: 10 of 20 and 90 of 100 give 83, not 70.
    auto percent = [&](int part, int whole) -> QVariant {
        if (sum(whole) > 0) return vb::RoundHalfEven(sum(part) / sum(whole) * 100, 0);
        return QString();
    };
    QVariantList out(last + 1);
    if (!detail) {
        // Also fills columns 6 and 9 with sums, so the percentages must be set afterwards.
        for (int k = 2; k <= last; ++k) out[k] = sum(k);
        out[6] = percent(3, 2);
        out[9] = percent(3, 7);
    } else {
        // Columns 21 to 26, and 15 below, are averages per row; without rows they stay plain sums,
        // which avoids dividing by zero.
        for (int k = 1; k <= last; ++k)
            out[k] =
                k >= 21 && k <= 26 && rows > 0 ? vb::RoundHalfEven(sum(k) / rows, 1) : vb::RoundHalfEven(sum(k), 1);
        if (rows > 0) out[15] = vb::RoundHalfEven(sum(15) / rows, 1);
        out[11] = percent(8, 7);
        out[14] = percent(8, 12);
        // Names, dates and yes/no columns have no total.
        for (int k : {2, 3, 4, 5, 6, 19, 20, 27, 28, 29, 30}) out[k] = QVariant();
    }
    // Set last, since the detail loop has put a number in column 1.
    out[1] = QStringLiteral("Итого:");
    return out;
}

}  // namespace pf
