// The frame of the hours-taught windows, offscreen: the activation refresh, the column sort, the keys and
// the lesson journal it opens.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "hoursdb.h"
#include "reports/frmPFM.h"

namespace {

class HoursFrameTest : public HoursDb {
protected:
    static void key(QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    static QStringList column(const QTreeWidget* lv, int c) {
        QStringList out;
        for (int r = 0; r < lv->topLevelItemCount(); ++r) out << lv->topLevelItem(r)->text(c);
        return out;
    }
    static bool descending(const QTreeWidget* lv) { return lv->header()->sortIndicatorOrder() == Qt::DescendingOrder; }
};

}  // namespace

TEST_F(HoursFrameTest, TwoActivationsWithinASecondRefreshOnce) {
    frmPFM w;
    w.Form_Activate();
    ASSERT_EQ(w.summary()->topLevelItemCount(), 4);
    EXPECT_EQ(w.summary()->topLevelItem(1)->text(4), "2");
    lesson(QDate(2022, 10, 10), 1, 1, 2, 1, 0, 20);
    later(900);
    w.Form_Activate();
    EXPECT_EQ(w.summary()->topLevelItem(1)->text(4), "2");
    later(200);
    w.Form_Activate();
    EXPECT_EQ(w.summary()->topLevelItem(1)->text(4), "4");
}

TEST_F(HoursFrameTest, ColumnClicksSortAndKeepTheTotalsRowLast) {
    {
        frmPFM w;
        w.Ref();
        w.ColumnClick(w.summary(), 0);  // the key column: no sort keys are written
        EXPECT_EQ(column(w.summary(), 0), (QStringList{"", "", "", ""}));
        w.ColumnClick(w.summary(), 1);  // column 2 was the last sorted one: the first click turns it round
        EXPECT_TRUE(descending(w.summary()));
    }
    frmPFM w;
    w.Ref();
    QTreeWidget* lv = w.summary();
    w.ColumnClick(lv, 2);  // column 3, the names: ascending, the totals row last
    EXPECT_FALSE(descending(lv));
    EXPECT_EQ(column(lv, 2), (QStringList{"Иванов", "Петров", "Сидоров, мл.", " "}));
    EXPECT_EQ(lv->topLevelItem(3)->text(1), "ИТОГО:");
    w.ColumnClick(lv, 2);
    EXPECT_TRUE(descending(lv));
    EXPECT_EQ(column(lv, 2), (QStringList{" ", "Сидоров, мл.", "Петров", "Иванов"}));
    w.ColumnClick(lv, 5);  // column 6, hours since 1 September: still descending, by number
    EXPECT_TRUE(descending(lv));
    EXPECT_EQ(column(lv, 5), (QStringList{"10", "8", "2", "0"}));
    w.ColumnClick(lv, 5);
    EXPECT_EQ(column(lv, 5), (QStringList{"0", "2", "8", "10"}));

    // The teacher's breakdown has its totals label beside the group name.
    lv->clearSelection();
    rowOf(lv, 2, "Иванов")->setSelected(true);
    QTreeWidget* b = w.breakdown();
    w.ColumnClick(b, 2);
    w.ColumnClick(b, 2);  // descending by group name
    EXPECT_EQ(column(b, 2), (QStringList{"ИТОГО:", "ИС-13", "ИС-12", "ИС-11"}));
    w.ColumnClick(b, 2);
    EXPECT_EQ(column(b, 2), (QStringList{"ИС-11", "ИС-12", "ИС-13", "ИТОГО:"}));
}

TEST_F(HoursFrameTest, F9OpensTheJournalOfTheSelectedRows) {
    frmPFM w;
    w.show();
    w.Ref();
    QTreeWidget* lv = w.summary();
    rowOf(lv, 2, "Иванов")->setSelected(true);
    lv->setFocus();
    key(lv, Qt::Key_F9);
    ASSERT_EQ(journalsOpened().size(), 1);
    // The month's lessons of Иванов only: the stream's three rows and the subgroup pair.
    EXPECT_EQ(RecCount(journalsOpened().last()), 5);

    // Enter in the summary goes to the breakdown; F9 there: Иванов with ИС-11.
    key(lv, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.breakdown());
    rowOf(w.breakdown(), 2, "ИС-11")->setSelected(true);
    key(w.breakdown(), Qt::Key_F9);
    ASSERT_EQ(journalsOpened().size(), 2);
    EXPECT_EQ(RecCount(journalsOpened().last()), 3);
    EXPECT_TRUE(journalsOpened().last().contains("AND ((UROKI.IDG)=1) "));

    // The totals row: a journal with no lessons.
    lv->clearSelection();
    rowOf(lv, 1, "ИТОГО:")->setSelected(true);
    lv->setFocus();
    key(lv, Qt::Key_F9);
    ASSERT_EQ(journalsOpened().size(), 3);
    EXPECT_EQ(RecCount(journalsOpened().last()), 0);

    // Esc in the summary goes to the month.
    key(lv, Qt::Key_Escape);
    EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.monthBox()));
}

TEST_F(HoursFrameTest, EachYearKeystrokeRecomputes) {
    frmPFM w;
    w.Ref();
    w.yearBox()->setText("2021");
    EXPECT_EQ(w.MonthEnd, QDate(2021, 10, 31));
    EXPECT_EQ(w.windowTitle(), "Выполнение часов на 31.10.2021");
    w.yearBox()->setText("20");  // a year being typed leaves the month as it was
    EXPECT_EQ(w.MonthEnd, QDate(2021, 10, 31));
    w.yearBox()->setText("2021");
    w.yearUpDown()->step(1);
    EXPECT_EQ(w.yearBox()->text(), "2022");
    EXPECT_EQ(w.MonthEnd, QDate(2022, 10, 31));
}

// The mode label names the kind in the words of the terminology tables: its letter, and its dative in the tip.
TEST_F(HoursFrameTest, TheModeLabelNamesTheKindInTheTerminologysWords) {
    frmPFM w;
    w.Form_Activate();
    EXPECT_EQ(w.modeLabel()->text(), QStringLiteral("П"));
    EXPECT_EQ(w.modeLabel()->toolTip(), QStringLiteral("По преподавателям"));
}
