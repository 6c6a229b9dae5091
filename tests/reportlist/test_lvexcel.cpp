// Report lists written into a workbook: borders, column removal, the whole list.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "platform/settings/settings.h"
#include "platform/xl/workbook.h"
#include "testutil.h"

namespace {

using xl::Application;

QVariant cellValue(xl::Worksheet* ws, int r, int c) { return ws->Cells(r, c).Value(); }
int weight(xl::Worksheet* ws, int r, int c, int edge) { return ws->Cells(r, c).Borders(edge).Weight(); }
int lineStyle(xl::Worksheet* ws, int r, int c, int edge) { return ws->Cells(r, c).Borders(edge).LineStyle(); }

// A list with the columns of `captions`, rows given by their sub-items 1, 2, ...
std::unique_ptr<QTreeWidget> makeList(const QVariantList& captions, const QList<QStringList>& rows) {
    auto lv = std::make_unique<QTreeWidget>();
    QVariantList aligns;
    for (const QVariant& c : captions)
        aligns << (c.typeId() == QMetaType::QVariantList ? QVariant(QVariantList(c.toList().size(), 0)) : QVariant(0));
    InitLV(lv.get(), captions, aligns);
    lv->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(lv.get());
        for (int i = 0; i < r.size(); ++i) item->setText(i + 1, r[i]);
    }
    return lv;
}

class LVExcelTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    Application app;
    xl::Workbook* wb = app.Workbooks().Add();
    xl::Worksheet* ws = wb->ActiveSheet();

    // Saves the workbook and reads it back with the reader.
    xl::Worksheet* savedAndRead(Application& reader) {
        const QString file = dir.file("Отчёт.xlsx");
        wb->SaveAs(file);
        return reader.Workbooks().Open(file)->ActiveSheet();
    }
};

}  // namespace

TEST_F(LVExcelTest, BordersOfASingleCellAndOutlineOnly) {
    ws->Cells(2, 2).Select();
    EXPECT_NO_THROW(XlBorders(app, 0));
    for (int edge : {xl::xlEdgeLeft, xl::xlEdgeTop, xl::xlEdgeBottom, xl::xlEdgeRight})
        EXPECT_EQ(weight(ws, 2, 2, edge), xl::xlMedium) << edge;

    // Outline only keeps the inner lines there are and still clears the diagonals.
    ws->Range("A5:C6").Borders(xl::xlInsideHorizontal).setLineStyle(xl::xlDash);
    ws->Range("A5:C6").Borders(xl::xlDiagonalUp).setLineStyle(xl::xlContinuous);
    ws->Range("A5:C6").Select();
    XlBorders(app, -1);
    EXPECT_EQ(lineStyle(ws, 5, 2, xl::xlEdgeBottom), xl::xlDash);
    EXPECT_EQ(lineStyle(ws, 5, 2, xl::xlDiagonalUp), xl::xlNone);
    EXPECT_EQ(weight(ws, 5, 1, xl::xlEdgeLeft), xl::xlMedium);
    EXPECT_EQ(weight(ws, 6, 3, xl::xlEdgeBottom), xl::xlMedium);

    XlBorders(app, 0);
    EXPECT_EQ(lineStyle(ws, 5, 2, xl::xlEdgeBottom), xl::xlContinuous);
    EXPECT_EQ(weight(ws, 5, 2, xl::xlEdgeBottom), xl::xlThin);
    EXPECT_EQ(weight(ws, 5, 2, xl::xlEdgeRight), xl::xlThin);
}

TEST_F(LVExcelTest, PrepareDeletesTheUntickedColumns) {
    struct Case {
        QVariantList captions;
        int pos;
        bool perSub;
        QString flags;  // empty: nothing stored
        int deleted;
        QStringList row5;  // sheet columns 2 .. after the deletion
    };
    const QVariantList plain{"", "a", "b", "c"};
    const QVariantList expanded{"", "a", QVariantList{"x", "y", "z"}, "c"};
    const Case cases[] = {
        {plain, 0, false, "1011", 1, {"a", "c", ""}},  {plain, 0, false, "", 0, {"a", "b", "c"}},
        {plain, 0, false, "0", 1, {"b", "c", ""}},  // a short text prints the columns beyond its end
        {expanded, 2, false, "10", 3, {"a", "c", ""}}, {expanded, 2, true, "11011", 1, {"a", "x", "z"}},
    };
    for (const Case& c : cases) {
        Application a;
        xl::Worksheet* s = a.Workbooks().Add()->ActiveSheet();
        QStringList heads;
        for (const QVariant& e : c.captions.mid(1)) {
            if (e.typeId() == QMetaType::QVariantList)
                for (const QVariant& x : e.toList()) heads << x.toString();
            else
                heads << e.toString();
        }
        for (int i = 0; i < heads.size(); ++i) s->Cells(5, i + 2).setValue("'" + heads[i]);
        if (c.flags.isEmpty())
            settings::DeleteSetting("User", "TST");
        else
            settings::SaveSetting("User", "TST", c.flags);
        EXPECT_EQ(XlPrepare(a, c.captions, "TST", c.pos, c.perSub, true), c.deleted) << c.flags.toStdString();
        QStringList row;
        for (int col = 2; col < 2 + c.row5.size(); ++col) row << s->Cells(5, col).Text();
        EXPECT_EQ(row, c.row5) << c.flags.toStdString();
        // Rows 1 and 2 are merged over columns 1 to 7.
        EXPECT_EQ(s->Cells(1, 1).MergeArea().Address(), "A1:G1");
        EXPECT_EQ(s->Cells(2, 3).MergeArea().Address(), "A2:G2");
    }
}

