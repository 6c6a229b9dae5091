// The main window's two tool bars as tables of buttons, and the bar items of the Вид menu.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <QToolBar>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "frmMain.h"
#include "platform/ui/windows.h"

namespace {

// One row of a tool bar table. The key is plain Latin text that becomes the action's object name,
// while the other texts are UTF-8 and fill() decodes them as such. A row's position in its table
// is the button's position on the bar.
struct ToolButtonDef {
    const char* key;  // empty: a separator
    const char* description;
    const char* toolTip;
    // The picture: a short sign drawn on the button, "@n" for the style's icon n, or "#name" for the desktop
    // theme's icon of that standard name (the program's own drawing of it when the theme has none).
    const char* glyph;
    // The default lets a row leave this out; only keySpr sets it, because that button stays
    // pressed while the reference-book bar is shown.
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
    {"Print", "Печатная форма", "Печать", "#document-print"},
    {"", "", "", ""},
    {"Cut", "Вырезать", "Вырезать", "✂"},
    {"Copy", "Копировать", "Копировать", "#edit-copy"},
    {"Paste", "Вставить", "Вставить", "#edit-paste"},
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

// A sheet of paper with a folded corner and a few lines of text.
void drawPage(QPainter& p, const QRectF& r) {
    // The fold takes 30 percent of the width, so a sheet 12 wide loses a corner of 3.6.
    const qreal fold = r.width() * 0.3;
    QPolygonF sheet;
    sheet << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold) << r.bottomRight()
          << r.bottomLeft();
    // The pen and brush set here stay on the painter after the call, so a caller that goes on
    // drawing must set its own again, as the printer branch does.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.setPen(QPen(QColor(0x50, 0x78, 0xb0), 1.2));
    // The lines start 2 below the fold and stop 2 above the lower edge. For the copy icon's first
    // sheet (top 2.5, height 15, fold 3.6) they fall at 8.1, 11.1 and 14.1.
    for (qreal y = r.top() + fold + 2; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

// The program's own pictures of the clipboard and print commands, for desktops whose theme has none.
QPixmap drawnCommandIcon(const QString& name) {
    QPixmap pm(24, 24);
    // A new pixmap's contents are undefined, so it is cleared first. A name that none of the
    // branches below knows leaves the picture fully transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QStringLiteral("edit-copy")) {
        drawPage(p, QRectF(2.5, 2.5, 12, 15));
        // Drawn second and filled white, so it covers the overlapping corner of the first sheet
        // and appears to lie in front of it.
        drawPage(p, QRectF(9.5, 6.5, 12, 15));
    } else if (name == QStringLiteral("edit-paste")) {
        // A clipboard with its clip and a sheet on it.
        p.setPen(QPen(QColor(0x5a, 0x3c, 0x1e), 1.2));
        p.setBrush(QColor(0xb8, 0x86, 0x4b));
        p.drawRoundedRect(QRectF(3.5, 4.5, 15, 18), 2, 2);
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(7.5, 2.5, 7, 4), 1, 1);
        // The sheet comes last so that it hides the lower right part of the board; its right edge
        // at 21.5 stands 3 beyond the board's edge at 18.5.
        drawPage(p, QRectF(9.5, 9.5, 12, 13));
    } else if (name == QStringLiteral("document-print")) {
        // A printer: the sheet going in at the top, the body, the printed sheet coming out.
        drawPage(p, QRectF(6.5, 1.5, 11, 9));
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        p.setBrush(QColor(0x9a, 0xa2, 0xaa));
        // The body starts at 9.5 and the incoming sheet ends at 10.5, so drawing the body
        // afterwards hides the sheet's lower edge and makes it look inserted.
        p.drawRoundedRect(QRectF(1.5, 9.5, 21, 9), 2, 2);
        p.setBrush(QColor(0x40, 0xc0, 0x40));
        p.drawEllipse(QPointF(18.5, 12.5), 1.2, 1.2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 15.5, 13, 7));
        p.setPen(QPen(QColor(0x50, 0x78, 0xb0), 1.2));
        for (qreal y = 18; y < 22; y += 2.5) p.drawLine(QPointF(7.5, y), QPointF(16.5, y));
    }
    return pm;
}

// The first character of the sign picks the source: '#' asks the desktop theme, '@' the widget
// style, and anything else is handed whole to ui::GlyphIcon. The markers are therefore reserved
// and cannot begin a sign meant to be drawn as text.
QIcon drawGlyphIcon(const QString& glyph) {
    if (glyph.startsWith(u'#')) {
        const QString name = glyph.mid(1);
        // The fallback is an argument, so it is drawn even when the theme has the icon. A new
        // "#name" also needs a branch in drawnCommandIcon(), or desktops without that icon show an
        // empty picture.
        return QIcon::fromTheme(name, QIcon(drawnCommandIcon(name)));
    }
    if (glyph.startsWith(u'@')) {
        // The tables refer to these entries by position, so their order must not change and new
        // ones belong at the end.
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
        // "@10" becomes 10 and gives SP_BrowserReload, the last entry. The number indexes the
        // array directly, so the tables may use only 0 to 10.
        return QApplication::style()->standardIcon(styleIcons[glyph.mid(1).toInt()]);
    }
    return ui::GlyphIcon(glyph);
}

// The buttons' pictures made beforehand (PrepareToolBarIcons), by their sign.
QHash<QString, QIcon>& preparedIcons() {
    // Created on the first call and shared by PrepareToolBarIcons(), which fills it, and
    // glyphIcon(), which reads it. Nothing removes entries.
    static QHash<QString, QIcon> icons;
    return icons;
}

