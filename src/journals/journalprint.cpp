#include "journalprint.h"

#include <QTreeWidget>

#include "current/calc.h"
#include "data/globals.h"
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

// Writes the printed rows from `firstRow` on: every row, or only the selected ones when two or more are
// selected. Each cell is written as text, so codes, numbers and dates stand exactly as the list shows them.
// Returns the number of rows written.
int writeRows(xl::Application& app, const QTreeWidget* list, int firstRow, int columns) {
    const bool selectedOnly = LVMultiSel(list);
    int i = 0;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (selectedOnly && !item->isSelected()) continue;
        const int row = firstRow + i++;
        for (int j = 1; j <= columns; ++j) SkipOnError([&] { app.Cells(row, j).setValue(u'\'' + item->text(j)); });
    }
    return i;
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

void PrintJournal(const JournalPrintForm& form, const QTreeWidget* list, const QVariantList& captions) {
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
    RunPrintFrame(v, [&](xl::Application& app, PrintProgress&) {
        const int h = form.headerRow, n = form.printed;
        if (form.projectLine)
            SkipOnError([&] {
                const QString line = RegisterProjectLine();
                if (!line.isEmpty()) app.Cells(2, 1).setValue(line);
            });
        for (int j = 1; j <= n; ++j) SkipOnError([&] { app.Cells(h, j).setValue(captions.value(j).toString()); });
        const int i = writeRows(app, list, h + 1, n);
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
        SkipOnError([&] { WrapLongTexts(app, h, h + i, 1, n - k); });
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

void PrintSheet(const SheetPrintForm& form, const QTreeWidget* list) {
    if (ui::MsgBox(form.question, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes) return;
    SetStatusText(form.building);
    const PrintFrameValues v =
        frameValues(form.templateFile, form.templateHead, form.sheetName, form.baseName, form.outcome);
    RunPrintFrame(v, [&](xl::Application& app, PrintProgress&) {
        SkipOnError([&] { app.Cells(2, 1).setValue(form.title); });
        for (int c = 1; c <= form.headings.size(); ++c)
            SkipOnError([&] { app.Cells(form.headingRow, c).setValue(form.headings[c - 1]); });
        for (int c = 1; c <= form.termHeadings; ++c)
            SkipOnError([&] {
                xl::Range cell = app.Cells(form.headingRow, c);
                const QVariant text = cell.Value();
                cell.setValue(Term(text.isValid() ? text.toString() : QString()));
            });
        const int printed = writeRows(app, list, form.firstRow, form.columns);
        const auto [side1, side2] = form.emptySide;
        for (int r = form.firstRow; side1 > 0 && r < form.firstRow + printed; ++r)
            SkipOnError([&] {
                for (int c = side1 + 1; c <= side2; ++c)
                    if (!app.Cells(r, c).Text().isEmpty()) return;
                app.Cells(r, side1 + 1).setValue(form.emptyText);
            });
        if (printed > 0)
            for (const auto& [c1, c2] : form.blocks)
                SkipOnError([&] { frame(app, form.firstRow, c1, form.firstRow + printed - 1, c2); });
        SkipOnError([&] { WrapLongTexts(app, form.headingRow, form.firstRow + printed - 1, 1, form.columns); });
    });
}
