// The sheet: sparse rows of cells, row and column settings, merges, and the shifting of
// cells that inserting and deleting do.
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <numeric>

#include "platform/compat/vberror.h"
#include "workbook.h"

namespace xl {

namespace {
// Does not return, so callers such as ParseAddress can use it as the last word of a branch without
// a value to give back.
[[noreturn]] void refuse(const QString& what) { throw vb::RuntimeError(1004, what); }

// The rowInfo and colInfo lookups return references to these for places past the vectors' ends, so
// asking about a row or column never makes the sheet grow.
const RowInfo kNoRowInfo{};
const ColInfo kNoColInfo{};
}  // namespace

// ---- addresses ----

QString ColumnLetters(int column) {
    // The letters are digits from 1 to 26 with no zero, hence the minus one before both the
    // remainder and the division. For 28: 27 % 26 = 1 gives "B", 27 / 26 = 1 is left, which gives
    // "A", so "AB". Zero or less gives an empty text.
    QString s;
    while (column > 0) {
        const int d = (column - 1) % 26;
        s.prepend(QChar(u'A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

QString AddressOf(const Rect& r) {
    if (r.entireRows()) return QStringLiteral("%1:%2").arg(r.r1).arg(r.r2);
    if (r.entireColumns()) return ColumnLetters(r.c1) + u':' + ColumnLetters(r.c2);
    const QString a = ColumnLetters(r.c1) + QString::number(r.r1);
    if (r.r1 == r.r2 && r.c1 == r.c2) return a;
    return a + u':' + ColumnLetters(r.c2) + QString::number(r.r2);
}

// Zero stands for "not given" in rows and cols, and the pattern of zeros then tells whole rows,
// whole columns and cell blocks apart.
Rect ParseAddress(const QString& address) {
    // Both parts are optional so that one pattern serves "A1", "3" and "B"; a lone "$" matches too
    // and is refused below by the kind check. The limits of three letters and seven digits keep
    // the numbers far from overflowing an int.
    static const QRegularExpression part(QStringLiteral("^\\$?([A-Za-z]{0,3})\\$?([0-9]{0,7})$"));
    const QStringList halves = QString(address).remove(u' ').split(u':');
    if (halves.isEmpty() || halves.size() > 2) refuse(QStringLiteral("Неверный адрес диапазона \"%1\"").arg(address));
    int rows[2] = {0, 0}, cols[2] = {0, 0};
    for (int i = 0; i < halves.size(); ++i) {
        const auto m = part.match(halves[i]);
        if (!m.hasMatch() || halves[i].isEmpty())
            refuse(QStringLiteral("Неверный адрес диапазона \"%1\"").arg(address));
        int col = 0;
        // "AB" gives 1 for A, then 1 * 26 + 2 = 28, the reverse of ColumnLetters.
        for (QChar ch : m.captured(1)) col = col * 26 + (ch.toUpper().unicode() - u'A' + 1);
        cols[i] = col;
        rows[i] = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        // A row written as 0 must be refused here: "A0" would otherwise look like a column without
        // a row and be taken for the whole of column A.
        if (!m.captured(2).isEmpty() && rows[i] == 0)
            refuse(QStringLiteral("Неверный адрес диапазона \"%1\"").arg(address));
    }
    // A single part is a block onto itself, so "3" means the whole of row 3 and "B" the whole of
    // column B.
    if (halves.size() == 1) rows[1] = rows[0], cols[1] = cols[0];
    Rect r;
    // Both halves must be of one kind: "A1:3" falls through to the refusal. The corners may come
    // in either order, "C3:A1" giving the same block as "A1:C3".
    if (cols[0] == 0 && cols[1] == 0 && rows[0] > 0 && rows[1] > 0) {
        r = {std::min(rows[0], rows[1]), 1, std::max(rows[0], rows[1]), kMaxCols};
    } else if (rows[0] == 0 && rows[1] == 0 && cols[0] > 0 && cols[1] > 0) {
        r = {1, std::min(cols[0], cols[1]), kMaxRows, std::max(cols[0], cols[1])};
    } else if (rows[0] > 0 && rows[1] > 0 && cols[0] > 0 && cols[1] > 0) {
        r = {std::min(rows[0], rows[1]), std::min(cols[0], cols[1]), std::max(rows[0], rows[1]),
             std::max(cols[0], cols[1])};
    } else {
        refuse(QStringLiteral("Неверный адрес диапазона \"%1\"").arg(address));
    }
    // The near corner is the smaller one and already at least 1, so only the far corner can leave
    // the sheet.
    if (r.r2 > kMaxRows || r.c2 > kMaxCols) refuse(QStringLiteral("Неверный адрес диапазона \"%1\"").arg(address));
    return r;
}

// ---- Worksheet ----

Worksheet::Worksheet(Workbook* book, const QString& name) : book_(book), name_(name) {}

Application* Worksheet::app() const { return book_->Parent(); }

// An empty start takes the stream away again, and streamFrom_ of 0 marks a sheet without one. The
// test of start has to come before the move, which leaves it unspecified.
void Worksheet::setRowStream(int firstRow, std::function<RowStream()> start) {
    streamFrom_ = start ? std::max(firstRow, 1) : 0;
    startStream_ = std::move(start);
}

void Worksheet::setName(const QString& name) {
    static const QRegularExpression bad(QStringLiteral("[:\\\\/?*\\[\\]]"));
    // An apostrophe at either end is refused too: the file format cannot hold it there, and a name taken here
    // would fail the whole save at its end.
    if (name.isEmpty() || name.size() > 31 || name.contains(bad) || name.startsWith(u'\'') || name.endsWith(u'\''))
        refuse(QStringLiteral("Недопустимое имя листа \"%1\"").arg(name));
    // The sheet itself is skipped, so its name can be changed in letter case only.
    for (const auto& s : book_->sheets_)
        if (s.get() != this && s->name_.compare(name, Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("Имя листа \"%1\" уже занято").arg(name));
    name_ = name;
}

int Worksheet::Index() const {
    // Counts from 1, while the workbook's active_ counts from 0; callers subtract one. A sheet
    // that is not in the workbook's list gives 0.
    for (size_t i = 0; i < book_->sheets_.size(); ++i)
        if (book_->sheets_[i].get() == this) return int(i) + 1;
    return 0;
}

// A range holds a pointer through which the sheet can be changed, so these const lookups cast
// constness away; a const sheet does not give read-only ranges.
xl::Range Worksheet::Cells() const { return xl::Range(const_cast<Worksheet*>(this), {1, 1, kMaxRows, kMaxCols}); }

xl::Range Worksheet::Cells(int row, int column) const {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxCols)
        refuse(QStringLiteral("Нет ячейки (%1, %2)").arg(row).arg(column));
    return xl::Range(const_cast<Worksheet*>(this), {row, column, row, column});
}

xl::Range Worksheet::Range(const QString& address) const {
    return xl::Range(const_cast<Worksheet*>(this), ParseAddress(address));
}

// The smallest block holding both ranges, whichever comes first: C3 and A1:B2 give A1:C3. It lies
// on this sheet, as only the rectangles of the two are read.
xl::Range Worksheet::Range(const xl::Range& from, const xl::Range& to) const {
    const Rect a = from.rect(), b = to.rect();
    return xl::Range(const_cast<Worksheet*>(this),
                     {std::min(a.r1, b.r1), std::min(a.c1, b.c1), std::max(a.r2, b.r2), std::max(a.c2, b.c2)});
}

xl::Range Worksheet::Rows(int row) const { return Rows(row, row); }
xl::Range Worksheet::Rows(int first, int last) const {
    if (first < 1 || last > kMaxRows || first > last) refuse(QStringLiteral("Нет строк %1:%2").arg(first).arg(last));
    return xl::Range(const_cast<Worksheet*>(this), {first, 1, last, kMaxCols});
}
// Only the rows of the address count: "B2:D5" gives the whole of rows 2 to 5.
xl::Range Worksheet::Rows(const QString& address) const {
    const Rect r = ParseAddress(address.contains(u':') ? address : address + u':' + address);
    return Rows(r.r1, r.r2);
}
xl::Range Worksheet::Columns(int column) const { return Columns(column, column); }
xl::Range Worksheet::Columns(int first, int last) const {
    if (first < 1 || last > kMaxCols || first > last) refuse(QStringLiteral("Нет столбцов %1:%2").arg(first).arg(last));
    return xl::Range(const_cast<Worksheet*>(this), {1, first, kMaxRows, last});
}
// Only the columns of the address count: "B2:D5" gives the whole of columns B to D.
xl::Range Worksheet::Columns(const QString& address) const {
    const Rect r = ParseAddress(address.contains(u':') ? address : address + u':' + address);
    return Columns(r.c1, r.c2);
}

// Rows at the end may carry only a height or a format, so the search goes back to the last one
// with cells. A cell that has a style but no content counts as used. An empty sheet gives 0.
int Worksheet::lastUsedRow() const {
    for (int r = int(rows_.size()); r >= 1; --r)
        if (!rows_[r - 1].cells.empty()) return r;
    return 0;
}

int Worksheet::lastUsedColumn() const {
    int c = 0;
    // Entries are kept in column order, so the last one of a row is its rightmost.
    for (const RowData& row : rows_)
        if (!row.cells.empty()) c = std::max(c, row.cells.back().col);
    return c;
}

xl::Range Worksheet::UsedRange() const {
    // An empty sheet still gives A1, since a range needs at least one cell.
    return xl::Range(const_cast<Worksheet*>(this), {1, 1, std::max(1, lastUsedRow()), std::max(1, lastUsedColumn())});
}

// Unlike UsedRange, this counts merged areas too, which may reach past the last stored cell.
xl::Range Worksheet::LastCell() const {
    int r = std::max(1, lastUsedRow()), c = std::max(1, lastUsedColumn());
    for (const Rect& m : merges_.list()) r = std::max(r, m.r2), c = std::max(c, m.c2);
    return Cells(r, c);
}

void Worksheet::Select() { Activate(); }

void Worksheet::Activate() {
    book_->active_ = Index() - 1;
    if (app()) app()->activateWorkbook(book_);
}

void Worksheet::Delete() {
    if (book_->sheets_.size() <= 1) refuse(QStringLiteral("Нельзя удалить единственный лист книги"));
    Application* a = app();
    // The clipboard keeps a pointer to the sheet it was copied from, so copy mode must end before
    // that sheet is destroyed.
    if (a && a->clip() && a->clip()->sheet == this) a->setCutCopyMode(false);
    const int i = Index() - 1;
    // Taken aside because the erase below destroys this object, after which no member may be
    // touched.
    Workbook* book = book_;
    // Keeps the active sheet the same when one before it goes: with active_ 2, deleting index 0
    // gives 1. When the active sheet itself goes, the one before it takes over, or the next one if
    // it was the first.
    if (book->active_ >= i && book->active_ > 0) --book->active_;
    book->sheets_.erase(book->sheets_.begin() + i);  // destroys this
}

// The copy stays in the same workbook, so the style numbers in its cells, rows and columns refer
// to the same pool and need no translation.
Worksheet* Worksheet::Copy(Worksheet* after) {
    auto copy = std::make_unique<Worksheet>(book_, book_->uniqueSheetName(name_));
    copy->rows_ = rows_;
    copy->cols_ = cols_;
    copy->merges_ = merges_;
    copy->pageSetup_ = pageSetup_;
    copy->defaultRowHeight = defaultRowHeight;
    copy->defaultColWidth = defaultColWidth;
    copy->standardHeightSet = standardHeightSet;
    copy->selection_ = selection_;
    copy->activeRow_ = activeRow_;
    copy->activeCol_ = activeCol_;
    // Index counts from 1, so the number of the given sheet is also the zero-based place right
    // behind it.
    const int at = after ? after->Index() : int(book_->sheets_.size());
    Worksheet* result = copy.get();
    book_->sheets_.insert(book_->sheets_.begin() + at, std::move(copy));
    book_->active_ = at;
    return result;
}

void Worksheet::Paste() { Paste(Selection()); }

void Worksheet::Paste(const xl::Range& destination) {
    Application* a = app();
    if (!a || !a->clip()) refuse(QStringLiteral("Нечего вставить: буфер обмена пуст"));
    // PasteSpecial is not const, so it is called on a temporary copy of the range; the copy refers
    // to the same cells.
    xl::Range(destination).PasteSpecial(xlPasteAll);
}

xl::Range Worksheet::Selection() const { return xl::Range(const_cast<Worksheet*>(this), selection_); }
xl::Range Worksheet::ActiveCell() const { return Cells(activeRow_, activeCol_); }

// The active cell is the top-left one of the selection, and both must change together.
void Worksheet::select(const Rect& r) {
    selection_ = r;
    activeRow_ = r.r1;
    activeCol_ = r.c1;
}

// ---- the cells ----

const Cell* Worksheet::cell(int r, int c) const {
    // Entries are sorted by column, which every change to a row must keep, or this binary search
    // misses cells. The pointer returned lasts only until the row or the list of rows changes.
    if (r < 1 || r > int(rows_.size())) return nullptr;
    const auto& cells = rows_[r - 1].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), c, [](const Entry& e, int col) { return e.col < col; });
    return it != cells.end() && it->col == c ? &it->cell : nullptr;
}

// Makes the row exist, with all rows before it, and needs r of at least 1. Growing may move the
// rows, so references to rows taken earlier must not be used after a call.
Worksheet::RowData& Worksheet::rowData(int r) {
    if (r > int(rows_.size())) rows_.resize(r);
    return rows_[r - 1];
}

RowInfo& Worksheet::rowInfoRef(int row) { return rowData(row).info; }

// Grows the list like rowData does, so references to column settings taken earlier may become
// stale.
ColInfo& Worksheet::colInfoRef(int column) {
    if (column > int(cols_.size())) cols_.resize(column);
    return cols_[column - 1];
}

const RowInfo& Worksheet::rowInfo(int row) const {
    return row >= 1 && row <= int(rows_.size()) ? rows_[row - 1].info : kNoRowInfo;
}

const ColInfo& Worksheet::colInfo(int column) const {
    return column >= 1 && column <= int(cols_.size()) ? cols_[column - 1] : kNoColInfo;
}

// The cell's own style wins, then the row's, then the column's. The row needs its hasStyle flag
// because its style may be 0 and must still hide the column's; a column without a format simply
// has 0.
uint32_t Worksheet::styleAt(int r, int c) const {
    if (const Cell* x = cell(r, c)) return x->style;
    const RowInfo& ri = rowInfo(r);
    if (ri.hasStyle) return ri.style;
    return colInfo(c).style;
}

const Style& Worksheet::styleOf(int r, int c) const { return book_->styles_.at(styleAt(r, c)); }

CellValue Worksheet::valueAt(int r, int c) const {
    const Cell* x = cell(r, c);
    return x ? x->value : CellValue{};
}

namespace {
std::atomic<size_t> g_rowEntryMoves{0};  // entries moved aside for a new cell, since the program started
}  // namespace

// Relaxed order is enough, since the count stands alone and guards no other data.
size_t detail::RowEntryMoves() { return g_rowEntryMoves.load(std::memory_order_relaxed); }

// Returns the cell, making an empty one if needed with the style its place already shows, so that
// making it does not change the sheet's look. The reference is good only until the row or the list
// of rows next changes.
Cell& Worksheet::touchCell(int r, int c) {
    auto& cells = rowData(r).cells;
    // Rows filled from left to right take this path, which appends without a search or a move.
    if (cells.empty() || cells.back().col < c) {
        const uint32_t st = styleAt(r, c);
        cells.push_back({c, Cell{{}, st}});
        return cells.back().cell;
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), c, [](const Entry& e, int col) { return e.col < col; });
    if (it != cells.end() && it->col == c) return it->cell;
    const uint32_t st = styleAt(r, c);
    // Counts the entries to the right that the insert pushes along: with columns 1, 2, 5 and 6
    // present, touching 3 counts 2.
    g_rowEntryMoves.fetch_add(size_t(cells.end() - it), std::memory_order_relaxed);
    it = cells.insert(it, {c, Cell{{}, st}});
    return it->cell;
}

// The columns must be ascending and without repeats: a missing column named twice would get two
// entries.
void Worksheet::touchCells(int r, const std::vector<int>& cols) {
    if (cols.empty()) return;
    auto& cells = rowData(r).cells;
    const auto byCol = [](const Entry& e, int col) { return e.col < col; };
    // Entries before the first wanted column stay where they are; the merge below never reads
    // them.
    const size_t from = size_t(std::lower_bound(cells.begin(), cells.end(), cols.front(), byCol) - cells.begin());
    size_t missing = 0;
    // First only counts what is missing, going on from the last place found as the columns ascend.
    // A row that has them all is left untouched.
    for (auto it = cells.begin() + qsizetype(from); int c : cols) {
        it = std::lower_bound(it, cells.end(), c, byCol);
        if (it == cells.end() || it->col != c) ++missing;
    }
    if (missing == 0) return;
    // The row grows in place and its tail is merged with the new cells from the back, so each entry moves once and
    // no second row is allocated.
    const RowInfo& ri = rowInfo(r);
    const uint32_t rowStyle = ri.hasStyle ? ri.style : 0;
    const bool hasRowStyle = ri.hasStyle;
    size_t read = cells.size();
    const size_t tail = read;
    cells.resize(cells.size() + missing);
    size_t write = cells.size();
    // The gap between write and read is the number of cells still to make, so the loop can stop
    // once it closes. With columns 1, 2, 5, 6 and cols 3, 4 the row grows to 6 entries: 6 and 5
    // move to the end, 4 and 3 are written before them, and both indexes meet at 2.
    for (auto k = cols.rbegin(); k != cols.rend() && write > read; ++k) {
        const int c = *k;
        while (read > from && cells[read - 1].col > c) cells[--write] = std::move(cells[--read]);
        // A cell that exists is moved along with its content and style.
        if (read > from && cells[read - 1].col == c) {
            cells[--write] = std::move(cells[--read]);
            continue;
        }
        // A new cell has the look its place shows: its row's format, or its column's.
        cells[--write] = Entry{c, Cell{{}, hasRowStyle ? rowStyle : colInfo(c).style}};
    }
    g_rowEntryMoves.fetch_add(tail - read, std::memory_order_relaxed);
}

void Worksheet::touchSpan(int r, int c1, int c2) {
    if (c1 > c2) return;
    std::vector<int> cols(size_t(c2 - c1 + 1));
    std::iota(cols.begin(), cols.end(), c1);
    touchCells(r, cols);
}

// An empty value still leaves an entry in the row, which counts as a used cell.
void Worksheet::setCell(int r, int c, const CellValue& v, uint32_t style) {
    Cell& x = touchCell(r, c);
    x.value = v;
    x.style = style;
}

double Worksheet::rowHeight(int row) const {
    const RowInfo& ri = rowInfo(row);
    if (ri.hidden) return 0;
    return ri.height >= 0 ? ri.height : defaultRowHeight;
}

double Worksheet::columnWidth(int column) const {
    const ColInfo& ci = colInfo(column);
    if (ci.hidden) return 0;
    return ci.width >= 0 ? ci.width : defaultColWidth;
}

// Clears content, formats or both without moving anything. Rows past the stored ones have nothing
// to clear, hence the limit on the last row.
void Worksheet::clearBlock(const Rect& r, bool values, bool formats) {
    const int last = std::min(r.r2, int(rows_.size()));
    for (int row = r.r1; row <= last; ++row) {
        auto& cells = rows_[row - 1].cells;
        // With both cleared nothing of the cells is left, so the entries go at once. The row and
        // column formats below are still handled, as continue only ends this row's turn.
        if (values && formats) {
            cells.erase(std::remove_if(cells.begin(), cells.end(),
                                       [&](const Entry& e) { return e.col >= r.c1 && e.col <= r.c2; }),
                        cells.end());
            continue;
        }
        for (Entry& e : cells) {
            if (e.col < r.c1 || e.col > r.c2) continue;
            if (values) e.cell.value = std::monostate{};
            if (formats) e.cell.style = 0;
        }
        // A cell with neither content nor a look of its own is no cell.
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](const Entry& e) {
                                       return e.col >= r.c1 && e.col <= r.c2 && e.cell.style == 0 &&
                                              std::holds_alternative<std::monostate>(e.cell.value);
                                   }),
                    cells.end());
    }
    if (formats) {
        // Whole rows also lose their own format, or their empty cells would go on showing it.
        // Height and hidden state stay.
        if (r.entireRows())
            for (int row = r.r1; row <= last; ++row)
                rows_[row - 1].info.hasStyle = false, rows_[row - 1].info.style = 0;
        if (r.entireColumns())
            for (int c = r.c1; c <= std::min(r.c2, int(cols_.size())); ++c) cols_[c - 1].style = 0;
    }
}

