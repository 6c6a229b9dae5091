// The board driven as a user drives it, with real mouse and key events on the shown window: a click on a
// column's head opens its chooser or date picker and leaves it open, a double-click on a kind letter lays the
// objects out from that column, the square follows a drop, the status bar keeps a command's outcome, and the
// board's lists sort on every header click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "board/frmKab.h"
#include "board/frmPrZap.h"
#include "board/picsquare.h"
#include "board/workload.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "mainwindow_fixture.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "schemadb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "testutil.h"

using namespace board;

namespace {

class BoardInput : public BoardMainWindowTest {
protected:
    BoardInput() : BoardMainWindowTest(true) {}
    static void flush() { flushDeletes(); }
    // The board's clock moved on, so that the next activation counts as a new one.
    void tick() { now_ = now_.addSecs(2); }
    void teachers(int n) {
        for (int i = 0; i < n; ++i)
            DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0)",
                        {QStringLiteral("Преподаватель %1").arg(i, 2, 10, QLatin1Char('0'))});
    }
    void groups(int n) {
        for (int i = 0; i < n; ++i)
            DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES (?, 0, 0, 0, 0)",
                        {QStringLiteral("Б %1").arg(11 + i)});
    }
    // The middle of a column's object chooser (day view) or date (period view), and of its kind letter.
    static QPoint chooser(frmDocument* b, int c) {
        const QRect f = b->grid->frameRect(c);
        return {f.left() + Px(900), f.top() + Px(150)};
    }
    static QPoint letter(frmDocument* b, int c) {
        const QRect f = b->grid->frameRect(c);
        return {f.left() + Px(200), f.top() + Px(150)};
    }
    // Text typed key by key, Cyrillic letters too.
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void click(QWidget* w, const QPoint& at) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // What the platform delivers for a double-click: a press and a release, then the double-click and a release.
    static void doubleClick(QWidget* w, const QPoint& at) {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // The current timetable of teacher 1 ("Преподаватель 00") on a Tuesday in column 0 (two teachers, one group).
    frmDocument* currentBoard() {
        teachers(2);
        groups(1);
        return openCurrentTeacherBoard();
    }
    static ui::Answer picked(qint32 id) {
        return ui::dialog([id](QDialog* d) {
            if (auto* picker = qobject_cast<frmKab*>(d)) picker->answer = id;
            return int(QDialog::Accepted);
        });
    }
    static ui::Answer cancelled() {
        return ui::dialog([](QDialog*) { return int(QDialog::Rejected); });
    }
};

// In the day view Enter, from the main keys or the keypad, in the board's date opens the object chooser of the
// cursor's column, so that a day and then an object are chosen by keys alone.
TEST_F(BoardInput, EnterInTheDayViewsDateOpensTheChooserOfTheCursorsColumn) {
    teachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        click(b->grid, b->grid->cellRect(CellIndex(2, 1, 0)).center());
        ASSERT_EQ(CellColumn(b->model.nv), 2);
        ASSERT_FALSE(b->columnList->isVisible());
        click(b->holderDate, QPoint(5, b->holderDate->height() / 2));
        ASSERT_TRUE(b->holderDate->hasFocus());
        QTest::keyClick(b->holderDate, key);
        ASSERT_TRUE(b->columnList->isVisible());
        EXPECT_TRUE(b->columnList->hasFocus());
        EXPECT_EQ(b->columnList->property("column").toInt(), 2);
        EXPECT_EQ(b->columnList->currentText(), b->model.column(2).objects[b->model.column(2).listIndex].shown);
        QTest::keyClick(b->columnList, Qt::Key_Escape);
        EXPECT_FALSE(b->columnList->isVisible());
    }
}

// Keys other than Enter and Esc reach the date pickers: Up steps the board's date in the day view, and a column's
// date in the period view, a day on.
TEST_F(BoardInput, UpInTheDatePickersStepsTheDayOn) {
    teachers(3);
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    QApplication::setActiveWindow(main_);
    click(b->grid, b->grid->cellRect(110).center());
    QTest::keyClick(b->grid, Qt::Key_Escape);
    ASSERT_TRUE(b->columnDate->hasFocus());
    const QDate column1 = b->model.column(1).date;
    QTest::keyClick(b->columnDate, Qt::Key_Up);
    EXPECT_TRUE(b->columnDate->hasFocus());
    EXPECT_EQ(b->columnDate->date(), column1.addDays(1));
    EXPECT_EQ(b->model.column(1).date, column1.addDays(1));

    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);
    click(b->holderDate, QPoint(5, b->holderDate->height() / 2));
    ASSERT_TRUE(b->holderDate->hasFocus());
    const QDate day = b->model.column(kHolder).date;
    QTest::keyClick(b->holderDate, Qt::Key_Up);
    EXPECT_TRUE(b->holderDate->hasFocus());
    EXPECT_EQ(b->model.column(kHolder).date, day.addDays(1));
}

