// A report list written into a workbook: the selection's grid and borders, the unticked columns removed, the rows and
// totals, and the fitting of long and wrapped texts. The workbook model is platform/xl; each print reports its own
// outcome.
#include "lvexcel.h"

#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/xl/workbook.h"

namespace {

bool isList(const QVariant& v) { return v.typeId() == QMetaType::QVariantList; }

// The last index of an array element (-1 for an empty one); nullopt when the element is no array.
std::optional<int> lastIndexOf(const QVariantList& a, int i) {
    if (i < 0 || i >= a.size() || !isList(a[i])) return std::nullopt;
    return int(a[i].toList().size()) - 1;
}

void selectBlock(xl::Application& app, int r1, int c1, int r2, int c2) {
    app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
}

}  // namespace

void XlBorders(xl::Application& app, int outlineOnly) {
    for (int b : {xl::xlDiagonalDown, xl::xlDiagonalUp})
        SkipOnError([&] { app.Selection().Borders(b).setLineStyle(xl::xlNone); });
    for (int b : {xl::xlEdgeLeft, xl::xlEdgeTop, xl::xlEdgeBottom, xl::xlEdgeRight}) {
        SkipOnError([&] { app.Selection().Borders(b).setLineStyle(xl::xlContinuous); });
        SkipOnError([&] { app.Selection().Borders(b).setWeight(xl::xlThin); });
        SkipOnError([&] { app.Selection().Borders(b).setColorIndex(xl::xlAutomatic); });
        SkipOnError([&] { app.Selection().Borders(b).setWeight(xl::xlMedium); });
    }
    if (outlineOnly != 0) return;
    for (int b : {xl::xlInsideVertical, xl::xlInsideHorizontal}) {
        SkipOnError([&] { app.Selection().Borders(b).setLineStyle(xl::xlContinuous); });
        SkipOnError([&] { app.Selection().Borders(b).setWeight(xl::xlThin); });
        SkipOnError([&] { app.Selection().Borders(b).setColorIndex(xl::xlAutomatic); });
    }
}

int XlPrepare(xl::Application& app, const QVariantList& captions, const QString& flagsKey, int expandedPos, bool perSub,
              bool numbered) {
    const int U = int(captions.size()) - 1;
    int n = U + 1;
    const std::optional<int> subLast = lastIndexOf(captions, expandedPos);
    if (perSub) {
        // One flag per sub-column: the sub-columns are ordinary columns for this routine.
        if (subLast) n += *subLast;
        expandedPos = 0;
    }
    const QString all(std::max(n, 0), u'1');
    const QString flags = (FlagSetting(QStringLiteral("User"), flagsKey, all) + all).left(n);

    const int o = numbered ? 1 : 0;
    int d = 0, s = 0;
    for (int i = 1; i <= n; ++i) {
        const QChar ch = i - 1 < flags.size() ? flags[i - 1] : u'1';
        const int f = ch.isDigit() && ch.unicode() < 128 ? ch.digitValue() : 0;
        if (i == expandedPos && subLast) {
            if (f == 0) {
                // Each deletion moves the next sub-column into the same place.
                const int col = o + i - d + s;
                for (int k = 0; k <= *subLast; ++k)
                    SkipOnError([&] {
                        app.Columns(col).Delete();
                        ++d;
                    });
            }
            s = *subLast;
        } else if (f == 0) {
            SkipOnError([&] {
                app.Columns(o + i - d + s).Delete();
                ++d;
            });
        }
    }
    for (int row = 1; row <= 2; ++row)
        for (int c = 1; c <= 6; ++c) SkipOnError([&] { app.Range(app.Cells(row, c), app.Cells(row, c + 1)).Merge(); });
    return d;
}

