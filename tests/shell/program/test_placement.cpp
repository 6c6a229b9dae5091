// Where the running program puts its windows: child windows at a size that shows their tool bar and list, over a
// maximized one too; windows of their own owned by the main window and kept in front of it; the dialogs of the
// builder and of a board's print in front of the window they were chosen in; the board of the first start; captions
// and the print's outcome on the status line; the first start filling the work area, whole names in a book of few
// columns, and a journal's row count leaving the status line with the journal. The program is started on the
// sample for each test.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "testutil.h"
#include "data/status.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSPRAV.h"
#include "reports/frmTabel.h"
#include "shell/frmBrowser.h"
#include "shell/frmCalend.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

// The windows a test finds among the shown top-level ones.
template <class W>
W* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Answers each dialog the way the program shows it, shown modally, and keeps the window it belongs to.
struct OwnerScript {
    QStringList titles;
    QList<QPointer<QWidget>> owners;
    ui::Answer answer() {
        return ui::dialog([this](QDialog* d) {
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            QCoreApplication::processEvents();
            QWidget* owner = nullptr;
            if (QWindow* parent = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == parent) owner = w;
            titles << d->windowTitle();
            owners << owner;
            d->hide();
            d->setAttribute(Qt::WA_ShowModal, false);
            return int(QDialog::Rejected);
        });
    }
};

// Brings a child window forward as the user does, by its line in the Окно menu.
void bringForwardByTheWindowMenu(Program& p, QWidget* window) {
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : p.main->LoadedWindows())
        if (s->widget() == window) sub = s;
    ASSERT_NE(sub, nullptr);
    QMenu* windows = p.main->subMenu(QStringLiteral("mnuWindow"));
    windows->popup(p.main->mapToGlobal(QPoint(40, 40)));
    (void)QTest::qWaitForWindowExposed(windows, 200);
    QAction* item = nullptr;
    for (QAction* a : windows->actions())
        if (a->property("windowList").toBool() && plain(a->text()).endsWith(sub->windowTitle())) item = a;
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(windows, Qt::LeftButton, Qt::NoModifier, windows->actionGeometry(item).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(p.active(), sub);
}

// Файл → Печать… with the board in front: the timetable's print window.
void openThePrintWindow(Program& p, frmPrintZ*& printWindow) {
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    QCoreApplication::processEvents();
    printWindow = p.active() ? qobject_cast<frmPrintZ*>(p.active()->widget()) : nullptr;
    ASSERT_NE(printWindow, nullptr);
}

const QString kPrintOutcome = QStringLiteral("Печатная форма расписания выполнена.");

// Prints the timetable from its print window brought forward, «Печать» clicked; true once the print has told its
// outcome on the status line (its message answered by the script).
bool printFromItsWindow(Program& p, frmPrintZ* printWindow) {
    bringForwardByTheWindowMenu(p, printWindow);
    p.messages.clear();
    QTest::mouseClick(printWindow->Command1, Qt::LeftButton);  // "Печать"
    return QTest::qWaitFor([&] { return !p.messages.isEmpty() && p.main->panelStatus->text() == kPrintOutcome; },
                           20000);
}

class ProgramWindows : public ProgramOnSample {};

}  // namespace

// A book, a journal or a board opens at a size that shows its tool bar and its list whole, inside the work area:
// never as a bare title bar at the work area's corner.
TEST_F(ProgramWindows, ChildWindowsOpenAtASizeThatShowsTheirToolBarAndList) {
    const QStringList commands[] = {
        {QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
        {QStringLiteral("Справочники"), QStringLiteral("Время занятий")},
        {QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")},
        {QStringLiteral("Правка"), QStringLiteral("Журнал изменений")},
        {QStringLiteral("Вид"), QStringLiteral("Планшет занятий")},
    };
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const QStringList& command : commands) {
        const std::string name = command.join(QStringLiteral(" → ")).toStdString();
        QMdiSubWindow* before = p.active();
        ASSERT_TRUE(p.choose(command)) << name;
        QMdiSubWindow* sub = p.active();
        ASSERT_TRUE(sub && sub != before && sub->widget()) << name;
        QWidget* w = sub->widget();
        EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry())) << name;
        EXPECT_GE(w->width(), 500) << name;
        EXPECT_GE(w->height(), 300) << name;
        auto* list = w->findChild<QTreeWidget*>();
        ASSERT_TRUE(list) << name;
        for (QWidget* part : {static_cast<QWidget*>(list), static_cast<QWidget*>(w->findChild<QToolBar*>())}) {
            if (!part) continue;
            const QRect r(part->mapTo(w, QPoint(0, 0)), part->size());
            EXPECT_TRUE(w->rect().contains(r)) << name << " " << part->metaObject()->className();
        }
        EXPECT_GE(list->height(), 100) << name;
    }
}

