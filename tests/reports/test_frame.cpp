// The frame of the hours-taught windows, offscreen: the activation refresh, the column sort, the keys and
// the lesson journal it opens.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "hoursdb.h"
#include "reports/frmPFM.h"
#include "shell/frmMain.h"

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

// The journal button of the tool bar opens the same journal as F9: the month's lessons of the selected row.
TEST_F(HoursFrameTest, TheJournalButtonOpensTheJournalOfTheSelectedRows) {
    frmPFM w;
    // The click gives the list the keyboard only in the active window.
    testutil::showActive(&w);
    ASSERT_TRUE(testutil::becomesActive(&w));
    w.Ref();
    QTreeWidget* lv = w.summary();
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                      QPoint(8, lv->visualItemRect(rowOf(lv, 2, "Иванов")).center().y()));
    ASSERT_TRUE(lv->hasFocus());
    QWidget* button = w.toolBar()->widgetForAction(w.toolButton("keyJurn"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(journalsOpened().size(), 1);
    EXPECT_EQ(RecCount(journalsOpened().last()), 5);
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

// The keys of the period strip and the lists as the user presses them: Enter in the month goes to the summary
// (Shift+Enter stays), Enter in the breakdown opens the journal of its rows and Esc there goes back to the
// summary, Ctrl+Enter there does nothing; the right button on the mode label steps the kind back. The year's
// arrows count from the year typed, and from the last good one when the typed year is out of their range.
TEST_F(HoursFrameTest, PeriodAndListKeysAndTheYearArrowsAsTheUserPressesThem) {
    frmPFM w;
    w.show();
    w.Ref();
    QTreeWidget* lv = w.summary();
    QTreeWidget* b = w.breakdown();
    struct Step {
        const char* what;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focusAfter;
        qsizetype journals;  // journals opened so far
    };
    rowOf(lv, 2, "Иванов")->setSelected(true);
    w.monthBox()->setFocus();
    const Step steps[] = {
        {"Shift+Enter in the month", w.monthBox(), Qt::Key_Return, Qt::ShiftModifier, w.monthBox(), 0},
        {"Enter in the month", w.monthBox(), Qt::Key_Enter, Qt::KeypadModifier, lv, 0},
        {"Enter in the summary", lv, Qt::Key_Return, Qt::NoModifier, b, 0},
        {"Ctrl+Enter in the breakdown", b, Qt::Key_Return, Qt::ControlModifier, b, 0},
        {"Enter in the breakdown", b, Qt::Key_Return, Qt::NoModifier, b, 1},
        {"Esc in the breakdown", b, Qt::Key_Escape, Qt::NoModifier, lv, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(s.target, s.key, s.modifiers);
        EXPECT_EQ(w.focusWidget(), s.focusAfter) << s.what;
        EXPECT_EQ(journalsOpened().size(), s.journals) << s.what;
    }

    QLabel* label = w.modeLabel();
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(label->text(), QStringLiteral("Г"));  // from teachers back to the last kind, groups
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("П"));
    EXPECT_EQ(w.summary()->headerItem()->text(2), QStringLiteral("Преподаватель"));

    const QList<QToolButton*> arrows = w.yearUpDown()->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    QLineEdit* year = w.yearBox();
    year->setText("2021");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(year->text(), "2022");
    EXPECT_EQ(w.MonthEnd.year(), 2022);
    year->setText("3000");
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(year->text(), "2021");  // from 2022, the last year the arrows knew
    year->setText("2050");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(year->text(), "2050");  // the last year there is
}

// The year's arrows after a year typed that is no number, or one before the first year they know: they count from
// the last good year.
TEST_F(HoursFrameTest, TheYearArrowsCountFromTheLastGoodYearAfterATypedTextTheyCannotTake) {
    frmPFM w;
    w.show();
    w.Ref();
    const QList<QToolButton*> arrows = w.yearUpDown()->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
    QLineEdit* year = w.yearBox();
    const struct {
        const char* typed;
        QToolButton* arrow;
        const char* shown;
    } steps[] = {
        {"2021", up, "2022"},
        {"abcd", down, "2021"}, // no number: from 2022
        {"1998", up, "2022"},   // before the first year: from 2021
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        year->setFocus();
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(year, QString::fromUtf8(s.typed));
        QTest::mouseClick(s.arrow, Qt::LeftButton);
        EXPECT_EQ(year->text(), QString::fromUtf8(s.shown));
    }
}

// Inside the main window the lesson journal opens as one of its windows, for the upper of two summary rows picked
// from the bottom up; the journal button with the cursor in the period strip opens none.
TEST_F(HoursFrameTest, InsideTheMainWindowTheJournalOpensThereForTheUpperOfTheRowsPicked) {
    auto main = std::make_unique<frmMain>();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    testutil::showActive(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* w = new frmPFM;
    main->showChild(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ActiveChild() == w && w->isVisible(); }, 10000));
    w->Ref();
    QTreeWidget* lv = w->summary();
    QTreeWidgetItem* upper = rowOf(lv, 2, "Иванов");
    QTreeWidgetItem* lower = rowOf(lv, 2, "Петров");
    ASSERT_TRUE(upper && lower);
    ASSERT_LT(lv->indexOfTopLevelItem(upper), lv->indexOfTopLevelItem(lower));
    const auto click = [lv](QTreeWidgetItem* it, Qt::KeyboardModifiers m) {
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, m, QPoint(8, lv->visualItemRect(it).center().y()));
    };
    click(lower, Qt::NoModifier);
    click(upper, Qt::ControlModifier);
    ASSERT_TRUE(upper->isSelected() && lower->isSelected());
    QTest::keyClick(lv, Qt::Key_F9);
    ASSERT_EQ(journalsOpened().size(), 1);
    EXPECT_EQ(RecCount(journalsOpened().last()), 5);  // Иванов's lessons of the month
    ASSERT_TRUE(main->ActiveChild());
    EXPECT_EQ(main->ActiveChild()->objectName(), QStringLiteral("frmUROKI"));

    auto* journal = qobject_cast<QMdiSubWindow*>(main->ActiveChild()->parentWidget());
    ASSERT_TRUE(journal);
    journal->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ActiveChild() == w; }, 10000));
    w->yearBox()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->yearBox()->hasFocus(); }, 10000));
    QWidget* button = w->toolBar()->widgetForAction(w->toolButton("keyJurn"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(journalsOpened().size(), 1);
    main.reset();
}
