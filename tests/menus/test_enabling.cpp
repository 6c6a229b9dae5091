// The tool bars' dispatch, the bar commands, the working-commands switch, the menus a child window brings,
// the load's changes and the Undo and Redo commands following the journal.
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "menus_fixture.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

using namespace menus;

namespace {

// Presses tool bar buttons and menu items of the main window `main` and checks what follows: the
// lines added to the action log, the effects recorded in `calls`, and which items are then shown,
// enabled or ticked. Both records grow as a test runs, so a test that checks several steps clears
// `calls` or notes the log's length before each one. Menu state is checked after the load, after
// the working commands are switched off, and as boards and reference books come to the front. The
// last tests use live child windows and popup menus, and so wait for window-system events.
class EnablingTest : public MenuTest {
protected:
    // `index` picks one item of a numbered menu group; -1 is for an item that stands alone. An
    // unknown name is a failure in itself, since the false returned for it would satisfy an
    // EXPECT_FALSE and hide a misspelt item.
    bool visible(const char* item, int index = -1) const {
        QAction* a = main->menuItem(QString::fromLatin1(item), index);
        EXPECT_NE(a, nullptr) << item;
        return a && a->isVisible();
    }
    // Fails on an unknown name for the same reason as visible(): the plain false could pass for a
    // disabled item.
    bool enabled(const char* item, int index = -1) const {
        QAction* a = main->menuItem(QString::fromLatin1(item), index);
        EXPECT_NE(a, nullptr) << item;
        return a && a->isEnabled();
    }
    // The tool bar's own line: the buttons show pictures only, so each is named by its tool tip.
    QString toolLine(const char* name) const {
        // The window title is read at the time of this call, so it has to be the same title the
        // button's handler wrote into the log.
        return QStringLiteral("Кнопка тулбара ") + QString::fromUtf8(name) + QStringLiteral(" (") +
               main->windowTitle() + u')';
    }
};

struct ButtonRow {
    // Object name of the button, looked up as Latin-1; the texts of the row are UTF-8.
    const char* key;
    const char* name;  // what the tool bar's line calls the button
    const char* log;   // after the tool bar's own line; "" none
    // Everything in `calls` joined with "; ", so a second, unexpected call fails the row as surely
    // as a missing one.
    const char* effect;
};

TEST_F(EnablingTest, EveryStandardButtonLogsItsLineThenRunsItsCommand) {
    const ButtonRow rows[] = {
        {"New", "Планшет занятий (F2)", "Открытие планшета", "open frmDocument"},
        {"Print", "Печать", "Печать", "bPrint_click"},
        {"Undo", "Отменить (Alt+BackSpace)", "", "UndoLast"},
        {"Redo", "Вернуть (F4)", "", "RedoLast"},
        {"keyLast", "Журнал изменений (F3)", "Журнал изменений", "open frmLAST"},
        {"keyNz", "Нагрузка", "Открытие окна Нагрузка (0)", "open frmSPRAV TipSpr=0"},
        {"Drawing", "Журнал замен занятий (F7)", "Журнал замен занятий", "open frmListZam"},
        {"keyProb", "Лист проблем (F6)", "Лист проблем", "open frmProb"},
        // These three run without the line their menu item writes.
        {"Find", "Выборка занятий", "", "open frmSelect"},
        {"keyVnagr", "Выполнение нагрузки", "", "open frmPF"},
        {"keyPublweb", "Публикация веб страниц", "", "open frmPrintW"},
        {"keyRef", "Обновить текущее окно (F5)", "", "Ref"},
        {"keyDel1", "Очистить базу данных", "Очистить базу данных", "chooser"},
    };
    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(row.key);
        // A child window is needed because Print without one stops after the tool bar's line. It
        // is opened before `calls` is cleared, so its own opening is not taken for the button's
        // effect.
        main->OpenWindow(QStringLiteral("frmDocument"));
        KolDoc = 0;
        calls.clear();
        // The log is not emptied between rows, so its length is kept and only the lines after it
        // are compared.
        const int before = static_cast<int>(logActions(dir).size());
        // The handler is called directly instead of triggering the action, so Qt does not toggle a
        // checkable button here.
        main->tbToolBar_ButtonClick(main->toolButton(QString::fromLatin1(row.key)));
        // The order counts: the tool bar's line has to come before the command's own. For "Print"
        // the two are "Кнопка тулбара Печать (title)" and then "Печать"; for "Find" the first
        // stands alone.
        QStringList expected{toolLine(row.name)};
        if (*row.log) expected << QString::fromUtf8(row.log);
        EXPECT_EQ(logActions(dir).mid(before), expected);
        EXPECT_EQ(calls.join("; "), QString::fromUtf8(row.effect));
    }
}

