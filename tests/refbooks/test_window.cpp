// The reference book window: activation, filters kept across openings, layout, sorting, keys and the hand-over
// to the record editor.
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "shell/frmMain.h"
#include "window_fixture.h"

TEST_F(Window, ADictionaryRefillsOnActivationOnlyInALaterSecond) {
    auto w = open(5);
    EXPECT_EQ(w->windowTitle(), "Типы аудиторий");
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"Лекционная"}));
    roomType("Актовый зал");

    w->Form_Activate();  // the same second as the load
    EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
    now = now.addMSecs(999);
    w->Form_Activate();  // still the same second of the clock
    EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
    now = now.addSecs(1);
    w->Form_Activate();
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"Актовый зал", "Лекционная"}));

    // A clock set back changes nothing until it passes the last handled second again.
    roomType("Спортзал");
    now = now.addSecs(-60);
    w->Form_Activate();
    EXPECT_EQ(w->Спр->topLevelItemCount(), 2);
    now = now.addSecs(61);
    w->Form_Activate();
    EXPECT_EQ(w->Спр->topLevelItemCount(), 3);
}

// The workload, lesson times and students windows fill their list from their filter: a later activation leaves
// the list as it is, where a dictionary refills.
TEST_F(Window, FilteredWindowsKeepTheirListOnALaterActivation) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    workload({idp, g, idd, idt});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30"}, {"IDG", g}});
    add("SPSTUD", "IDS", {{"FAM", "Иванов"}, {"IDG", g}, {"IDGG", 0}, {"POL", false}});
    settings::SaveSetting("User", "ListIndexUrTime", "0");
    settings::SaveSetting("User", "ListIndexStud", "0");
    for (int kind : {0, 10, 15}) {
        SCOPED_TRACE(kind);
        auto w = open(kind);
        ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
        workload({idp, g, idd, idt, 36});
        add("UR_TIME", "IDUR", {{"IDUR", 2 + kind}, {"NAIM", "10:10"}, {"IDG", g}});
        add("SPSTUD", "IDS", {{"FAM", "Петров"}, {"IDG", g}, {"IDGG", 0}, {"POL", false}});
        now = now.addSecs(5);
        w->Form_Activate();
        EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
        w->Ref();
        EXPECT_GT(w->Спр->topLevelItemCount(), 1);
        DB->Execute("DELETE FROM SPNAGR WHERE CHSEM=36");
        DB->Execute("DELETE FROM UR_TIME WHERE IDUR>1");
        DB->Execute("DELETE FROM SPSTUD WHERE FAM='Петров'");
    }
}

TEST_F(Window, WorkloadRestoresItsViewAndFilterAndStoresThemAtClosing) {
    const int idp = teacher("Смирнова А.А.");
    const int g1 = group("А-1"), g2 = group("Б-2");
    workload({idp, g1, idd, idt, 72, 36, 4});
    workload({idp, g2, idd, idt, 60, 30, 2});
    workload({idp, g2, idd, idt, 40, 20, 1});
    settings::SaveSetting("User", "Tip", "1");
    settings::SaveSetting("User", "ListIndex", "1");

    auto w = open(0);
    EXPECT_EQ(w->view(), 1);
    EXPECT_EQ(w->Метка2[0]->text(), "Г");
    EXPECT_EQ(w->Метка2[0]->toolTip(), "Нагрузка группы");
    EXPECT_EQ(w->Cm1[0]->currentText(), "Б-2");
    EXPECT_EQ(column(w->Спр, 2), (QStringList{"Б-2", "Б-2"}));
    EXPECT_EQ(w->def.SortCol, 2);
    EXPECT_EQ(w->def.SortCol2, 2);
    EXPECT_EQ(w->Label1[1]->text(), "100");
    EXPECT_EQ(w->Label1[3]->text(), "100 (72)");
    EXPECT_EQ(w->Label1[3]->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The view switch goes to the selected row's teacher.
    w->Метка2_MouseDown(0, 1);
    EXPECT_EQ(w->view(), 2);
    w->Метка2_MouseDown(0, 2);
    w->Метка2_MouseDown(0, 2);
    EXPECT_EQ(w->view(), 0);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Смирнова А.А.");
    EXPECT_EQ(w->Спр->topLevelItemCount(), 3);
    EXPECT_EQ(w->Label1[3]->text(), "172");
    w->close();
    EXPECT_EQ(user("Tip"), "0");
    EXPECT_EQ(user("ListIndex"), "0");

    auto again = open(0);
    EXPECT_EQ(again->view(), 0);
    EXPECT_EQ(again->Cm1[0]->currentText(), "Смирнова А.А.");
}

// The workload by groups refreshed after another program took the workload table away: no row and no total of the
// read before stays on show, and the usage log says what could not be read.
TEST_F(Window, AGroupsWorkloadThatCannotBeReadShowsNoStaleTotals) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    workload({idp, g, idd, idt, 72, 36, 4});
    settings::SaveSetting("User", "Tip", "1");
    settings::SaveSetting("User", "ListIndex", "0");
    auto w = open(0);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    ASSERT_EQ(w->Label1[1]->text(), "72");
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPNAGR RENAME TO gone;", nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::remove(dir_.file("logger"));
    w->Ref();
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE gone RENAME TO SPNAGR;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(w->Спр->topLevelItemCount(), 0);
    EXPECT_EQ(w->Label1[1]->text(), "0");
    EXPECT_EQ(w->Label1[3]->text(), "0 (72)");
    EXPECT_EQ(w->Label1[5]->text(), "0");
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains("шаг sprmodel.cpp:")) << log.toStdString();
}

