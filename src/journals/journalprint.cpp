// The journal windows' prints: the register, the lesson journal and the change log with the chosen columns, the
// problem sheet and the substitution sheet with their titles, each written into a workbook in "Документы". The rows
// printed are handed over by the windows.
#include "journalprint.h"

#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "current/calc.h"
#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"
#include "shell/printframe.h"

namespace {

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

PrintFrameValues frameValues(const QString& templateFile, const QString& templateHead, const QString& sheetName,
                             const QString& baseName, const QString& outcome) {
    PrintFrameValues v;
    v.templateFile = templateFile;
    v.templateHead = templateHead;
    v.sheetName = sheetName;
    v.baseName = baseName;
    SetOutcomeTexts(v, outcome);
    return v;
}

void frame(xl::Application& app, int r1, int c1, int r2, int c2) {
    app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
    XlBorders(app, 0);
}

// The rows of a print as the sheet's stream takes them, read a piece at a time, each known to be the last or not (the
// piece after it is read before it goes).
class RowFeed {
public:
    explicit RowFeed(PrintRows rows) : rows_(std::move(rows)) {}
    // Reads until `count` rows wait or the rows end; the number waiting.
    qsizetype ahead(qsizetype count) {
        while (qsizetype(waiting_.size()) < count && !ended_) {
            bool atEnd = false;
            QList<QStringList> piece = rows_.read(next_, kPiece, atEnd);
            next_ += kPiece;
            ended_ = atEnd;
            for (QStringList& cells : piece) waiting_.push_back(std::move(cells));
        }
        return qsizetype(waiting_.size());
    }
    bool take(QStringList& cells, bool& last) {
        if (ahead(2) == 0) return false;
        cells = std::move(waiting_.front());
        waiting_.pop_front();
        last = waiting_.empty();
        return true;
    }

private:
    static constexpr qsizetype kPiece = 500;
    PrintRows rows_;
    std::deque<QStringList> waiting_;
    qsizetype next_ = 0;
    bool ended_ = false;
};

// The command of a print that reads its rows as it writes them: the waiting text on the status line, and «Отмена»
// beside the progress bar, which stops the writing.
class PrintCommand {
public:
    explicit PrintCommand(const QString& text) : busy_(text) {
        frmMain* main = frmMain::instance();
        if (!main || !main->sbStatusBar) return;
        stop_ = new QPushButton(QStringLiteral("Отмена"), main->sbStatusBar);
        stop_->setObjectName(QStringLiteral("printStop"));
        QObject::connect(stop_, &QPushButton::clicked, stop_, [this] { busy_.askStop(); });
        main->sbStatusBar->addPermanentWidget(stop_);
        stop_->show();
        busy_.allowStop(stop_);
    }
    ~PrintCommand() { delete stop_; }
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;
    bool stopAsked() const { return busy_.stopAsked(); }

private:
    LongCommand busy_;
    QPointer<QPushButton> stop_;
};

// What the sheet's stream needs once the layout is done: the looks of the sample rows, by place (the first row, a
// middle one, the last) and column, the columns' widths and the sub-item each column prints.
struct RowLooks {
    int samples = 0;
    QList<int> source;                      // by printed column from 1 (index 0 unused)
    QList<std::array<uint32_t, 3>> styles;  // by printed column, by place
    std::array<double, 3> height{}, shown{};
    QList<double> widths;
};

// Lays out and writes the data rows of a print from `firstRow` on: one to three sample rows (as many as there are
// rows, up to three), each cell holding the number of the sub-item it prints, are laid out by `layOut` as the rows
// would be (columns taken out, frames), which returns the number of columns left. The rows are then written straight
// into the file as they are read, each cell with the look of its sample and its long text wrapped as WrapLongTexts
// wraps it; `adjust` changes a row's texts before. False, with nothing done, when there are no rows.
bool StreamRows(xl::Application& app, PrintProgress& progress, PrintCommand& command, const PrintRows& rows,
                int firstRow, int columns, const std::function<int(int samples)>& layOut,
                const std::function<void(QStringList&)>& adjust = {}) {
    auto feed = std::make_shared<RowFeed>(rows);
    const int samples = int(std::min<qsizetype>(feed->ahead(3), 3));
    // The rows of the next writing are read from the first again (a save that failed is followed by the copy shown).
    if (samples == 0) return false;
    xl::Worksheet* ws = app.ActiveSheet();
    for (int r = firstRow; r < firstRow + samples; ++r)
        for (int j = 1; j <= columns; ++j) app.Cells(r, j).setValue(QStringLiteral("'#") + QString::number(j));
    const int printed = layOut(samples);
    auto looks = std::make_shared<RowLooks>();
    looks->samples = samples;
    looks->source = QList<int>(printed + 1, 0);
    looks->styles = QList<std::array<uint32_t, 3>>(printed + 1);
    looks->widths = QList<double>(printed + 1, 0);
    for (int c = 1; c <= printed; ++c) {
        const xl::CellValue v = ws->valueAt(firstRow, c);
        if (const QString* mark = std::get_if<QString>(&v)) looks->source[c] = mark->mid(1).toInt();
        for (int k = 0; k < samples; ++k) looks->styles[c][size_t(k)] = ws->styleAt(firstRow + k, c);
        looks->widths[c] = ws->columnWidth(c);
    }
    for (int k = 0; k < samples; ++k) {
        looks->height[size_t(k)] = ws->rowInfo(firstRow + k).height;
        looks->shown[size_t(k)] = ws->rowHeight(firstRow + k);
    }
    if (printed > 0) app.Range(app.Cells(firstRow, 1), app.Cells(firstRow + samples - 1, printed)).ClearContents();
    const qint64 total = rows.total ? rows.total() : -1;
    xl::StylePool* pool = &app.ActiveWorkbook()->styles();
    PrintProgress* bar = &progress;
    PrintCommand* busy = &command;
    ws->setRowStream(
        firstRow, [feed, rows, looks, pool, bar, busy, adjust, total]() mutable -> xl::Worksheet::RowStream {
            // The first writing takes the rows already read ahead; a later one reads them again.
            auto from = feed ? std::move(feed) : std::make_shared<RowFeed>(rows);
            feed.reset();
            if (total > 0)
                bar->start(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
            else
                bar->startUnknown();
            return [feed = from, looks, pool, bar, busy, adjust, first = true](xl::StreamedRow& row) mutable {
                if (busy->stopAsked()) throw xl::WriteStopped{};
                QStringList cells;
                bool last = false;
                if (!feed->take(cells, last)) return false;
                if (adjust) adjust(cells);
                const size_t place = first ? 0 : last ? size_t(looks->samples - 1) : 1;
                first = false;
                double need = 0;
                for (int c = 1; c < looks->source.size(); ++c) {
                    const QString text = cells.value(looks->source[c]);
                    uint32_t style = looks->styles[c][place];
                    if (const std::optional<LongTextFit> fit = FitLongText(text, looks->widths[c], pool->at(style))) {
                        xl::Style wrapped = pool->at(style);
                        wrapped.wrap = true;
                        wrapped.fontSize = fit->points;
                        style = pool->intern(wrapped);
                        need = std::max(need, fit->height);
                    }
                    xl::Cell cell;
                    if (!text.isEmpty()) cell.value = text;
                    cell.style = style;
                    row.cells.emplace_back(c, std::move(cell));
                }
                row.height = looks->height[place];
                if (need > 0 && looks->shown[place] > 0 && need > looks->shown[place]) row.height = std::ceil(need);
                bar->step();
                if (busy->stopAsked()) throw xl::WriteStopped{};
                return true;
            };
        });
    return true;
}
}  // namespace

// ---- Prints with a column choice ----

JournalPrintForm RegisterPrintForm() {
    JournalPrintForm f;
    f.building = QStringLiteral("Идет создание печатной формы Журнала неназначенных занятий.");
    f.chooserKey = QStringLiteral("Opt6");
    f.notOffered = 1;
    f.printed = 18;
    f.templateFile = QStringLiteral("Журнал неназначенных (шаблон).xlsx");
    f.templateHead = QStringLiteral("Шаблон Журнала неназначенных занятий");
    f.sheetName = QStringLiteral("Журнал неназначенных");
    f.projectLine = true;
    f.headerRow = 4;
    f.outcome = QStringLiteral("Печатная форма Журнала неназначенных занятий");
    return f;
}

JournalPrintForm LessonJournalPrintForm(const QString& noun) {
    JournalPrintForm f;
    f.building = QStringLiteral("Идет создание печатной формы журнала ") + noun + u'.';
    f.chooserKey = QStringLiteral("Opt0");
    f.printed = 13;
    f.templateFile = QStringLiteral("Журнал занятий (шаблон).xlsx");
    f.templateHead = QStringLiteral("Шаблон журнала ") + noun;
    f.sheetName = QStringLiteral("Журнал ") + noun;
    f.outcome = QStringLiteral("Печатная форма журнала ") + noun;
    return f;
}

JournalPrintForm ChangeLogPrintForm() {
    JournalPrintForm f;
    f.building = QStringLiteral("Идет создание печатной формы Журнала изменений.");
    f.chooserKey = QStringLiteral("Opt5");
    f.printed = 15;
    f.templateFile = QStringLiteral("Журнал изменений (шаблон).xlsx");
    f.templateHead = QStringLiteral("Шаблон Журнала изменений");
    f.sheetName = QStringLiteral("Журнал изменений");
    f.outcome = QStringLiteral("Печатная форма Журнала изменений");
    return f;
}

QString RegisterProjectLine() {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=") +
                                    QString::number(GetVeros()) + QStringLiteral(");"),
                                dao::dbOpenSnapshot);
    if (rs->Eof()) return {};
    const auto day = [&](const char* field) { return vb::DateText(rs->value(QString::fromLatin1(field)).toDate()); };
    const QVariant memo = rs->value(QStringLiteral("MEMO"));
    return QStringLiteral("Проект: ") + QString::number(vb::Val0(rs->value(QStringLiteral("IDR")))) +
           QStringLiteral(". ") + day("DAT1") + u'-' + day("DAT2") + u' ' +
           (memo.isNull() ? QString() : memo.toString());
}

