// Every menu item's command, run with a recording board in front: its usage-log line and what it called.
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QToolBar>

#include <QMenuBar>
#include <QPointer>
#include "menus_fixture.h"
#include "platform/ui/ui.h"
#include "shell/frmBrowser.h"
#include "shell/shellhooks.h"

using namespace menus;

namespace {

// One menu command and the traces it must leave. EveryItemLogsItsLineAndCallsItsOperation passes
// item and index to Click and compares log and effect exactly; TheTableCoversEveryItemWithACommand
// uses the item names alone. A new menu command needs a row here or a name in kTestedElsewhere.
struct Row {
    const char* item;
    // -1 for an item that stands alone. Items sharing one name are told apart by it: mnuR has rows
    // 0 to 2 and mnuNagr1 rows 0 to 5.
    int index;
    const char* log;     // the log line the item writes itself; "" none
    // The whole list is compared in order, so an extra call fails the row as a lost one does.
    // Globals that matter to a call are written beside it, as in "open frmSPRAV TipSpr=3".
    const char* effect;  // the calls, joined by "; "
};

// A board ("frmDocument") is in front when each row runs.
const Row kRows[] = {
    // Файл
    {"mnuFileClose", -1, "", "close frmDocument"},
    {"mnuFileExport", -1, "Экспорт данных", "open frmExport"},
    {"mnuFilePrint", -1, "Печать", "bPrint_click"},
    // Правка
    {"mnuEditUndo", -1, "", "UndoLast"},
    {"mnuEditRedo", -1, "", "RedoLast"},
    {"mnuEditIzm", -1, "Журнал изменений", "open frmLAST"},
    // Вид
    {"mnuViewDoc", -1, "Открытие планшета", "open frmDocument"},
    {"mnuViewRas", -1, "", "Toolbar1_ButtonClick(keyRas)"},
    {"mnuViewCur", -1, "", "Toolbar1_ButtonClick(keyCur)"},
    {"mnuViewHrono", -1, "", "Toolbar1_ButtonClick(keyHrono)"},
    {"mnuViewDay", -1, "", "Toolbar1_ButtonClick(keyDay)"},
    {"mnuViewR1", -1, "", "Toolbar1_ButtonClick(keyR1)"},
    {"mnuViewR2", -1, "", "Toolbar1_ButtonClick(keyR2)"},
    {"mnuR", 0, "", "УстановитьПГА(0)"},
    {"mnuR", 1, "", "УстановитьПГА(1)"},
    {"mnuR", 2, "", "УстановитьПГА(2)"},
    {"mnuZ1", -1, "", "TipZanyat=0 Pic_MouseDown(1,0,0,0)"},
    {"mnuZ2", -1, "", "TipZanyat=1 Pic_MouseDown(1,0,0,0)"},
    {"mnuZ3", -1, "", "TipZanyat=2 Pic_MouseDown(1,0,0,0)"},
    {"mnuZ4", -1, "", "TipZanyat=3 Pic_MouseDown(1,0,0,0)"},
    {"mnuNagr1", 0, "", "NagrView(0)"},
    {"mnuNagr1", 1, "", "NagrView(1)"},
    {"mnuNagr1", 2, "", "NagrView(2)"},
    {"mnuNagr1", 3, "", "NagrView(3)"},
    {"mnuNagr1", 4, "", "NagrView(4)"},
    {"mnuNagr1", 5, "", "NagrView(5)"},
    {"mnuNagr2", -1, "", "NagrView2"},
    {"mnuViewRefresh", -1, "", "Ref"},
    {"mnuViewOptions", -1, "Параметры", "open frmOptions OptCaller=''"},
    // Действия of a board
    {"mnuDey1", -1, "Назначить занятие", "Nazn"},
    {"mnuDey2", -1, "Заменить преподавателя", "ChPr"},
    {"mnuDey3", -1, "Заменить аудиторию", "ChAu"},
    {"mnuDey4", -1, "Отменить занятие", "Otmn"},
    {"mnuDey5", -1, "Восстановить занятие", "voss"},
    {"mnuDey6", -1, "Запретить занятие", "zapr"},
    {"mnuDeyJ", -1, "Журнал занятий", "Jurnal"},
    {"mnuDey7", -1, "Информация", "prop"},
    // Действия of a reference book (handed to the window in front, whatever it is)
    {"mnuDS1", -1, "Новая строка - контекстное меню", "Toolbar1_ButtonClick(keyAdd)"},
    {"mnuDS2", -1, "Изменить - контекстное меню", "Toolbar1_ButtonClick(keyEdit)"},
    {"mnuDS3", -1, "Копирование - контекстное меню", "Toolbar1_ButtonClick(keyCopy)"},
    {"mnuDS4", -1, "Удаление - контекстное меню", "Toolbar1_ButtonClick(keyDel)"},
    {"mnuDS5", -1, "Импорт - контекстное меню", "Toolbar1_ButtonClick(keyImp)"},
    {"mnuDS6", -1, "Копирование группы - контекстное меню", "Toolbar1_ButtonClick(keyCopyTo)"},
    {"mnuDS7", -1, "Связать/развязать - контекстное меню", "Toolbar1_ButtonClick(keyNagrLock)"},
    {"mnuDS8", -1, "Удалить всю нагрузку - контекстное меню", "Toolbar1_ButtonClick(keyAllDay)"},
    {"mnuDS9", -1, "Анализ нагрузки - контекстное меню", "Toolbar1_ButtonClick(keyAnl)"},
    {"mnuDS10", -1, "Журнал занятий - контекстное меню", "Toolbar1_ButtonClick(keyJur)"},
    {"mnuDS11", -1, "Индивидуальное расписание - контекстное меню", "Toolbar1_ButtonClick(keyIndRasp)"},
    // Операции
    {"mnuOperOsn", -1, "Действия, Основное расписание", "open frmOsnRasp"},
    {"mnuOperAkt", -1, "Дейтсвия, Текущее расписание", "open frmTekRas"},
    {"mnuOperSel", -1, "Выборка занятий", "open frmSelect"},
    {"mnuDel", -1, "Очистить базу данных", "chooser"},
    // Справочники
    {"mnuSpravohnicPrepod", -1, "Открытие окна Преподаватели (3)", "open frmSPRAV TipSpr=3"},
    {"mnuSpravohnicKaf", -1, "Открытие окна Кафедры (7)", "open frmSPRAV TipSpr=7"},
    {"mnuSpravohnikGrup", -1, "Открытие окна Учебные группы (2)", "open frmSPRAV TipSpr=2"},
    {"mnuSpravohnikOtdel", -1, "Открытие окна Специальности (1)", "open frmSPRAV TipSpr=1"},
    {"mnuSpravohnikVidOb", -1, "Открытие окна Виды обучения (17)", "open frmSPRAV TipSpr=17"},
    {"mnuSpravohnikTipG", -1, "Открытие окна Типы групп (14)", "open frmSPRAV TipSpr=14"},
    {"mnuSpravohnikStud", -1, "Открытие окна Студенты (15)", "open frmSPRAV TipSpr=15"},
    {"mnuSpravohnikAud", -1, "Открытие окна Аудитории (4)", "open frmSPRAV TipSpr=4"},
    {"mnuSpravohnikTipAud", -1, "Открытие окна Типы аудиторий (5)", "open frmSPRAV TipSpr=5"},
    {"mnuSpravohnicPredmet", -1, "Открытие окна Дисциплины (6)", "open frmSPRAV TipSpr=6"},
    {"mnuSpravohnicRASP", -1, "Открытие окна Проекты расписаний (16)", "open frmSPRAV TipSpr=16"},
    {"mnuSpravohnikNagr", -1, "Открытие окна Нагрузка (0)", "open frmSPRAV TipSpr=0"},
    {"mnuSpravohnikTipZ", -1, "Открытие окна Типы занятий (12)", "open frmSPRAV TipSpr=12"},
    {"mnuSpravohnikTime", -1, "Открытие окна Время занятий (10)", "open frmSPRAV TipSpr=10"},
    {"mnuSpravohnikZapr", -1, "Открытие окна Причины запретов (9)", "open frmSPRAV TipSpr=9"},
    {"mnuSpravohnikDay", -1, "Открытие окна Праздничные дни (8)", "open frmSPRAV TipSpr=8"},
    {"mnuSprUsers", -1, "Открытие окна Пользователи (11)", "open frmSPRAV TipSpr=11"},
    // Отчеты
    {"mnuReportZam", -1, "Журнал замен занятий", "open frmListZam"},
    {"mnuReportProb", -1, "Лист проблем", "open frmProb"},
    {"mnuGr", -1, "Динамика трудности расписания", "open LView"},
    {"mnuReportNenazn", -1, "Журнал неназначенных занятий", "open frmOsnNagr"},
    {"mnuReportRasp", -1, "Печать основного расписания", "open frmPrintZ RaspIDR=1"},
    {"mnuReportTek", -1, "Печать текущего расписания", "open frmPrintZ RaspIDR=0"},
    {"mnuReportWeb", -1, "Публикация веб-страниц", "open frmPrintW"},
    {"mnuReportAP", -1, "Анализ нагрузки преподавателей", "open frmAnl TipAnl=0"},
    {"mnuReportAG", -1, "Анализ нагрузки групп", "open frmAnl TipAnl=1"},
    {"mnuReportAA", -1, "Анализ нагрузки аудиторий", "open frmAnl TipAnl=2"},
    {"mnuReportAT", -1, "Анализ нагрузки типов аудиторий", "open frmAnl TipAnl=3"},
    {"mnuReportTabel", -1, "Табель учета выполнения рабочего времени", "open frmTabel"},
    {"mnuReportFG", -1, "Учет часов по группе за месяц", "open frmRepFG"},
    {"mnuReportPFT", -1, "Учет по типам занятий", "open frmPFT TipPFT=0"},
    {"mnuReportPFTG", -1, "Учет по типам групп", "open frmPFT TipPFT=1"},
    {"mnuReportPFTA", -1, "Учет по аудиториям", "open frmPFA"},
    {"mnuReportPFY", -1, "Передача нагрузки", "open frmPFY"},
    {"mnuReportPFM", -1, "Выполнение за месяц", "open frmPFM"},
    {"mnuReportPF", -1, "Выполнение нагрузки", "open frmPF"},
    // Сервис
    {"mnuToolsDay", -1, "Календарь", "open frmCalend"},
    {"mnuToolsDel2", -1, "Очистить базу данных", "chooser"},
    {"mnuToolsOptions", -1, "Параметры", "open frmOptions OptCaller=''"},
    {"mnuAnyDesk", -1, "", "open AnyDesk"},
    {"mnuAA", -1, "", "open AmmyyAdmin"},
    {"mnuSpravUD", -1, "", "open RemoteInstructions"},
    // Окно
    {"mnuWindowNewWindow", -1, "Открытие планшета", "open frmDocument"},
    // Справка
    {"mnuTPemail", -1, "", "open frmTPmail"},
    {"mnuHelpTip", -1, "Совет дня", "open frmTip"},
    {"mnuHelpAbout", -1, "О программе", "open frmAbout"},
};

// Items whose commands have tests of their own (the clipboard, the calculator, the password, the bars, the
// window arrangements, the database file, the manual and the assistant, leaving the program).
const char* const kTestedElsewhere[] = {
    "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuToolsCacl", "mnuToolsLock", "mnuViewToolbar", "mnuViewToolbar1",
    "mnuViewStatusBar", "mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuFileCr",
    "mnuFileOpen", "mnuFileLoc", "mnuFileSaveAs", "mnuFileSaveTo", "mnuFileOpenFrom", "mnuToolsAcc", "mnuToolsArh",
    "mnuToolsMail", "mnuProverka", "mnuHelpManual", "mnuBrowser", "mnuFileExit", "mnuDeyNagrFocus",
    // Items without a command.
    "mnuFileMRU"};

// Adds nothing to the shared fixture; it gives the tests of this table a suite name of their own.
class MenuTableTest : public MenuTest {};

TEST_F(MenuTableTest, EveryItemLogsItsLineAndCallsItsOperation) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.item);
        // The body starts the fixture afresh for each row, so a window or global left by one
        // command cannot reach the next. TearDown has to come first: the framework has already run
        // SetUp before the body and will run TearDown after it, which keeps the pairs balanced.
        TearDown();
        SetUp();
        main->OpenWindow(QStringLiteral("frmDocument"));
        // Cleared after the board is opened, so that whatever its opening recorded does not count
        // as an effect of the row's command.
        calls.clear();
        // The log may already hold lines from the setup and the board. Its length before the click
        // is the point from which the lines are the command's own.
        const QStringList before = logActions(dir);
        main->Click(QString::fromLatin1(row.item), row.index);
        const QStringList logged = logActions(dir).mid(before.size());
        // Joining the new lines catches a command that logs twice: "Печать" written two times
        // would give "Печать | Печать" and fail the row for mnuFilePrint.
        EXPECT_EQ(logged.join(" | "), QString::fromUtf8(row.log).isEmpty() ? QString() : QString::fromUtf8(row.log));
        EXPECT_EQ(calls.join("; "), QString::fromUtf8(row.effect));
    }
}