TEST_F(Window, SavedFilterOutOfRangeFallsBackAndNothingChosenStoresNothing) {
    teacher("Смирнова А.А.");
    teacher("Андреев Б.Б.");
    settings::SaveSetting("User", "Tip", "5");
    settings::SaveSetting("User", "ListIndex", "40");
    auto w = open(0);
    EXPECT_EQ(w->view(), 0);
    EXPECT_EQ(w->def.SortCol, 3);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Андреев Б.Б.");

    settings::SaveSetting("User", "ListIndex", "7");
    w->Cm1[0]->setCurrentIndex(-1);
    w->close();
    EXPECT_EQ(user("ListIndex"), "7");
    EXPECT_EQ(user("Tip"), "5");

    // The students window stores -1 with no group chosen.
    auto students = open(15);
    students->Cm1[0]->setCurrentIndex(-1);
    students->close();
    EXPECT_EQ(user("ListIndexStud"), "-1");
}

// A negative view or entry among the saved settings opens the teachers' view on its first entry.
TEST_F(Window, ANegativeSavedViewOrEntryOpensTheFirst) {
    teacher("Смирнова А.А.");
    teacher("Андреев Б.Б.");
    group("А-1");
    settings::SaveSetting("User", "Tip", "-1");
    settings::SaveSetting("User", "ListIndex", "-2");
    auto w = open(0);
    EXPECT_EQ(w->view(), 0);
    EXPECT_EQ(w->Метка2[0]->text(), "П");
    EXPECT_EQ(w->Cm1[0]->currentIndex(), 0);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Андреев Б.Б.");
}

TEST_F(Window, LessonTimesKeepTheirGroupAndTextOrder) {
    const int g1 = group("А-1"), g2 = group("Б-2");
    for (int ur : {2, 10, 1}) add("UR_TIME", "IDUR", {{"IDUR", ur}, {"NAIM", "общее"}, {"IDG", 0}});
    for (int ur : {3, 0}) add("UR_TIME", "IDUR", {{"IDUR", ur}, {"NAIM", "своё"}, {"IDG", g2}});
    (void)g1;
    settings::SaveSetting("User", "ListIndexUrTime", "1");
    auto w = open(10);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Б-2");
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"0", "3"}));
    EXPECT_EQ(column(w->Спр, 3), (QStringList{"-1", "3"}));
    w->Cm1[0]->setCurrentIndex(-1);
    w->Ref();
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"1", "10", "2"}));
    w->Cm1[0]->setCurrentIndex(0);
    w->close();
    EXPECT_EQ(user("ListIndexUrTime"), "0");
}

TEST_F(Window, ColumnClicksSortAndReverse) {
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("Б"), idd, idt, 10});
    workload({idp, group("В"), idd, idt, 30});
    workload({idp, group("А"), idd, idt, 20});
    auto w = open(0);
    EXPECT_EQ(column(w->Спр, 2), (QStringList{"А", "Б", "В"}));  // the teacher view sorts by group
    w->Спр_ColumnClick(1);                                       // the key column: ignored
    EXPECT_EQ(w->def.SortCol, 3);
    w->Спр_ColumnClick(3);  // the current sort column reverses
    EXPECT_TRUE(w->def.SortDesc);
    EXPECT_EQ(column(w->Спр, 2), (QStringList{"В", "Б", "А"}));
    w->Спр_ColumnClick(8);  // another column sorts in the current direction
    EXPECT_EQ(w->def.SortCol, 8);
    EXPECT_TRUE(w->def.SortDesc);
    EXPECT_EQ(column(w->Спр, 7), (QStringList{"30", "20", "10"}));
    w->Спр_ColumnClick(8);
    EXPECT_FALSE(w->def.SortDesc);
    EXPECT_EQ(column(w->Спр, 7), (QStringList{"10", "20", "30"}));
}

TEST_F(Window, LayoutFollowsTheWindowHeight) {
    auto w = open(0);
    w->resize(800, 400);  // 6000 twips high
    w->Form_Resize();
    EXPECT_EQ(w->Спр->geometry(), QRect(3, 40, 793, 200));
    // The linked list ends above the totals, which stand on the bottom edge, whole (their 16 pixels end at 400).
    EXPECT_EQ(w->Спр2->geometry(), QRect(3, 243, 793, 141));
    EXPECT_EQ(w->Label1[0]->y(), 384);
    EXPECT_LE(w->Спр2->geometry().bottom(), w->Label1[0]->y() - 1);
    // The workload's teacher column keeps its minimum in a narrow window, and never cuts its caption; the key
    // columns stay hidden.
    w->resize(200, 400);
    w->Form_Resize();
    EXPECT_GE(w->Спр->columnWidth(1), 1400 / 15);
    EXPECT_GE(w->Спр->columnWidth(1), w->Спр->fontMetrics().horizontalAdvance(QStringLiteral("Преподаватель")));
    EXPECT_EQ(w->Спр->columnWidth(0), 0);
    EXPECT_EQ(w->Спр->columnWidth(18), 0);
    // Too low for the linked list: it keeps its last place.
    w->resize(800, 400);
    w->Form_Resize();
    w->resize(800, 100);
    w->Form_Resize();
    EXPECT_EQ(w->Спр2->geometry(), QRect(3, 243, 793, 141));

    auto other = open(7);
    other->resize(800, 400);
    other->Form_Resize();
    EXPECT_EQ(other->Спр->geometry(), QRect(3, 40, 793, 357));
    EXPECT_FALSE(other->Спр2->isVisibleTo(other.get()));
}

TEST_F(Window, EnterOnALinkedRowRefusesAndF9CopiesIt) {
    const int idp = teacher("Смирнова А.А.");
    const int first = workload({idp, group("А"), idd, idt, 72, 36, 0});
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {first, first});
    workload({idp, group("Б"), idd, idt, 72, 36, 0, first});
    auto w = open(0);
    w->show();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 2);  // the selected row's stream

    ui::Script s{ui::button(ui::vbOK)};
    w->ListKeyDown(13, 0, 0);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0],
              "К сожалению, связанные нагрузки нельзя редактировать. Сначала отвяжите нагрузки, отредактируйте, а "
              "после свяжите обратно.");
    EXPECT_EQ(editorCalls, 0);

    w->ListKeyDown(120, 0, 0);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(editorSaw.kind, 0);
    EXPECT_EQ(editorSaw.id, first);
    EXPECT_TRUE(editorSaw.copy);
    EXPECT_EQ(editorSaw.filter, idp);
}

