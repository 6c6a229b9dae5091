// The main window's two tool bars as tables of buttons, and the bar items of the Вид menu.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QStyle>
#include <QToolBar>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "frmMain.h"
#include "platform/ui/windows.h"

namespace {

struct ToolButtonDef {
    const char* key;  // empty: a separator
    const char* description;
    const char* toolTip;
    const char* glyph;  // the picture: a short sign drawn on the button, or "@n" for the style's icon n
    bool check = false;
};

// Standard tool bar, left to right.
const ToolButtonDef kToolBar[] = {
    {"New", "Планшет занятий", "Планшет занятий (F2)", "▦"},
    {"", "", "", ""},
    {"keyNew", "Создать базу данных", "Создать базу данных", "✚"},
    {"Open", "Открыть базу данных", "Открыть базу данных", "@0"},
    {"Save", "Сохранить как", "Сохранить  базу данных как", "@1"},
    {"", "", "", ""},
    {"Print", "Печатная форма", "Печать", "@9"},
    {"", "", "", ""},
    {"Cut", "Вырезать", "Вырезать", "✂"},
    {"Copy", "Копировать", "Копировать", "@3"},
    {"Paste", "Вставить", "Вставить", "@2"},
    {"", "", "", ""},
    {"Undo", "Отменить", "Отменить (Alt+BackSpace)", "↶"},
    {"Redo", "Вернуть", "Вернуть (F4)", "↷"},
    {"keyLast", "", "Журнал изменений (F3)", "☰"},
    {"", "", "", ""},
    {"keySpr", "Справочники", "Справочники", "@4", true},
    {"keyNz", "Нагрузка", "Нагрузка", "Н"},
    {"", "", "", ""},
    {"Drawing", "Листок замены", "Журнал замен занятий (F7)", "⇄"},
    {"keyProb", "Листок проблем", "Лист проблем (F6)", "⚠"},
    {"keyVnagr", "", "Выполнение нагрузки", "✔"},
    {"keyPublweb", "", "Публикация веб страниц", "@5"},
    {"Find", "Выборка занятий", "Выборка занятий", "@6"},
    {"", "", "", ""},
    {"keyRef", "", "Обновить текущее окно (F5)", "@10"},
    {"keyDel1", "", "Очистить базу данных", "@7"},
    {"sepRef", "", "", ""},
    {"keyStart", "", "Ваш помощник", "?"},
    {"keyHelp", "Помощь", "Помощь", "@8"},
};

// Reference-book tool bar, left to right (key9 stands before key8).
const ToolButtonDef kSprBar[] = {
    {"key1", "Преподаватели", "Преподаватели", "П"},
    {"key2", "Учебные группы", "Учебные группы", "Г"},
    {"key3", "Аудитории", "Аудитории", "А"},
    {"key4", "Дисциплины", "Дисциплины", "Д"},
    {"", "", "", ""},
    {"key5", "Кафедры", "Кафедры", "К"},
    {"key6", "Специальности", "Специальности", "С"},
    {"key7", "Типы аудиторий", "Типы аудиторий", "Т"},
    {"", "", "", ""},
    {"key9", "Нагрузка", "Нагрузка", "Н"},
    {"", "", "", ""},
    {"key8", "Праздничные дни", "Праздничные дни", "Пр"},
};

QIcon glyphIcon(const QString& glyph) {
    if (glyph.startsWith(u'@')) {
        static const QStyle::StandardPixmap styleIcons[] = {QStyle::SP_DirOpenIcon,
                                                            QStyle::SP_DialogSaveButton,
                                                            QStyle::SP_FileDialogContentsView,
                                                            QStyle::SP_FileDialogNewFolder,
                                                            QStyle::SP_FileDialogListView,
                                                            QStyle::SP_DriveNetIcon,
                                                            QStyle::SP_FileDialogDetailedView,
                                                            QStyle::SP_TrashIcon,
                                                            QStyle::SP_DialogHelpButton,
                                                            QStyle::SP_FileIcon,
                                                            QStyle::SP_BrowserReload};
        return QApplication::style()->standardIcon(styleIcons[glyph.mid(1).toInt()]);
    }
    return ui::GlyphIcon(glyph);
}

void fill(QToolBar* bar, const ToolButtonDef* defs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const ToolButtonDef& d = defs[i];
        if (!*d.key) {
            bar->addSeparator();
            continue;
        }
        if (QString::fromLatin1(d.key) == QStringLiteral("sepRef")) {
            QAction* sep = bar->addSeparator();
            sep->setObjectName(QStringLiteral("sepRef"));
            continue;
        }
        QAction* a = bar->addAction(glyphIcon(QString::fromUtf8(d.glyph)), QString());
        a->setObjectName(QString::fromLatin1(d.key));
        a->setToolTip(QString::fromUtf8(d.toolTip));
        a->setStatusTip(QString::fromUtf8(d.description));
        a->setCheckable(d.check);
    }
}

// The buttons that run a menu item's command exactly as the menu does, its log line included.
const char* menuItemOfButton(const QString& key) {
    static const std::pair<const char*, const char*> map[] = {
        {"keyNew", "mnuFileCr"},        {"Open", "mnuFileOpen"},      {"Save", "mnuFileSaveAs"},
        {"Print", "mnuFilePrint"},      {"Cut", "mnuEditCut"},        {"Copy", "mnuEditCopy"},
        {"Paste", "mnuEditPaste"},      {"keyProb", "mnuReportProb"}, {"keyLast", "mnuEditIzm"},
        {"keyNz", "mnuSpravohnikNagr"}, {"keyRef", "mnuViewRefresh"}, {"keyDel1", "mnuDel"}};
    for (const auto& [k, item] : map)
        if (key == QLatin1String(k)) return item;
    return nullptr;
}

