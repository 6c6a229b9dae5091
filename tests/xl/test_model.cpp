// The workbook model as the prints drive it: values, merges, borders, copying with
// insertion, inserting and deleting rows and columns, sheets.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <vector>

#include "platform/compat/vberror.h"
#include "platform/xl/workbook.h"

using namespace xl;

namespace {

int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

QString text(Worksheet* ws, int r, int c) { return ws->Cells(r, c).Value().toString(); }

// Frames the selection as the prints' shared border routine does: no diagonals, medium
// outline, thin inner lines.
void frame(Application& app, bool outlineOnly) {
    Range sel = app.Selection();
    sel.Borders(xlDiagonalDown).setLineStyle(xlNone);
    sel.Borders(xlDiagonalUp).setLineStyle(xlNone);
    for (int i : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        sel.Borders(i).setLineStyle(xlContinuous);
        sel.Borders(i).setWeight(xlMedium);
        sel.Borders(i).setColorIndex(xlAutomatic);
    }
    if (!outlineOnly)
        for (int i : {xlInsideVertical, xlInsideHorizontal}) {
            sel.Borders(i).setLineStyle(xlContinuous);
            sel.Borders(i).setWeight(xlThin);
            sel.Borders(i).setColorIndex(xlAutomatic);
        }
}

}  // namespace

TEST(XlModel, ValuesAsTypedIntoACell) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    struct Case {
        QVariant in;
        QVariant out;
    };
    const Case cases[] = {
        {QStringLiteral("12"), 12.0},
        {QStringLiteral("'12"), QStringLiteral("12")},  // the apostrophe keeps a text and is not shown
        {QStringLiteral("'"), QVariant()},
        {QStringLiteral("-3"), -3.0},
        {QStringLiteral("1,5"), 1.5},
        {QStringLiteral("007"), 7.0},
        {QStringLiteral("1.5"), QStringLiteral("1.5")},
        {QStringLiteral("Иванов И.И."), QStringLiteral("Иванов И.И.")},
        {QStringLiteral("'01.09.2024"), QStringLiteral("01.09.2024")},
        {QStringLiteral(""), QVariant()},
        {QVariant(), QVariant()},
        {42, 42.0},
        {2.25, 2.25},
        {true, true},
    };
    int row = 1;
    for (const Case& c : cases) {
        ws->Cells(row, 1).setValue(c.in);
        const QVariant got = ws->Cells(row, 1).Value();
        EXPECT_EQ(got.isValid(), c.out.isValid()) << c.in.toString().toStdString();
        if (c.out.isValid()) {
            EXPECT_EQ(got.typeId(), c.out.typeId()) << c.in.toString().toStdString();
            EXPECT_EQ(got, c.out) << c.in.toString().toStdString();
        }
        ++row;
    }
    // Dates: typed or given, they read back as dates and show as dd.mm.yyyy.
    ws->Cells(20, 1).setValue(QStringLiteral("01.09.2024"));
    ws->Cells(21, 1).setValue(QDate(2024, 9, 1));
    for (int r : {20, 21}) {
        EXPECT_EQ(ws->Cells(r, 1).Value().toDateTime().date(), QDate(2024, 9, 1));
        EXPECT_EQ(ws->Cells(r, 1).Text(), QStringLiteral("01.09.2024"));
    }
    EXPECT_EQ(ws->Cells(3, 1).Text(), QString());
    ws->Cells(5, 1).setValue(QString());
    EXPECT_FALSE(ws->Cells(5, 1).Value().isValid());
    ws->Cells(22, 1).setValue(2.5);
    EXPECT_EQ(ws->Cells(22, 1).Text(), QStringLiteral("2,5"));
}