TEST_F(Window, F9OnAnEmptyListOpensNothing) {
    auto w = open(7);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 0);
    w->ListKeyDown(120, 0, 0);
    w->Toolbar1_ButtonClick("keyCopy");
    EXPECT_EQ(editorCalls, 0);
    // Insert and a double click on the empty list open a new row.
    w->ListKeyDown(45, 0, 0);
    w->Спр_DblClick();
    EXPECT_EQ(editorCalls, 2);
    EXPECT_EQ(editorSaw.id, 0);
    EXPECT_FALSE(editorSaw.copy);
}

TEST_F(Window, LessonZeroEditsWithKeyMinusOneButDoesNotCopy) {
    add("UR_TIME", "IDUR", {{"IDUR", 0}, {"NAIM", "7:30"}, {"IDG", 0}});
    auto w = open(10);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    w->ListKeyDown(13, 0, 0);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(editorSaw.id, -1);
    w->ListKeyDown(120, 0, 0);
    EXPECT_EQ(editorCalls, 1);
}

TEST_F(Window, ASavedRowOfAnotherTeacherBringsTheFilterThere) {
    const int a = teacher("Андреев Б.Б."), b = teacher("Смирнова А.А.");
    const int idg = group("А");
    workload({a, idg, idd, idt});
    auto w = open(0);
    w->show();
    ASSERT_EQ(w->Cm1[0]->currentText(), "Андреев Б.Б.");
    int saved = 0;
    onEditor = [&] {
        workload({b, idg, idd, idt, 10});
        saved = workload({b, idg, idd, idt, 20});
        DialOK = true;
        SprID = saved;
    };
    w->Toolbar1_ButtonClick("keyAdd");
    EXPECT_EQ(w->Cm1[0]->currentText(), "Смирнова А.А.");
    ASSERT_EQ(w->Спр->selectedItems().size(), 1);
    EXPECT_EQ(w->Спр->selectedItems()[0]->text(18), QString::number(saved));

    // A cancelled editor leaves the list as it was.
    onEditor = [] { DialOK = false; };
    w->Toolbar1_ButtonClick("keyAdd");
    EXPECT_EQ(w->Спр->topLevelItemCount(), 2);
}

// A row saved by Insert in the groups' or the classrooms' view brings the filter to the row's group or classroom
// and stands on it; a row saved without a classroom leaves the classrooms' filter where it was.
TEST_F(Window, ASavedRowBringsTheFilterToItsGroupOrClassroom) {
    const int idp = teacher("Смирнова А.А.");
    const int a = group("А-1"), b = group("Б-2");
    Load first{idp, a, idd, idt};
    first.ida = room("101", idt);
    workload(first);
    Load elsewhere{idp, b, idd, idt, 10};
    elsewhere.ida = room("204", idt);
    const Load roomless{idp, b, idd, idt, 20};
    const struct {
        const char* view;
        Load saved;
        QString before, after;
        bool standsOnIt;
    } cases[] = {
        {"1", elsewhere, "А-1", "Б-2", true},
        {"2", elsewhere, "101", "204", true},
        {"2", roomless, "101", "101", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " → " + c.after.toStdString());
        settings::SaveSetting("User", "Tip", c.view);
        settings::SaveSetting("User", "ListIndex", "0");
        auto w = open(0);
        w->show();
        ASSERT_EQ(w->Cm1[0]->currentText(), c.before);
        int saved = 0;
        onEditor = [&] {
            saved = workload(c.saved);
            DialOK = true;
            SprID = saved;
        };
        w->Спр->setFocus();
        QTest::keyClick(w->Спр, Qt::Key_Insert);
        ASSERT_EQ(editorCalls, 1);
        EXPECT_EQ(w->Cm1[0]->currentText(), c.after);
        QStringList selected;
        for (QTreeWidgetItem* item : w->Спр->selectedItems()) selected << item->text(w->def.n());
        EXPECT_EQ(selected.contains(QString::number(saved)), c.standsOnIt) << selected.join(',').toStdString();
        DB->Execute("DELETE FROM SPNAGR WHERE IDN=?", {saved});
        editorCalls = 0;
    }
}

TEST_F(Window, DeletingTheWholeWorkload) {
    struct Case {
        const char* name;
        bool lesson;  // a lesson (not a ban) in timetable version 3
        QList<int> answers;
        int rowsLeft;
    };
    const QStringList questions = {"Удалить всю нагрузку?",
                                   "Будут удалены ВСЕ записи у ВСЕХ преподавателей и групп. Вы уверены?",
                                   "Подтвердите удаление нагрузки. Удаляем?"};
    const Case cases[] = {
        {"a lesson refuses", true, {ui::vbOK}, 2},
        {"three yes", false, {ui::vbYes, ui::vbYes, ui::vbYes}, 0},
        {"no first", false, {ui::vbNo}, 2},
        {"no last", false, {ui::vbYes, ui::vbYes, ui::vbNo}, 2},
    };
    const int idp = teacher("Смирнова А.А.");
    for (const Case& c : cases) {
        DB->Execute("DELETE FROM SPNAGR");
        DB->Execute("DELETE FROM UROKI");
        const int idn = workload({idp, group(c.name), idd, idt});
        workload({idp, group(QString(c.name) + "2"), idd, idt});
        lesson(idn, 3, !c.lesson, idp);
        lesson(idn, 0, true, idp);
        auto w = open(0);
        ui::Script s;
        for (int a : c.answers) s.add(ui::button(a));
        w->Toolbar1_ButtonClick("keyAllDay");
        EXPECT_EQ(RecCount("SELECT * FROM SPNAGR"), c.rowsLeft) << c.name;
        if (c.lesson) {
            EXPECT_EQ(s.messages(), QStringList{"Нельзя удалить всю нагрузку, пока есть назначенные занятия."});
            EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly + ui::vbCritical);
        } else {
            EXPECT_EQ(s.messages(), questions.mid(0, c.answers.size())) << c.name;
            EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + 256);
        }
        if (c.rowsLeft == 0) {
            EXPECT_EQ(w->Спр->topLevelItemCount(), 0);
        }
    }
}