// A teacher renamed in the reference book while a board lists the teachers: at the board's next activation its
// object box offers the new name, in the same place, and the shown teacher stays chosen.
TEST_F(BoardInput, TheObjectBoxTakesARenameFromTheReferenceBook) {
    teachers(3);
    frmDocument* a = open();
    ASSERT_TRUE(a->model.periodView);
    ASSERT_EQ(a->holderList->count(), 3);
    ASSERT_EQ(a->holderList->itemText(1), QStringLiteral("Преподаватель 01"));
    const int shown = a->holderList->currentIndex();
    tick();
    open();
    DB->Execute("UPDATE SPPREP SET FAMIO=? WHERE FAMIO=?",
                {QStringLiteral("Преподаватель 01 (Иванова)"), QStringLiteral("Преподаватель 01")});
    testutil::Override<int> sprVerKept(SprVer, SprVer + 1);
    tick();
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    QCoreApplication::processEvents();
    ASSERT_EQ(a->holderList->count(), 3);
    EXPECT_EQ(a->holderList->itemText(1), QStringLiteral("Преподаватель 01 (Иванова)"));
    EXPECT_EQ(a->holderList->currentIndex(), shown);
}

// Marks carried along when the period view is scrolled by its bar: the status bar counts the cells still marked.
TEST_F(BoardInput, ScrollingThePeriodWithMarkedCellsCountsThemInTheStatusBar) {
    teachers(2);
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    QApplication::setActiveWindow(main_);
    click(b->grid, b->grid->cellRect(CellIndex(1, 0, 0)).center());
    QTest::keyClick(b->grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(b->grid, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(b->model.MarkedCells(), 3);
    ASSERT_TRUE(b->Полоса->isVisible());
    const int before = b->Полоса->value();
    SetStatusText(QString());
    click(b->Полоса, QPoint(b->Полоса->width() - 4, b->Полоса->height() / 2));
    ASSERT_NE(b->Полоса->value(), before);
    EXPECT_EQ(StatusText(), QStringLiteral("Выделено ячеек: 3"));
}

// Enter on the keypad in a column's object chooser chooses as the main Enter does: the chooser closes and the
// cursor goes to the column's first cell.
TEST_F(BoardInput, KeypadEnterInAColumnsChooserChoosesAndGoesToItsFirstCell) {
    teachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);
    click(b->grid, b->grid->cellRect(CellIndex(0, 2, 0)).center());
    click(b->grid, chooser(b, 2));
    ASSERT_TRUE(b->columnList->hasFocus());
    type(b->columnList, QStringLiteral("Преподаватель 07"));
    QTest::keyClick(b->columnList, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(b->columnList->isVisible());
    EXPECT_TRUE(b->grid->hasFocus());
    EXPECT_EQ(b->model.column(2).listIndex, 7);
    EXPECT_EQ(b->model.nv, CellIndex(2, 0, 0));
}

TEST_F(BoardInput, AClickOnAColumnsHeadOpensItsChooserUntilAChoiceEscOrAClickElsewhere) {
    teachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);

    click(b->grid, chooser(b, 2));
    ASSERT_TRUE(b->columnList->isVisible());
    EXPECT_TRUE(b->columnList->hasFocus());
    EXPECT_EQ(b->columnList->currentText(), QStringLiteral("Преподаватель 02"));
    if (qEnvironmentVariableIsSet("RASP_SCREENSHOTS"))
        main_->grab().save(QDir(qEnvironmentVariable("RASP_SCREENSHOTS")).filePath("column-chooser.png"));
    QTest::keyClick(b->columnList, Qt::Key_Escape);
    EXPECT_FALSE(b->columnList->isVisible());

    // A click on a cell is a click elsewhere: the chooser closes and the cells have the focus.
    click(b->grid, chooser(b, 3));
    ASSERT_TRUE(b->columnList->isVisible());
    click(b->grid, b->grid->cellRect(110).center());
    EXPECT_FALSE(b->columnList->isVisible());
    EXPECT_TRUE(b->grid->hasFocus());
    EXPECT_EQ(b->model.nv, 110);

    // An object picked from the chooser's list is a choice: the column shows it and the chooser closes.
    click(b->grid, chooser(b, 4));
    ASSERT_TRUE(b->columnList->isVisible());
    b->columnList->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* view = b->columnList->view();
    ASSERT_TRUE(view->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(7, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(b->model.column(4).listIndex, 7);
    EXPECT_FALSE(b->columnList->isVisible());

    // The period view's column date picker opens the same way and stays.
    b->Toolbar1_ButtonClick(QStringLiteral("keyHrono"));
    QApplication::setActiveWindow(main_);
    click(b->grid, chooser(b, 1));
    ASSERT_TRUE(b->columnDate->isVisible());
    EXPECT_TRUE(b->columnDate->hasFocus());
    EXPECT_EQ(b->columnDate->date(), b->model.column(1).date);
    QTest::keyClick(b->columnDate, Qt::Key_Escape);
    EXPECT_FALSE(b->columnDate->isVisible());
    click(b->grid, chooser(b, 2));
    ASSERT_TRUE(b->columnDate->isVisible());
    click(b->grid, b->grid->cellRect(0).center());
    EXPECT_FALSE(b->columnDate->isVisible());

    // In the current timetable the picker's calendar opens from its arrow without closing the picker, and a day
    // picked there is the column's new date.
    b->Toolbar1_ButtonClick(QStringLiteral("keyCur"));
    QApplication::setActiveWindow(main_);
    click(b->grid, chooser(b, 1));
    ASSERT_TRUE(b->columnDate->isVisible());
    ASSERT_TRUE(b->columnDate->calendarPopup());
    click(b->columnDate, QPoint(b->columnDate->width() - 6, b->columnDate->height() / 2));
    QCalendarWidget* calendar = b->columnDate->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_TRUE(b->columnDate->isVisible());
    const QDate picked = b->model.column(1).date.addDays(1);
    calendar->setSelectedDate(picked);
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->model.column(1).date, picked);
    EXPECT_TRUE(b->columnDate->isVisible());
}

// The period view's object chosen by keys alone: Esc on the grid goes to the date of the cursor's column, Esc there
// to the object box, whose name is offered for overtyping; a typed name shows that object, Enter goes on to the
// column's date and Enter there to the column's first cell. A name not in the list chooses nothing, whether the box
// is left by Enter (it keeps the focus) or by a click on the grid: the box shows the object the board shows, and the
// status bar says so.
TEST_F(BoardInput, ThePeriodViewsObjectIsChosenByKeys) {
    teachers(4);
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    QApplication::setActiveWindow(main_);
    click(b->grid, b->grid->cellRect(110).center());
    ASSERT_TRUE(b->grid->hasFocus());
    auto toTheObjectBox = [&] {
        QTest::keyClick(b->grid, Qt::Key_Escape);
        ASSERT_TRUE(b->columnDate->hasFocus());
        EXPECT_EQ(b->columnDate->property("column").toInt(), 1);
        QTest::keyClick(b->columnDate, Qt::Key_Escape);
        ASSERT_TRUE(b->holderList->hasFocus());
        EXPECT_EQ(b->holderList->lineEdit()->selectedText(), b->holderList->currentText()) << "offered for overtyping";
    };
    toTheObjectBox();
    type(b->holderList, QStringLiteral("Преподаватель 02"));
    EXPECT_EQ(b->holderList->currentText(), QStringLiteral("Преподаватель 02"));
    EXPECT_EQ(b->model.column(kHolder).listIndex, 2);
    EXPECT_EQ(b->model.column(1).listIndex, 2) << "the columns show the typed teacher";
    QTest::keyClick(b->holderList, Qt::Key_Return);
    ASSERT_TRUE(b->columnDate->hasFocus());
    QTest::keyClick(b->columnDate, Qt::Key_Return);
    EXPECT_TRUE(b->grid->hasFocus());
    EXPECT_EQ(b->model.nv, 100);

    struct Case {
        const char* name;
        bool byEnter;
    };
    for (const Case c : {Case{"left by a click on the grid", false}, Case{"left by Enter", true}}) {
        SCOPED_TRACE(c.name);
        toTheObjectBox();
        type(b->holderList, QStringLiteral("Сидоров"));
        if (c.byEnter) {
            QTest::keyClick(b->holderList, Qt::Key_Return);
            EXPECT_TRUE(b->holderList->hasFocus()) << "no choice made: the box keeps the focus";
            EXPECT_EQ(b->holderList->lineEdit()->selectedText(), QStringLiteral("Преподаватель 02"));
        } else {
            click(b->grid, b->grid->cellRect(110).center());
            EXPECT_TRUE(b->grid->hasFocus());
        }
        EXPECT_EQ(b->holderList->currentText(), QStringLiteral("Преподаватель 02"));
        EXPECT_EQ(b->model.column(kHolder).listIndex, 2);
        EXPECT_EQ(b->model.column(1).listIndex, 2);
        if (c.byEnter) {
            EXPECT_EQ(StatusText(), QStringLiteral("«Сидоров» нет в списке; на планшете остается «Преподаватель 02»."));
        }
    }
    // Esc in the object box leaves everything where it is.
    QTest::keyClick(b->holderList, Qt::Key_Escape);
    EXPECT_TRUE(b->holderList->hasFocus());
    EXPECT_EQ(b->model.column(kHolder).listIndex, 2);
}

TEST_F(BoardInput, ADoubleClickOnAKindLetterLaysTheObjectsOutFromThatColumn) {
    teachers(3);
    groups(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);
    BoardModel& m = b->model;
    ASSERT_EQ(m.column(4).kindTag, QStringLiteral("0"));
    // The selected cell of column 4 holds a lesson of group "Б 13": the click that starts the double-click turns
    // the column to groups and shows that group.
    click(b->grid, b->grid->cellRect(400).center());
    m.cell(400).CellKey[2] = 3;
    doubleClick(b->grid, letter(b, 4));
    EXPECT_EQ(m.column(kHolder).kindTag, QStringLiteral("1"));
    for (int c = 0; c < m.vkd; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(m.column(c).kindTag, QStringLiteral("1"));
        EXPECT_EQ(m.column(c).listIndex, 2 + c);
    }
    EXPECT_EQ(m.column(0).objectKey(), 3);
    EXPECT_EQ(b->Полоса->value(), 2);

    // In the period view a double-click turns the kind of the board's object once, as its first click does, and
    // the week numbers of the columns turn nothing.
    b->Toolbar1_ButtonClick(QStringLiteral("keyHrono"));
    QApplication::setActiveWindow(main_);
    const QString kind = m.column(kHolder).kindTag;
    doubleClick(b->holderHead, b->holderHead->rect().center());
    EXPECT_EQ(m.column(kHolder).kindTag, QString::number((kind.toInt() + 1) % 3));
    const QString column2 = m.column(2).kindTag;
    doubleClick(b->grid, letter(b, 2));
    EXPECT_EQ(m.column(2).kindTag, column2);
    EXPECT_EQ(m.column(kHolder).kindTag, QString::number((kind.toInt() + 1) % 3));
}

// A click in the lesson numbers' strip below the last row shown selects nothing and leaves the selection as it was;
// beside a row it selects that row across the board.
TEST_F(BoardInput, AClickBelowTheLessonNumbersLeavesTheSelection) {
    frmDocument* b = currentBoard();
    click(b->grid, b->grid->cellRect(110).center());
    ASSERT_EQ(b->model.nv, 110);
    const int step = b->grid->cellRect(10).top() - b->grid->cellRect(0).top();
    const int lastRow = b->grid->cellRect(CellIndex(0, b->model.UrVid - 1, 0)).center().y();
    click(b->grid, QPoint(Px(150), lastRow + step));
    EXPECT_EQ(b->model.nv, 110);
    EXPECT_EQ(b->model.MarkedCells(), 1);
    EXPECT_TRUE(b->model.cell(110).CellSel);
    click(b->grid, QPoint(Px(150), lastRow));
    EXPECT_EQ(b->model.MarkedCells(), b->model.vkd);
    EXPECT_TRUE(b->model.cell(CellIndex(1, b->model.UrVid - 1, 0)).CellSel);
}

TEST_F(BoardInput, TheSquareFollowsTheCellADropSelected) {
    frmDocument* b = currentBoard();
    auto* row = new QTreeWidgetItem;
    row->setText(kWorkloadIdnColumn, QStringLiteral("1"));
    b->Нагрузка->addTopLevelItem(row);
    b->Нагрузка->setCurrentItem(row);
    click(b->grid, b->grid->cellRect(0).center());
    ASSERT_EQ(b->model.nv, 0);
    auto squareCell = [&] { return b->grid->hitTest(b->Pic->geometry().center()); };
    ASSERT_EQ(squareCell().index, 0);

    QMimeData data;
    data.setData(QString::fromLatin1(kMimeWorkload), QByteArray("1"));
    const QPoint target = b->grid->cellRect(20).center();
    ui::Script s{picked(1)};
    QDragEnterEvent enter(target, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b->grid, &enter);
    QDropEvent drop(QPointF(target), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b->grid, &drop);
    QCoreApplication::processEvents();
    ASSERT_GT(b->model.cell(20).CellKey[5], 0) << StatusText().toStdString();
    EXPECT_EQ(b->model.nv, 20);
    EXPECT_EQ(squareCell().kind, GridHit::Cell);
    EXPECT_EQ(squareCell().index, 20);
}

// A lesson assigned by a double click in the workload list leaves the keyboard with the board, and one click on
// another cell then selects it as the board's own: painted as focused, and Insert bans it (the ban's reason is
// asked) instead of asking for cells to be selected.
TEST_F(BoardInput, AfterADoubleClickInTheWorkloadListOneClickGivesTheBoardTheCell) {
    frmDocument* b = currentBoard();
    QApplication::setActiveWindow(main_);
    auto* row = new QTreeWidgetItem;
    row->setText(kWorkloadIdnColumn, QStringLiteral("1"));
    row->setText(1, QStringLiteral("Б 11"));
    b->Нагрузка->addTopLevelItem(row);
    b->Нагрузка->setCurrentItem(row);
    click(b->grid, b->grid->cellRect(0).center());
    {
        ui::Script s{picked(1)};
        doubleClick(b->Нагрузка->viewport(), b->Нагрузка->visualItemRect(row).center());
    }
    ASSERT_GT(b->model.cell(0).CellKey[5], 0) << StatusText().toStdString();
    ASSERT_TRUE(b->grid->hasFocus());
    click(b->grid, b->grid->cellRect(20).center());
    EXPECT_TRUE(b->grid->hasFocus());
    EXPECT_EQ(b->model.nv, 20);
    EXPECT_EQ(b->model.BackColor(20), kSelFocused);
    ui::Script s{cancelled()};
    QTest::keyClick(b->grid, Qt::Key_Insert);
    EXPECT_FALSE(s.messages().contains(QStringLiteral("Выделите одну или несколько ячеек.")));
    ASSERT_GE(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].kind, ui::Kind::ShowModal);
}

TEST_F(BoardInput, TheStatusBarKeepsTheOutcomeOfTheTeacherReplacementAndTheRestore) {
    frmDocument* b = currentBoard();
    // The main timetable's project covers the term; its lesson at lesson 2 is restored into the current one.
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW, Memo) VALUES (3, ?, ?, True, 0, 'Весна')",
                {QDate(2026, 2, 1), QDate(2026, 6, 30)});
    rsRasp->Edit();
    rsRasp->setValue("VEROS", 3);
    rsRasp->Update();
    InvalidateProjectCache();
    DB->Execute(
        "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
        "VALUES (?, 2, 1, 1, 0, 1, 0, 1, 3, 0, 0, 0)",
        {QDateTime(OsnDate(QDate(2026, 3, 3)), QTime())});
    auto* row = new QTreeWidgetItem;
    row->setText(kWorkloadIdnColumn, QStringLiteral("1"));
    b->Нагрузка->addTopLevelItem(row);
    b->Нагрузка->setCurrentItem(row);
    click(b->grid, b->grid->cellRect(0).center());
    {
        ui::Script s{picked(1)};
        QTest::keyClick(b->Нагрузка, Qt::Key_Return);
    }
    ASSERT_GT(b->model.cell(0).CellKey[5], 0) << StatusText().toStdString();

    struct Case {
        const char* name;
        int cell;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        ui::Answer answer;
        QString status;
    };
    const Case cases[] = {
        {"replacement cancelled", 0, Qt::Key_Return, Qt::ControlModifier, cancelled(), "Преподаватель не заменен."},
        {"teacher replaced", 0, Qt::Key_Return, Qt::ControlModifier, picked(2),
         "Занятие было назначено преподавателю: Преподаватель 01."},
        {"restored", 10, Qt::Key_F8, Qt::NoModifier, picked(1), "Назначено занятие: Преподаватель 00, Б 11, , 101."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(b->grid, b->grid->cellRect(c.cell).center());
        ASSERT_EQ(StatusText(), QStringLiteral("Выделено ячеек: 1"));
        ui::Script s{c.answer};
        QTest::keyClick(b->grid, c.key, c.mods);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(b->model.MarkedCells(), 1);
    }
    EXPECT_EQ(b->model.cell(10).CellKey[5] > 0, true);
}