TEST(XlModel, AddressesAndErrors) {
    EXPECT_EQ(ParseAddress("B7:R7"), (Rect{7, 2, 7, 18}));
    EXPECT_EQ(ParseAddress("$A$1"), (Rect{1, 1, 1, 1}));
    EXPECT_EQ(ParseAddress("3:5"), (Rect{3, 1, 5, kMaxCols}));
    EXPECT_EQ(ParseAddress("C:A"), (Rect{1, 1, kMaxRows, 3}));
    EXPECT_EQ(ParseAddress("AA10"), (Rect{10, 27, 10, 27}));
    EXPECT_EQ(ColumnLetters(28), QStringLiteral("AB"));
    EXPECT_EQ(AddressOf({2, 2, 4, 3}), QStringLiteral("B2:C4"));
    for (const char* bad : {"", "A0", "1A", "A1:B", "ZZZZ1", "A1:B2:C3"})
        EXPECT_EQ(errorNumber([&] { ParseAddress(bad); }), 1004) << bad;
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    EXPECT_EQ(errorNumber([&] { ws->Cells(0, 1); }), 1004);
    EXPECT_EQ(errorNumber([&] { ws->Cells(1, kMaxCols + 1); }), 1004);
    EXPECT_EQ(errorNumber([&] { ws->Cells(1, 1).Borders(4); }), 9);
    EXPECT_EQ(errorNumber([&] { ws->Cells(1, 1).setHidden(true); }), 1004);
}

TEST(XlModel, MergeUnmergeAndMergeArea) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Cells(1, 1).setValue("'Заголовок");
    ws->Cells(1, 2).setValue("'лишнее");
    ws->Cells(1, 5).setValue("'справа");
    ws->Range(ws->Cells(1, 1), ws->Cells(1, 4)).Merge();
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{1, 1, 1, 4}}));
    EXPECT_EQ(text(ws, 1, 1), QStringLiteral("Заголовок"));
    EXPECT_EQ(text(ws, 1, 5), QStringLiteral("справа"));  // beside the block: kept
    EXPECT_FALSE(ws->Cells(1, 2).Value().isValid());      // only the upper-left value stays
    EXPECT_TRUE(ws->Range("A1:D1").MergeCells());
    EXPECT_TRUE(ws->Cells(1, 3).MergeCells());  // a cell of a merged area
    EXPECT_FALSE(ws->Range("C1:E1").MergeCells());
    EXPECT_EQ(ws->Cells(1, 3).MergeArea().Address(), QStringLiteral("A1:D1"));
    EXPECT_EQ(ws->Cells(2, 3).MergeArea().Address(), QStringLiteral("C2"));
    // A merge touching an existing area takes it in.
    ws->Range("D1:E2").Merge();
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{1, 1, 2, 5}}));
    ws->Range("B2").UnMerge();
    EXPECT_TRUE(ws->merges().empty());
    // Merge across: one area per row.
    ws->Range("A5:C6").Merge(true);
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{5, 1, 5, 3}, {6, 1, 6, 3}}));
    ws->Range("A5:A5").Merge();  // one cell: nothing to merge
    EXPECT_EQ(ws->merges().size(), 2u);
    // A value written over merged areas lands in their upper-left cells only.
    ws->Range("A5:C6").setValue(QStringLiteral("'x"));
    EXPECT_EQ(text(ws, 5, 1), QStringLiteral("x"));
    EXPECT_EQ(text(ws, 6, 1), QStringLiteral("x"));
    EXPECT_FALSE(ws->Cells(5, 2).Value().isValid());
    // A blank upper-left cell takes the first value in reading order.
    ws->Cells(8, 2).setValue(QStringLiteral("'Итого:"));
    ws->Cells(9, 1).setValue(QStringLiteral("'позже"));
    ws->Range("A8:B9").Merge();
    EXPECT_EQ(text(ws, 8, 1), QStringLiteral("Итого:"));
    EXPECT_FALSE(ws->Cells(8, 2).Value().isValid());
    EXPECT_FALSE(ws->Cells(9, 1).Value().isValid());
}