// All fourteen buttons of the board's tool bar show at the board's first width, as pictures with their tips; none
// hides behind the bar's extension.
TEST_F(ProgramWindows, TheBoardsToolBarShowsAllItsButtonsAsPicturesWithTips) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QTest::keyClick(p.main, Qt::Key_F2);
    QCoreApplication::processEvents();
    auto* board = qobject_cast<frmDocument*>(p.main->ActiveChild());
    ASSERT_NE(board, nullptr);
    int buttons = 0;
    for (QAction* a : board->Toolbar1->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        ++buttons;
        auto* b = qobject_cast<QToolButton*>(board->Toolbar1->widgetForAction(a));
        ASSERT_NE(b, nullptr) << a->toolTip().toStdString();
        EXPECT_TRUE(b->isVisible() && board->Toolbar1->rect().contains(b->geometry())) << a->toolTip().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << a->toolTip().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        EXPECT_FALSE(a->toolTip().isEmpty());
    }
    EXPECT_EQ(buttons, 15);  // the chart button included
    // The information button works by a click: it opens the lesson's information.
    QAction* info = board->Toolbar1->findChild<QAction*>(QStringLiteral("keyProp"));
    ASSERT_NE(info, nullptr);
    int shown = 0;
    ui::setTestMode([&shown](const ui::Question& q) {
        if (q.kind == ui::Kind::ShowModal) ++shown;
        return ui::button(ui::vbCancel);
    });
    QWidget* b = board->Toolbar1->widgetForAction(info);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    EXPECT_EQ(shown, 1);
}

// Сервис → Календарь opens a window of its own that Escape closes, and so does its own button.
TEST_F(ProgramWindows, TheCalendarClosesWithEscapeAndWithItsOwnButton) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (bool escape : {true, false}) {
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Календарь")}));
        frmCalend* calendar = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<frmCalend*>(w); c && c->isVisible()) calendar = c;
        ASSERT_NE(calendar, nullptr);
        QPointer<frmCalend> alive(calendar);
        if (escape)
            QTest::keyClick(calendar->MonthView1->focusWidget() ? calendar->MonthView1->focusWidget() : calendar,
                            Qt::Key_Escape);
        else
            QTest::mouseClick(calendar->cmdClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!alive || !alive->isVisible()) << (escape ? "Escape" : "its button");
    }
}

// Showing the reference books' tool bar takes a row from the work area: a window standing on the work area's bottom
// edge moves up and keeps its bottom in sight.
TEST_F(ProgramWindows, ShowingTheReferenceBooksToolBarKeepsOpenWindowsWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QStringList barItem = {QStringLiteral("Вид"), QStringLiteral("Панели инструментов"),
                                 QStringLiteral("Справочники")};
    if (p.main->tbSpr->isVisible()) {
        ASSERT_TRUE(p.choose(barItem));
    }
    ASSERT_FALSE(p.main->tbSpr->isVisible());
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    QMdiSubWindow* sub = p.active();
    ASSERT_NE(sub, nullptr);
    const int areaHeight = p.main->MDIArea->viewport()->height();
    sub->move(10, areaHeight - sub->height());
    ASSERT_TRUE(p.choose(barItem));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.main->tbSpr->isVisible());
    ASSERT_LT(p.main->MDIArea->viewport()->height(), areaHeight);
    EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry()))
        << sub->y() << "+" << sub->height() << " in " << p.main->MDIArea->viewport()->height();
}

