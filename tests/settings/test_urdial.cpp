// The column chooser: which items a caller's column list offers, how the stored choice ticks them, the
// clearing dialog's coupling and what OK and Cancel leave in the per-user store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

#include "data/globals.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "settings/frmUrDial.h"
#include "testutil.h"

namespace {
QVariantList five(const QVariant& second = QStringLiteral("b")) {
    return {QStringLiteral("key"), QStringLiteral("a"), second, QStringLiteral("c"), QStringLiteral("id")};
}
const QStringList kSub{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};

QString user(const QString& key) { return settings::GetSetting(QStringLiteral("User"), key, QStringLiteral("<none>")); }
}  // namespace

TEST(UrDialItems, OffersTheElementsBetweenTheFirstAndTheLastLessMinus) {
    struct Case {
        const char* name;
        QVariantList sc;
        int nper;
        QString naim;
        int minus;
        bool rper;
        QStringList expected;
    };
    const Case cases[] = {
        {"minus 0", five(), 0, {}, 0, false, {"a", "b", "c"}},
        {"minus 1", five(), 0, {}, 1, false, {"a", "b"}},
        {"expanded", five(kSub), 2, {}, 0, true, {"a", "x", "y", "z", "c"}},
        {"replaced", five(kSub), 2, QStringLiteral("N"), 0, false, {"a", "N", "c"}},
        {"nper beyond the offered ones", five(), 4, QStringLiteral("N"), 0, false, {"a", "b", "c"}},
        {"nper cut off by minus", five(), 3, QStringLiteral("N"), 1, false, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(UrDialItems(c.sc, c.nper, c.naim, c.minus, c.rper), c.expected) << c.name;
}

TEST(UrDialFlags, ShortStringsTickEverythingOtherwiseByPosition) {
    EXPECT_EQ(UrDialFlags("10", 5), QList<bool>({true, true, true, true, true}));
    EXPECT_EQ(UrDialFlags("01011", 5), QList<bool>({false, true, false, true, true}));
    // Anything but "1" reads as clear; characters beyond the list are ignored.
    EXPECT_EQ(UrDialFlags("1x2?1111", 5), QList<bool>({true, false, false, false, true}));
}

class UrDialTest : public ::testing::Test {
    // What the test hands to the dialog and the dialog hands back is put back as the test found it.
    testutil::Override<int> dialModeKept_{DialMode};
    testutil::Override<bool> dialOkKept_{DialOK};

protected:
    testutil::TempAppDir dir_;
};

TEST_F(UrDialTest, PrintModeOpensWithTheStoredTicksAndOkStoresTheFlagString) {
    settings::SaveSetting("User", "PFY", "01011");
    frmUrDial dlg;
    dlg.univers(five(kSub), "PFY", 2, {}, 0, true);
    QList<bool> opened;
    ui::Script s{ui::dialog([&](QDialog*) {
        EXPECT_EQ(dlg.windowTitle(), "Печатная форма");
        EXPECT_EQ(dlg.frame()->title(), "Выберите графы для печати");
        EXPECT_FALSE(DialOK);
        for (auto* b : dlg.boxes()) opened << b->isChecked();
        dlg.boxes().at(0)->setChecked(true);
        dlg.OKButton_Click();
        return dlg.result();
    })};
    dlg.Show();
    EXPECT_EQ(opened, QList<bool>({false, true, false, true, true}));
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(user("PFY"), "11011");
    EXPECT_EQ(user("UrDial1"), "0");
}

TEST_F(UrDialTest, SignatureItemDecidesUrDial1) {
    for (bool ticked : {true, false}) {
        frmUrDial dlg;
        dlg.univers({"k", "Группа", "Подпись", "id"}, "Opt6", 0, {}, 0, false);
        ui::Script s{ui::dialog([&](QDialog*) {
            dlg.boxes().last()->setChecked(ticked);
            dlg.OKButton_Click();
            return dlg.result();
        })};
        dlg.Show();
        EXPECT_EQ(user("UrDial1"), ticked ? "1" : "0");
    }
}

TEST_F(UrDialTest, SixteenItemsPutTheSixteenthAtTheTopOfTheSecondColumn) {
    QVariantList sc{"k"};
    for (int i = 0; i < 16; ++i) sc << QString::number(i);
    sc << "id";
    frmUrDial dlg;
    dlg.univers(sc, "Spr3", 0, {}, 0, false);
    ui::Script s{ui::dialog([&](QDialog*) {
        EXPECT_EQ(dlg.boxes().size(), 16);
        EXPECT_EQ(dlg.boxes().at(0)->geometry().topLeft(), QPoint(16, 16));
        EXPECT_EQ(dlg.boxes().at(14)->geometry().topLeft(), QPoint(16, (240 + 360 * 14) / 15));
        EXPECT_EQ(dlg.boxes().at(15)->geometry().topLeft(), QPoint(2880 / 15, 16));
        return int(QDialog::Rejected);
    })};
    dlg.Show();
}

TEST_F(UrDialTest, CancelAndCloseBoxLeaveTheStoreAlone) {
    settings::SaveSetting("User", "Opt5", "101");
    for (int way = 0; way < 2; ++way) {
        frmUrDial dlg;
        dlg.univers(five(), "Opt5", 0, {}, 0, false);
        ui::Script s{ui::dialog([&](QDialog*) {
            for (auto* b : dlg.boxes()) b->setChecked(false);
            if (way == 0)
                dlg.CancelButton_Click();
            else
                dlg.reject();
            return dlg.result();
        })};
        DialOK = true;
        dlg.Show();
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(user("Opt5"), "101");
    }
}

TEST_F(UrDialTest, ClearingDialogForcesBothTimetablesWhileProjectsOrWorkloadAreTicked) {
    settings::SaveSetting("User", "MnuDel", "0010");
    bool sawCaption = false;
    ui::Script s{ui::dialog([&](QDialog* d) {
        auto* dlg = static_cast<frmUrDial*>(d);
        sawCaption = dlg->windowTitle() == "Очистить базу данных" &&
                     dlg->frame()->title() == "Выберите данные, которые необходимо очистить:";
        const auto b = dlg->boxes();
        EXPECT_EQ(dlg->items(),
                  QStringList({"Текущее расписание", "Основное расписание", "Проекты расписания", "Нагрузка"}));
        EXPECT_TRUE(b[0]->isChecked() && b[1]->isChecked());
        EXPECT_FALSE(b[0]->isEnabled() || b[1]->isEnabled());
        b[3]->click();  // workload too: still forced
        EXPECT_FALSE(b[0]->isEnabled());
        b[2]->click();  // projects off, workload still on
        EXPECT_FALSE(b[0]->isEnabled());
        b[3]->click();  // both off: enabled again, ticks kept
        EXPECT_TRUE(b[0]->isEnabled() && b[1]->isEnabled());
        EXPECT_TRUE(b[0]->isChecked() && b[1]->isChecked());
        b[1]->click();  // a timetable box alone couples nothing
        EXPECT_TRUE(b[0]->isChecked());
        dlg->OKButton_Click();
        return dlg->result();
    })};
    EXPECT_TRUE(AskClearingChoice());
    EXPECT_TRUE(sawCaption);
    EXPECT_EQ(user("MnuDel"), "1000");
    EXPECT_EQ(user("UrDial1"), "0");
}

// What the list is for is the dialog's own: whatever code another dialog (the classroom picker, the builder's text
// window, the clearing command) left in the dialogs' shared mode, a print's chooser offers columns and the clearing
// command's chooser offers the parts of the file, with its rule.
TEST_F(UrDialTest, ItsUseIsItsOwnWhateverModeAnotherDialogLeft) {
    const struct {
        frmUrDial::Use use;
        const char* title;
        bool coupled;
    } uses[] = {{frmUrDial::Use::Columns, "Печатная форма", false},
                {frmUrDial::Use::Clearing, "Очистить базу данных", true}};
    settings::SaveSetting("User", "Four", "0010");
    for (const int left : {0, 1, 2, 3, 5, 100})
        for (const auto& u : uses) {
            SCOPED_TRACE(std::string(u.title) + " after " + std::to_string(left));
            testutil::Override<int> mode(DialMode, left);
            frmUrDial dlg(nullptr, u.use);
            dlg.univers({"k", "Текущее расписание", "Основное расписание", "Проекты расписания", "Нагрузка", "id"},
                        "Four", 0, {}, 0, false);
            ui::Script s{ui::dialog([&](QDialog*) {
                EXPECT_EQ(dlg.windowTitle(), u.title);
                // The projects ticked: the clearing forces both timetables on, a print leaves them as stored.
                EXPECT_EQ(dlg.boxes().at(0)->isChecked(), u.coupled);
                return int(QDialog::Rejected);
            })};
            dlg.Show();
        }
}

TEST_F(UrDialTest, ClearingDialogCancelledReportsFalse) {
    ui::Script s{ui::button(ui::vbCancel)};
    EXPECT_FALSE(AskClearingChoice());
    EXPECT_EQ(user("MnuDel"), "<none>");
}

// A list of more than thirty columns opens a third column of boxes beside the two, in line with them and inside
// the frame; a click on a box there ticks it and OK stores it at its place.
TEST_F(UrDialTest, ThirtyThreeItemsStandInThreeColumnsInLine) {
    QVariantList sc{"k"};
    for (int i = 0; i < 33; ++i) sc << QStringLiteral("Графа %1").arg(i + 1);
    sc << "id";
    settings::SaveSetting("User", "Wide", QString(33, u'0'));
    frmUrDial dlg;
    dlg.univers(sc, "Wide", 0, {}, 0, false);
    ui::Script s{ui::dialog([&](QDialog*) {
        dlg.show();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        const QList<QCheckBox*> boxes = dlg.boxes();
        EXPECT_EQ(boxes.size(), 33);
        QWidget* frame = boxes.value(0)->parentWidget();
        for (int i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            const QRect g = boxes[i]->geometry();
            EXPECT_EQ(g.top(), boxes[i % 15]->geometry().top()) << "in line with its row";
            EXPECT_EQ(g.left(), boxes[(i / 15) * 15]->geometry().left()) << "in line with its column";
            EXPECT_TRUE(frame->rect().contains(g));
            EXPECT_TRUE(dlg.rect().contains(frame->geometry()));
            for (int j = 0; j < i; ++j) EXPECT_FALSE(g.intersects(boxes[j]->geometry().adjusted(0, 1, 0, -1))) << j;
        }
        QTest::mouseClick(boxes[31], Qt::LeftButton, {}, QPoint(8, boxes[31]->height() / 2));
        EXPECT_TRUE(boxes[31]->isChecked());
        dlg.OKButton_Click();
        return dlg.result();
    })};
    dlg.Show();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(user("Wide"), QString(31, u'0') + "10");
}