void LVToExcel(xl::Application& app, const QTreeWidget* lv, const QVariantList& captions, int expandedPos,
               bool selectedOnly, const QString& flagsKey, int firstTotalsCol, int, int trailing, bool perSub,
               int& labelCol, bool listTotals) {
    const int M = expandedPos > 0 ? lastIndexOf(captions, expandedPos).value_or(0) : 0;
    const int U = int(captions.size()) - 1;
    const int T = trailing;
    const int lastCell = U + M - 1 - T;  // the last sub-item printed

    SkipOnError([&] {
        const QVariant title = app.Cells(1, 1).Value();
        if (title.typeId() == QMetaType::QString)
            app.Cells(1, 1).setValue(QStringLiteral("'") + Term(title.toString()));
    });

    // Headers: row 5, and the expanded column's sub-column headers in row 6.
    int s = 0;
    for (int i = 1; i <= U - 1 - T; ++i) {
        if (i == expandedPos && isList(captions[i])) {
            const QVariantList sub = captions[i].toList();
            for (int k = 0; k <= M; ++k) {
                if (k > 0) SkipOnError([&] { app.Columns(expandedPos + 1 + k).Insert(xl::xlShiftToRight); });
                SkipOnError([&] { app.Cells(6, i + 1 + k).setValue(QStringLiteral("'") + sub.value(k).toString()); });
            }
            s = M;
        } else {
            SkipOnError([&] { app.Cells(5, i + 1 + s).setValue(QStringLiteral("'") + ValueText(captions[i])); });
        }
    }

    // Rows from row 7; the column totals add up what the printed cells show.
    std::vector<std::optional<double>> totals(std::max(U + M, 0));
    int r = 0;
    qint32 q = 0;
    const int rows = lv ? lv->topLevelItemCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QTreeWidgetItem* item = lv->topLevelItem(row);
        if (selectedOnly && !item->isSelected()) continue;
        if (labelCol == 0) labelCol = 2;
        const QString label = item->text(labelCol);
        if (!listTotals && label == kTotalsLabel) continue;
        ++r;
        if (listTotals && label.left(5).toLower() != QStringLiteral("итого")) {
            ++q;
            SkipOnError([&] { app.Cells(r + 6, 1).setValue(q); });
        } else {
            q = 0;
        }
        for (int c = 1; c <= lastCell; ++c) {
            const QString text = item->text(c);
            SkipOnError([&] {
                app.Cells(r + 6, c + 1).setValue(QStringLiteral("'") + (text.isEmpty() ? QStringLiteral(" ") : text));
            });
            if (c < int(totals.size())) totals[c] = totals[c].value_or(0) + ValueNumber(text);
        }
    }

    if (!listTotals) {
        const int g = IntSetting(QStringLiteral("User"), QStringLiteral("UrDial1"), 1, 0, 1);
        for (int c = std::max(firstTotalsCol, 0); c <= U + M - 1 - g && c < int(totals.size()); ++c)
            SkipOnError([&] { app.Cells(r + 7, c + 1).setValue(totals[c] ? QVariant(*totals[c]) : QVariant()); });
        SkipOnError([&] {
            app.Cells(r + 7, labelCol + 1).setValue(QStringLiteral("Итого:"));
            app.Cells(r + 7, labelCol + 1).Font().setBold(true);
        });
    }

    if (expandedPos > 0) {
        SkipOnError([&] { app.Cells(5, expandedPos + 1).setHorizontalAlignment(xl::xlCenter); });
        SkipOnError([&] {
            if (M < 0)
                app.Range(app.Cells(5, expandedPos + 1), app.Cells(6, expandedPos + 1)).Merge();
            else
                app.Range(app.Cells(5, expandedPos + 1), app.Cells(5, expandedPos + 1 + M)).Merge();
        });
    }
    for (int t = 1; t <= 4; ++t) {
        SkipOnError([&] { app.Cells(t, 1).setHorizontalAlignment(xl::xlCenter); });
        SkipOnError([&] { app.Range(app.Cells(t, 1), app.Cells(t, U - T + std::max(M, 0))).Merge(); });
    }

    const int d = XlPrepare(app, captions, flagsKey, expandedPos, perSub, true);
    const int W = U + std::max(M, 0) - d - T;

    SkipOnError([&] {
        selectBlock(app, 5, 1, 6, W);
        XlBorders(app, 0);
    });
    const int L = listTotals ? r + 6 : r + 7;
    SkipOnError([&] {
        selectBlock(app, 7, 1, L, W);
        XlBorders(app, 0);
    });
    SkipOnError([&] {
        selectBlock(app, L, 1, L, W);
        XlBorders(app, 0);
    });
    SkipOnError([&] { app.Cells(1, 1).Select(); });
}

