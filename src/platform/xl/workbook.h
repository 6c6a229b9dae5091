#pragma once
// The workbook model the prints write into: an application with its workbooks, each
// with its sheets of cells, styles and merges, offering the operations the prints use
// of a spreadsheet program's automation interface, under the same names. Rows and
// columns count from 1. Failures raise vb::RuntimeError with the spreadsheet's
// numbers (1004 for an operation the sheet refuses, 9 for a missing sheet).
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "mergeareas.h"
#include "style.h"
#include "xlconst.h"

namespace xl {

class Application;
class Workbook;
class Worksheet;
class Range;

namespace detail {
// The cells of sheet rows moved aside to make room for new ones, since the program started: a block filled into a
// long row is to move the row's cells once, not once for each new cell.
size_t RowEntryMoves();
}  // namespace detail

// A cell's content: empty, a number (dates are numbers with a date format), a text or a truth value.
using CellValue = std::variant<std::monostate, double, QString, bool>;

struct Cell {
    CellValue value;
    uint32_t style = 0;
};

// A row a sheet's stream gives when the workbook is written: its height (-1 the sheet's default) and its cells by
// column, in ascending order; a cell's style is one of the workbook's.
struct StreamedRow {
    double height = -1;
    std::vector<std::pair<int, Cell>> cells;
};
// Thrown by a sheet's stream to stop the writing: the file is not written, and the exception goes on to the caller.
struct WriteStopped {};

// "A1", "A1:C3", "3:5", "B:D" (with or without $) to a block; throws 1004 on a bad address.
Rect ParseAddress(const QString& address);
// The column letters of a column number (1 -> "A", 28 -> "AB").
QString ColumnLetters(int column);
// "A1" or "A1:C3" of a block.
QString AddressOf(const Rect& r);

// Page settings of a sheet, in the automation interface's units (margins in points).
struct PageSetup {
    int Orientation = xlPortrait;
    int PaperSize = xlPaperA4;
    double LeftMargin = 50.4, RightMargin = 50.4, TopMargin = 54, BottomMargin = 54;
    double HeaderMargin = 21.6, FooterMargin = 21.6;
    int Zoom = 100;                              // 0 (False): fit to FitToPagesWide x FitToPagesTall pages
    int FitToPagesWide = 1, FitToPagesTall = 1;  // 0 (False): as many as needed
    QString PrintTitleRows;                      // "$1:$3" or empty
    QString PrintTitleColumns;                   // "$A:$B" or empty
    bool CenterHorizontally = false, CenterVertically = false;
    bool PrintGridlines = false;
    QString LeftHeader, CenterHeader, RightHeader, LeftFooter, CenterFooter, RightFooter;
    bool operator==(const PageSetup&) const = default;
};

// Points of inches and centimetres, as the application converts them.
inline double InchesToPoints(double inches) { return inches * 72.0; }
inline double CentimetersToPoints(double cm) { return cm * 72.0 / 2.54; }

class FontRef;
class InteriorRef;
class BorderRef;
class BordersRef;

// ---- Range ----

class Range {
public:
    Range(Worksheet* sheet, const Rect& rect);

    Worksheet* Parent() const { return ws_; }
    const Rect& rect() const { return rect_; }
    int Row() const { return rect_.r1; }
    int Column() const { return rect_.c1; }
    int RowsCount() const { return rect_.rows(); }
    int ColumnsCount() const { return rect_.cols(); }
    qint64 Count() const { return qint64(rect_.rows()) * rect_.cols(); }
    QString Address() const { return AddressOf(rect_); }