// Works from the menu towards the lists: an action found in the menu bar but named in neither list
// fails with its name printed.
TEST_F(MenuTableTest, TheTableCoversEveryItemWithACommand) {
    QSet<QString> covered;
    // The index is dropped here, so the three mnuR rows become one name. The menu actions below
    // are likewise looked up by object name alone.
    for (const Row& r : kRows) covered.insert(QString::fromLatin1(r.item));
    for (const char* n : kTestedElsewhere) covered.insert(QString::fromLatin1(n));
    // findChildren searches the whole tree under the menu bar, so actions owned by nested submenus
    // are checked too.
    for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
        // Separators and the actions that merely open a submenu have no command to test. Actions
        // without a name, or with a name that does not start with "mnu", are outside the naming
        // the table uses.
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty() || !a->objectName().startsWith("mnu")) continue;
        EXPECT_TRUE(covered.contains(a->objectName())) << a->objectName().toStdString();
    }
}

TEST_F(MenuTableTest, BoardOnlyCommandsDoNothingButLogOnAnotherWindow) {
    openChild(QStringLiteral("frmSPRAV"), 3);
    // mnuDeyJ goes first on purpose of the last check: its line can still be the last in the log
    // only if mnuNagr2 and mnuNagr1 after it wrote nothing.
    for (const char* item : {"mnuDeyJ", "mnuNagr2"}) main->Click(QString::fromLatin1(item));
    main->Click(QStringLiteral("mnuNagr1"), 2);
    EXPECT_TRUE(calls.isEmpty()) << calls.join("; ").toStdString();
    EXPECT_EQ(logActions(dir).last(), QStringLiteral("Журнал занятий"));
}