TEST_F(Window, KeysReachTheRightCommands) {
    int deletes = 0, links = 0;
    QTreeWidget* deletedFrom = nullptr;
    frmSPRAV::hooks().deleteRows = [&](frmSPRAV&, QTreeWidget* lv) {
        ++deletes;
        deletedFrom = lv;
    };
    frmSPRAV::hooks().linkWorkloads = [&](frmSPRAV&, QTreeWidget*) { ++links; };
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А"), idd, idt});
    auto w = open(0);
    w->show();
    w->ListKeyDown(46, 0, 1);
    EXPECT_EQ(deletedFrom, w->Спр2);
    w->ListKeyDown(46, 2, 0);
    EXPECT_EQ(links, 1);
    // A tool bar key acts on the linked list when it has the focus.
    w->Спр2->setFocus();
    w->Toolbar1_ButtonClick("keyDel");
    EXPECT_EQ(deletedFrom, w->Спр2);
    w->ListKeyDown(27, 0, 1);
    EXPECT_EQ(w->focusWidget(), w->Спр);
    w->ListKeyDown(27, 0, 0);
    EXPECT_EQ(w->focusWidget(), w->Cm1[0]);
    EXPECT_EQ(deletes, 2);

    auto other = open(7);
    other->ListKeyDown(46, 2, 0);
    EXPECT_EQ(links, 1);
    // Only the workload window has the lesson journal's key.
    EXPECT_FALSE(other->Form_KeyDown(120, 2));
    EXPECT_TRUE(w->Form_KeyDown(120, 2));
}

TEST_F(Window, ToolBarShowsTheKindsButtons) {
    auto w = open(16);
    QStringList visible;
    for (QAction* a : w->Toolbar1->actions())
        if (a->isVisible()) visible << a->objectName();
    EXPECT_EQ(visible, (QStringList{"keyAdd", "keyEdit", "keyCopy", "keyDel"}));
    EXPECT_EQ(w->Toolbar1->actions().size(), 17);
    EXPECT_EQ(w->SprKind(), 16);
}

TEST_F(Window, StudentsFilterByGroupAndSubgroup) {
    const int a = group("А-1"), b = group("Б-2");
    for (int gg : {0, 1, 2, 1})
        add("SPSTUD", "IDS", {{"FAM", "Студент" + QString::number(gg)}, {"IDG", b}, {"IDGG", gg}, {"POL", false}});
    add("SPSTUD", "IDS", {{"FAM", "Чужой"}, {"IDG", a}, {"IDGG", 0}, {"POL", false}});
    settings::SaveSetting("User", "ListIndexStud", "1");
    auto w = open(15);
    EXPECT_TRUE(w->Cm1[1]->isVisibleTo(w.get()));
    QStringList entries;
    for (int i = 0; i < w->Cm1[1]->count(); ++i) entries << w->Cm1[1]->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Все подгруппы", "0 (группа полностью)", "1", "2"}));
    EXPECT_EQ(w->Cm1[1]->currentIndex(), 0);
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"Студент0", "Студент1", "Студент1", "Студент2"}));
    w->Cm1[1]->setCurrentIndex(1);  // the whole group only
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"Студент0"}));
    w->Cm1[1]->setCurrentIndex(2);
    EXPECT_EQ(column(w->Спр, 5), (QStringList{"1", "1"}));
    // The view letter does not switch in the students window.
    w->Метка2_MouseDown(0, 1);
    EXPECT_EQ(w->Метка2[0]->text(), "Г");
}

// The students' window opened again takes back both its filters, the group and the subgroup, and the order the
// user chose; the view a state names is the workload's alone and leaves the students' window as it is.
TEST_F(Window, TheStudentsWindowTakesBackBothFiltersAndItsOrder) {
    const int a = group("А-1"), b = group("Б-2");
    for (const char* fam : {"Борисов", "Андреев", "Власов"})
        add("SPSTUD", "IDS", {{"FAM", fam}, {"IDG", b}, {"IDGG", 1}, {"POL", false}});
    add("SPSTUD", "IDS", {{"FAM", "Целый"}, {"IDG", b}, {"IDGG", 0}, {"POL", false}});
    add("SPSTUD", "IDS", {{"FAM", "Чужой"}, {"IDG", a}, {"IDGG", 1}, {"POL", false}});
    auto w = open(15);
    ASSERT_EQ(w->Cm1[0]->currentText(), "А-1");
    ASSERT_EQ(column(w->Спр, 1), QStringList{"Чужой"});
    w->restoreView({{"view", 1},
                    {"filter", QVariantList{1, 2, 0}},  // Б-2, subgroup 1; a third entry is no filter's
                    {"sortColumn", 2},
                    {"descending", true}});
    EXPECT_EQ(w->Cm1[0]->currentText(), "Б-2");
    EXPECT_EQ(w->Cm1[1]->currentText(), "1");
    EXPECT_EQ(column(w->Спр, 1), (QStringList{"Власов", "Борисов", "Андреев"}));
    EXPECT_EQ(w->Метка2[0]->text(), "Г");
    EXPECT_EQ(w->viewState().value("filter"), (QVariantList{1, 2}));
}

