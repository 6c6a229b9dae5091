// Writing a workbook as .xlsx through libxlsxwriter: one format per distinct style in use.
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/files/ownfiles.h"
#include "platform/shell/shell.h"

#include "pagebreaks.h"
#include "platform/compat/vberror.h"
#include "workbook.h"
#include "xllibraries.h"
#include "xlsxio.h"

namespace xl {

namespace {

void (*g_writeProgress)() = nullptr;
void (*g_packRunner)(const std::function<void()>&) = nullptr;
bool (*g_lastLook)() = nullptr;

// Control characters are written "_xHHHH_" by the writer library; a text that itself holds such a form keeps it
// by escaping its underscore, so that reading it back gives the text and not the character.
QString escapeUnderscores(const QString& s) {
    static const QRegularExpression form(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!s.contains(QLatin1String("_x"))) return s;
    QString out = s;
    return out.replace(form, QStringLiteral("_x005F_\\1"));
}

lxw_color_t lxwColor(int32_t bgr) {
    const uint32_t rgb = uint32_t(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;  // 0 means "unset" to the library
}

uint8_t lxwHAlign(int a) {
    switch (a) {
        case xlLeft: return LXW_ALIGN_LEFT;
        case xlCenter: return LXW_ALIGN_CENTER;
        case xlRight: return LXW_ALIGN_RIGHT;
        case xlFill: return LXW_ALIGN_FILL;
        case xlJustify: return LXW_ALIGN_JUSTIFY;
        case xlCenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
        case xlDistributed: return LXW_ALIGN_DISTRIBUTED;
        default: return LXW_ALIGN_NONE;
    }
}

uint8_t lxwVAlign(int a) {
    switch (a) {
        case xlTop: return LXW_ALIGN_VERTICAL_TOP;
        case xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
        case xlJustify: return LXW_ALIGN_VERTICAL_JUSTIFY;
        case xlDistributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
        default: return LXW_ALIGN_NONE;  // bottom is the file format's default
    }
}

class Writer {
public:
    Writer(const Workbook& wb, const QString& path) : wb_(wb), path_(path) {}

    void run() {
        lxw_workbook_options options{};
        // A sheet with a stream is written a row at a time, each row on the disk before the next is made: the
        // library then keeps one row in memory, not the sheet.
        for (const auto& sheet : wb_.sheets())
            if (sheet->streamFrom() > 0) constant_ = true;
        options.constant_memory = constant_ ? LXW_TRUE : LXW_FALSE;
        options.use_zip64 = LXW_FALSE;
        const QByteArray tmp = QDir::tempPath().toUtf8();
        options.tmpdir = const_cast<char*>(tmp.constData());
        const QByteArray file = QFile::encodeName(path_);
        book_ = workbook_new_opt(file.constData(), &options);
        if (!book_) fail(QStringLiteral("не удалось создать файл"));
        formats_.assign(wb_.styles().size(), nullptr);
        // A template's plain look (its font above all) becomes the file's plain look.
        if (!(wb_.styles().at(0) == Style{})) apply(STAILQ_FIRST(book_->formats), wb_.styles().at(0));
        made_.assign(wb_.styles().size(), false);
        for (const auto& sheet : wb_.sheets()) writeSheet(*sheet);
        const lxw_error err = closeBook();
        book_ = nullptr;
        if (err != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(err)));
    }

    // A book given up half way (the user stopped the print, a row failed) is not packed: packing what was written
    // only to remove it costs a third of a second on a journal of a university's size, all of it after the user's
    // «Отмена» and without a turn of the event loop. The library's memory and the rows it kept aside are let go; the
    // file itself is made only by the packing, so none is left.
    ~Writer() {
        if (book_) discard(book_);
    }

private:
    // The library packs the whole file at its close in one step: seconds for a sheet of a hundred thousand streamed
    // rows, a quarter of a second for a print of every group kept whole. The program's runner takes that step beside
    // a long command's painted window (which meanwhile takes no input; the command's own «Отмена» is heard after
    // it); without a runner it runs here.
    lxw_error closeBook() {
        if (!g_packRunner) return workbook_close(book_);
        lxw_error err = LXW_NO_ERROR;
        lxw_workbook* book = book_;
        g_packRunner([&err, book] { err = workbook_close(book); });
        return err;
    }

    static void discard(lxw_workbook* book) {
        lxw_worksheet* sheet = nullptr;
        // The rows of a sheet written a row at a time wait in a file of their own, which the packing would read and
        // close: closed here, as the library does not close it when it frees the sheet.
        LXW_FOREACH_WORKSHEET(sheet, book) {
            if (sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(book);
    }

    [[noreturn]] void fail(const QString& why) {
        if (book_) {
            workbook_close(book_);
            book_ = nullptr;
        }
        QFile::remove(path_);
        throw vb::RuntimeError(1004, QStringLiteral("Не удалось сохранить книгу в файле \"%1\": %2").arg(path_, why));
    }

    lxw_format* format(uint32_t id) {
        // A stream may bring looks made after the writing began.
        if (id >= made_.size()) {
            made_.resize(id + 1, false);
            formats_.resize(id + 1, nullptr);
        }
        if (made_[id]) return formats_[id];
        made_[id] = true;
        const Style& s = wb_.styles().at(id);
        if (s == wb_.styles().at(0)) return nullptr;  // the workbook's plain look is the file's first format
        lxw_format* f = workbook_add_format(book_);
        apply(f, s);
        // The library would take a format that looks like its own plain one for the first
        // format, which here carries the template's plain look; a charset keeps them apart.
        if (s == Style{}) format_set_font_charset(f, 204);
        formats_[id] = f;
        return f;
    }

    static void apply(lxw_format* f, const Style& s) {
        const QByteArray font = s.fontName.toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.strike) format_set_font_strikeout(f);
        if (s.underline) format_set_underline(f, s.underline);
        if (s.fontColor >= 0) format_set_font_color(f, lxwColor(s.fontColor));
        if (s.pattern) {
            format_set_pattern(f, s.pattern);
            if (s.fgColor >= 0) format_set_fg_color(f, lxwColor(s.fgColor));
            if (s.bgColor >= 0) format_set_bg_color(f, lxwColor(s.bgColor));
        }
        auto border = [f](const BorderLine& b, void (*setStyle)(lxw_format*, uint8_t),
                          void (*setColor)(lxw_format*, lxw_color_t)) {
            if (!b.kind) return;
            setStyle(f, b.kind);
            if (b.color >= 0) setColor(f, lxwColor(b.color));
        };
        border(s.left, format_set_left, format_set_left_color);
        border(s.right, format_set_right, format_set_right_color);
        border(s.top, format_set_top, format_set_top_color);
        border(s.bottom, format_set_bottom, format_set_bottom_color);
        if ((s.diagonalUp || s.diagonalDown) && s.diagonal.kind) {
            format_set_diag_type(f, s.diagonalUp && s.diagonalDown ? LXW_DIAGONAL_BORDER_UP_DOWN
                                    : s.diagonalUp                 ? LXW_DIAGONAL_BORDER_UP
                                                                   : LXW_DIAGONAL_BORDER_DOWN);
            format_set_diag_border(f, s.diagonal.kind);
            if (s.diagonal.color >= 0) format_set_diag_color(f, lxwColor(s.diagonal.color));
        }
        if (s.numberFormat != QLatin1String("General")) {
            const QByteArray nf = s.numberFormat.toUtf8();
            format_set_num_format(f, nf.constData());
        }
        if (const uint8_t h = lxwHAlign(s.hAlign)) format_set_align(f, h);
        if (const uint8_t v = lxwVAlign(s.vAlign)) format_set_align(f, v);
        if (s.wrap) format_set_text_wrap(f);
        if (s.shrink) format_set_shrink(f);
        if (s.rotation == 255)
            format_set_rotation(f, 270);  // the library's code for stacked letters
        else if (s.rotation)
            format_set_rotation(f, s.rotation);
        if (s.indent) format_set_indent(f, s.indent);
    }

    void writeSheet(const Worksheet& ws) {
        const QByteArray name = ws.Name().toUtf8();
        lxw_worksheet* sh = workbook_add_worksheet(book_, name.constData());
        if (!sh) fail(QStringLiteral("недопустимое имя листа \"%1\"").arg(ws.Name()));
        if (ws.Index() - 1 == wb_.activeIndex()) worksheet_activate(sh);

        if (ws.standardHeightSet || ws.defaultRowHeight != 15)
            worksheet_set_default_row(sh, ws.defaultRowHeight, LXW_FALSE);

        // Columns: runs of equal settings become one entry.
        const int nCols = ws.columnInfoCount();
        const bool defaultWidth = ws.defaultColWidth != 8.43;
        int lastCol = nCols;
        if (defaultWidth) lastCol = std::max(lastCol, ws.lastUsedColumn());
        for (int c = 1; c <= lastCol;) {
            const ColInfo ci = ws.colInfo(c);
            int e = c;
            while (e + 1 <= lastCol && ws.colInfo(e + 1) == ci) ++e;
            if (ci.width >= 0 || ci.hidden || ci.style || defaultWidth) {
                lxw_row_col_options o{};
                o.hidden = ci.hidden;
                const double w = ci.width >= 0 ? ci.width : ws.defaultColWidth;
                worksheet_set_column_opt(sh, lxw_col_t(c - 1), lxw_col_t(e - 1), w, format(ci.style), &o);
            }
            c = e + 1;
        }
        if (defaultWidth && lastCol < kMaxCols)
            worksheet_set_column(sh, lxw_col_t(lastCol), lxw_col_t(kMaxCols - 1), ws.defaultColWidth, nullptr);

        // Rows and cells.
        if (constant_) {
            writeRowsInOrder(ws, sh);
            writePageSetup(ws, sh);
            return;
        }
        for (const Rect& m : ws.merges()) {
            const uint32_t st = ws.styleAt(m.r1, m.c1);
            worksheet_merge_range(sh, lxw_row_t(m.r1 - 1), lxw_col_t(m.c1 - 1), lxw_row_t(m.r2 - 1),
                                  lxw_col_t(m.c2 - 1), "", format(st));
            // The library fills a merged area with the first cell's look; the model's own
            // looks of the other cells (their borders) are written over it below, and
            // cells of the area without a look get the plain one back.
            for (int r = m.r1; r <= m.r2; ++r)
                for (int c = m.c1; c <= m.c2; ++c)
                    if (!(r == m.r1 && c == m.c1) && !ws.cell(r, c)) {
                        const uint32_t own = ws.styleAt(r, c);
                        worksheet_write_blank(sh, lxw_row_t(r - 1), lxw_col_t(c - 1), plain(own));
                    }
        }
        const int nRows = ws.rowCount();
        QByteArray text;
        for (int r = 1; r <= nRows; ++r) {
            if (g_writeProgress) g_writeProgress();
            const RowInfo& ri = ws.rowInfo(r);
            if (ri.height >= 0 || ri.hidden || ri.hasStyle) {
                lxw_row_col_options o{};
                o.hidden = ri.hidden;
                worksheet_set_row_opt(sh, lxw_row_t(r - 1), ri.height >= 0 ? ri.height : ws.defaultRowHeight,
                                      ri.hasStyle ? format(ri.style) : nullptr, &o);
            }
            ws.forEachCell({r, 1, r, kMaxCols},
                           [&](int row, int col, const Cell& cell) { writeCell(sh, row, col, cell, text); });
        }
        writePageSetup(ws, sh);
    }

    void writeCell(lxw_worksheet* sh, int row, int col, const Cell& cell, QByteArray& text) {
        lxw_format* f = format(cell.style);
        const lxw_row_t rr = lxw_row_t(row - 1);
        const lxw_col_t cc = lxw_col_t(col - 1);
        lxw_error err = LXW_NO_ERROR;
        if (const double* d = std::get_if<double>(&cell.value)) {
            err = worksheet_write_number(sh, rr, cc, *d, f);
        } else if (const QString* s = std::get_if<QString>(&cell.value)) {
            text = escapeUnderscores(*s).toUtf8();
            err = worksheet_write_string(sh, rr, cc, text.constData(), f);
        } else if (const bool* b = std::get_if<bool>(&cell.value)) {
            err = worksheet_write_boolean(sh, rr, cc, *b, f);
        } else {
            err = worksheet_write_blank(sh, rr, cc, f ? f : plain(0));
        }
        if (err != LXW_NO_ERROR && err != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) fail(QString::fromUtf8(lxw_strerror(err)));
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
            // The format holds at most 32767 characters in a cell.
            const QByteArray cut = escapeUnderscores(std::get<QString>(cell.value).left(32767)).toUtf8();
            worksheet_write_string(sh, rr, cc, cut.constData(), f);
        }
    }

    void writeRowOptions(lxw_worksheet* sh, int r, double height, bool hidden, lxw_format* f, double defaultHeight) {
        lxw_row_col_options o{};
        o.hidden = hidden;
        worksheet_set_row_opt(sh, lxw_row_t(r - 1), height >= 0 ? height : defaultHeight, f, &o);
    }

    // The sheet's rows strictly in order, as a writer that keeps one row in memory takes them: a merged area's cells
    // are written with the rows they lie in (the library's own merge would write ahead into rows not yet reached),
    // then the rows of the stream.
    void writeRowsInOrder(const Worksheet& ws, lxw_worksheet* sh) {
        const int streamFrom = ws.streamFrom();
        const Worksheet::RowStream stream = ws.rowStream();
        const int lastModelRow = stream ? std::min(ws.rowCount(), streamFrom - 1) : ws.rowCount();
        // The blanks that give a merged area's cells without a look of their own the area's look (its first cell's,
        // when that holds nothing), by row.
        std::map<int, std::vector<std::pair<int, uint32_t>>> blanks;
        for (const Rect& m : ws.merges()) {
            registerMerge(sh, m);
            const uint32_t first = ws.styleAt(m.r1, m.c1);
            for (int r = m.r1; r <= m.r2 && r <= lastModelRow; ++r)
                for (int c = m.c1; c <= m.c2; ++c)
                    if (!ws.cell(r, c)) blanks[r].emplace_back(c, r == m.r1 && c == m.c1 ? first : ws.styleAt(r, c));
        }
        QByteArray text;
        for (int r = 1; r <= lastModelRow; ++r) {
            if (g_writeProgress) g_writeProgress();
            const RowInfo& ri = ws.rowInfo(r);
            if (ri.height >= 0 || ri.hidden || ri.hasStyle)
                writeRowOptions(sh, r, ri.height, ri.hidden, ri.hasStyle ? format(ri.style) : nullptr,
                                ws.defaultRowHeight);
            if (const auto it = blanks.find(r); it != blanks.end())
                for (const auto& [c, style] : it->second)
                    worksheet_write_blank(sh, lxw_row_t(r - 1), lxw_col_t(c - 1), plain(style));
            ws.forEachCell({r, 1, r, kMaxCols},
                           [&](int row, int col, const Cell& cell) { writeCell(sh, row, col, cell, text); });
        }
        if (!stream) return;
        StreamedRow row;
        for (int r = streamFrom;; ++r) {
            row.height = -1;
            row.cells.clear();
            if (!stream(row)) break;
            if (r > kMaxRows) fail(QStringLiteral("на листе не более %1 строк").arg(kMaxRows));
            if (g_writeProgress) g_writeProgress();
            if (row.height >= 0) writeRowOptions(sh, r, row.height, false, nullptr, ws.defaultRowHeight);
            for (const auto& [col, cell] : row.cells) writeCell(sh, r, col, cell, text);
        }
    }

    // Puts a merged area on the sheet's list without writing its cells: the library's own merge writes them all at
    // once, ahead of the rows between. The list is the library's, released with the sheet.
    static void registerMerge(lxw_worksheet* sh, const Rect& m) {
        auto* range = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
        if (!range) return;
        range->first_row = lxw_row_t(m.r1 - 1);
        range->last_row = lxw_row_t(m.r2 - 1);
        range->first_col = lxw_col_t(m.c1 - 1);
        range->last_col = lxw_col_t(m.c2 - 1);
        STAILQ_INSERT_TAIL(sh->merged_ranges, range, list_pointers);
        ++sh->merged_range_count;
    }

    // The format to write a cell of style id with (a format even for the default look,
    // so that a blank written over a merged area really is plain).
    lxw_format* plain(uint32_t id) {
        if (lxw_format* f = format(id)) return f;
        if (!plain_) plain_ = workbook_add_format(book_);
        return plain_;
    }

    void writePageSetup(const Worksheet& ws, lxw_worksheet* sh) {
        const PageSetup& p = ws.PageSetup();
        if (p.Orientation == xlLandscape) worksheet_set_landscape(sh);
        if (p.PaperSize > 0 && p.PaperSize < 256) worksheet_set_paper(sh, uint8_t(p.PaperSize));
        worksheet_set_margins(sh, p.LeftMargin / 72.0, p.RightMargin / 72.0, p.TopMargin / 72.0, p.BottomMargin / 72.0);
        if (p.Zoom == 0)
            worksheet_fit_to_pages(sh, uint16_t(p.FitToPagesWide), uint16_t(p.FitToPagesTall));
        else if (p.Zoom != 100)
            worksheet_set_print_scale(sh, uint16_t(std::clamp(p.Zoom, 10, 400)));
        // The breaks as the writer takes them: the row (column) above (left of) the break, counted from 1, which
        // is the 0-based index of the first row (column) of the new page; the list ends in 0.
        const PageBreaks manual = TakePageBreaks(ws);
        if (!manual.rows.isEmpty()) {
            std::vector<lxw_row_t> breaks;
            for (int r : manual.rows)
                if (r > 1) breaks.push_back(lxw_row_t(r - 1));
            breaks.push_back(0);
            worksheet_set_h_pagebreaks(sh, breaks.data());
        }
        if (!manual.columns.isEmpty()) {
            std::vector<lxw_col_t> breaks;
            for (int c : manual.columns)
                if (c > 1) breaks.push_back(lxw_col_t(c - 1));
            breaks.push_back(0);
            worksheet_set_v_pagebreaks(sh, breaks.data());
        }
        if (p.CenterHorizontally) worksheet_center_horizontally(sh);
        if (p.CenterVertically) worksheet_center_vertically(sh);
        if (p.PrintGridlines) worksheet_gridlines(sh, LXW_SHOW_PRINT_GRIDLINES);
        if (!p.PrintTitleRows.isEmpty()) {
            const Rect r = ParseAddress(p.PrintTitleRows);
            worksheet_repeat_rows(sh, lxw_row_t(r.r1 - 1), lxw_row_t(r.r2 - 1));
        }
        if (!p.PrintTitleColumns.isEmpty()) {
            const Rect r = ParseAddress(p.PrintTitleColumns);
            worksheet_repeat_columns(sh, lxw_col_t(r.c1 - 1), lxw_col_t(r.c2 - 1));
        }
        auto compose = [](const QString& l, const QString& c, const QString& r) {
            QString s;
            if (!l.isEmpty()) s += QStringLiteral("&L") + l;
            if (!c.isEmpty()) s += QStringLiteral("&C") + c;
            if (!r.isEmpty()) s += QStringLiteral("&R") + r;
            return s.toUtf8();
        };
        const QByteArray header = compose(p.LeftHeader, p.CenterHeader, p.RightHeader);
        const QByteArray footer = compose(p.LeftFooter, p.CenterFooter, p.RightFooter);
        lxw_header_footer_options ho{};
        ho.margin = p.HeaderMargin / 72.0;
        lxw_header_footer_options fo{};
        fo.margin = p.FooterMargin / 72.0;
        if (!header.isEmpty() || p.HeaderMargin != 21.6) worksheet_set_header_opt(sh, header.constData(), &ho);
        if (!footer.isEmpty() || p.FooterMargin != 21.6) worksheet_set_footer_opt(sh, footer.constData(), &fo);
    }

    const Workbook& wb_;
    QString path_;
    lxw_workbook* book_ = nullptr;
    std::vector<lxw_format*> formats_;
    std::vector<bool> made_;
    lxw_format* plain_ = nullptr;
    bool constant_ = false;
};

}  // namespace

void setWriteProgress(void (*step)()) { g_writeProgress = step; }
void setPackRunner(void (*runner)(const std::function<void()>&)) { g_packRunner = runner; }
void setLastLook(bool (*stopped)()) { g_lastLook = stopped; }

void WriteXlsx(const Workbook& wb, const QString& path) {
    XlsxWriterLibrary().require();
    const QFileInfo fi(path);
    if (!fi.dir().exists())
        throw vb::RuntimeError(1004, QStringLiteral("Нет папки \"%1\" для сохранения книги").arg(fi.path()));
    if (fi.isDir()) throw vb::RuntimeError(1004, QStringLiteral("\"%1\" - это папка").arg(path));
    // The book is written beside the target and put in its place only when complete, so a
    // failed save never leaves a half-written file nor spoils the file that was there. The hidden name is one
    // only this program makes, and the folder is on the record while the book is written: what a kill leaves
    // there is found and removed by the next start, and nothing else is.
    const ownfiles::RecordedWrite record(fi.absolutePath());
    const QString temp = ownfiles::TempPath(path, ownfiles::Kind::Workbook);
    QFile::remove(temp);
    try {
        Writer(wb, temp).run();
    } catch (const vb::RuntimeError& e) {
        QFile::remove(temp);
        // The user knows the book by the name it was to have, not by the hidden one it was written under.
        throw vb::RuntimeError(e.number(), QString(e.description()).replace(temp, path));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // The packing took its time beside the window: a stop asked meanwhile is heard before the book is saved.
    if (g_lastLook && g_lastLook()) {
        QFile::remove(temp);
        throw WriteStopped{};
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        throw vb::RuntimeError(1004, QStringLiteral("Не удалось сохранить книгу в файле \"%1\": %2")
                                         .arg(path, QString::fromLocal8Bit(ec.message().c_str())));
    }
}

}  // namespace xl