TEST_F(LVExcelTest, ThreeRowListWithAComputedTotalsRow) {
    const QVariantList captions{"", "Преподаватель", "Группа", "Часы", "Пары", "Подпись"};
    auto lv =
        makeList(captions, {{"Иванов", "П-11", "12,5", "3"}, {"Петров", "П-12", "7", ""}, {"", "ИТОГО:", "19,5", "3"}});
    ws->Cells(1, 1).setValue("Отчёт");
    int label = 0;
    LVToExcel(app, lv.get(), captions, 0, false, "NOKEY", 3, 0, 0, false, label, false);
    EXPECT_EQ(label, 2);

    Application reader;
    xl::Worksheet* back = savedAndRead(reader);
    auto text = [&](int r, int c) { return back->Cells(r, c).Text(); };
    EXPECT_EQ(text(1, 1), "Отчёт");
    EXPECT_EQ(back->Cells(1, 1).MergeArea().Address(), "A1:G1");
    EXPECT_EQ(back->Cells(3, 1).MergeArea().Address(), "A3:E3");
    EXPECT_EQ(back->Cells(3, 1).HorizontalAlignment(), xl::xlCenter);

    EXPECT_EQ(QStringList({text(5, 2), text(5, 3), text(5, 4), text(5, 5), text(5, 6)}),
              QStringList({"Преподаватель", "Группа", "Часы", "Пары", ""}));
    EXPECT_EQ(QStringList({text(7, 1), text(7, 2), text(7, 3), text(7, 4), text(7, 5)}),
              QStringList({"", "Иванов", "П-11", "12,5", "3"}));
    // Every list cell is written as text, an empty one as one space.
    EXPECT_EQ(cellValue(back, 7, 4).typeId(), QMetaType::QString);
    EXPECT_EQ(cellValue(back, 8, 5), QVariant(" "));
    EXPECT_EQ(text(8, 2), "Петров");

    // The list's own totals row is left out; the computed one reads "Итого:" in the label column, and its
    // figures add up what the cells show (with the decimal comma). UrDial1 "1" leaves the last column out.
    EXPECT_EQ(text(9, 2), "");
    EXPECT_EQ(text(9, 3), "Итого:");
    EXPECT_TRUE(back->Cells(9, 3).Font().Bold());
    EXPECT_EQ(cellValue(back, 9, 4), QVariant(19.5));
    EXPECT_EQ(text(9, 5), "");
    EXPECT_EQ(text(10, 2), "");

    // Borders: the header block, the body, and the totals row each with a medium outline.
    EXPECT_EQ(weight(back, 5, 1, xl::xlEdgeTop), xl::xlMedium);
    EXPECT_EQ(weight(back, 6, 5, xl::xlEdgeRight), xl::xlMedium);
    EXPECT_EQ(weight(back, 7, 1, xl::xlEdgeTop), xl::xlMedium);
    EXPECT_EQ(weight(back, 7, 3, xl::xlEdgeLeft), xl::xlThin);
    EXPECT_EQ(weight(back, 9, 3, xl::xlEdgeTop), xl::xlMedium);
    EXPECT_EQ(weight(back, 8, 3, xl::xlEdgeTop), xl::xlThin);
    EXPECT_EQ(weight(back, 9, 5, xl::xlEdgeBottom), xl::xlMedium);
    EXPECT_EQ(lineStyle(back, 7, 6, xl::xlEdgeBottom), xl::xlNone);
}