TEST_F(EnablingTest, TheDatabaseButtonsRunTheFileCommands) {
    PathBD = dir.file("x.db");
    const std::tuple<const char*, const char*, ui::Kind, const char*> rows[] = {
        {"keyNew", "Создать базу данных", ui::Kind::SaveFile, "Создать базу данных"},
        {"Open", "Открыть базу данных", ui::Kind::OpenFile, "Открыть базу данных"},
    };
    // Both buttons are named by their tool tips, which are their commands' log lines.
    for (const auto& [key, log, kind, title] : rows) {
        SCOPED_TRACE(key);
        const int before = static_cast<int>(logActions(dir).size());
        // The script answers the one dialog the command opens and records what was asked; it lives
        // for a single pass, so `asked()` starts empty for each button.
        ui::Script s{ui::text(QString())};  // the user cancels the file dialog
        main->tbToolBar_ButtonClick(main->toolButton(QString::fromLatin1(key)));
        EXPECT_EQ(logActions(dir).mid(before), (QStringList{toolLine(log), QString::fromUtf8(log)}));
        // Asserted, not expected, because the next lines index the first question.
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].kind, kind);
        EXPECT_EQ(s.asked()[0].text, QString::fromUtf8(title));
    }
    // PathBD is a global and outlives the test, so the made-up path must not reach the tests that
    // run later.
    PathBD.clear();
}