TEST(XlModel, BordersByIndex) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Range("B2:D4").Select();
    frame(app, false);
    struct Case {
        const char* cell;
        int index;
        int lineStyle;
        int weight;
    };
    const Case cases[] = {
        {"B2", xlEdgeLeft, xlContinuous, xlMedium},  {"B2", xlEdgeTop, xlContinuous, xlMedium},
        {"D4", xlEdgeRight, xlContinuous, xlMedium}, {"D4", xlEdgeBottom, xlContinuous, xlMedium},
        {"C3", xlEdgeLeft, xlContinuous, xlThin},    {"C3", xlEdgeRight, xlContinuous, xlThin},
        {"C3", xlEdgeTop, xlContinuous, xlThin},     {"C3", xlEdgeBottom, xlContinuous, xlThin},
        {"B2", xlEdgeRight, xlContinuous, xlThin},   {"C2", xlDiagonalDown, xlNone, xlThin},
        {"A1", xlEdgeBottom, xlNone, xlThin},        {"E3", xlEdgeLeft, xlNone, xlThin},
    };
    for (const Case& c : cases) {
        Range r = ws->Range(c.cell);
        EXPECT_EQ(r.Borders(c.index).LineStyle(), c.lineStyle) << c.cell << " " << c.index;
        if (c.lineStyle != xlNone) {
            EXPECT_EQ(r.Borders(c.index).Weight(), c.weight) << c.cell << " " << c.index;
            EXPECT_EQ(r.Borders(c.index).ColorIndex(), xlAutomatic);
        }
    }
    // The range reads its inside lines and edges from the cells that carry them.
    EXPECT_EQ(ws->Range("B2:D4").Borders(xlInsideVertical).Weight(), xlThin);
    EXPECT_EQ(ws->Range("B2:D4").Borders(xlEdgeRight).Weight(), xlMedium);
    // Outline only on one cell: the inner lines are simply not there.
    ws->Range("F6").Select();
    frame(app, true);
    EXPECT_EQ(ws->Range("F6").Borders(xlEdgeLeft).Weight(), xlMedium);
    // An inner line removed, as an empty lesson slot shows.
    ws->Range("B3:D3").Borders(xlInsideVertical).setLineStyle(xlNone);
    EXPECT_EQ(ws->Range("C3").Borders(xlEdgeLeft).LineStyle(), xlNone);
    EXPECT_EQ(ws->Range("C3").Borders(xlEdgeRight).LineStyle(), xlNone);
    EXPECT_EQ(ws->Range("C2").Borders(xlEdgeLeft).LineStyle(), xlContinuous);
    // Diagonals share one line and colour; each has its own switch.
    Range d = ws->Range("H8");
    d.Borders(xlDiagonalUp).setLineStyle(xlDash);
    d.Borders(xlDiagonalUp).setColorIndex(3);
    EXPECT_EQ(d.Borders(xlDiagonalUp).LineStyle(), xlDash);
    EXPECT_EQ(d.Borders(xlDiagonalUp).ColorIndex(), 3);
    EXPECT_EQ(d.Borders(xlDiagonalDown).LineStyle(), xlNone);
    EXPECT_EQ(d.Borders(xlDiagonalUp).Color(), 0x0000FF);  // red as 0xBBGGRR
}

TEST(XlModel, LooksAndSizes) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    Range r = ws->Range("A1:C2");
    r.Font().setBold(true);
    r.Font().setSize(14);
    r.Font().setColor(0x00FF00);
    r.setWrapText(true);
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
    r.setOrientation(xlUpward);
    r.Interior().setColorIndex(48);
    EXPECT_TRUE(ws->Cells(2, 3).Font().Bold());
    EXPECT_EQ(ws->Cells(2, 3).Font().Size(), 14);
    EXPECT_EQ(ws->Cells(2, 3).Font().ColorIndex(), 4);
    EXPECT_EQ(ws->Cells(2, 3).HorizontalAlignment(), xlCenter);
    EXPECT_EQ(ws->Cells(2, 3).Orientation(), xlUpward);
    EXPECT_EQ(ws->Cells(2, 3).Interior().ColorIndex(), 48);
    EXPECT_EQ(ws->Cells(2, 3).Interior().Color(), 0x969696);
    EXPECT_EQ(ws->Cells(3, 3).Interior().ColorIndex(), xlColorIndexNone);
    EXPECT_FALSE(ws->Cells(3, 1).Font().Bold());
    EXPECT_EQ(errorNumber([&] { r.setHorizontalAlignment(12345); }), 1004);
    // One look is kept once however many cells carry it.
    const size_t before = app.ActiveWorkbook()->styles().size();
    ws->Range("D1:F300").Font().setBold(true);
    ws->Range("D1:F300").Font().setBold(false);
    EXPECT_LE(app.ActiveWorkbook()->styles().size(), before + 1);

    ws->Columns(2).setColumnWidth(0);
    EXPECT_EQ(ws->Columns(2).ColumnWidth(), 0);
    EXPECT_TRUE(ws->Columns(2).Hidden());
    ws->Columns(2).setColumnWidth(20);
    EXPECT_FALSE(ws->Columns(2).Hidden());
    EXPECT_EQ(ws->Columns(2).ColumnWidth(), 20);
    EXPECT_DOUBLE_EQ(ws->Columns(3).ColumnWidth(), 8.43);
    ws->Rows("3:3").setRowHeight(30);
    EXPECT_EQ(ws->Cells(3, 5).RowHeight(), 30);
    ws->Rows(4).setHidden(true);
    EXPECT_EQ(ws->Rows(4).RowHeight(), 0);
    EXPECT_EQ(ws->Rows(5).RowHeight(), 15);
}

