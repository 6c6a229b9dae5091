// Ranges: values, looks, merges, copying and the inserting and deleting of cells.
#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "workbook.h"

namespace xl {

namespace {
// Throws error 1004 with the given text and never returns, so a check that calls it needs no
// return after it. The setters below check their argument first, which leaves the sheet unchanged
// when they refuse.
[[noreturn]] void refuse(const QString& what) { throw vb::RuntimeError(1004, what); }

// What typing the text into a cell would give: a number, a date, or the text itself.
// An apostrophe in front keeps the rest as text.
CellValue typedValue(const QString& text, QString* dateFormat) {
    // No text and a lone apostrophe both give an empty cell, not a cell holding an empty string.
    // With an apostrophe in front nothing further is tried, so '12 stays the text 12.
    if (text.isEmpty()) return std::monostate{};
    if (text.startsWith(u'\'')) {
        const QString rest = text.mid(1);
        if (rest.isEmpty()) return std::monostate{};
        return rest;
    }
    // The decimal sign is a comma: "1,5" becomes the number 1.5, while "1.5" matches neither
    // pattern and stays text. Leading zeros go with the conversion, so "007" is stored as 7.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(,[0-9]+)?$"));
    static const QRegularExpression date(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    if (number.match(text).hasMatch()) {
        bool ok = false;
        const double d = QString(text).replace(u',', u'.').toDouble(&ok);
        if (ok) return d;
    }
    const auto m = date.match(text);
    if (m.hasMatch()) {
        // The pattern checks only the digits; the calendar is checked here. "01.02.2024" becomes
        // the serial number of 1 February 2024, and "31.02.2024" is no valid date and falls
        // through to plain text. The format is handed out only together with a date.
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) {
            *dateFormat = QStringLiteral("dd.mm.yyyy");
            return vb::ToSerial(d);
        }
    }
    return text;
}
}  // namespace

// Gives every cell of the block the style that f makes of it. Whole rows and whole columns
// change only the cells present and the rows' or columns' own looks, never 16384 x 1048576 cells.
template <class F>
void Worksheet::modifyStyles(const Rect& r, F&& f) {
    // Cells hold the number of a style in the book's pool, and many cells may hold the same
    // number. A style is therefore copied, changed and put back through intern, which gives the
    // number to store; changing it in place would change every cell that shares it.
    StylePool& pool = book_->styles_;
    auto apply = [&](uint32_t id, int row, int col) {
        Style s = pool.at(id);
        f(s, row, col);
        // Most cells of a large block come out as they were (the inner cells of an edge, a look already set): the
        // pool is not searched for those.
        if (s == pool.at(id)) return id;
        return pool.intern(s);
    };
    // In a bounded block even blank cells are created, because each must carry the new look
    // itself. touchSpan prepares the row's stretch before the cells are taken one by one.
    if (!r.entireRows() && !r.entireColumns()) {
        for (int row = r.r1; row <= r.r2; ++row) {
            touchSpan(row, r.c1, r.c2);
            for (int col = r.c1; col <= r.c2; ++col) {
                Cell& x = touchCell(row, col);
                x.style = apply(x.style, row, col);
            }
        }
        return;
    }
    // rows_ reaches only as far as the rows in use, so the walk stops there; a block of whole
    // columns would otherwise index past its end.
    const int last = std::min(r.r2, int(rows_.size()));
    for (int row = r.r1; row <= last; ++row)
        for (Entry& e : rows_[row - 1].cells)
            if (e.col >= r.c1 && e.col <= r.c2) e.cell.style = apply(e.cell.style, row, e.col);
    // Cells already present were changed above; the row's own look is changed as well. A row
    // without one starts from style 0. The column passed to f is 0, meaning "no column", and an f
    // that looks at positions has to allow for that.
    if (r.entireRows() && !r.entireColumns()) {
        for (int row = r.r1; row <= r.r2; ++row) {
            RowInfo& ri = rowInfoRef(row);
            ri.style = apply(ri.hasStyle ? ri.style : 0, row, 0);
            ri.hasStyle = true;
        }
    } else if (r.entireColumns() && !r.entireRows()) {
        // The same for whole columns, with row 0 standing for "no row".
        for (int col = r.c1; col <= r.c2; ++col) {
            ColInfo& ci = colInfoRef(col);
            ci.style = apply(ci.style, 0, col);
        }
    } else {
        for (int col = 1; col <= int(cols_.size()); ++col) cols_[col - 1].style = apply(cols_[col - 1].style, 0, col);
        for (RowData& rd : rows_)
            if (rd.info.hasStyle) rd.info.style = apply(rd.info.style, 0, 0);
    }
}

// ---- Range ----

Range::Range(Worksheet* sheet, const Rect& rect) : ws_(sheet), rect_(rect) {
    // Every Range is a block of at least one cell within the sheet, its first corner above and
    // left of its last. The methods below rely on this and do not check their own rectangle again.
    if (rect.r1 < 1 || rect.c1 < 1 || rect.r2 > kMaxRows || rect.c2 > kMaxCols || rect.r1 > rect.r2 ||
        rect.c1 > rect.c2)
        refuse(QStringLiteral("Неверный диапазон"));
}

FontRef Range::Font() const { return FontRef(*this); }
InteriorRef Range::Interior() const { return InteriorRef(*this); }
BordersRef Range::Borders() const { return BordersRef(*this); }
// The index is checked as the BorderRef is made, so a wrong one fails here with error 9 and not
// later when a line is read or set.
BorderRef Range::Borders(int index) const { return BorderRef(*this, index); }

// The upper-left cell answers for the whole block. The getters for alignment, font and fill go
// through here, so a block of mixed looks reports those of its first cell.
const Style& Range::style() const { return ws_->styleOf(rect_.r1, rect_.c1); }

// Reads the upper-left cell alone. Dates are stored as plain numbers, so it is the cell's number
// format that decides whether a number comes back as a date or as a double; an empty cell gives an
// invalid QVariant.
QVariant Range::Value() const {
    const CellValue v = ws_->valueAt(rect_.r1, rect_.c1);
    if (const double* d = std::get_if<double>(&v)) {
        if (IsDateFormat(style().numberFormat)) return vb::DateTimeFromSerial(*d);
        return *d;
    }
    if (const QString* s = std::get_if<QString>(&v)) return *s;
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    return {};
}

// The number format is asked only whether the number is a date; its pattern is not applied to the
// text. A serial number without a fraction shows the date alone, one ending in .5 shows the date,
// a space and 12 o'clock.
QString Range::Text() const {
    const CellValue v = ws_->valueAt(rect_.r1, rect_.c1);
    if (const double* d = std::get_if<double>(&v)) {
        if (IsDateFormat(style().numberFormat)) {
            const QDateTime dt = vb::DateTimeFromSerial(*d);
            if (dt.time() == QTime(0, 0)) return vb::DateText(dt.date());
            return vb::DateText(dt.date()) + u' ' + vb::TimeText(dt.time());
        }
        return vb::NumText(*d);
    }
    if (const QString* s = std::get_if<QString>(&v)) return *s;
    if (const bool* b = std::get_if<bool>(&v)) return *b ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    return {};
}

// Works in two steps: the QVariant is turned into one cell value and perhaps a date format, then
// that value is written to each cell of the block. Text goes through typedValue, so the string
// "12" arrives as a number.
void Range::setValue(const QVariant& v) {
    CellValue value;
    QString format;
    if (v.isNull() || !v.isValid()) {
        value = std::monostate{};
    } else {
        switch (v.typeId()) {
            case QMetaType::QString: value = typedValue(v.toString(), &format); break;
            case QMetaType::Bool: value = v.toBool(); break;
            case QMetaType::QDate:
                value = vb::ToSerial(v.toDate());
                format = QStringLiteral("dd.mm.yyyy");
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                value = vb::ToSerial(dt);
                format = dt.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy h:mm");
                break;
            }
            case QMetaType::QTime: {
                const QTime t = v.toTime();
                // A time is the fraction of a day, a day having 86400000 milliseconds: 6:00 is
                // 21600000 / 86400000 = 0.25.
                value = t.msecsSinceStartOfDay() / 86400000.0;
                format = QStringLiteral("h:mm:ss");
                break;
            }
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong: value = v.toDouble(); break;
            // Other types are taken by their text, as if it had been typed; one that has no text
            // form ends as an empty cell.
            default: value = typedValue(v.toString(), &format); break;
        }
    }
    const bool empty = std::holds_alternative<std::monostate>(value);
    const Rect r = rect_;
    // Emptying whole rows or columns is one call for the block. Writing a value to them is refused
    // below, since it would have to create a cell at each position.
    if (empty && (r.entireRows() || r.entireColumns())) {
        ws_->clearBlock(r, true, false);
        return;
    }
    if (r.entireRows() || r.entireColumns()) refuse(QStringLiteral("Слишком большой диапазон для записи значения"));
    const bool several = r.r1 != r.r2 || r.c1 != r.c2;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int col = r.c1; col <= r.c2; ++col) {
            // A merged area shows and keeps the value of its upper-left cell only.
            if (several && !ws_->merges_.empty()) {
                // The pointer reaches into the list of areas and holds only until that list
                // changes, so it is asked for anew at each cell.
                const Rect* m = ws_->merges_.at(row, col);
                // With A1:B2 merged, a value set on A1:C2 goes to A1, C1 and C2. An area whose
                // upper-left cell lies outside the block gets nothing at all.
                if (m && (m->r1 != row || m->c1 != col)) continue;
            }
            if (empty) {
                ws_->clearBlock({row, col, row, col}, true, false);
                continue;
            }
            Cell& x = ws_->touchCell(row, col);
            x.value = value;
            // A date given to a cell without a number format of its own shows as a date.
            if (!format.isEmpty() && !IsDateFormat(ws_->book_->styles().at(x.style).numberFormat)) {
                // Only the General format gives way to the date format. A cell formatted as text
                // or with fixed decimals keeps its format and shows the serial number.
                Style s = ws_->book_->styles().at(x.style);
                if (s.numberFormat == QLatin1String("General")) {
                    s.numberFormat = format;
                    x.style = ws_->book_->styles().intern(s);
                }
            }
        }
}

