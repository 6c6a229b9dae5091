// The workbook model as the prints drive it: values, merges, borders, copying with
// insertion, inserting and deleting rows and columns, sheets.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <functional>
#include <algorithm>
#include <vector>

#include "platform/compat/vberror.h"
#include "platform/xl/workbook.h"
#include "refusal.h"

using namespace xl;

namespace {

int errorNumber(const std::function<void()>& f) { return xltest::RefusalOf(f).number; }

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
    // A date that no calendar holds stays the text typed.
    ws->Cells(23, 1).setValue(QStringLiteral("31.02.2024"));
    EXPECT_EQ(ws->Cells(23, 1).Value(), QVariant(QStringLiteral("31.02.2024")));
}

// A date written into a cell keeps the cell's own number format when it has one, and takes the date format only
// from the general one; a value written into a block goes to every cell but the hidden ones of a merged area; an
// empty value given to whole columns or rows clears their values and keeps their looks.
TEST(XlModel, ValuesWrittenOverFormatsMergesAndWholeColumns) {
    struct Case {
        const char* format;  // the cell's format before
        QVariant value;
        const char* after;
    };
    const Case cases[] = {
        {"General", QDate(2024, 9, 1), "dd.mm.yyyy"},
        {"0.00", QDate(2024, 9, 1), "0.00"},
        {"dd.mm.yy", QDate(2024, 9, 1), "dd.mm.yy"},
        {"General", QDateTime(QDate(2024, 9, 1), QTime(8, 30)), "dd.mm.yyyy h:mm"},
        {"0.00", QStringLiteral("01.09.2024"), "0.00"},
        {"General", QTime(8, 30), "h:mm:ss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " over " + c.format);
        Application app;
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        ws->Cells(1, 1).setNumberFormat(QString::fromLatin1(c.format));
        ws->Cells(1, 1).setValue(c.value);
        EXPECT_EQ(ws->Cells(1, 1).NumberFormat(), QString::fromLatin1(c.after));
    }

    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Range("B1:C1").Merge();
    ws->Range("A1:C2").setValue(7);
    for (const char* at : {"A1", "B1", "A2", "B2", "C2"})
        EXPECT_EQ(ws->Range(QString::fromLatin1(at)).Value(), QVariant(7.0)) << at;
    EXPECT_FALSE(ws->Range("C1").Value().isValid());

    ws->Range("B5").setValue(5);
    ws->Range("B5").Font().setBold(true);
    ws->Range("D5").setValue(4);
    ws->Columns("B:C").setValue(QVariant());
    for (const char* at : {"B1", "B2", "C2", "B5"}) EXPECT_FALSE(ws->Range(QString::fromLatin1(at)).Value().isValid()) << at;
    EXPECT_TRUE(ws->Range("B5").Font().Bold());
    EXPECT_EQ(ws->Range("D5").Value(), QVariant(4.0));
    EXPECT_EQ(ws->Range("A2").Value(), QVariant(7.0));
    ws->Rows(2).setValue(QVariant());
    EXPECT_FALSE(ws->Range("A2").Value().isValid());
    EXPECT_EQ(ws->Range("A1").Value(), QVariant(7.0));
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

// A block formatted across a row that already holds cells between its columns makes the new cells in one pass over
// the row: each cell already there moves once, not once for every new cell put before it (a period print formats
// hundreds of such blocks in rows thousands of cells long). The row keeps its values and gains every cell in order.
TEST(XlModel, ABlockFilledIntoARowMovesTheRowsCellsOnce) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    constexpr int kHeld = 300;
    for (int i = 1; i <= kHeld; ++i) ws->Cells(1, 2 * i).setValue(QString::number(i));
    const size_t before = detail::RowEntryMoves();
    ws->Range(ws->Cells(1, 1), ws->Cells(1, 2 * kHeld + 1)).Borders(xlEdgeTop).setLineStyle(xlContinuous);
    EXPECT_LE(detail::RowEntryMoves() - before, size_t(kHeld)) << "moves of the cells already in the row";
    for (int i = 1; i <= kHeld; ++i) ASSERT_EQ(text(ws, 1, 2 * i), QString::number(i)) << "column " << 2 * i;
    for (int c = 1; c <= 2 * kHeld + 1; ++c) {
        ASSERT_EQ(ws->Cells(1, c).Borders(xlEdgeTop).LineStyle(), xlContinuous) << "column " << c;
    }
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

// A cell keeps one line for both its diagonals, as the file does: whichever of them is set last sets the line both
// show; taking one away leaves the other with its line, and taking away one never drawn changes nothing.
TEST(XlModel, BothDiagonalsOfACellShareOneLine) {
    struct Case {
        const char* what;
        std::function<void(BorderRef)> onUp;  // done to the rising diagonal once the falling one is drawn
        int upStyle, downStyle, weight, colorIndex;
    };
    const Case cases[] = {
        {"the rising one taken away", [](BorderRef b) { b.setLineStyle(xlNone); }, xlNone, xlDash, xlThin, 3},
        {"the rising one drawn thick", [](BorderRef b) { b.setWeight(xlThick); }, xlContinuous, xlContinuous,
         xlThick, 3},
        {"the rising one drawn in colour 5", [](BorderRef b) { b.setColorIndex(5); }, xlContinuous, xlContinuous,
         xlThin, 5},
        {"the rising one drawn blue", [](BorderRef b) { b.setColor(0xFF0000); }, xlContinuous, xlContinuous, xlThin,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        Range cell = ws->Range("B2:C3");
        cell.Borders(xlDiagonalDown).setLineStyle(xlDash);
        cell.Borders(xlDiagonalDown).setColorIndex(3);
        c.onUp(cell.Borders(xlDiagonalUp));
        for (const char* at : {"B2", "C3"}) {
            Range one = ws->Range(QString::fromLatin1(at));
            EXPECT_EQ(one.Borders(xlDiagonalUp).LineStyle(), c.upStyle) << at;
            EXPECT_EQ(one.Borders(xlDiagonalDown).LineStyle(), c.downStyle) << at;
            EXPECT_EQ(one.Borders(xlDiagonalDown).Weight(), c.weight) << at;
            EXPECT_EQ(one.Borders(xlDiagonalDown).ColorIndex(), c.colorIndex) << at;
        }
        // The falling one taken away as well leaves no line at all; taking it away again changes nothing.
        for (int again = 0; again < 2; ++again) cell.Borders(xlDiagonalDown).setLineStyle(xlNone);
        EXPECT_EQ(cell.Borders(xlDiagonalDown).LineStyle(), xlNone);
        EXPECT_EQ(cell.Borders(xlDiagonalUp).LineStyle(), c.upStyle == xlNone ? xlNone : xlContinuous);
    }
}

// Merged areas move with the cells an insertion or a deletion moves, shrink with what it takes out of them, and
// go when nothing, or a single cell, is left; an area beside the moved band stays where it is. The shift is
// either told or left to the block's shape (taller than wide goes sideways).
TEST(XlModel, MergedAreasFollowInsertedAndDeletedCells) {
    struct Case {
        const char* what;
        const char* merged;
        std::function<void(Worksheet*)> change;
        std::vector<Rect> after;
    };
    const Case cases[] = {
        {"cells inserted before it in its row", "C2:D2", [](Worksheet* ws) { ws->Range("B2").Insert(xlShiftToRight); },
         {{2, 4, 2, 5}}},
        {"cells inserted after it in its row", "A5:B5", [](Worksheet* ws) { ws->Range("C5").Insert(xlShiftToRight); },
         {{5, 1, 5, 2}}},
        {"a tall block inserted after it", "B3:B4", [](Worksheet* ws) { ws->Range("C3:C4").Insert(); },
         {{3, 2, 4, 2}}},
        {"a tall block inserted before it", "C3:C4", [](Worksheet* ws) { ws->Range("B3:B4").Insert(); },
         {{3, 4, 4, 4}}},
        {"cells inserted above it in its column", "C5:C6", [](Worksheet* ws) { ws->Range("C3").Insert(xlShiftDown); },
         {{6, 3, 7, 3}}},
        {"cells inserted below it", "C5:C6", [](Worksheet* ws) { ws->Range("C8").Insert(xlShiftDown); },
         {{5, 3, 6, 3}}},
        {"its middle column deleted", "B7:D7", [](Worksheet* ws) { ws->Range("C7").Delete(xlShiftToLeft); },
         {{7, 2, 7, 3}}},
        {"cells deleted before it in its row", "C7:D7", [](Worksheet* ws) { ws->Range("A7").Delete(xlShiftToLeft); },
         {{7, 2, 7, 3}}},
        {"cells deleted after it in its row", "B7:C7", [](Worksheet* ws) { ws->Range("E7").Delete(xlShiftToLeft); },
         {{7, 2, 7, 3}}},
        {"all of it deleted sideways", "C8:D9", [](Worksheet* ws) { ws->Range("C8:D9").Delete(xlShiftToLeft); }, {}},
        {"one cell of it left in a row", "B10:C10", [](Worksheet* ws) { ws->Range("B10").Delete(xlShiftToLeft); }, {}},
        {"one column of it left on two rows", "B11:C12", [](Worksheet* ws) { ws->Range("B11:B12").Delete(); },
         {{11, 2, 12, 2}}},
        {"its middle row deleted", "B2:B4", [](Worksheet* ws) { ws->Range("B3").Delete(xlUp); }, {{2, 2, 3, 2}}},
        {"one row of it left across two columns", "B2:C3", [](Worksheet* ws) { ws->Range("B2:C2").Delete(xlUp); },
         {{2, 2, 2, 3}}},
        {"one cell of it left in a column", "B2:B3", [](Worksheet* ws) { ws->Range("B2").Delete(xlUp); }, {}},
        {"cells deleted above it", "B5:B6", [](Worksheet* ws) { ws->Range("B2").Delete(xlUp); }, {{4, 2, 5, 2}}},
        {"cells deleted in another column", "E2:F2", [](Worksheet* ws) { ws->Range("B3").Delete(xlUp); },
         {{2, 5, 2, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        ws->Range(QString::fromLatin1(c.merged)).Merge();
        c.change(ws);
        EXPECT_EQ(ws->merges(), c.after);
    }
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

// A sheet deleted leaves the same sheet active when it can, takes the block copied from it along and leaves a
// block copied from another sheet; new sheets and copies get the first names not taken, cut to the 31
// characters a name holds.
TEST(XlModel, SheetsDeletedAddedAndCopiedKeepTheRestInOrder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    wb->ActiveSheet()->setName(QStringLiteral("Лист2"));
    EXPECT_EQ(wb->AddSheet()->Name(), QStringLiteral("Лист3"));  // the number after the sheet count is taken
    EXPECT_EQ(wb->SheetCount(), 2);
    Worksheet* last = wb->AddSheet();
    EXPECT_EQ(last->Name(), QStringLiteral("Лист4"));
    EXPECT_EQ(last->Index(), 3);

    // The active sheet stays active when a sheet before it goes, and a block copied elsewhere stays copied.
    last->Cells(1, 1).setValue(1);
    last->Range("A1:B2").Copy();
    wb->Sheets(1)->Delete();
    EXPECT_EQ(app.ActiveSheet(), last);
    EXPECT_TRUE(app.CutCopyMode());
    // The sheet whose block is copied goes: the copy goes with it, and the sheet before it becomes active.
    last->Delete();
    EXPECT_FALSE(app.CutCopyMode());
    EXPECT_EQ(app.ActiveSheet()->Name(), QStringLiteral("Лист3"));
    EXPECT_EQ(wb->SheetCount(), 1);

    const QString longName(31, u'я');
    wb->ActiveSheet()->setName(longName);
    Worksheet* copy = wb->ActiveSheet()->Copy();
    EXPECT_EQ(copy->Name(), QString(27, u'я') + QStringLiteral(" (2)"));
    EXPECT_EQ(copy->Index(), 2);
    EXPECT_EQ(wb->Sheets(1)->Copy()->Name(), QString(27, u'я') + QStringLiteral(" (3)"));
    // The active sheet in the middle going makes the one before it active; a sheet after the active one going
    // leaves the active one as it was.
    wb->Sheets(2)->Select();
    wb->Sheets(2)->Delete();
    EXPECT_EQ(app.ActiveSheet()->Name(), longName);
    wb->Sheets(2)->Delete();
    EXPECT_EQ(app.ActiveSheet()->Name(), longName);
    EXPECT_EQ(wb->SheetCount(), 1);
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

// Every refusal of the model says what it refuses, with the spreadsheet's number: 1004 for an operation or value
// the sheet does not take, 9 for a border index that does not exist.
TEST(XlModel, RefusalsSayWhatIsRefused) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    struct Case {
        const char* what;
        std::function<void()> f;
        int number;
        QString message;
    };
    const QString badRange = QStringLiteral("Неверный диапазон");
    auto badAddress = [](const char* a) { return QStringLiteral("Неверный адрес диапазона \"%1\"").arg(QLatin1String(a)); };
    const QString badColor = QStringLiteral("Недопустимый номер цвета");
    const QString wholeOnly = QStringLiteral("Скрывать можно только строки или столбцы целиком");
    const Case cases[] = {
        {"block above the sheet", [&] { Range(ws, {0, 1, 1, 1}); }, 1004, badRange},
        {"block left of the sheet", [&] { Range(ws, {1, 0, 1, 1}); }, 1004, badRange},
        {"block below the sheet", [&] { Range(ws, {1, 1, kMaxRows + 1, 1}); }, 1004, badRange},
        {"block right of the sheet", [&] { Range(ws, {1, 1, 1, kMaxCols + 1}); }, 1004, badRange},
        {"rows upside down", [&] { Range(ws, {3, 1, 2, 1}); }, 1004, badRange},
        {"columns upside down", [&] { Range(ws, {1, 3, 1, 2}); }, 1004, badRange},
        {"three corners", [&] { ws->Range(QStringLiteral("A1:B2:C3")); }, 1004, badAddress("A1:B2:C3")},
        {"row before letters", [&] { ws->Range(QStringLiteral("1A")); }, 1004, badAddress("1A")},
        {"row 0", [&] { ws->Range(QStringLiteral("B0")); }, 1004, badAddress("B0")},
        {"column past the last", [&] { ws->Range(QStringLiteral("XFE1")); }, 1004, badAddress("XFE1")},
        {"row past the last", [&] { ws->Range(QStringLiteral("A1048577")); }, 1004, badAddress("A1048577")},
        {"a column and a row", [&] { ws->Range(QStringLiteral("A:3")); }, 1004, badAddress("A:3")},
        {"a row and a cell", [&] { ws->Range(QStringLiteral("3:A1")); }, 1004, badAddress("3:A1")},
        {"a column and a cell", [&] { ws->Range(QStringLiteral("B:C5")); }, 1004, badAddress("B:C5")},
        {"a cell and a column", [&] { ws->Range(QStringLiteral("A1:C")); }, 1004, badAddress("A1:C")},
        {"empty half", [&] { ws->Range(QStringLiteral("A1:")); }, 1004, badAddress("A1:")},
        {"cell row 0", [&] { ws->Cells(0, 1); }, 1004, QStringLiteral("Нет ячейки (0, 1)")},
        {"cell past the last column", [&] { ws->Cells(1, kMaxCols + 1); }, 1004,
         QStringLiteral("Нет ячейки (1, 16385)")},
        {"rows 0", [&] { ws->Rows(0); }, 1004, QStringLiteral("Нет строк 0:0")},
        {"rows upside down by number", [&] { ws->Rows(5, 3); }, 1004, QStringLiteral("Нет строк 5:3")},
        {"rows past the last", [&] { ws->Rows(1, kMaxRows + 1); }, 1004, QStringLiteral("Нет строк 1:1048577")},
        {"rows by a bad address", [&] { ws->Rows(QStringLiteral("1x")); }, 1004, badAddress("1x:1x")},
        {"columns 0", [&] { ws->Columns(0); }, 1004, QStringLiteral("Нет столбцов 0:0")},
        {"columns upside down by number", [&] { ws->Columns(4, 2); }, 1004, QStringLiteral("Нет столбцов 4:2")},
        {"columns past the last", [&] { ws->Columns(kMaxCols + 1); }, 1004,
         QStringLiteral("Нет столбцов 16385:16385")},
        {"a value in whole rows", [&] { ws->Rows(3).setValue(QStringLiteral("x")); }, 1004,
         QStringLiteral("Слишком большой диапазон для записи значения")},
        {"a value in whole columns", [&] { ws->Columns(2).setValue(1); }, 1004,
         QStringLiteral("Слишком большой диапазон для записи значения")},
        {"special cells other than the last", [&] { ws->Cells(1, 1).SpecialCells(2); }, 1004,
         QStringLiteral("Такой выбор ячеек не поддерживается")},
        {"paste with nothing copied", [&] { ws->Cells(1, 1).PasteSpecial(); }, 1004,
         QStringLiteral("Нечего вставить: буфер обмена пуст")},
        {"sheet paste with nothing copied", [&] { ws->Paste(); }, 1004,
         QStringLiteral("Нечего вставить: буфер обмена пуст")},
        {"negative height", [&] { ws->Rows(2).setRowHeight(-1); }, 1004, QStringLiteral("Недопустимая высота строки")},
        {"height over 409", [&] { ws->Rows(2).setRowHeight(409.5); }, 1004,
         QStringLiteral("Недопустимая высота строки")},
        {"negative width", [&] { ws->Columns(2).setColumnWidth(-1); }, 1004,
         QStringLiteral("Недопустимая ширина столбца")},
        {"width over 255", [&] { ws->Columns(2).setColumnWidth(256); }, 1004,
         QStringLiteral("Недопустимая ширина столбца")},
        {"hidden of a block", [&] { ws->Range(QStringLiteral("A1:B2")).Hidden(); }, 1004, wholeOnly},
        {"hiding a block", [&] { ws->Range(QStringLiteral("A1:B2")).setHidden(true); }, 1004, wholeOnly},
        {"hiding the whole sheet", [&] { ws->Cells().setHidden(true); }, 1004, wholeOnly},
        {"horizontal alignment top", [&] { ws->Cells(1, 1).setHorizontalAlignment(xlTop); }, 1004,
         QStringLiteral("Недопустимое выравнивание")},
        {"vertical alignment left", [&] { ws->Cells(1, 1).setVerticalAlignment(xlLeft); }, 1004,
         QStringLiteral("Недопустимое выравнивание")},
        {"turn past 90", [&] { ws->Cells(1, 1).setOrientation(91); }, 1004,
         QStringLiteral("Недопустимый поворот текста")},
        {"turn past -90", [&] { ws->Cells(1, 1).setOrientation(-91); }, 1004,
         QStringLiteral("Недопустимый поворот текста")},
        {"negative indent", [&] { ws->Cells(1, 1).setIndentLevel(-1); }, 1004, QStringLiteral("Недопустимый отступ")},
        {"indent over 250", [&] { ws->Cells(1, 1).setIndentLevel(251); }, 1004, QStringLiteral("Недопустимый отступ")},
        {"font below 1 point", [&] { ws->Cells(1, 1).Font().setSize(0.5); }, 1004,
         QStringLiteral("Недопустимый размер шрифта")},
        {"font over 409 points", [&] { ws->Cells(1, 1).Font().setSize(410); }, 1004,
         QStringLiteral("Недопустимый размер шрифта")},
        {"underline kind 7", [&] { ws->Cells(1, 1).Font().setUnderline(7); }, 1004,
         QStringLiteral("Недопустимое подчёркивание")},
        {"font colour 0", [&] { ws->Cells(1, 1).Font().setColorIndex(0); }, 1004, badColor},
        {"font colour 57", [&] { ws->Cells(1, 1).Font().setColorIndex(57); }, 1004, badColor},
        {"fill colour 57", [&] { ws->Cells(1, 1).Interior().setColorIndex(57); }, 1004, badColor},
        {"fill colour -2", [&] { ws->Cells(1, 1).Interior().setColorIndex(-2); }, 1004, badColor},
        {"fill pattern 19", [&] { ws->Cells(1, 1).Interior().setPattern(19); }, 1004,
         QStringLiteral("Недопустимый узор заливки")},
        {"fill pattern -3", [&] { ws->Cells(1, 1).Interior().setPattern(-3); }, 1004,
         QStringLiteral("Недопустимый узор заливки")},
        {"border 4", [&] { ws->Cells(1, 1).Borders(4); }, 9, QStringLiteral("Нет границы с номером 4")},
        {"border 13", [&] { ws->Cells(1, 1).Borders().Item(13); }, 9, QStringLiteral("Нет границы с номером 13")},
        {"line style 3", [&] { ws->Cells(1, 1).Borders(xlEdgeTop).setLineStyle(3); }, 1004,
         QStringLiteral("Недопустимый тип линии")},
        {"line weight 3", [&] { ws->Cells(1, 1).Borders(xlEdgeTop).setWeight(3); }, 1004,
         QStringLiteral("Недопустимая толщина линии")},
        {"line colour 57", [&] { ws->Cells(1, 1).Borders(xlEdgeTop).setColorIndex(57); }, 1004, badColor},
        {"all lines colour 0", [&] { ws->Cells(1, 1).Borders().setColorIndex(0); }, 1004, badColor},
        {"deleting the only sheet", [&] { ws->Delete(); }, 1004,
         QStringLiteral("Нельзя удалить единственный лист книги")},
        {"the active sheet where no book is open",
         [&] {
             Application none;
             none.Workbooks().Add()->Close();
             none.Cells(1, 1);
         },
         91, QStringLiteral("Нет активного листа")},
    };
    for (const Case& c : cases) {
        const auto [number, message] = xltest::RefusalOf(c.f);
        EXPECT_EQ(number, c.number) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
    // Nothing refused left a trace: the sheet is as new.
    EXPECT_EQ(ws->lastUsedRow(), 0);
    EXPECT_EQ(ws->Cells(1, 1).style().fontSize, 11);
    EXPECT_EQ(wb->SheetCount(), 1);
}

// The looks read back as the automation interface names them, for each value a print may set.
TEST(XlModel, LooksReadBackByTheirNames) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    Range a = ws->Cells(1, 1);
    struct Turn {
        int set;
        int got;
        int16_t kept;
    };
    for (const Turn& t : {Turn{xlUpward, xlUpward, 90}, Turn{xlDownward, xlDownward, -90},
                          Turn{xlVertical, xlVertical, 255}, Turn{45, 45, 45}, Turn{-30, -30, -30},
                          Turn{xlHorizontal, xlHorizontal, 0}}) {
        a.setOrientation(t.set);
        EXPECT_EQ(a.Orientation(), t.got) << t.set;
        EXPECT_EQ(a.style().rotation, t.kept) << t.set;
    }
    struct Underline {
        int set;
        int got;
    };
    for (const Underline& u :
         {Underline{xlUnderlineStyleDouble, xlUnderlineStyleDouble}, Underline{-1, xlUnderlineStyleSingle},
          Underline{1, xlUnderlineStyleSingle}, Underline{xlUnderlineStyleSingleAccounting, xlUnderlineStyleSingleAccounting},
          Underline{xlUnderlineStyleDoubleAccounting, xlUnderlineStyleDoubleAccounting},
          Underline{0, xlUnderlineStyleNone}, Underline{xlUnderlineStyleSingle, xlUnderlineStyleSingle},
          Underline{xlUnderlineStyleNone, xlUnderlineStyleNone}}) {
        a.Font().setUnderline(u.set);
        EXPECT_EQ(a.Font().Underline(), u.got) << u.set;
    }
    a.setShrinkToFit(true);
    EXPECT_TRUE(a.ShrinkToFit());
    a.setShrinkToFit(false);
    EXPECT_FALSE(a.ShrinkToFit());
    a.setIndentLevel(3);
    EXPECT_EQ(a.IndentLevel(), 3);
    a.setNumberFormat(QStringLiteral("0.00"));
    EXPECT_EQ(a.NumberFormat(), QStringLiteral("0.00"));
    a.setNumberFormat(QString());  // no format is the plain one
    EXPECT_EQ(a.NumberFormat(), QStringLiteral("General"));
    a.Font().setItalic(true);
    a.Font().setStrikethrough(true);
    EXPECT_TRUE(a.Font().Italic());
    EXPECT_TRUE(a.Font().Strikethrough());

    // Font colours: a negative colour and "none" are automatic.
    a.Font().setColorIndex(3);
    EXPECT_EQ(a.Font().Color(), 0x0000FF);
    a.Font().setColor(-5);
    EXPECT_EQ(a.Font().Color(), kAutoColor);
    a.Font().setColorIndex(3);
    a.Font().setColorIndex(xlColorIndexNone);
    EXPECT_EQ(a.Font().Color(), kAutoColor);

    // Fills: a colour brings a solid fill, "none" and 0 take it away, "automatic" is white.
    Range b = ws->Cells(2, 2);
    EXPECT_EQ(b.Interior().Color(), kAutoColor);
    EXPECT_EQ(b.Interior().Pattern(), xlPatternNone);
    b.Interior().setColor(0x112233);
    EXPECT_EQ(b.Interior().Pattern(), xlPatternSolid);
    EXPECT_EQ(b.Interior().Color(), 0x112233);
    b.Interior().setColorIndex(xlColorIndexNone);
    EXPECT_EQ(b.Interior().Pattern(), xlPatternNone);
    EXPECT_EQ(b.Interior().ColorIndex(), xlColorIndexNone);
    b.Interior().setColorIndex(xlColorIndexAutomatic);
    EXPECT_EQ(b.Interior().ColorIndex(), 2);
    b.Interior().setColorIndex(0);
    EXPECT_EQ(b.Interior().Color(), kAutoColor);
    for (const int p : {5, 18, int(xlPatternSolid), 0, int(xlPatternNone)}) {
        b.Interior().setPattern(p);
        EXPECT_EQ(b.Interior().Pattern(), p == 0 ? int(xlPatternNone) : p) << p;
    }

    // Borders of a block all at once; the inside lines read from the first cell.
    Range c = ws->Range(QStringLiteral("C3:E5"));
    c.Borders().setLineStyle(xlContinuous);
    c.Borders().setWeight(xlThick);
    c.Borders().setColorIndex(5);
    for (const int i : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight, xlInsideVertical, xlInsideHorizontal}) {
        EXPECT_EQ(c.Borders(i).Weight(), xlThick) << i;
        EXPECT_EQ(c.Borders(i).ColorIndex(), 5) << i;
    }
    EXPECT_EQ(ws->Cells(4, 4).style().top.kind, ws->Cells(4, 4).style().bottom.kind);
    EXPECT_EQ(ws->Range(QStringLiteral("C3:E3")).Borders(xlInsideHorizontal).LineStyle(), xlNone);
    EXPECT_EQ(ws->Range(QStringLiteral("C3:C5")).Borders(xlInsideVertical).LineStyle(), xlNone);
    // "No colour" takes the line away; a colour on no line draws a thin one.
    c.Borders(xlEdgeTop).setColorIndex(xlColorIndexNone);
    EXPECT_EQ(c.Borders(xlEdgeTop).LineStyle(), xlNone);
    EXPECT_EQ(c.Borders(xlEdgeTop).ColorIndex(), xlColorIndexNone);
    c.Borders(xlEdgeTop).setColorIndex(xlColorIndexAutomatic);
    EXPECT_EQ(c.Borders(xlEdgeTop).Weight(), xlThin);
    EXPECT_EQ(c.Borders(xlEdgeTop).Color(), kAutoColor);

    // Whole rows and columns: the row's or column's own look, which cells written later take.
    ws->Rows(8).setShrinkToFit(true);
    ws->Columns(9).setShrinkToFit(true);
    ws->Cells(8, 20).setValue(1);
    ws->Cells(30, 9).setValue(1);
    EXPECT_TRUE(ws->Cells(8, 20).ShrinkToFit());
    EXPECT_TRUE(ws->Cells(30, 9).ShrinkToFit());
    EXPECT_FALSE(ws->Cells(30, 10).ShrinkToFit());
}

// Sizes and hiding of whole rows and columns, the sheet's default height and width, values
// of every kind shown as text, and what writing a value does to merged areas and whole rows.
TEST(XlModel, SizesTextsAndValuesOfBlocks) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Rows(3).setRowHeight(30);
    ws->Rows(4).setHidden(true);
    // A height for whole columns is the sheet's standard height: every row takes it.
    ws->Columns(1).setRowHeight(20);
    EXPECT_EQ(ws->Rows(3).RowHeight(), 20);
    EXPECT_EQ(ws->Rows(4).RowHeight(), 20);
    EXPECT_EQ(ws->Rows(900).RowHeight(), 20);
    EXPECT_TRUE(ws->standardHeightSet);
    ws->Columns(3).setColumnWidth(30);
    ws->Columns(4).setHidden(true);
    EXPECT_TRUE(ws->Columns(4).Hidden());
    EXPECT_FALSE(ws->Columns(5).Hidden());
    // A width for whole rows is the sheet's standard width.
    ws->Rows(1).setColumnWidth(12);
    EXPECT_EQ(ws->Columns(3).ColumnWidth(), 12);
    EXPECT_EQ(ws->Columns(4).ColumnWidth(), 12);
    EXPECT_EQ(ws->Columns(200).ColumnWidth(), 12);
    ws->Columns(4).setHidden(false);
    ws->Rows(1).setColumnWidth(0);
    EXPECT_TRUE(ws->Columns(4).Hidden());

    struct Shown {
        QVariant value;
        QString text;
    };
    const Shown shown[] = {
        {QDateTime(QDate(2024, 9, 1), QTime(10, 30)), QStringLiteral("01.09.2024 10:30:00")},
        {QDateTime(QDate(2024, 9, 2), QTime(0, 0)), QStringLiteral("02.09.2024")},
        {QDate(2024, 9, 3), QStringLiteral("03.09.2024")},
        {true, QStringLiteral("ИСТИНА")},
        {false, QStringLiteral("ЛОЖЬ")},
        {QByteArray("1,5"), QStringLiteral("1,5")},
        {QStringLiteral("31.02.2024"), QStringLiteral("31.02.2024")},  // no such day: a text
        {2.5, QStringLiteral("2,5")},
    };
    int row = 10;
    for (const Shown& s : shown) {
        ws->Cells(row, 1).setValue(s.value);
        EXPECT_EQ(ws->Cells(row, 1).Text(), s.text) << s.text.toStdString();
        ++row;
    }
    EXPECT_EQ(ws->Cells(15, 1).Value().typeId(), QMetaType::Double);  // the bytes were typed as a number

    // A value written over a block skips the hidden cells of a merged area.
    ws->Range(QStringLiteral("B20:C21")).Merge();
    ws->Range(QStringLiteral("A20:D21")).setValue(QStringLiteral("x"));
    EXPECT_EQ(ws->Cells(20, 2).Text(), QStringLiteral("x"));
    EXPECT_FALSE(ws->Cells(20, 3).Value().isValid());
    EXPECT_FALSE(ws->Cells(21, 2).Value().isValid());
    EXPECT_EQ(ws->Cells(21, 4).Text(), QStringLiteral("x"));
    // An empty value for whole rows empties them.
    ws->Rows(20).setValue(QVariant());
    EXPECT_FALSE(ws->Cells(20, 1).Value().isValid());
    EXPECT_FALSE(ws->Cells(20, 4).Value().isValid());
    EXPECT_EQ(ws->Cells(21, 1).Text(), QStringLiteral("x"));

    // Activating a cell inside the selection keeps the selection.
    ws->Range(QStringLiteral("A1:C3")).Select();
    ws->Cells(2, 2).Activate();
    EXPECT_EQ(ws->ActiveCell().Address(), QStringLiteral("B2"));
    EXPECT_EQ(ws->Selection().Address(), QStringLiteral("A1:C3"));
    ws->Cells(9, 9).Activate();
    EXPECT_EQ(ws->Selection().Address(), QStringLiteral("I9"));
    EXPECT_EQ(ws->Columns(QStringLiteral("B:D")).Address(), QStringLiteral("B:D"));
    EXPECT_EQ(ws->Rows(QStringLiteral("4")).Address(), QStringLiteral("4:4"));
}

// Whole columns inserted and deleted: the cells, widths, merges and print titles move with them;
// shifting cells sideways across a merged area that reaches outside the moved rows is refused.
TEST(XlModel, ColumnsComeAndGo) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    for (int c = 1; c <= 6; ++c) ws->Cells(1, c).setValue(c);
    ws->Columns(2).setColumnWidth(20);
    ws->Columns(2).Font().setBold(true);
    ws->Range(QStringLiteral("D2:F2")).Merge();
    ws->PageSetup().PrintTitleColumns = QStringLiteral("$C:$E");
    ws->Columns(3).Insert();  // by the shape: whole columns go right
    EXPECT_FALSE(ws->Cells(1, 3).Value().isValid());
    EXPECT_EQ(ws->Cells(1, 4).Value(), QVariant(3.0));
    EXPECT_TRUE(ws->Cells(40, 3).Font().Bold());  // the new column takes the look of the one on its left
    EXPECT_TRUE(ws->Range(QStringLiteral("E2:G2")).MergeCells());
    EXPECT_EQ(ws->PageSetup().PrintTitleColumns, QStringLiteral("$D:$F"));
    // Deleting columns C:D takes one title column; the merged area loses none of its cells.
    ws->Columns(QStringLiteral("C:D")).Delete();
    EXPECT_EQ(ws->Cells(1, 3).Value(), QVariant(4.0));
    EXPECT_EQ(ws->PageSetup().PrintTitleColumns, QStringLiteral("$C:$D"));
    EXPECT_TRUE(ws->Range(QStringLiteral("C2:E2")).MergeCells());
    EXPECT_DOUBLE_EQ(ws->Columns(2).ColumnWidth(), 20);
    // Deleting every title column leaves the print without titles.
    ws->Columns(QStringLiteral("C:D")).Delete(xlShiftToLeft);
    EXPECT_TRUE(ws->PageSetup().PrintTitleColumns.isEmpty());
    // Two of the area's three cells went; the one left is no area.
    EXPECT_TRUE(ws->merges().empty());
    EXPECT_EQ(ws->Cells(1, 3).Value(), QVariant(6.0));

    // A block moved right along rows 5..6 would tear B5:B7 apart.
    ws->Range(QStringLiteral("B5:B7")).Merge();
    const auto [number, message] =
        xltest::RefusalOf([&] { ws->Range(QStringLiteral("A5:A6")).Insert(xlShiftToRight); });
    EXPECT_EQ(number, 1004);
    EXPECT_EQ(message, QStringLiteral("Нельзя сдвинуть ячейки: мешает объединённая область B5:B7"));
    EXPECT_TRUE(ws->Range(QStringLiteral("B5:B7")).MergeCells());
    // Rows 5..7 together may move: the area goes with them; deleted to the left, back again.
    ws->Cells(5, 1).setValue(QStringLiteral("a"));
    ws->Range(QStringLiteral("A5:A7")).Insert(xlShiftToRight);
    EXPECT_TRUE(ws->Range(QStringLiteral("C5:C7")).MergeCells());
    EXPECT_EQ(ws->Cells(5, 2).Text(), QStringLiteral("a"));
    ws->Range(QStringLiteral("A5:A7")).Delete(xlShiftToLeft);
    EXPECT_TRUE(ws->Range(QStringLiteral("B5:B7")).MergeCells());
    EXPECT_EQ(ws->Cells(5, 1).Text(), QStringLiteral("a"));
    // A block deleted upwards by the caller's choice, though it is taller than wide.
    ws->Cells(12, 8).setValue(QStringLiteral("b"));
    ws->Range(QStringLiteral("H9:H10")).Delete(xlShiftUp);
    EXPECT_EQ(ws->Cells(10, 8).Text(), QStringLiteral("b"));
}

// Whole rows inserted under a row with a look of its own take that look; copied whole columns
// inserted with copy mode on come in as new columns.
TEST(XlModel, InsertedRowsAndCopiedColumnsTakeTheirLooks) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Rows(2).Font().setItalic(true);
    ws->Cells(3, 1).setValue(QStringLiteral("ниже"));
    ws->Rows(QStringLiteral("3:4")).Insert();
    EXPECT_TRUE(ws->Cells(3, 50).Font().Italic());
    EXPECT_TRUE(ws->Cells(4, 50).Font().Italic());
    EXPECT_FALSE(ws->Cells(5, 50).Font().Italic());
    EXPECT_EQ(ws->Cells(5, 1).Text(), QStringLiteral("ниже"));

    ws->Cells(1, 2).setValue(QStringLiteral("копия"));
    ws->Columns(2).setColumnWidth(17);
    ws->Columns(2).Copy();
    ws->Columns(4).Insert();
    EXPECT_EQ(ws->Cells(1, 4).Text(), QStringLiteral("копия"));
    EXPECT_DOUBLE_EQ(ws->Columns(4).ColumnWidth(), 17);
    EXPECT_EQ(ws->Selection().Address(), QStringLiteral("D:D"));
    // Pasted whole columns select the pasted columns.
    ws->Cells(7, 7).PasteSpecial(xlPasteValues);
    EXPECT_EQ(ws->Cells(1, 7).Text(), QStringLiteral("копия"));
    EXPECT_EQ(ws->Selection().Address(), QStringLiteral("G:G"));
    // Deleting the copied cells ends copy mode: an insert is a plain insert again.
    ws->Columns(2).Delete();
    EXPECT_FALSE(app.CutCopyMode());
    // A copied block that would reach past the last row is refused whole.
    ws->Range(QStringLiteral("A1:A3")).Copy();
    const auto [number, message] = xltest::RefusalOf([&] { ws->Cells(kMaxRows - 1, 1).Insert(); });
    EXPECT_EQ(number, 1004);
    EXPECT_EQ(message, QStringLiteral("Вставка выходит за пределы листа"));
}

// The line kinds the file format has for each line style and weight: dashed lines are thin or medium (a
// thick one is drawn medium), dotted, double and slanted lines have one weight.
TEST(XlModel, LineStylesAndWeightsMeetTheFilesLineKinds) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    struct Case {
        int style, weight;
        const char* kind;
        int gotStyle, gotWeight;
    };
    const Case cases[] = {
        {xlDash, xlThin, "dashed", xlDash, xlThin},
        {xlDash, xlMedium, "mediumDashed", xlDash, xlMedium},
        {xlDash, xlThick, "mediumDashed", xlDash, xlMedium},
        {xlDashDot, xlHairline, "dashDot", xlDashDot, xlThin},
        {xlDashDot, xlThick, "mediumDashDot", xlDashDot, xlMedium},
        {xlDashDotDot, xlThin, "dashDotDot", xlDashDotDot, xlThin},
        {xlDashDotDot, xlMedium, "mediumDashDotDot", xlDashDotDot, xlMedium},
        {xlDot, xlThick, "dotted", xlDot, xlThin},
        {xlDouble, xlThin, "double", xlDouble, xlThick},
        {xlSlantDashDot, xlThin, "slantDashDot", xlSlantDashDot, xlMedium},
        {xlContinuous, xlHairline, "hair", xlContinuous, xlHairline},
    };
    int row = 1;
    for (const Case& c : cases) {
        Range cell = ws->Cells(row++, 1);
        BorderRef b = cell.Borders(xlEdgeBottom);
        b.setLineStyle(c.style);
        b.setWeight(c.weight);
        EXPECT_STREQ(BorderKindName(cell.style().bottom.kind), c.kind) << c.kind;
        EXPECT_EQ(b.LineStyle(), c.gotStyle) << c.kind;
        EXPECT_EQ(b.Weight(), c.gotWeight) << c.kind;
        EXPECT_EQ(BorderKindFromName(QLatin1String(c.kind)), cell.style().bottom.kind) << c.kind;
    }
    EXPECT_EQ(BorderKindFromName(QStringLiteral("wavy")), 0);
}

// Which number formats show dates or times: a date or time letter outside quotes, brackets and the
// characters a backslash, an underscore or a star take.
TEST(XlModel, NumberFormatsThatShowDates) {
    struct Case {
        const char* format;
        bool date;
    };
    const Case cases[] = {
        {"", false},
        {"general", false},
        {"0.00", false},
        {"dd.mm.yyyy", true},
        {"dd\\.mm\\.yyyy", true},
        {"H:MM", true},
        {"[$-419]0", false},
        {"[h]:mm", true},
        {"[Red]0", false},
        {"0\" дн.\"", false},
        {"0\"ч\" s", true},
        {"\\d0", false},
        {"_d0", false},
        {"*y0", false},
        {"#,##0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDateFormat(QString::fromUtf8(c.format)), c.date) << c.format;
}

// A book closed while a block of it waits on the clipboard takes the block with it: a paste into the book left
// is refused as with nothing copied, not made from a sheet that is gone. The book opened last comes to the front;
// closing a book whose block is not on the clipboard leaves the block there.
TEST(XlModel, ClosingABookTakesItsCopiedBlockAlong) {
    Application app;
    Workbook* first = app.Workbooks().Add();
    Workbook* second = app.Workbooks().Add();
    Workbook* third = app.Workbooks().Add();
    second->ActiveSheet()->Cells(1, 1).setValue("'из второй");
    second->ActiveSheet()->Range("A1").Copy();
    first->Close();
    EXPECT_EQ(app.Workbooks().Count(), 2);
    EXPECT_EQ(app.ActiveWorkbook(), third);
    third->ActiveSheet()->Range("B2").Select();
    third->ActiveSheet()->Paste();
    EXPECT_EQ(text(third->ActiveSheet(), 2, 2), QStringLiteral("из второй"));

    second->Close();
    EXPECT_EQ(app.Workbooks().Count(), 1);
    EXPECT_EQ(app.ActiveWorkbook(), third);
    third->ActiveSheet()->Range("C3").Select();
    const xltest::Refusal r = xltest::RefusalOf([&] { third->ActiveSheet()->Paste(); });
    EXPECT_EQ(r.number, 1004);
    EXPECT_EQ(r.message, QStringLiteral("Нечего вставить: буфер обмена пуст"));
    EXPECT_EQ(text(third->ActiveSheet(), 3, 3), QString());
}

// Lines drawn on whole rows and whole columns go to the rows' and columns' own looks, which every cell
// of them shows: a column's look has no top or bottom edge, a row's no left or right one. Cells
// already written take the line themselves. Each setting (line, weight, colour) reaches every side.
TEST(XlModel, LinesOnWholeRowsAndColumns) {
    struct Case {
        const char* what;
        bool rows;           // whole rows 3:4, else whole columns C:D
        int index;           // the line drawn
        int setting;         // 0 line style dash, 1 weight thick, 2 colour red, 3 colour index 5
        int probeRow, probeCol, probeIndex;
        int lineStyle;       // what the probed cell shows
    };
    const Case cases[] = {
        {"rows: top edge, weight", true, xlEdgeTop, 1, 3, 40, xlEdgeTop, xlContinuous},
        {"rows: top edge is not on the second row", true, xlEdgeTop, 1, 4, 40, xlEdgeTop, xlNone},
        {"rows: bottom edge, line", true, xlEdgeBottom, 0, 4, 40, xlEdgeBottom, xlDash},
        {"rows: inside, colour", true, xlInsideHorizontal, 2, 3, 40, xlEdgeBottom, xlContinuous},
        {"rows: inside, below the line", true, xlInsideHorizontal, 3, 4, 40, xlEdgeTop, xlContinuous},
        {"rows: left edge only on a written cell", true, xlEdgeLeft, 0, 3, 1, xlEdgeLeft, xlDash},
        {"rows: no left edge on the row's look", true, xlEdgeLeft, 0, 4, 1, xlEdgeLeft, xlNone},
        {"rows: right edge never on the row's look", true, xlEdgeRight, 1, 3, 40, xlEdgeRight, xlNone},
        {"rows: vertical inside on the row's look", true, xlInsideVertical, 2, 3, 40, xlEdgeRight, xlNone},
        {"rows: diagonal, weight", true, xlDiagonalDown, 1, 4, 40, xlDiagonalDown, xlContinuous},
        {"columns: left edge, colour", false, xlEdgeLeft, 2, 900, 3, xlEdgeLeft, xlContinuous},
        {"columns: right edge, line", false, xlEdgeRight, 0, 900, 4, xlEdgeRight, xlDash},
        {"columns: inside, weight", false, xlInsideVertical, 1, 900, 3, xlEdgeRight, xlContinuous},
        {"columns: inside, right of the line", false, xlInsideVertical, 3, 900, 4, xlEdgeLeft, xlContinuous},
        {"columns: top edge only on a written cell", false, xlEdgeTop, 3, 1, 3, xlEdgeTop, xlContinuous},
        {"columns: no top edge on the column's look", false, xlEdgeTop, 3, 900, 4, xlEdgeTop, xlNone},
        {"columns: bottom edge never on the column's look", false, xlEdgeBottom, 1, 900, 3, xlEdgeBottom, xlNone},
        {"columns: horizontal inside on the column's look", false, xlInsideHorizontal, 2, 900, 3, xlEdgeTop, xlNone},
        {"columns: diagonal, colour", false, xlDiagonalUp, 2, 900, 4, xlDiagonalUp, xlContinuous},
    };
    for (const Case& c : cases) {
        Application app;
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        ws->Cells(3, 1).setValue(1);  // a written cell on the rows
        ws->Cells(1, 3).setValue(1);  // and one on the columns
        Range block = c.rows ? ws->Rows(QStringLiteral("3:4")) : ws->Columns(QStringLiteral("C:D"));
        BorderRef b = block.Borders(c.index);
        switch (c.setting) {
            case 0: b.setLineStyle(xlDash); break;
            case 1: b.setWeight(xlThick); break;
            case 2: b.setColor(0x0000FF); break;
            default: b.setColorIndex(5); break;
        }
        BorderRef seen = ws->Cells(c.probeRow, c.probeCol).Borders(c.probeIndex);
        EXPECT_EQ(seen.LineStyle(), c.lineStyle) << c.what;
        if (c.lineStyle == xlNone) continue;
        EXPECT_EQ(seen.Weight(), c.setting == 1 ? xlThick : xlThin) << c.what;
        const int32_t colour = c.setting == 2 ? 0x0000FF : c.setting == 3 ? PaletteColor(5) : kAutoColor;
        EXPECT_EQ(seen.Color(), colour) << c.what;
        // A cell beside the block shows nothing of it.
        EXPECT_EQ((c.rows ? ws->Cells(6, 40) : ws->Cells(900, 6)).Borders(c.probeIndex).LineStyle(), xlNone) << c.what;
    }
    // The whole sheet's diagonal reaches a row that has a look of its own.
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Rows(7).Font().setBold(true);
    ws->Cells().Borders(xlDiagonalUp).setColorIndex(3);
    EXPECT_EQ(ws->Cells(7, 30).Borders(xlDiagonalUp).ColorIndex(), 3);
    EXPECT_TRUE(ws->Cells(7, 30).Font().Bold());
}

// Rows and columns pushed past the sheet's end fall off it, with the merged areas that would reach past it;
// the sheet keeps its size. Print titles that name no rows are left as they are when rows come and go.
TEST(XlModel, WhatIsPushedPastTheSheetsEndFallsOff) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Cells(kMaxRows, 1).setValue(QStringLiteral("последняя"));
    ws->Cells(kMaxRows - 1, 1).setValue(QStringLiteral("предпоследняя"));
    ws->Cells(kMaxRows, 2).setValue(QStringLiteral("в столбце B"));
    ws->Range(QStringLiteral("C1048575:D1048576")).Merge();
    ws->PageSetup().PrintTitleRows = QStringLiteral("Итоги");
    ws->Rows(2).Insert();
    EXPECT_EQ(ws->Cells(kMaxRows, 1).Text(), QStringLiteral("предпоследняя"));
    EXPECT_FALSE(ws->Cells(kMaxRows, 2).Value().isValid());
    EXPECT_TRUE(ws->merges().empty());
    EXPECT_EQ(ws->lastUsedRow(), kMaxRows);
    EXPECT_EQ(ws->PageSetup().PrintTitleRows, QStringLiteral("Итоги"));
    ws->Rows(1).Delete();
    EXPECT_EQ(ws->PageSetup().PrintTitleRows, QStringLiteral("Итоги"));

    // Cells of one column moved down: the one on the last row goes, its neighbours stay.
    ws->Cells(kMaxRows, 5).setValue(5);
    ws->Cells(kMaxRows - 1, 5).setValue(4);
    ws->Cells(kMaxRows, 6).setValue(6);
    ws->Range(QStringLiteral("E10")).Insert(xlShiftDown);
    EXPECT_EQ(ws->Cells(kMaxRows, 5).Value(), QVariant(4.0));
    EXPECT_EQ(ws->Cells(kMaxRows, 6).Value(), QVariant(6.0));
    EXPECT_EQ(ws->lastUsedRow(), kMaxRows);
    EXPECT_EQ(ws->rowCount(), kMaxRows);

    // Columns moved right past the last column go the same way, widths with them.
    ws->Cells(3, kMaxCols).setValue(QStringLiteral("справа"));
    ws->Cells(3, kMaxCols - 1).setValue(QStringLiteral("рядом"));
    ws->Columns(kMaxCols).setColumnWidth(30);
    ws->Columns(kMaxCols - 1).setColumnWidth(20);
    ws->Range(QStringLiteral("XFC5:XFD6")).Merge();
    ws->Columns(2).Insert();
    EXPECT_EQ(ws->Cells(3, kMaxCols).Text(), QStringLiteral("рядом"));
    EXPECT_DOUBLE_EQ(ws->Columns(kMaxCols).ColumnWidth(), 20);
    EXPECT_TRUE(ws->merges().empty());
    EXPECT_EQ(ws->lastUsedColumn(), kMaxCols);
}

// A paste that would reach past the sheet's last row or column is refused and changes nothing; a paste of the
// values alone clears the values under it, keeps its looks and writes no empty cell of the copy over them;
// turning copy mode on again keeps the copied block.
TEST(XlModel, PastesAtTheSheetsEdgeAndOfValuesAlone) {
    Application app;
    Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
    ws->Cells(1, 1).setValue(5);
    ws->Cells(1, 2).Font().setBold(true);  // a look without a value
    ws->Cells(2, 1).setValue(6);
    ws->Range(QStringLiteral("A1:B2")).Copy();
    struct Case {
        const char* what;
        int row, col;
    };
    for (const Case& c : {Case{"past the last column", 1, kMaxCols}, Case{"past the last row", kMaxRows, 1}}) {
        const auto [number, message] = xltest::RefusalOf([&] { ws->Cells(c.row, c.col).PasteSpecial(); });
        EXPECT_EQ(number, 1004) << c.what;
        EXPECT_EQ(message, QStringLiteral("Вставка выходит за пределы листа")) << c.what;
        EXPECT_FALSE(ws->Cells(c.row, c.col).Value().isValid()) << c.what;
    }
    ws->Cells(1, 5).setValue(9);
    ws->Cells(1, 5).Font().setItalic(true);
    ws->Cells(1, 4).Font().setItalic(true);
    app.setCutCopyMode(true);
    ws->Cells(1, 4).PasteSpecial(xlPasteValues);
    EXPECT_EQ(ws->Cells(1, 4).Value(), QVariant(5.0));
    EXPECT_FALSE(ws->Cells(1, 5).Value().isValid());  // under the copy's empty cell: cleared, not written
    EXPECT_TRUE(ws->Cells(1, 5).Font().Italic());
    EXPECT_FALSE(ws->Cells(1, 5).Font().Bold());
    EXPECT_TRUE(ws->Cells(1, 4).Font().Italic());
    EXPECT_EQ(ws->Cells(2, 4).Value(), QVariant(6.0));
}

// A block coloured, framed or pasted into a row that already holds cells inside it and to its right: every cell of
// the block takes the change over the look its row gives it, the values already there stay where they were, and
// nothing outside the block moves or changes (the cells come into the row in one pass, merged with those there).
TEST(Model, ABlockIntoARowWithCellsInsideAndBeyondItKeepsEveryValueInItsPlace) {
    const struct {
        const char* what;
        std::function<void(Worksheet*)> act;  // on C1:H1 (columns 3 to 8)
        bool coloured;                        // C1:H1 takes the colour of the source
        bool pastedValues;                    // C1:H1 holds the source's values afterwards
    } cases[] = {
        {"coloured", [](Worksheet* ws) { ws->Range("C1:H1").Interior().setColorIndex(6); }, true, false},
        {"framed", [](Worksheet* ws) { ws->Range("C1:H1").Borders(xlEdgeBottom).setWeight(xlMedium); }, false, false},
        {"pasted whole",
         [](Worksheet* ws) {
             ws->Range("C3:H3").Copy();
             ws->Cells(1, 3).PasteSpecial(xlPasteAll);
         },
         true, true},
        {"pasted as formats",
         [](Worksheet* ws) {
             ws->Range("C3:H3").Copy();
             ws->Cells(1, 3).PasteSpecial(xlPasteFormats);
         },
         true, false},
        {"pasted as values",
         [](Worksheet* ws) {
             ws->Range("C3:H3").Copy();
             ws->Cells(1, 3).PasteSpecial(xlPasteValues);
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Application app;
        Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        for (int col : {1, 4, 6, 10, 200}) ws->Cells(1, col).setValue(col);
        for (int col = 3; col <= 8; ++col) ws->Cells(3, col).setValue(QStringLiteral("и%1").arg(col));
        ws->Range("C3:H3").Interior().setColorIndex(6);
        ws->Rows(1).Font().setBold(true);
        c.act(ws);
        const bool sourceLook = std::string(c.what) == "pasted whole" || std::string(c.what) == "pasted as formats";
        for (int col = 1; col <= 12; ++col) {
            SCOPED_TRACE(col);
            const bool inside = col >= 3 && col <= 8;
            const QVariant v = ws->Cells(1, col).Value();
            if (inside && c.pastedValues)
                EXPECT_EQ(v.toString(), QStringLiteral("и%1").arg(col));
            else if (col == 1 || col == 4 || col == 6 || col == 10)
                EXPECT_EQ(v.toInt(), col);
            else
                EXPECT_FALSE(v.isValid() && !v.toString().isEmpty()) << v.toString().toStdString();
            EXPECT_EQ(ws->Cells(1, col).Interior().ColorIndex(), inside && c.coloured ? 6 : xlColorIndexNone);
            EXPECT_EQ(ws->Cells(1, col).Font().Bold(), !(inside && sourceLook));
            if (std::string(c.what) == "framed") {
                EXPECT_EQ(ws->Cells(1, col).Borders(xlEdgeBottom).LineStyle() != xlNone, inside);
            }
        }
        EXPECT_EQ(ws->Cells(1, 200).Value().toInt(), 200);
    }
}