TEST_F(EnablingTest, PrintWithoutAChildWindowWritesOnlyTheToolBarsLine) {
    main->tbToolBar_ButtonClick(main->toolButton(QStringLiteral("Print")));
    // The whole log is compared, not its tail, so this also requires that nothing was logged
    // before the click.
    EXPECT_EQ(logActions(dir), QStringList{toolLine("Печать")});
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(EnablingTest, ReferenceBookButtonsOpenTheirBooks) {
    // The number after each key is the book's TipSpr. It does not follow the key's digit: key1
    // opens 3 and key9 opens 0, the same book that keyNz opens from the standard bar.
    const std::pair<const char*, int> rows[] = {{"key1", 3}, {"key2", 2}, {"key3", 4}, {"key4", 6}, {"key5", 7},
                                                {"key6", 1}, {"key7", 5}, {"key9", 0}, {"key8", 8}};
    for (const auto& [key, kind] : rows) {
        SCOPED_TRACE(key);
        // Every pass starts with no child window. Closing comes before `calls` is cleared, so
        // whatever the closing records is not counted.
        main->MDIArea->closeAllSubWindows();
        calls.clear();
        main->tbSpr_ButtonClick(main->sprButton(QString::fromLatin1(key)));
        EXPECT_EQ(calls.join("; "), QStringLiteral("open frmSPRAV TipSpr=%1").arg(kind));
    }
}

TEST_F(EnablingTest, TheReferenceBookBarAndItsMenuItemMoveTogether) {
    QAction* keySpr = main->toolButton(QStringLiteral("keySpr"));
    // The menu item and the bar are both put in the off state by hand, so the checks after the
    // click can pass only if the handler changed them.
    main->mnuViewToolbar1->setChecked(false);
    main->tbSpr->setVisible(false);
    // Calling the handler directly does not toggle the button, so the state a real press would
    // leave is set first.
    keySpr->setChecked(true);  // the user presses the button
    main->tbToolBar_ButtonClick(keySpr);
    // isVisible() is true only when the parent window is shown too, so this relies on the main
    // window being on screen.
    EXPECT_TRUE(main->tbSpr->isVisible());
    EXPECT_TRUE(main->mnuViewToolbar1->isChecked());
    // Now the opposite direction: the menu item hides the bar, and the button has to come up with
    // it.
    main->Click(QStringLiteral("mnuViewToolbar1"));
    EXPECT_FALSE(main->tbSpr->isVisible());
    EXPECT_FALSE(keySpr->isChecked());
    main->Click(QStringLiteral("mnuViewStatusBar"));
    EXPECT_FALSE(main->sbStatusBar->isVisible());
    EXPECT_FALSE(main->mnuViewStatusBar->isChecked());
}

TEST_F(EnablingTest, WithoutWorkingCommandsOnlyTheDatabaseCanBeCreatedOrOpened) {
    main->ShowWorkCommands(false);
    for (const char* m : {"mnuEdit", "mnuView", "mnuDey", "mnuDeySpr", "mnuOper", "mnuSpravohnik", "mnuReport",
                          "mnuWindow", "mnuFilePrint", "mnuFileBar1", "mnuTools1", "mnuToolsOptions"})
        EXPECT_FALSE(visible(m)) << m;
    // These are checked for being disabled, not hidden, unlike the list above.
    for (const char* m :
         {"mnuToolsAcc", "mnuFileSaveAs", "mnuFileSaveTo", "mnuFileClose", "mnuToolsArh", "mnuToolsMail"})
        EXPECT_FALSE(enabled(m)) << m;
    EXPECT_TRUE(visible("mnuFile"));
    EXPECT_TRUE(visible("mnuTools"));
    EXPECT_TRUE(visible("mnuHelp"));
    // isHidden() looks at the panel's own flag, so a hidden parent could not make this pass by
    // itself.
    EXPECT_TRUE(main->panelDate->isHidden());
    for (QAction* a : main->tbToolBar->actions()) {
        // Separators carry no command, so their enabled state is of no interest here.
        if (a->isSeparator()) continue;
        const bool db = a->objectName() == "keyNew" || a->objectName() == "Open";
        EXPECT_EQ(a->isEnabled(), db) << a->objectName().toStdString();
    }
    // No exceptions on this bar: its separators, if it has them, must be disabled as well.
    for (QAction* a : main->tbSpr->actions()) EXPECT_FALSE(a->isEnabled());
}

TEST_F(EnablingTest, TheLoadHidesAndShowsItsItems) {
    settings::SaveSetting("User", "Show Tips at Startup", "0");
    // The load is run by hand, after the setting is written, so that it runs with that value in
    // place.
    main->Form_Load();
    for (const char* m : {"mnuToolsArh", "mnuTools0", "mnuDeySpr", "mnuSpravohnikSep0", "mnuSprUsers", "mnuHelpBar0",
                          "mnuDel", "mnuFileMRU"})
        EXPECT_FALSE(visible(m, QString(m) == "mnuFileMRU" ? 1 : -1)) << m;
    // The difficulty chart stays reachable from the reports menu.
    EXPECT_TRUE(visible("mnuGr"));
    EXPECT_TRUE(visible("mnuReportSep21"));
    EXPECT_TRUE(visible("mnuToolsLock"));
    EXPECT_TRUE(visible("mnuTools10"));
    // The load opened the first board, which keeps its Действия menu in front.
    EXPECT_TRUE(calls.value(0).startsWith(QStringLiteral("open frmDocument")));
    EXPECT_TRUE(visible("mnuDey"));
    // No manual file and no assistant page in the program folder.
    EXPECT_FALSE(enabled("mnuHelpManual"));
    EXPECT_FALSE(visible("mnuBrowser"));
    EXPECT_FALSE(enabled("mnuEditUndo"));
    EXPECT_FALSE(enabled("mnuEditRedo"));
    // A disabled command has a caption of its own instead of a greyed "Отменить", and the shortcut
    // has to survive the change of text.
    EXPECT_EQ(main->menuItem("mnuEditUndo")->text(), QStringLiteral("Нельзя &отменить"));
    EXPECT_EQ(main->menuItem("mnuEditRedo")->text(), QStringLiteral("Нельзя вернут&ь"));
    EXPECT_EQ(main->menuItem("mnuEditUndo")->shortcut(), QKeySequence(QStringLiteral("Alt+Backspace")));
    EXPECT_EQ(main->menuItem("mnuEditRedo")->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(main->menuItem("mnuViewRas")->isChecked());
    EXPECT_TRUE(main->menuItem("mnuNagr1", 0)->isChecked());
}

TEST_F(EnablingTest, UndoAndRedoFollowTheJournal) {
    SetUndoCommand(true, QStringLiteral("Отменить Назначение занятия"));
    SetRedoCommand(true, QStringLiteral("Вернуть Отмена занятия"));
    EXPECT_TRUE(enabled("mnuEditUndo"));
    // The menu items keep their access letters.
    EXPECT_EQ(main->menuItem("mnuEditUndo")->text(), QStringLiteral("&Отменить Назначение занятия"));
    EXPECT_EQ(main->menuItem("mnuEditRedo")->text(), QStringLiteral("Вернут&ь Отмена занятия"));
    // The tool tip gets the same text without the access letter's ampersand, which would be a
    // stray mark there.
    EXPECT_EQ(main->toolButton("Undo")->toolTip(), QStringLiteral("Отменить Назначение занятия"));
    EXPECT_TRUE(main->toolButton("Redo")->isEnabled());
    // Resetting must turn off both the menu item and the button and bring back the "Нельзя"
    // caption, so no name of a past action is left behind.
    ResetUndoRedo();
    EXPECT_FALSE(enabled("mnuEditUndo"));
    EXPECT_FALSE(main->toolButton("Undo")->isEnabled());
    EXPECT_EQ(main->menuItem("mnuEditUndo")->text(), QStringLiteral("Нельзя &отменить"));
}

TEST_F(EnablingTest, ABoardInFrontBringsItsMenusAndAReferenceBookItsOwn) {
    // Items that belong to a board; the same list is used again below to check that they leave
    // when a reference book comes to the front.
    const char* boardItems[] = {"mnuDey",      "mnuViewRas",  "mnuViewCur",  "mnuViewHrono", "mnuViewDay",
                                "mnuViewR1",   "mnuViewR2",   "mnuViewR",    "mnuZ0",        "mnuNagr0",
                                "mnuViewBar4", "mnuViewBar5", "mnuViewBar6", "mnuViewBar16"};
    openChild("frmDocument");
    for (const char* m : boardItems) EXPECT_TRUE(visible(m)) << m;
    EXPECT_FALSE(visible("mnuDeySpr"));
    // The 5 picks one member of the mnuNagr1 group: index 5 gets the tick and index 0 is without
    // it.
    main->SetBoardMenuState({true, true, true, 5, false});
    EXPECT_TRUE(main->menuItem("mnuViewCur")->isChecked());
    EXPECT_FALSE(main->menuItem("mnuViewRas")->isChecked());
    EXPECT_TRUE(main->menuItem("mnuViewDay")->isChecked());
    EXPECT_TRUE(main->menuItem("mnuViewR2")->isChecked());
    EXPECT_TRUE(main->menuItem("mnuNagr1", 5)->isChecked());
    EXPECT_FALSE(main->menuItem("mnuNagr1", 0)->isChecked());
    EXPECT_TRUE(enabled("mnuNagr1", 5));
    EXPECT_FALSE(enabled("mnuNagr2"));

    const char* workloadOnly[] = {"mnuDS6", "mnuDS7", "mnuDS8", "mnuDS9", "mnuDS10"};
    // The second argument is the book's kind. The board stays open behind it, so the checks that
    // follow show that the menus follow the window in front, not the set of open windows.
    openChild("frmSPRAV", 4);  // classrooms
    for (const char* m : boardItems) EXPECT_FALSE(visible(m)) << m;
    EXPECT_TRUE(visible("mnuDeySpr"));
    for (const char* m : workloadOnly) EXPECT_FALSE(visible(m)) << m;
    EXPECT_FALSE(visible("mnuDS11"));
    openChild("frmSPRAV", 15);  // students
    EXPECT_TRUE(visible("mnuDS11"));
    for (const char* m : workloadOnly) EXPECT_FALSE(visible(m)) << m;
    // Kind 0 is the only one of the three books tried here that shows mnuDS6 to mnuDS10, while
    // mnuDS11 goes with kind 15.
    openChild("frmSPRAV", 0);  // workload
    for (const char* m : workloadOnly) EXPECT_TRUE(visible(m)) << m;
    EXPECT_FALSE(visible("mnuDS11"));
    // A window that is neither a board nor a reference book gets neither of the two action menus.
    openChild("frmSelect");
    EXPECT_FALSE(visible("mnuDeySpr"));
    EXPECT_FALSE(visible("mnuDey"));
}

TEST_F(EnablingTest, MenuCaptionsAndShortcutsAreTheProgramsOwn) {
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"mnuFileCr", "&Создать базу данных...", "Ctrl+N"},
        {"mnuFileOpen", "&Открыть базу данных...", "Ctrl+O"},
        {"mnuFilePrint", "&Печать...", "Ctrl+P"},
        {"mnuEditIzm", "&Журнал изменений", "F3"},
        {"mnuEditCut", "&Вырезать", "Ctrl+X"},
        {"mnuViewDoc", "Планшет &занятий", "F2"},
        {"mnuViewRefresh", "Обно&вить", "F5"},
        {"mnuReportZam", "&Журнал замен занятий", "F7"},
        {"mnuReportProb", "Лист &проблем", "F6"},
        {"mnuHelpManual", "&Руководство пользователя", "F1"},
        {"mnuBrowser", "Ваш по&мощник", "Ctrl+F1"},
        {"mnuOper", "Опе&рации", ""},
        {"mnuToolsArh", "&Архивировать базу данных", ""},
        {"mnuFileSaveTo", "Скопировать &на съемный диск", ""}};
    for (const auto& [item, caption, keys] : rows) {
        SCOPED_TRACE(item);
        EXPECT_EQ(main->menuItem(item)->text(), QString::fromUtf8(caption));
        EXPECT_EQ(main->menuItem(item)->shortcut(), QKeySequence(QString::fromLatin1(keys)));
    }
    // actions() also returns hidden menus, so "Действия" is expected twice, although the board's
    // and the reference book's menus are not shown together. The joined string also fixes the
    // order of the bar.
    QStringList bar;
    for (QAction* a : main->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar.join(' '), QStringLiteral("&Файл &Правка &Вид Действия Действия Опе&рации Спр&авочники О&тчеты "
                                            "С&ервис &Окно &Справка"));
}