void PrintJournal(const JournalPrintForm& form, const PrintRows& rows, const QVariantList& captions) {
    SetStatusText(form.building);
    {
        frmUrDial dialog(frmMain::instance());
        dialog.univers(captions, form.chooserKey, 0, QString(), form.notOffered, false);
        dialog.Show();
    }
    if (!DialOK) {
        SetStatusText(QStringLiteral("Печатная форма не создана."));
        return;
    }
    const PrintFrameValues v =
        frameValues(form.templateFile, form.templateHead, form.sheetName, form.sheetName, form.outcome);
    PrintCommand command(form.building);
    RunPrintFrame(v, [&](xl::Application& app, PrintProgress& progress) {
        const int h = form.headerRow, n = form.printed;
        if (form.projectLine)
            SkipOnError([&] {
                const QString line = RegisterProjectLine();
                if (!line.isEmpty()) app.Cells(2, 1).setValue(line);
            });
        for (int j = 1; j <= n; ++j) SkipOnError([&] { app.Cells(h, j).setValue(captions.value(j).toString()); });
        // The unticked columns go, the rows are framed and the header row's right edge is drawn; the texts of the
        // header (and of the rows, when there are none to write after it) are wrapped.
        const auto layOut = [&](int i) {
            const int k = XlPrepare(app, captions, form.chooserKey, 0, false, false);
            // An empty list frames the header row with the empty row below it. With every column unticked
            // there is no column left to frame.
            SkipOnError([&] { frame(app, h + 1, 1, h + i, n - k); });
            SkipOnError([&] {
                app.Range(app.Cells(h, 1), app.Cells(h, n - k)).Select();
                xl::BorderRef right = app.Selection().Borders(xl::xlEdgeRight);
                right.setLineStyle(xl::xlContinuous);
                right.setWeight(xl::xlMedium);
                right.setColorIndex(xl::xlAutomatic);
            });
            SkipOnError([&] { WrapLongTexts(app, h, i > 0 ? h : h + i, 1, n - k); });
            return n - k;
        };
        if (!StreamRows(app, progress, command, rows, h + 1, n, layOut)) layOut(0);
    });
}

