// Printing a reference book's main list into a workbook from its kind's template, with the chosen columns and the
// workload's totals; and the hooks that give the window this print and the students' timetables (indrasp.cpp).
#include "sprprint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>

#include "data/savedbook.h"
#include "data/globals.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmSPRAV.h"
#include "indrasp.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

const SprPrintKind kKinds[18] = {
    {"Нагрузки", "нагрузки", 16, true},
    {"Специальности", "специальностей", 3, true},
    {"Группы", "групп", 12, true},
    {"Преподаватели", "преподавателей", 7, true},
    {"Аудиторий", "аудиторий", 6, true},
    {"Тип аудитории", "типов аудиторий", 2, true},
    {"Дисциплины", "дисциплин", 3, true},
    {"Кафедры", "кафедр", 1, true},
    {"Праздники", "праздничных дней", 3, true},
    {"Причины запретов", "причин запретов", 4, true},
    {"Время занятии", "времени занятий", 2, false},
    {"Пользователей", "пользователей", 2, true},
    {"Типов занятии", "типов занятий", 3, true},
    {"", "", 0, false},
    {"Типов групп", "типов групп", 2, true},
    {"Студентов", "студентов", 9, true},
    {"Проектов расписания", "проектов расписания", 6, false},
    {"Видов обучения", "видов обучения", 2, false},
};

void selectBlock(xl::Application& app, int r1, int c1, int r2, int c2) {
    app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
}

void showMain() {
    if (frmMain* main = frmMain::instance()) main->show();
}

// The workbook from the template; when the template cannot be used the user is told and the print goes on in
// an empty workbook.
xl::Workbook* openWorkbook(xl::Application& app, const QString& templatePath) {
    try {
        return app.Workbooks().Add(templatePath);
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(QStringLiteral("Открываем книгу ") + e.description() + u' ' + QString::number(e.number()),
                   ui::vbOKOnly);
        return app.Workbooks().Add();
    }
}

// One print of a reference book: its kind and the list's shape on the sheet.
struct RefPrint {
    int kind;
    int columns;          // the list's columns; four or more let the user pick those printed
    int printed;          // the list positions printed, 1..printed
    int numbered;         // 1 when column A numbers the rows, else 0
    int headRow;          // the row of the column captions; the rows follow it
    QString genitive;     // the book's name in the genitive, as the terms give it
    QString key;          // the settings key of the columns picked
    bool chooser() const { return columns >= 4; }
};

RefPrint refPrintOf(const frmSPRAV& w, const SprPrintKind& pk) {
    const int kind = w.def.Kind;
    return {.kind = kind,
            .columns = w.def.n(),
            .printed = pk.printed,
            .numbered = pk.numbered ? 1 : 0,
            .headRow = kind == 0 ? 4 : 3,
            .genitive = Term(QString::fromUtf8(pk.genitive)),
            .key = QStringLiteral("Spr") + QString::number(kind)};
}