TEST_F(EnablingTest, WindowsTileAndCascade) {
    main->resize(800, 600);
    openChild("frmSelect");
    openChild("frmPF");
    // Horizontal tiling puts the windows one above the other: same width, different tops. Vertical
    // tiling below puts them side by side: same height, different left edges.
    main->Click("mnuWindowTileHorizontal");
    QList<QMdiSubWindow*> subs = main->MDIArea->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->width(), subs[1]->width());
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    main->Click("mnuWindowTileVertical");
    EXPECT_EQ(subs[0]->height(), subs[1]->height());
    EXPECT_NE(subs[0]->x(), subs[1]->x());
}

// Выход while a window keeps itself open (its unsaved work kept at the user's word): the program goes on running with
// it, and the close is not recorded; once the window lets itself be closed, Выход ends the program and records it.
TEST_F(EnablingTest, ExitWithAWindowThatStaysOpenKeepsTheProgramRunning) {
    // Stands in for a window whose closing the user refuses: an ignored close event leaves it
    // open. With `keep` false it closes like any other recording window.
    struct Keeping : RecordingWindow {
        Keeping() : RecordingWindow(QStringLiteral("frmSelect")) {}
        bool keep = true;
        void closeEvent(QCloseEvent* e) override {
            if (keep)
                e->ignore();
            else
                RecordingWindow::closeEvent(e);
        }
    };
    auto* keeping = new Keeping;
    main->MDIArea->addSubWindow(keeping)->show();
    // Ending the program writes "0" here, so a "1" still found after the first Выход proves that
    // the close was not recorded.
    settings::SaveSetting("User", "AppClose", "1");
    // A successful Выход may destroy the main window, and this pointer then turns null. From here
    // on the window is reached through it and not through `main`.
    QPointer<frmMain> running = main;
    main->Click("mnuFileExit");
    // Deferred deletions normally wait for the event loop. They are carried out now, so a window
    // already marked for deletion cannot pass for a living one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->isVisible());
    EXPECT_EQ(running->MDIArea->subWindowList().size(), 1);
    EXPECT_EQ(settings::GetSetting("User", "AppClose"), "1");

    // The pointer is still good, because the refused exit left the window in place, as the count
    // of one above has shown.
    keeping->keep = false;
    running->Click("mnuFileExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome is accepted as the end of the program: the window destroyed, or only hidden.
    EXPECT_TRUE(running.isNull() || !running->isVisible());
    EXPECT_EQ(settings::GetSetting("User", "AppClose"), "0");
}

// A window the user minimized stays so when the others are tiled, and they share the whole area between them; with
// every window minimized, or none open, tiling moves nothing.
TEST_F(EnablingTest, TilingLeavesMinimizedWindowsAsTheyAre) {
    main->resize(800, 600);
    openChild("frmSelect");
    // openChild() returns the inner widget, while tiling moves the frame around it; the frame is
    // the active one right after the opening.
    QMdiSubWindow* kept = main->MDIArea->activeSubWindow();
    openChild("frmPF");
    QMdiSubWindow* other = main->MDIArea->activeSubWindow();
    openChild("frmSelect");
    QMdiSubWindow* minimized = main->MDIArea->activeSubWindow();
    minimized->showMinimized();
    // Taken after minimizing, so it is the place of the minimized window that tiling must leave
    // alone.
    const QRect minimizedAt = minimized->geometry();
    // The viewport is the space the windows are laid out in, without the area's own frame.
    const QRect area = main->MDIArea->viewport()->rect();
    for (const char* item : {"mnuWindowTileVertical", "mnuWindowTileHorizontal"}) {
        SCOPED_TRACE(item);
        main->Click(item);
        EXPECT_TRUE(minimized->isMinimized());
        EXPECT_EQ(minimized->geometry(), minimizedAt);
        const bool columns = QByteArray(item) == "mnuWindowTileVertical";
        const int whole = columns ? area.width() : area.height();
        // The two parts must add up exactly. For a width of 785, 392 and 393 pass, while 392 twice
        // gives 784 and fails: the odd pixel must go to one of them, and no share may be set aside
        // for the minimized window.
        EXPECT_EQ(columns ? kept->width() + other->width() : kept->height() + other->height(), whole);
        // In the other direction a window takes the full extent: the whole height as a column, the
        // whole width as a row.
        EXPECT_EQ(columns ? kept->height() : kept->width(), columns ? area.height() : area.width());
    }
    kept->showMinimized();
    other->showMinimized();
    // Nothing is left to tile now; this is the case where dividing the area by the number of open
    // windows would have a zero divisor.
    const QRect keptAt = kept->geometry(), otherAt = other->geometry();
    main->Click("mnuWindowTileVertical");
    EXPECT_TRUE(kept->isMinimized() && other->isMinimized() && minimized->isMinimized());
    EXPECT_EQ(kept->geometry(), keptAt);
    EXPECT_EQ(other->geometry(), otherAt);
}

// The Окно menu lists every window inside the main window by its number and title: the first nine take their digit as
// the item's letter, a tenth has none; an ampersand in a title is shown as itself, and the item chosen with the mouse
// brings its window in front.
TEST_F(EnablingTest, TheWindowListNumbersEveryWindowAndBringsTheOneChosenForward) {
    QList<QMdiSubWindow*> subs;
    // Ten windows, one more than there are digits 1 to 9 for access letters. Each title holds an
    // ampersand, which would itself be read as an access mark if it were not doubled.
    for (int i = 1; i <= 10; ++i) {
        RecordingWindow* w = openChild("frmSelect");
        w->setWindowTitle(QStringLiteral("Выбор & %1").arg(i));
        subs << main->MDIArea->activeSubWindow();
    }
    // With the first window in front, the tick has a known place, and choosing the tenth later is
    // a real change of window.
    main->MDIArea->setActiveSubWindow(subs[0]);
    QMenu* win = main->subMenu(QStringLiteral("mnuWindow"));
    ASSERT_NE(win, nullptr);
    // popup() returns at once, unlike exec(), so the test can go on and work with the open menu.
    win->popup(main->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    QList<QAction*> listed;
    // The window entries are known by their "windowList" property; for the menu's fixed commands
    // it is unset and reads as false. The separator before the list carries the mark too, so it is
    // left out of the count.
    for (QAction* a : win->actions())
        if (a->property("windowList").toBool() && !a->isSeparator()) listed << a;
    ASSERT_EQ(listed.size(), 10);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("&1 Выбор && 1"));
    EXPECT_EQ(listed[8]->text(), QStringLiteral("&9 Выбор && 9"));
    EXPECT_EQ(listed[9]->text(), QStringLiteral("10 Выбор && 10"));
    EXPECT_TRUE(listed[0]->isChecked());
    EXPECT_FALSE(listed[9]->isChecked());
    // A real click at the middle of the item, not trigger(), so the menu's own mouse handling is
    // part of what is tested.
    QTest::mouseClick(win, Qt::LeftButton, {}, win->actionGeometry(listed[9]).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->MDIArea->activeSubWindow() == subs[9]; }, 10000));

    // Opened again once every window is closed, the menu lists none, and no line parts the list from its commands.
    main->MDIArea->closeAllSubWindows();
    // Windows may leave the list only after their deferred deletion, so the test waits before the
    // menu is opened again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->LoadedWindows().isEmpty(); }, 10000));
    win->popup(main->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    QStringList left;
    // Here a separator is kept, as a dash, so that a dividing line left without a list fails the
    // test and shows in the message.
    for (QAction* a : win->actions())
        if (a->property("windowList").toBool()) left << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    win->hide();
}

}  // namespace