// ---- merges ----

void Worksheet::addMerge(const Rect& r) {
    // A single cell is no merge.
    if (r.r1 == r.r2 && r.c1 == r.c2) return;
    // Merged areas never overlap; a damaged file's second claim on the same cells is dropped.
    bool taken = false;
    merges_.forEachIntersecting(r, [&](const Rect&) { taken = true; });
    if (!taken) merges_.add(r);
}

// Cells moved down (or right) from a band of columns (rows) must carry whole merged areas
// with them; a merged area that reaches across the band's side would be torn apart, and
// the spreadsheet refuses that.
void Worksheet::checkMergesForShift(const Rect& band, bool down) const {
    // Callers run this before changing anything, so a refusal leaves the sheet as it was. For a
    // shift down of B5:C5, a merge that ends above row 5 or lies beside B:C is passed over, B7:C7
    // may move, and A7:B7 is refused because only half of it would go.
    for (const Rect& m : merges_.list()) {
        if (down) {
            if (m.c2 < band.c1 || m.c1 > band.c2 || m.r2 < band.r1) continue;
            if (m.c1 < band.c1 || m.c2 > band.c2)
                refuse(QStringLiteral("Нельзя сдвинуть ячейки: мешает объединённая область %1").arg(AddressOf(m)));
        } else {
            if (m.r2 < band.r1 || m.r1 > band.r2 || m.c2 < band.c1) continue;
            if (m.r1 < band.r1 || m.r2 > band.r2)
                refuse(QStringLiteral("Нельзя сдвинуть ячейки: мешает объединённая область %1").arg(AddressOf(m)));
        }
    }
}

