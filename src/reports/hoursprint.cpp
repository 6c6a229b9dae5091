// The print of the hours-report windows: the table of the eight prints, the title texts expanded, and the focused
// list written into the print's workbook. Saving and showing the workbook is savebook.cpp's.
#include "hoursprint.h"

#include <QRegularExpression>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "reports/hoursframe.h"
#include "reports/savebook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

// The saved, done, notSaved and notSavedStatus texts reach SaveAndShow through s() alone, so a
// {field} put into one of them would be shown as typed. The progress texts do go through
// ExpandPrintText.
constexpr const char kReportSaved[] = "Печатная форма отчета выполнена и сохранена в файле ";
constexpr const char kReportDone[] = "Печатная форма отчета выполнена.";
constexpr const char kReportNotSaved[] = "Печатная форма отчета выполнена, но не сохранена в файле.";
constexpr const char kReportNotSavedStatus[] = "Печатная форма отчета выполнена, но не сохранена.";
constexpr const char kSvNotSaved[] = "Печатная форма Справки-выписки выполнена, но не сохранена в файле.";
constexpr const char kSvNotSavedStatus[] = "Печатная форма Справки-выписки выполнена, но не сохранена.";
constexpr const char kSvProgress[] = "Идет создание печатной формы Справки-выписки из журналов учебных групп...";
constexpr const char kPfySaved[] = "Печатная форма выполнена и сохранена в файле ";
constexpr const char kPfyDone[] = "Печатная форма выполнена.";
constexpr const char kPfyNotSaved[] = "Печатная форма выполнена, но не сохранена в файле.";
constexpr const char kPfyNotSavedStatus[] = "Печатная форма выполнена, но не сохранена.";
constexpr const char kPeriodA3[] = "с {start} по {end} г.";

// The rows are filled by position in the order of HoursPrintSpec's fields. Flags and numbers stand
// side by side, and 0, 1, false and true convert into one another, so a value in the wrong place
// still compiles. A row is found by its window and summary flag, so that pair must stay unique.
// Keys are patterns too: "PFT1{k}" gives "PFT10" for kind 0 and "PFT11" for kind 1, which keeps a
// separate column choice per kind.
const QList<HoursPrintSpec> kPrints = {
    {"frmPFA",
     true,
     "",
     "Идет создание печатной формы Справки об использовании аудиторий...",
     kReportSaved,
     kReportDone,
     kReportNotSaved,
     kReportNotSavedStatus,
     "PFA1",
     3,
     "Выполнено, час.",
     false,
     0,
     false,
     "Шаблон отчета",
     "Учет по аудиториям",
     "{period}",
     "по {преподавателям|группам}",
     kPeriodA3,
     "",
     "Учет по аудиториям по {преподавателям|группам} {sheet}",
     3,
     3,
     0,
     2},
    {"frmPFA",
     false,
     "",
     "Идет создание печатной формы Справки об использовании аудиторий...",
     kReportSaved,
     kReportDone,
     kReportNotSaved,
     kReportNotSavedStatus,
     "PFA2",
     0,
     "",
     false,
     1,
     false,
     "Шаблон отчета",
     "Расшифровка по аудиториям",
     "{period}",
     " по {преподавателю|группе}: {object}",
     kPeriodA3,
     "",
     "Расшифровка по аудиториям по {преподавателю|группе} {object} {sheet}",
     0,
     6,
     1,
     2},
    {"frmPFM",
     true,
     "",
     kSvProgress,
     "Печатная форма Справки-выписки из журналов выполнена и сохранена в файле ",
     "Печатная форма Справки-выписки из журналов выполнена.",
     kSvNotSaved,
     kSvNotSavedStatus,
     "SV1",
     4,
     "{Выполнено в группах, час.|Выполнено преподавателями, час.}",
     false,
     0,
     false,
     "Шаблон Справки-выписки",
     "Справка-выписка из журналов",
     "{entry} {year}",
     "",
     "за {sheet} г.",
     "{Учебные группы|Преподаватели} / Выполнено за месяц, час.",
     "Справка-выписка по {преподавателям|группам} {sheet}",
     4,
     3,
     0,
     1},
    {"frmPFM",
     false,
     "",
     kSvProgress,
     "Печатная форма Справки-выписки по дням выполнена и сохранена в файле ",
     "Печатная форма Справки-выписки по дням выполнена.",
     kSvNotSaved,
     kSvNotSavedStatus,
     "SV2",
     4,
     "{Выполнено преподавателем, час.|Выполнено в группе, час.}",
     true,
     0,
     false,
     "Шаблон Справки-выписки по дням",
     "Справка-выписка по дням",
     "{entry} {year}",
     "о выполненных учебных часах {преподавателем|в группе}: {object}",
     "за {sheet} г.",
     "Дата / Выполнено за день, час.",
     "Справка-выписка за {sheet}",
     4,
     3,
     0,
     2},
    {"frmPFT",
     true,
     "",
     "Идет создание печатной формы Справки выполнения нагрузки по типам {kind}...",
     kReportSaved,
     kReportDone,
     kReportNotSaved,
     kReportNotSavedStatus,
     "PFT1{k}",
     2,
     "Выполнено по типам, час.",
     false,
     0,
     false,
     "Шаблон отчета",
     "Учет по типам",
     "{period}",
     "по типам {kind} по {преподавателям|группам}",
     kPeriodA3,
     "",
     "Справка о выполнении нагрузки по типам {kind} по {преподавателям|группам} {sheet}",
     2,
     2,
     0,
     1},
    {"frmPFT",
     false,
     "",
     "Идет создание печатной формы Справки выполнения нагрузки по типам {kind}...",
     kReportSaved,
     kReportDone,
     kReportNotSaved,
     kReportNotSavedStatus,
     "PFT2{k}",
     0,
     "",
     false,
     0,
     false,
     "Шаблон отчета",
     "Расшифровка по типам",
     "{period}",
     "по типам {kind} по {преподавателю|группе}: {object}",
     kPeriodA3,
     "",
     "Расшифровка по типам {kind} {object} {sheet}",
     0,
     5,
     0,
     1},
    {"frmPFY",
     true,
     "Справка о передаче нагрузки",
     "Идет создание печатной формы \"{title}\"...",
     kPfySaved,
     kPfyDone,
     kPfyNotSaved,
     kPfyNotSavedStatus,
     "PFY",
     8,
     "",
     false,
     1,
     true,
     "Шаблон печатной формы",
     "{title}",
     "{entry} {label}",
     "за {entry_}{label} уч.г.",
     "",
     "",
     "{title} {sheet}",
     8,
     8,
     1,
     2},
    {"frmPFY",
     false,
     "Журнал занятий",
     "Идет создание печатной формы \"{title}\"...",
     kPfySaved,
     kPfyDone,
     kPfyNotSaved,
     kPfyNotSavedStatus,
     "Opt0",
     0,
     "",
     false,
     0,
     false,
     "Шаблон печатной формы",
     "Журнал занятий",
     "{title}",
     "",
     "",
     "",
     "{title}",
     0,
     0,
     0,
     0},
};