// The timetable builder is a window of its own over the main window. What its buttons open belongs to it, so that
// the window manager keeps it above the builder: the group chooser and the settings. The register of unassigned
// workload that "Не назначено" opens inside the main window comes in front with the main window, and the print of
// the register belongs to the window it is chosen in.
TEST_F(ProgramWindows, WhatTheTimetableBuildersButtonsOpenComesUpInFrontOfIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    auto* builder = shownWindow<frmOsnRasp>();
    ASSERT_NE(builder, nullptr);
    builder->activateWindow();
    ASSERT_TRUE(testutil::becomesActive(builder));

    OwnerScript dialogs;
    ui::Script script{dialogs.answer(), dialogs.answer(), dialogs.answer()};
    QTest::mouseClick(builder->Выбор[1], Qt::LeftButton, Qt::NoModifier, QPoint(6, builder->Выбор[1]->height() / 2));
    ASSERT_TRUE(builder->cmdVib->isEnabled());
    // A click in a window brings it in front, as the window manager does.
    for (QPushButton* b : {builder->cmdVib, builder->Options}) {
        builder->activateWindow();
        ASSERT_TRUE(testutil::becomesActive(builder));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(dialogs.owners.size(), 2) << dialogs.titles.join(u',').toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(dialogs.owners[i].data(), builder)
            << dialogs.titles[i].toStdString() << " belongs to "
            << (dialogs.owners[i] ? dialogs.owners[i]->windowTitle() : QString()).toStdString();

    builder->activateWindow();
    ASSERT_TRUE(testutil::becomesActive(builder));
    QTest::mouseClick(builder->Command3, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(p.active(), nullptr);
    EXPECT_EQ(p.active()->widget()->objectName(), QStringLiteral("frmOsnNagr"));
    EXPECT_TRUE(testutil::becomesActive(p.main)) << "the register opens behind the builder";
    QWidget* front = QApplication::activeWindow();
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    ASSERT_EQ(dialogs.owners.size(), 3) << dialogs.titles.join(u',').toStdString();
    EXPECT_EQ(dialogs.titles[2], QStringLiteral("Печатная форма"));
    EXPECT_EQ(dialogs.owners[2].data(), front);
}

// Файл → Печать… with a board in front opens the print dialog in front of the board and keeps it there: over a
// maximized board it floats whole, with its title bar, the board staying maximized behind it; and when the user
// leaves the program and comes back, the dialog, not the board, is in front (the dialog of the main timetable has
// its date hidden and so kept no focus of its own: the board's grid took the focus back and the board came over
// the dialog, only its edge showing).
TEST_F(ProgramWindows, ThePrintDialogOfABoardStaysInFrontOfTheBoard) {
    for (bool maximized : {false, true}) {
        Program p;
        ASSERT_NE(p.main, nullptr);
        p.main->activateWindow();
        auto* board = p.board();
        ASSERT_NE(board, nullptr);
        QMdiSubWindow* boardSub = p.active();
        if (maximized) boardSub->showMaximized();
        QCoreApplication::processEvents();
        const QRect cell = board->grid->cellRect(0);
        QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
        QCoreApplication::processEvents();
        ASSERT_TRUE(board->grid->hasFocus());

        ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
        QCoreApplication::processEvents();
        const std::string name = maximized ? "maximized board" : "board";
        QMdiSubWindow* print = p.active();
        ASSERT_TRUE(print && print != boardSub && print->widget()) << name;
        EXPECT_EQ(print->widget()->objectName(), QStringLiteral("frmPrintZ")) << name;
        EXPECT_FALSE(print->isMaximized()) << name;
        EXPECT_EQ(boardSub->isMaximized(), maximized) << name;
        EXPECT_EQ(p.main->MDIArea->subWindowList(QMdiArea::StackingOrder).last(), print) << name;

        // Its size is fixed: its title bar has no maximize button (a click where the style puts one, if it has
        // one, does not maximize it), and a double-click on the title does not maximize it either.
        QStyleOptionTitleBar bar;
        bar.initFrom(print);
        bar.titleBarFlags = print->windowFlags();
        bar.titleBarState = print->windowState();
        bar.subControls = QStyle::SC_All;
        bar.rect = QRect(0, 0, print->width(), print->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, print));
        const QSize size = print->size();
        const QRect maxButton =
            print->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMaxButton, print);
        if (maxButton.isValid() && !maxButton.isEmpty()) {
            // The title bar acts on the button the pointer is over, so the pointer goes there first.
            QTest::mouseMove(print, maxButton.center());
            QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, maxButton.center());
            QCoreApplication::processEvents();
            EXPECT_FALSE(print->isMaximized()) << name << ": the title bar's maximize button maximized it";
        }
        const QPoint title(print->width() / 3, bar.rect.height() / 2);
        QTest::mouseMove(print, title);
        QTest::mouseDClick(print, Qt::LeftButton, Qt::NoModifier, title);
        QCoreApplication::processEvents();
        EXPECT_FALSE(print->isMaximized()) << name << ": a double-click on the title bar maximized it";
        EXPECT_EQ(print->size(), size) << name;

        // Away to another window and back.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
        p.main->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.active(), print) << name << ": the board came over the print dialog";
        EXPECT_EQ(p.main->MDIArea->subWindowList(QMdiArea::StackingOrder).last(), print) << name;
    }
}