// No child window is opened here. The table expects "Печать" from mnuFilePrint with a board in
// front, so that line depends on a window being there, while the line of mnuDey1 does not.
TEST_F(MenuTableTest, WithoutAChildWindowPrintRefreshAndCloseDoNothingAndLogNothing) {
    const int before = static_cast<int>(logActions(dir).size());
    for (const char* item : {"mnuFilePrint", "mnuViewRefresh", "mnuFileClose", "mnuDey1"})
        main->Click(QString::fromLatin1(item));
    EXPECT_TRUE(calls.isEmpty());
    // Only the board command writes its line; it then finds no window.
    EXPECT_EQ(logActions(dir).mid(before), QStringList{QStringLiteral("Назначить занятие")});
}

TEST_F(MenuTableTest, AWindowAlreadyOpenIsOnlyBroughtForward) {
    // Opens frmPrintZ for the current timetable, which sets RaspIDR to 0. The other print command
    // uses the same window with RaspIDR 1, so the second click below meets a window that is
    // already open.
    main->Click(QStringLiteral("mnuReportTek"));
    // Puts another window in front of frmPrintZ; without it the last check would pass even if the
    // command brought nothing forward.
    main->OpenWindow(QStringLiteral("frmDocument"));
    calls.clear();
    main->Click(QStringLiteral("mnuReportRasp"));
    EXPECT_TRUE(calls.isEmpty());
    // The command still has to change the global from 0 to 1 although no window is opened: the two
    // print commands differ in this value, not in the window.
    EXPECT_EQ(RaspIDR, 1);
    EXPECT_EQ(main->ActiveChild()->name(), QStringLiteral("frmPrintZ"));
}

