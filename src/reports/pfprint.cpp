// The prints of the fulfilment report and of the workload analysis: the list the user points at, written into
// a workbook made from its template, the unticked columns removed, framed and saved.
#include <QDateEdit>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "reports/frmAnl.h"
#include "reports/frmPF.h"
#include "reports/pfrules.h"
#include "reports/savebook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

const QString kUser = QStringLiteral("User");

// Shows the column chooser over `captions` with the choice kept under `key`; false when it was cancelled.
bool chooseColumns(const QVariantList& captions, const QString& key) {
    frmUrDial dialog(frmMain::instance());
    dialog.univers(captions, key, 0, QString(), 0, false);
    dialog.Show();
    if (DialOK) return true;
    SetStatusText(QStringLiteral("Печатная форма не создана."));
    return false;
}

// The workbook of a print from its template (an empty one when the template cannot be used), its active sheet
// named `sheetName` where the spreadsheet accepts the name. Any other failure is reported; none is returned.
xl::Workbook* openBook(xl::Application& app, const QString& printName, QString sheetName) {
    try {
        xl::Workbook* wb = app.AddWorkbook(xl::TemplatePath(printName));
        app.setVisible(false);
        // A name from the data loses what a file or sheet name cannot hold; one the sheet still refuses
        // leaves the template's own name.
        CleanFileName(sheetName, QString());
        SkipOnError([&] { wb->ActiveSheet()->setName(sheetName); });
        return wb;
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(e.description() + u' ' + QString::number(e.number()), ui::vbInformation);
        return nullptr;
    }
}

void put(xl::Application& app, int row, int column, const QVariant& v) {
    SkipOnError([&] { app.Cells(row, column).setValue(v); });
}

void frame(xl::Application& app, int r1, int c1, int r2, int c2) {
    SkipOnError([&] {
        app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
        XlBorders(app, 0);
    });
}

// Deletes sheet column p + first for each position p whose flag is clear; the number deleted.
int deleteUnticked(xl::Application& app, const QList<bool>& printed, int positions, int first) {
    int d = 0;
    for (int p = 0; p < positions; ++p) {
        if (p < printed.size() && printed[p]) continue;
        SkipOnError([&] {
            app.Columns(p + first - d).Delete();
            ++d;
        });
    }
    return d;
}

// A file stem ending in a word from the data: the word loses what a file name cannot hold.
QString stem(const QString& head, QString word) {
    CleanFileName(word, QString());
    return head + word;
}

}  // namespace

// ---- The fulfilment report ----