// A sign that was not prepared is drawn on the spot and not stored, so the bars come out complete
// even when PrepareToolBarIcons() never ran.
QIcon glyphIcon(const QString& glyph) {
    const auto prepared = preparedIcons().constFind(glyph);
    return prepared != preparedIcons().cend() ? *prepared : drawGlyphIcon(glyph);
}

// Turns a table into actions in row order: an empty key gives a nameless separator, "sepRef" a
// named one, and any other key a button.
void fill(QToolBar* bar, const ToolButtonDef* defs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const ToolButtonDef& d = defs[i];
        if (!*d.key) {
            bar->addSeparator();
            continue;
        }
        // This separator keeps its key as object name, so toolButton("sepRef") can find it, unlike
        // the nameless ones.
        if (QString::fromLatin1(d.key) == QStringLiteral("sepRef")) {
            QAction* sep = bar->addSeparator();
            sep->setObjectName(QStringLiteral("sepRef"));
            continue;
        }
        // The action gets no text; its wording lives only in the tool tip and the status tip.
        QAction* a = bar->addAction(glyphIcon(QString::fromUtf8(d.glyph)), QString());
        // The object name is the button's identity: buttonByKey() and both click handlers compare
        // it, so a key renamed in a table must be renamed there too.
        a->setObjectName(QString::fromLatin1(d.key));
        a->setToolTip(QString::fromUtf8(d.toolTip));
        a->setStatusTip(QString::fromUtf8(d.description));
        a->setCheckable(d.check);
    }
}

// The buttons that run a menu item's command exactly as the menu does, its log line included.
const char* menuItemOfButton(const QString& key) {
    // Holds just the keys that have no branch of their own in tbToolBar_ButtonClick(). That
    // handler tests its branches first, so a key listed in both places would never reach this map.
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
    // key9 runs the same menu item as keyNz on the standard bar.
    static const std::pair<const char*, const char*> map[] = {
        {"key1", "mnuSpravohnicPrepod"},  {"key2", "mnuSpravohnikGrup"}, {"key3", "mnuSpravohnikAud"},
        {"key4", "mnuSpravohnicPredmet"}, {"key5", "mnuSpravohnicKaf"},  {"key6", "mnuSpravohnikOtdel"},
        {"key7", "mnuSpravohnikTipAud"},  {"key9", "mnuSpravohnikNagr"}, {"key8", "mnuSpravohnikDay"}};
    for (const auto& [k, item] : map)
        if (key == QLatin1String(k)) return item;
    return nullptr;
}

// Returns the first action whose name matches exactly, case included, or null. Plain separators
// have an empty name, so an empty key would find one of them.
QAction* buttonByKey(const QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

}  // namespace

// Has an effect only when it runs before createBars(), since fill() takes the icons while it adds
// the buttons. Pixmaps need the application object to exist already.
void frmMain::PrepareToolBarIcons() {
    // Inside the pair each array decays to a pointer, which gives both pairs one type despite the
    // different table lengths; the count has to travel along for that reason.
    for (const auto& [defs, count] : {std::pair{kToolBar, std::size(kToolBar)}, std::pair{kSprBar, std::size(kSprBar)}})
        for (size_t i = 0; i < count; ++i) {
            const QString glyph = QString::fromUtf8(defs[i].glyph);
            // Signs are drawn once: "Н" stands in both tables and shares one entry, and a second
            // call finds everything present.
            if (*defs[i].key && !preparedIcons().contains(glyph)) preparedIcons().insert(glyph, drawGlyphIcon(glyph));
        }
}

// Builds both bars from their tables, then the three tick items of the view menu, and connects the
// signals last. The items are only created here, not placed in a menu.
void frmMain::createBars() {
    tbToolBar = addToolBar(QStringLiteral("Стандартная"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    fill(tbToolBar, kToolBar, std::size(kToolBar));
    // Without the break the second bar would share the first one's row.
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
        // For a ticked item, Qt has already cleared the tick; this restores it, so the handler
        // starts from the state before the click. setChecked() does not emit triggered, so the
        // lambda is not entered again.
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

    // The signal passes the action itself, so one slot serves the whole bar and tells the buttons
    // apart by object name.
    connect(tbToolBar, &QToolBar::actionTriggered, this, &frmMain::tbToolBar_ButtonClick);
    connect(tbSpr, &QToolBar::actionTriggered, this, &frmMain::tbSpr_ButtonClick);
}

QAction* frmMain::toolButton(const QString& key) const { return buttonByKey(tbToolBar, key); }
QAction* frmMain::sprButton(const QString& key) const { return buttonByKey(tbSpr, key); }

// Buttons with an action of their own are handled by the branches; the rest go through
// menuItemOfButton() to Click(). A key known to neither is logged and does nothing more.
void frmMain::tbToolBar_ButtonClick(QAction* button) {
    if (!button) return;
    try {
        LogToolButton(button, windowTitle());
        const QString key = button->objectName();
        if (key == QStringLiteral("New")) {
            // Set before the factory call, so the value is in place while the window is being
            // made; TipLV below follows the same order.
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
            // The button has already changed state when the signal arrives. Its new state is
            // copied to the menu tick and the bar, keeping all three in step, and setChecked()
            // does not run the menu item's handler.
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
        // The exception ends here, because it must not travel out through Qt's signal delivery.
        // Steps finished before the failure are not undone.
        LogPassedError();
    }
}

void frmMain::tbSpr_ButtonClick(QAction* button) {
    // A null button is ignored, and so is one whose key has no entry in menuItemOfSprButton().
    if (!button) return;
    // The reference book's factory writes the log line.
    if (const char* item = menuItemOfSprButton(button->objectName())) Click(QString::fromLatin1(item));
}