TEST_F(Window, TypingInTheFilterChoosesAndRefills) {
    const int s = teacher("Смирнова А.А.");
    teacher("Андреев Б.Б.");
    workload({s, group("А"), idd, idt});
    auto w = open(0);
    ASSERT_EQ(w->Cm1[0]->currentText(), "Андреев Б.Б.");
    EXPECT_EQ(w->Спр->topLevelItemCount(), 0);
    QLineEdit* edit = w->Cm1[0]->lineEdit();
    edit->setText("см");
    emit edit->textEdited("см");
    EXPECT_EQ(w->Cm1[0]->currentText(), "Смирнова А.А.");
    EXPECT_EQ(w->Спр->topLevelItemCount(), 1);

    // Leaving the combo with a text that matches nothing clears it and keeps the list.
    edit->setText("xyz");
    ComboAutoFind(w->Cm1[0]);
    EXPECT_EQ(w->Cm1[0]->currentText(), "");
    EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
}

TEST_F(Window, ImportHandsOverTheKindAndTheLessonTimesGroup) {
    const int idg = group("А-1");
    QList<int> seen;
    frmSPRAV::hooks().import = [&] {
        seen << TipSpr << SprFiltrID;
        add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30"}, {"IDG", idg}});
    };
    auto w = open(10);
    ASSERT_EQ(w->Cm1[0]->currentText(), "А-1");
    w->Toolbar1_ButtonClick("keyImp");
    EXPECT_EQ(seen, (QList<int>{10, idg}));
    EXPECT_EQ(column(w->Спр, 2), (QStringList{"8:30"}));
}

TEST_F(Window, F1OpensTheManualInEveryKind) {
    for (int kind : {0, 7}) {
        auto w = open(kind);
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_TRUE(w->Form_KeyDown(112, 1));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_TRUE(s.messages()[0].startsWith("Руководство пользователя не найдено.")) << kind;
    }
}

// The workload window as a user drives it with the keyboard and the mouse: each key of the list reaches its
// command, Esc and Enter move between the filter and the lists, a double click edits the row under the pointer, and
// a click on the view letter switches the view to the selected row's group and back.
TEST_F(Window, TheListAnswersTheKeysAndTheMouseOfAUser) {
    int deletes = 0, links = 0;
    frmSPRAV::hooks().deleteRows = [&](frmSPRAV&, QTreeWidget*) { ++deletes; };
    frmSPRAV::hooks().linkWorkloads = [&](frmSPRAV&, QTreeWidget*) { ++links; };
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А-1"), idd, idt, 72});
    workload({idp, group("Б-2"), idd, idt, 36});
    auto w = open(0);
    w->resize(900, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const auto keyOf = [&](int row) { return list->topLevelItem(row)->text(18).toInt(); };

    // A double click on the second row edits that row.
    // A double click is a click, then the second press that the system reports as a double click.
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(editorSaw.id, keyOf(1));
    EXPECT_FALSE(editorSaw.copy);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int editorCalls, deletes, links;
        int id;  // the key the editor is given; -1 when it is not opened
        bool copy;
        QString message;
    };
    const int current = keyOf(1);
    const Case cases[] = {
        {"Enter edits", Qt::Key_Return, Qt::NoModifier, 1, 0, 0, current, false, {}},
        {"the keypad's Enter edits", Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0, current, false, {}},
        {"Insert adds", Qt::Key_Insert, Qt::NoModifier, 1, 0, 0, 0, false, {}},
        {"F9 copies", Qt::Key_F9, Qt::NoModifier, 1, 0, 0, current, true, {}},
        {"Delete deletes", Qt::Key_Delete, Qt::NoModifier, 0, 1, 0, -1, false, {}},
        {"Ctrl+Delete links", Qt::Key_Delete, Qt::ControlModifier, 0, 0, 1, -1, false, {}},
        {"Shift+Delete does nothing", Qt::Key_Delete, Qt::ShiftModifier, 0, 0, 0, -1, false, {}},
        {"F1 opens the manual", Qt::Key_F1, Qt::NoModifier, 0, 0, 0, -1, false,
         QStringLiteral("Руководство пользователя не найдено.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(1));
        editorCalls = deletes = links = 0;
        editorSaw = {};
        ui::Script s;
        if (!c.message.isEmpty()) s.add(ui::button(ui::vbOK));
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(editorCalls, c.editorCalls);
        EXPECT_EQ(deletes, c.deletes);
        EXPECT_EQ(links, c.links);
        if (c.id >= 0) {
            EXPECT_EQ(editorSaw.id, c.id);
            EXPECT_EQ(editorSaw.copy, c.copy);
        }
        EXPECT_EQ(s.messages().size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty() && !s.messages().isEmpty()) {
            EXPECT_TRUE(s.messages()[0].startsWith(c.message));
        }
    }

    // Esc leaves the list for the filter, Enter in the filter comes back without choosing again; Esc in the
    // linked rows' list goes to the main list.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(w->focusWidget(), w->Cm1[0]);
    const QString chosen = w->Cm1[0]->currentText();
    QTest::keyClick(w->Cm1[0]->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), list);
    EXPECT_EQ(w->Cm1[0]->currentText(), chosen);
    w->Спр2->setFocus();
    QTest::keyClick(w->Спр2, Qt::Key_Escape);
    EXPECT_EQ(w->focusWidget(), list);

    // The view letter: a left click goes on to the groups' view, on the selected row's group; a right click back.
    ASSERT_EQ(w->view(), 0);
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(1));
    list->topLevelItem(1)->setSelected(true);
    const QString group = list->topLevelItem(1)->text(2);
    QTest::mouseClick(w->Метка2[0], Qt::LeftButton);
    EXPECT_EQ(w->view(), 1);
    EXPECT_EQ(w->Метка2[0]->text(), "Г");
    EXPECT_EQ(w->Cm1[0]->currentText(), group);
    QTest::mouseClick(w->Метка2[0], Qt::RightButton);
    EXPECT_EQ(w->view(), 0);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Смирнова А.А.");
}

