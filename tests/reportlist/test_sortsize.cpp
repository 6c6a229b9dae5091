// Setting up, sizing and sorting a report list.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyle>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "data/reportlist.h"
#include "platform/compat/vberror.h"
#include "reportdb.h"

namespace {

// A list with the key column and the sub-items 1 and 2; rows given as (sub-item 1, sub-item 2).
std::unique_ptr<QTreeWidget> makeList(const QList<QPair<QString, QString>>& rows) {
    auto lv = std::make_unique<QTreeWidget>();
    InitLV(lv.get(), {"", "Имя", "Значение"}, {0, 0, 1});
    for (const auto& r : rows) {
        auto* item = new QTreeWidgetItem(lv.get());
        item->setText(1, r.first);
        item->setText(2, r.second);
    }
    return lv;
}

QStringList column(const QTreeWidget& lv, int col) {
    QStringList out;
    for (int i = 0; i < lv.topLevelItemCount(); ++i) out << lv.topLevelItem(i)->text(col);
    return out;
}

}  // namespace

TEST(SortKey, KeysOfTheFourKinds) {
    struct Case {
        QString cell;
        int kind;
        bool totals;
        std::optional<QString> key;
    };
    const QString ya100(100, QChar(0x044F));
    const Case cases[] = {
        {"Петров", SortText, false, QString("Петров")},
        {"Петров", SortText, true, ya100},
        {"12", SortNumber, false, QString("000100000000012,000")},
        {" 6", SortNumber, false, QString("000100000000006,000")},
        {"2,5", SortNumber, false, QString("000100000000002,500")},
        {"-5", SortNumber, false, QString("000099999999995,000")},
        {"-100000000000", SortNumber, false, QString("000000000000000,000")},
        {"  ", SortNumber, false, QString("000100000000000,000")},
        {"abc", SortNumber, false, std::nullopt},
        {"12", SortNumber, true, QString("000999999999999,000")},
        {"15.03.2024", SortDate, false, QString("20240315")},
        {"5.3.24", SortDate, false, QString("20240305")},
        {" Нед.1, 3 д.Ср", SortDate, false, QString(" Нед.1, 3 д.Ср")},
        {"никогда", SortDate, false, std::nullopt},
        {"15.03.2024", SortDate, true, QString("99999999")},
        {"Пн", SortWeekday, false, QString("00")},
        {"Вс", SortWeekday, false, QString("06")},
        {"пн", SortWeekday, false, std::nullopt},
        {"Пн ", SortWeekday, false, std::nullopt},
        {"Пн", SortWeekday, true, QString("99")},
        {"Пн", 4, false, std::nullopt},
        {"Пн", 4, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortKey(c.cell, c.kind, c.totals), c.key) << c.cell.toStdString() << " kind " << c.kind;
}

TEST(SortLV, TotalsRowIsLastAscendingAndFirstDescendingUnderEveryKind) {
    struct Case {
        int kind;
        QStringList values;     // of the three ordinary rows, in list order
        QStringList ascending;  // the expected order of sub-item 2, the totals row included
    };
    const Case cases[] = {
        {SortText, {"Яковлев", "абрамов", "Борисов"}, {"абрамов", "Борисов", "Яковлев", "100"}},
        {SortNumber, {"12", "9", "100"}, {"9", "12", "100", "100"}},
        {SortDate,
         {"01.02.2025", " Нед.2, 1 д.Пн", "31.12.2024"},
         {" Нед.2, 1 д.Пн", "31.12.2024", "01.02.2025", "100"}},
        {SortWeekday, {"Сб", "Пн", "Ср"}, {"Пн", "Ср", "Сб", "100"}},
    };
    for (const Case& c : cases) {
        auto lv = makeList({{"a", c.values[0]}, {"ИТОГО:", "100"}, {"b", c.values[1]}, {"c", c.values[2]}});
        SortLV(lv.get(), 3, false, c.kind, 1);
        EXPECT_EQ(column(*lv, 2), c.ascending) << "kind " << c.kind;
        SortLV(lv.get(), 3, true, c.kind, 1);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(*lv, 2), descending) << "kind " << c.kind;
        EXPECT_EQ(column(*lv, 1).first(), "ИТОГО:");
    }
}

TEST(SortLV, NumbersEmptyCellsAndNegatives) {
    auto lv = makeList({{"a", "10"}, {"b", ""}, {"c", "2,5"}, {"d", "-5"}, {"e", "0"}, {"f", "-100000000000"}});
    SortLV(lv.get(), 3, false, SortNumber, 0);
    // The empty cell counts as 0 and keeps its place before the equal 0 (stable order).
    EXPECT_EQ(column(*lv, 1), QStringList({"f", "d", "b", "e", "c", "a"}));
}