// ---- merges ----

void Range::setFormulaR1C1(const QVariant& v) { setValue(v); }

Range Range::SpecialCells(int type) const {
    // The last cell is looked for on the whole sheet; the range itself plays no part beyond naming
    // the sheet.
    if (type != xlCellTypeLastCell) refuse(QStringLiteral("Такой выбор ячеек не поддерживается"));
    return ws_->LastCell();
}

void Range::Merge(bool across) {
    auto mergeOne = [this](Rect r) {
        // A single cell is left as it is before any neighbouring area is looked at, so merging one
        // cell inside a merged area does not disturb that area.
        if (r.r1 == r.r2 && r.c1 == r.c2) return;
        // An existing merged area that touches the block becomes part of it.
        for (bool grown = true; grown;) {
            // Widening can reach further areas, so the search is repeated until nothing sticks
            // out. Merging A1:B2 with B2:C3 and C1:D1 already merged gives A1:C3 on the first
            // pass, which now touches C1:D1, and A1:D3 on the second; the third finds nothing to
            // add.
            grown = false;
            // The wider block is gathered apart from r, because the walk still compares the areas
            // with r while it runs.
            Rect wider = r;
            ws_->merges_.forEachIntersecting(r, [&](const Rect& m) {
                if (r.contains(m)) return;
                wider = {std::min(wider.r1, m.r1), std::min(wider.c1, m.c1), std::max(wider.r2, m.r2),
                         std::max(wider.c2, m.c2)};
                grown = true;
            });
            r = wider;
        }
        // After the loop each area that touches r lies inside it, so this removes them all. It has
        // to come before add, which expects an area that overlaps none. Merging the same block
        // again thus moves its area to the end of the list.
        ws_->merges_.removeIntersecting(r, [&](const Rect& m) { return r.contains(m); });
        // One value stays, as in any spreadsheet: the upper-left one, or, when that cell is blank, the first
        // value in reading order, which moves to the upper-left cell.
        const int last = std::min(r.r2, int(ws_->rows_.size()));
        CellValue kept;
        for (int row = r.r1; row <= last; ++row) {
            // A row's cells are in column order: those of the block are found without walking the whole row.
            auto& cells = ws_->rows_[row - 1].cells;
            auto e = std::lower_bound(cells.begin(), cells.end(), r.c1,
                                      [](const Worksheet::Entry& x, int col) { return x.col < col; });
            for (; e != cells.end() && e->col <= r.c2; ++e) {
                // The first value met is kept and each cell is then blanked, the upper-left one
                // too. With A1 blank, "x" in B1 and "y" in A2, A1 ends with "x" and "y" is lost.
                if (std::holds_alternative<std::monostate>(kept)) kept = e->cell.value;
                e->cell.value = std::monostate{};
            }
        }
        // Done after the walk, since touchCell may add a cell to the very row the walk goes
        // through. A block without values gets no new cell here.
        if (!std::holds_alternative<std::monostate>(kept)) ws_->touchCell(r.r1, r.c1).value = kept;
        ws_->merges_.add(r);
    };
    if (across) {
        // Each row is merged by itself, so a range one column wide stays unmerged.
        for (int row = rect_.r1; row <= rect_.r2; ++row) mergeOne({row, rect_.c1, row, rect_.c2});
    } else {
        mergeOne(rect_);
    }
}