namespace {
// Widths in the sheet's unit: a digit of the standard font (about 7 pixels) plus padding per column.
constexpr double kDigitPx = 7.0;
constexpr double kPaddingPx = 5.0;
// A text's letters at `points`, counted a little wide: Cyrillic capitals and wide letters run above the
// average.
double letterPx(double points) { return points * 96.0 / 72.0 * 0.58; }
double lineHeight(double points) { return points * 1.3; }
}  // namespace

int WrappedLines(const QString& text, double widthChars, double points) {
    if (text.trimmed().isEmpty()) return 1;
    const double room = std::max(1.0, widthChars * kDigitPx + kPaddingPx - 4);
    const int perLine = std::max(1, int(room / letterPx(points)));
    // A text no longer than a line is one line, however its words fall: a print asks this of every cell, most of them
    // short, and the words are not cut out for it.
    if (text.size() <= perLine && !text.contains(u'\n')) return 1;
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        int used = 0;
        int n = 1;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            int len = int(word.size());
            if (used > 0 && used + 1 + len <= perLine) {
                used += 1 + len;
                continue;
            }
            if (used > 0) ++n;
            // A word longer than the line breaks where it must.
            while (len > perLine) {
                len -= perLine;
                ++n;
            }
            used = len;
        }
        lines += n;
    }
    return std::max(1, lines);
}

namespace {
// The room of a cell for its text, in pixels.
double roomPx(double widthChars) { return std::max(1.0, widthChars * kDigitPx + kPaddingPx - 4); }
}  // namespace

double PointsForLongestWord(const QString& text, double widthChars, double points) {
    // No word is longer than the whole text: a text that fits keeps its size without its words cut out.
    if (points <= 0 || double(text.size()) * letterPx(points) <= roomPx(widthChars)) return points;
    // The longest run of letters between blanks (a space, a tab, a line break, a vertical tab, a form feed), counted
    // in place: a print asks for every cell.
    qsizetype longest = 0, run = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ' || (u >= u'\t' && u <= u'\r')) {
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    if (longest == 0 || points <= 0) return points;
    const double room = roomPx(widthChars);
    if (longest * letterPx(points) <= room) return points;
    // A tenth of a point below the size that fits exactly, for the rounding of the size written.
    return std::max(5.0, std::floor(room / (longest * letterPx(1.0)) * 10.0) / 10.0 - 0.1);
}

void WrapBetweenWords(xl::Application& app, int r, int c) {
    xl::Worksheet* ws = app.ActiveSheet();
    if (!ws) return;
    xl::Range cell = ws->Cells(r, c);
    double width = ws->columnWidth(c);
    if (cell.MergeCells()) {
        xl::Range area = cell.MergeArea();
        width = 0;
        for (int k = 0; k < area.ColumnsCount(); ++k) width += ws->columnWidth(area.Column() + k);
    }
    cell.setWrapText(true);
    const double points = ws->styleOf(r, c).fontSize;
    const double fit = PointsForLongestWord(cell.Text(), width, points);
    if (fit < points) cell.Font().setSize(fit);
}

void FitWrappedRows(xl::Application& app, int r1, int r2, int c1, int c2) {
    xl::Worksheet* ws = app.ActiveSheet();
    if (!ws) return;
    std::vector<double> need(size_t(std::max(0, r2 - r1 + 1)), 0.0);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const xl::Style& st = ws->styleOf(r, c);
            if (!st.wrap) continue;
            const QString text = ws->Cells(r, c).Text();
            if (text.trimmed().isEmpty()) continue;
            int rows = 1;
            double width = ws->columnWidth(c);
            xl::Range cell = ws->Cells(r, c);
            if (cell.MergeCells()) {
                xl::Range area = cell.MergeArea();
                if (area.Row() != r || area.Column() != c) continue;  // only the merge's first cell holds text
                width = 0;
                for (int k = 0; k < area.ColumnsCount(); ++k) width += ws->columnWidth(c + k);
                rows = area.RowsCount();
            }
            const double h = WrappedLines(text, width, st.fontSize) * lineHeight(st.fontSize) + 2;
            for (int k = 0; k < rows && r + k <= r2; ++k)
                need[size_t(r + k - r1)] = std::max(need[size_t(r + k - r1)], h / rows);
        }
    for (int r = r1; r <= r2; ++r) {
        const double h = need[size_t(r - r1)];
        if (h <= 0 || ws->rowHeight(r) <= 0) continue;  // nothing wraps, or a hidden row
        if (h > ws->rowHeight(r)) SkipOnError([&] { ws->Rows(r).setRowHeight(std::ceil(h)); });
    }
}