// Each window of its own beside the main window belongs to the main window, so that a window manager keeps it in
// front of it while it is open: the main timetable's builder also after its question about compacting the database,
// answered Yes, compacted the file (the moment the main window used to come over it). It stays a window of its own:
// modeless, with its title bar's buttons.
TEST_F(ProgramWindows, WindowsOfTheirOwnBelongToTheMainWindowAndStayInFrontOfIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QStringList commands[] = {
        {QStringLiteral("Операции"), QStringLiteral("Основное расписание...")},
        {QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")},
        {QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")},
        {QStringLiteral("Отчеты"), QStringLiteral("Учет часов за месяц...")},
        {QStringLiteral("Сервис"), QStringLiteral("Календарь")},
    };
    const auto checkOwned = [&p](QWidget* w, const std::string& name) {
        ASSERT_NE(w, nullptr) << name;
        ASSERT_NE(w->windowHandle(), nullptr) << name;
        EXPECT_EQ(w->windowHandle()->transientParent(), p.main->windowHandle()) << name;
        EXPECT_TRUE(ownerReachesTheWindowManager(w->windowHandle())) << name
                                                                     << ": its owner is kept from the window "
                                                                        "manager (a plain window)";
        EXPECT_EQ(w->windowModality(), Qt::NonModal) << name;
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint) << name;
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint) << name;
    };
    for (const QStringList& command : commands) {
        const std::string name = command.join(QStringLiteral(" → ")).toStdString();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        ASSERT_TRUE(p.choose(command)) << name;
        QCoreApplication::processEvents();
        QPointer<QWidget> w = newTopLevel(before, p.main);
        checkOwned(w, name);
        if (w) w->close();
        QCoreApplication::processEvents();
    }

    // The builder composes the timetable (the sample keeps the main timetable locked: the lock is lifted first); its
    // questions are answered Yes, the compaction's too.
    DB->Execute(QStringLiteral("UPDATE RASP SET LockOR=False"));
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        const int buttons = ui::buttonsOf(q.style);
        return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    auto* builder = frmOsnRasp::openInstance();
    ASSERT_NE(builder, nullptr);
    p.messages.clear();
    QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(std::any_of(p.messages.begin(), p.messages.end(), [](const QString& m) {
        return m.contains(QStringLiteral("сжатие базы данных"));
    })) << p.messages.join(u'\n').toStdString();
    ASSERT_TRUE(builder->isVisible());
    checkOwned(builder, "Основное расписание after the compaction");
    // The main window comes forward, as after a click on it; the window manager keeps the builder in front. With
    // RASP_SHOTS set, the screen is held for a picture of it.
    p.main->raise();
    p.main->activateWindow();
    QCoreApplication::processEvents();
    holdForPicture(QStringLiteral("owner"));
    builder->close();
}

// A book opened while the board is maximized comes maximized, and has a size of its own: restored by the button
// beside the menus, and after Окно → Каскад, it shows its tool bar and its list whole, not a bare title bar.
TEST_F(ProgramWindows, AChildWindowOpenedOverAMaximizedOneKeepsItsOwnSize) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QApplication::setActiveWindow(p.main);
    QTest::keyClick(p.main, Qt::Key_F2);
    QCoreApplication::processEvents();
    QMdiSubWindow* boardSub = p.active();
    ASSERT_TRUE(boardSub && qobject_cast<frmDocument*>(boardSub->widget()));
    // The board maximized by a double-click on its title.
    QStyleOptionTitleBar bar;
    bar.initFrom(boardSub);
    const int titleHeight = boardSub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, boardSub);
    const QPoint title(boardSub->width() / 3, titleHeight / 2);
    QTest::mouseMove(boardSub, title);
    QTest::mouseDClick(boardSub, Qt::LeftButton, Qt::NoModifier, title);
    QCoreApplication::processEvents();
    ASSERT_TRUE(boardSub->isMaximized());

    const auto whole = [&p](QMdiSubWindow* sub, const std::string& when) {
        ASSERT_TRUE(sub && sub->widget()) << when;
        QWidget* w = sub->widget();
        EXPECT_FALSE(sub->isMaximized()) << when;
        EXPECT_GE(w->width(), 500) << when;
        EXPECT_GE(w->height(), 300) << when;
        auto* list = w->findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr) << when;
        EXPECT_GE(list->height(), 100) << when;
        for (QWidget* part : {static_cast<QWidget*>(list), static_cast<QWidget*>(w->findChild<QToolBar*>())})
            if (part) {
                EXPECT_TRUE(w->rect().contains(QRect(part->mapTo(w, QPoint(0, 0)), part->size())))
                    << when << ": " << part->metaObject()->className() << " cut";
            }
        EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry())) << when;
    };

    ASSERT_TRUE(
        p.choose({QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")}));
    QCoreApplication::processEvents();
    QMdiSubWindow* book = p.active();
    ASSERT_TRUE(book && book != boardSub);
    ASSERT_TRUE(book->isMaximized());
    // The restore button the maximized window puts beside the menus.
    QWidget* controls = p.main->menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(controls && controls->isVisible());
    QStyleOptionComplex opt;
    opt.initFrom(controls);
    opt.subControls = QStyle::SC_All;
    const QRect restore =
        controls->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiNormalButton, controls);
    ASSERT_TRUE(restore.isValid());
    QTest::mouseMove(controls, restore.center());
    QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, restore.center());
    QCoreApplication::processEvents();
    whole(book, "restored");

    // Окно → Каскад with the board maximized again behind the book: each window comes at its own size.
    ASSERT_TRUE(p.choose({QStringLiteral("Окно"), QStringLiteral("Каскад")}));
    QCoreApplication::processEvents();
    whole(book, "after Каскад");
}

