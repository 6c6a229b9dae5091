#pragma once
// A print wider or longer than a page is laid over several pages at a scale that still reads on paper, with
// the page breaks between its blocks (the days down the sheet, the objects across it), never through one.
#include <QList>

namespace xl {
class Worksheet;
}

// The least print scale, in per cent: the 5-point text of a narrow subgroup cell still prints at 4.5 points.
constexpr int kLeastPrintZoom = 90;

struct PageBlocks {
    int titleRow1 = 0, titleRow2 = 0;  // rows printed again at the top of every page (the object names); 0: none
    int leadColumns = 0;               // columns printed again at the left of every page
    QList<int> rowStarts;              // the first rows of the blocks down the sheet, in order
    int lastRow = 0;                   // the last row printed
    QList<int> columnStarts;           // the first columns of the blocks across the sheet, in order
    int lastColumn = 0;                // the last column printed
    // Rows 1..headRows hold lines merged across the table (the approval head, the title): when the table goes
    // over several pages across, they are merged across the first page's columns only, so that no page edge
    // cuts them.
    int headRows = 0;
};

// The blocks of a grid print of the main or the current timetable: bands of objects down the sheet (`bands`, their
// first rows) and days or dates across it (`blocks`, their first columns), with the title rows 4 to 8, the four lead
// columns and the three head rows every grid print has.
PageBlocks GridPageBlocks(const QList<int>& bands, int lastRow, const QList<int>& blocks, int lastColumn);

// Sets the sheet's scale (fitting the page's width when that scale reads, else the least scale) and its page
// breaks between blocks, with the title rows and lead columns on every page. Called last, just before the save:
// the breaks are written by that save.
void PaginateBlocks(xl::Worksheet& ws, const PageBlocks& b);

// The same for a sheet laid out before PutUtv: its rows move down by the approval head PutUtv inserted above the
// table, and the last row takes the signature line it wrote below.
void PaginateBelowApproval(xl::Worksheet& ws, PageBlocks b);