TEST_F(LVExcelTest, ListTotalsAreNumberedAroundAndSelectedOnlyPrintsTheSelection) {
    const QVariantList captions{"", "Группа", "Часы", "Пары"};
    settings::SaveSetting("User", "UrDial1", "0");
    auto lv = makeList(captions, {{"П-11", "4"}, {"П-12", "6"}, {"ИТОГО:", "10"}, {"П-13", "2"}});
    int label = 1;
    LVToExcel(app, lv.get(), captions, 0, false, "NOKEY", 2, 0, 0, false, label, true);
    EXPECT_EQ(QVariantList({cellValue(ws, 7, 1), cellValue(ws, 8, 1), cellValue(ws, 9, 1), cellValue(ws, 10, 1)}),
              QVariantList({1.0, 2.0, QVariant(), 1.0}));
    EXPECT_EQ(ws->Cells(9, 2).Text(), "ИТОГО:");
    EXPECT_EQ(ws->Cells(11, 2).Text(), "");  // no computed row
    EXPECT_EQ(weight(ws, 10, 3, xl::xlEdgeBottom), xl::xlMedium);

    Application other;
    xl::Worksheet* s = other.Workbooks().Add()->ActiveSheet();
    lv->topLevelItem(1)->setSelected(true);
    label = 0;
    LVToExcel(other, lv.get(), captions, 0, true, "NOKEY", 1, 0, 0, false, label, false);
    EXPECT_EQ(s->Cells(7, 2).Text(), "П-12");
    EXPECT_EQ(s->Cells(8, 3).Text(), "Итого:");  // label column 2
    EXPECT_EQ(s->Cells(8, 3).Value(), QVariant("Итого:"));
    EXPECT_EQ(s->Cells(8, 2).Value(), QVariant(0.0));  // the column of the label text adds nothing
    EXPECT_EQ(s->Cells(9, 2).Text(), "");
}

TEST_F(LVExcelTest, ExpandedColumnHeadersAndColumnRemoval) {
    const QVariantList captions{"", "Группа", QVariantList{"Пн", "Вт", "Ср"}, "Всего", "Подпись"};
    ws->Cells(6, 4).setValue("шапка");  // the template's cell after the expanded column moves right
    settings::SaveSetting("User", "EXP", "11101");
    auto lv = makeList(captions, {{"П-11", " 2", " 4", " ", "6"}});
    int label = 0;
    LVToExcel(app, lv.get(), captions, 2, false, "EXP", 2, 0, 0, true, label, false);
    // Sub-column headers in row 6 under one merged, centred header cell; column 5 ("Ср") is deleted.
    EXPECT_EQ(ws->Cells(6, 3).Text(), "Пн");
    EXPECT_EQ(ws->Cells(6, 4).Text(), "Вт");
    EXPECT_EQ(ws->Cells(5, 3).MergeArea().Address(), "C5:D5");
    EXPECT_EQ(ws->Cells(5, 3).HorizontalAlignment(), xl::xlCenter);
    EXPECT_EQ(ws->Cells(5, 5).Text(), "Всего");
    EXPECT_EQ(ws->Cells(6, 5).Text(), "шапка");
    EXPECT_EQ(ws->Cells(7, 5).Text(), "6");
    EXPECT_EQ(ws->Cells(7, 4).Text(), " 4");
    // The grid ends at the last printed column.
    EXPECT_EQ(weight(ws, 7, 5, xl::xlEdgeRight), xl::xlMedium);
}

TEST_F(LVExcelTest, EmptyListPrintsHeadersAndTheTotalsRow) {
    const QVariantList captions{"", "Группа", "Часы", "x"};
    auto lv = makeList(captions, {});
    int label = 0;
    LVToExcel(app, lv.get(), captions, 0, false, "NOKEY", 2, 0, 0, false, label, false);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(ws->Cells(5, 2).Text(), "Группа");
    EXPECT_EQ(ws->Cells(7, 1).Text(), "Итого:");
    EXPECT_EQ(weight(ws, 7, 1, xl::xlEdgeTop), xl::xlMedium);
    EXPECT_EQ(weight(ws, 6, 3, xl::xlEdgeBottom), xl::xlMedium);
    EXPECT_EQ(lineStyle(ws, 8, 1, xl::xlEdgeBottom), xl::xlNone);
}

// The lines a cell's text takes in a print: nothing to show is one line, each line break starts a line however short
// the text, and a word longer than the cell breaks over as many lines as it needs.
TEST(CellText, LinesOfATextInACell) {
    const QString word(200, u'ж');
    const int wordLines = WrappedLines(word, 20, 10);
    ASSERT_GT(wordLines, 1);
    const struct {
        const char* name;
        QString text;
        int lines;
    } cases[] = {
        {"nothing", QString(), 1},
        {"blanks only", QStringLiteral("   "), 1},
        {"two short lines", QStringLiteral("a\nb"), 2},
        {"three lines, one empty", QStringLiteral("a\n\nb"), 3},
        {"a long word and a short line", word + QStringLiteral("\nb"), wordLines + 1},
    };
    for (const auto& c : cases) EXPECT_EQ(WrappedLines(c.text, 20, 10), c.lines) << c.name;
}

