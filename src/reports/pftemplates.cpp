// The fulfilment and workload-analysis template layouts, the cells their prints rely on. The shared cell helpers
// are in formtemplates.cpp.
#include "pftemplates.h"

#include "platform/xl/workbook.h"
#include "reports/formtemplates.h"

namespace forms {

namespace {

using namespace xl;

void base(Worksheet& ws, int headRow, int lastColumn, const QString& title) {
    Range all = ws.Cells();
    all.Font().setName(QStringLiteral("Arial"));
    all.Font().setSize(10);
    ws.Cells(1, 1).setValue(u'\'' + title);
    ws.Cells(1, 1).Font().setBold(true);
    ws.Cells(1, 1).Font().setSize(14);
    ws.Rows(1).setRowHeight(21);
    ws.Cells(2, 1).Font().setBold(true);
    ws.Cells(2, 1).Font().setSize(12);
    ws.Columns(1).setColumnWidth(5);
    ws.Cells(headRow, 1).setValue(QStringLiteral("№"));
    Range head = ws.Range(ws.Cells(headRow, 1), ws.Cells(headRow, lastColumn));
    head.Font().setBold(true);
    head.setWrapText(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    Frame(head);

    PageSetup& ps = ws.PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$%1:$%1").arg(headRow);
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1.5);
    ps.CenterFooter = QStringLiteral("&P");
    ws.Range(QStringLiteral("A1")).Select();
}

}  // namespace

void LayOutFulfilment(Worksheet& ws, bool detail) {
    ws.setName(QStringLiteral("Выполнение"));
    const int last = detail ? 31 : 18;
    base(ws, 4, last, QStringLiteral("Анализ выполнения нагрузки"));
    // The weeks stand in a cell wide enough for their words.
    Range weeks = ws.Range(QStringLiteral("A3:C3"));
    weeks.Merge();
    weeks.setNumberFormat(QStringLiteral("\"Недель в цикле: \"0"));
    weeks.setHorizontalAlignment(xlLeft);
    ws.Rows(4).setRowHeight(detail ? 54 : 42);
    if (!detail) {
        ws.Columns(2).setColumnWidth(26);
        for (int c = 3; c <= 14; ++c) ws.Columns(c).setColumnWidth(11);
        // Room for notes after the list's columns; the print removes it.
        for (int c = 15; c <= 18; ++c) ws.Columns(c).setColumnWidth(4);
        return;
    }
    // Teacher, group, subgroup, subject, classroom, its type, then the figures, dates and remarks.
    const double widths[30] = {20, 10, 4, 24, 8,  12, 7, 8, 9, 7, 7, 7, 8, 8,  7,
                               7,  7,  7, 10, 10, 7,  8, 8, 8, 8, 7, 8, 8, 12, 16};
    for (int c = 0; c < 30; ++c) ws.Columns(c + 2).setColumnWidth(widths[c]);
}

void LayOutAnalysis(Worksheet& ws) {
    ws.setName(QStringLiteral("Анализ"));
    base(ws, 3, 6, QStringLiteral("Анализ нагрузки"));
    ws.Cells(2, 1).setValue(QStringLiteral("'Средняя нагрузка в неделю и в день по основному расписанию"));
    ws.Cells(2, 1).Font().setBold(false);
    ws.Cells(2, 1).Font().setItalic(true);
    ws.Cells(2, 1).Font().setSize(10);
    ws.Rows(3).setRowHeight(30);
    const double widths[5] = {32, 14, 14, 18, 18};
    for (int c = 0; c < 5; ++c) ws.Columns(c + 2).setColumnWidth(widths[c]);
    // The figures stand centred under their heads.
    ws.Range(QStringLiteral("C:F")).setHorizontalAlignment(xlCenter);
}

}  // namespace forms