    // The value of the top-left cell: invalid when empty, a double, a QString, a bool, or a
    // QDateTime when the number carries a date format.
    QVariant Value() const;
    // Writes every cell of the range. A text beginning with an apostrophe is kept as the text
    // after it; other texts that read as numbers or dates (dd.mm.yyyy) become numbers or
    // dates, as a spreadsheet does with typed input; an empty text empties the cell.
    void setValue(const QVariant& v);
    // Writing a formula property with a value writes the value; formulas are not computed,
    // so a text beginning with "=" stays a text.
    void setFormulaR1C1(const QVariant& v);
    // The last cell in use of the sheet (xlCellTypeLastCell); other kinds raise 1004.
    Range SpecialCells(int type) const;
    // The shown text of the top-left cell (numbers with a decimal comma, dates dd.mm.yyyy).
    QString Text() const;

    void Merge(bool across = false);
    void UnMerge();
    bool MergeCells() const;
    Range MergeArea() const;

    void Select() const;
    void Activate() const;
    void ClearContents();

    // Copies the range to the clipboard (copy mode on), or straight to a destination.
    void Copy() const;
    void Copy(const Range& destination) const;
    // Pastes the clipboard here: everything, values only or formats only.
    void PasteSpecial(int paste = xlPasteAll);
    // Inserts cells of this range's shape, or the copied cells when copy mode is on,
    // shifting the cells in the way down or to the right (0: by the range's shape).
    void Insert(int shift = 0);
    // Deletes the cells, shifting the cells after them up or to the left (0: by the shape).
    void Delete(int shift = 0);

    double RowHeight() const;
    void setRowHeight(double points);
    double ColumnWidth() const;
    void setColumnWidth(double width);  // 0 hides the columns
    bool Hidden() const;
    void setHidden(bool on);

    int HorizontalAlignment() const;
    void setHorizontalAlignment(int a);
    int VerticalAlignment() const;
    void setVerticalAlignment(int a);
    bool WrapText() const;
    void setWrapText(bool on);
    bool ShrinkToFit() const;
    void setShrinkToFit(bool on);
    int Orientation() const;  // xlHorizontal, xlUpward, xlDownward, xlVertical or degrees
    void setOrientation(int o);
    int IndentLevel() const;
    void setIndentLevel(int level);
    QString NumberFormat() const;
    void setNumberFormat(const QString& format);

    FontRef Font() const;
    InteriorRef Interior() const;
    BordersRef Borders() const;
    BorderRef Borders(int index) const;

    // The style of the top-left cell.
    const Style& style() const;

private:
    Worksheet* ws_;
    Rect rect_;
};

// ---- Range properties reached through a range ----

class FontRef {
public:
    explicit FontRef(const Range& r);
    bool Bold() const;
    void setBold(bool on);
    bool Italic() const;
    void setItalic(bool on);
    bool Strikethrough() const;
    void setStrikethrough(bool on);
    double Size() const;
    void setSize(double points);
    QString Name() const;
    void setName(const QString& name);
    int Underline() const;  // xlUnderlineStyle...
    void setUnderline(int style);
    int32_t Color() const;  // 0xBBGGRR, kAutoColor for automatic
    void setColor(int32_t bgr);
    int ColorIndex() const;
    void setColorIndex(int index);

private:
    Range r_;
};

class InteriorRef {
public:
    explicit InteriorRef(const Range& r);
    int32_t Color() const;  // 0xBBGGRR; kAutoColor when there is no fill
    void setColor(int32_t bgr);
    int ColorIndex() const;  // xlColorIndexNone when there is no fill
    void setColorIndex(int index);
    int Pattern() const;  // xlPatternSolid or xlPatternNone (others by their file number)
    void setPattern(int pattern);

private:
    Range r_;
};

// One border of a range by index 5..12 (xlDiagonalDown ... xlInsideHorizontal).
class BorderRef {
public:
    BorderRef(const Range& r, int index);
    int LineStyle() const;
    void setLineStyle(int lineStyle);
    int Weight() const;
    void setWeight(int weight);
    int ColorIndex() const;
    void setColorIndex(int index);
    int32_t Color() const;
    void setColor(int32_t bgr);

private:
    Range r_;
    int index_;
};

// All borders of a range at once: the four edges and the inside lines.
class BordersRef {
public:
    explicit BordersRef(const Range& r) : r_(r) {}
    BorderRef operator()(int index) const { return BorderRef(r_, index); }
    BorderRef Item(int index) const { return BorderRef(r_, index); }
    void setLineStyle(int lineStyle);
    void setWeight(int weight);
    void setColorIndex(int index);

private:
    Range r_;
};

// ---- Worksheet ----

struct RowInfo {
    double height = -1;  // points; -1 the sheet's default
    bool hidden = false;
    bool hasStyle = false;
    uint32_t style = 0;
    bool operator==(const RowInfo&) const = default;
};

struct ColInfo {
    double width = -1;  // characters; -1 the sheet's default
    bool hidden = false;
    uint32_t style = 0;
    bool operator==(const ColInfo&) const = default;
};

class Worksheet {
public:
    Worksheet(Workbook* book, const QString& name);