// The first start shows the board beside the assistant: the main timetable's week from its Monday.
TEST_F(ProgramWindows, TheFirstStartsBoardShowsItsWeekFromMonday) {
    // A first start has no board of its own to bring back: the tours before this one left theirs in the settings.
    for (const char* key : {"NV", "Osn", "Hrono", "Cur_data", "Tip", "ListIndex"})
        settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
    Program p;
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    frmDocument* board = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    QStringList others;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            board = b;
            boardSub = sub;
        } else if (sub->isVisible()) {
            others << sub->widget()->windowTitle();
        }
    }
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(boardSub->isVisible());
    EXPECT_FALSE(others.isEmpty()) << "the assistant is not beside the board";
    ASSERT_TRUE(board->model.mainTimetable);
    ASSERT_TRUE(board->model.periodView);
    EXPECT_EQ(board->model.column(0).date.dayOfWeek(), 1)
        << "the week starts on "
        << QLocale().toString(board->model.column(0).date, QStringLiteral("dddd")).toStdString();
    // Every column lies inside the board's window that the user sees.
    for (int c = 0; c < board->model.vkd; ++c) {
        const QRect f = board->grid->frameRect(c);
        const QRect shown(board->grid->mapTo(boardSub, f.topLeft()), f.size());
        EXPECT_TRUE(boardSub->rect().contains(shown)) << "column " << c << " lies outside the board's window";
    }
}

// At a first start the main window takes its default part of the screen, not all of it; there the board beside the
// assistant still writes every day name of its week whole, and the assistant's check box shows its whole caption.
TEST_F(ProgramWindows, AtTheFirstStartsOwnSizeTheBoardWritesItsDayNamesWholeBesideTheAssistant) {
    for (const char* key : {"NV", "Osn", "Hrono", "Cur_data", "Tip", "ListIndex"})
        settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainState", "BrowserLeft", "BrowserTop",
                            "BrowserWidth", "BrowserHeight", "BrowserState"})
        settings::DeleteSetting(QStringLiteral("Settings"), QString::fromLatin1(key));
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(p.main->isMaximized());
    ASSERT_LT(p.main->width(), screen.width() * 9 / 10) << "the main window does not open at its default size";
    frmDocument* board = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    QMdiSubWindow* assistantSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            board = b;
            boardSub = sub;
        } else if (qobject_cast<frmBrowser*>(sub->widget()) && sub->isVisible()) {
            assistantSub = sub;
        }
    }
    ASSERT_NE(board, nullptr);
    ASSERT_NE(assistantSub, nullptr) << "the assistant is not beside the board";
    ASSERT_TRUE(board->model.mainTimetable && board->model.periodView);
    EXPECT_FALSE(boardSub->geometry().intersects(assistantSub->geometry())) << "the assistant lies over the board";
    const QRect area = p.main->MDIArea->viewport()->rect();
    EXPECT_TRUE(area.contains(boardSub->geometry()) && area.contains(assistantSub->geometry()))
        << "a window reaches out of the work area";
    for (int c = 0; c < board->model.vkd; ++c) {
        const QRect f = board->grid->frameRect(c);
        if (!QRect(board->grid->mapTo(boardSub, f.topLeft()), f.size()).intersects(boardSub->rect())) continue;
        EXPECT_EQ(board->grid->shownHeadText(c), board->grid->headText(c))
            << "column " << c << ": the head box of " << board->grid->headBox(c).width() << " px holds \""
            << board->grid->shownHeadText(c).toStdString() << "\"; board " << boardSub->width() << " px, assistant "
            << assistantSub->width() << " px of " << area.width();
    }
    // The check box's caption, on as many lines as it takes, lies inside the assistant.
    auto* assistant = qobject_cast<frmBrowser*>(assistantSub->widget());
    QCheckBox* check = assistant->Check1;
    ASSERT_TRUE(check->isVisible());
    const QRect shown(check->mapTo(assistant, QPoint(0, 0)), check->sizeHint());
    EXPECT_TRUE(assistant->rect().contains(shown))
        << "the check box needs " << shown.right() + 1 << " x " << shown.bottom() + 1 << " px; the assistant has "
        << assistant->width() << " x " << assistant->height() << "; its caption \"" << check->text().toStdString()
        << "\"";
    EXPECT_EQ(check->text().simplified(), QStringLiteral("Открывать Помощник при запуске программы"));

    // Made narrower step by step (as on a smaller screen), the board names a day too long for its box by the day's
    // short name, never by a cut one.
    int shortNames = 0;
    for (int width = boardSub->width() - 60; width > 300 && shortNames == 0; width -= 60) {
        boardSub->resize(width, boardSub->height());
        QCoreApplication::processEvents();
        for (int c = 0; c < std::min(board->model.vkd, 7); ++c) {
            const QString shown = board->grid->shownHeadText(c);
            const QDate day = board->model.column(c).date;
            EXPECT_TRUE(shown == QLocale().toString(day, QStringLiteral("dddd")) ||
                        shown == QLocale().toString(day, QStringLiteral("ddd")))
                << "column " << c << " writes \"" << shown.toStdString() << "\" in a box of "
                << board->grid->headBox(c).width() << " px";
            if (shown == QLocale().toString(day, QStringLiteral("ddd"))) ++shortNames;
        }
    }
    EXPECT_GT(shortNames, 0) << "the board of " << boardSub->width() << " px was not made narrower";
}