// ---- shifting ----

void Worksheet::shiftDown(int r1, int c1, int c2, int n) {
    if (r1 > int(rows_.size())) return;
    // Whole rows move as they are, taking their heights and formats along; rows pushed past the
    // sheet's end are dropped.
    if (c1 == 1 && c2 == kMaxCols) {
        rows_.insert(rows_.begin() + (r1 - 1), size_t(n), RowData{});
        if (int(rows_.size()) > kMaxRows) rows_.resize(kMaxRows);
        return;
    }
    // Goes from the bottom up, so the target row has already given its cells of this band away:
    // with n = 1, row 6 goes to 7 before row 5 goes to 6.
    for (int row = int(rows_.size()); row >= r1; --row) {
        auto& src = rows_[row - 1].cells;
        auto b = std::lower_bound(src.begin(), src.end(), c1, [](const Entry& e, int col) { return e.col < col; });
        auto e = std::upper_bound(b, src.end(), c2, [](int col, const Entry& x) { return col < x.col; });
        if (b == e) continue;
        // The cells are taken out before rowData below, which may grow the list of rows and leave
        // src dangling.
        std::vector<Entry> moving(std::make_move_iterator(b), std::make_move_iterator(e));
        src.erase(b, e);
        // Cells that would land past the last row are gone, having been erased above.
        if (row + n > kMaxRows) continue;
        auto& dst = rowData(row + n).cells;
        auto at = std::lower_bound(dst.begin(), dst.end(), c1, [](const Entry& x, int col) { return x.col < col; });
        dst.insert(at, std::make_move_iterator(moving.begin()), std::make_move_iterator(moving.end()));
    }
}