void Range::UnMerge() {
    // An area goes as soon as it shares one cell with the range, even when most of it lies
    // outside. Values are not touched: what the merge moved to the upper-left cell stays there.
    ws_->merges_.removeIntersecting(rect_, [](const Rect&) { return true; });
}

bool Range::MergeCells() const {
    // True only when one single area holds the whole range. A range that is partly merged, or that
    // covers two areas side by side, gives false.
    const Rect* m = ws_->merges_.at(rect_.r1, rect_.c1);
    return m && m->contains(rect_);
}

Range Range::MergeArea() const {
    // Asks for the first cell only; outside any area the answer is that cell alone, not the whole
    // range.
    if (const Rect* m = ws_->merges_.at(rect_.r1, rect_.c1)) return Range(ws_, *m);
    return Range(ws_, {rect_.r1, rect_.c1, rect_.r1, rect_.c1});
}

// ---- selection and clearing ----

void Range::Select() const {
    ws_->Activate();
    ws_->select(rect_);
}

void Range::Activate() const {
    // A cell inside the present selection becomes the active one and the selection stays as it is.
    // Outside it the range becomes the new selection.
    if (ws_->selection_.contains(rect_.r1, rect_.c1)) {
        ws_->Activate();
        ws_->activeRow_ = rect_.r1;
        ws_->activeCol_ = rect_.c1;
    } else {
        Select();
    }
}

void Range::ClearContents() { ws_->clearBlock(rect_, true, false); }

// ---- copy, paste, insert, delete ----

void Range::Copy() const {
    // The copy is kept by the application, so a book that belongs to none has nowhere to put it.
    Application* a = ws_->app();
    if (!a) refuse(QStringLiteral("Книга не принадлежит приложению"));
    a->setClip(Application::takeCopy(*ws_, rect_));
}

