// The older object chooser: the previous choice restored, OK's hand-over values and its refusal of an empty
// choice.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "print/frmPrintV.h"
#include "print_fixture.h"

namespace {

QStringList ticked(QTreeWidget* v) {
    QStringList out;
    for (int k = 0; k < v->topLevelItemCount(); ++k)
        if (v->topLevelItem(k)->checkState(0) == Qt::Checked) out << v->topLevelItem(k)->text(0);
    return out;
}

void tick(QTreeWidget* v, const QStringList& names) {
    for (int k = 0; k < v->topLevelItemCount(); ++k)
        if (names.contains(v->topLevelItem(k)->text(0))) v->topLevelItem(k)->setCheckState(0, Qt::Checked);
}

}  // namespace

class PrintChooser : public PrintDb {
    // What SetUp and the test set of these, and the chooser hands back, is put back as the test found it.
    testutil::Override<int> vibTipKept_{VibTip};
    testutil::Override<qint32> vibKolKept_{VibKol};
    testutil::Override<QList<qint32>> vibIdsKept_{VibIDs};
    testutil::Override<QString> vibTextKept_{VibText};
    testutil::Override<bool> vibSvyazKept_{VibSvyaz}, dialOkKept_{DialOK};

protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
        addTeacher("Сидоров С.С.");
        for (const char* g : {"Г3", "Г1", "Г2"}) addGroup(g);
        VibTip = 0;
        VibKol = 0;
        VibIDs = {0};
        VibText.clear();
        VibSvyaz = false;
        DialOK = false;
    }
};

TEST_F(PrintChooser, PreviousChoiceIsRestored) {
    VibTip = 2;
    VibKol = 2;
    VibIDs = {0, 1, 3};  // Г3 and Г2
    frmPrintV w;
    w.bMod = 0;
    w.Form_Load();
    EXPECT_TRUE(w.Выбор[2]->isChecked());
    EXPECT_FALSE(w.Отд[1]->isEnabled());
    EXPECT_TRUE(w.Отд[2]->isEnabled());
    EXPECT_FALSE(w.Отд[3]->isEnabled());
    EXPECT_EQ(ticked(w.Отд[2]), (QStringList{"Г2", "Г3"}));
    EXPECT_EQ(w.windowTitle(), "Выбор групп");
    EXPECT_FALSE(DialOK);
}

TEST_F(PrintChooser, OkHandsTheChoiceBack) {
    {
        frmPrintV w;
        w.bMod = 1;
        w.Form_Load();
        w.Command1_Click();
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(VibTip, 0);
        EXPECT_EQ(VibKol, 0);
        EXPECT_EQ(VibText, "Все");
    }
    {
        frmPrintV w;
        w.bMod = 1;
        w.bSvs = true;
        w.Form_Load();
        w.Выбор[2]->click();
        tick(w.Отд[2], {"Сидоров С.С.", "Иванов И.И.", "Петров П.П."});
        w.Check1->setChecked(true);
        w.Command1_Click();
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(VibTip, 2);
        EXPECT_EQ(VibKol, 3);
        EXPECT_EQ(VibIDs, (QList<qint32>{0, 1, 2, 3}));
        EXPECT_EQ(VibText, "Иванов И.И., Петров П.П., Сидоров С.С.");
        EXPECT_TRUE(VibSvyaz);
    }
}

TEST_F(PrintChooser, TeachersNeverShowSubgroups) {
    for (int kind : {0, 1, 2}) {
        frmPrintV w;
        w.bMod = quint8(kind);
        w.bPgg = true;
        w.Form_Load();
        EXPECT_EQ(w.Отд[3]->isVisibleTo(&w), kind == 0) << kind;
        EXPECT_EQ(w.Выбор[3]->isVisibleTo(&w), kind == 0) << kind;
        // The designed widths, grown where a caption needs more.
        EXPECT_GE(w.width(), kind == 0 ? 495 : 336) << kind;
    }
    frmPrintV w;
    w.bMod = 2;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), "Выбор аудиторий");
    EXPECT_EQ(w.Выбор[1]->text(), "Выбор типов аудиторий");
}