    Workbook* Parent() const { return book_; }
    Application* app() const;
    QString Name() const { return name_; }
    // Renames the sheet; a name that is empty, longer than 31 characters, holds one of
    // : \ / ? * [ ] or is taken by another sheet is refused with error 1004.
    void setName(const QString& name);
    int Index() const;

    xl::Range Cells() const;
    xl::Range Cells(int row, int column) const;
    xl::Range Range(const QString& address) const;
    xl::Range Range(const xl::Range& from, const xl::Range& to) const;
    xl::Range Rows(int row) const;
    xl::Range Rows(int first, int last) const;
    xl::Range Rows(const QString& address) const;  // "3:5"
    xl::Range Columns(int column) const;
    xl::Range Columns(int first, int last) const;
    xl::Range Columns(const QString& address) const;  // "B:D" or "B"
    // The block from A1 to the last used row and column (values or formats).
    xl::Range UsedRange() const;
    // The last cell in use (SpecialCells(xlCellTypeLastCell)).
    xl::Range LastCell() const;

    void Select();
    void Activate();
    // Deletes the sheet; the last sheet of a workbook cannot be deleted (1004).
    void Delete();
    // A copy of the sheet after the given sheet (or at the end), named "name (2)" ...; it becomes active.
    Worksheet* Copy(Worksheet* after = nullptr);
    // Pastes the clipboard at the selection, or at the given destination.
    void Paste();
    void Paste(const xl::Range& destination);

    xl::PageSetup& PageSetup() { return pageSetup_; }
    const xl::PageSetup& PageSetup() const { return pageSetup_; }
    xl::Range Selection() const;
    xl::Range ActiveCell() const;

    // ---- The model underneath (reader, writer, tests) ----
    const Cell* cell(int row, int column) const;
    uint32_t styleAt(int row, int column) const;
    const Style& styleOf(int row, int column) const;
    CellValue valueAt(int row, int column) const;
    void setCell(int row, int column, const CellValue& v, uint32_t style);
    int rowCount() const { return int(rows_.size()); }  // rows that carry cells or settings
    int lastUsedRow() const;
    int lastUsedColumn() const;
    int columnInfoCount() const { return int(cols_.size()); }
    const RowInfo& rowInfo(int row) const;
    const ColInfo& colInfo(int column) const;
    RowInfo& rowInfoRef(int row);
    ColInfo& colInfoRef(int column);
    const std::vector<Rect>& merges() const { return merges_.list(); }
    void addMerge(const Rect& r);
    // Calls f(row, column, cell) for the cells present in the block, row by row.
    template <class F>
    void forEachCell(const Rect& r, F&& f) const;
    double defaultRowHeight = 15;
    double defaultColWidth = 8.43;
    bool standardHeightSet = false;
    double rowHeight(int row) const;       // shown height, 0 when hidden
    double columnWidth(int column) const;  // shown width, 0 when hidden