void Range::Copy(const Range& destination) const {
    // The copy goes straight to the destination without setClip, so what was copied earlier is
    // still there to be pasted. Only the destination's upper-left cell counts; the size comes from
    // the copied block.
    const auto clip = Application::takeCopy(*ws_, rect_);
    Application::pasteClip(*clip, *destination.ws_, destination.rect_.r1, destination.rect_.c1, xlPasteAll);
}

void Range::PasteSpecial(int paste) {
    Application* a = ws_->app();
    if (!a || !a->clip()) refuse(QStringLiteral("Нечего вставить: буфер обмена пуст"));
    const auto& clip = *a->clip();
    Application::pasteClip(clip, *ws_, rect_.r1, rect_.c1, paste);
    // The selection afterwards has the size of the copied block, not of this range: 2 rows by 3
    // columns pasted at row 10, column 5 select rows 10 to 11 and columns 5 to 7. Copied whole
    // rows start at column 1 and whole columns at row 1, whatever cell was named.
    Rect pasted{clip.rect.entireColumns() ? 1 : rect_.r1, clip.rect.entireRows() ? 1 : rect_.c1, 0, 0};
    pasted.r2 = pasted.r1 + clip.rect.rows() - 1;
    pasted.c2 = pasted.c1 + clip.rect.cols() - 1;
    ws_->Activate();
    ws_->select(pasted);
}

namespace {
// Which way the cells go when the caller leaves it to the shape: a block wider than
// tall moves down (or up), a taller one to the right (or left).
bool downByShape(const Rect& r, int shift, bool inserting) {
    // Whole rows can only make way down or up and whole columns only sideways, so these tests come
    // before the caller's wish. A whole sheet counts as rows.
    if (r.entireRows()) return true;
    if (r.entireColumns()) return false;
    if (inserting) {
        if (shift == xlShiftDown) return true;
        if (shift == xlShiftToRight) return false;
    } else {
        if (shift == xlShiftUp) return true;
        if (shift == xlShiftToLeft) return false;
    }
    // Reached when the caller gave no direction that fits. A square block counts as wide: 2 by 2
    // moves down or up, 3 rows by 1 column moves sideways.
    return r.cols() >= r.rows();
}
}  // namespace

void Range::Insert(int shift) {
    Application* a = ws_->app();
    if (a && a->clip()) {
        // With copy mode on, inserting inserts the copied cells, as the spreadsheet does.
        const auto& clip = *a->clip();
        // The room to be made has the size of the copied block, with its upper-left corner at this
        // range's; how large the range itself is does not matter.
        Rect t;
        if (clip.rect.entireRows())
            t = {rect_.r1, 1, rect_.r1 + clip.rect.rows() - 1, kMaxCols};
        else if (clip.rect.entireColumns())
            t = {1, rect_.c1, kMaxRows, rect_.c1 + clip.rect.cols() - 1};
        else
            t = {rect_.r1, rect_.c1, rect_.r1 + clip.rect.rows() - 1, rect_.c1 + clip.rect.cols() - 1};
        // Checked before any cell moves. Five copied rows inserted at row 1048573 would end at
        // 1048577, one past the last row, and are refused with the sheet unchanged.
        if (t.r2 > kMaxRows || t.c2 > kMaxCols) refuse(QStringLiteral("Вставка выходит за пределы листа"));
        // Room is made first and filled second; the other way round the paste would overwrite the
        // cells that should move away. The copy stays with the application, so the same cells can
        // be inserted again.
        ws_->insertCells(t, downByShape(t, shift, true));
        Application::pasteClip(clip, *ws_, t.r1, t.c1, xlPasteAll);
        ws_->select(t);
        return;
    }
    ws_->insertCells(rect_, downByShape(rect_, shift, true));
}

void Range::Delete(int shift) {
    Application* a = ws_->app();
    // A copy taken from this sheet is dropped before its cells move, because it is tied to a place
    // on the sheet. A copy from another sheet stays.
    if (a && a->clip() && a->clip()->sheet == ws_) a->setCutCopyMode(false);
    ws_->deleteCells(rect_, downByShape(rect_, shift, false));
}

// ---- sizes ----

double Range::RowHeight() const { return ws_->rowHeight(rect_.r1); }

void Range::setRowHeight(double points) {
    if (points < 0 || points > 409) refuse(QStringLiteral("Недопустимая высота строки"));
    // Whole columns hold every row, so the default height is changed instead of a million rows.
    // Rows already present lose their own height (-1) and follow the default; a height of 0 also
    // hides them.
    if (rect_.entireColumns()) {
        ws_->defaultRowHeight = points;
        ws_->standardHeightSet = true;
        for (auto& rd : ws_->rows_) rd.info.height = -1, rd.info.hidden = points == 0;
        return;
    }
    for (int row = rect_.r1; row <= rect_.r2; ++row) {
        RowInfo& ri = ws_->rowInfoRef(row);
        // Height 0 hides the row and leaves its stored height alone, so showing it again through
        // setHidden brings the old height back.
        if (points == 0) {
            ri.hidden = true;
        } else {
            ri.height = points;
            ri.hidden = false;
        }
    }
}