// A right click on a row of the list opens the main window's menu of reference book commands where the mouse is; a
// left click selects and opens nothing.
TEST_F(Window, ARightClickOnTheListOpensTheReferenceBookMenu) {
    teacher("Смирнова А.А.");
    teacher("Петров П.П.");
    auto* main = new frmMain;
    main->show();
    QMenu* menu = main->subMenu("mnuDeySpr");
    ASSERT_NE(menu, nullptr);
    auto w = open(3);
    w->resize(700, 400);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_FALSE(items.isEmpty());
    menu->close();
    EXPECT_EQ(editorCalls, 0);
    w.reset();
    delete main;
}

// A student added in another group's list (Insert in the list): the filter goes to the group the student was stored
// in and the new row is selected.
TEST_F(Window, AStudentSavedInAnotherGroupBringsTheFilterThere) {
    const int a = group("А-1"), b = group("Б-2");
    add("SPSTUD", "IDS", {{"FAM", "Иванов"}, {"IDG", a}, {"IDGG", 0}, {"POL", false}});
    settings::SaveSetting("User", "ListIndexStud", "0");
    auto w = open(15);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->Cm1[0]->currentText(), "А-1");
    int saved = 0;
    onEditor = [&] {
        saved = add("SPSTUD", "IDS", {{"FAM", "Петров"}, {"IDG", b}, {"IDGG", 0}, {"POL", false}});
        DialOK = true;
        SprID = saved;
    };
    w->Спр->setFocus();
    QTest::keyClick(w->Спр, Qt::Key_Insert);
    EXPECT_EQ(editorCalls, 1);
    EXPECT_EQ(w->Cm1[0]->currentText(), "Б-2");
    EXPECT_EQ(column(w->Спр, 1), QStringList{"Петров"});
    ASSERT_EQ(w->Спр->selectedItems().size(), 1);
    EXPECT_EQ(w->Спр->selectedItems()[0]->text(1), "Петров");
}

namespace {
// Types `text` into `w` key by key, as a keyboard would: each key carries its letter.
void typeInto(QWidget* w, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
}
}  // namespace

// Letters typed into a list find the row: in the column the list is ordered by, else in the other shown columns;
// the same letter again steps to the next such row, round to the top; within the typing interval the letters
// (a space too) make one prefix that may still fit the current row.
TEST_F(Window, LettersTypedIntoTheListFindTheRow) {
    const int keptInterval = QApplication::keyboardInputInterval();
    struct Restore {
        int v;
        ~Restore() { QApplication::setKeyboardInputInterval(v); }
    } restore{keptInterval};
    // Listed by name: Петров, Сидоров А., Сидоров Б., Смирнова; the list is ordered by the tab number column.
    for (auto [tab, name] : std::initializer_list<std::pair<const char*, const char*>>{
             {"301", "Петров П.П."}, {"102", "Сидоров А.А."}, {"103", "Сидоров Б.Б."}, {"201", "Смирнова В.В."}})
        add("SPPREP", "IDP", {{"FAMIO", name}, {"TABNOM", tab}, {"IDK", 0}, {"IDA", 0}});
    auto w = open(3);
    w->resize(800, 400);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    ASSERT_EQ(column(list, 2), (QStringList{"Петров П.П.", "Сидоров А.А.", "Сидоров Б.Б.", "Смирнова В.В."}));
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    const auto at = [&] { return list->currentItem() ? list->currentItem()->text(2) : QString(); };

    struct Step {
        const char* typed;
        bool oneInterval;  // typed within the interval of the keys before it (else after a pause)
        const char* row;   // the row then current and selected
    };
    const Step steps[] = {
        {"с", false, "Сидоров А.А."},    // no tab number begins with it: the names column finds it
        {"с", false, "Сидоров Б.Б."},    // the same letter after a pause: the next row
        {"с", true, "Смирнова В.В."},    // the same letter alone at once: the next row too
        {"с", false, "Сидоров А.А."},    // from the last row round to the top
        {"2", false, "Смирнова В.В."},   // the column the list is ordered by comes first
        {"1", false, "Сидоров А.А."},    // "102", the first after the current row
        {"10", false, "Сидоров Б.Б."},   // a new letter looks from the next row, the next ones from there
        {"сидоров", false, "Сидоров А.А."},
        {" б", true, "Сидоров Б.Б."},    // the space goes on with the prefix
        {"ж", false, "Сидоров Б.Б."},    // nothing begins with it: the row stays
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        const QString typed = QString::fromUtf8(s.typed);
        QApplication::setKeyboardInputInterval(s.oneInterval ? 24 * 3600 * 1000 : 0);
        // The first letter of a step starts after a pause unless the step goes on; the others go on at once.
        typeInto(list, typed.left(1));
        QApplication::setKeyboardInputInterval(24 * 3600 * 1000);
        typeInto(list, typed.mid(1));
        EXPECT_EQ(at(), QString::fromUtf8(s.row));
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems()[0], list->currentItem());
    }
}

// The teachers' table of an older file, without the column of addresses, still lists its teachers with that column
// empty; ordered by that column, the refreshed list (Вид → Обновить) keeps every row.
TEST_F(Window, ATableWithoutOneOfItsColumnsListsItsRowsWithThatColumnEmpty) {
    teacher("Смирнова А.А.");
    teacher("Андреев Б.Б.");
    DB->Execute("ALTER TABLE SPPREP DROP COLUMN ADRESS;");
    auto w = open(3);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->Спр->headerItem()->text(5), "Адрес");
    EXPECT_EQ(column(w->Спр, 2), (QStringList{"Андреев Б.Б.", "Смирнова А.А."}));
    EXPECT_EQ(column(w->Спр, 5), (QStringList{"", ""}));
    QHeaderView* header = w->Спр->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + header->sectionSize(5) / 2, header->height() / 2));
    ASSERT_EQ(w->def.SortCol, 6);
    w->Ref();
    QStringList names = column(w->Спр, 2);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Андреев Б.Б.", "Смирнова А.А."}));
    EXPECT_EQ(column(w->Спр, 5), (QStringList{"", ""}));
}