void Worksheet::shiftRight(int r1, int r2, int c1, int n) {
    const int last = std::min(r2, int(rows_.size()));
    for (int row = r1; row <= last; ++row) {
        auto& cells = rows_[row - 1].cells;
        // Adding the same number to all columns from c1 on keeps the entries sorted; those now
        // past the last column are at the end and are cut off.
        for (Entry& e : cells)
            if (e.col >= c1) e.col += n;
        while (!cells.empty() && cells.back().col > kMaxCols) cells.pop_back();
    }
    // Widths and formats of columns belong to the whole sheet, so they move only when all rows do.
    // With no settings stored from c1 on there is nothing to move, and the insert position would
    // lie past the end.
    if (r1 == 1 && r2 == kMaxRows && c1 <= int(cols_.size())) {
        cols_.insert(cols_.begin() + (c1 - 1), size_t(n), ColInfo{});
        if (int(cols_.size()) > kMaxCols) cols_.resize(kMaxCols);
    }
}

void Worksheet::removeDown(const Rect& r) {
    const int n = r.rows();
    // Erasing whole rows brings up the heights and formats of the rows below as well; other blocks
    // move cells only.
    if (r.entireRows()) {
        if (r.r1 <= int(rows_.size()))
            rows_.erase(rows_.begin() + (r.r1 - 1), rows_.begin() + std::min(r.r2, int(rows_.size())));
        return;
    }
    // Empties the block first, so the cells coming up find no entries in their columns.
    clearBlock(r, true, true);
    // Goes from the top down, the reverse of shiftDown, so each target is empty by then. Deleting
    // rows 3 to 4 takes row 5 to row 3, then row 6 to row 4.
    for (int row = r.r2 + 1; row <= int(rows_.size()); ++row) {
        auto& src = rows_[row - 1].cells;
        auto b = std::lower_bound(src.begin(), src.end(), r.c1, [](const Entry& e, int col) { return e.col < col; });
        auto e = std::upper_bound(b, src.end(), r.c2, [](int col, const Entry& x) { return col < x.col; });
        if (b == e) continue;
        std::vector<Entry> moving(std::make_move_iterator(b), std::make_move_iterator(e));
        src.erase(b, e);
        auto& dst = rows_[row - n - 1].cells;
        auto at = std::lower_bound(dst.begin(), dst.end(), r.c1, [](const Entry& x, int col) { return x.col < col; });
        dst.insert(at, std::make_move_iterator(moving.begin()), std::make_move_iterator(moving.end()));
    }
}