std::optional<LongTextFit> FitLongText(const QString& text, double width, const xl::Style& style) {
    if (text.trimmed().isEmpty() || width <= 0) return std::nullopt;  // nothing to wrap, or a hidden column
    if (!style.wrap && !text.contains(u'\n') && WrappedLines(text, width, style.fontSize) == 1) return std::nullopt;
    const double fit = PointsForLongestWord(text, width, style.fontSize);
    const double points = fit < style.fontSize ? fit : style.fontSize;
    // The spreadsheet program's letters may run wider than measured here, and its line breaks fall where they will:
    // the rows take the lines of a fifth less room, so that no line is hidden.
    return LongTextFit{points, WrappedLines(text, width * 0.8, points) * lineHeight(points) + 2};
}

void WrapLongTexts(xl::Application& app, int r1, int r2, int c1, int c2) {
    xl::Worksheet* ws = app.ActiveSheet();
    if (!ws) return;
    std::vector<double> need(size_t(std::max(0, r2 - r1 + 1)), 0.0);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            const QString text = ws->Cells(r, c).Text();
            if (text.trimmed().isEmpty()) continue;
            xl::Range cell = ws->Cells(r, c);
            double width = ws->columnWidth(c);
            int rows = 1;
            if (cell.MergeCells()) {
                xl::Range area = cell.MergeArea();
                if (area.Row() != r || area.Column() != c) continue;
                width = 0;
                for (int k = 0; k < area.ColumnsCount(); ++k) width += ws->columnWidth(c + k);
                rows = area.RowsCount();
            }
            const std::optional<LongTextFit> fit = FitLongText(text, width, ws->styleOf(r, c));
            if (!fit) continue;
            SkipOnError([&] { WrapBetweenWords(app, r, c); });
            const double h = fit->height;
            for (int k = 0; k < rows && r + k <= r2; ++k)
                need[size_t(r + k - r1)] = std::max(need[size_t(r + k - r1)], h / rows);
        }
    for (int r = r1; r <= r2; ++r) {
        const double h = need[size_t(r - r1)];
        if (h <= 0 || ws->rowHeight(r) <= 0) continue;
        if (h > ws->rowHeight(r)) SkipOnError([&] { ws->Rows(r).setRowHeight(std::ceil(h)); });
    }
}

void FitTurnedLabel(xl::Application& app, int r, int c) {
    xl::Worksheet* ws = app.ActiveSheet();
    if (!ws) return;
    xl::Range cell = ws->Cells(r, c);
    const QString text = cell.Text();
    if (text.trimmed().isEmpty()) return;
    xl::Rect area{r, c, r, c};
    if (cell.MergeCells()) area = cell.MergeArea().rect();
    const double points = ws->styleOf(r, c).fontSize;
    // Capitals are wider than the average letter, and a day label is written in capitals.
    double longest = 0;
    for (const QString& line : text.split(u'\n')) {
        double px = 0;
        for (const QChar ch : line) px += ch.isUpper() ? points * 96.0 / 72.0 * 0.74 : letterPx(points);
        longest = std::max(longest, px);
    }
    const double need = longest * 72.0 / 96.0 + 6;  // points, with the cell's margins
    double have = 0;
    int shown = 0;
    for (int k = area.r1; k <= area.r2; ++k)
        if (ws->rowHeight(k) > 0) {
            have += ws->rowHeight(k);
            ++shown;
        }
    if (need <= have || shown == 0) return;
    const double more = (need - have) / shown;
    for (int k = area.r1; k <= area.r2; ++k)
        if (ws->rowHeight(k) > 0)
            SkipOnError([&] { ws->Rows(k).setRowHeight(std::ceil((ws->rowHeight(k) + more) * 4) / 4); });
}