// The prints widen a template block by copying it and inserting the copy in its own place
// with the cells shifted right: the block is then there twice, merges and looks included,
// and rows outside the block stay where they were.
TEST(XlModel, InsertCopiedCellsShiftRight) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Cells(1, 1).setValue("'Титул");
    ws->Range("A1:H1").Merge();
    ws->Cells(4, 2).setValue("'Группа");
    ws->Range("B4:C4").Merge();
    ws->Cells(5, 2).setValue(1);
    ws->Cells(5, 3).setValue(2);
    ws->Cells(5, 4).setValue("'после");
    ws->Range("D5:E5").Merge();
    ws->Range("B4:C5").Font().setBold(true);
    ws->Columns(4).setColumnWidth(3);

    ws->Range("B4:C5").Select();
    app.Selection().Copy();
    app.Selection().Insert(xlToRight);
    app.setCutCopyMode(false);

    EXPECT_EQ(text(ws, 4, 2), QStringLiteral("Группа"));
    EXPECT_EQ(text(ws, 4, 4), QStringLiteral("Группа"));
    EXPECT_EQ(ws->Cells(5, 4).Value(), QVariant(1.0));
    EXPECT_EQ(ws->Cells(5, 5).Value(), QVariant(2.0));
    EXPECT_EQ(text(ws, 5, 6), QStringLiteral("после"));
    EXPECT_TRUE(ws->Cells(5, 4).Font().Bold());
    EXPECT_FALSE(ws->Cells(5, 6).Font().Bold());
    EXPECT_TRUE(ws->Range("B4:C4").MergeCells());
    EXPECT_TRUE(ws->Range("D4:E4").MergeCells());
    EXPECT_TRUE(ws->Range("F5:G5").MergeCells());  // moved with its cells
    EXPECT_TRUE(ws->Range("A1:H1").MergeCells());  // a row outside the block is not touched
    EXPECT_EQ(ws->merges().size(), 4u);
    EXPECT_EQ(ws->Columns(4).ColumnWidth(), 3);  // cells move, columns do not
    EXPECT_EQ(app.Selection().Address(), QStringLiteral("B4:C5"));
}

TEST(XlModel, InsertCopiedRowsShiftDown) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    for (int r = 9; r <= 16; ++r) ws->Cells(r, 1).setValue(QStringLiteral("'r%1").arg(r));
    ws->Range("B10:C11").Merge();
    ws->Range("B14:C15").Merge();
    ws->Rows(10).setRowHeight(25);
    ws->Rows(11).setRowHeight(12);
    ws->Range("A10:C11").Borders(xlEdgeBottom).setWeight(xlMedium);

    ws->Rows("10:11").Copy();
    ws->Rows(12).Insert(xlShiftDown);
    app.setCutCopyMode(false);

    EXPECT_EQ(text(ws, 12, 1), QStringLiteral("r10"));
    EXPECT_EQ(text(ws, 13, 1), QStringLiteral("r11"));
    EXPECT_EQ(text(ws, 14, 1), QStringLiteral("r12"));
    EXPECT_EQ(text(ws, 18, 1), QStringLiteral("r16"));
    EXPECT_EQ(ws->Rows(12).RowHeight(), 25);
    EXPECT_EQ(ws->Rows(13).RowHeight(), 12);
    EXPECT_EQ(ws->Cells(13, 2).Borders(xlEdgeBottom).Weight(), xlMedium);
    const std::vector<Rect> want{{10, 2, 11, 3}, {16, 2, 17, 3}, {12, 2, 13, 3}};
    EXPECT_EQ(ws->merges(), want);

    // Plain inserted rows take the look of the row above and widen a merge they cut.
    ws->Range("E20:E22").Merge();
    ws->Cells(20, 6).Font().setItalic(true);
    ws->Rows(21).Insert();
    EXPECT_TRUE(ws->Range("E20:E23").MergeCells());
    EXPECT_TRUE(ws->Cells(21, 6).Font().Italic());
    EXPECT_FALSE(ws->Cells(21, 6).Value().isValid());
}