// Letters typed into the linked rows' list find its rows as in the main list; a space typed after a pause finds
// nothing and moves nothing.
TEST_F(Window, LettersTypedIntoTheLinkedRowsListFindTheRow) {
    const int keptInterval = QApplication::keyboardInputInterval();
    struct Restore {
        int v;
        ~Restore() { QApplication::setKeyboardInputInterval(v); }
    } restore{keptInterval};
    QApplication::setKeyboardInputInterval(0);  // every letter after a pause
    const int idp = teacher("Смирнова А.А.");
    const int a = workload({idp, group("А-1"), idd, idt});
    for (const char* g : {"Б-2", "В-3"}) workload({idp, group(g), idd, idt, 72, 36, 0, a});
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {a, a});
    auto w = open(0);
    w->resize(1000, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QTreeWidget* linked = w->Спр2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return linked->topLevelItemCount() == 3; }, 5000));
    linked->setFocus();
    const auto at = [&] { return linked->currentItem() ? linked->currentItem()->text(2) : QString(); };
    const struct {
        const char* typed;
        const char* row;
    } steps[] = {{"в", "В-3"}, {" ", "В-3"}, {"б", "Б-2"}, {"а", "А-1"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        typeInto(linked, QString::fromUtf8(step.typed));
        EXPECT_EQ(at(), QString::fromUtf8(step.row));
    }
    EXPECT_EQ(editorCalls, 0);
}

// The view a workload window hands over when the program reopens it (after another database file, say) comes back
// whole in the new window: the view letter, the filter entry, and the order the user chose; an empty hand-over and
// a filter entry the new list no longer has change nothing.
TEST_F(Window, AWorkloadWindowTakesBackTheViewItHandedOver) {
    const int idp = teacher("Смирнова А.А.");
    const int a = group("А-1"), b = group("Б-2");
    workload({idp, a, idd, idt, 72});
    workload({idp, b, idd, idt, 10});
    workload({idp, b, idd, idt, 30});
    workload({idp, b, idd, idt, 20});
    auto first = open(0);
    first->resize(900, 500);
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
    ASSERT_EQ(first->view(), 0);
    QTest::mouseClick(first->Метка2[0], Qt::LeftButton);  // to the groups' view
    ASSERT_EQ(first->view(), 1);
    first->Cm1[0]->setCurrentIndex(first->Cm1[0]->findText("Б-2"));
    first->Спр_ColumnClick(8);  // by the hours, and then the other way
    first->Спр_ColumnClick(8);
    ASSERT_TRUE(first->def.SortDesc);
    const QStringList hours = column(first->Спр, 7);
    ASSERT_EQ(hours, (QStringList{"30", "20", "10"}));
    const QVariantMap state = first->viewState();
    first.reset();

    auto again = open(0);
    ASSERT_EQ(again->view(), 0);
    again->restoreView({});
    EXPECT_EQ(again->view(), 0);
    EXPECT_EQ(again->Метка2[0]->text(), "П");

    again->restoreView(state);
    EXPECT_EQ(again->view(), 1);
    EXPECT_EQ(again->Метка2[0]->text(), "Г");
    EXPECT_EQ(again->Cm1[0]->currentText(), "Б-2");
    EXPECT_EQ(again->def.SortCol, 8);
    EXPECT_TRUE(again->def.SortDesc);
    EXPECT_EQ(column(again->Спр, 7), hours);

    // An entry beyond the filter's list leaves the filter where it is.
    auto third = open(0);
    ASSERT_EQ(third->Cm1[0]->currentText(), "Смирнова А.А.");
    third->restoreView({{"view", 0}, {"filter", QVariantList{7, -1}}, {"sortColumn", 3}, {"descending", false}});
    EXPECT_EQ(third->view(), 0);
    EXPECT_EQ(third->Cm1[0]->currentText(), "Смирнова А.А.");
    EXPECT_EQ(third->Спр->topLevelItemCount(), 4);
}

// A click on the view letter with no row selected takes the filter to the first entry of the new view, not to the
// object of the row that is current without being selected.
TEST_F(Window, TheViewLetterWithNoRowSelectedGoesToTheFirstEntry) {
    const int idp = teacher("Смирнова А.А.");
    room("101", idt);
    const int far = room("204", idt);
    Load l{idp, group("А-1"), idd, idt};
    l.ida = far;
    workload(l);
    settings::SaveSetting("User", "Tip", "1");  // the groups' view
    auto w = open(0);
    w->resize(900, 500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    w->Спр->clearSelection();
    ASSERT_EQ(w->view(), 1);
    QTest::mouseClick(w->Метка2[0], Qt::LeftButton);  // on to the classrooms
    ASSERT_EQ(w->view(), 2);
    EXPECT_EQ(w->Cm1[0]->currentIndex(), 0);
    EXPECT_EQ(w->Cm1[0]->currentText(), "101");
}

// The tool bar's buttons of the workload and students windows hand the list to their commands.
TEST_F(Window, ToolBarButtonsReachTheirCommands) {
    int links = 0, copies = 0, own = 0;
    QTreeWidget* linkedIn = nullptr;
    frmSPRAV::hooks().linkWorkloads = [&](frmSPRAV&, QTreeWidget* lv) {
        ++links;
        linkedIn = lv;
    };
    frmSPRAV::hooks().copyToGroups = [&](frmSPRAV&, QTreeWidget*) { ++copies; };
    frmSPRAV::hooks().individualTimetables = [&](frmSPRAV& w) { own += w.def.Kind; };
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А-1"), idd, idt});
    const auto click = [](frmSPRAV& w, const char* key) {
        QAction* a = w.Toolbar1->findChild<QAction*>(QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        QWidget* button = w.Toolbar1->widgetForAction(a);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    auto w = open(0);
    w->resize(1000, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    click(*w, "keyNagrLock");
    EXPECT_EQ(links, 1);
    EXPECT_EQ(linkedIn, w->Спр);
    click(*w, "keyCopyTo");
    EXPECT_EQ(copies, 1);
    // The analysis needs the main window: with none, nothing opens and nothing is asked.
    {
        ui::Script s;
        click(*w, "keyAnl");
        EXPECT_TRUE(s.messages().isEmpty());
    }

    group("Б-2");
    auto students = open(15);
    students->resize(760, 420);
    students->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(students.get()));
    click(*students, "keyIndRasp");
    EXPECT_EQ(own, 15);
    // Without its command the button does nothing.
    frmSPRAV::hooks().individualTimetables = {};
    click(*students, "keyIndRasp");
    EXPECT_EQ(own, 15);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(copies, 1);
}

// With the main window there, the workload window's analysis button opens the analysis of the view shown: the
// teachers', the groups' or the classrooms' workload, each a click on the view letter further. The analysis window
// is a stand-in here that notes the kind it was opened for.
TEST_F(Window, TheAnalysisButtonOpensTheAnalysisOfTheViewShown) {
    testutil::Override<int> tipAnlKept(TipAnl, -1);
    QList<int> opened;
    RegisterChildWindow("frmAnl", [&opened] {
        opened << TipAnl;
        return new ChildWindow("frmAnl");
    });
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А-1"), idd, idt});
    auto* main = new frmMain;
    main->show();
    auto w = open(0);
    w->resize(1000, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QWidget* button = w->Toolbar1->widgetForAction(w->Toolbar1->findChild<QAction*>("keyAnl"));
    ASSERT_NE(button, nullptr);
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(view);
        ASSERT_EQ(w->view(), view);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == view + 1; }, 10000));
        EXPECT_EQ(opened.back(), view);
        QTest::mouseClick(w->Метка2[0], Qt::LeftButton);
    }
    w.reset();
    delete main;
    UnregisterChildWindow("frmAnl");
}