TEST_F(PrintChooser, NothingTickedIsRefusedAndTheWindowStays) {
    frmPrintV w;
    w.bMod = 1;
    w.Form_Load();
    w.show();
    w.Выбор[2]->click();
    ui::Script s{ui::button(ui::vbOK)};
    w.Command1_Click();
    EXPECT_EQ(s.messages(),
              QStringList{"Ничего не выбрано! Отметьте галочками нужные строки, либо нажмите кнопку Отмена."});
    EXPECT_FALSE(DialOK);
    EXPECT_TRUE(w.isVisible());
    // Ticking all and OK now succeeds.
    w.Command2[0]->click();
    w.Command1_Click();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(VibKol, 3);
}

// «Отмена» clicked in the shown chooser hands nothing back: what was ticked is not taken, and the choice made
// before stays for the next print.
TEST_F(PrintChooser, CancelHandsNothingBack) {
    VibTip = 2;
    VibKol = 2;
    VibIDs = {0, 1, 3};  // Г3 and Г2
    VibText = QStringLiteral("Г2, Г3");
    frmPrintV w;
    w.bMod = 0;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    tick(w.Отд[2], {"Г1"});
    QTest::mouseClick(w.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(VibTip, 2);
    EXPECT_EQ(VibKol, 2);
    EXPECT_EQ(VibIDs, (QList<qint32>{0, 1, 3}));
    EXPECT_EQ(VibText, QStringLiteral("Г2, Г3"));
}

// The subgroup level driven by the mouse: its option enables its list only, «+» ticks every subgroup and «-»
// unticks them all; OK hands back every subgroup, more of them than there are groups.
TEST_F(PrintChooser, SubgroupsAreTickedAndUntickedByMouseAndHandedBack) {
    testutil::Override<int> subgroupCount(KolPgr, 5);
    frmPrintV w;
    w.bMod = 0;
    w.bPgg = true;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.Выбор[3], Qt::LeftButton);
    EXPECT_TRUE(w.Отд[3]->isEnabled());
    EXPECT_FALSE(w.Отд[2]->isEnabled());
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    EXPECT_EQ(ticked(w.Отд[3]).size(), 6);
    EXPECT_EQ(ticked(w.Отд[2]), QStringList());
    QTest::mouseClick(w.Command2[1], Qt::LeftButton);
    EXPECT_EQ(ticked(w.Отд[3]), QStringList());
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(DialOK);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(VibTip, 3);
    EXPECT_EQ(VibKol, 6);
    EXPECT_EQ(VibIDs, (QList<qint32>{0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(VibText, "0 (группа полностью), 1, 2, 3, 4, 5");
}

// A previous choice of subgroups is restored where the subgroup level is offered; where it is not, the chooser
// opens on all objects.
TEST_F(PrintChooser, APreviousSubgroupChoiceOnlyWhereSubgroupsAreOffered) {
    testutil::Override<int> subgroupCount(KolPgr, 3);
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        VibTip = 3;
        VibKol = 2;
        VibIDs = {0, 1, 3};
        frmPrintV w;
        w.bMod = 0;
        w.bPgg = offered;
        w.Form_Load();
        EXPECT_EQ(w.Выбор[3]->isChecked(), offered);
        EXPECT_EQ(w.Выбор[0]->isChecked(), !offered);
        EXPECT_EQ(w.Отд[3]->isEnabled(), offered);
        EXPECT_FALSE(w.Отд[2]->isEnabled());
        EXPECT_EQ(ticked(w.Отд[3]), (offered ? QStringList{"1", "3"} : QStringList{}));
    }
}

// The first level chosen with the mouse (the specialties of the groups): its list alone opens, «+» ticks it whole,
// and OK hands back that level, its keys and its names.
TEST_F(PrintChooser, TheFirstLevelIsChosenByMouseAndHandedBack) {
    frmPrintV w;
    w.bMod = 0;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.Выбор[1], Qt::LeftButton);
    EXPECT_TRUE(w.Отд[1]->isEnabled());
    EXPECT_FALSE(w.Отд[2]->isEnabled());
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    ASSERT_EQ(w.Отд[1]->topLevelItemCount(), 1);
    const QString specialty = w.Отд[1]->topLevelItem(0)->text(0).trimmed();
    EXPECT_EQ(ticked(w.Отд[2]), QStringList());
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(VibTip, 1);
    EXPECT_EQ(VibKol, 1);
    EXPECT_EQ(VibIDs.value(1), 1);
    EXPECT_EQ(VibText, specialty);
}