void Worksheet::removeRight(const Rect& r) {
    const int n = r.cols();
    const int last = std::min(r.r2, int(rows_.size()));
    for (int row = r.r1; row <= last; ++row) {
        auto& cells = rows_[row - 1].cells;
        cells.erase(
            std::remove_if(cells.begin(), cells.end(), [&](const Entry& e) { return e.col >= r.c1 && e.col <= r.c2; }),
            cells.end());
        // Deleting columns 3 to 4 turns column 6 into 4. The order holds because the columns
        // between are already gone.
        for (Entry& e : cells)
            if (e.col > r.c2) e.col -= n;
    }
    if (r.entireColumns() && r.c1 <= int(cols_.size()))
        cols_.erase(cols_.begin() + (r.c1 - 1), cols_.begin() + std::min(r.c2, int(cols_.size())));
}

// Print titles follow their rows and columns when whole rows or columns come or go, as
// any reference on the sheet would.
void Worksheet::moveTitles(const Rect& r, bool rows, int n) {
    // A positive n means rows or columns inserted at the start of r, a negative one means that
    // many removed from there.
    QString& ref = rows ? pageSetup_.PrintTitleRows : pageSetup_.PrintTitleColumns;
    if (ref.isEmpty()) return;
    Rect t;
    try {
        t = ParseAddress(ref);
    } catch (const vb::RuntimeError&) {  // Titles that name no range are kept as they are: nothing refers through them.
        return;
    }
    int a = rows ? t.r1 : t.c1, b = rows ? t.r2 : t.c2;
    const int at = rows ? r.r1 : r.c1;
    // Inserting 2 rows at row 2 turns $1:$3 into $1:$5, as the end moves and the start does not;
    // inserting at row 4 leaves it alone.
    if (n > 0) {
        if (a >= at) a += n;
        if (b >= at) b += n;
    } else {
        // With at = 2 and n = -2 the removed rows are 2 to 3.
        const int last = at - n - 1;  // the last one removed
        // Nothing of the titles is left, so the setting becomes empty.
        if (a >= at && b <= last) {
            ref.clear();
            return;
        }
        // An end inside the removed part goes to its edge. Removing rows 1 to 3 from titles $2:$5
        // gives $1:$2: the start falls to row 1 and the end moves up by 3. Removing rows 2 to 4
        // from $1:$3 gives $1:$1.
        a = a < at ? a : (a > last ? a + n : at);
        b = b > last ? b + n : std::min(b, at - 1);
    }
    ref = rows ? QStringLiteral("$%1:$%2").arg(a).arg(b)
               : QStringLiteral("$%1:$%2").arg(ColumnLetters(a), ColumnLetters(b));
}