namespace {
// A first start: no placement of the main window or the assistant, no board of its own, the assistant wanted.
void forgetPlacements() {
    for (const char* key : {"NV", "Osn", "Hrono", "Cur_data", "Tip", "ListIndex"})
        settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainState", "BrowserLeft", "BrowserTop",
                            "BrowserWidth", "BrowserHeight", "BrowserState"})
        settings::DeleteSetting(QStringLiteral("Settings"), QString::fromLatin1(key));
}
}  // namespace

// The first start opens the main window at its default part of the work area (on the smallest screen, 1024 x 768,
// 820 x 640): the board beside the assistant shows its tool bar and object box whole, inside the board's window and
// the work area.
TEST_F(ProgramWindows, AtTheFirstStartsOwnSizeTheBoardsObjectBoxIsWholeBesideTheAssistantOnEveryScreen) {
    forgetPlacements();
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_FALSE(p.main->isMaximized());
    EXPECT_EQ(p.main->size(), QSize(qRound(0.8 * screen.width()), qRound(0.8 * screen.height())))
        << "the main window opens at " << p.main->width() << " x " << p.main->height() << " on a screen of "
        << screen.width() << " x " << screen.height();
    frmDocument* board = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    QMdiSubWindow* assistantSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            board = b;
            boardSub = sub;
        } else if (qobject_cast<frmBrowser*>(sub->widget()) && sub->isVisible()) {
            assistantSub = sub;
        }
    }
    ASSERT_NE(board, nullptr);
    ASSERT_NE(assistantSub, nullptr) << "the assistant is not beside the board";
    ASSERT_TRUE(board->holderList->isVisible());
    const QRect area = p.main->MDIArea->viewport()->rect();
    EXPECT_TRUE(area.contains(boardSub->geometry()));
    const QRect box(board->holderList->mapTo(board, QPoint(0, 0)), board->holderList->size());
    EXPECT_TRUE(board->rect().contains(box))
        << "the object box " << box.left() << ".." << box.right() << " in a board of " << board->width() << " px";
    // The bar the box sits in is whole too, and the tool bar left of it does not run under it: the buttons it has
    // no room for wait behind its extension arrow.
    const QRect bar(board->Рамка4->mapTo(board, QPoint(0, 0)), board->Рамка4->size());
    EXPECT_TRUE(board->rect().contains(bar))
        << "the object's bar " << bar.left() << ".." << bar.right() << " in a board of " << board->width() << " px";
    EXPECT_LE(board->Toolbar1->geometry().right(), bar.left()) << "the tool bar runs under the object's bar";
    const auto* more = board->Toolbar1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    for (QAction* a : board->Toolbar1->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        const QWidget* button = board->Toolbar1->widgetForAction(a);
        const bool shown = button && button->isVisible() && board->Toolbar1->rect().contains(button->geometry());
        EXPECT_TRUE(shown || (more && more->isVisible()))
            << a->objectName().toStdString() << " is neither on the bar nor behind its arrow";
    }
    EXPECT_FALSE(boardSub->geometry().intersects(assistantSub->geometry())) << "the assistant lies over the board";
}

// The list of a book of few columns shows its names whole when its window has room for them: the departments'
// one column is not cut at a quarter of the list.
TEST_F(ProgramWindows, ABookOfFewColumnsShowsItsNamesWholeWhenItsWindowHasRoomOnEveryScreen) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const QStringList& command :
         {QStringList{QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Кафедры")},
          QStringList{QStringLiteral("Справочники"), QStringLiteral("Аудитории"), QStringLiteral("Типы аудиторий")}}) {
        SCOPED_TRACE(command.join(QStringLiteral(" → ")).toStdString());
        ASSERT_TRUE(p.choose(command));
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = p.active();
        ASSERT_TRUE(sub && sub->widget());
        auto* list = sub->widget()->findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->topLevelItemCount(), 0);
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        int needed = 0, shown = 0;
        QStringList cut;
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c) || list->columnWidth(c) <= 0) continue;
            ++shown;
            int longest = 0;
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                const QString text = list->topLevelItem(r)->text(c);
                longest = std::max(longest, list->fontMetrics().horizontalAdvance(text) + 2 * margin);
                if (list->fontMetrics().elidedText(text, Qt::ElideRight, list->columnWidth(c) - 2 * margin) != text)
                    cut << text;
            }
            needed += longest;
        }
        ASSERT_GT(shown, 0);
        ASSERT_LT(needed, list->viewport()->width()) << "the window has no room for the names";
        EXPECT_EQ(cut, QStringList()) << "names cut in a list of " << list->viewport()->width() << " px";
    }
}

