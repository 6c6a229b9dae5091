#pragma once
// The common work of the printed reports on the workbook model: the grid of the selection, the removal
// of the columns the user unticked in the column chooser, and a whole report list written into the
// active sheet (headers in rows 5 and 6, one row per list row from row 7, a totals row, borders).
// Every step that the sheet refuses is skipped; nothing is reported here, the print command that calls
// these routines reports the outcome of the whole print.
#include <QString>
#include <QVariantList>
#include <optional>

class QTreeWidget;

namespace xl {
class Application;
struct Style;
}

// Draws the selection's grid: no diagonals, a medium outline and, when `outlineOnly` is 0, thin inner
// lines (any other value leaves the inner lines as they are).
void XlBorders(xl::Application& app, int outlineOnly);

// Deletes the sheet columns whose character in the flags text (per-user setting `flagsKey`, one
// character per caption, "0" omitted; a missing character counts as "1") is "0", and merges cells 1 to
// 7 of rows 1 and 2. `perSub`: the flags text has one character per sub-column of the expanded column;
// `numbered`: sheet column 1 holds the running number. Returns the number of columns deleted.
int XlPrepare(xl::Application& app, const QVariantList& captions, const QString& flagsKey, int expandedPos, bool perSub,
              bool numbered);

// Writes the list into the active sheet below the caller's title rows 1 to 4. `listTotals`: the list
// brings its own "ИТОГО:" rows (they are printed and restart the running number in column 1); otherwise
// such rows are left out and a totals row "Итого:" is computed from `firstTotalsCol` on. `trailing`:
// caption entries before the last one that are not printed. `labelCol` 0 stands for 2 and becomes 2
// once a row is read. `unused` is accepted as the callers pass it.
void LVToExcel(xl::Application& app, const QTreeWidget* lv, const QVariantList& captions, int expandedPos,
               bool selectedOnly, const QString& flagsKey, int firstTotalsCol, int unused, int trailing, bool perSub,
               int& labelCol, bool listTotals);

// The lines a text takes in a cell `widthChars` wide (the sheet's column width unit, the width of a digit of
// the standard font) at `points` font size when the cell wraps: words go to the next line when they do not
// fit, a word longer than a line breaks where it must. Measured a little wide, so that a spreadsheet program
// with other font metrics does not need a line more.
int WrappedLines(const QString& text, double widthChars, double points);

// The font size at which the longest word of `text` fits a cell `widthChars` wide on one line, measured as
// WrappedLines measures; `points` when it fits already. Not below 5 points.
double PointsForLongestWord(const QString& text, double widthChars, double points);
// Wraps the cell (r, c) of the active sheet (the merged area it starts, when merged) between words: the font
// is made smaller where a word would not fit its width, so that no word is broken or cut.
void WrapBetweenWords(xl::Application& app, int r, int c);

// Raises the rows r1..r2 of the active sheet, columns c1..c2, to the height their wrapping cells need: a cell
// merged over several columns takes their widths together, one merged over several rows shares its height
// among them. A row is never made lower than it is.
void FitWrappedRows(xl::Application& app, int r1, int r2, int c1, int c2);

// Wraps every text of the block r1..r2, c1..c2 of the active sheet that would not fit on one line of its cell,
// between words as WrapBetweenWords does, and raises the rows to the height their texts need: a printed list
// shows every text whole, however narrow the template's column.
void WrapLongTexts(xl::Application& app, int r1, int r2, int c1, int c2);
// What WrapLongTexts makes of one cell holding `text` in `width` characters of column with the look `style`: none when
// the text stays as it is; otherwise the font size it takes (its longest word on one line) and the height its lines
// need. A print that writes its rows straight into the file fits each cell by this.
struct LongTextFit {
    double points;
    double height;
};
std::optional<LongTextFit> FitLongText(const QString& text, double width, const xl::Style& style);

// Raises the rows of the merged area that starts at (r, c) of the active sheet until its turned text (a day
// label written upwards) fits the area's height on its longest line, so that no letter of it is cut.
void FitTurnedLabel(xl::Application& app, int r, int c);