TEST_F(MenuTableTest, HelpCommandsAndExitWriteNoLineOfTheirOwn) {
    // The manual has to exist in the test's folder for the opener to go on to the document; the
    // recorded call then carries this same path.
    testutil::writeFile(dir.file("Руководство пользователя.pdf"), "%PDF");
    main->Click("mnuHelpManual");
    EXPECT_EQ(calls, QStringList{"document " + dir.file("Руководство пользователя.pdf")});
    {
        // The assistant's start page is missing: asked for by the user, that is reported.
        ui::Script s{ui::button(ui::vbOK)};
        main->Click("mnuBrowser");
        EXPECT_EQ(s.asked().size(), 1u);
    }
    // A QPointer turns null when its object is deleted, so the check after the exit can tell a
    // closed window from a destroyed one.
    QPointer<frmMain> alive = main;
    // With this attribute on, Qt would delete the main window on closing. It has to outlive the
    // exit command, because its visibility is read afterwards through the same object.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->Click("mnuFileExit");
    EXPECT_TRUE(alive && !main->isVisible());
    // Only the lines of the opening routines themselves.
    EXPECT_EQ(logActions(dir).join(" | "), QStringLiteral("Открытие руководства | Открытие помощника"));
}

TEST_F(MenuTableTest, ThePasswordCommandHoldsSetPasswOnlyWhileTheDialogIsOpen) {
    bool during = false;
    // Click returns after the dialog has been dealt with, so the flag's value while it is open can
    // be read only from inside this handler. It is copied to a local and checked later, next to
    // the value after closing.
    ui::Script s{ui::dialog([&](QDialog*) {
        during = SetPassw;
        return 0;
    })};
    main->Click(QStringLiteral("mnuToolsLock"));
    EXPECT_TRUE(during);
    EXPECT_FALSE(SetPassw);
    EXPECT_EQ(logActions(dir).last(), QStringLiteral("Установить пароль"));
}

