// Page breaks and scale of a print larger than a page, placed between its blocks from the columns' and rows'
// printed sizes. Each print says where its blocks are; this file only breaks the pages.
#include "pagination.h"

#include <algorithm>
#include <cmath>

#include "data/lvexcel.h"
#include "platform/xl/pagebreaks.h"
#include "platform/xl/workbook.h"
#include "printvalues.h"

namespace {

// A column's printed width in points, as the spreadsheet program lays the sheet out: the width unit is a digit
// of the standard font (about 7 pixels, 7.5 in the program's own font) with 5 pixels of padding, at 96 pixels
// to the inch; a column left at the sheet's default width comes out wider, about 7.1 points a unit.
double columnPoints(const xl::Worksheet& ws, int c) {
    const double w = ws.columnWidth(c);
    if (w <= 0) return 0.0;
    if (ws.colInfo(c).width < 0) return w * 7.1;
    return (w * 7.5 + 5.0) * 0.75;
}

double span(const xl::Worksheet& ws, int first, int last, bool rows) {
    double sum = 0;
    for (int k = first; k <= last; ++k) sum += rows ? std::max(0.0, ws.rowHeight(k)) : columnPoints(ws, k);
    return sum;
}

// Breaks before the blocks that would not fit on the page any more: `room` is the page's length in sheet
// points, `repeated` the length of what every page repeats, `lead` what stands before the first block.
QList<int> breaksBetween(const xl::Worksheet& ws, const QList<int>& starts, int last, double room, double repeated,
                         double lead, bool rows) {
    QList<int> breaks;
    double used = lead;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] - 1 : last;
        const double block = span(ws, starts[i], end, rows);
        if (used + block > room && used > repeated) {
            breaks << starts[i];
            used = repeated;
        }
        used += block;
    }
    return breaks;
}

}  // namespace

void PaginateBlocks(xl::Worksheet& ws, const PageBlocks& b) {
    xl::PageSetup& p = ws.PageSetup();
    double paperW = 595.3, paperH = 841.9;  // A4
    if (p.PaperSize == 8) paperW = 841.9, paperH = 1190.6;  // A3
    if (p.Orientation == xl::xlLandscape) std::swap(paperW, paperH);
    // A little room for the spreadsheet program's own rounding of widths and heights.
    const double roomW = (paperW - p.LeftMargin - p.RightMargin) * 0.97;
    const double roomH = (paperH - p.TopMargin - p.BottomMargin) * 0.97;
    const double width = span(ws, 1, b.lastColumn, false);
    if (width <= 0 || roomW <= 0 || roomH <= 0) return;
    int zoom = std::clamp(int(std::floor(100.0 * roomW / width)), kLeastPrintZoom, 100);
    // The tallest block fits a page when it can at a scale that reads.
    const double titles = b.titleRow1 > 0 ? span(ws, b.titleRow1, b.titleRow2, true) : 0.0;
    for (qsizetype i = 0; i < b.rowStarts.size(); ++i) {
        const int end = i + 1 < b.rowStarts.size() ? b.rowStarts[i + 1] - 1 : b.lastRow;
        const double tall = titles + span(ws, b.rowStarts[i], end, true);
        if (tall * zoom / 100.0 > roomH) zoom = std::max(kLeastPrintZoom, int(std::floor(100.0 * roomH / tall)));
    }
    p.Zoom = zoom;
    const double pageW = roomW * 100.0 / zoom, pageH = roomH * 100.0 / zoom;
    xl::PageBreaks breaks;
    if (!b.columnStarts.isEmpty() && width > pageW) {
        const double lead = span(ws, 1, b.columnStarts.first() - 1, false);
        const double repeated = span(ws, 1, b.leadColumns, false);
        breaks.columns = breaksBetween(ws, b.columnStarts, b.lastColumn, pageW, repeated, lead, false);
        if (!breaks.columns.isEmpty() && b.leadColumns > 0)
            p.PrintTitleColumns = QStringLiteral("$A:$") + xl::ColumnLetters(b.leadColumns);
    }
    if (!b.rowStarts.isEmpty()) {
        const double lead = span(ws, 1, b.rowStarts.first() - 1, true);
        breaks.rows = breaksBetween(ws, b.rowStarts, b.lastRow, pageH, titles, lead, true);
    }
    if (!breaks.columns.isEmpty()) {
        const int edge = breaks.columns.first() - 1;
        for (int r = 1; r <= b.headRows; ++r) {
            const xl::Range cell = ws.Cells(r, 1);
            if (!cell.MergeCells() || cell.MergeArea().rect().c2 <= edge) continue;
            const xl::Rect m = cell.MergeArea().rect();
            ws.Range(ws.Cells(m.r1, m.c1), ws.Cells(m.r2, m.c2)).UnMerge();
            ws.Range(ws.Cells(m.r1, m.c1), ws.Cells(m.r2, edge)).Merge();
            if (!cell.Text().isEmpty()) {
                xl::Application& app = *ws.app();
                WrapBetweenWords(app, r, 1);
                FitWrappedRows(app, r, r, 1, edge);
            }
        }
    }
    if ((!breaks.rows.isEmpty() || !breaks.columns.isEmpty()) && b.titleRow1 > 0)
        p.PrintTitleRows = QStringLiteral("$%1:$%2").arg(b.titleRow1).arg(b.titleRow2);
    xl::SetPageBreaks(ws, breaks);
}

void PaginateBelowApproval(xl::Worksheet& ws, PageBlocks b) {
    const int off = RaspFlag("DIR_P") ? 4 : 0;
    if (b.titleRow1 > 0) b.titleRow1 += off;
    if (b.titleRow2 > 0) b.titleRow2 += off;
    b.headRows += off;
    for (int& r : b.rowStarts) r += off;
    b.lastRow += off + (RaspFlag("OTV_P") ? 2 : 0);
    PaginateBlocks(ws, b);
}

PageBlocks GridPageBlocks(const QList<int>& bands, int lastRow, const QList<int>& blocks, int lastColumn) {
    PageBlocks pages;
    pages.titleRow1 = 4;
    pages.titleRow2 = 8;
    pages.leadColumns = 4;
    pages.headRows = 3;
    pages.rowStarts = bands;
    pages.lastRow = lastRow;
    pages.columnStarts = blocks;
    pages.lastColumn = lastColumn;
    return pages;
}