void Worksheet::insertCells(const Rect& r, bool down) {
    // Goes first because it may refuse; the titles then stay as they were.
    insertBlock(r, down);
    if (r.entireRows() && down) moveTitles(r, true, r.rows());
    if (r.entireColumns() && !down) moveTitles(r, false, r.cols());
}

void Worksheet::insertBlock(const Rect& r, bool down) {
    if (down) {
        checkMergesForShift({r.r1, r.c1, kMaxRows, r.c2}, true);
        const int n = r.rows();
        shiftDown(r.r1, r.c1, r.c2, n);
        // A merge that starts at or below the insertion moves whole, one that spans it grows: with
        // 2 rows inserted at row 5, A6:A8 becomes A8:A10 and A3:A6 becomes A3:A8.
        for (Rect& m : merges_.edit()) {
            if (m.c1 < r.c1 || m.c2 > r.c2 || m.r2 < r.r1) continue;
            if (m.r1 >= r.r1) m.r1 += n;
            m.r2 += n;
        }
        // A merge pushed even partly past the last row is dropped, not cut.
        std::erase_if(merges_.edit(), [](const Rect& m) { return m.r2 > kMaxRows; });
        // The new cells take the look of the cells above them.
        if (r.r1 > 1) {
            // The styles are gathered first, since making cells may grow the rows while they are
            // being walked.
            std::vector<std::pair<int, uint32_t>> above;
            forEachCell({r.r1 - 1, r.c1, r.r1 - 1, r.c2}, [&](int, int c, const Cell& x) {
                if (x.style != 0) above.emplace_back(c, x.style);
            });
            // A copy, not a reference, as rowInfoRef below may move the rows. Only the format is
            // passed on to new rows, not the height.
            const RowInfo src = rowInfo(r.r1 - 1);
            for (int row = r.r1; row <= r.r2; ++row) {
                for (auto [c, st] : above) touchCell(row, c).style = st;
                if (r.entireRows() && src.hasStyle) {
                    rowInfoRef(row).hasStyle = true;
                    rowInfoRef(row).style = src.style;
                }
            }
        }
    } else {
        checkMergesForShift({r.r1, r.c1, r.r2, kMaxCols}, false);
        const int n = r.cols();
        shiftRight(r.r1, r.r2, r.c1, n);
        // The same rule by columns: with 1 column inserted at C, D2:E2 becomes E2:F2 and B2:D2
        // becomes B2:E2.
        for (Rect& m : merges_.edit()) {
            if (m.r1 < r.r1 || m.r2 > r.r2 || m.c2 < r.c1) continue;
            if (m.c1 >= r.c1) m.c1 += n;
            m.c2 += n;
        }
        std::erase_if(merges_.edit(), [](const Rect& m) { return m.c2 > kMaxCols; });
        // The new cells take the look of the cells to their left.
        if (r.c1 > 1) {
            std::vector<std::pair<int, uint32_t>> left;
            forEachCell({r.r1, r.c1 - 1, r.r2, r.c1 - 1}, [&](int row, int, const Cell& x) {
                if (x.style != 0) left.emplace_back(row, x.style);
            });
            for (auto [row, st] : left) {
                // Makes the row's new cells in one pass, so the touchCell calls after it only find
                // them.
                touchSpan(row, r.c1, r.c2);
                for (int c = r.c1; c <= r.c2; ++c) touchCell(row, c).style = st;
            }
            // New whole columns also take the format of the column to their left, but not its
            // width.
            if (r.entireColumns())
                for (int c = r.c1; c <= r.c2; ++c) colInfoRef(c).style = colInfo(r.c1 - 1).style;
        }
    }
}