QString s(const char* text) { return QString::fromUtf8(text); }

// The first selected row in the list's order; nullptr for none.
QTreeWidgetItem* firstSelected(const QTreeWidget* lv) {
    // selectedItems() promises no order, so the positions in the list are compared: with rows 5, 2
    // and 7 selected the result is row 2. The rows must be top-level items, since
    // indexOfTopLevelItem gives -1 for others.
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItem* it : lv->selectedItems())
        if (!first || lv->indexOfTopLevelItem(it) < lv->indexOfTopLevelItem(first)) first = it;
    return first;
}

// A name that goes into a file name: without the characters file names may not hold, at most 31 long.
QString fileNamePart(QString text) {
    // CleanFileName edits its argument in place. The parameter is a copy, so the caller's object
    // and sheet names keep their full text for the title cells.
    CleanFileName(text, QString());
    return text;
}

// The lesson list of the transfer report: captions in row 3, the rows from row 4, each cell as text; the
// columns not ticked removed; the rows framed and the caption row's right edge drawn medium.
void writeLessonList(xl::Application& app, const QTreeWidget* lv, const QVariantList& captions, bool selectedOnly) {
    // The first and the last caption are not printed: 12 captions give last = 10, so captions 1 to
    // 10 go to sheet columns 1 to 10.
    const int last = int(captions.size()) - 2;
    // The leading apostrophe makes Excel keep the value as text, so a date or a code with leading
    // zeros is not converted.
    for (int k = 1; k <= last; ++k) SkipOnError([&] { app.Cells(3, k).setValue(u'\'' + ValueText(captions[k])); });
    int row = 3;
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = lv->topLevelItem(r);
        if (selectedOnly && !it->isSelected()) continue;
        // The sheet row moves on only for a row that is written, so selected rows close up: list
        // rows 0 and 3 land in sheet rows 4 and 5.
        ++row;
        for (int k = 1; k <= last; ++k) SkipOnError([&] { app.Cells(row, k).setValue(u'\'' + it->text(k)); });
    }
    // This has to follow the writing, because until the unticked columns are gone, list column,
    // caption and sheet column share the index k. The key must equal the one in this print's row
    // of kPrints, under which the chooser offered the columns. The result is the number of columns
    // removed: 10 written and 3 removed leave W = 7 to frame.
    const int d = XlPrepare(app, captions, QStringLiteral("Opt0"), 0, false, false);
    const int W = last - d;
    SkipOnError([&] {
        // The range is selected first because XlBorders is handed only the application, not the
        // cells.
        app.Range(app.Cells(4, 1), app.Cells(row, W)).Select();
        XlBorders(app, 0);
    });
    SkipOnError([&] {
        app.Range(app.Cells(3, 1), app.Cells(3, W)).Select();
        xl::BorderRef edge = app.Selection().Borders(xl::xlEdgeRight);
        edge.setLineStyle(xl::xlContinuous);
        edge.setWeight(xl::xlThin);
        edge.setColorIndex(xl::xlAutomatic);
        // The later weight replaces the thin one set above, so the edge ends up medium.
        edge.setWeight(xl::xlMedium);
    });
    SkipOnError([&] { app.Cells(1, 1).Select(); });
}

}  // namespace