// Whether the user goes on with the print: an empty list cannot be printed; lists of a few columns print whole
// after a question, the others let the user pick the columns.
bool printAgreed(frmSPRAV& w, const SprPrintKind& pk, const RefPrint& rp) {
    if (w.Спр->topLevelItemCount() == 0) {
        ui::MsgBox(QStringLiteral("Справочник ") + QString::fromUtf8(pk.emptyName) +
                       QStringLiteral(" пуст, печать невозможна"),
                   ui::vbInformation);
        return false;
    }
    if (rp.chooser()) {
        frmUrDial dialog(frmMain::instance());
        dialog.univers(w.def.ColCaptions, rp.key, 0, QString(), rp.kind == 0 ? 1 : 0, false);
        dialog.Show();
        if (!DialOK) {
            SetStatusText(QStringLiteral("Печатная форма не создана."));
            return false;
        }
    } else if (ui::MsgBox(QStringLiteral("Печатать справочник ") + rp.genitive + u'?',
                          ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes) {
        return false;
    }
    return true;
}

// The sheet's name and title, the lines under the title of the workload and of the lesson times, and the column
// captions.
void writeHeading(xl::Application& app, frmSPRAV& w, const RefPrint& rp) {
    const QString title = Term(SprTitle(rp.kind));
    SkipOnError([&] { app.ActiveSheet()->setName(title); });
    SkipOnError([&] { app.Cells(1, 1).setValue(u'\'' + title); });
    if (rp.kind == 0) {
        SkipOnError([&] {
            const int view = std::clamp(w.view(), 0, 2);
            const int words = WordSet();
            app.Cells(2, 1).setValue(u'\'' + TermName[words][view] + QStringLiteral(": ") + w.Cm1[0]->currentText());
        });
        SkipOnError([&] { app.Cells(3, 1).setValue(double(KolNed)); });
    } else if (rp.kind == 10) {
        SkipOnError([&] { app.Cells(2, 1).setValue(QStringLiteral("'Группа: ") + w.Cm1[0]->currentText()); });
        SkipOnError([&] { app.Range(QStringLiteral("A2:B2")).Merge(); });
    }
    for (int i = 1; i <= rp.printed; ++i)
        SkipOnError([&] { app.Cells(rp.headRow, i + rp.numbered).setValue(w.def.ColCaptions.value(i).toString()); });
}

// A list value into its cell: typed numeric text as the number the spreadsheet makes of it ("0012" is 12), other
// text as text.
void writeValue(xl::Worksheet& ws, int row, int column, const QString& text) {
    if (text.isEmpty()) return;
    xl::Range cell = ws.Cells(row, column);
    if (IsNumericText(text)) {
        bool ok = false;
        const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok) return cell.setValue(value);
    }
    cell.setValue(u'\'' + text);
}

// The list's rows under the captions (only the selected ones when `selectedOnly`), adding the workload's hours to
// `sums`; the count of rows written.
int writeRows(xl::Application& app, const QTreeWidget& lv, const RefPrint& rp, bool selectedOnly, qint32 (&sums)[3]) {
    int k = 0;
    xl::Worksheet* ws = app.ActiveSheet();
    for (int r = 0; r < lv.topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = lv.topLevelItem(r);
        if (selectedOnly && !item->isSelected()) continue;
        ++k;
        const int row = rp.headRow + k;
        if (rp.numbered == 1) SkipOnError([&] { ws->Cells(row, 1).setValue(double(k)); });
        for (int i = 1; i <= rp.printed; ++i) {
            const QString text = item->text(i);
            SkipOnError([&] { writeValue(*ws, row, i + rp.numbered, text); });
            if (rp.kind == 0 && i >= 7 && i <= 9) SkipOnError([&] { sums[i - 7] = AddHours(sums[i - 7], text); });
        }
    }
    return k;
}

// The workload's totals row `t`: its caption and the three hours sums, framed and bold.
void writeTotals(xl::Application& app, int t, const qint32 (&sums)[3]) {
    SkipOnError([&] { app.Cells(t, 2).setValue(QStringLiteral("'Итого:")); });
    for (int j = 0; j < 3; ++j) SkipOnError([&] { app.Cells(t, 8 + j).setValue(double(sums[j])); });
    SkipOnError([&] {
        selectBlock(app, t, 1, t, 17);
        XlBorders(app, 0);
        app.Selection().Font().setBold(true);
    });
    SkipOnError([&] {
        selectBlock(app, t, 1, t, 2);
        app.Selection().Merge();
        app.Selection().setHorizontalAlignment(xl::xlLeft);
    });
}

// The columns the user did not tick are deleted; how many were.
int deleteUntickedColumns(xl::Application& app, const RefPrint& rp) {
    int R = 0;
    if (!rp.chooser()) return R;
    const int n = rp.columns;
    const QString all(n - 1, u'1');
    const QString flags = (FlagSetting(QStringLiteral("User"), rp.key, all) + all).left(n - 1);
    for (int p = 1; p <= n - 1; ++p) {
        const QChar ch = flags[p - 1];
        if (ch >= u'1' && ch <= u'9') continue;
        SkipOnError([&] {
            app.Columns(p + rp.numbered - R).Delete();
            ++R;
        });
    }
    return R;
}