TEST_F(MenuTableTest, TheAssistantsLinkWordsRunTheirCommands) {
    for (const AssistantLink& link : AssistantLinks()) {
        SCOPED_TRACE(link.word.toStdString());
        // A command named after a menu item ends in "_Click", six characters: "mnuFileCr_Click"
        // becomes "mnuFileCr", which must exist in the menu. Other commands skip that lookup but
        // are still run below.
        const QString item = link.command.endsWith("_Click") ? link.command.chopped(6) : QString();
        if (!item.isEmpty()) {
            EXPECT_NE(main->menuItem(item), nullptr);
        }
        calls.clear();
        // The links run one after another in the same fixture, so the log keeps growing; its size
        // is taken anew for each link, just as the calls are cleared.
        const int before = static_cast<int>(logActions(dir).size());
        // The database-file command asks for a file; the answer "cancel" leaves it there.
        ui::Script s;
        // Answers are queued only for the commands that ask something. The script lives for one
        // pass of the loop, so an answer cannot carry over to the next link.
        if (link.command == QStringLiteral("mnuFileCr_Click")) s.add(ui::text(QString()));
        // The manual is not in this program folder: the opener says where it should be.
        if (link.command == QStringLiteral("mnuHelpManual_Click")) s.add(ui::button(ui::vbOK));
        shellhooks::RunCommand(link.command);
        // One trace is enough: a recorded call, a new log line or a question put to the user. A
        // link word whose command is not recognised would be expected to leave none of them.
        EXPECT_TRUE(!calls.isEmpty() || logActions(dir).size() > before || !s.asked().empty());
    }
}