double Range::ColumnWidth() const { return ws_->columnWidth(rect_.c1); }

void Range::setColumnWidth(double width) {
    if (width < 0 || width > 255) refuse(QStringLiteral("Недопустимая ширина столбца"));
    // The counterpart of setRowHeight: whole rows hold every column, so the default width changes
    // and the columns present give up their own.
    if (rect_.entireRows()) {
        ws_->defaultColWidth = width;
        for (auto& ci : ws_->cols_) ci.width = -1, ci.hidden = width == 0;
        return;
    }
    for (int col = rect_.c1; col <= rect_.c2; ++col) {
        ColInfo& ci = ws_->colInfoRef(col);
        // As with rows, width 0 only hides and the former width is kept.
        if (width == 0) {
            ci.hidden = true;
        } else {
            ci.width = width;
            ci.hidden = false;
        }
    }
}

bool Range::Hidden() const {
    // The first row or column answers for the range. For the whole sheet that is row 1, since the
    // rows are tested first.
    if (rect_.entireRows()) return ws_->rowInfo(rect_.r1).hidden;
    if (rect_.entireColumns()) return ws_->colInfo(rect_.c1).hidden;
    refuse(QStringLiteral("Скрывать можно только строки или столбцы целиком"));
}

void Range::setHidden(bool on) {
    // The whole sheet is both rows and columns and is refused, as is a block of cells.
    if (rect_.entireRows() && !rect_.entireColumns()) {
        for (int row = rect_.r1; row <= rect_.r2; ++row) ws_->rowInfoRef(row).hidden = on;
    } else if (rect_.entireColumns() && !rect_.entireRows()) {
        for (int col = rect_.c1; col <= rect_.c2; ++col) ws_->colInfoRef(col).hidden = on;
    } else {
        refuse(QStringLiteral("Скрывать можно только строки или столбцы целиком"));
    }
}

// ---- looks ----

int Range::HorizontalAlignment() const { return style().hAlign; }
void Range::setHorizontalAlignment(int a) {
    // The value is stored in 16 bits, so the known constants are checked here before the cast.
    switch (a) {
        case xlGeneral:
        case xlLeft:
        case xlCenter:
        case xlRight:
        case xlFill:
        case xlJustify:
        case xlCenterAcrossSelection:
        case xlDistributed: break;
        default: refuse(QStringLiteral("Недопустимое выравнивание"));
    }
    ws_->modifyStyles(rect_, [a](Style& s, int, int) { s.hAlign = int16_t(a); });
}

int Range::VerticalAlignment() const { return style().vAlign; }
void Range::setVerticalAlignment(int a) {
    switch (a) {
        case xlTop:
        case xlCenter:
        case xlBottom:
        case xlJustify:
        case xlDistributed: break;
        default: refuse(QStringLiteral("Недопустимое выравнивание"));
    }
    ws_->modifyStyles(rect_, [a](Style& s, int, int) { s.vAlign = int16_t(a); });
}

bool Range::WrapText() const { return style().wrap; }
void Range::setWrapText(bool on) {
    ws_->modifyStyles(rect_, [on](Style& s, int, int) { s.wrap = on; });
}

bool Range::ShrinkToFit() const { return style().shrink; }
void Range::setShrinkToFit(bool on) {
    ws_->modifyStyles(rect_, [on](Style& s, int, int) { s.shrink = on; });
}

int Range::Orientation() const {
    // The style keeps degrees from -90 to 90, with 255 for letters set one above the other. The
    // four named directions come back as their constants: after setOrientation(90) this returns
    // xlUpward, after 45 it returns 45.
    switch (style().rotation) {
        case 0: return xlHorizontal;
        case 90: return xlUpward;
        case -90: return xlDownward;
        case 255: return xlVertical;
        default: return style().rotation;
    }
}

void Range::setOrientation(int o) {
    int16_t deg;
    switch (o) {
        case xlHorizontal: deg = 0; break;
        case xlUpward: deg = 90; break;
        case xlDownward: deg = -90; break;
        case xlVertical: deg = 255; break;
        default:
            // The named constants have been dealt with above, so what arrives here is meant as an
            // angle.
            if (o < -90 || o > 90) refuse(QStringLiteral("Недопустимый поворот текста"));
            deg = int16_t(o);
    }
    ws_->modifyStyles(rect_, [deg](Style& s, int, int) { s.rotation = deg; });
}

int Range::IndentLevel() const { return style().indent; }
void Range::setIndentLevel(int level) {
    // The upper bound also keeps the level within the 8 bits it is stored in.
    if (level < 0 || level > 250) refuse(QStringLiteral("Недопустимый отступ"));
    ws_->modifyStyles(rect_, [level](Style& s, int, int) { s.indent = uint8_t(level); });
}

QString Range::NumberFormat() const { return style().numberFormat; }
void Range::setNumberFormat(const QString& format) {
    // An empty format means General, the very name setValue looks for before it gives a cell a
    // date format.
    const QString f = format.isEmpty() ? QStringLiteral("General") : format;
    ws_->modifyStyles(rect_, [&f](Style& s, int, int) { s.numberFormat = f; });
}

