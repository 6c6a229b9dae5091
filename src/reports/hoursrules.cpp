// The hours reports' arithmetic without windows or database: column sets, default periods, months and academic
// years, day-column keys and the sort rule of a clicked column.
#include "hoursrules.h"

#include "data/utils.h"

namespace {

// An element holding a QVariantList is how a column set marks its expanded block; a plain column
// holds a single value.
bool isList(const QVariant& v) { return v.typeId() == QMetaType::QVariantList; }

QVariantList repeated(const QVariant& v, qsizetype n) {
    QVariantList out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) out << v;
    return out;
}

QVariantList texts(const QStringList& list) {
    QVariantList out;
    out.reserve(list.size());
    for (const QString& s : list) out << s;
    return out;
}

}  // namespace

// ---- Column sets ----

int ColumnSet::expandedCount() const {
    // Index 0 is the hidden sort-key column, so 0 can stand for "no block". An index past the
    // arrays or one that points at a plain caption also counts as no sub-columns.
    if (ExpandedAt <= 0 || ExpandedAt >= Captions.size() || !isList(Captions[ExpandedAt])) return 0;
    return int(Captions[ExpandedAt].toList().size());
}

QVariantList ColumnSet::zeroTotals() const {
    QVariantList out = repeated(0, Captions.size());
    // The nested list keeps the accumulator in the same shape as Captions, so one index reaches
    // the same column in both.
    if (ExpandedAt > 0 && ExpandedAt < out.size() && isList(Captions[ExpandedAt]))
        out[ExpandedAt] = repeated(0, expandedCount());
    return out;
}

// The parentheses matter: braces would make a two-element list of the count and 1 instead of that
// many ones.
QList<int> ColumnSet::allPresent() const { return QList<int>(expandedCount(), 1); }

ColumnSet BuildColumns(const QList<ColumnRow>& rows, int mode, const ExpandedColumns& block) {
    // Any mode other than 1 takes the texts and factors of mode 0, which keeps the index within
    // the two-element arrays.
    const int m = mode == 1 ? 1 : 0;
    ColumnSet c;
    for (int i = 0; i < rows.size(); ++i) {
        const ColumnRow& r = rows[i];
        if (r.expanded) {
            const qsizetype n = block.captions.size();
            c.ExpandedAt = i;
            // Without the QVariant wrapper, << would append the sub-columns one by one, and the
            // arrays would no longer have one element per table row.
            c.Captions << QVariant(texts(block.captions));
            c.FieldNames << QVariant(texts(block.fields));
            c.Alignments << QVariant(repeated(block.alignment, n));
            c.WidthFactors << QVariant(repeated(block.factor, n));
            c.WidthLimits << QVariant(repeated(block.minimum, n));
            c.NumericFlags << QVariant(repeated(block.summed, n));
            continue;
        }
        c.Captions << Term(QString::fromUtf8(r.caption[m]));
        c.FieldNames << QString::fromUtf8(r.field[m]);
        c.Alignments << r.alignment;
        c.WidthFactors << r.factor[m];
        c.WidthLimits << r.minimum;
        c.NumericFlags << r.summed;
    }
    return c;
}

// ---- Dates ----

QDate MonthEndOf(const QDate& d) { return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1); }

// 15 March 2025 gives 1 September 2024; 1 September 2025 gives itself.
QDate AcademicYearStart(const QDate& d) { return QDate(d.month() >= 9 ? d.year() : d.year() - 1, 9, 1); }

DatePeriod OpeningPeriod(const QDate& workingDate, const QString& storedStart, const QString& storedEnd,
                         const QDate& today) {
    const QDate E = MonthEndOf(workingDate);
    const QDate S = AcademicYearStart(E);
    // A stored date far from today is a leftover of another year: the defaults serve better.
    auto stored = [&today](const QString& text, const QDate& fallback) {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        // Validity has to be tested by itself: daysTo gives 0 for an invalid date, which would
        // pass the distance check.
        if (!d.isValid() || qAbs(d.daysTo(today)) > 365) return fallback;
        return d;
    };
    DatePeriod p{stored(storedStart, S), stored(storedEnd, E)};
    // A stored start and end are accepted independently, so they can cross: 10.10.2024 with
    // 05.09.2024 ends on 31.10.2024.
    if (p.end < p.start) p.end = MonthEndOf(p.start);
    return p;
}