// ---- The problem sheet and the substitution journal sheet ----

SheetPrintForm ProblemSheetForm(const QDate& d, bool mainMode, int kolNed, int week, const QVariantList& captions) {
    SheetPrintForm f;
    QString weekday = DayName(d);
    const QString day = mainMode ? QStringLiteral("за: ") + VinPad(weekday)
                                 : QStringLiteral("на дату: ") + dmy(d) + QStringLiteral(" г.");
    f.question = QStringLiteral("Печатать листок проблем ") + day + u'?';
    f.building = QStringLiteral("Идет создание печатной формы листка проблем.");
    f.templateFile = QStringLiteral("Листок проблем (шаблон).xlsx");
    f.templateHead = QStringLiteral("Шаблон листка проблем");
    f.sheetName = mainMode ? DayName(d).toUpper() : dmy(d);
    f.baseName = QStringLiteral("Листок проблем");
    if (mainMode) {
        f.title = day + u'.';
    } else {
        f.title = day + QStringLiteral(" (") + DayName(d) + QStringLiteral(").");
        if (kolNed > 1) f.title += QStringLiteral(" Неделя: ") + QString::number(week) + u'.';
    }
    f.outcome = QStringLiteral("Печатная форма листка проблем");
    f.headingRow = 4;
    for (int i = 1; i <= 5; ++i) f.headings << captions.value(i).toString();
    f.firstRow = 5;
    f.columns = 7;
    f.blocks = {{1, 7}};
    return f;
}