TEST(XlModel, PrintTitlesFollowTheirRows) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->PageSetup().PrintTitleRows = QStringLiteral("$5:$6");
    ws->PageSetup().PrintTitleColumns = QStringLiteral("$B:$C");
    for (int i = 0; i < 4; ++i) ws->Rows(1).Insert(xlShiftDown);  // the approval block above a table
    EXPECT_EQ(ws->PageSetup().PrintTitleRows, QStringLiteral("$9:$10"));
    ws->Rows(20).Insert();
    EXPECT_EQ(ws->PageSetup().PrintTitleRows, QStringLiteral("$9:$10"));
    ws->Rows("10:12").Delete();
    EXPECT_EQ(ws->PageSetup().PrintTitleRows, QStringLiteral("$9:$9"));
    ws->Columns(1).Delete();
    EXPECT_EQ(ws->PageSetup().PrintTitleColumns, QStringLiteral("$A:$B"));
    ws->Columns("A:B").Delete();
    EXPECT_TRUE(ws->PageSetup().PrintTitleColumns.isEmpty());
}

TEST(XlModel, ShiftThatWouldTearAMergeIsRefused) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Range("B5:D5").Merge();
    ws->Cells(7, 3).setValue(7);
    EXPECT_EQ(errorNumber([&] { ws->Range("C3:C4").Insert(xlShiftDown); }), 1004);
    EXPECT_EQ(ws->Cells(7, 3).Value(), QVariant(7.0));  // nothing moved
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{5, 2, 5, 4}}));
    // The same shift over the whole width of the merge is fine.
    ws->Range("B3:D4").Insert(xlShiftDown);
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{7, 2, 7, 4}}));
    EXPECT_EQ(ws->Cells(9, 3).Value(), QVariant(7.0));
}

TEST(XlModel, DeleteRowsAndColumns) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    for (int c = 1; c <= 6; ++c) {
        ws->Cells(1, c).setValue(QStringLiteral("'c%1").arg(c));
        ws->Columns(c).setColumnWidth(c * 2);
    }
    ws->Range("A3:F3").Merge();
    ws->Range("D5:E5").Merge();
    ws->Columns(2).Delete();
    EXPECT_EQ(text(ws, 1, 2), QStringLiteral("c3"));
    EXPECT_EQ(ws->Columns(2).ColumnWidth(), 6);
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{3, 1, 3, 5}, {5, 3, 5, 4}}));
    ws->Columns("C:C").Delete();
    EXPECT_EQ(ws->merges(), (std::vector<Rect>{{3, 1, 3, 4}}));  // D5:E5 lost a column: one cell left

    for (int r = 10; r <= 20; ++r) ws->Cells(r, 1).setValue(r);
    ws->Range("B12:B16").Merge();
    ws->Rows("14:15").Delete();
    EXPECT_EQ(ws->Cells(14, 1).Value(), QVariant(16.0));
    EXPECT_EQ(ws->merges().back(), (Rect{12, 2, 14, 2}));
    ws->Rows("11:16").Delete();
    EXPECT_EQ(ws->Cells(11, 1).Value(), QVariant(19.0));
    EXPECT_EQ(ws->merges().size(), 1u);

    // Cells deleted with shift up inside a column band.
    ws->Cells(30, 3).setValue(1);
    ws->Cells(31, 3).setValue(2);
    ws->Cells(31, 4).setValue(3);
    ws->Range("C30").Delete(xlUp);
    EXPECT_EQ(ws->Cells(30, 3).Value(), QVariant(2.0));
    EXPECT_EQ(ws->Cells(31, 4).Value(), QVariant(3.0));
}