void frmPF::bPrint_click() {
    QWidget* active = focusWidget();
    if (active != Лист && active != Спр) {
        ui::MsgBox(QStringLiteral("Выберите таблицу для печати (щелкните в нее мышью)."), ui::vbInformation);
        return;
    }
    const bool detail = active == Спр;
    const QTreeWidget* lv = detail ? Спр : Лист;
    SetStatusText(QStringLiteral("Идет создание печатной формы отчета о выполнении нагрузки..."));
    const int m = std::clamp(mode(), 0, 2);
    const ColumnSet& columns = detail ? BreakdownColumns : SummaryColumns;
    const QString key = detail ? QStringLiteral("Opt2") : QStringLiteral("Opt1");
    if (!chooseColumns(columns.Captions, key)) return;
    const int last = detail ? 30 : 13;

    const bool selectedOnly = lv->selectedItems().size() >= 2;
    QString objectName;
    if (detail) {
        for (int r = 0; r < Лист->topLevelItemCount(); ++r)
            if (Лист->topLevelItem(r)->isSelected()) {
                objectName = Лист->topLevelItem(r)->text(1);
                break;
            }
    }

    const QString printName =
        detail ? QStringLiteral("Анализ выполнения") : QStringLiteral("Анализ выполнения (сводный)");
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон анализа выполнения"), printName)) return;
    const bool filter = keyFiltr->isChecked();
    xl::Application app;
    QString sheetName = QStringLiteral("Вся нагрузка");
    if (!detail) sheetName = QStringLiteral("По ") + TermDative[m];
    if (detail && filter) sheetName = objectName;
    xl::Workbook* wb = openBook(app, printName, sheetName);
    if (!wb) return;

    for (int k = 1; k <= last; ++k) put(app, 4, k + 1, u'\'' + columns.Captions.value(k).toString());
    const QDate report = День->date();
    QString when = QStringLiteral(" на ") + vb::DateText(report) + QStringLiteral(" г. (") +
                   vb::Format(report, QStringLiteral("dddd")) + u')';
    if (KolNed > 1) SkipOnError([&] { when += QStringLiteral(" Неделя ") + QString::number(NomNed(report, false)); });
    when += u'.';
    static const char* const kinds[3] = {"преподавателю", "группе", "аудитории"};
    QString title;
    if (!detail)
        title = QStringLiteral("по ") + TermDative[m] + when;
    else if (filter)
        title = QStringLiteral("по ") + Term(QString::fromUtf8(kinds[m])) + u' ' + objectName + when;
    else
        title = when;
    put(app, 2, 1, u'\'' + title);
    put(app, 3, 1, double(KolNed));

    const QString groupCaption = Term(QStringLiteral("Группа"));
    QVector<double> sums(last + 1, 0.0);
    int n = 0;
    for (int r = 0; r < lv->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = lv->topLevelItem(r);
        if (selectedOnly && !it->isSelected()) continue;
        ++n;
        put(app, n + 4, 1, double(n));
        for (int k = 1; k <= last; ++k) {
            const QString t = it->text(k);
            // Group names such as "10-11" stay names.
            const bool text = !detail && columns.Captions.value(k).toString() == groupCaption;
            put(app, n + 4, k + 1, t.isEmpty() ? QStringLiteral(" ") : (text ? u'\'' + t : t));
            sums[k] += ValueNumber(t);
        }
    }
    const int r = n + 5;
    const QVariantList totals = pf::FulfilmentTotals(detail, sums, n);
    for (int k = 1; k <= last; ++k) {
        const QVariant& v = totals[k];
        put(app, r, k + 1, v.isValid() ? v : QVariant(QString()));
    }

    // The summary's template carries four columns after its own that no list fills.
    const int d = deleteUnticked(app, pf::PrintedColumns(FlagSetting(kUser, key, QString()), last), detail ? 30 : 17, 2);
    const int lastColumn = (detail ? 31 : 18) - d;
    frame(app, 4, 1, 4, lastColumn);
    frame(app, 5, 1, n + 4, lastColumn);
    frame(app, r, 1, r, lastColumn);
    SkipOnError([&] { app.Range(QStringLiteral("A1")).Select(); });
    // The table's cells wrap; the title lines above it stay on one line each.
    if (detail) {
        SkipOnError([&] { app.Range(app.Cells(4, 1), app.Cells(r, lastColumn)).setWrapText(true); });
        // Each row as high as its wrapped texts need, so none runs over the next.
        SkipOnError([&] { FitWrappedRows(app, 4, r, 1, lastColumn); });
    }

    SaveAndShow(app, wb, stem(QStringLiteral("Анализ выполнения по "), TermDative[m]),
                QStringLiteral("анализа выполнения нагрузки"),
                QStringLiteral("Печатная форма анализа выполнения нагрузки выполнена, но не сохранена."));
}

// ---- The workload analysis ----

void frmAnl::bPrint_click() {
    const int m = std::clamp(Mode, 0, 3);
    const QString key = QStringLiteral("Anl") + QString::number(m);
    if (!chooseColumns(Captions, key)) return;
    SetStatusText(QStringLiteral("Идет создание печатной формы анализа нагрузки."));
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон анализа нагрузки"), QStringLiteral("Анализ нагрузки"))) return;
    static const char* const sheets[4] = {"Преподаватели", "Группы", "Аудитории", "Типы аудиторий"};
    xl::Application app;
    xl::Workbook* wb = openBook(app, QStringLiteral("Анализ нагрузки"), Term(QString::fromUtf8(sheets[m])));
    if (!wb) return;

    const QString word = AnalysisWord(m);
    put(app, 1, 1, QStringLiteral("'Анализ нагрузки ") + word);
    if (m == 3) SkipOnError([&] { app.Rows(QStringLiteral("3:3")).setRowHeight(42); });
    for (int c = 2; c <= 6; ++c) put(app, 3, c, u'\'' + Captions.value(c - 1).toString());
    int n = 0;
    for (int r = 0; r < Лист->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* it = Лист->topLevelItem(r);
        ++n;
        put(app, 3 + n, 1, double(n));
        // The figures reach the sheet as the list shows them.
        for (int c = 2; c <= 6; ++c) put(app, 3 + n, c, u'\'' + it->text(c - 1));
    }
    const int offered = int(Captions.size()) - 2;
    const int d = deleteUnticked(app, pf::PrintedColumns(FlagSetting(kUser, key, QString()), offered), offered, 2);
    frame(app, 4, 1, 3 + n, 6 - d);
    frame(app, 3, 1, 3, 6 - d);
    SkipOnError([&] { app.Range(QStringLiteral("A1")).Select(); });

    SaveAndShow(app, wb, stem(QStringLiteral("Анализ нагрузки "), word), QStringLiteral("анализа нагрузки"),
                QStringLiteral("Печатная форма анализа нагрузки выполнена, но не сохранена."));
}
