// The fulfilment report on a small institution: the summary's figures per teacher, group and classroom, the
// detail rows with their days and substitutions, the deferred store of a new report date, the mode, the
// refresh on activation and the lesson journal of a row.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "data/lookups.h"
#include "pfdb.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "reports/frmAnl.h"
#include "shell/frmMain.h"

namespace {

class Fulfilment : public PfDb {
protected:
    // The window as the first activation leaves it.
    std::unique_ptr<frmPF> open() {
        auto w = std::make_unique<frmPF>();
        w->Form_Activate();
        return w;
    }
    static void select(QTreeWidget* lv, const QString& key, int column) {
        lv->clearSelection();
        QTreeWidgetItem* it = rowOf(lv, column, key);
        ASSERT_TRUE(it) << key.toStdString();
        lv->setCurrentItem(it);
        it->setSelected(true);
    }
};

}  // namespace

TEST_F(Fulfilment, TheSummaryCountsAStreamOnceAndATeachersOwnLessons) {
    KolNed = 2;
    auto w = open();
    const QTreeWidget* lv = w->summary();
    EXPECT_EQ(w->windowTitle(), "Выполнение нагрузки на 20.10.2022");
    EXPECT_EQ(lv->headerItem()->text(1), "Преподаватель");
    EXPECT_EQ(lv->headerItem()->text(11), "План в 2 нед., час.");
    EXPECT_EQ(lv->headerItem()->text(12), "Факт в 2 нед., час.");
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    // 10 lessons of his own and 3 stream lessons (given to two groups at once) before the report date: 26 hours.
    const QTreeWidgetItem* ivanov = rowOf(lv, 14, "1");
    ASSERT_TRUE(ivanov);
    EXPECT_EQ(cells(ivanov, 1, 13),
              (QStringList{"Иванов", "108", "26", "26", "82", "24", "24", "2", "108", "0,62", "7,4", "12", "4,6"}));
    // His stand-in lesson counts for Петров, who taught it.
    EXPECT_EQ(rowOf(lv, 14, "2")->text(4), "2");
    // Without workload: blanks, and the hours the teacher gave all the same.
    EXPECT_EQ(cells(rowOf(lv, 14, "3"), 1, 6), (QStringList{"Сидоров", " ", " ", "0", " ", " "}));

    // Groups: ИС-13's two rows of one stream with equal figures show one plan, beside Иванов's stream row.
    w->Метка2_MouseDown(1);
    EXPECT_EQ(w->modeLabel()->text(), "Г");
    EXPECT_EQ(w->modeLabel()->toolTip(), "По группам");
    EXPECT_EQ(lv->headerItem()->text(1), "Группа");
    EXPECT_EQ(cells(rowOf(lv, 1, "ИС-13"), 2, 4), (QStringList{"66", "10", "10"}));

    // Classrooms: a classroom counts the rows that name it.
    w->Метка2_MouseDown(1);
    EXPECT_EQ(w->modeLabel()->text(), "А");
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(cells(rowOf(lv, 14, "2"), 1, 2), (QStringList{"202 корп. 2", "36"}));
    EXPECT_EQ(cells(rowOf(lv, 14, "4"), 1, 3), (QStringList{"204 корп. 2", " ", " "}));
}

TEST_F(Fulfilment, TheDetailShowsDaysLeftAndTheRowsATeacherStoodInOn) {
    KolUr = 2;
    auto w = open();
    select(w->summary(), "2", 14);
    const QTreeWidget* d = w->breakdown();
    EXPECT_EQ(KolUr, 4);
    ASSERT_EQ(d->topLevelItemCount(), 4);
    // The row that ended in September: no days left, no study days.
    const QTreeWidgetItem* ended = rowOf(d, 31, "20");
    ASSERT_TRUE(ended);
    EXPECT_EQ(cells(ended, 19, 21), (QStringList{"01.09.2022", "30.09.2022", "0"}));
    EXPECT_EQ(ended->text(26), "0,0");
    // A row that starts after the report date counts from its own start: 68 days, less 4 off, 1 banned day
    // and 6 banned lessons over 4 a day.
    const QTreeWidgetItem* later = rowOf(d, 31, "21");
    EXPECT_EQ(later->text(21), "68");
    EXPECT_EQ(later->text(26), "61,5");
    EXPECT_EQ(cells(later, 11, 18), (QStringList{"13", "6", "-2", "67", "0,25", "3,0", "4", "1,0"}));
    // The stand-in lesson on Иванов's row: Петров's name, Иванов named in the tip, his hours in column 9.
    const QTreeWidgetItem* sub = d->topLevelItem(3);
    EXPECT_EQ(cells(sub, 1, 10),
              (QStringList{"Петров", "ИС-11", "0", "Математика", "101", "Лекционная", " ", " ", "2", " "}));
    EXPECT_EQ(sub->toolTip(1), "Закрепленный преподаватель: Иванов");

    // Two selected rows with the filter down: nothing; with it up, the first of them, no substitutions.
    w->summary()->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(d->topLevelItemCount(), 0);
    w->toolButton("keyFiltr")->setChecked(false);
    w->Toolbar1_ButtonClick("keyFiltr");
    EXPECT_EQ(d->topLevelItemCount(), 3);
    EXPECT_EQ(d->topLevelItem(0)->text(1), "Иванов");
}