TEST(SortLV, WithoutLabelTheTotalsRowSortsAsAnyOther) {
    auto lv = makeList({{"b", "20"}, {"ИТОГО:", "5"}, {"a", "10"}});
    SortLV(lv.get(), 3, false, SortNumber, 0);
    EXPECT_EQ(column(*lv, 1), QStringList({"ИТОГО:", "a", "b"}));
}

TEST(SortLV, KeyColumnClickChangesNothing) {
    auto lv = makeList({{"b", "2"}, {"a", "1"}});
    lv->topLevelItem(0)->setText(0, "old");
    SortLV(lv.get(), 1, false, SortText, 0);
    SortLV(lv.get(), 0, false, SortText, 0);
    EXPECT_EQ(column(*lv, 1), QStringList({"b", "a"}));
    EXPECT_EQ(lv->topLevelItem(0)->text(0), "old");
}

TEST(SortLV, UnreadableCellsAndUnknownKindsKeepTheirKeys) {
    auto lv = makeList({{"x", "Пн"}, {"y", "пн"}, {"z", "Вт"}});
    lv->topLevelItem(1)->setText(0, "старый");
    SortLV(lv.get(), 3, false, SortWeekday, 0);
    EXPECT_EQ(column(*lv, 0), QStringList({"00", "01", "старый"}));
    EXPECT_EQ(column(*lv, 1), QStringList({"x", "z", "y"}));

    // A kind of 4 writes no key; the rows are ordered again by the keys they have.
    lv->topLevelItem(0)->setText(0, "я");
    SortLV(lv.get(), 2, false, 4, 0);
    EXPECT_EQ(column(*lv, 1), QStringList({"z", "y", "x"}));
}

TEST(SortLV, SelectionSurvivesTheSort) {
    auto lv = makeList({{"b", "2"}, {"a", "1"}, {"c", "3"}});
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QTreeWidgetItem* b = lv->topLevelItem(0);
    lv->setCurrentItem(b);
    SortLV(lv.get(), 2, false, SortText, 0);
    EXPECT_EQ(lv->topLevelItem(1), b);
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(lv->currentItem(), b);
}

TEST(LVColumnWidths, FactorsAndMinimums) {
    const auto w = LVColumnWidths(10000, 4, {0, 8, 14, 0}, {0, 1400, 500, 0}, 0);
    ASSERT_EQ(w.size(), 4);
    EXPECT_FLOAT_EQ(*w[0], 0);
    EXPECT_FLOAT_EQ(*w[1], 1400);
    EXPECT_NEAR(*w[2], 714.29, 0.01);
    EXPECT_FLOAT_EQ(*w[3], 0);
    // A narrow list: every column is kept at its minimum.
    const auto narrow = LVColumnWidths(100, 4, {0, 8, 14, 0}, {0, 1400, 500, 0}, 0);
    EXPECT_FLOAT_EQ(*narrow[2], 500);
}

TEST(LVColumnWidths, ExpandedColumnTakesItsSubElements) {
    const QVariantList factors{0, 10, 20, QVariantList{40, 50, 0}, 5};
    const QVariantList minimums{0, 0, 0, QVariantList{0, 0, 300}, 0};
    // Headers: key, 1, 2, three sub-columns, 4.
    const auto w = LVColumnWidths(10000, 7, factors, minimums, 3);
    ASSERT_EQ(w.size(), 7);
    EXPECT_FLOAT_EQ(*w[3], 250);
    EXPECT_FLOAT_EQ(*w[4], 200);
    // A sub-column factor of 0 keeps the width before it, raised to its own minimum.
    EXPECT_FLOAT_EQ(*w[5], 300);
    EXPECT_FLOAT_EQ(*w[6], 2000);
    // A header beyond the arrays keeps its width.
    const auto more = LVColumnWidths(10000, 8, factors, minimums, 3);
    EXPECT_FALSE(more[7].has_value());
}

// A factor that is no number gives its column no width (the column keeps the one it has); sub-columns of the
// expanded column that run past the list's headers are left out, the headers before them sized as usual.
TEST(LVColumnWidths, FactorsThatAreNoNumberAndSubColumnsPastTheHeaders) {
    const auto word = LVColumnWidths(10000, 3, {0, QStringLiteral("широкий"), 10}, {0, 0, 0}, 0);
    ASSERT_EQ(word.size(), 3);
    EXPECT_FALSE(word[1].has_value());
    EXPECT_FLOAT_EQ(*word[2], 1000);
    const auto past = LVColumnWidths(10000, 4, {0, 10, QVariantList{40, 50, 20}}, {0, 0, QVariantList{0, 0, 0}}, 2);
    ASSERT_EQ(past.size(), 4);
    EXPECT_FLOAT_EQ(*past[1], 1000);
    EXPECT_FLOAT_EQ(*past[2], 250);
    EXPECT_FLOAT_EQ(*past[3], 200);
}