// ---- Font ----

FontRef::FontRef(const Range& r) : r_(r) {}
bool FontRef::Bold() const { return r_.style().bold; }
// The font setters change one field of each cell's style through modifyStyles and leave the
// others, so cells of different fonts stay different in everything else.
void FontRef::setBold(bool on) {
    r_.Parent()->modifyStyles(r_.rect(), [on](Style& s, int, int) { s.bold = on; });
}
bool FontRef::Italic() const { return r_.style().italic; }
void FontRef::setItalic(bool on) {
    r_.Parent()->modifyStyles(r_.rect(), [on](Style& s, int, int) { s.italic = on; });
}
bool FontRef::Strikethrough() const { return r_.style().strike; }
void FontRef::setStrikethrough(bool on) {
    r_.Parent()->modifyStyles(r_.rect(), [on](Style& s, int, int) { s.strike = on; });
}
double FontRef::Size() const { return r_.style().fontSize; }
void FontRef::setSize(double points) {
    if (points < 1 || points > 409) refuse(QStringLiteral("Недопустимый размер шрифта"));
    r_.Parent()->modifyStyles(r_.rect(), [points](Style& s, int, int) { s.fontSize = points; });
}
QString FontRef::Name() const { return r_.style().fontName; }
void FontRef::setName(const QString& name) {
    r_.Parent()->modifyStyles(r_.rect(), [&name](Style& s, int, int) { s.fontName = name; });
}

int FontRef::Underline() const {
    // The style numbers its underlines 0 to 4, apart from the xl constants. This switch and the
    // one in setUnderline are each other's inverse and have to be changed together.
    switch (r_.style().underline) {
        case 1: return xlUnderlineStyleSingle;
        case 2: return xlUnderlineStyleDouble;
        case 3: return xlUnderlineStyleSingleAccounting;
        case 4: return xlUnderlineStyleDoubleAccounting;
        default: return xlUnderlineStyleNone;
    }
}

void FontRef::setUnderline(int style) {
    uint8_t u;
    switch (style) {
        case xlUnderlineStyleNone:
        // 0, 1 and -1 are taken besides the constants, so that a plain False or True works as the
        // argument.
        case 0: u = 0; break;
        case xlUnderlineStyleSingle:
        case 1:
        case -1: u = 1; break;  // True
        case xlUnderlineStyleDouble: u = 2; break;
        case xlUnderlineStyleSingleAccounting: u = 3; break;
        case xlUnderlineStyleDoubleAccounting: u = 4; break;
        default: refuse(QStringLiteral("Недопустимое подчёркивание"));
    }
    r_.Parent()->modifyStyles(r_.rect(), [u](Style& s, int, int) { s.underline = u; });
}

int32_t FontRef::Color() const { return r_.style().fontColor; }
void FontRef::setColor(int32_t bgr) {
    // A negative number means the automatic colour; of any other the low 24 bits are kept, so
    // 0x010000FF becomes 0x0000FF.
    const int32_t c = bgr < 0 ? kAutoColor : (bgr & 0xFFFFFF);
    r_.Parent()->modifyStyles(r_.rect(), [c](Style& s, int, int) { s.fontColor = c; });
}
int FontRef::ColorIndex() const { return PaletteIndex(r_.style().fontColor); }
void FontRef::setColorIndex(int index) {
    // Text cannot be without a colour, so "none" and "automatic" mean the same here, unlike for a
    // fill or a border.
    if (index == xlColorIndexAutomatic || index == xlColorIndexNone) return setColor(kAutoColor);
    if (index < 1 || index > 56) refuse(QStringLiteral("Недопустимый номер цвета"));
    setColor(PaletteColor(index));
}

// ---- Interior ----

InteriorRef::InteriorRef(const Range& r) : r_(r) {}
int32_t InteriorRef::Color() const {
    const Style& s = r_.style();
    // Without a pattern there is no fill to see, so a colour that may still be stored in the style
    // is not reported.
    return s.pattern == 0 ? kAutoColor : s.fgColor;
}
void InteriorRef::setColor(int32_t bgr) {
    const int32_t c = bgr & 0xFFFFFF;
    r_.Parent()->modifyStyles(r_.rect(), [c](Style& s, int, int) {
        // Giving a colour makes the fill solid and replaces a hatched pattern. In a solid fill the
        // foreground colour is the one seen, so the background is set back to automatic.
        s.pattern = 1;
        s.fgColor = c;
        s.bgColor = kAutoColor;
    });
}
int InteriorRef::ColorIndex() const {
    const Style& s = r_.style();
    if (s.pattern == 0) return xlColorIndexNone;
    return PaletteIndex(s.fgColor);
}
void InteriorRef::setColorIndex(int index) {
    if (index == xlColorIndexNone || index == 0) {
        // Removing the fill resets both colours too, so that the cell does not differ from one
        // that was never filled by a colour nobody sees.
        r_.Parent()->modifyStyles(r_.rect(), [](Style& s, int, int) {
            s.pattern = 0;
            s.fgColor = s.bgColor = kAutoColor;
        });
        return;
    }
    // Automatic gives a solid fill in palette colour 2; it does not remove the fill.
    if (index == xlColorIndexAutomatic) return setColor(PaletteColor(2));
    if (index < 1 || index > 56) refuse(QStringLiteral("Недопустимый номер цвета"));
    setColor(PaletteColor(index));
}
int InteriorRef::Pattern() const {
    const uint8_t p = r_.style().pattern;
    return p == 0 ? int(xlPatternNone) : int(p);
}
void InteriorRef::setPattern(int pattern) {
    // The constants for none and solid become 0 and 1, other patterns keep their number. The
    // colours are not touched: after a change to none and back to solid the earlier colour shows
    // again.
    const int p = pattern == xlPatternNone || pattern == 0 ? 0 : (pattern == xlPatternSolid ? 1 : pattern);
    if (p < 0 || p > 18) refuse(QStringLiteral("Недопустимый узор заливки"));
    r_.Parent()->modifyStyles(r_.rect(), [p](Style& s, int, int) { s.pattern = uint8_t(p); });
}