TEST_F(Fulfilment, ThreeDateChangesWithinASecondStoreTheLastDateOnceAfter1800Ms) {
    auto w = open();
    for (int day : {21, 22, 24}) {
        w->picker()->setDate(QDate(2022, 10, day));
        later(300);
    }
    EXPECT_TRUE(w->timer()->isActive());
    EXPECT_EQ(w->timer()->interval(), 1800);
    // The timer's turn before the last change is 1800 ms old changes nothing.
    later(1800 - 300 - 1);
    w->Timer1_Timer();
    EXPECT_EQ(storedDate(), QDate(2022, 10, 20));
    EXPECT_EQ(recalcs_, 0);
    later(1);
    w->Timer1_Timer();
    EXPECT_EQ(storedDate(), QDate(2022, 10, 24));
    EXPECT_EQ(recalcs_, 1);
    EXPECT_FALSE(w->timer()->isActive());
    EXPECT_EQ(w->windowTitle(), "Выполнение нагрузки на 24.10.2022");
    // Changing back to the same date does nothing.
    w->picker()->setDate(QDate(2022, 10, 24));
    EXPECT_FALSE(w->timer()->isActive());
}

TEST_F(Fulfilment, ARefreshBeforeTheTimerCountsWithThePickersDateAndKeepsIt) {
    auto w = open();
    w->picker()->setDate(QDate(2022, 10, 4));
    w->Ref();
    EXPECT_EQ(w->DatPF, QDate(2022, 10, 4));
    EXPECT_EQ(w->picker()->date(), QDate(2022, 10, 4));
    // Before 4 October: his 10 lessons and the stream lesson of the 3rd.
    EXPECT_EQ(rowOf(w->summary(), 14, "1")->text(4), "22");
    // Петров's stand-in lesson of the 10th is after the date: no substitution row.
    select(w->summary(), "2", 14);
    EXPECT_EQ(w->breakdown()->topLevelItemCount(), 3);
    later(1800);
    w->Timer1_Timer();
    EXPECT_EQ(storedDate(), QDate(2022, 10, 4));
}

TEST_F(Fulfilment, TheStoredModeOpensTeachersUnlessItIsOneOfTheThree) {
    const struct {
        const char* stored;
        int mode;
    } cases[] = {{"5", 0}, {"x", 0}, {nullptr, 0}, {"2", 2}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        settings::DeleteSetting("User", "TipPF");
        if (c.stored) settings::SaveSetting("User", "TipPF", c.stored);
        frmPF w;
        EXPECT_EQ(w.mode(), c.mode);
    }
    settings::DeleteSetting("User", "TipPF");
    frmPF w;
    w.Метка2_MouseDown(2);  // right click: teachers to classrooms
    EXPECT_EQ(w.mode(), 2);
    EXPECT_EQ(w.modeLabel()->text(), "А");
    EXPECT_EQ(w.modeLabel()->toolTip(), "По аудиториям");
    w.close();
    EXPECT_EQ(settings::GetSetting("User", "TipPF"), "2");
}

TEST_F(Fulfilment, TwoActivationsWithinASecondRefreshOnce) {
    auto w = open();
    EXPECT_EQ(w->summary()->topLevelItemCount(), 4);
    exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (5, 1, 'Новиков')");
    later(400);
    w->Form_Activate();
    EXPECT_EQ(w->summary()->topLevelItemCount(), 4);
    later(700);
    w->Form_Activate();
    EXPECT_EQ(w->summary()->topLevelItemCount(), 5);
}