// The teacher print copies a block below itself before filling it and at the end deletes
// the spare block the last paste left selected.
TEST(XlModel, PasteSelectsThePastedBlock) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Cells(1, 1).setValue("'Блок");
    ws->Range("A2:C2").Merge();
    ws->Rows("1:3").Copy();
    ws->Range("A4").Select();
    ws->Paste();
    app.setCutCopyMode(false);
    EXPECT_EQ(text(ws, 4, 1), QStringLiteral("Блок"));
    EXPECT_TRUE(ws->Range("A5:C5").MergeCells());
    EXPECT_EQ(app.Selection().Address(), QStringLiteral("4:6"));
    ws->Cells(7, 1).setValue("'дальше");
    app.Selection().Delete(xlUp);
    EXPECT_EQ(text(ws, 4, 1), QStringLiteral("дальше"));
    EXPECT_EQ(ws->merges().size(), 1u);
    EXPECT_EQ(errorNumber([&] { ws->Paste(); }), 1004);  // copy mode is off

    // Values only and formats only.
    ws->Cells(10, 1).setValue(5);
    ws->Cells(10, 1).Font().setBold(true);
    ws->Cells(10, 1).Copy();
    ws->Cells(11, 1).PasteSpecial(xlPasteValues);
    ws->Cells(12, 1).setValue("'x");
    ws->Cells(12, 1).PasteSpecial(xlPasteFormats);
    EXPECT_EQ(ws->Cells(11, 1).Value(), QVariant(5.0));
    EXPECT_FALSE(ws->Cells(11, 1).Font().Bold());
    EXPECT_EQ(text(ws, 12, 1), QStringLiteral("x"));
    EXPECT_TRUE(ws->Cells(12, 1).Font().Bold());
    // Clearing contents keeps the look.
    ws->Range("A10:A12").ClearContents();
    EXPECT_FALSE(ws->Cells(12, 1).Value().isValid());
    EXPECT_TRUE(ws->Cells(12, 1).Font().Bold());
}

TEST(XlModel, SheetsOfAWorkbook) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* first = wb->ActiveSheet();
    EXPECT_EQ(first->Name(), QStringLiteral("Лист1"));
    first->setName(QStringLiteral("Нагрузка"));
    first->Cells(1, 1).setValue("'x");
    first->Range("A1:B1").Merge();
    for (const char* bad : {"", "a/b", "a[1]", "1234567890123456789012345678901x"})
        EXPECT_EQ(errorNumber([&] { first->setName(QString::fromUtf8(bad)); }), 1004) << bad;
    Worksheet* second = wb->AddSheet(first);
    EXPECT_EQ(second->Name(), QStringLiteral("Лист2"));
    EXPECT_EQ(errorNumber([&] { second->setName(QStringLiteral("нагрузка")); }), 1004);
    Worksheet* copy = wb->Sheets(1)->Copy(wb->Sheets(1));
    EXPECT_EQ(copy->Name(), QStringLiteral("Нагрузка (2)"));
    EXPECT_EQ(copy->Index(), 2);
    EXPECT_EQ(app.ActiveSheet(), copy);
    EXPECT_EQ(copy->Cells(1, 1).Value().toString(), QStringLiteral("x"));
    EXPECT_EQ(copy->merges().size(), 1u);
    copy->Cells(1, 1).setValue("'y");
    EXPECT_EQ(first->Cells(1, 1).Value().toString(), QStringLiteral("x"));  // a copy, not a view
    EXPECT_EQ(wb->SheetCount(), 3);
    wb->Worksheets(QStringLiteral("Лист2"))->Select();
    EXPECT_EQ(app.ActiveSheet()->Name(), QStringLiteral("Лист2"));
    wb->Worksheets(QStringLiteral("Лист2"))->Delete();
    EXPECT_EQ(wb->SheetCount(), 2);
    EXPECT_EQ(errorNumber([&] { wb->Worksheets(QStringLiteral("Лист2")); }), 9);
    EXPECT_EQ(errorNumber([&] { wb->Worksheets(5); }), 9);
    wb->Worksheets(2)->Delete();
    EXPECT_EQ(errorNumber([&] { wb->Worksheets(1)->Delete(); }), 1004);
    EXPECT_EQ(app.ActiveSheet(), first);
}

TEST(XlModel, UsedRangeAndLastCell) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    EXPECT_EQ(ws->LastCell().Address(), QStringLiteral("A1"));
    ws->Cells(3, 2).setValue(1);
    ws->Cells(7, 5).Font().setBold(true);
    EXPECT_EQ(ws->UsedRange().Address(), QStringLiteral("A1:E7"));
    EXPECT_EQ(ws->LastCell().Row(), 7);
    EXPECT_EQ(ws->Cells().SpecialCells(xlCellTypeLastCell).Address(), QStringLiteral("E7"));
    ws->Range("A1").Select();
    app.ActiveCell().setFormulaR1C1(QStringLiteral("=A2"));  // a value, never computed
    EXPECT_EQ(ws->Cells(1, 1).Value(), QVariant(QStringLiteral("=A2")));
    EXPECT_EQ(ws->LastCell().Column(), 5);
}

