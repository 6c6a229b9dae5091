// Workbooks and the application: sheets of a workbook, saving, the clipboard, and
// handing finished workbooks to the desktop's spreadsheet program.
#include "workbook.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>

#include "platform/compat/vberror.h"
#include "platform/shell/opener.h"
#include "platform/shell/shell.h"
#include "xlsxio.h"

namespace xl {

namespace {
// Raises error 1004; a sheet that cannot be found raises 9 instead.
[[noreturn]] void refuse(const QString& what) { throw vb::RuntimeError(1004, what); }
}  // namespace

// ---- Workbook ----

Workbook::Workbook(Application* app) : app_(app) {}

// Sheets count from 1, so the valid range is 1 to the number of sheets; anything else raises error
// 9 rather than returning null.
Worksheet* Workbook::Worksheets(int index) const {
    if (index < 1 || index > int(sheets_.size()))
        throw vb::RuntimeError(9, QStringLiteral("Нет листа с номером %1").arg(index));
    return sheets_[index - 1].get();
}

Worksheet* Workbook::Worksheets(const QString& name) const {
    for (const auto& s : sheets_)
        if (s->Name().compare(name, Qt::CaseInsensitive) == 0) return s.get();
    throw vb::RuntimeError(9, QStringLiteral("Нет листа \"%1\"").arg(name));
}

// Compares names without regard to case, as the lookup by name does, so that two sheets cannot
// answer to the same name. A base other than "Лист" gets a suffix even when the bare name is free.
QString Workbook::uniqueSheetName(const QString& base) const {
    auto taken = [this](const QString& n) {
        for (const auto& s : sheets_)
            if (s->Name().compare(n, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // Numbering starts past the current sheet count: with three sheets the first try is "Лист4",
    // and it moves on while the name is taken.
    if (base == QStringLiteral("Лист")) {
        for (int i = int(sheets_.size()) + 1;; ++i)
            if (!taken(base + QString::number(i))) return base + QString::number(i);
    }
    for (int i = 2;; ++i) {
        const QString tail = QStringLiteral(" (%1)").arg(i);
        // Sheet names may have at most 31 characters, so the base is shortened to make room for
        // the tail: a base of 31 characters keeps 27 before " (2)".
        const QString n = base.left(31 - tail.size()) + tail;
        if (!taken(n)) return n;
    }
}

// Takes the name as given and leaves the active sheet alone, so the caller must see to it that the
// name is unique.
Worksheet* Workbook::appendSheet(const QString& name) {
    sheets_.push_back(std::make_unique<Worksheet>(this, name));
    return sheets_.back().get();
}

// `after` must be a sheet of this workbook, since just its Index() is used: an index of 2 leaves
// two sheets ahead of the new one. Without it the sheet goes last. The new sheet becomes the
// active one.
Worksheet* Workbook::AddSheet(Worksheet* after) {
    auto sheet = std::make_unique<Worksheet>(this, uniqueSheetName(QStringLiteral("Лист")));
    const int at = after ? after->Index() : int(sheets_.size());
    Worksheet* result = sheet.get();
    sheets_.insert(sheets_.begin() + at, std::move(sheet));
    active_ = at;
    return result;
}

// Returns null for a workbook without sheets. The clamp keeps a stale active_ inside the list.
Worksheet* Workbook::ActiveSheet() const {
    if (sheets_.empty()) return nullptr;
    return sheets_[std::clamp(active_, 0, int(sheets_.size()) - 1)].get();
}

QString Workbook::Name() const { return fullName_.isEmpty() ? title_ : QFileInfo(fullName_).fileName(); }

void Workbook::SaveAs(const QString& path) {
    QString target = QDir::cleanPath(path);
    // The workbook is written in the .xlsx format, so it gets that name too; the old
    // binary extension would make spreadsheet programs complain about the content.
    if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) target = shell::FirstFreeFileName(target + u'x');
    if (target.isEmpty() || QFileInfo(target).fileName().isEmpty()) refuse(QStringLiteral("Не задано имя файла"));
    WriteXlsx(*this, target);
    // Set after WriteXlsx has returned, so a write that throws leaves the old name and saved state
    // as they were.
    fullName_ = QFileInfo(target).absoluteFilePath();
    saved_ = true;
}

// Pointers to this workbook and its sheets are dead after the call, so nothing may touch a member
// once closeWorkbook returns. A workbook without an application is left as it is.
void Workbook::Close() {
    if (app_) app_->closeWorkbook(this);  // destroys this
}

// ---- Workbooks ----

Workbook* WorkbooksRef::Add(const QString& templatePath) const {
    // The workbook is held locally until it is filled, so a missing or unreadable template leaves
    // the list, the active workbook and the title counter unchanged.
    auto wb = std::make_unique<Workbook>(app_);
    if (templatePath.isEmpty()) {
        wb->appendSheet(QStringLiteral("Лист1"));
    } else {
        if (!QFileInfo(templatePath).isFile())
            throw vb::RuntimeError(1004, QStringLiteral("Не найден файл шаблона \"%1\"").arg(templatePath));
        ReadXlsx(*wb, templatePath);  // raises 1004 when unreadable
    }
    // Unlike Open, this sets a title and no full path, so the new workbook is not tied to the
    // template's file and a later save needs a path of its own.
    wb->title_ = QStringLiteral("Книга%1").arg(++app_->untitled_);
    Workbook* result = wb.get();
    app_->books_.push_back(std::move(wb));
    app_->active_ = result;
    return result;
}

Workbook* WorkbooksRef::Open(const QString& path) const {
    if (!QFileInfo(path).isFile()) throw vb::RuntimeError(1004, QStringLiteral("Не найден файл \"%1\"").arg(path));
    auto wb = std::make_unique<Workbook>(app_);
    ReadXlsx(*wb, path);
    wb->fullName_ = QFileInfo(path).absoluteFilePath();
    wb->saved_ = true;
    Workbook* result = wb.get();
    app_->books_.push_back(std::move(wb));
    app_->active_ = result;
    return result;
}

int WorkbooksRef::Count() const { return int(app_->books_.size()); }

// ---- Application ----

Application::Application() = default;
Application::~Application() = default;

// Tries the template and falls back to a workbook with one blank sheet when that fails with 1004.
// Other errors go on to the caller.
Workbook* Application::AddWorkbook(const QString& templatePath) {
    try {
        return Workbooks().Add(templatePath);
    } catch (const vb::RuntimeError& e) {
        if (e.number() != 1004) throw;
        // A missing template the user has agreed to go without; one that is there but cannot be read (damaged,
        // another kind of file under its name) leaves the print without its headings, so the log says why.
        if (QFileInfo(templatePath).isFile())
            shell::LogNotOpened(QStringLiteral("Шаблон \"%1\" не прочитан, печать выполняется без шаблона: %2")
                                    .arg(QDir::toNativeSeparators(templatePath), e.description()));
        return Workbooks().Add();
    }
}

Workbook* Application::ActiveWorkbook() const { return active_; }

// Raises error 91 instead of returning null, which is why the forwarding methods below can use the
// result unchecked.
Worksheet* Application::ActiveSheet() const {
    if (!active_ || !active_->ActiveSheet()) throw vb::RuntimeError(91, QStringLiteral("Нет активного листа"));
    return active_->ActiveSheet();
}

Range Application::Selection() const { return ActiveSheet()->Selection(); }
Range Application::ActiveCell() const { return ActiveSheet()->ActiveCell(); }
Range Application::Cells(int row, int column) const { return ActiveSheet()->Cells(row, column); }
Range Application::Cells() const { return ActiveSheet()->Cells(); }
Range Application::Range(const QString& address) const { return ActiveSheet()->Range(address); }
// The parameters need the xl:: prefix because inside Application the plain name Range means the
// member function.
Range Application::Range(const xl::Range& from, const xl::Range& to) const { return ActiveSheet()->Range(from, to); }
Range Application::Rows(int row) const { return ActiveSheet()->Rows(row); }
Range Application::Rows(const QString& address) const { return ActiveSheet()->Rows(address); }
Range Application::Columns(int column) const { return ActiveSheet()->Columns(column); }
Range Application::Columns(const QString& address) const { return ActiveSheet()->Columns(address); }

// Switching off drops the copied block; switching on does nothing, since there is no block to make
// up.
void Application::setCutCopyMode(bool on) {
    if (!on) clip_.reset();
}

// Stores the pointer without looking it up in books_, so it must be an open workbook or null.
void Application::activateWorkbook(Workbook* wb) { active_ = wb; }

void Application::closeWorkbook(Workbook* wb) {
    // The clip points at its source sheet, and pasteClip reads that sheet's style pool, so a clip
    // from this workbook must go before the workbook is destroyed.
    if (clip_ && clip_->sheet && clip_->sheet->Parent() == wb) clip_.reset();
    for (auto it = books_.begin(); it != books_.end(); ++it)
        if (it->get() == wb) {
            books_.erase(it);
            break;
        }
    // The last workbook in the list becomes active, even when the closed one was not the active
    // one.
    active_ = books_.empty() ? nullptr : books_.back().get();
}

// Opens each workbook not yet shown in the desktop's program. A saved one is opened from its file
// as it stands, without writing later changes. Switching off just records the flag.
void Application::setVisible(bool on) {
    visible_ = on;
    if (!on) return;
    for (const auto& wb : books_) {
        if (wb->shown_) continue;
        QString file = wb->fullName_;
        if (file.isEmpty()) {
            // Never saved: the user still gets to see it, from a copy in the temporary folder.
            file = shell::FirstFreeFileName(QDir::tempPath() + u'/' + wb->title_ + QStringLiteral(".xlsx"));
            try {
                WriteXlsx(*wb, file);
            } catch (const vb::RuntimeError& e) {
                // Logged, not told: every caller shows a book after its save, and one whose save failed (a full
                // disk) has told the user already that the book was not written; a second message would only
                // repeat it. The log keeps why the book did not come up.
                shell::LogNotOpened(
                    QStringLiteral("Книга \"") + wb->title_ +
                    QStringLiteral("\" не показана: не удалось записать её копию во временную папку. ") +
                    e.description());
                // shown_ stays false here, so the next setVisible(true) tries this workbook again,
                // and the loop goes on to the others.
                continue;
            }
        }
        wb->shown_ = true;
        shell::OpenDocumentOrSay(file, QStringLiteral("книгу"));
    }
}

// Copies the cells with offsets from the block's top left corner, so the clip can be placed
// anywhere: from B2:C3, cell C3 is kept at offset 1, 1. Style numbers stay those of the source
// workbook's pool.
std::unique_ptr<Application::Clip> Application::takeCopy(const Worksheet& ws, const Rect& r) {
    auto clip = std::make_unique<Clip>();
    clip->sheet = const_cast<Worksheet*>(&ws);
    clip->rect = r;
    ws.forEachCell(r, [&](int row, int col, const Cell& c) { clip->cells.push_back({{row - r.r1, col - r.c1}, c}); });
    // A merged area that sticks out of the block is left out.
    for (const Rect& m : ws.merges())
        if (r.contains(m)) clip->merges.push_back({m.r1 - r.r1, m.c1 - r.c1, m.r2 - r.r1, m.c2 - r.c1});
    // Row settings are taken for whole rows and column settings for whole columns; a block that is
    // both takes neither.
    if (r.entireRows() && !r.entireColumns())
        for (int row = r.r1; row <= r.r2; ++row) clip->rowInfos.push_back(ws.rowInfo(row));
    if (r.entireColumns() && !r.entireRows())
        for (int col = r.c1; col <= r.c2; ++col) clip->colInfos.push_back(ws.colInfo(col));
    return clip;
}

// Places a clip with its top left corner at row and column. All refusals come before the first
// change to the sheet, so a refused paste leaves it as it was; new checks belong up there too.
void Application::pasteClip(const Clip& clip, Worksheet& dest, int row, int column, int what) {
    const bool values = what == xlPasteAll || what == xlPasteValues;
    const bool formats = what == xlPasteAll || what == xlPasteFormats;
    if (!values && !formats) refuse(QStringLiteral("Недопустимый вид вставки"));
    // Whole rows have to start in column 1 and whole columns in row 1, or the block would run past
    // the sheet's edge.
    if (clip.rect.entireRows()) column = 1;
    if (clip.rect.entireColumns()) row = 1;
    // Both ends are inclusive: two rows by three columns pasted at row 5, column 2 cover rows 5 to
    // 6 and columns 2 to 4.
    const Rect t{row, column, row + clip.rect.rows() - 1, column + clip.rect.cols() - 1};
    if (t.r2 > kMaxRows || t.c2 > kMaxCols) refuse(QStringLiteral("Вставка выходит за пределы листа"));
    if (formats) {
        // Merged areas fully inside the target are replaced further down; one that is cut by its
        // edge stops the paste. Pasting values alone leaves merges untouched, so it skips this
        // check.
        dest.merges_.forEachIntersecting(t, [&](const Rect& m) {
            if (!t.contains(m))
                refuse(QStringLiteral("Нельзя изменить часть объединённой ячейки %1").arg(AddressOf(m)));
        });
    }
    // Styles of another workbook are taken over into this one's pool.
    const StylePool& from = clip.sheet ? clip.sheet->Parent()->styles() : dest.Parent()->styles();
    StylePool& to = dest.Parent()->styles();
    const bool samePool = &from == &to;
    // A style number has meaning only within its own pool, so between workbooks the look is looked
    // up in one and interned in the other.
    auto styleId = [&](uint32_t id) { return samePool ? id : to.intern(from.at(id)); };

    // The clip's cells come into each row of the place in one pass (rows of a wide sheet are long).
    std::map<int, std::vector<int>> cols;
    // An empty cell still carries a style, so it is left out just when values alone are pasted.
    for (const auto& [off, c] : clip.cells)
        if (formats || !std::holds_alternative<std::monostate>(c.value))
            cols[t.r1 + off.first].push_back(t.c1 + off.second);
    const auto touchRows = [&] {
        for (auto& [r, cs] : cols) {
            std::sort(cs.begin(), cs.end());
            cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
            dest.touchCells(r, cs);
        }
    };
    if (values && formats) {
        // The clip lists only the cells that forEachCell visited, so the whole block is cleared
        // first; otherwise places without a copied cell would keep their old content.
        dest.clearBlock(t, true, true);
        touchRows();
        dest.merges_.removeIntersecting(t, [&](const Rect& m) { return t.contains(m); });
        for (const auto& [off, c] : clip.cells)
            dest.setCell(t.r1 + off.first, t.c1 + off.second, c.value, styleId(c.style));
    } else if (values) {
        dest.clearBlock(t, true, false);
        touchRows();
        for (const auto& [off, c] : clip.cells) {
            if (std::holds_alternative<std::monostate>(c.value)) continue;
            // Writes the value alone, so the target cell's style stays; the branch below does the
            // reverse.
            dest.touchCell(t.r1 + off.first, t.c1 + off.second).value = c.value;
        }
    } else {
        dest.clearBlock(t, false, true);
        dest.merges_.removeIntersecting(t, [&](const Rect& m) { return t.contains(m); });
        touchRows();
        for (const auto& [off, c] : clip.cells)
            dest.touchCell(t.r1 + off.first, t.c1 + off.second).style = styleId(c.style);
    }
    if (formats) {
        // Offsets become sheet positions again, after the old merges inside the target were
        // removed: {0, 0, 0, 2} pasted at row 5, column 2 merges columns 2 to 4 of row 5.
        for (const Rect& m : clip.merges) dest.addMerge({t.r1 + m.r1, t.c1 + m.c1, t.r1 + m.r2, t.c1 + m.c2});
        for (size_t i = 0; i < clip.rowInfos.size(); ++i) {
            // Works on a copy, so the clip keeps its source style numbers and can be pasted again,
            // even into another workbook.
            RowInfo ri = clip.rowInfos[i];
            ri.style = styleId(ri.style);
            dest.rowInfoRef(t.r1 + int(i)) = ri;
        }
        for (size_t i = 0; i < clip.colInfos.size(); ++i) {
            ColInfo ci = clip.colInfos[i];
            ci.style = styleId(ci.style);
            dest.colInfoRef(t.c1 + int(i)) = ci;
        }
    }
}

}  // namespace xl