TEST_F(BoardInput, TheBoardsListsSortOnEveryHeaderClick) {
    struct Case {
        const char* name;
        std::function<void(const std::function<void(QTreeWidget*, int column, int shown)>&)> run;
    };
    const Case cases[] = {
        {"ban reasons",
         [&](const auto& check) {
             DB->Execute("DELETE FROM SPPRIH");
             for (const char* naim : {"Болезнь", "Командировка", "Аудитория занята"})
                 DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES (?, 'Х', 0, 0)",
                             {QString::fromUtf8(naim)});
             ui::Script s{ui::dialog([&](QDialog* d) {
                 testutil::showActive(d);
                 check(static_cast<frmPrZap*>(d)->LV1, 1, 1);
                 d->hide();
                 return int(QDialog::Rejected);
             })};
             ShowPrZap(main_);
         }},
        {"workload after its refill",
         [&](const auto& check) {
             teachers(1);
             groups(3);
             DB->Execute("INSERT INTO SPOTD (KOD, NAIM, SOKR) VALUES ('09', 'Информатика', 'ИНФ')");
             DB->Execute("UPDATE SPGRUP SET IDO=1");
             DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Алгебра')");
             DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0)");
             for (int g = 1; g <= 3; ++g)
                 DB->Execute(
                     "INSERT INTO SPNAGR (IDP, IDG, IDD, IDT, CHSEM, CH, K_UR, CPL, UR_DAY) "
                     "VALUES (1, ?, 1, 1, ?, 6, 0, 0, 0)",
                     {g, 20 * g});
             frmDocument* b = open();
             click(b->grid, b->grid->cellRect(0).center());
             b->Timer1_Timer();
             ASSERT_GE(b->Нагрузка->topLevelItemCount(), 3);
             int shown = -1;
             for (int c = 0; c < b->Нагрузка->columnCount() && shown < 0; ++c)
                 if (b->Нагрузка->headerItem()->text(c).startsWith(QStringLiteral("Групп"))) shown = c;
             ASSERT_GE(shown, 0);
             check(b->Нагрузка, shown, shown);
             // The next refill leaves the header as clickable as before.
             b->Timer1_Timer();
             check(b->Нагрузка, shown, shown);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run([](QTreeWidget* list, int column, int shown) {
            testutil::expectHeaderSortsOnEachClick(list, column, shown);
        });
    }
}

}  // namespace