// The reference-book buttons and the menu items they run.
const char* menuItemOfSprButton(const QString& key) {
    static const std::pair<const char*, const char*> map[] = {
        {"key1", "mnuSpravohnicPrepod"},  {"key2", "mnuSpravohnikGrup"}, {"key3", "mnuSpravohnikAud"},
        {"key4", "mnuSpravohnicPredmet"}, {"key5", "mnuSpravohnicKaf"},  {"key6", "mnuSpravohnikOtdel"},
        {"key7", "mnuSpravohnikTipAud"},  {"key9", "mnuSpravohnikNagr"}, {"key8", "mnuSpravohnikDay"}};
    for (const auto& [k, item] : map)
        if (key == QLatin1String(k)) return item;
    return nullptr;
}

QAction* buttonByKey(const QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

}  // namespace

void frmMain::createBars() {
    tbToolBar = addToolBar(QStringLiteral("Стандартная"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    fill(tbToolBar, kToolBar, std::size(kToolBar));
    addToolBarBreak();
    tbSpr = addToolBar(QStringLiteral("Справочники"));
    tbSpr->setObjectName(QStringLiteral("tbSpr"));
    tbSpr->setMovable(false);
    fill(tbSpr, kSprBar, std::size(kSprBar));
    // The bars show only what the View menu's ticks allow; the context menu of a bar would bypass them.
    tbToolBar->toggleViewAction()->setVisible(false);
    tbSpr->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    mnuViewToolbar = new QAction(QStringLiteral("&Стандартная"), this);
    mnuViewToolbar1 = new QAction(QStringLiteral("С&правочники"), this);
    mnuViewStatusBar = new QAction(QStringLiteral("&Статус строка"), this);
    for (QAction* a : {mnuViewToolbar, mnuViewToolbar1, mnuViewStatusBar}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    mnuViewToolbar->setObjectName(QStringLiteral("mnuViewToolbar"));
    mnuViewToolbar1->setObjectName(QStringLiteral("mnuViewToolbar1"));
    mnuViewStatusBar->setObjectName(QStringLiteral("mnuViewStatusBar"));
    // A checkable item flips its own tick before its handler runs; the handler flips it itself.
    connect(mnuViewToolbar, &QAction::triggered, this, [this] {
        mnuViewToolbar->setChecked(!mnuViewToolbar->isChecked());
        mnuViewToolbar_Click();
    });
    connect(mnuViewToolbar1, &QAction::triggered, this, [this] {
        mnuViewToolbar1->setChecked(!mnuViewToolbar1->isChecked());
        mnuViewToolbar1_Click();
    });
    connect(mnuViewStatusBar, &QAction::triggered, this, [this] {
        mnuViewStatusBar->setChecked(!mnuViewStatusBar->isChecked());
        mnuViewStatusBar_Click();
    });

    connect(tbToolBar, &QToolBar::actionTriggered, this, &frmMain::tbToolBar_ButtonClick);
    connect(tbSpr, &QToolBar::actionTriggered, this, &frmMain::tbSpr_ButtonClick);
}

QAction* frmMain::toolButton(const QString& key) const { return buttonByKey(tbToolBar, key); }
QAction* frmMain::sprButton(const QString& key) const { return buttonByKey(tbSpr, key); }

void frmMain::tbToolBar_ButtonClick(QAction* button) {
    if (!button) return;
    try {
        WriteLog(QStringLiteral("Кнопка тулбара ") + button->text() + QStringLiteral(" (") + windowTitle() +
                 QStringLiteral(")"));
        const QString key = button->objectName();
        if (key == QStringLiteral("New")) {
            DocPos = false;
            LoadNewDoc();
        } else if (key == QStringLiteral("Drawing")) {
            TipLV = 2;
            LoadNewLV();
        } else if (key == QStringLiteral("Undo")) {
            Undo();
        } else if (key == QStringLiteral("Redo")) {
            Redo();
        } else if (key == QStringLiteral("keySpr")) {
            mnuViewToolbar1->setChecked(button->isChecked());
            tbSpr->setVisible(button->isChecked());
        } else if (key == QStringLiteral("keyStart")) {
            mnuBrowser_Click();
        } else if (key == QStringLiteral("keyHelp")) {
            ShowManual();
        } else if (key == QStringLiteral("Find")) {
            OpenWindow(QStringLiteral("frmSelect"));
        } else if (key == QStringLiteral("keyVnagr")) {
            OpenWindow(QStringLiteral("frmPF"));
        } else if (key == QStringLiteral("keyPublweb")) {
            OpenWindow(QStringLiteral("frmPrintW"));
        } else if (const char* item = menuItemOfButton(key)) {
            Click(QString::fromLatin1(item));
        }
    } catch (...) {
    }
}

void frmMain::tbSpr_ButtonClick(QAction* button) {
    if (!button) return;
    // The reference book's factory writes the log line.
    if (const char* item = menuItemOfSprButton(button->objectName())) Click(QString::fromLatin1(item));
}