// The size a cell's text is printed at so that its longest word fits the cell: a tab or a line break parts words as
// a space does, a text of blanks keeps its size, and no size is made of none.
TEST(CellText, ASizeAtWhichTheLongestWordFits) {
    const QString parted = QStringLiteral("аб\tвг\nде\vжз\fик\rлм").repeated(10);
    const struct {
        const char* name;
        QString text;
        double points;
        bool smaller;
    } cases[] = {
        {"words parted by every kind of blank", parted, 10, false},
        {"blanks only", QString(200, u' '), 10, false},
        {"no size", QString(200, u'ж'), 0, false},
        {"one long word", QString(200, u'ж'), 10, true},
    };
    for (const auto& c : cases) {
        const double got = PointsForLongestWord(c.text, 6, c.points);
        if (c.smaller) {
            EXPECT_LT(got, c.points) << c.name;
            EXPECT_GE(got, 5.0) << c.name;
        } else {
            EXPECT_EQ(got, c.points) << c.name;
        }
    }
}

// The rows of a printed block grow to the long texts in them: a text merged over two rows shares its height between
// them, the cells it covers hold nothing of their own, and a hidden row or column stays hidden with its text unseen.
TEST_F(LVExcelTest, LongTextsRaiseTheirRowsAndLeaveHiddenRowsAndColumnsHidden) {
    const QString longText = QStringLiteral("очень длинное название дисциплины, которое не входит в ячейку ").repeated(3);
    const auto fill = [&](bool wrap) {
        ws->Columns(1).setColumnWidth(10);
        ws->Columns(2).setColumnWidth(10);
        ws->Columns(3).setColumnWidth(0);
        ws->Range("A1:B2").Merge();
        ws->Cells(1, 1).setValue(longText);
        ws->Cells(3, 3).setValue(longText);  // a hidden column
        ws->Cells(4, 1).setValue(longText);  // a hidden row
        ws->Rows(4).setRowHeight(0);
        ws->Cells(5, 1).setValue(QStringLiteral("кратко"));
        if (wrap) ws->Range("A1:C5").setWrapText(true);
    };
    const struct {
        const char* name;
        bool wrap;
        std::function<void()> fit;
        bool shortTextStays;  // a wrapping cell of one line takes a line's height, a text left as it is nothing
    } cases[] = {
        {"long texts wrapped", false, [&] { WrapLongTexts(app, 1, 5, 1, 3); }, true},
        {"wrapping cells fitted", true, [&] { FitWrappedRows(app, 1, 5, 1, 3); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ws = app.Workbooks().Add()->ActiveSheet();
        fill(c.wrap);
        const double normal = ws->rowHeight(5);
        c.fit();
        EXPECT_GT(ws->rowHeight(1), normal);
        EXPECT_EQ(ws->rowHeight(2), ws->rowHeight(1));
        EXPECT_EQ(ws->rowHeight(3), normal);
        EXPECT_EQ(ws->rowHeight(4), 0);
        if (c.shortTextStays) {
            EXPECT_EQ(ws->rowHeight(5), normal);
        } else {
            EXPECT_GE(ws->rowHeight(5), normal);
            EXPECT_LT(ws->rowHeight(5), ws->rowHeight(1));
        }
    }
}

// A day label written upwards raises the rows of its merge until its longest line fits, the rise shared by the rows
// that are shown; a hidden row of the merge stays hidden, and a label that fits or an empty cell changes nothing.
TEST_F(LVExcelTest, ATurnedDayLabelRaisesOnlyTheShownRowsOfItsMerge) {
    const struct {
        const char* name;
        QString label;
        double height;  // of each of rows 1..3 before
        bool hideMiddle;
        bool grows;
    } cases[] = {
        {"a long label over three rows, one hidden", QStringLiteral("ПОНЕДЕЛЬНИК"), 10, true, true},
        {"a long label over three rows", QStringLiteral("ПОНЕДЕЛЬНИК"), 10, false, true},
        {"a label that fits", QStringLiteral("ПН"), 30, false, false},
        {"an empty cell", QString(), 10, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ws = app.Workbooks().Add()->ActiveSheet();
        ws->Range("A1:A3").Merge();
        ws->Cells(1, 1).setValue(c.label);
        ws->Rows(1, 3).setRowHeight(c.height);
        if (c.hideMiddle) ws->Rows(2).setRowHeight(0);
        FitTurnedLabel(app, 1, 1);
        EXPECT_EQ(ws->rowHeight(2), c.hideMiddle ? 0 : ws->rowHeight(1));
        EXPECT_EQ(ws->rowHeight(3), ws->rowHeight(1));
        if (c.grows) {
            EXPECT_GT(ws->rowHeight(1), c.height);
        } else {
            EXPECT_EQ(ws->rowHeight(1), c.height);
        }
    }
}