MonthSpan MonthSpanOf(int year, int month) {
    // A month outside 1 to 12 becomes January, so the dates below are not built from an invalid
    // month.
    if (month < 1 || month > 12) month = 1;
    MonthSpan s;
    s.MonthStart = QDate(year, month, 1);
    s.MonthEnd = MonthEndOf(s.MonthStart);
    s.YearStart = AcademicYearStart(s.MonthEnd);
    return s;
}

int OpeningYear(const QDate& d, const QDate& today) {
    const int y = d.year();
    return y >= 1999 && y <= 2050 ? y : today.year();
}

int OpeningAcademicYear(const QDate& workingDate, const QDate& today) {
    const int y = OpeningYear(workingDate, today);
    return workingDate.month() < 9 ? y - 1 : y;
}

QString AcademicYearLabel(const QString& yearText, bool wholeYear) {
    if (!wholeYear) return yearText;
    return yearText + QStringLiteral("-") + QString::number(yearText.trimmed().toInt() + 1);
}

TransferPeriod TransferPeriodOf(int month, int year) {
    TransferPeriod p;
    if (month < 1 || month > 12) {
        p.start = QDate(year, 9, 1);
        p.end = QDate(year + 1, 8, 31);
        p.label = AcademicYearLabel(QString::number(year), true);
        return p;
    }
    // For the year 2024, October stays in 2024, while February falls in 2025 and is labelled
    // "2025".
    const int y = month >= 9 ? year : year + 1;
    p.start = QDate(y, month, 1);
    p.end = MonthEndOf(p.start);
    p.label = QString::number(y);
    return p;
}

int StoredMode(const QString& text, int highest) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Empty or non-numeric text fails the conversion and gives 0, as does a number above
    // `highest`.
    return ok && v >= 0 && v <= highest ? v : 0;
}

QString DayKey(int day, int month, int year) {
    return QStringLiteral("%1_%2_%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

// ---- Column sort ----

bool ApplySortClick(SortState& state, int c) {
    if (c < 2) return false;
    // The comparison must come before lastColumn is overwritten. As a new state starts at column
    // 2, a first click there already turns the order to descending.
    if (c == state.lastColumn) state.descending = !state.descending;
    state.lastColumn = c;
    return true;
}

int ColumnSortKind(const ColumnSet& columns, int c) {
    const int X = columns.ExpandedAt;
    const bool block = X > 0 && X < columns.NumericFlags.size() && isList(columns.NumericFlags[X]);
    // List columns count from 1 and elements from 0, so without a block column c is described by
    // element c - 1.
    int k = c - 1;
    if (block && c - 1 >= X) {
        // The block's n + 1 columns stand from column X + 1 on; an empty block takes none, so the
        // columns after it describe themselves by the elements after it.
        const int n = int(columns.NumericFlags[X].toList().size()) - 1;
        // With X = 3 and four sub-columns n is 3: columns 4 to 7 map to element 3, and column 8 to
        // element 4. An empty block gives n = -1, so column 4 maps to element 4.
        k = c - 1 <= X + n ? X : c - n - 1;
    }
    if (k < 0 || k >= columns.NumericFlags.size()) return 0;
    QVariant flag = columns.NumericFlags[k];
    // The position inside the block counts from 0: with X = 3, column 4 reads sub-element 0. A
    // position past the list yields an invalid value, which ends as 0, a text.
    if (isList(flag)) flag = flag.toList().value(c - X - 1);
    return flag.toInt() == 1 || flag.toInt() == 2 ? flag.toInt() : 0;
}