SheetPrintForm SubstitutionSheetForm(const QDate& first, const QDate& last, int kolNed, int week) {
    SheetPrintForm f;
    f.question = QStringLiteral("Печатать Журнал замен занятий?");
    f.building = QStringLiteral("Идет создание печатной формы Журнала замен занятий.");
    f.templateFile = QStringLiteral("Журнал замен (шаблон).xlsx");
    f.templateHead = QStringLiteral("Шаблон Журнала замен занятий");
    const bool single = first == last;
    f.sheetName = single ? dmy(first) : dmy(first) + u'-' + dmy(last);
    f.baseName = QStringLiteral("Журнал замен уроков");
    if (single) {
        f.title = QStringLiteral("за ") + dmy(first) + QStringLiteral(" г. ");
        if (kolNed > 1) f.title += QStringLiteral(" Неделя: ") + QString::number(week);
        f.title += u'.';
    } else {
        f.title = QStringLiteral("с ") + dmy(first) + QStringLiteral(" г. по ") + dmy(last) + QStringLiteral(" г.");
    }
    f.outcome = QStringLiteral("Печатная форма Журнала замен занятий");
    f.headingRow = 5;
    f.termHeadings = 13;
    f.firstRow = 6;
    f.columns = 13;
    f.blocks = {{1, 5}, {6, 9}, {10, 13}};
    // A cancelled lesson leaves the current timetable's side empty but for its subgroup number; on paper a lone
    // "0" there would read as a lesson, so the side says what happened.
    f.emptySide = {10, 13};
    f.emptyText = QStringLiteral("занятие отменено");
    return f;
}

void PrintSheet(const SheetPrintForm& form, const PrintRows& rows) {
    if (ui::MsgBox(form.question, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes) return;
    SetStatusText(form.building);
    const PrintFrameValues v =
        frameValues(form.templateFile, form.templateHead, form.sheetName, form.baseName, form.outcome);
    PrintCommand command(form.building);
    RunPrintFrame(v, [&](xl::Application& app, PrintProgress& progress) {
        SkipOnError([&] { app.Cells(2, 1).setValue(form.title); });
        for (int c = 1; c <= form.headings.size(); ++c)
            SkipOnError([&] { app.Cells(form.headingRow, c).setValue(form.headings[c - 1]); });
        for (int c = 1; c <= form.termHeadings; ++c)
            SkipOnError([&] {
                xl::Range cell = app.Cells(form.headingRow, c);
                const QVariant text = cell.Value();
                cell.setValue(Term(text.isValid() ? text.toString() : QString()));
            });
        const auto [side1, side2] = form.emptySide;
        const auto adjust = [&form, side1, side2](QStringList& cells) {
            if (side1 <= 0) return;
            for (int c = side1 + 1; c <= side2; ++c)
                if (!cells.value(c).isEmpty()) return;
            while (cells.size() <= side1 + 1) cells << QString();
            cells[side1 + 1] = form.emptyText;
        };
        const auto layOut = [&](int samples) {
            for (const auto& [c1, c2] : form.blocks)
                SkipOnError([&] { frame(app, form.firstRow, c1, form.firstRow + samples - 1, c2); });
            SkipOnError([&] { WrapLongTexts(app, form.headingRow, form.firstRow - 1, 1, form.columns); });
            return form.columns;
        };
        if (!StreamRows(app, progress, command, rows, form.firstRow, form.columns, layOut, adjust))
            SkipOnError([&] { WrapLongTexts(app, form.headingRow, form.firstRow - 1, 1, form.columns); });
    });
}