void Worksheet::deleteCells(const Rect& r, bool up) {
    // As in insertCells, a refusal here leaves the titles untouched.
    deleteBlock(r, up);
    if (r.entireRows() && up) moveTitles(r, true, -r.rows());
    if (r.entireColumns() && !up) moveTitles(r, false, -r.cols());
}

void Worksheet::deleteBlock(const Rect& r, bool up) {
    if (up) {
        checkMergesForShift({r.r1, r.c1, kMaxRows, r.c2}, true);
        const int n = r.rows();
        std::vector<Rect> kept;
        // Works out the merges while the old coordinates still hold; the cells are removed
        // afterwards.
        for (Rect m : merges_.list()) {
            if (m.c1 < r.c1 || m.c2 > r.c2 || m.r2 < r.r1) {
                kept.push_back(m);
                continue;
            }
            // The rows of the merge above and below the removed ones are what remains of it.
            // Deleting rows 4 to 5 leaves A3:B7 with 1 + 2 = 3 rows, so it becomes A3:B5.
            const int before = std::max(0, std::min(m.r2, r.r1 - 1) - m.r1 + 1);
            const int after = std::max(0, m.r2 - std::max(m.r1, r.r2 + 1) + 1);
            // A merge that begins inside the removed rows now starts where they did: with rows 4
            // to 5 deleted, A5:B7 becomes A4:B5. One wholly below moves up by n.
            const int top = m.r1 < r.r1 ? m.r1 : (m.r1 > r.r2 ? m.r1 - n : r.r1);
            const int height = before + after;
            // A merge that is gone, or has shrunk to one cell, is not kept.
            if (height == 0 || (height == 1 && m.c1 == m.c2)) continue;
            kept.push_back({top, m.c1, top + height - 1, m.c2});
        }
        merges_.edit() = std::move(kept);
        removeDown(r);
    } else {
        checkMergesForShift({r.r1, r.c1, r.r2, kMaxCols}, false);
        const int n = r.cols();
        std::vector<Rect> kept;
        for (Rect m : merges_.list()) {
            if (m.r1 < r.r1 || m.r2 > r.r2 || m.c2 < r.c1) {
                kept.push_back(m);
                continue;
            }
            // The same count by columns: deleting C:D leaves B2:F2 with 1 + 2 = 3 columns, so it
            // becomes B2:D2.
            const int before = std::max(0, std::min(m.c2, r.c1 - 1) - m.c1 + 1);
            const int after = std::max(0, m.c2 - std::max(m.c1, r.c2 + 1) + 1);
            const int left = m.c1 < r.c1 ? m.c1 : (m.c1 > r.c2 ? m.c1 - n : r.c1);
            const int width = before + after;
            if (width == 0 || (width == 1 && m.r1 == m.r2)) continue;
            kept.push_back({m.r1, left, m.r2, left + width - 1});
        }
        merges_.edit() = std::move(kept);
        removeRight(r);
    }
}

}  // namespace xl