// Frames around the rows (k of them) and the captions, and the title merged across the columns left after
// `deleted` were deleted.
void frameTable(xl::Application& app, const RefPrint& rp, int k, int deleted) {
    const int L = rp.printed + rp.numbered - deleted;
    if (k > 0)
        SkipOnError([&] {
            selectBlock(app, rp.headRow + 1, 1, rp.headRow + k, L);
            XlBorders(app, 0);
        });
    if (rp.kind != 0) {
        SkipOnError([&] { app.Range(app.Cells(1, 1), app.Cells(1, L)).Merge(); });
        SkipOnError([&] {
            selectBlock(app, 3, 1, 3, L);
            XlBorders(app, 0);
        });
    } else {
        SkipOnError([&] { app.Range(app.Cells(3, 1), app.Cells(3, 17 - deleted)).Merge(); });
        SkipOnError([&] {
            selectBlock(app, 4, 1, 4, 17 - deleted);
            XlBorders(app, 0);
        });
    }
}

// The students' title names the group and the subgroup shown.
void writeStudentsTitle(xl::Application& app, frmSPRAV& w) {
    SkipOnError([&] {
        const QString sub = w.Cm1[1]->currentIndex() == 0 ? QStringLiteral("(все подгруппы)")
                                                           : QStringLiteral("(подгруппа ") + w.Cm1[1]->currentText() + u')';
        app.Cells(1, 1).setValue(QStringLiteral("'Студенты группы ") + w.Cm1[0]->currentText() + u' ' + sub);
    });
}

// Saves the print under the first free name and shows it; the user is told where it went, or that it could not
// be saved and why.
void saveRefPrint(xl::Application& app, xl::Workbook& wb, const QString& printName) {
    const QString file = xl::OutputFileName(printName);
    try {
        wb.SaveAs(file);
    } catch (const vb::RuntimeError& e) {
        // A save that failed is an error: the message says which file was not written and why.
        showMain();
        ui::MsgBox(QStringLiteral("Печатная форма справочника выполнена, но не сохранена в файле.\r\n") +
                       e.description(),
                   ui::vbCritical);
        SetStatusText(QStringLiteral("Печатная форма справочника выполнена, но не сохранена."));
        app.setVisible(true);
        return;
    }
    showMain();
    ui::MsgBox(QStringLiteral("Печатная форма справочника выполнена и сохранена в файле ") +
                   SavedBookName(wb.FullName()) + u'.',
               ui::vbInformation);
    SetStatusText(QStringLiteral("Печатная форма справочника выполнена."));
    app.setVisible(true);
}

}  // namespace

const SprPrintKind* SprPrintKindOf(int kind) {
    if (kind < 0 || kind > 17 || kind == 11 || kind == 13) return nullptr;
    return &kKinds[kind];
}

bool IsNumericText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+(,[0-9]*)?|,[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return number.match(text).hasMatch();
}

qint32 AddHours(qint32 sum, const QString& text) { return vb::CLng(double(sum) + vb::Val(text)); }

void PrintSprav(frmSPRAV& w) {
    const SprPrintKind* pk = SprPrintKindOf(w.def.Kind);
    if (!pk) return;
    const RefPrint rp = refPrintOf(w, *pk);
    if (!printAgreed(w, *pk, rp)) return;
    SetStatusText(QStringLiteral("Идет создание печатной формы справочника."));
    // Two or more selected rows print alone; one selected row is only the cursor.
    const bool selectedOnly = w.Спр->selectedItems().size() >= 2;
    const QString printName = QStringLiteral("Справочник ") + rp.genitive;
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон справочника"), printName,
                             ui::vbYesNo + ui::vbExclamation + MsgDefBtn))
        return;

    xl::Application app;
    xl::Workbook* wb = openWorkbook(app, xl::TemplatePath(printName));
    writeHeading(app, w, rp);
    qint32 sums[3] = {0, 0, 0};
    const int k = writeRows(app, *w.Спр, rp, selectedOnly, sums);
    if (rp.kind == 0) writeTotals(app, rp.headRow + k + 1, sums);
    const int deleted = deleteUntickedColumns(app, rp);
    frameTable(app, rp, k, deleted);
    if (rp.kind == 15) writeStudentsTitle(app, w);
    SkipOnError([&] { app.Range(QStringLiteral("A1")).Select(); });
    saveRefPrint(app, *wb, printName);
}

void InstallRefbookPrints() {
    frmSPRAV::hooks().print = [](frmSPRAV& w) { PrintSprav(w); };
    frmSPRAV::hooks().individualTimetables = [](frmSPRAV& w) { IndRasp(w); };
}