TEST_F(Fulfilment, TheJournalOfARowTakesItsKeysAndListsTheWorkingDate) {
    auto w = open();
    w->show();
    select(w->summary(), "17", 14);
    w->summary()->setFocus();
    w->Jurnal();
    ASSERT_EQ(journalsOpened().size(), 1);
    const QString sql = journalsOpened().last();
    EXPECT_TRUE(
        sql.endsWith("AND UROKI.IDP=17 AND UROKI.DAT<=#10/20/2022# AND UROKI.ZP=FALSE ORDER BY UROKI.IDR "
                     "DESC, UROKI.DAT, UROKI.UR;"))
        << sql.toStdString();
    EXPECT_EQ(RecCount(sql), 3);

    // From the detail: the row's own teacher key, whatever the name holds.
    w->breakdown()->topLevelItem(0)->setSelected(true);
    w->breakdown()->setFocus();
    w->Jurnal();
    ASSERT_EQ(journalsOpened().size(), 2);
    EXPECT_TRUE(journalsOpened().last().contains("and spprep.idp = 17 AND")) << journalsOpened().last().toStdString();
    EXPECT_EQ(RecCount(journalsOpened().last()), 3);

    // Groups: the detail row's group.
    w->Метка2_MouseDown(1);
    select(w->summary(), "ИС-12", 1);
    w->breakdown()->topLevelItem(0)->setSelected(true);
    w->breakdown()->setFocus();
    w->Jurnal();
    EXPECT_TRUE(journalsOpened().last().contains("and uroki.idg = 2 AND"));

    // With the focus on the date picker nothing opens.
    w->picker()->setFocus();
    w->Jurnal();
    EXPECT_EQ(journalsOpened().size(), 3);
}

// A summary row unselected with Ctrl and the mouse leaves no row to open: F9 in the summary opens no journal.
TEST_F(Fulfilment, F9WithNoSelectedRowOpensNoJournal) {
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTreeWidget* lv = w->summary();
    const auto click = [lv](QTreeWidgetItem* row, Qt::KeyboardModifiers held = {}) {
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, held, QPoint(8, lv->visualItemRect(row).center().y()));
    };
    QTreeWidgetItem* teacher = rowOf(lv, 14, "17");
    ASSERT_TRUE(teacher);
    click(teacher);
    ASSERT_GT(w->breakdown()->topLevelItemCount(), 0);
    click(teacher, Qt::ControlModifier);
    ASSERT_TRUE(lv->selectedItems().isEmpty());
    ASSERT_TRUE(lv->hasFocus());
    QTest::keyClick(lv, Qt::Key_F9);
    EXPECT_TRUE(journalsOpened().isEmpty());
    // The same key with the row selected again opens its journal.
    click(teacher, Qt::ControlModifier);
    QTest::keyClick(lv, Qt::Key_F9);
    EXPECT_EQ(journalsOpened().size(), 1);
}