    // The sheet's rows from `firstRow` on come from a stream when the workbook is written, one at a time as it gives
    // them (false: no more), straight into the file: a print of a hundred thousand rows never holds them all. The
    // model's own rows from there on are not written. `start` makes the stream of each writing, from the first row.
    using RowStream = std::function<bool(StreamedRow&)>;
    void setRowStream(int firstRow, std::function<RowStream()> start);
    int streamFrom() const { return streamFrom_; }
    // A new stream for a writing (none when the sheet has none).
    RowStream rowStream() const { return startStream_ ? startStream_() : RowStream(); }

private:
    friend class xl::Range;
    friend class FontRef;
    friend class InteriorRef;
    friend class BorderRef;
    friend class BordersRef;
    friend class BorderAccess;
    friend class Workbook;
    friend class Application;

    struct Entry {
        int col;
        Cell cell;
    };
    struct RowData {
        std::vector<Entry> cells;  // by column
        RowInfo info;
    };

    Cell& touchCell(int r, int c);
    // Makes the cells of columns `cols` (ascending) of row r exist in one pass over the row, as touchCell makes
    // each: a block filled into a row that holds cells to its right would otherwise move the row's tail once per
    // cell (a period print pastes hundreds of blocks into rows thousands of cells long).
    void touchCells(int r, const std::vector<int>& cols);
    void touchSpan(int r, int c1, int c2);
    RowData& rowData(int r);
    // Gives every cell of the block (and, for whole rows or columns, their own formats) the
    // style that f makes of its present style at that place.
    template <class F>
    void modifyStyles(const Rect& r, F&& f);
    void checkMergesForShift(const Rect& band, bool down) const;
    void shiftDown(int r1, int c1, int c2, int n);
    void shiftRight(int r1, int r2, int c1, int n);
    void removeDown(const Rect& r);
    void removeRight(const Rect& r);
    void insertCells(const Rect& r, bool down);
    void insertBlock(const Rect& r, bool down);
    void deleteBlock(const Rect& r, bool up);
    void moveTitles(const Rect& r, bool rows, int n);
    void deleteCells(const Rect& r, bool up);
    void clearBlock(const Rect& r, bool values, bool formats);
    void select(const Rect& r);

    Workbook* book_;
    QString name_;
    std::vector<RowData> rows_;
    std::vector<ColInfo> cols_;
    MergeAreas merges_;
    xl::PageSetup pageSetup_;
    int streamFrom_ = 0;
    std::function<RowStream()> startStream_;
    Rect selection_{1, 1, 1, 1};
    int activeRow_ = 1, activeCol_ = 1;
};

template <class F>
void Worksheet::forEachCell(const Rect& r, F&& f) const {
    const int last = std::min(r.r2, int(rows_.size()));
    for (int row = r.r1; row <= last; ++row)
        for (const Entry& e : rows_[row - 1].cells)
            if (e.col >= r.c1 && e.col <= r.c2) f(row, e.col, e.cell);
}

// ---- Workbook ----

class Sheets;

class Workbook {
public:
    explicit Workbook(Application* app);

    Application* Parent() const { return app_; }
    StylePool& styles() { return styles_; }
    const StylePool& styles() const { return styles_; }

    int SheetCount() const { return int(sheets_.size()); }
    // A sheet by number from 1 or by name (case-insensitive); error 9 when there is none.
    Worksheet* Worksheets(int index) const;
    Worksheet* Worksheets(const QString& name) const;
    Worksheet* Sheets(int index) const { return Worksheets(index); }
    Worksheet* Sheets(const QString& name) const { return Worksheets(name); }
    // A new empty sheet after the given one (or at the end), named "ЛистN"; it becomes active.
    Worksheet* AddSheet(Worksheet* after = nullptr);
    Worksheet* ActiveSheet() const;

    // Writes the workbook as .xlsx. A path ending in ".xls" is saved with ".xlsx"
    // instead (the first free such name). Failures raise 1004; on success FullName is the file.
    void SaveAs(const QString& path);
    void Close();
    QString FullName() const { return fullName_; }
    QString Name() const;
    bool Saved() const { return saved_; }