// Правка's Undo and Redo keep their access letters once their captions name the action (and an ampersand of the
// action's own name shows as itself): the letter typed in the open menu runs the command.
TEST_F(EnablingTest, UndoAndRedoKeepTheirAccessLettersWhenTheyNameTheAction) {
    QAction* undo = main->menuItem(QStringLiteral("mnuEditUndo"));
    QAction* redo = main->menuItem(QStringLiteral("mnuEditRedo"));
    ASSERT_TRUE(undo && redo);
    // The action's name repeats the command's word on purpose: the access mark must go on the
    // first "Отменить" and leave the second alone.
    SetUndoCommand(true, QStringLiteral("Отменить отменить занятие"));
    SetRedoCommand(true, QStringLiteral("Вернуть замену A&B"));
    EXPECT_EQ(undo->text(), QStringLiteral("&Отменить отменить занятие"));
    EXPECT_EQ(redo->text(), QStringLiteral("Вернут&ь замену A&&B"));
    const struct {
        QAction* item;
        QChar letter;
        // The entry that has to appear in `calls` once the letter has run the command.
        const char* runs;
    } cases[] = {{undo, u'о', "UndoLast"}, {redo, u'ь', "RedoLast"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs);
        QMenu* menu = nullptr;
        // An action knows the widgets it was added to; the menu among them is the one to open.
        for (QObject* o : c.item->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
        ASSERT_NE(menu, nullptr);
        calls.clear();
        menu->popup(main->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // A key code is that of the capital letter, so "о" is sent with the code of "О", together
        // with the lower-case text that typing would give.
        QTest::sendKeyEvent(QTest::Click, menu, Qt::Key(c.letter.toUpper().unicode()), QString(c.letter),
                            Qt::NoModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls.contains(QString::fromLatin1(c.runs)); }, 5000))
            << calls.join(u'\n').toStdString();
        // A menu still open would keep the keyboard and cover the one opened in the next pass.
        menu->hide();
    }
}
