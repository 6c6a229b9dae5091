// The ban-reason picker: what each way of closing hands back, the preselection, the columns and the sorting.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "board/frmPrZap.h"
#include "data/globals.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "schemadb.h"
#include "testutil.h"

namespace {

// Drives the ban-reason picker through its real entry point against a small database and checks
// the answer each user action yields. Before a test body the fixture opens a copy of the schema in
// the global DB and fills it with three known reasons; afterwards it closes and drops that
// connection. Tests of answers go through one helper, which opens the dialog with a script that
// runs the test's action inside it, and that action ends the dialog. Tests of columns and sorting
// build the form directly and read its list without showing it.
class BanReasons : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        // Any rows that come with the schema copy would shift the list, so the table is emptied
        // first. The tests rely on rows 0, 1 and 2 carrying IDI 3, 5 and 9.
        DB->Execute(QStringLiteral("DELETE FROM SPPRIH"));
        DB->Execute(
            QStringLiteral("INSERT INTO SPPRIH (IDI, NAIM, TABEL, ALLDAY, RABDAY) VALUES (3, 'Болезнь', 'Б', -1, 0)"));
        DB->Execute(QStringLiteral(
            "INSERT INTO SPPRIH (IDI, NAIM, TABEL, ALLDAY, RABDAY) VALUES (5, 'Командировка', 'К', -1, -1)"));
        // ALLDAY is 0 here while RABDAY is -1, the combination for which column 4 is expected to
        // stay blank instead of reading "Да".
        DB->Execute(QStringLiteral(
            "INSERT INTO SPPRIH (IDI, NAIM, TABEL, ALLDAY, RABDAY) VALUES (9, 'Аудитория занята', 'Я', 0, -1)"));
    }
    void TearDown() override {
        // SetUp can stop at its assertion before a connection exists, and GoogleTest still calls
        // TearDown then, hence the null check.
        if (DB) DB->Close();
        DB.reset();
    }
    // Opens the picker as the ban command does and lets `act` work on it; returns (the reason answered or 0,
    // whether there was an answer).
    std::pair<int, bool> pick(int preselect, const std::function<void(frmPrZap&)>& act) {
        ui::Script s{ui::dialog([&](QDialog* d) {
            act(*static_cast<frmPrZap*>(d));
            // Hands back the result that act left in the dialog, so a cancelled picker stays
            // cancelled.
            return d->result();
        })};
        const std::optional<qint32> answer = ShowPrZap(nullptr, preselect);
        EXPECT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, QStringLiteral("Причины запретов"));
        // An empty optional and one holding 0 both give 0 as the first member, so the second tells
        // them apart: {0, true} is an answer without a reason, {0, false} a cancelled picker.
        return {answer.value_or(0), answer.has_value()};
    }
    static QStringList column(const frmPrZap& f, int c) {
        QStringList out;
        // Rows are read in their present order, so the result also shows how a sort arranged them.
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i) out << f.LV1->topLevelItem(i)->text(c);
        return out;
    }
    testutil::TempAppDir dir_;
    QString path_;
};

TEST_F(BanReasons, EachWayOfClosingHandsBackItsAnswer) {
    auto chooseSecond = [](frmPrZap& f) { f.LV1->setCurrentItem(f.LV1->topLevelItem(1)); };
    EXPECT_EQ(pick(0,
                   [&](frmPrZap& f) {
                       chooseSecond(f);
                       f.OKButton->click();
                   }),
              std::make_pair(5, true));
    // Reason 3 is preselected here and in the next two checks, so a 0 proves that the button or
    // the closing overrides the selected row.
    EXPECT_EQ(pick(3, [](frmPrZap& f) { f.No_kab->click(); }), std::make_pair(0, true));
    EXPECT_EQ(pick(3, [](frmPrZap& f) { f.CancelButton->click(); }), std::make_pair(0, false));
    EXPECT_EQ(pick(3, [](frmPrZap& f) { f.close(); }), std::make_pair(0, false)) << "closed by its frame";
    // The signal is emitted directly and names row 2, whose IDI is 9; no mouse position is
    // involved.
    EXPECT_EQ(pick(0, [](frmPrZap& f) { emit f.LV1->itemDoubleClicked(f.LV1->topLevelItem(2), 1); }),
              std::make_pair(9, true));
}