TEST(InitLVSizeLV, HeadersAlignmentsAndWidths) {
    QTreeWidget lv;
    lv.resize(400, 200);  // 6000 twips
    InitLV(&lv, {"", "Дата", QVariantList{"Лек", "Пр"}, "Итого"}, {0, 2, QVariantList{1, 1}, 1});
    EXPECT_FALSE(lv.isVisible());
    EXPECT_TRUE(lv.header()->sectionsClickable());
    EXPECT_FALSE(lv.isSortingEnabled());
    ASSERT_EQ(lv.columnCount(), 5);
    EXPECT_EQ(lv.headerItem()->text(2), "Лек");
    EXPECT_EQ(lv.headerItem()->text(4), "Итого");
    EXPECT_EQ(lv.headerItem()->data(1, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(lv.headerItem()->data(3, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    SizeLV(&lv, {0, 4, QVariantList{10, 10}, 6}, {0, 0, QVariantList{0, 0}, 0}, {}, 2);
    EXPECT_TRUE(lv.isVisible());
    EXPECT_EQ(lv.columnWidth(0), 0);
    EXPECT_EQ(lv.columnWidth(1), 100);
    EXPECT_EQ(lv.columnWidth(4), 67);
    // The sub-columns' 40 pixels would cut their captions at this font: they are as wide as their captions need.
    const QFontMetrics fm = lv.header()->fontMetrics();
    const int margins = 2 * lv.header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lv.header());
    for (int c : {2, 3}) {
        EXPECT_GE(lv.columnWidth(c), 40) << c;
        EXPECT_GE(lv.columnWidth(c), fm.horizontalAdvance(lv.headerItem()->text(c)) + margins) << c;
    }

    // A new set-up replaces the headers and removes the rows.
    new QTreeWidgetItem(&lv);
    InitLV(&lv, {"", "Один"}, {0, 0});
    EXPECT_EQ(lv.columnCount(), 2);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
}

TEST(InitLV, ShortAlignmentsReachTheCaller) {
    QTreeWidget lv;
    EXPECT_THROW(InitLV(&lv, {"", "a", "b"}, {0, 0}), vb::RuntimeError);
    EXPECT_THROW(InitLV(&lv, {"", QVariantList{"a", "b"}}, {0, QVariantList{0}}), vb::RuntimeError);
}

// An alignment that is no alignment is refused with the error a caller can tell: an unknown number, a text, a list
// where one column stands, one value where a column has sub-columns, and no list at all.
TEST(InitLV, AlignmentsThatAreNoAlignmentAreRefusedByNumber) {
    const struct {
        const char* name;
        QVariantList captions;
        QVariantList alignments;
        int error;
    } cases[] = {
        {"unknown number", {"", "a"}, {0, 3}, 380},
        {"negative number", {"", "a"}, {0, -1}, 380},
        {"text", {"", "a"}, {0, "справа"}, 13},
        {"list for one column", {"", "a"}, {0, QVariantList{1}}, 9},
        {"one value for sub-columns", {"", QVariantList{"a", "b"}}, {0, 1}, 9},
        {"bad sub-column", {"", QVariantList{"a", "b"}}, {0, QVariantList{1, 7}}, 380},
    };
    for (const auto& c : cases) {
        QTreeWidget lv;
        try {
            InitLV(&lv, c.captions, c.alignments);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
        }
    }
    try {
        InitLV(nullptr, {"", "a"}, {0, 0});
        ADD_FAILURE() << "no list: accepted";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), vb::errObjectRequired);
    }
}

TEST(TermArray, TextsOrTheSourceUnchanged) {
    EXPECT_EQ(TermArray(QVariantList{"", "Дата", 5}), QVariant(QVariantList{"", "Дата", "5"}));
    const QVariant nested = QVariantList{"a", QVariantList{"b"}};
    EXPECT_EQ(TermArray(nested), nested);
    EXPECT_EQ(TermArray(QVariant(7)), QVariant(7));
}

TEST(LVMultiSel, TwoOrMoreSelectedRows) {
    auto lv = makeList({});
    lv->setSelectionMode(QAbstractItemView::MultiSelection);
    EXPECT_FALSE(LVMultiSel(lv.get()));
    for (int i = 0; i < 3; ++i) new QTreeWidgetItem(lv.get());
    lv->topLevelItem(1)->setSelected(true);
    EXPECT_FALSE(LVMultiSel(lv.get()));
    lv->topLevelItem(1)->setSelected(false);
    lv->topLevelItem(0)->setSelected(true);
    lv->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(LVMultiSel(lv.get()));
}

// A list filled afresh finds its current and selected rows again by their texts; a current row whose texts changed
// leaves the place at its former position, the last row when the list grew shorter.
TEST(ListPlace, ARefilledListFindsItsRowsByTheirTextsOrKeepsThePosition) {
    const struct {
        const char* name;
        QList<QPair<QString, QString>> after;
        QString current;      // sub-item 1 of the current row after the refill
        QStringList selected; // sub-items 1 of the selected rows
    } cases[] = {
        {"same rows in another order",
         {{"Г", "4"}, {"В", "3"}, {"Б", "2"}, {"А", "1"}},
         "В",
         {"В", "Б"}},
        {"the current row changed", {{"А", "1"}, {"Б", "2"}, {"В", "30"}, {"Г", "4"}}, "В", {"Б"}},
        {"the list shorter, the current row gone", {{"А", "1"}, {"Б", "2"}}, "Б", {"Б"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lv = makeList({{"А", "1"}, {"Б", "2"}, {"В", "3"}, {"Г", "4"}});
        lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lv->setCurrentItem(lv->topLevelItem(2));
        lv->topLevelItem(1)->setSelected(true);
        lv->topLevelItem(2)->setSelected(true);
        const QVariantMap place = ListPlace(lv.get());
        lv->clear();
        for (const auto& r : c.after) {
            auto* item = new QTreeWidgetItem(lv.get());
            item->setText(1, r.first);
            item->setText(2, r.second);
        }
        RestoreListPlace(lv.get(), place);
        ASSERT_NE(lv->currentItem(), nullptr);
        EXPECT_EQ(lv->currentItem()->text(1), c.current);
        QStringList selected;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->isSelected()) selected << lv->topLevelItem(i)->text(1);
        EXPECT_EQ(selected, c.selected);
    }
}

// A window laid out by fixed places grows to show its list's columns whole: the list and the view beside it take the
// same size, a window of a fixed width keeps a fixed width (the new one), and a window the growth would push past
// the screen's edge moves back onto the screen. A list that fits changes nothing.
TEST(GrowToList, TheWindowGrowsToItsListAndStaysOnTheScreen) {
    const struct {
        const char* name;
        bool fixed;
        bool atTheRightEdge;
        bool wideText;
    } cases[] = {
        {"a window that may be resized", false, false, true},
        {"a window of a fixed width", true, false, true},
        {"a window at the screen's right edge", false, true, true},
        {"a list that fits", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 150);
        if (c.fixed) window.setFixedWidth(200);
        auto* lv = new QTreeWidget(&window);
        InitLV(lv, {"", "Имя", "Значение"}, {0, 0, 1});
        lv->setGeometry(10, 10, 180, 120);
        auto* beside = new QWidget(&window);
        beside->setGeometry(lv->geometry());
        beside->hide();
        const QString text = c.wideText ? QStringLiteral("Очень длинное наименование дисциплины по выбору") : "A";
        auto* item = new QTreeWidgetItem(lv);
        item->setText(1, text);
        item->setText(2, text);
        for (int col = 0; col < lv->columnCount(); ++col) lv->setColumnWidth(col, 20);
        window.show();
        const QRect area = window.screen()->availableGeometry();
        if (c.atTheRightEdge) window.move(area.right() - window.frameGeometry().width(), area.top());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.frameGeometry();

        GrowToList(&window, lv, {beside});

        if (!c.wideText) {
            EXPECT_EQ(window.frameGeometry(), before);
            EXPECT_EQ(lv->width(), 180);
            continue;
        }
        EXPECT_GT(lv->width(), 180);
        EXPECT_EQ(beside->size(), lv->size());
        EXPECT_GE(window.width(), lv->geometry().right() + 1);
        EXPECT_EQ(window.minimumWidth() == window.maximumWidth(), c.fixed);
        if (c.fixed) {
            EXPECT_EQ(window.maximumWidth(), window.width());
        }
        EXPECT_LE(window.frameGeometry().right(), area.right());
        if (c.atTheRightEdge) {
            EXPECT_LT(window.frameGeometry().x(), before.x());
        }
    }
}