// ---- Borders ----

namespace {
void checkIndex(int index) {
    // Relies on the border constants running without a gap from xlDiagonalDown to
    // xlInsideHorizontal. Error 9 is Visual Basic's "subscript out of range", as for a wrong index
    // into a collection.
    if (index < xlDiagonalDown || index > xlInsideHorizontal)
        throw vb::RuntimeError(9, QStringLiteral("Нет границы с номером %1").arg(index));
}

}  // namespace

// Changes border `index` of the block through g(line): the diagonals of every cell, the
// edges on the block's sides, the inside lines on both sides of each inner boundary.
class BorderAccess {
public:
    template <class G>
    static void change(Worksheet* ws, const Rect& rect, int index, G&& g) {
        Rect changed = rect;
        // Whole rows and columns are not narrowed, so that modifyStyles still knows them as such
        // and keeps to the cells present and the rows' or columns' own looks.
        if (index >= xlEdgeLeft && index <= xlEdgeRight && !rect.entireRows() && !rect.entireColumns()) {
            // An edge changes the cells of one side: every cell of the block is there afterwards, as a change of
            // the whole block leaves it, but only the side's cells are looked at (a sheet-wide frame is a side of
            // a few hundred cells, not a hundred thousand).
            for (int row = rect.r1; row <= rect.r2; ++row) ws->touchSpan(row, rect.c1, rect.c2);
            // For the right edge of A1:C3 the block shrinks to C1:C3, three cells instead of nine.
            if (index == xlEdgeLeft) changed.c2 = rect.c1;
            if (index == xlEdgeRight) changed.c1 = rect.c2;
            if (index == xlEdgeTop) changed.r2 = rect.r1;
            if (index == xlEdgeBottom) changed.r1 = rect.r2;
        }
        ws->modifyStyles(changed, [&](Style& s, int r, int c) {
            // The sides are measured on rect, not on the narrowed block; otherwise the one column
            // left over would count as left and right side at once. A row or column of 0 comes
            // from a row's or column's own look and matches no side.
            const bool top = r == rect.r1, bottom = r == rect.r2, left = c == rect.c1, right = c == rect.c2;
            switch (index) {
                case xlDiagonalDown:
                case xlDiagonalUp: {
                    bool& flag = index == xlDiagonalDown ? s.diagonalDown : s.diagonalUp;
                    // Both diagonals share one line in the style, each with a flag of its own. A
                    // diagonal that is off is shown to g as having no line, even when the other
                    // one is drawn.
                    BorderLine line = s.diagonal;
                    if (!flag) line.kind = 0;
                    g(line);
                    flag = line.kind != 0;
                    // The shared line is written when this diagonal is on, and cleared only when
                    // neither is left. With both drawn, removing one leaves the other its line;
                    // recolouring one recolours both.
                    if (flag || (!s.diagonalDown && !s.diagonalUp)) s.diagonal = flag ? line : BorderLine{};
                    break;
                }
                case xlEdgeLeft:
                    if (left && c != 0) g(s.left);
                    break;
                case xlEdgeRight:
                    if (right && c != 0) g(s.right);
                    break;
                case xlEdgeTop:
                    if (top && r != 0) g(s.top);
                    break;
                case xlEdgeBottom:
                    if (bottom && r != 0) g(s.bottom);
                    break;
                case xlInsideVertical:
                    // A row's own look has no column and would pass for an inner cell on both
                    // sides, so it is left out.
                    if (c == 0) break;
                    // An inner line is stored in both cells it parts: in A1:C1 on the right of A1,
                    // both sides of B1 and the left of C1. A block one column wide has no inner
                    // boundary and stays unchanged.
                    if (!right) g(s.right);
                    if (!left) g(s.left);
                    break;
                case xlInsideHorizontal:
                    if (r == 0) break;
                    if (!bottom) g(s.bottom);
                    if (!top) g(s.top);
                    break;
                default: break;
            }
        });
    }
};