const QList<HoursPrintSpec>& HoursPrints() { return kPrints; }

// The pointer leads into the constant table, so it stays good while the program runs and the
// caller must not delete it.
const HoursPrintSpec* HoursPrintOf(const QString& window, bool summary) {
    for (const HoursPrintSpec& p : kPrints)
        if (window == s(p.window) && p.summary == summary) return &p;
    return nullptr;
}

// Walks the pattern once from left to right, copying the text between fields and putting a value
// in for each field. Inserted values are not searched again, so braces in an object's name stay as
// they are. A field with an unknown name adds nothing, which makes a misspelt one vanish from the
// print.
QString ExpandPrintText(const QString& pattern, const HoursPrintSpec& spec, const HoursPrintContext& c,
                        const QString& object, const QString& sheet) {
    static const QRegularExpression field(QStringLiteral("\\{([^{}]*)\\}"));
    const QString date = QStringLiteral("dd.MM.yyyy");
    QString out;
    qsizetype at = 0;
    for (auto m = field.globalMatch(pattern); m.hasNext();) {
        const auto hit = m.next();
        out += pattern.mid(at, hit.capturedStart() - at);
        at = hit.capturedEnd();
        const QString name = hit.captured(1);
        // The bar is looked for before the names are compared, so the words of a pair can be any
        // text without braces or a further bar.
        if (const qsizetype bar = name.indexOf(u'|'); bar >= 0) {
            // The two rules differ only for modes other than 0 and 1: mode 2 takes the second
            // words normally, but the first ones when the flag is set. The flag acts on each pair
            // of that print, the title cells included.
            const bool groups = spec.groupWordsForModeOneOnly ? c.mode == 1 : c.mode != 0;
            // Term is applied to the words of a pair and of {kind}; names, dates and entries from
            // the window go in unchanged.
            out += Term(groups ? name.mid(bar + 1) : name.left(bar));
        } else if (name == QLatin1String("kind")) {
            out += Term(c.kind == 0 ? QStringLiteral("занятий") : QStringLiteral("групп"));
        } else if (name == QLatin1String("k")) {
            out += QString::number(c.kind);
        } else if (name == QLatin1String("object")) {
            out += object;
        } else if (name == QLatin1String("start")) {
            out += c.start.toString(date);
        } else if (name == QLatin1String("end")) {
            out += c.end.toString(date);
        } else if (name == QLatin1String("period")) {
            // Two dates of 10 characters and the joint of 3 make 23, which fits Excel's limit of
            // 31 for a sheet name, and dots are allowed there where slashes are not.
            out += c.start.toString(date) + QStringLiteral(" - ") + c.end.toString(date);
        } else if (name == QLatin1String("entry")) {
            out += c.entry;
        } else if (name == QLatin1String("entry_")) {
            // For entry 0, or -1 for none, both the entry and its blank are left out, so "за
            // {entry_}{label} уч.г." has no double blank.
            if (c.entryIndex > 0) out += c.entry + u' ';
        } else if (name == QLatin1String("year")) {
            out += c.year;
        } else if (name == QLatin1String("label")) {
            out += c.label;
        } else if (name == QLatin1String("title")) {
            out += s(spec.title);
        } else if (name == QLatin1String("sheet")) {
            out += sheet;
        }
    }
    // The rest after the last field; a pattern without fields comes back whole, as `at` is still
    // 0.
    return out + pattern.mid(at);
}