// The status line's «Строк: N» belongs to the journal that wrote it: another window in front, or the journal
// closed, takes it away; the journal in front again shows its count again.
TEST_F(ProgramWindows, AJournalsRowCountLeavesTheStatusLineWithTheJournal) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Правка"), QStringLiteral("Журнал изменений")}));
    QCoreApplication::processEvents();
    QMdiSubWindow* journal = p.active();
    ASSERT_NE(journal, nullptr);
    const QString count = p.main->panelStatus->text();
    ASSERT_TRUE(count.startsWith(QStringLiteral("Строк: "))) << count.toStdString();
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Кафедры")}));
    QCoreApplication::processEvents();
    ASSERT_NE(p.active(), journal);
    EXPECT_FALSE(p.main->panelStatus->text().startsWith(QStringLiteral("Строк: ")))
        << "the departments' window in front, the status line says «" << p.main->panelStatus->text().toStdString()
        << "»";
    // A click on the journal's list brings it in front with its count.
    auto* list = journal->widget()->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    QCoreApplication::processEvents();
    ASSERT_EQ(p.active(), journal);
    EXPECT_EQ(p.main->panelStatus->text(), count);
    // Closed in front with Ctrl+F4, it takes its count with it.
    QTest::keyClick(list, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.main->panelStatus->text().startsWith(QStringLiteral("Строк: ")))
        << "the journal closed, the status line says «" << p.main->panelStatus->text().toStdString() << "»";
}

// The timesheet dialog, chosen with the mouse from the reports menu, is as wide as its title bar needs to show its
// caption whole: the caption in a bold face, with the icon and the three frame buttons beside it.
TEST_F(ProgramWindows, TheTimesheetDialogsTitleBarShowsItsCaptionWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")}));
    QCoreApplication::processEvents();
    frmTabel* tabel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<frmTabel*>(w); t && t->isVisible()) tabel = t;
    ASSERT_NE(tabel, nullptr);
    EXPECT_EQ(tabel->windowTitle(), QStringLiteral("Табель учета использования рабочего времени"));
    QFont bold = tabel->font();
    bold.setBold(true);
    const int button = 22;  // a frame button or the icon, with its spacing
    const int need = QFontMetrics(bold).horizontalAdvance(tabel->windowTitle()) + 4 * button + 16;
    EXPECT_GE(tabel->width(), need) << "the title bar has " << tabel->width() << " px for a caption needing " << need;
    tabel->close();
}

// A print's outcome stays on the status line when the print returns to the board, until the user's next action: the
// board's count of selected cells, fired by the print's return, does not replace it; the next click does.
TEST_F(ProgramWindows, APrintsOutcomeStaysOnTheStatusLineUntilTheUsersNextAction) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    p.main->activateWindow();
    auto* board = p.board();
    ASSERT_NE(board, nullptr);
    const QRect cell = board->grid->cellRect(0);
    QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.main->panelStatus->text().startsWith(QStringLiteral("Выделено ячеек: ")));

    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    QCoreApplication::processEvents();
    QMdiSubWindow* print = p.active();
    ASSERT_TRUE(print && print->widget());
    ASSERT_EQ(print->widget()->objectName(), QStringLiteral("frmPrintZ"));
    auto* dialog = qobject_cast<frmPrintZ*>(print->widget());
    ASSERT_NE(dialog, nullptr);
    QPushButton* printButton = dialog->Command1;  // "Печать"
    p.messages.clear();
    QTest::mouseClick(printButton, Qt::LeftButton);
    // The print's return settles: the windows take back the focus and report what they report. Waited for, then
    // looked at once all that was pending has been delivered.
    (void)QTest::qWaitFor(
        [&] { return !p.messages.isEmpty() && p.main->panelStatus->text().endsWith(QStringLiteral("выполнена.")); },
        20000);
    QCoreApplication::processEvents();
    ASSERT_FALSE(p.messages.isEmpty());
    const QString outcome = p.main->panelStatus->text();
    EXPECT_TRUE(outcome.endsWith(QStringLiteral("выполнена."))) << outcome.toStdString();

    // The board brought forward by the program reports nothing over it either.
    QMdiSubWindow* boardSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows())
        if (sub->widget() == board) boardSub = sub;
    ASSERT_NE(boardSub, nullptr);
    p.main->MDIArea->setActiveSubWindow(boardSub);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.main->panelStatus->text(), outcome) << "the outcome gave way without the user's action";
    // Back on the board by the user's click: now the board reports its cells again.
    QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.main->panelStatus->text().startsWith(QStringLiteral("Выделено ячеек: ")))
        << p.main->panelStatus->text().toStdString();
}