// A journal opened from a report gives the front back to that report when it closes, not to the board that
// happens to have been opened first.
TEST_F(MenuTableTest, ClosingAWindowOpenedFromAReportBringsTheReportForward) {
    // Each case pairs a report with a window opened from it; the same sequence is played for all
    // three.
    const struct {
        const char* report;
        const char* opened;
    } cases[] = {{"frmPF", "frmLAST"}, {"frmPFA", "frmProb"}, {"frmAnl", "frmSPRAV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        main->MDIArea->closeAllSubWindows();
        // A closed subwindow is deleted through a deferred event, and no event loop runs in the
        // test body to deliver it. Sending these events by hand makes sure the windows of the
        // previous case are gone before new ones open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The board is opened first, another window second and the report third, so handing the
        // front to the oldest window would give the board and fail the check.
        main->OpenWindow(QStringLiteral("frmDocument"));
        main->OpenWindow(QStringLiteral("frmSelect"));
        main->OpenWindow(QString::fromLatin1(c.report));
        QMdiSubWindow* report = main->MDIArea->activeSubWindow();
        ASSERT_NE(report, nullptr);
        // The report opens its journal as the report windows do, through the main window.
        main->OpenNewWindow(QString::fromLatin1(c.opened));
        // The opened window must have taken the front; otherwise the close command below would
        // close the report itself.
        ASSERT_NE(main->MDIArea->activeSubWindow(), report);
        main->menuItem(QStringLiteral("mnuFileClose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->MDIArea->activeSubWindow(), report);
        EXPECT_EQ(main->ActiveChild()->name(), QString::fromLatin1(c.report));
    }
}

// The clipboard and print buttons show pictures of what they do: not a new folder, a file list or a blank sheet.
TEST_F(MenuTableTest, TheClipboardAndPrintButtonsShowPicturesOfTheirCommands) {
    // Renders an icon at one requested size and in one pixel format, since QImage comparison
    // treats images of different size or format as unequal and would then prove nothing about the
    // drawing.
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QList<QImage> wrong;
    // Taken from the style in use, so the comparison is with the very pictures a button would show
    // if it used these standard icons.
    for (QStyle::StandardPixmap p : {QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogContentsView,
                                     QStyle::SP_FileIcon, QStyle::SP_FileDialogListView})
        wrong << image(QApplication::style()->standardIcon(p));
    QList<QImage> seen;
    for (const char* key : {"Copy", "Paste", "Print"}) {
        SCOPED_TRACE(key);
        QAction* button = main->toolButton(QString::fromLatin1(key));
        // Stops the test before the button is dereferenced, should the toolbar have no button
        // under this key.
        ASSERT_NE(button, nullptr);
        const QImage picture = image(button->icon());
        ASSERT_FALSE(picture.isNull());
        for (const QImage& w : wrong) EXPECT_NE(picture, w);
        // A picture, not an empty square: it has drawn pixels of several colours.
        QSet<QRgb> colours;
        // Alpha runs from 0 to 255, so above 128 means more than half opaque: the transparent
        // background and faint edge pixels are not counted. A blank or one-colour square gives at
        // most one colour here and misses the required three.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 128) colours.insert(picture.pixel(x, y));
        EXPECT_GE(colours.size(), 3);
        // Compares with the pictures of the earlier keys: Paste against Copy, then Print against
        // both, which covers the three pairs. The picture joins the list after the comparison, so
        // it never meets itself.
        for (const QImage& other : seen) EXPECT_NE(picture, other);
        seen << picture;
    }
}

}  // namespace