    // Model access.
    const std::vector<std::unique_ptr<Worksheet>>& sheets() const { return sheets_; }
    int activeIndex() const { return active_; }
    void setActiveIndex(int i) { active_ = i; }
    Worksheet* appendSheet(const QString& name);
    void removeAllSheets() {
        sheets_.clear();
        active_ = 0;
    }
    QString uniqueSheetName(const QString& base) const;

private:
    friend class Worksheet;
    friend class Application;
    friend class WorkbooksRef;
    Application* app_;
    StylePool styles_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    int active_ = 0;
    QString fullName_;
    QString title_;
    bool saved_ = false;
    bool shown_ = false;
};

// ---- Application ----

class Application;

// The Workbooks collection of the application.
class WorkbooksRef {
public:
    explicit WorkbooksRef(Application* app) : app_(app) {}
    // A new workbook, empty or made from a template (.xlsx); a template that is missing or
    // cannot be read raises 1004 and adds nothing.
    Workbook* Add(const QString& templatePath = QString()) const;
    // Opens an .xlsx file; 1004 when it cannot be read.
    Workbook* Open(const QString& path) const;
    int Count() const;

private:
    Application* app_;
};

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    WorkbooksRef Workbooks() { return WorkbooksRef(this); }
    // The workbook a print works in: made from the template, or empty when the template
    // cannot be used (error 1004), so the print goes on without it.
    Workbook* AddWorkbook(const QString& templatePath);

    Workbook* ActiveWorkbook() const;
    Worksheet* ActiveSheet() const;
    xl::Range Selection() const;
    xl::Range ActiveCell() const;
    // Shortcuts to the active sheet.
    xl::Range Cells(int row, int column) const;
    xl::Range Cells() const;
    xl::Range Range(const QString& address) const;
    xl::Range Range(const xl::Range& from, const xl::Range& to) const;
    xl::Range Rows(int row) const;
    xl::Range Rows(const QString& address) const;
    xl::Range Columns(int column) const;
    xl::Range Columns(const QString& address) const;

    bool Visible() const { return visible_; }
    // Showing the application hands every workbook to the desktop's spreadsheet program:
    // its saved file, or a copy written to the temporary folder when it was never saved.
    void setVisible(bool on);
    bool DisplayAlerts = true;
    bool ScreenUpdating = true;
    bool CutCopyMode() const { return clip_ != nullptr; }
    void setCutCopyMode(bool on);

    // Model access.
    const std::vector<std::unique_ptr<Workbook>>& workbooks() const { return books_; }
    void closeWorkbook(Workbook* wb);
    void activateWorkbook(Workbook* wb);

    // What Copy put on the clipboard.
    struct Clip {
        Worksheet* sheet = nullptr;
        Rect rect;
        std::vector<std::pair<std::pair<int, int>, Cell>> cells;  // offsets from the top-left
        std::vector<Rect> merges;                                 // offsets from the top-left, 0-based
        std::vector<RowInfo> rowInfos;                            // whole rows copied
        std::vector<ColInfo> colInfos;                            // whole columns copied
    };
    const Clip* clip() const { return clip_.get(); }
    void setClip(std::unique_ptr<Clip> c) { clip_ = std::move(c); }
    static std::unique_ptr<Clip> takeCopy(const Worksheet& ws, const Rect& r);
    // Writes a copy at a place: values and/or formats, merges and (whole rows/columns) sizes.
    static void pasteClip(const Clip& clip, Worksheet& dest, int row, int column, int what);

private:
    std::vector<std::unique_ptr<Workbook>> books_;
    Workbook* active_ = nullptr;
    std::unique_ptr<Clip> clip_;
    bool visible_ = false;
    int untitled_ = 0;
    friend class WorkbooksRef;
};

}  // namespace xl