namespace {
// The line border `index` of a block shows, read from the cell that carries it.
BorderLine readBorder(const Range& rg, int index) {
    // Edges are read from a corner cell on that side, inner lines from the upper-left cell's right
    // or bottom, which are places change writes to. Where the line varies along a side, the corner
    // cell's counts. An inner line of a block one cell wide or high reads as no line.
    const Rect r = rg.rect();
    Worksheet* ws = rg.Parent();
    switch (index) {
        case xlDiagonalDown: {
            const Style& s = ws->styleOf(r.r1, r.c1);
            return s.diagonalDown ? s.diagonal : BorderLine{};
        }
        case xlDiagonalUp: {
            const Style& s = ws->styleOf(r.r1, r.c1);
            return s.diagonalUp ? s.diagonal : BorderLine{};
        }
        case xlEdgeLeft: return ws->styleOf(r.r1, r.c1).left;
        case xlEdgeTop: return ws->styleOf(r.r1, r.c1).top;
        case xlEdgeBottom: return ws->styleOf(r.r2, r.c1).bottom;
        case xlEdgeRight: return ws->styleOf(r.r1, r.c2).right;
        case xlInsideVertical: return r.c2 > r.c1 ? ws->styleOf(r.r1, r.c1).right : BorderLine{};
        case xlInsideHorizontal: return r.r2 > r.r1 ? ws->styleOf(r.r1, r.c1).bottom : BorderLine{};
        default: return {};
    }
}
}  // namespace

BorderRef::BorderRef(const Range& r, int index) : r_(r), index_(index) { checkIndex(index); }

// One number, kind, holds line style and weight together. BorderLineStyle and BorderWeight each
// read their half from it, and BorderKind joins the two again.
int BorderRef::LineStyle() const { return BorderLineStyle(readBorder(r_, index_).kind); }

void BorderRef::setLineStyle(int lineStyle) {
    switch (lineStyle) {
        case xlLineStyleNone:
        case xlContinuous:
        case xlDash:
        case xlDot:
        case xlDouble:
        case xlDashDot:
        case xlDashDotDot:
        case xlSlantDashDot: break;
        default: refuse(QStringLiteral("Недопустимый тип линии"));
    }
    BorderAccess::change(r_.Parent(), r_.rect(), index_, [lineStyle](BorderLine& l) {
        // Taking the line away also drops its colour and weight, so a line drawn later starts
        // afresh.
        if (lineStyle == xlLineStyleNone) {
            l = BorderLine{};
            return;
        }
        // Only the style changes: an existing line keeps its weight, a new one is thin.
        l.kind = BorderKind(lineStyle, l.kind ? BorderWeight(l.kind) : xlThin);
    });
}

int BorderRef::Weight() const { return BorderWeight(readBorder(r_, index_).kind); }

void BorderRef::setWeight(int weight) {
    switch (weight) {
        case xlHairline:
        case xlThin:
        case xlMedium:
        case xlThick: break;
        default: refuse(QStringLiteral("Недопустимая толщина линии"));
    }
    BorderAccess::change(r_.Parent(), r_.rect(), index_, [weight](BorderLine& l) {
        // The counterpart of setLineStyle: the style is kept, and where there was no line a
        // continuous one appears. A weight set after xlLineStyleNone therefore draws the line
        // again.
        l.kind = BorderKind(l.kind ? BorderLineStyle(l.kind) : xlContinuous, weight);
    });
}

int BorderRef::ColorIndex() const {
    const BorderLine l = readBorder(r_, index_);
    return l.kind == 0 ? xlColorIndexNone : PaletteIndex(l.color);
}

void BorderRef::setColorIndex(int index) {
    // "None" removes the line itself, which matches ColorIndex giving "none" where there is no
    // line.
    if (index == xlColorIndexNone) return setLineStyle(xlLineStyleNone);
    if (index != xlColorIndexAutomatic && (index < 1 || index > 56)) refuse(QStringLiteral("Недопустимый номер цвета"));
    setColor(index == xlColorIndexAutomatic ? kAutoColor : PaletteColor(index));
}

int32_t BorderRef::Color() const { return readBorder(r_, index_).color; }

void BorderRef::setColor(int32_t bgr) {
    const int32_t c = bgr < 0 ? kAutoColor : (bgr & 0xFFFFFF);
    BorderAccess::change(r_.Parent(), r_.rect(), index_, [c](BorderLine& l) {
        // A colour needs a line to show on, so a missing one is drawn, with kind 1; an existing
        // one keeps its style and weight.
        if (l.kind == 0) l.kind = 1;
        l.color = c;
    });
}

void BordersRef::setLineStyle(int lineStyle) {
    // Goes over the four edges and the two inner lines; the diagonals come before xlEdgeLeft in
    // the numbering and are left out. A wrong style is refused at the first border, before any
    // cell has changed.
    for (int i = xlEdgeLeft; i <= xlInsideHorizontal; ++i) BorderRef(r_, i).setLineStyle(lineStyle);
}
void BordersRef::setWeight(int weight) {
    for (int i = xlEdgeLeft; i <= xlInsideHorizontal; ++i) BorderRef(r_, i).setWeight(weight);
}
void BordersRef::setColorIndex(int index) {
    for (int i = xlEdgeLeft; i <= xlInsideHorizontal; ++i) BorderRef(r_, i).setColorIndex(index);
}

}  // namespace xl
