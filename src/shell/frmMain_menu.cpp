// The main window's menu tree as one table: every item with its caption, shortcut, state at creation and at
// load, its usage-log line and what it runs. The items' handlers are this table's rows; the few commands with
// logic of their own live in frmMain_commands.cpp.
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "childwindow.h"
#include "clearbd.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/openers.h"
#include "data/reportkind.h"
#include "data/status.h"
#include "data/utils.h"
#include "dbfile.h"
#include "frmMain.h"
#include "platform/shell/shell.h"

namespace {

// What an item runs; `index` is the item's index within its group (-1 for a single item).
using Action = std::function<void(frmMain&, int index)>;

// The bits combine with |, so kHidden | kChecked | kBoardView is 1 + 2 + 64 = 67. createMenus acts
// on kHidden, kChecked, kSubmenu and kCheckable, while applyMenuLoadState acts on the two load
// bits. These are separate stages: a row with only kHideAtLoad is created visible and is hidden in
// the later pass.
enum : unsigned {
    kHidden = 1,       // created hidden
    // Enough by itself for a ticked item: createMenus makes the action checkable for this bit as
    // well as for kCheckable, which is meant for items that start unticked.
    kChecked = 2,      // created ticked
    // Belongs on rows of depth 1 only. createMenus stores the new menu in parents[depth + 1], and
    // that array ends at slot 2, so a submenu row at depth 2 would write past it.
    kSubmenu = 4,      // opens a submenu; the rows of greater depth that follow are its items
    kHideAtLoad = 8,   // the main window's load hides it
    kShowAtLoad = 16,  // the main window's load shows it
    kCheckable = 32,   // carries a tick that its owner sets
    kBoardView = 64,   // shown while a board is the active child window
};

// One row of the menu tree. Its place in the tree comes from its depth and its position in the
// table, not from a link to a parent. The name and index together identify it everywhere else, so
// that pair must be unique across the whole table.
struct MenuDef {
    int depth;  // 0 a menu of the bar, 1 its item, 2 an item of a submenu
    const char* name;
    // The number is part of the item's key and is also handed to the action, which lets several
    // rows share one handler: the "mnuR" row with index 2 passes 2 to the board. Groups need not
    // start at 0; the mnuFileMRU rows run from 1 to 3.
    int index;            // position within a group of items sharing the name; -1 alone
    const char* caption;  // "-" a separator
    // Text in QKeySequence form. An item without a shortcut has an empty string here, never null,
    // because createMenus reads the first character to decide. Only the plain items that
    // createMenus makes itself take it; menus, separators and ready-made actions do not.
    const char* shortcut;
    unsigned flags;
    const char* log;  // the usage-log line written first; none when null
    // Empty for rows that only give structure. Click tests for that before calling, since invoking
    // an empty std::function throws.
    Action action;
};

// ---- What the rows run ----

Action none() { return {}; }
// The name becomes a QString once, when the table is built, and the closure keeps it. The window
// itself is looked for only when the item is chosen.
Action window(const char* name) {
    return [n = QString::fromLatin1(name)](frmMain& m, int) { m.OpenWindow(n); };
}
// LoadNewSpr takes no argument, so the kind travels through the global TipSpr and must be set
// before the call. Swapping the two lines would load with the kind left by the previous command.
Action spr(int kind) {
    return [kind](frmMain& m, int) {
        TipSpr = static_cast<qint16>(kind);
        m.LoadNewSpr();
    };
}
// Same hand-over as spr(), through TipLV: the row for F7 stores 2 and then calls LoadNewLV, the
// row for F6 stores 3.
Action lv(int kind) {
    return [kind](frmMain& m, int) {
        TipLV = kind;
        m.LoadNewLV();
    };
}
// The kind goes through TipAnl, which has to be written before LoadNewAnl runs. The four rows of
// the mnuReportA submenu use 0 to 3.
Action anl(int kind) {
    return [kind](frmMain& m, int) {
        TipAnl = kind;
        m.LoadNewAnl();
    };
}
// Both kinds open under the same window name, "frmPFT", so TipPFT and the caption are what set
// them apart. The caption is decoded as UTF-8 because it is Cyrillic text; fromLatin1, which the
// other helpers use for plain ASCII names, would garble it.
Action pft(int kind, const char* caption) {
    return [kind, c = QString::fromUtf8(caption)](frmMain& m, int) {
        TipPFT = kind;
        m.LoadNewPFT(QStringLiteral("frmPFT"), c);
    };
}
// Shared by the F2 item and the new window item, so both start with DocPos cleared. The
// "LoadNewDoc" entry in RunCommand calls the method directly and leaves DocPos as it stands.
Action newBoard() {
    return [](frmMain& m, int) {
        DocPos = false;
        m.LoadNewDoc();
    };
}
// Turns a ChildWindow method into a menu action. The target window is not fixed when the table is
// built: CallActive supplies it on each click, so one row serves whichever child is active at that
// moment.
Action active(void (ChildWindow::*op)()) {
    return [op](frmMain& m, int) { m.CallActive([op](ChildWindow& c) { (c.*op)(); }); };
}
// A button of the active window's own tool bar, as if the user had pressed it.
Action toolKey(const char* key) {
    // The inner lambda borrows k by reference instead of copying it. The string belongs to the
    // row's closure, and the static table keeps that closure alive.
    return [k = QString::fromLatin1(key)](frmMain& m, int) {
        m.CallActive([&k](ChildWindow& c) { c.Toolbar1_ButtonClick(k); });
    };
}
// For commands that are methods of the main window without arguments. A handler that needs the
// group index, such as mnuNagr1_Click, is wrapped in a lambda of its own in the table.
Action method(void (frmMain::*f)()) {
    return [f](frmMain& m, int) { (m.*f)(); };
}
// For free functions, which receive neither the window nor the index. Anything they need they must
// find for themselves.
Action call(void (*f)()) {
    return [f](frmMain&, int) { f(); };
}
// Used by the options items of both the view and the service menu. OptCaller is emptied before the
// window opens, so a value left there by an earlier caller does not carry over to an opening from
// the menu.
Action options() {
    return [](frmMain& m, int) {
        OptCaller.clear();
        m.OpenWindow(QStringLiteral("frmOptions"));
    };
}
// Runs the board's own mouse handler with fixed arguments instead of a separate command. TipZanyat
// has to be set first, because the call passes only 1, 0, 0, 0 and nothing about the chosen kind;
// the four rows store 0 to 3.
Action overlay(int kind) {
    return [kind](frmMain& m, int) {
        TipZanyat = kind;
        m.CallActive([](ChildWindow& c) { c.Pic_MouseDown(1, 0, 0, 0); });
    };
}

// Built on the first call and constant from then on. findDef keeps pointers to its elements, so
// the vector must not grow or be reordered after that. Row order is the order on screen and also
// decides parentage: a row must come after the menu or submenu that holds it and before the next
// one at its parent's level.
const std::vector<MenuDef>& menuTable() {
    static const std::vector<MenuDef> t = {
        // ---- Файл ----
        {0, "mnuFile", -1, "&Файл", "", 0, nullptr, none()},
        {1, "mnuFileCr", -1, "&Создать базу данных...", "Ctrl+N", 0, "Создать базу данных",
         call(&dbfile::CreateDatabaseCommand)},
        {1, "mnuFileOpen", -1, "&Открыть базу данных...", "Ctrl+O", 0, "Открыть базу данных",
         call(&dbfile::OpenDatabaseCommand)},
        {1, "mnuFileLoc", -1, "Открыть &расположение базы данных...", "", 0, "Открыть расположение базы данных",
         call(&dbfile::OpenLocationCommand)},
        {1, "mnuFileClose", -1, "&Закрыть", "", 0, nullptr, method(&frmMain::mnuFileClose_Click)},
        {1, "mnuFileBar0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuFileSaveAs", -1, "Сохранить базу данных &как...", "", 0, "Сохранить базу данных как",
         call(&dbfile::SaveAsCommand)},
        {1, "mnuFileExport", -1, "&Экспорт данных...", "", 0, "Экспорт данных", window("frmExport")},
        {1, "mnuFileBar7", -1, "-", "", 0, nullptr, none()},
        {1, "mnuFileSaveTo", -1, "Скопировать &на съемный диск", "", 0, "Скопировать на съемный диск",
         call(&dbfile::CopyToDiskCommand)},
        {1, "mnuFileOpenFrom", -1, "&Восстановить со съемного диска", "", 0, "Восстановить со съемного диска",
         call(&dbfile::RestoreFromDiskCommand)},
        {1, "mnuFileBar1", -1, "-", "", 0, nullptr, none()},
        {1, "mnuFilePrint", -1, "&Печать...", "Ctrl+P", 0, nullptr, method(&frmMain::mnuFilePrint_Click)},
        {1, "mnuFileBar3", -1, "-", "", 0, nullptr, none()},
        {1, "mnuFileMRU", 1, "", "", kHidden, nullptr, none()},
        {1, "mnuFileMRU", 2, "", "", kHidden, nullptr, none()},
        {1, "mnuFileMRU", 3, "", "", kHidden, nullptr, none()},
        {1, "mnuFileBar5", -1, "-", "", kHidden, nullptr, none()},
        {1, "mnuFileExit", -1, "Вы&ход", "", 0, nullptr, [](frmMain& m, int) { m.close(); }},
        // ---- Правка ----
        {0, "mnuEdit", -1, "&Правка", "", 0, nullptr, none()},
        {1, "mnuEditUndo", -1, "&Отменить", "Alt+Backspace", 0, nullptr, method(&frmMain::Undo)},
        {1, "mnuEditRedo", -1, "Вернут&ь", "F4", 0, nullptr, method(&frmMain::Redo)},
        {1, "mnuEditBar1", -1, "-", "", 0, nullptr, none()},
        {1, "mnuEditIzm", -1, "&Журнал изменений", "F3", 0, "Журнал изменений", window("frmLAST")},
        {1, "mnuEditBar0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuEditCut", -1, "&Вырезать", "Ctrl+X", 0, nullptr, method(&frmMain::mnuEditCut_Click)},
        {1, "mnuEditCopy", -1, "&Копировать", "Ctrl+C", 0, nullptr, method(&frmMain::mnuEditCopy_Click)},
        {1, "mnuEditPaste", -1, "Вст&авить", "Ctrl+V", 0, nullptr, method(&frmMain::mnuEditPaste_Click)},
        // ---- Вид ----
        {0, "mnuView", -1, "&Вид", "", 0, nullptr, none()},
        {1, "mnuViewDoc", -1, "Планшет &занятий", "F2", 0, nullptr, newBoard()},
        {1, "mnuViewBar1", -1, "-", "", 0, nullptr, none()},
        {1, "mnuViewRas", -1, "&Основное расписание", "", kHidden | kChecked | kBoardView, nullptr, toolKey("keyRas")},
        {1, "mnuViewCur", -1, "&Текущее расписание", "", kHidden | kCheckable | kBoardView, nullptr, toolKey("keyCur")},
        {1, "mnuViewBar5", -1, "-", "", kHidden | kBoardView, nullptr, none()},
        {1, "mnuViewHrono", -1, "Расписание на &период", "", kHidden | kChecked | kBoardView, nullptr,
         toolKey("keyHrono")},
        {1, "mnuViewDay", -1, "Расписание на &день", "", kHidden | kCheckable | kBoardView, nullptr, toolKey("keyDay")},
        {1, "mnuViewBar6", -1, "-", "", kHidden | kBoardView, nullptr, none()},
        {1, "mnuViewR1", -1, "Режим &назначения", "", kHidden | kChecked | kBoardView, nullptr, toolKey("keyR1")},
        {1, "mnuViewR2", -1, "Режим за&мены", "", kHidden | kCheckable | kBoardView, nullptr, toolKey("keyR2")},
        {1, "mnuViewBar4", -1, "-", "", kHidden | kBoardView, nullptr, none()},
        {1, "mnuViewR", -1, "&Расписание", "", kHidden | kSubmenu | kBoardView, nullptr, none()},
        {2, "mnuR", 0, "&Преподавателя", "", 0, nullptr,
         [](frmMain& m, int i) { m.CallActive([i](ChildWindow& c) { c.УстановитьПГА(i); }); }},
        {2, "mnuR", 1, "&Группы", "", 0, nullptr,
         [](frmMain& m, int i) { m.CallActive([i](ChildWindow& c) { c.УстановитьПГА(i); }); }},
        {2, "mnuR", 2, "&Аудитории", "", 0, nullptr,
         [](frmMain& m, int i) { m.CallActive([i](ChildWindow& c) { c.УстановитьПГА(i); }); }},
        {1, "mnuZ0", -1, "Занятост&ь", "", kHidden | kSubmenu | kBoardView, nullptr, none()},
        {2, "mnuZ1", -1, "&Преподаватель", "", 0, nullptr, overlay(0)},
        {2, "mnuZ2", -1, "&Группа", "", 0, nullptr, overlay(1)},
        {2, "mnuZ3", -1, "&Аудитория", "", 0, nullptr, overlay(2)},
        {2, "mnuZ4", -1, "&Тип аудитории", "", 0, nullptr, overlay(3)},
        {1, "mnuNagr0", -1, "Показать на&грузки", "", kHidden | kSubmenu | kBoardView, nullptr, none()},
        {2, "mnuNagr1", 0, "&Все нагрузки", "", kChecked, nullptr, [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuNagr1", 1, "Нагрузки &периода", "", kCheckable, nullptr,
         [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuNagr1", 2, "Нагрузки пр&оекта", "", kCheckable, nullptr,
         [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuNagr1", 3, "На &рабочую дату", "", kCheckable, nullptr, [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuNagr1", 4, "На &текущую дату", "", kCheckable, nullptr, [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuNagr1", 5, "На в&ыделенную дату", "", kCheckable, nullptr,
         [](frmMain& m, int i) { m.mnuNagr1_Click(i); }},
        {2, "mnuViewBar20", -1, "-", "", 0, nullptr, none()},
        {2, "mnuNagr2", -1, "Только &неназначенные", "", kCheckable, nullptr, method(&frmMain::mnuNagr2_Click)},
        {1, "mnuViewBar16", -1, "-", "", kHidden | kBoardView, nullptr, none()},
        {1, "mnuViewT0", -1, "Панели &инструментов", "", kSubmenu, nullptr, none()},
        // The three bar items exist before the menus; their rows place them.
        {2, "mnuViewToolbar", -1, "&Стандартная", "", kChecked, nullptr, method(&frmMain::mnuViewToolbar_Click)},
        {2, "mnuViewToolbar1", -1, "С&правочники", "", kChecked, nullptr, method(&frmMain::mnuViewToolbar1_Click)},
        {1, "mnuViewStatusBar", -1, "&Статус строка", "", kChecked, nullptr, method(&frmMain::mnuViewStatusBar_Click)},
        {1, "mnuViewBar0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuViewRefresh", -1, "Обно&вить", "F5", 0, nullptr, active(&ChildWindow::Ref)},
        {1, "mnuViewOptions", -1, "П&араметры...", "", 0, "Параметры", options()},
        // ---- Действия of a board ----
        {0, "mnuDey", -1, "Действия", "", kHideAtLoad, nullptr, none()},
        {1, "mnuDey1", -1, "&Назначить / заменить занятие", "", 0, "Назначить занятие", active(&ChildWindow::Nazn)},
        {1, "mnuDey2", -1, "Заменить &преподавателя...", "", 0, "Заменить преподавателя", active(&ChildWindow::ChPr)},
        {1, "mnuDey3", -1, "Заменить &аудиторию...", "", 0, "Заменить аудиторию", active(&ChildWindow::ChAu)},
        {1, "mnuDey8", -1, "-", "", 0, nullptr, none()},
        {1, "mnuDey4", -1, "&Отменить занятие", "", 0, "Отменить занятие", active(&ChildWindow::Otmn)},
        {1, "mnuDey5", -1, "&Восстановить занятие", "", 0, "Восстановить занятие", active(&ChildWindow::voss)},
        {1, "mnuDey6", -1, "&Запретить занятие", "", 0, "Запретить занятие", active(&ChildWindow::zapr)},
        {1, "mnuDey9", -1, "-", "", 0, nullptr, none()},
        {1, "mnuDeyJ", -1, "&Журнал занятий", "", 0, "Журнал занятий", method(&frmMain::mnuDeyJ)},
        {1, "mnuDey7", -1, "&Информация", "", 0, "Информация", active(&ChildWindow::prop)},
        {1, "mnuDeyNagrFocus", -1, "Перейти в &список нагрузки / на планшет", "F12", 0,
         "Переход между планшетом и списком нагрузки", active(&ChildWindow::switchWorkloadFocus)},
        // ---- Действия of a reference book ----
        {0, "mnuDeySpr", -1, "Действия", "", kHideAtLoad, nullptr, none()},
        {1, "mnuDS1", -1, "&Новая строка", "", 0, "Новая строка - контекстное меню", toolKey("keyAdd")},
        {1, "mnuDS2", -1, "&Изменить (открыть)", "", 0, "Изменить - контекстное меню", toolKey("keyEdit")},
        {1, "mnuDS3", -1, "&Копировать строку", "", 0, "Копирование - контекстное меню", toolKey("keyCopy")},
        {1, "mnuDS4", -1, "&Удалить строку", "", 0, "Удаление - контекстное меню", toolKey("keyDel")},
        {1, "mnuDS00", -1, "-", "", 0, nullptr, none()},
        {1, "mnuDS5", -1, "И&мпорт", "", 0, "Импорт - контекстное меню", toolKey("keyImp")},
        {1, "mnuDS6", -1, "Ко&пировать на группы", "", 0, "Копирование группы - контекстное меню",
         toolKey("keyCopyTo")},
        {1, "mnuDS7", -1, "&Связать / разорвать нагрузки", "", 0, "Связать/развязать - контекстное меню",
         toolKey("keyNagrLock")},
        {1, "mnuDS8", -1, "У&далить всю нагрузку", "", 0, "Удалить всю нагрузку - контекстное меню",
         toolKey("keyAllDay")},
        {1, "mnuDS9", -1, "&Анализ нагрузки", "", 0, "Анализ нагрузки - контекстное меню", toolKey("keyAnl")},
        {1, "mnuDS10", -1, "&Журнал занятий", "", 0, "Журнал занятий - контекстное меню", toolKey("keyJur")},
        {1, "mnuDS11", -1, "Индивидуальное &расписание", "", 0, "Индивидуальное расписание - контекстное меню",
         toolKey("keyIndRasp")},
        // ---- Операции ----
        {0, "mnuOper", -1, "Опе&рации", "", 0, nullptr, none()},
        {1, "mnuOperOsn", -1, "&Основное расписание...", "", 0, "Действия, Основное расписание", window("frmOsnRasp")},
        {1, "mnuOperAkt", -1, "&Текущее расписание...", "", 0, "Дейтсвия, Текущее расписание", window("frmTekRas")},
        {1, "mnuOperSep0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuOperSel", -1, "&Выборка занятий...", "", 0, "Выборка занятий", window("frmSelect")},
        {1, "mnuDel", -1, "Очистить базу данных", "", kHidden, nullptr, method(&frmMain::mnuDel_Click)},
        // ---- Справочники ----
        {0, "mnuSpravohnik", -1, "Спр&авочники", "", 0, nullptr, none()},
        {1, "mnuSpravohnicPr", -1, "&Преподаватели", "", kSubmenu, nullptr, none()},
        {2, "mnuSpravohnicPrepod", -1, "&Преподаватели", "", 0, nullptr, spr(3)},
        {2, "mnuSpravohnicKaf", -1, "&Кафедры", "", 0, nullptr, spr(7)},
        {1, "mnuSpravohnikGr", -1, "Учебные &группы", "", kSubmenu, nullptr, none()},
        {2, "mnuSpravohnikGrup", -1, "Учебные &группы", "", 0, nullptr, spr(2)},
        {2, "mnuSpravohnikOtdel", -1, "&Специальности", "", 0, nullptr, spr(1)},
        {2, "mnuSpravohnik21", -1, "-", "", 0, nullptr, none()},
        {2, "mnuSpravohnikVidOb", -1, "&Виды обучения", "", 0, nullptr, spr(17)},
        {2, "mnuSpravohnikTipG", -1, "&Типы групп", "", 0, nullptr, spr(14)},
        {2, "mnuSpravohnik1", -1, "-", "", 0, nullptr, none()},
        {2, "mnuSpravohnikStud", -1, "Сту&денты", "", 0, nullptr, spr(15)},
        {1, "mnuSpravohnikAu", -1, "&Аудитории", "", kSubmenu, nullptr, none()},
        {2, "mnuSpravohnikAud", -1, "&Аудитории", "", 0, nullptr, spr(4)},
        {2, "mnuSpravohnikTipAud", -1, "&Типы аудиторий", "", 0, nullptr, spr(5)},
        {1, "mnuSpravohnicPredmet", -1, "&Дисциплины", "", 0, nullptr, spr(6)},
        {1, "mnuSpravohnicRASP", -1, "Проекты &расписаний", "", 0, nullptr, spr(16)},
        {1, "mnuSpravohnikAud0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuSpravohnikNagr", -1, "&Нагрузка", "", 0, nullptr, spr(0)},
        {1, "mnuSpravohnikNagr0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuSpravohnikTipZ", -1, "&Типы занятий", "", 0, nullptr, spr(12)},
        {1, "mnuSpravohnikTime", -1, "&Время занятий", "", 0, nullptr, spr(10)},
        {1, "mnuSpravohnikZapr", -1, "Причины &запретов", "", 0, nullptr, spr(9)},
        {1, "mnuSpravohnikDay", -1, "Праздни&чные дни", "", 0, nullptr, spr(8)},
        {1, "mnuSpravohnikSep0", -1, "-", "", kHideAtLoad, nullptr, none()},
        {1, "mnuSprUsers", -1, "Пользовател&и", "", kHideAtLoad, nullptr, spr(11)},
        // ---- Отчеты ----
        {0, "mnuReport", -1, "О&тчеты", "", 0, nullptr, none()},
        {1, "mnuReportZam", -1, "&Журнал замен занятий", "F7", 0, nullptr, lv(2)},
        {1, "mnuReportProb", -1, "Лист &проблем", "F6", 0, nullptr, lv(3)},
        {1, "mnuReportNenazn", -1, "Журнал неназна&ченных занятий", "", 0, nullptr, lv(4)},
        {1, "mnuReport0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuReportRasp", -1, "Печать &основного расписания...", "", 0, "Печать основного расписания",
         method(&frmMain::mnuReportRasp_Click)},
        {1, "mnuReportTek", -1, "Печать &текущего расписания...", "", 0, "Печать текущего расписания",
         method(&frmMain::mnuReportTek_Click)},
        {1, "mnuReportWeb", -1, "Публикация веб-&страниц...", "", 0, "Публикация веб-страниц", window("frmPrintW")},
        {1, "mnuReportR2", -1, "-", "", 0, nullptr, none()},
        {1, "mnuReportA", -1, "&Анализ нагрузки", "", kSubmenu, nullptr, none()},
        {2, "mnuReportAP", -1, "&Преподавателей", "", 0, nullptr, anl(0)},
        {2, "mnuReportAG", -1, "&Групп", "", 0, nullptr, anl(1)},
        {2, "mnuReportAA", -1, "&Аудиторий", "", 0, nullptr, anl(2)},
        {2, "mnuReportAT", -1, "&Типов аудиторий", "", 0, nullptr, anl(3)},
        {1, "mnuReportTabel", -1, "Та&бель по преподавателям...", "", 0, "Табель учета выполнения рабочего времени",
         window("frmTabel")},
        {1, "mnuReportFG", -1, "&Учет часов за месяц...", "", 0, "Учет часов по группе за месяц", window("frmRepFG")},
        {1, "mnuReportPFT", -1, "Учет по типам &занятий", "", 0, nullptr, pft(0, "Учет по типам занятий")},
        {1, "mnuReportPFTG", -1, "Учет по типам &групп", "", 0, nullptr, pft(1, "Учет по типам групп")},
        {1, "mnuReportPFTA", -1, "Учет по ауд&иториям", "", 0, "Учет по аудиториям", window("frmPFA")},
        {1, "mnuReportSep0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuReportPFY", -1, "Передача &нагрузки", "", 0, "Передача нагрузки", window("frmPFY")},
        {1, "mnuReportPFM", -1, "Выполнение за &месяц", "", 0, "Выполнение за месяц", window("frmPFM")},
        {1, "mnuReportPF", -1, "&Выполнение нагрузки", "", 0, "Выполнение нагрузки", window("frmPF")},
        {1, "mnuReportSep21", -1, "-", "", 0, nullptr, none()},
        {1, "mnuGr", -1, "&Динамика трудности расписания", "", 0, nullptr, lv(1)},
        // ---- Сервис ----
        {0, "mnuTools", -1, "С&ервис", "", 0, nullptr, none()},
        {1, "mnuToolsCacl", -1, "&Калькулятор", "", 0, "Калькулятор", method(&frmMain::mnuToolsCacl_Click)},
        {1, "mnuToolsDay", -1, "Кален&дарь", "", 0, "Календарь", window("frmCalend")},
        {1, "mnuTools10", -1, "-", "", kShowAtLoad, nullptr, none()},
        {1, "mnuToolsLock", -1, "Установить &пароль...", "", kShowAtLoad, "Установить пароль",
         method(&frmMain::mnuToolsLock_Click)},
        {1, "mnuTools0", -1, "-", "", kHideAtLoad, nullptr, none()},
        {1, "mnuToolsAcc", -1, "&Сжать базу данных", "", 0, "Сжать базу данных", call(&dbfile::CompactCommand)},
        {1, "mnuToolsArh", -1, "&Архивировать базу данных", "", kHideAtLoad, "Архивировать базу данных",
         call(&dbfile::ArchiveCommand)},
        {1, "mnuToolsMail", -1, "&Вложить в письмо базу данных", "", 0, "Вложить в письмо базу данных",
         call(&dbfile::MailCommand)},
        {1, "mnuToolsDel2", -1, "&Очистить базу данных", "", 0, nullptr, method(&frmMain::mnuDel_Click)},
        {1, "mnuProverka", -1, "Прове&рить базу данных", "", 0, "Проверить базу данных", call(&dbfile::CheckCommand)},
        {1, "mnuTools1", -1, "-", "", 0, nullptr, none()},
        {1, "mnuToolsOptions", -1, "Пара&метры...", "", 0, "Параметры", options()},
        {1, "mnuer", -1, "-", "", 0, nullptr, none()},
        {1, "mnuTeamViewer", -1, "&Удаленный доступ", "", kSubmenu, nullptr, none()},
        {2, "mnuAnyDesk", -1, "&AnyDesk", "", 0, nullptr, window("AnyDesk")},
        {2, "mnuAA", -1, "A&mmyyAdmin", "", 0, nullptr, window("AmmyyAdmin")},
        {2, "mnuTools15", -1, "-", "", 0, nullptr, none()},
        {2, "mnuSpravUD", -1, "&Открыть инструкцию", "", 0, nullptr, window("RemoteInstructions")},
        // ---- Окно ----
        {0, "mnuWindow", -1, "&Окно", "", 0, nullptr, none()},
        {1, "mnuWindowNewWindow", -1, "&Новое окно", "", 0, nullptr, newBoard()},
        {1, "mnuWindowBar0", -1, "-", "", 0, nullptr, none()},
        {1, "mnuWindowCascade", -1, "&Каскад", "", 0, nullptr, method(&frmMain::cascade)},
        {1, "mnuWindowTileHorizontal", -1, "Расположить &горизонтально", "", 0, nullptr,
         method(&frmMain::tileHorizontal)},
        {1, "mnuWindowTileVertical", -1, "Расположить &вертикально", "", 0, nullptr,
         method(&frmMain::mnuWindowTileVertical_Click)},
        // ---- Справка ----
        {0, "mnuHelp", -1, "&Справка", "", 0, nullptr, none()},
        {1, "mnuHelpManual", -1, "&Руководство пользователя", "F1", 0, nullptr, call(&ShowManual)},
        {1, "mnuBrowser", -1, "Ваш по&мощник", "Ctrl+F1", 0, nullptr, method(&frmMain::mnuBrowser_Click)},
        {1, "mnuTPemail", -1, "&Письмо в техническую поддержку", "", 0, nullptr, window("frmTPmail")},
        {1, "mnuHelpBar1", -1, "-", "", 0, nullptr, none()},
        {1, "mnuHelpTip", -1, "Со&вет дня...", "", 0, "Совет дня", window("frmTip")},
        {1, "mnuHelpBar2", -1, "-", "", 0, nullptr, none()},
        {1, "mnuHelpBar0", -1, "-", "", kHideAtLoad, nullptr, none()},
        {1, "mnuHelpAbout", -1, "&О программе...", "", 0, "О программе", window("frmAbout")},
    };
    return t;
}

// A single item is keyed by its bare name and a group item by name and number: ("mnuFile", -1)
// gives "mnuFile", ("mnuR", 1) gives "mnuR#1". Index 0 counts as a group position, so ("mnuR", 0)
// gives "mnuR#0" and the bare "mnuR" matches nothing. createMenus and findDef must both build keys
// here, or lookups would miss.
QString itemKey(const QString& name, int index) { return index < 0 ? name : name + u'#' + QString::number(index); }

// Finds the row behind an item, or null when no row has that name and index. The hash is filled on
// the first call and holds pointers into the static table, so they stay valid for the rest of the
// run.
const MenuDef* findDef(const QString& name, int index) {
    static const QHash<QString, const MenuDef*> byKey = [] {
        QHash<QString, const MenuDef*> h;
        // insert replaces an entry with an equal key, so if two rows shared a name and index, only
        // the later one could be found.
        for (const MenuDef& d : menuTable()) h.insert(itemKey(QString::fromLatin1(d.name), d.index), &d);
        return h;
    }();
    return byKey.value(itemKey(name, index), nullptr);
}

// The items a board shows while it is in front, and the reference book's items that depend on its kind.
const char* const kBoardItems[] = {"mnuViewRas",  "mnuViewCur",  "mnuViewHrono", "mnuViewDay", "mnuViewR1",
                                   "mnuViewR2",   "mnuViewR",    "mnuZ0",        "mnuNagr0",   "mnuViewBar4",
                                   "mnuViewBar5", "mnuViewBar6", "mnuViewBar16"};
// childActivated shows these only for a reference book whose SprKind() is 0. The remaining
// kind-dependent item, mnuDS11, has its own test there because it goes with kind 15.
const char* const kWorkloadBookItems[] = {"mnuDS6", "mnuDS7", "mnuDS8", "mnuDS9", "mnuDS10"};

}  // namespace

// Builds the whole tree in one pass over the table and registers each row's action in items_, and
// each menu in menus_ too. The other menu methods reach items only through those two maps, so this
// has to run before them.
void frmMain::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // Actions that already exist are only placed in their menu, named and registered. Their rows'
    // caption, tick and shortcut are not applied, and this function does not connect them to
    // Click.
    const QHash<QString, QAction*> existing = {{QStringLiteral("mnuViewToolbar"), mnuViewToolbar},
                                               {QStringLiteral("mnuViewToolbar1"), mnuViewToolbar1},
                                               {QStringLiteral("mnuViewStatusBar"), mnuViewStatusBar}};
    // Slot d holds the menu that receives rows of depth d; slot 0 stays null because those rows go
    // to the bar. For example, mnuView fills slot 1, mnuViewR fills slot 2, the three mnuR rows
    // land in slot 2, and then mnuZ0 goes to slot 1 and puts its own menu in slot 2. Slot 2 is not
    // cleared by a new bar menu, so a depth 2 row must follow its own submenu row.
    QMenu* parents[3] = {nullptr, nullptr, nullptr};
    for (const MenuDef& d : menuTable()) {
        const QString name = QString::fromLatin1(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QAction* a = nullptr;
        if (d.depth == 0) {
            QMenu* m = bar->addMenu(caption);
            m->setObjectName(name);
            parents[1] = m;
            menus_.insert(name, m);
            // A menu is registered by the action that represents it in the bar, so
            // menuItem("mnuDey")->setVisible() hides the entire menu, with the same call that
            // hides a single item.
            a = m->menuAction();
        } else if (d.flags & kSubmenu) {
            QMenu* m = parents[d.depth]->addMenu(caption);
            m->setObjectName(name);
            parents[d.depth + 1] = m;
            menus_.insert(name, m);
            a = m->menuAction();
        } else if (caption == QStringLiteral("-")) {
            // Separators are kept as named actions too, which is how mnuViewBar5 or mnuTools10 can
            // be shown and hidden together with the items around them.
            a = parents[d.depth]->addSeparator();
        } else if (QAction* given = existing.value(name)) {
            a = given;
            parents[d.depth]->addAction(a);
        } else {
            a = parents[d.depth]->addAction(caption);
            if (*d.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            // Checkable has to be set before the tick below, since a tick counts only on a
            // checkable action.
            if (d.flags & (kChecked | kCheckable)) a->setCheckable(true);
            if (d.flags & kChecked) a->setChecked(true);
            const int index = d.index;
            // A checkable item ticks itself when chosen; its owner decides the tick, so it is put back first.
            connect(a, &QAction::triggered, this, [this, a, name, index] {
                // Qt flips the tick before it emits triggered. A click on the ticked mnuViewR1
                // therefore arrives here unticked and is restored to ticked before Click runs.
                // setChecked emits toggled but not triggered, so this does not call the slot
                // again.
                if (a->isCheckable()) a->setChecked(!a->isChecked());
                Click(name, index);
            });
        }
        // The object name leaves out the index, so all items of a group share one. Only the key in
        // items_ tells them apart.
        a->setObjectName(name);
        if (d.flags & kHidden) a->setVisible(false);
        items_.insert(itemKey(name, d.index), a);
    }
    // Undo and Redo also take the keys other programs give them; in a text field those keys stay the field's own
    // (it claims them before the menu sees them).
    menuItem(QStringLiteral("mnuEditUndo"))
        ->setShortcuts({QKeySequence(QStringLiteral("Alt+Backspace")), QKeySequence(QStringLiteral("Ctrl+Z"))});
    // setShortcuts replaces the whole list, so the key from the table is repeated here. It stays
    // first because the first sequence is the one the menu displays. Changing the key in the table
    // alone would have no effect for this item or for undo.
    menuItem(QStringLiteral("mnuEditRedo"))
        ->setShortcuts({QKeySequence(QStringLiteral("F4")), QKeySequence(QStringLiteral("Ctrl+Y")),
                        QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    // The Окно menu lists the open child windows below its own items, the one in front ticked.
    QMenu* win = menus_.value(QStringLiteral("mnuWindow"));
    // The list is rebuilt each time the menu is about to open, so opening, closing or renaming a
    // child window needs no bookkeeping here.
    connect(win, &QMenu::aboutToShow, this, [this, win] {
        // actions() returns a list of its own, so removing entries from the menu inside the loop
        // does not disturb the iteration.
        for (QAction* a : win->actions())
            if (a->property("windowList").toBool()) {
                // Removal takes effect at once, while deletion waits for the event loop. Without
                // the deletion, the old entries would pile up as children of the menu at each
                // opening.
                win->removeAction(a);
                a->deleteLater();
            }
        const QList<QMdiSubWindow*> subs = LoadedWindows();
        // Leaves before the separator is added, so the menu does not end in a bare line when no
        // child window is open.
        if (subs.isEmpty()) return;
        QAction* sep = win->addSeparator();
        // The separator carries the mark as well; otherwise the cleanup above would miss it and
        // one more line would appear at every opening.
        sep->setProperty("windowList", true);
        int n = 0;
        for (QMdiSubWindow* sub : subs) {
            // The first nine are chosen by their digit, as the letter of the item.
            ++n;
            QString title = sub->windowTitle();
            // A single & in menu text marks the access letter and is not drawn. A window titled "A
            // & B" becomes "A && B" here and is shown as written.
            title.replace(u'&', QStringLiteral("&&"));
            // The first window reads "&1 title" and the tenth "10 title" without an access key,
            // because its leading digit already belongs to the first.
            QAction* a = win->addAction((n <= 9 ? QStringLiteral("&") : QString()) + QString::number(n) + u' ' + title);
            a->setProperty("windowList", true);
            a->setCheckable(true);
            a->setChecked(sub == MDIArea->activeSubWindow());
            // The entry outlives the moment it was built, and the window may be destroyed before
            // it is chosen. QPointer turns null in that case and the click does nothing, where a
            // plain pointer would dangle.
            connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
                if (sub) bringForward(sub, false);
            });
        }
    });
    // Qt sends a null sub-window when none is active any more. childActivated takes no argument
    // and asks for the active child itself, while the status side is given the inner widget, or
    // null.
    connect(MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        childActivated();
        StatusWindowActivated(sub ? sub->widget() : nullptr);
    });
}

// Returns null for an unknown key, as QHash::value does for pointers. An item of a group is found
// only with its index.
QAction* frmMain::menuItem(const QString& name, int index) const { return items_.value(itemKey(name, index)); }

// Holds only rows that opened a menu, that is, bar menus and submenus; the name of an ordinary
// item gives null.
QMenu* frmMain::subMenu(const QString& name) const { return menus_.value(name); }

// The common path for menu clicks and for RunCommand. An unknown name or index ends here without a
// log line or a change of status. Otherwise the order is fixed: the log line is written before the
// action starts, so it is there even if the action fails, and the status is reset before the
// action so that a message set by the action survives.
void frmMain::Click(const QString& name, int index) {
    const MenuDef* d = findDef(name, index);
    if (!d) return;
    if (d->log) WriteLog(QString::fromUtf8(d->log));
    // What the last command said gives way to what this one says, or to "Готово" when it says nothing.
    StatusNextCommand();
    if (d->action) SkipOnError([&] { d->action(*this, index); });
}

// Second stage of visibility, after createMenus. Rows with neither load bit keep the state they
// have, so items created hidden stay so unless something else shows them.
void frmMain::applyMenuLoadState() {
    for (const MenuDef& d : menuTable()) {
        if (!(d.flags & (kHideAtLoad | kShowAtLoad))) continue;
        SkipOnError([&] {
            // The masked value converts to bool: 16 shows the item and 0 hides it. A row carrying
            // both load bits would therefore be shown.
            if (QAction* a = menuItem(QString::fromLatin1(d.name), d.index)) a->setVisible(d.flags & kShowAtLoad);
        });
    }
    SkipOnError([&] {
        // isFile() is false for a missing path and for a folder alike. Without the manual the item
        // stays in the menu but is greyed, and its F1 shortcut is off with it.
        const bool manual = QFileInfo(shell::InAppPath(QStringLiteral("Руководство пользователя.pdf"))).isFile();
        menuItem(QStringLiteral("mnuHelpManual"))->setEnabled(manual);
    });
    SkipOnError([&] {
        // Unlike the manual, this item disappears when its file is absent. The check only ever
        // hides it; a file found here does not bring back an item hidden elsewhere.
        if (!QFileInfo(AssistPath).isFile()) menuItem(QStringLiteral("mnuBrowser"))->setVisible(false);
    });
    // The window in front shows its own menus again once the load has hidden them.
    childActivated();
}

// Fits the menus to the child window in front. It derives everything from ActiveChild() and keeps
// no state of its own, so it can be called again at any time. With no child active, both flags are
// false and both action menus are hidden along with the board items.
void frmMain::childActivated() {
    ChildWindow* c = ActiveChild();
    const bool board = c && c->name() == QStringLiteral("frmDocument");
    const bool book = c && c->name() == QStringLiteral("frmSPRAV");
    SkipOnError([&] {
        menuItem(QStringLiteral("mnuDey"))->setVisible(board);
        // A hidden menu of the bar keeps its letter: of two «Действия» with one letter, Alt+Д would open the hidden
        // one at every other press. Only the one shown carries it.
        menuItem(QStringLiteral("mnuDey"))->setText(board ? QStringLiteral("&Действия") : QStringLiteral("Действия"));
        for (const char* n : kBoardItems) menuItem(QString::fromLatin1(n))->setVisible(board);
    });
    SkipOnError([&] {
        menuItem(QStringLiteral("mnuDeySpr"))->setVisible(book);
        menuItem(QStringLiteral("mnuDeySpr"))->setText(book ? QStringLiteral("&Действия") : QStringLiteral("Действия"));
        // Leaves only this lambda, not the method. It is also what protects the next line: c may
        // be null whenever book is false.
        if (!book) return;
        const int kind = c->SprKind();
        // For kind 0 the five listed items appear and mnuDS11 is hidden; for kind 15 it is the
        // reverse; for kind 2, for instance, all six are hidden. Each item is set both ways,
        // because the previous book in front may have been of another kind.
        for (const char* n : kWorkloadBookItems) menuItem(QString::fromLatin1(n))->setVisible(kind == 0);
        menuItem(QStringLiteral("mnuDS11"))->setVisible(kind == 15);
    });
}

// Puts the board's state onto the menu. Nothing here reads the ticks back: the board owns the
// state and the menu mirrors it. Setting ticks does not emit triggered, so no command is run by
// this.
void frmMain::SetBoardMenuState(const BoardMenuState& s) {
    SkipOnError([&] {
        // Each pair is written from one flag and its negation, so exactly one of the two is
        // ticked. With s.current true, mnuViewCur is ticked and mnuViewRas is not.
        menuItem(QStringLiteral("mnuViewRas"))->setChecked(!s.current);
        menuItem(QStringLiteral("mnuViewCur"))->setChecked(s.current);
        menuItem(QStringLiteral("mnuViewHrono"))->setChecked(!s.day);
        menuItem(QStringLiteral("mnuViewDay"))->setChecked(s.day);
        menuItem(QStringLiteral("mnuViewR1"))->setChecked(!s.replaceMode);
        menuItem(QStringLiteral("mnuViewR2"))->setChecked(s.replaceMode);
        // Makes the six items behave as one choice: a workloadFilter of 3 ticks only index 3 and
        // clears the others. A value outside 0 to 5 leaves all of them unticked. The bound must
        // follow the number of mnuNagr1 rows in the table.
        for (int i = 0; i <= 5; ++i) menuItem(QStringLiteral("mnuNagr1"), i)->setChecked(i == s.workloadFilter);
        menuItem(QStringLiteral("mnuNagr2"))->setChecked(s.unassignedOnly);
        // The last filter is available only with the current timetable, and the unassigned-only
        // item just below only without it. This affects whether they can be chosen, not their
        // ticks, so a greyed item may still be ticked.
        menuItem(QStringLiteral("mnuNagr1"), 5)->setEnabled(s.current);
        menuItem(QStringLiteral("mnuNagr2"))->setEnabled(!s.current);
    });
}

// Switches the commands that go with flag on or off as a whole. The file, service and help menus
// are absent from the list and remain reachable either way; inside the first two, single items are
// greyed or hidden below.
void frmMain::ShowWorkCommands(bool flag) {
    for (const char* n :
         {"mnuEdit", "mnuView", "mnuDey", "mnuDeySpr", "mnuOper", "mnuSpravohnik", "mnuReport", "mnuWindow"})
        SkipOnError([&] { menuItem(QString::fromLatin1(n))->setVisible(flag); });
    SkipOnError([&] { menuItem(QStringLiteral("mnuToolsAcc"))->setEnabled(flag); });
    SkipOnError([&] { menuItem(QStringLiteral("mnuToolsOptions"))->setVisible(flag); });
    SkipOnError([&] { menuItem(QStringLiteral("mnuFileSaveAs"))->setEnabled(flag); });
    // The separators go together with their neighbours. With mnuFileBar1 and mnuFilePrint hidden,
    // mnuFileBar3 is left as the single line between the disk commands and what follows; mnuTools1
    // and mnuToolsOptions work the same way with mnuer.
    for (const char* n : {"mnuFilePrint", "mnuFileBar1", "mnuTools1"})
        SkipOnError([&] { menuItem(QString::fromLatin1(n))->setVisible(flag); });
    for (const char* n : {"mnuFileSaveTo", "mnuFileClose", "mnuToolsAcc", "mnuToolsArh", "mnuToolsMail"})
        SkipOnError([&] { menuItem(QString::fromLatin1(n))->setEnabled(flag); });
    SkipOnError([&] { panelDate->setVisible(flag); });
    SkipOnError([&] {
        // Covers every action of both tool bars, including ones that should not depend on flag, so
        // the block after this one has to come later.
        for (QAction* a : tbSpr->actions()) a->setEnabled(flag);
        for (QAction* a : tbToolBar->actions()) a->setEnabled(flag);
    });
    SkipOnError([&] {
        // Runs after the loops that may have disabled everything and enables these two again,
        // whatever flag is. A key for which toolButton returns null is skipped.
        for (const char* key : {"keyNew", "Open"})
            if (QAction* b = toolButton(QString::fromLatin1(key))) b->setEnabled(true);
    });
}

// Runs a command given as text. An exact match in the map wins and calls the method directly,
// without the log line and status reset that Click does. Otherwise the suffix is cut off:
// "mnuToolsDay_Click" becomes Click("mnuToolsDay"), which opens frmCalend. Text that fits neither
// form is ignored.
void frmMain::RunCommand(const QString& command) {
    // The frame's own operations by name; every other name is a menu item's handler, "<item>_Click".
    static const QHash<QString, void (frmMain::*)()> commands = {
        {QStringLiteral("LoadNewDoc"), &frmMain::LoadNewDoc},
        {QStringLiteral("ref_forms"), &frmMain::ref_forms},
        {QStringLiteral("mnuDel_Click"), &frmMain::mnuDel_Click},
    };
    if (const auto it = commands.constFind(command); it != commands.constEnd()) {
        SkipOnError([&] { (this->*(*it))(); });
        return;
    }
    static const QString suffix = QStringLiteral("_Click");
    // The comparison is case-sensitive, and only the final suffix is removed. No index is passed,
    // so this route cannot single out an item of a group such as mnuR.
    if (command.endsWith(suffix)) Click(command.chopped(suffix.size()));
}