// Esc in the list goes to the filter in the students window as in the workload window; the other windows, lesson
// times included, keep the keyboard in the list. A key the list has no command for (Backspace) does nothing.
TEST_F(Window, EscInTheListGoesToTheFilterOnlyWhereTheFilterIsTheWindowsOwn) {
    const int g = group("А-1");
    add("SPSTUD", "IDS", {{"FAM", "Иванов"}, {"IDG", g}, {"IDGG", 0}, {"POL", false}});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30"}, {"IDG", g}});
    settings::SaveSetting("User", "ListIndexUrTime", "0");
    settings::SaveSetting("User", "ListIndexStud", "0");
    const struct {
        int kind;
        bool toFilter;
    } cases[] = {{15, true}, {10, false}, {7, false}};
    add("SPKAF", "IDK", {{"NAIM", "Кафедра А"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = open(c.kind);
        w->resize(760, 420);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_GE(w->Спр->topLevelItemCount(), 1);
        w->Спр->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->Спр->hasFocus(); }, 5000));
        ui::Script none;
        QTest::keyClick(w->Спр, Qt::Key_Backspace);
        EXPECT_TRUE(w->Спр->hasFocus());
        EXPECT_EQ(editorCalls, 0);
        QTest::keyClick(w->Спр, Qt::Key_Escape);
        EXPECT_EQ(w->focusWidget() == w->Cm1[0], c.toFilter);
        EXPECT_EQ(w->Спр->hasFocus(), !c.toFilter);
        EXPECT_TRUE(none.messages().isEmpty());
    }
}

// Enter in the students' subgroup filter, as in their group filter, hands the keyboard to the list and leaves the
// entry chosen as it was.
TEST_F(Window, EnterInTheStudentsSubgroupFilterGoesToTheList) {
    const int g = group("А-1");
    for (int gg : {0, 1})
        add("SPSTUD", "IDS", {{"FAM", "Студент" + QString::number(gg)}, {"IDG", g}, {"IDGG", gg}, {"POL", false}});
    settings::SaveSetting("User", "ListIndexStud", "0");
    auto w = open(15);
    w->resize(760, 420);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Cm1[1]->setCurrentIndex(2);  // subgroup 1
    ASSERT_EQ(column(w->Спр, 1), QStringList{"Студент1"});
    for (QComboBox* filter : {w->Cm1[1], w->Cm1[0]}) {
        SCOPED_TRACE(filter == w->Cm1[1] ? "subgroup" : "group");
        QWidget* box = filter->lineEdit() ? static_cast<QWidget*>(filter->lineEdit()) : filter;
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
        ui::Script none;
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(w->Спр->hasFocus());
        EXPECT_EQ(w->Cm1[1]->currentIndex(), 2);
        EXPECT_EQ(column(w->Спр, 1), QStringList{"Студент1"});
        EXPECT_EQ(editorCalls, 0);
        EXPECT_TRUE(none.messages().isEmpty());
    }
}

// A right click on the workload's linked rows opens the reference book menu as on the main list; a middle click on
// either opens nothing.
TEST_F(Window, TheLinkedRowsListOpensTheMenuAndAMiddleClickNothing) {
    const int idp = teacher("Смирнова А.А.");
    const int a = workload({idp, group("А-1"), idd, idt});
    workload({idp, group("Б-2"), idd, idt, 72, 36, 0, a});
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {a, a});
    auto* main = new frmMain;
    main->show();
    QMenu* menu = main->subMenu("mnuDeySpr");
    ASSERT_NE(menu, nullptr);
    auto w = open(0);
    w->resize(1000, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->Спр;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Спр2->topLevelItemCount() > 0; }, 5000));
    const QPoint linked = w->Спр2->visualItemRect(w->Спр2->topLevelItem(0)).center();
    QTest::mouseClick(w->Спр2->viewport(), Qt::MiddleButton, {}, linked);
    QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(w->Спр2->viewport(), Qt::RightButton, {}, linked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    menu->close();
    EXPECT_EQ(editorCalls, 0);
    w.reset();
    delete main;
}