void PrintHoursList(HoursFrame& w, const HoursPrintContext& c) {
    // focusWidget() gives the child that last took the focus within this window, so the list is
    // still found when a menu or toolbar started the print.
    QWidget* active = w.focusWidget();
    QTreeWidget* lv = active == w.summary() ? w.summary() : active == w.breakdown() ? w.breakdown() : nullptr;
    if (!lv) {
        ui::MsgBox(QStringLiteral("Выберите таблицу для печати (щелкните в нее мышью)."), ui::vbInformation);
        return;
    }
    const bool summary = lv == w.summary();
    const HoursPrintSpec* spec = HoursPrintOf(w.name(), summary);
    if (!spec) return;
    // Object and sheet are empty by default, so {object} and {sheet} disappear from texts expanded
    // before those two are known.
    auto text = [&](const char* pattern, const QString& object = QString(), const QString& sheet = QString()) {
        return ExpandPrintText(s(pattern), *spec, c, object, sheet);
    };
    SetStatusText(text(spec->progress));

    const ColumnSet& columns = summary ? w.SummaryColumns : w.BreakdownColumns;
    const QString key = text(spec->key);
    {
        // The chooser lives only in this block; its answer outlasts it in the global DialOK, which
        // is therefore read straight after.
        frmUrDial chooser(frmMain::instance());
        chooser.univers(columns.Captions, key, spec->chooserAt, text(spec->chooserCaption), spec->chooserTrailing,
                        spec->perSub);
        chooser.Show();
    }
    if (!DialOK) {
        SetStatusText(QStringLiteral("Печатная форма не создана."));
        return;
    }
    const bool selectedOnly = LVMultiSel(lv);

    // A breakdown is titled by the first selected row of the summary list, not by a row of the
    // breakdown itself. With nothing selected there, or objectColumn 0, the name stays empty.
    QString object;
    if (!summary && c.objectColumn > 0)
        if (const QTreeWidgetItem* row = firstSelected(w.summary()))
            object = c.trimObject ? row->text(c.objectColumn).trimmed() : row->text(c.objectColumn);

    const QString templateName = text(spec->templateName);
    if (!xl::ConfirmTemplateFile(s(spec->templateHead), xl::TemplateFileName(templateName))) return;

    xl::Application app;
    xl::Workbook* wb = app.AddWorkbook(xl::TemplatePath(templateName));
    xl::Worksheet* ws = wb->ActiveSheet();
    // The test below looks for "{entry" without the closing brace, so it covers {entry} and
    // {entry_} alike. With no month chosen the sheet keeps the template's name.
    const QString pattern = s(spec->sheet);
    // A sheet named after the month waits for a month to be chosen.
    if (!pattern.contains(QStringLiteral("{entry")) || c.entryIndex >= 0)
        SkipOnError([&] { ws->setName(Left31(ExpandPrintText(pattern, *spec, c, object, QString()))); });
    // Read back instead of reusing the expanded pattern, because the name may have been cut to 31
    // characters or not set at all. Titles and file name then agree with the sheet.
    const QString sheet = ws->Name();
    // The targets are A2, A3 and E5. An empty pattern is passed over, so what the template holds
    // in that cell remains.
    for (const auto& [row, col, cellText] : {std::tuple{2, 1, spec->a2}, {3, 1, spec->a3}, {5, 5, spec->e5}}) {
        if (*cellText == '\0') continue;
        SkipOnError([&] { app.Cells(row, col).setValue(u'\'' + text(cellText, object, sheet)); });
    }

    if (summary || w.name() != QLatin1String("frmPFY")) {
        int label = spec->labelColumn;
        LVToExcel(app, lv, columns.Captions, spec->expandedAt, selectedOnly, key, spec->firstSummed, 0, spec->trailing,
                  spec->perSub, label, true);
    } else {
        writeLessonList(app, lv, columns.Captions, selectedOnly);
    }

    // Only the inserted names are cleaned and shortened, each by itself, before the stem is put
    // together; the table's own words are taken as they stand.
    const QString stem = text(spec->stem, fileNamePart(object), fileNamePart(sheet));
    SaveAndShow(app, wb, stem, {s(spec->saved), s(spec->done), s(spec->notSaved), s(spec->notSavedStatus)});
}