// Enter in the detail list opens the lesson journal of the row with or without Shift or Ctrl held.
TEST_F(Fulfilment, EnterWithOrWithoutModifiersInTheDetailOpensTheJournal) {
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTreeWidgetItem* row = rowOf(w->summary(), 14, "17");
    ASSERT_TRUE(row);
    // Points of the rows inside the views: a row runs on past its view's right edge.
    QTest::mouseClick(w->summary()->viewport(), Qt::LeftButton, {},
                      QPoint(8, w->summary()->visualItemRect(row).center().y()));
    ASSERT_GT(w->breakdown()->topLevelItemCount(), 0);
    const QRect detail = w->breakdown()->visualItemRect(w->breakdown()->topLevelItem(0));
    QTest::mouseClick(w->breakdown()->viewport(), Qt::LeftButton, {}, QPoint(8, detail.center().y()));
    ASSERT_TRUE(w->breakdown()->hasFocus());
    const Qt::KeyboardModifiers held[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
    for (Qt::KeyboardModifiers m : held) {
        SCOPED_TRACE(int(m));
        const qsizetype before = journalsOpened().size();
        QTest::keyClick(w->breakdown(), Qt::Key_Return, m);
        ASSERT_EQ(journalsOpened().size(), before + 1);
        EXPECT_TRUE(journalsOpened().last().contains("and spprep.idp = 17 AND"))
            << journalsOpened().last().toStdString();
        w->breakdown()->setFocus();
    }
}

// Enter in the date picker goes to the summary (Shift+Enter stays there); in classrooms the detail's journal is
// the room's; with the filter button up, choosing another summary row leaves the detail as it was.
TEST_F(Fulfilment, PickerEnterTheClassroomsJournalAndTheFilterUpAsTheUserDrivesThem) {
    auto w = open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->picker()->setFocus();
    QTest::keyClick(w->picker(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(w->picker()->hasFocus());
    QTest::keyClick(w->picker(), Qt::Key_Return);
    EXPECT_TRUE(w->summary()->hasFocus());
    w->picker()->setFocus();
    QTest::keyClick(w->picker(), Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter as well
    EXPECT_TRUE(w->summary()->hasFocus());

    QTest::mouseClick(w->modeLabel(), Qt::RightButton);  // teachers to classrooms
    ASSERT_EQ(w->modeLabel()->text(), "А");
    QTreeWidget* lv = w->summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    auto clickRow = [](QTreeWidget* list, int r) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(8, list->visualItemRect(list->topLevelItem(r)).center().y()));
    };
    clickRow(lv, 0);
    const QString room = lv->topLevelItem(0)->text(14);
    ASSERT_FALSE(room.isEmpty());
    const int detailRows = w->breakdown()->topLevelItemCount();
    ASSERT_GT(detailRows, 0);
    clickRow(w->breakdown(), 0);
    ASSERT_TRUE(w->breakdown()->hasFocus());
    QTest::keyClick(w->breakdown(), Qt::Key_Return);
    ASSERT_EQ(journalsOpened().size(), 1);
    EXPECT_TRUE(journalsOpened().last().contains("and uroki.ida =" + room + " AND")) << journalsOpened().last().toStdString();

    // The filter button up: the detail stays with the first room whatever the summary shows.
    QAction* filter = w->toolButton("keyFiltr");
    QTest::mouseClick(w->findChild<QToolBar*>("Toolbar1")->widgetForAction(filter), Qt::LeftButton);
    ASSERT_FALSE(filter->isChecked());
    const auto shown = [&w] {
        QStringList out;
        for (int r = 0; r < w->breakdown()->topLevelItemCount(); ++r)
            for (int c = 0; c < w->breakdown()->columnCount(); ++c) out << w->breakdown()->topLevelItem(r)->text(c);
        return out;
    };
    const QStringList firstRoom = shown();
    clickRow(lv, 1);
    EXPECT_TRUE(lv->topLevelItem(1)->isSelected());
    EXPECT_EQ(shown(), firstRoom);
    QTest::mouseClick(w->modeLabel(), Qt::LeftButton);  // back to teachers: the summary is new, the detail is not
    EXPECT_EQ(w->modeLabel()->text(), "П");
    EXPECT_EQ(shown(), firstRoom);
    // The button down again: the detail follows the summary.
    QTest::mouseClick(w->findChild<QToolBar*>("Toolbar1")->widgetForAction(filter), Qt::LeftButton);
    ASSERT_TRUE(filter->isChecked());
    EXPECT_NE(shown(), firstRoom);
}

// ---- The workload analysis ----

namespace {

class Analysis : public PfDb {
    // What the test sets of this is put back as the test found it.
    testutil::Override<int> tipAnlKept_{TipAnl};

protected:
    void SetUp() override {
        PfDb::SetUp();
        // A teacher whose only workload is practice is not analysed.
        exec("INSERT INTO SPPREP (IDP, IDK, FAMIO) VALUES (4, 1, 'Практиков')");
        workload(40, 4, 1, 1, 0, 100, 0, 0, 0, 0, 5, QDate(2022, 9, 1), QDate(2022, 12, 31));
        exec("UPDATE SPNAGR SET PRAKT=True WHERE IDN=40");
        exec("UPDATE SPNAGR SET CH=6 WHERE IDN=30");
        KolNed = 2;
        KolDn = 5;
        ChasUr = 2;
    }
    static QStringList names(const QTreeWidget* lv) {
        QStringList out;
        for (int r = 0; r < lv->topLevelItemCount(); ++r) out << lv->topLevelItem(r)->text(1);
        return out;
    }
};

}  // namespace

TEST_F(Analysis, EachKindCountsAStreamOnceAndLeavesPracticeOut) {
    const struct {
        int mode;
        const char* caption;
        const char* object;
        QStringList cells;  // columns 2 to 6 of that object's row
        int rows;
    } cases[] = {
        // Иванов: his row and one stream (4 + 2 lessons a cycle): 6 hours a week, 1.2 a day.
        {0, "Анализ нагрузки преподавателей", "Иванов", {"Иванов", "2", "108", "6", "1,2"}, 3},
        {1, "Анализ нагрузки групп", "ИС-13", {"ИС-13", "2", "66", "4", "0,8"}, 3},
        // An empty note leaves the blank after the number.
        {2, "Анализ нагрузки аудиторий", "101 ", {"101 ", "2", "112", "4", "0,8"}, 3},
        // Three classrooms share 10 hours a week: 3 each, 0.7 a day.
        {3, "Анализ нагрузки типов аудиторий", "Компьютерный класс", {"Компьютерный класс", "3", "76", "3", "0,7"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TipAnl = c.mode;
        frmAnl w;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        const QTreeWidget* lv = w.list();
        EXPECT_EQ(lv->topLevelItemCount(), c.rows) << names(lv).join(u'|').toStdString();
        const QTreeWidgetItem* it = rowOf(lv, 1, QString::fromUtf8(c.object));
        ASSERT_TRUE(it) << names(lv).join(u'|').toStdString();
        EXPECT_EQ(cells(it, 1, 5), c.cells);
        EXPECT_FALSE(names(lv).contains("Практиков"));
        EXPECT_FALSE(names(lv).contains("Сидоров"));
    }
}

TEST_F(Analysis, SortingAndTheRefreshOnALaterActivation) {
    TipAnl = 0;
    frmAnl w;
    QTreeWidget* lv = w.list();
    w.ColumnClick(1);
    EXPECT_EQ(names(lv), (QStringList{"Иванов", "Кузнецов \"мл.\"", "Петров"}));
    w.ColumnClick(1);
    EXPECT_EQ(names(lv), (QStringList{"Петров", "Кузнецов \"мл.\"", "Иванов"}));
    // Another column keeps the direction: hours descending.
    w.ColumnClick(3);
    EXPECT_EQ(names(lv), (QStringList{"Иванов", "Петров", "Кузнецов \"мл.\""}));

    // Loading counted as the first activation; a second within the second does nothing, a later one refreshes.
    exec("UPDATE SPNAGR SET PRAKT=False WHERE IDN=40");
    w.Form_Activate();
    EXPECT_EQ(lv->topLevelItemCount(), 3);
    later(1000);
    w.Form_Activate();
    EXPECT_EQ(lv->topLevelItemCount(), 4);
}

// A new report date typed into the window becomes the working date, and the main window's status bar shows it
// at once, not after the next start.
TEST_F(Fulfilment, TheMovedWorkingDateShowsInTheMainWindowsStatusBar) {
    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->ShowWorkingDate();
    EXPECT_EQ(main->panelDate->text(), "20.10.2022");
    {
        auto w = open();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->picker(), Qt::Key_Up);
        ASSERT_EQ(w->picker()->date(), QDate(2022, 10, 21));
        later(1800);
        w->Timer1_Timer();
        EXPECT_EQ(storedDate(), QDate(2022, 10, 21));
        EXPECT_EQ(main->panelDate->text(), "21.10.2022");
    }
    delete main;
}

// F1 in the fulfilment window's lists and in the analysis list asks for the manual: without the manual in the
// program folder the user is told where it belongs, once per key press, and the key goes no further.
TEST_F(Fulfilment, F1InTheListsAsksForTheManual) {
    auto pf = open();
    TipAnl = 0;
    frmAnl anl;
    pf->show();
    anl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pf.get()) && QTest::qWaitForWindowExposed(&anl));
    const struct {
        const char* name;
        QWidget* target;
    } places[] = {{"the summary", pf->summary()}, {"the detail", pf->breakdown()}, {"the analysis", anl.list()}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(p.target, Qt::Key_F1);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith("Руководство пользователя не найдено."))
            << s.messages()[0].toStdString();
    }
}
