// The workload sheet: the board's workload list as it stands on the screen written into a workbook from its template
// and saved in "Документы". The list's rows are computed in workload.cpp.
#include "board/workloadsheet.h"

#include <QTreeWidget>

#include "board/workload.h"
#include "data/globals.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/xl/workbook.h"
#include "shell/printframe.h"

namespace board {

namespace {

// The template is laid out for four lessons, 1 to 4 in columns J to M, seventeen columns in all.
constexpr int kFirstLessonColumn = 10;
constexpr int kTemplateLessons = 4;
constexpr int kFirstDataRow = 5;
// The list's columns that the sheet prints before the lessons (B to I) and after them.
constexpr int kLeadColumns = 8;
constexpr int kRoomColumn = 30, kFreeColumn = 31, kEndColumn = 32;

// Widens the template's lesson block to n columns, numbered from `first`.
void fitLessonColumns(xl::Application& a, int n, int first) {
    SkipOnError([&] { a.Range(QStringLiteral("A1")).UnMerge(); });
    SkipOnError([&] { a.Range(QStringLiteral("J3")).UnMerge(); });
    for (int i = 0; i < n - kTemplateLessons; ++i)
        SkipOnError([&] {
            a.Columns(QStringLiteral("K")).Select();
            a.Range(QStringLiteral("K2")).Activate();
            a.Selection().Insert(xl::xlShiftToRight);
        });
    SkipOnError([&] { a.Range(QStringLiteral("A1")).Select(); });
    SkipOnError([&] { a.Range(a.Cells(1, 1), a.Cells(1, n + 13)).Merge(); });
    SkipOnError([&] { a.Range(a.Cells(3, kFirstLessonColumn), a.Cells(3, n + kFirstLessonColumn - 1)).Merge(); });
    for (int i = 0; i < n; ++i)
        SkipOnError([&] { a.Cells(4, kFirstLessonColumn + i).setValue(u'\'' + QString::number(first + i)); });
}

}  // namespace

int SheetLessonColumns(int kolUr, bool nulUr) { return kolUr + (nulUr ? 1 : 0); }

QString PrintNagrSheet(const QTreeWidget& list) {
    const QString status = QStringLiteral("Идет создание печатной формы листа нагрузки.");
    SetStatusText(status);
    PrintFrameValues v;
    v.status = status;
    v.templateFile = QStringLiteral("Лист нагрузки (шаблон).xlsx");
    v.templateHead = QStringLiteral("Шаблон листа нагрузки");
    v.sheetName = QStringLiteral("Нагрузка");
    v.baseName = QStringLiteral("Лист нагрузки");
    v.successHead = QStringLiteral("Печатная форма листа нагрузка выполнена и сохранена в файле ");
    v.successStatus = QStringLiteral("Печатная форма листа нагрузка выполнена.");
    v.notSavedMessage = QStringLiteral("Печатная форма справочника нагрузки выполнена, но не сохранена в файле.");
    v.notSavedStatus = QStringLiteral("Печатная форма справочника нагрузки выполнена, но не сохранена.");

    const int n = SheetLessonColumns(KolUr, NulUr);
    const int first = NulUr ? 0 : 1;
    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) {
        if (KolUr > kTemplateLessons || NulUr) fitLessonColumns(a, n, first);
        const int rows = list.topLevelItemCount();
        progress.start(rows);
        for (int r = 1; r <= rows; ++r) {
            const QTreeWidgetItem* item = list.topLevelItem(r - 1);
            const int row = r + kFirstDataRow - 1;
            QStringList values;
            for (int c = 1; c <= kLeadColumns; ++c) values << item->text(c);
            for (int i = 0; i < n; ++i) values << item->text(kWorkloadLessonColumn + first + i);
            values << item->text(kRoomColumn) << item->text(kFreeColumn) << item->text(kEndColumn)
                   << item->toolTip(kEndColumn).mid(8);
            SkipOnError([&] { a.Cells(row, 1).setValue(double(r)); });
            for (int c = 0; c < values.size(); ++c)
                if (!values[c].isEmpty()) SkipOnError([&] { a.Cells(row, c + 2).setValue(values[c]); });
            progress.step();
        }
        // The texts wrap inside their cells; set once for the sheet rather than after every value.
        SkipOnError([&] { a.Cells().setWrapText(true); });
        if (rows > 0)
            SkipOnError([&] {
                a.Range(a.Cells(kFirstDataRow, 1), a.Cells(rows + kFirstDataRow - 1, n + 13)).Select();
                XlBorders(a, 0);
            });
    });
}

}  // namespace board