TEST_F(BanReasons, WithoutAReasonToPreselectEnterTakesTheFirstAndNoRowAsksToRemoveTheBans) {
    // Shown and active as the user sees it; every answer comes from real clicks and keys.
    auto shown = [](frmPrZap& f) {
        f.show();
        f.activateWindow();
        // Keys and focus checks depend on the window being active, which the window system may
        // grant only after a delay.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    };
    // As a user's double click arrives: a press and release, then the double click and its release.
    auto doubleClick = [](QWidget* w, const QPoint& at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    };
    auto below = [](frmPrZap& f) {
        const QRect last = f.LV1->visualItemRect(f.LV1->topLevelItem(f.LV1->topLevelItemCount() - 1));
        // The point is in viewport coordinates, 20 pixels under the last row, where the click
        // meets no item.
        return QPoint(last.center().x(), last.bottom() + 20);
    };
    // The row the user sees selected takes it off again.
    auto takeOff = [](frmPrZap& f) {
        ASSERT_NE(f.LV1->currentItem(), nullptr);
        const QRect row = f.LV1->visualItemRect(f.LV1->currentItem());
        // A Ctrl+click toggles a selected row off. Qt keeps the current item apart from the
        // selection, so a row may stay current after this; that is why the check looks at
        // selectedItems.
        QTest::mouseClick(f.LV1->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        ASSERT_TRUE(f.LV1->selectedItems().isEmpty());
    };
    // One way of ending the shown picker: act must close it itself, and answer has the form that
    // pick returns.
    struct Case {
        const char* name;
        int preselect;
        std::function<void(frmPrZap&)> act;
        std::pair<int, bool> answer;
    };
    const Case cases[] = {
        // The list opens on its first row: OK and Enter set bans with that reason.
        {"OK", 0, [](frmPrZap& f) { QTest::mouseClick(f.OKButton, Qt::LeftButton); }, {3, true}},
        {"Enter", 0, [](frmPrZap& f) { QTest::keyClick(f.LV1, Qt::Key_Return); }, {3, true}},
        {"Enter after a move down",
         0,
         [](frmPrZap& f) {
             // Down moves from row 0 (IDI 3) to row 1 (IDI 5), so Enter answers 5.
             QTest::keyClick(f.LV1, Qt::Key_Down);
             QTest::keyClick(f.LV1, Qt::Key_Return);
         },
         {5, true}},
        // No reason chosen: the bans of the cells are removed.
        {"double-click below the rows", 0, [&](frmPrZap& f) { doubleClick(f.LV1->viewport(), below(f)); }, {0, true}},
        {"first row taken off, then Enter",
         0,
         [&](frmPrZap& f) {
             takeOff(f);
             QTest::keyClick(f.LV1, Qt::Key_Return);
         },
         {0, true}},
        {"preselected reason taken off, then OK",
         5,
         [&](frmPrZap& f) {
             // The picker was opened with 5, but the answer must follow the selection at the time
             // of closing, which is now empty: 0, not 5.
             takeOff(f);
             QTest::mouseClick(f.OKButton, Qt::LeftButton);
         },
         {0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(c.preselect,
                       [&](frmPrZap& f) {
                           shown(f);
                           // Preselect 0 matches none of the reasons, so the first row must have
                           // been selected by the picker itself. This is checked before act, which
                           // may change the selection.
                           if (c.preselect == 0) {
                               ASSERT_EQ(f.LV1->selectedItems().size(), 1);
                               EXPECT_EQ(f.LV1->selectedItems()[0], f.LV1->topLevelItem(0));
                               EXPECT_TRUE(f.LV1->hasFocus());
                           }
                           c.act(f);
                           // Removing bans is an accepted answer as well; only the value 0 sets it
                           // apart from choosing a reason.
                           EXPECT_EQ(f.result(), QDialog::Accepted);
                       }),
                  c.answer);
    }
    // A double click on a row still takes that row's reason.
    EXPECT_EQ(pick(0,
                   [&](frmPrZap& f) {
                       shown(f);
                       // Row 2 is neither the first nor the preselected one, so 9 can only come
                       // from the row under the mouse.
                       const QRect row = f.LV1->visualItemRect(f.LV1->topLevelItem(2));
                       doubleClick(f.LV1->viewport(), row.center());
                   }),
              std::make_pair(9, true));
}

// The keyboard's other ways out, typed in the list: Esc cancels (no ban changes), the keypad's Enter takes the row.
TEST_F(BanReasons, EscCancelsAndTheKeypadEnterTakesTheRow) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, bool> answer;
    };
    // Both cases open on reason 5: Esc has to drop it and give no answer, while the keypad's
    // Enter, a different Qt key from Return, has to take it.
    for (const Case& c : {Case{"Esc", Qt::Key_Escape, Qt::NoModifier, {0, false}},
                          Case{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {5, true}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(5,
                       [&](frmPrZap& f) {
                           f.show();
                           f.activateWindow();
                           ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
                           QTest::keyClick(f.LV1, c.key, c.modifiers);
                       }),
                  c.answer);
    }
}

// F1 and the "Помощь" button show the manual; the picker stays open with its choice until the user ends it.
TEST_F(BanReasons, F1AndTheHelpButtonShowTheManualAndThePickerStays) {
    EXPECT_EQ(pick(5,
                   [](frmPrZap& f) {
                       f.show();
                       f.activateWindow();
                       ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
                       // This inner script holds one OK for each of the two messages, F1's and the
                       // button's. They are counted here, apart from the single dialog that pick
                       // expects.
                       ui::Script q{ui::button(ui::vbOK), ui::button(ui::vbOK)};
                       QTest::keyClick(f.LV1, Qt::Key_F1);
                       QTest::mouseClick(f.Комманда2, Qt::LeftButton);
                       ASSERT_EQ(q.messages().size(), 2);
                       for (const QString& m : q.messages())
                           EXPECT_TRUE(m.startsWith(QStringLiteral("Руководство пользователя не найдено.")))
                               << m.toStdString();
                       EXPECT_TRUE(f.isVisible());
                       // QDialog::Rejected is also 0, so the result alone would not show that the
                       // picker is still open; the visibility check before it does.
                       EXPECT_EQ(f.result(), 0);
                       QTest::keyClick(f.LV1, Qt::Key_Return);
                   }),
              std::make_pair(5, true));
}

TEST_F(BanReasons, AnExistingReasonIsPreselectedAndEnterTakesIt) {
    EXPECT_EQ(pick(5,
                   [](frmPrZap& f) {
                       ASSERT_NE(f.LV1->currentItem(), nullptr);
                       EXPECT_EQ(f.LV1->currentItem()->text(1), QStringLiteral("Командировка"));
                       // The key goes to the form itself, not to the list, and the form has not
                       // been shown by the test. sendEvent delivers at once, so an event on the
                       // stack is enough.
                       QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                       QCoreApplication::sendEvent(&f, &enter);
                   }),
              std::make_pair(5, true));
}

TEST_F(BanReasons, ColumnsOfTheReasons) {
    frmPrZap f;
    EXPECT_EQ(f.LV1->headerItem()->text(1), QStringLiteral("Наименование"));
    EXPECT_EQ(column(f, 1), (QStringList{"Болезнь", "Командировка", "Аудитория занята"}));
    EXPECT_EQ(column(f, 2), (QStringList{"Б", "К", "Я"}));
    // Column 3 comes from ALLDAY: -1 reads "Да" and 0 reads "Нет".
    EXPECT_EQ(column(f, 3), (QStringList{"Да", "Да", "Нет"}));
    // RABDAY is 0, -1 and -1, yet the last row is blank: its ALLDAY is 0.
    EXPECT_EQ(column(f, 4), (QStringList{"Нет", "Да", ""}));
    EXPECT_EQ(column(f, 5), (QStringList{"3", "5", "9"}));
    EXPECT_TRUE(f.LV1->isColumnHidden(0));
    EXPECT_TRUE(f.LV1->isColumnHidden(5));
}

TEST_F(BanReasons, HeaderClicksSortAscendingThenDescending) {
    frmPrZap f;
    auto click = [&](int section) { emit f.LV1->header()->sectionClicked(section); };
    // The rows start in IDI order, so the first click visibly rearranges them by name.
    click(1);
    EXPECT_EQ(column(f, 1), (QStringList{"Аудитория занята", "Болезнь", "Командировка"}));
    click(1);
    EXPECT_EQ(column(f, 1), (QStringList{"Командировка", "Болезнь", "Аудитория занята"}));
    click(2);  // the descending order carries over to the next column
    EXPECT_EQ(column(f, 2), (QStringList{"Я", "К", "Б"}));
    click(0);  // the hidden key column sorts nothing
    EXPECT_EQ(column(f, 2), (QStringList{"Я", "К", "Б"}));
}

TEST(BanReasonsWithoutDatabase, TheListIsEmptyAndTheButtonsWork) {
    // This test has no fixture, so it drops whatever connection the global may hold before the
    // form reads its list.
    DB.reset();
    frmPrZap f(nullptr, 4);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // With no rows there is nothing for preselect 4 to match, and the button must still store an
    // engaged 0, not leave the answer empty.
    f.No_kab->click();
    EXPECT_EQ(f.answer, std::optional<qint32>(0));
}

}  // namespace