// The square hands its handlers the button pressed (1 left, 2 right, 4 another) and the modifiers held (1 Shift,
// 2 Ctrl, 4 Alt); a move tells whether the left button is down. A square without handlers takes the mouse quietly.
TEST(SquareInput, EachButtonAndModifierReachesTheSquaresHandlers) {
    board::PicSquare sq;
    sq.resize(24, 24);
    sq.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sq));
    const QPoint at = sq.rect().center();
    std::vector<std::pair<int, int>> downs, moves;
    sq.mouseDown = [&](int button, int shift) { downs.emplace_back(button, shift); };
    sq.mouseMove = [&](bool left, int shift) { moves.emplace_back(left ? 1 : 0, shift); };
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int code, shift;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, 1, 0},
        {Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {Qt::MiddleButton, Qt::ControlModifier, 4, 2},
        {Qt::LeftButton, Qt::AltModifier, 1, 4},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code * 10 + c.shift);
        downs.clear();
        moves.clear();
        QTest::mousePress(&sq, c.button, c.mods, at);
        QTest::mouseMove(&sq, at + QPoint(3, 0));
        QTest::mouseRelease(&sq, c.button, c.mods, at + QPoint(3, 0));
        EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{c.code, c.shift}}));
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.front().first, c.button == Qt::LeftButton ? 1 : 0);
    }
    sq.mouseDown = nullptr;
    sq.mouseMove = nullptr;
    QTest::mousePress(&sq, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(&sq, at + QPoint(3, 0));
    QTest::mouseRelease(&sq, Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 0));
}