// A sheet as a large print leaves it, with hundreds of merged areas: each new merge still finds every area it
// touches, wherever that area begins, however tall it is and after earlier merges took others in, and the file's
// list keeps the order in which the areas were made.
TEST(XlModel, MergesAmongManyAreasFindWhatTheyTouch) {
    // Two one-row areas in every slot of 200 slots (rows 1-400, columns A:C), one tall area (K500:K700) and a
    // staircase of two areas (E303:F303, F304:G305) and an area across columns O:Q of row 20.
    const auto build = [](Application& app) {
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        for (int r = 1; r <= 400; ++r) ws->Range(ws->Cells(r, 1), ws->Cells(r, 3)).Merge();
        ws->Range("K500:K700").Merge();
        ws->Range("E303:F303").Merge();
        ws->Range("F304:G305").Merge();
        ws->Range("O20:Q20").Merge();
        return ws;
    };
    struct Case {
        const char* merged;         // the block merged last
        Rect area;                  // the area it becomes
        std::vector<Rect> takenIn;  // the areas it took in
    };
    const std::vector<Case> cases = {
        // Both rows of a slot, found under the second row as well as under the first.
        {"B101:B102", {101, 1, 102, 3}, {{101, 1, 101, 3}, {102, 1, 102, 3}}},
        // The lower edge of the tall area.
        {"I700:K701", {500, 9, 701, 11}, {{500, 11, 700, 11}}},
        // The first area widens the block down to a row where the second begins.
        {"D303:E304", {303, 4, 305, 7}, {{303, 5, 303, 6}, {304, 6, 305, 7}}},
        // The lower row of a two-row area only.
        {"G305:H305", {304, 6, 305, 8}, {{304, 6, 305, 7}}},
        // The right end of the area across O:Q only.
        {"Q20:R21", {20, 15, 21, 18}, {{20, 15, 20, 17}}},
        // Nothing near: a new area of its own.
        {"M10:N11", {10, 13, 11, 14}, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.merged);
        Application app;
        Worksheet* ws = build(app);
        std::vector<Rect> want = ws->merges();
        std::erase_if(
            want, [&](const Rect& m) { return std::find(t.takenIn.begin(), t.takenIn.end(), m) != t.takenIn.end(); });
        ASSERT_EQ(want.size() + t.takenIn.size(), ws->merges().size());
        want.push_back(t.area);
        ws->Range(t.merged).Merge();
        EXPECT_EQ(ws->merges(), want);
        // Every cell of the new area answers with it; a cell beside it keeps its own area.
        for (int r = t.area.r1; r <= t.area.r2; ++r)
            for (int c = t.area.c1; c <= t.area.c2; ++c)
                EXPECT_EQ(ws->Cells(r, c).MergeArea().Address(), AddressOf(t.area)) << r << ',' << c;
        EXPECT_EQ(ws->Cells(103, 2).MergeArea().Address(), QStringLiteral("A103:C103"));
    }

    // Merges taken in one after another, then a paste that would cut through an area: refused, the areas as they
    // were.
    Application app;
    Worksheet* ws = build(app);
    for (int r = 1; r <= 399; r += 2) ws->Range(ws->Cells(r, 2), ws->Cells(r + 1, 2)).Merge();
    ASSERT_EQ(ws->merges().size(), 204u);
    EXPECT_EQ(ws->merges().back(), (Rect{399, 1, 400, 3}));
    EXPECT_EQ(ws->Cells(250, 3).MergeArea().Address(), QStringLiteral("A249:C250"));
    const std::vector<Rect> before = ws->merges();
    ws->Range("M1:O1").Copy();
    EXPECT_EQ(errorNumber([&] { ws->Paste(ws->Cells(250, 1)); }), 1004);
    EXPECT_EQ(errorNumber([&] { ws->Paste(ws->Cells(600, 9)); }), 1004);  // the tall area's column
    app.setCutCopyMode(false);
    EXPECT_EQ(ws->merges(), before);
    // Unmerging one cell of an area removes the whole area and no other.
    ws->Range("B250").UnMerge();
    EXPECT_EQ(ws->merges().size(), 203u);
    EXPECT_EQ(ws->Cells(250, 3).MergeArea().Address(), QStringLiteral("C250"));
    EXPECT_EQ(ws->Cells(252, 3).MergeArea().Address(), QStringLiteral("A251:C252"));
}