// A finished command's line lasts until the next command or window. The timetable print's outcome gives way as the
// user opens the problem list, Кафедры, or the record editor of Кафедры (the book brought forward by a click on its
// list first, which is no new command: the outcome stays over that). The substitution journal's line (F7) is the
// journal's own: the board brought forward by the Окно menu shows none of it, the journal brought back shows it
// again.
TEST_F(ProgramWindows, AFinishedCommandsLineLastsUntilTheNextCommandOrWindow) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    p.main->activateWindow();
    frmDocument* board = p.board();
    ASSERT_NE(board, nullptr);
    frmPrintZ* printWindow = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThePrintWindow(p, printWindow));
    const auto bringForward = [&](QWidget* window) { bringForwardByTheWindowMenu(p, window); };
    const QString outcome = kPrintOutcome;
    const auto print = [&] { return printFromItsWindow(p, printWindow); };
    const auto book = [&]() -> frmSPRAV* {
        for (QMdiSubWindow* sub : p.main->LoadedWindows())
            if (auto* b = qobject_cast<frmSPRAV*>(sub->widget()); b && sub->windowTitle() == QStringLiteral("Кафедры"))
                return b;
        return nullptr;
    };
    QString whileEditing;
    const struct {
        const char* name;
        std::function<void()> open;
    } openings[] = {
        {"Лист проблем",
         [&] {
             p.choose({QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")});
         }},
        {"Кафедры",
         [&] {
             p.choose({QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Кафедры")});
         }},
        {"the record editor of Кафедры",
         [&] {
             frmSPRAV* departments = book();
             ASSERT_NE(departments, nullptr);
             bringForward(departments);
             clickRow(departments->Спр, 0);
             QCoreApplication::processEvents();
             EXPECT_EQ(p.main->panelStatus->text(), outcome) << "Кафедры brought forward took the outcome away";
             ui::setTestMode([&](const ui::Question& q) {
                 if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbNo);
                 return ui::dialog([&](QDialog* d) {
                     d->show();
                     QCoreApplication::processEvents();
                     whileEditing = p.main->panelStatus->text();
                     d->hide();
                     return int(QDialog::Rejected);
                 });
             });
             QTest::keyClick(departments->Спр, Qt::Key_F9);
             QCoreApplication::processEvents();
             answerYes(p);
         }},
    };
    for (const auto& o : openings) {
        SCOPED_TRACE(o.name);
        answerYes(p);
        ASSERT_TRUE(print()) << "the print said «" << p.main->panelStatus->text().toStdString() << "»";
        o.open();
        QCoreApplication::processEvents();
        const QString shown = whileEditing.isEmpty() ? p.main->panelStatus->text() : whileEditing;
        EXPECT_NE(shown, outcome) << "the outcome stayed";
    }

    // F7, then the board and the journal in turn brought forward by the Окно menu.
    QApplication::setActiveWindow(p.main);
    QTest::keyClick(p.main, Qt::Key_F7);
    QCoreApplication::processEvents();
    QMdiSubWindow* journal = p.active();
    ASSERT_TRUE(journal && journal->windowTitle().startsWith(QStringLiteral("Журнал замен занятий")));
    const QString journalLine = p.main->panelStatus->text();
    ASSERT_NE(journalLine, QStringLiteral("Готово"));
    bringForward(board);
    EXPECT_NE(p.main->panelStatus->text(), journalLine) << "the journal's line stayed over the board";
    bringForward(journal->widget());
    EXPECT_EQ(p.main->panelStatus->text(), journalLine);
}

// A command run by its key is the user's next action as a click on its menu is: the line of the command before gives
// way, a print's outcome held until the user's next action as well as the board's count of its cells written at the
// key before (End), when F6 opens the problem list or brings it forward; the line stays gone as the user goes on in
// that window by its keys.
TEST_F(ProgramWindows, ACommandRunByItsKeyEndsTheLineOfTheCommandBefore) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    p.main->activateWindow();
    frmDocument* board = p.board();
    ASSERT_NE(board, nullptr);
    frmPrintZ* printWindow = nullptr;
    ASSERT_NO_FATAL_FAILURE(openThePrintWindow(p, printWindow));
    const QString cells = QStringLiteral("Выделено ячеек: ");
    const struct {
        const char* name;
        std::function<bool()> done;
        QString line;  // what the line says once it is done (its beginning)
    } befores[] = {
        {"a print", [&] { return printFromItsWindow(p, printWindow); }, kPrintOutcome},
        {"End on the board",
         [&] {
             bringForwardByTheWindowMenu(p, board);
             QTest::keyClick(board->grid, Qt::Key_End);
             QCoreApplication::processEvents();
             return p.main->panelStatus->text().startsWith(cells);
         },
         cells},
    };
    for (const auto& b : befores) {
        SCOPED_TRACE(b.name);
        answerYes(p);
        ASSERT_TRUE(b.done()) << "the line says «" << p.main->panelStatus->text().toStdString() << "»";
        QApplication::setActiveWindow(p.main);
        QTest::keyClick(p.main, Qt::Key_F6);
        QCoreApplication::processEvents();
        QMdiSubWindow* front = p.active();
        ASSERT_TRUE(front && front->windowTitle() == QStringLiteral("Лист проблем"))
            << (front ? front->windowTitle().toStdString() : "no window") << " is in front";
        EXPECT_FALSE(p.main->panelStatus->text().startsWith(b.line))
            << "the line stayed: «" << p.main->panelStatus->text().toStdString() << "»";
        // On in the window by its keys.
        if (QWidget* keyboard = QApplication::focusWidget()) {
            QTest::keyClick(keyboard, Qt::Key_Down);
            QTest::keyClick(keyboard, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(p.main->panelStatus->text().startsWith(b.line))
            << "the line came back: «" << p.main->panelStatus->text().toStdString() << "»";
    }
}
