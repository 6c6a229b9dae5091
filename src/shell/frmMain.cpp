// The main window itself: construction, load and unload, the title and status panels, its keys and events, the
// arrangement of the windows side by side, Undo and Redo. The child windows' creation, showing and hand-over values
// are in frmMain_children.cpp; menus, bars, commands and placement are in frmMain_*.
#include "frmMain.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <optional>

#include "childwindow.h"
#include "frametitles.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lognote.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/reportkind.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "frmBrowser.h"
#include "frmTip.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/builtahead.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shellhooks.h"
#include "statuspanel.h"

namespace {

QPointer<frmMain> g_main;
std::function<void()> g_undo;
std::function<void()> g_redo;

const QString kSettings = QStringLiteral("Settings");
const QString kUser = QStringLiteral("User");

bool settingBool(const QString& section, const QString& key, const QString& def) {
    return BoolSetting(section, key, vb::CBool(QVariant(def)));
}

}  // namespace

// ---- The window ----

frmMain* frmMain::instance() { return g_main.data(); }

void frmMain::setUndoRedoCommands(std::function<void()> undo, std::function<void()> redo) {
    g_undo = std::move(undo);
    g_redo = std::move(redo);
}

namespace {

// Windows laid side by side: one that shows something cut at its share (the board's day names) takes the width
// it needs, as far as the others keep a usable width (their own least width: the assistant's check box on two
// lines); they share the rest. Where both do not fit, it takes what the others leave, if that is more than its share.
void giveWholeWidth(QMdiArea* MDIArea) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : MDIArea->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized() && !s->isMaximized()) subs << s;
    if (subs.size() < 2) return;
    const QRect area = MDIArea->viewport()->rect();
    constexpr int kOthersLeast = 240;  // for a window that does not say its least width
    QList<int> widths;
    int wanted = 0, wanting = 0, othersLeast = 0;
    for (QMdiSubWindow* s : subs) {
        const int frame = s->widget() ? s->width() - s->widget()->width() : 0;
        // A child window tells that width (0: any width will do).
        const auto* child = qobject_cast<const ChildWindow*>(s->widget());
        const int whole = child ? child->wholeWidth() : 0;
        const int w = whole > 0 ? whole + frame : 0;
        widths << w;
        if (w > 0) {
            wanted += w;
            ++wanting;
        } else {
            const QSize hint = s->widget() ? s->widget()->minimumSizeHint() : QSize();
            othersLeast += hint.isValid() ? std::max(hint.width() + frame, s->minimumSizeHint().width()) : kOthersLeast;
        }
    }
    const int others = static_cast<int>(subs.size()) - wanting;
    if (wanting == 0 || others == 0) return;
    if (area.width() - wanted < othersLeast) {
        // Short of the whole width: the wanting windows share what the others leave, when that is more.
        const int left = area.width() - othersLeast;
        for (int i = 0; i < subs.size(); ++i) {
            if (widths[i] == 0) continue;
            widths[i] = static_cast<int>(qint64(widths[i]) * left / wanted);
            if (widths[i] <= subs[i]->width()) return;
        }
        wanted = 0;
        for (int w : widths) wanted += w;
    }
    const int rest = area.width() - wanted;
    int x = 0;
    for (int i = 0; i < subs.size(); ++i) {
        const int w = widths[i] > 0 ? widths[i] : (i == subs.size() - 1 ? area.width() - x : rest / others);
        subs[i]->setGeometry(x, 0, w, area.height());
        x += w;
    }
}

// A control the user types text into. A read-only line field counts too: the user in it takes it for a text field,
// and the undo keys there must not take back a lesson change out of sight (the field itself does nothing with them).
bool isTextField(const QObject* o) {
    if (qobject_cast<const QLineEdit*>(o)) return true;
    if (const auto* t = qobject_cast<const QTextEdit*>(o)) return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(o)) return !t->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(o)) return !s->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(o)) return c->isEditable();
    return false;
}

}  // namespace

frmMain::frmMain(QWidget* parent) : frmMain(Unattached{}, parent) { attach(); }

frmMain::frmMain(Unattached, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);

    MDIArea = new QMdiArea(this);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setBackground(QColor(0x80, 0x80, 0x80));
    // A closed window gives the front back to the window that was in front before it (the report that opened a
    // journal, not the board that happens to have been created first).
    MDIArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    MDIArea->viewport()->installEventFilter(this);
    setCentralWidget(MDIArea);

    createBars();
    createMenus();
    // Ctrl+F4 closes the child window in front, as Ctrl+W (its own close key) does, where the desktop does not
    // give a child window that key itself.
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(QKeySequence(Qt::CTRL | Qt::Key_F4))) {
        auto* closeChild = new QAction(this);
        closeChild->setObjectName(QStringLiteral("closeChild"));
        closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        addAction(closeChild);
        connect(closeChild, &QAction::triggered, this, [this] {
            if (QMdiSubWindow* sub = MDIArea->activeSubWindow()) sub->close();
        });
    }

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    panelStatus = new StatusPanel(QStringLiteral("Готово"), sbStatusBar);
    panelDate = new QLabel(sbStatusBar);
    panelWeek = new QLabel(sbStatusBar);
    panelDate->setMinimumWidth(90);
    panelWeek->setMinimumWidth(90);
    sbStatusBar->addWidget(panelStatus, 1);
    sbStatusBar->addPermanentWidget(panelDate);
    sbStatusBar->addPermanentWidget(panelWeek);
    setStatusBar(sbStatusBar);

    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    Timer2->setInterval(0);
    Timer3 = new QTimer(this);
    Timer3->setInterval(60000);
    TimerAvtoObn = new QTimer(this);
    TimerAvtoObn->setInterval(6000);
}

void frmMain::attach() {
    g_main = this;
    ui::setMainWindow(this);
    // The frame is on screen before its loading ends (the boards size themselves to it): it carries the
    // program's title from the start, the database's name joins it once loaded.
    setWindowTitle(AppTitleText());
    // Every key and click of the user passes here first: it ends the hold of a print's outcome on the status line.
    qApp->installEventFilter(this);

    // The rest of the program reaches the frame through these.
    // A line the panel shows cut is kept whole in the usage log, besides the panel's tool tip.
    QPointer<StatusPanel> status = static_cast<StatusPanel*>(panelStatus);
    setStatusSink([status](const QString& text) {
        if (status && status->showText(text) && status->isVisible() && status->width() > 0)
            LogNote(QStringLiteral("Строка состояния: ") + text);
    });
    setUndoRedoSink([this](const UndoRedoState& s) { applyUndoRedo(s); });
    setRefFormsHook([this] { ref_forms(); });
    shellhooks::setCommandHook([this](const QString& command) { RunCommand(command); });
    InstallAssistant(MDIArea);
}

namespace {
BuiltAhead<frmMain> g_prebuilt;
}  // namespace

void frmMain::Prebuild() {
    if (g_prebuilt.kept() || g_main) return;
    auto* frame = new frmMain(Unattached{}, nullptr);
    g_prebuilt.keep(frame);
    // Its window on the desktop is made now, not yet shown: showing it later only maps it.
    (void)frame->winId();
    // Drawn once where nobody sees it, at the size the load will most likely give it (its stored place on the primary
    // screen), into its own backing store: its widgets are polished and laid out, what the style draws them from (the
    // bars' and buttons' pictures) is ready, and the store's memory is the program's before the first real paint.
    // Nothing is shown or kept of it: the load places the window itself, and a store of another size is made anew.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const WinRect area = PixelsToTwips(frame->GetWorkArea(true));
    const MainPlacement p = ComputeMainPlacement(area, [&](const MainPlacement&) { return area; });
    const QSize size = p.state == 2 ? screen->availableGeometry().size()
                                    : QSize(std::max(1, qRound(p.width / TwipsPerPixel)),
                                            std::max(1, qRound(p.height / TwipsPerPixel)));
    frame->resize(size);
    const QRect all(QPoint(), size);
    if (QBackingStore* store = frame->backingStore()) {
        store->resize(size);
        store->beginPaint(all);
        frame->render(store->paintDevice(), QPoint(), QRegion(all));
        store->endPaint();
    }
}

frmMain* frmMain::Create() {
    frmMain* main = g_prebuilt.take();
    if (!main) return new frmMain;
    main->attach();
    return main;
}

void frmMain::DropPrebuilt() { g_prebuilt.drop(); }

frmMain::~frmMain() {
    // The child windows close while the frame is taken apart; the menus must not follow them any more.
    disconnect(MDIArea, nullptr, this, nullptr);
    if (g_main == this) {
        // The boards and books taken down with the frame ask for the main window as they go: by then it is only a
        // QMainWindow being taken apart, no frmMain to call into.
        g_main = nullptr;
        setStatusSink(nullptr);
        setUndoRedoSink(nullptr);
        setRefFormsHook(nullptr);
        shellhooks::setCommandHook(nullptr);
    }
}

QString frmMain::AppTitleText() const {
    return ProgramName() + QStringLiteral(" - ") + QStringLiteral("редактор учебного расписания");
}

void frmMain::ShowWorkingDate() {
    // No settings row loaded (no database open yet): there is no working date, and nothing has failed.
    if (!rsRasp) {
        panelDate->clear();
        panelWeek->clear();
        return;
    }
    rsRasp->MoveFirst();
    const QDate datr = WorkingDate(QDate());
    if (!datr.isValid()) throw vb::RuntimeError(vb::errTypeMismatch, QStringLiteral("Несоответствие типов"));
    panelDate->setText(datr.toString(QStringLiteral("dd.MM.yyyy")));
    panelDate->setToolTip(QStringLiteral("Рабочая дата"));
    panelWeek->setText(QStringLiteral("Неделя: ") + QString::number(NomNed(datr, false)));
    panelWeek->setToolTip(QStringLiteral("Неделя рабочей даты"));
}

void frmMain::Form_Load() {
    // The menus' own changes at load (items hidden and shown) join the steps below where their items live.
    SkipOnError([&] { RestoreMainPos(); });
    SkipOnError(
        [&] { mnuViewToolbar->setChecked(settingBool(kSettings, QStringLiteral("Tool0"), QStringLiteral("1"))); });
    SkipOnError(
        [&] { mnuViewToolbar1->setChecked(settingBool(kSettings, QStringLiteral("Tool1"), QStringLiteral("0"))); });
    SkipOnError(
        [&] { mnuViewStatusBar->setChecked(settingBool(kSettings, QStringLiteral("StBar"), QStringLiteral("1"))); });
    SkipOnError([&] {
        tbToolBar->setVisible(mnuViewToolbar->isChecked());
        tbSpr->setVisible(mnuViewToolbar1->isChecked());
        if (QAction* b = toolButton(QStringLiteral("keySpr"))) b->setChecked(mnuViewToolbar1->isChecked());
        sbStatusBar->setVisible(mnuViewStatusBar->isChecked());
    });
    // The frame comes on screen as soon as it is placed, at its final size: the child windows opened below size
    // themselves to its client area.
    SkipOnError([&] { ui::ShowPlaced(this); });
    if (AppStarted) {
        SkipOnError([&] { ShowWorkingDate(); });
        SkipOnError([&] {
            if (!ActiveChild()) LoadNewDoc();
            childActivated();
        });
    } else {
        SkipOnError([&] { ShowWorkCommands(false); });
    }
    SkipOnError([&] {
        QString req = FlagSetting(kUser, QStringLiteral("ReQ"), QStringLiteral("0000000"));
        if (req.size() < 7) req = QStringLiteral("0000000");
        for (int i = 0; i < 7; ++i) {
            try {
                Podtv[i] = vb::CBool(QVariant(req.mid(i, 1)));
            } catch (...) {
                // A flag that does not read keeps its default.
            }
        }
    });
    SkipOnError([&] {
        DefDa = settingBool(kUser, QStringLiteral("RDf"), QStringLiteral("0"));
        MsgDefBtn = DefDa ? 0 : 256;
    });
    SkipOnError([&] { ShowZan = BoolSetting(kUser, QStringLiteral("ShZ"), kShowZanDefault); });
    SkipOnError([&] { ShowPodch = BoolSetting(kUser, QStringLiteral("ShU"), kShowPodchDefault); });
    SkipOnError([&] { QuickFind = BoolSetting(kUser, QStringLiteral("ShC"), kQuickFindDefault); });
    SkipOnError([&] { applyMenuLoadState(); });
    SkipOnError([&] { ResetUndoRedo(); });
    SkipOnError([&] {
        const bool manual = QFileInfo(shell::InAppPath(QStringLiteral("Руководство пользователя.pdf"))).isFile();
        if (QAction* b = toolButton(QStringLiteral("keyHelp"))) b->setEnabled(manual);
    });
    SkipOnError([&] {
        if (QAction* b = toolButton(QStringLiteral("keyRef"))) b->setVisible(false);
    });
    SkipOnError([&] {
        if (TipsWantedAtStartup()) {
            frmTip tip(this);
            ui::ShowModal(&tip);
        }
    });
    for (const char* folder : {"Архив", "Документы", "www"}) {
        SkipOnError([&] {
            const QString path = shell::InAppPath(QString::fromUtf8(folder));
            if (!QFileInfo::exists(path)) QDir().mkpath(path);
        });
    }
    SkipOnError([&] { Timer2->setInterval(0); });
    QPointer<QMdiSubWindow> keyboardOwner = MDIArea->activeSubWindow();  // the assistant does not take the keyboard
    SkipOnError([&] {
        if (QFileInfo(AssistPath).isFile()) {
            // The assistant's window takes its place now, its page once the window is on screen with the board.
            frmBrowser::setStartPageAfterPaint(true);
            const auto after = qScopeGuard([] { frmBrowser::setStartPageAfterPaint(false); });
            ShowAssistant(false);
        } else if (QAction* b = toolButton(QStringLiteral("keyStart"))) {
            b->setVisible(false);
        }
    });
    SkipOnError([&] { SetStatusText(QStringLiteral("Готово")); });
    std::optional<FramesUntitled> untitled;
    SkipOnError([&] { untitled.emplace(MDIArea->subWindowList()); });
    SkipOnError([&] {
        if (IntSetting(kUser, QStringLiteral("IsOurHelp"), 0, -32768, 32767) == 1) {
            mnuWindowTileVertical_Click();
            giveWholeWidth(MDIArea);
        }
    });
    SkipOnError([&] {
        // Only when the first board is alone with the main window: the assistant or a splash still on screen
        // keeps the board's default state.
        int count = 1 + static_cast<int>(MDIArea->subWindowList().size());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && !w->inherits("QMenu")) ++count;
        if (count != 2) return;
        for (QMdiSubWindow* sub : LoadedWindows()) {
            auto* c = qobject_cast<ChildWindow*>(sub->widget());
            if (!c || c->tag() != QStringLiteral("frmDocument")) continue;
            const int state = IntSetting(kUser, QStringLiteral("DocSverRazv"), 0, 0, 2);
            if (state == 1)
                sub->showMinimized();
            else if (state == 2)
                sub->showMaximized();
            else
                sub->showNormal();
            break;
        }
    });
    SkipOnError([&] {
        if (keyboardOwner && keyboardOwner->isVisible()) MDIArea->setActiveSubWindow(keyboardOwner);
        QString title = AppTitleText();
        if (!PathBD.isEmpty()) title += QStringLiteral(" (") + QFileInfo(PathBD).fileName() + QStringLiteral(")");
        setWindowTitle(title);
    });
    SkipOnError([&] {
        // The layouts the steps above asked for are made now, while the frames are untitled, rather than by the
        // message loop before the first paint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        untitled.reset();
    });
    // Timer3 and TimerAvtoObn have nothing to do when they fire: left stopped, they do not wake the idle program
    // every six seconds for nothing.
    WriteLog(QStringLiteral("Открыто главное окно"));
}

// ---- Bars ----

void frmMain::mnuViewToolbar_Click() {
    SkipOnError([&] {
        mnuViewToolbar->setChecked(!mnuViewToolbar->isChecked());
        tbToolBar->setVisible(mnuViewToolbar->isChecked());
    });
}

void frmMain::mnuViewToolbar1_Click() {
    SkipOnError([&] {
        mnuViewToolbar1->setChecked(!mnuViewToolbar1->isChecked());
        tbSpr->setVisible(mnuViewToolbar1->isChecked());
        if (QAction* b = toolButton(QStringLiteral("keySpr"))) b->setChecked(mnuViewToolbar1->isChecked());
    });
}

void frmMain::mnuViewStatusBar_Click() {
    SkipOnError([&] {
        mnuViewStatusBar->setChecked(!mnuViewStatusBar->isChecked());
        sbStatusBar->setVisible(mnuViewStatusBar->isChecked());
    });
}

void frmMain::mnuBrowser_Click() {
    SkipOnError([] { ShowAssistant(true); });
}

void frmMain::mnuWindowTileVertical_Click() {
    SkipOnError([&] { tile(Qt::Horizontal); });
}

// ---- Keys and events ----

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The keys of Undo and Redo are a text field's own while it has the keyboard, whether or not the desktop
    // gives the field each of them.
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && watched == QApplication::focusWidget() && isTextField(watched)) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QKeySequence keys(k->keyCombination());
        for (const char* own : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"})
            if (keys == QKeySequence(QString::fromLatin1(own))) {
                event->accept();
                return false;
            }
    }
    // The key that closes a print's message box is still the print's; the next one is the user's next action. A key
    // that runs a command (F6, Ctrl+P, a button's Alt+letter) reaches the program as a shortcut, never as a key press:
    // it is the user's action as much as a click on the menu.
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::Shortcut) &&
        !QApplication::activeModalWidget())
        ReleaseStatusHold();
    // A window the user opens (a list, a reference book, a dialog) is what the status line now speaks of: a command's
    // outcome from before gives way. A message box is a command telling its own outcome, and a window given back
    // by the desktop (restored from the task bar) is no new one.
    if (type == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType kind = w->windowType();
        if (qobject_cast<QMdiSubWindow*>(w) ||
            (w->isWindow() && w != this && (kind == Qt::Window || kind == Qt::Dialog) &&
             !qobject_cast<QMessageBox*>(w)))
            StatusNextCommand();
    }
    // A tool bar or the status bar shown takes room from the work area: the windows in it move up and shrink so
    // that their bottoms stay in sight.
    if (watched == MDIArea->viewport() && event->type() == QEvent::Resize)
        for (QMdiSubWindow* sub : MDIArea->subWindowList()) keepInside(sub);
    return QMainWindow::eventFilter(watched, event);
}

// ---- Undo and Redo ----

namespace {
// A caption naming the action to undo or redo keeps its menu item's access letter: the letter `at` of `word`
// ("Отменить", "Вернуть") where the caption holds that word; an ampersand of the action's own text shows as itself.
QString withAccessLetter(const QString& caption, const QString& word, int at) {
    QString out = caption;
    out.replace(u'&', QStringLiteral("&&"));
    const qsizetype found = out.indexOf(word, 0, Qt::CaseInsensitive);
    if (found >= 0) out.insert(found + at, u'&');
    return out;
}
}  // namespace

void frmMain::applyUndoRedo(const UndoRedoState& state) {
    undoRedo_ = state;
    if (QAction* b = toolButton(QStringLiteral("Undo"))) {
        b->setEnabled(state.undoEnabled);
        b->setToolTip(state.undoCaption);
    }
    if (QAction* b = toolButton(QStringLiteral("Redo"))) {
        b->setEnabled(state.redoEnabled);
        b->setToolTip(state.redoCaption);
    }
    if (QAction* m = menuItem(QStringLiteral("mnuEditUndo"))) {
        m->setEnabled(state.undoEnabled);
        m->setText(withAccessLetter(state.undoCaption, QStringLiteral("Отменить"), 0));
    }
    if (QAction* m = menuItem(QStringLiteral("mnuEditRedo"))) {
        m->setEnabled(state.redoEnabled);
        m->setText(withAccessLetter(state.redoCaption, QStringLiteral("Вернуть"), 6));
    }
    emit undoRedoChanged();
}

void frmMain::Undo() {
    SkipOnError([] {
        if (g_undo) g_undo();
    });
}

void frmMain::Redo() {
    SkipOnError([] {
        if (g_redo) g_redo();
    });
}

// ---- Shut-down ----

void frmMain::closeEvent(QCloseEvent* event) {
    // The child windows close first; one that refuses keeps the program running.
    MDIArea->closeAllSubWindows();
    if (!MDIArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // What the close writes and the record of the clean close that follows at exit reach the file in one write.
    settings::HoldUntilFlush();
    SkipOnError([&] {
        if (isMinimized()) return;
        const QPoint p = pos();
        const QSize s = size();
        settings::SaveSetting(kSettings, QStringLiteral("MainLeft"), QString::number(p.x() * TwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("MainTop"), QString::number(p.y() * TwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("MainWidth"), QString::number(s.width() * TwipsPerPixel));
        settings::SaveSetting(kSettings, QStringLiteral("MainHeight"), QString::number(s.height() * TwipsPerPixel));
    });
    SkipOnError([&] {
        const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
        settings::SaveSetting(kSettings, QStringLiteral("MainState"), QString::number(state));
    });
    SkipOnError([&] {
        const auto text = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
        settings::SaveSetting(kSettings, QStringLiteral("Tool0"), text(mnuViewToolbar->isChecked()));
        settings::SaveSetting(kSettings, QStringLiteral("Tool1"), text(mnuViewToolbar1->isChecked()));
        settings::SaveSetting(kSettings, QStringLiteral("StBar"), text(mnuViewStatusBar->isChecked()));
    });
    SkipOnError([] { settings::SaveSetting(kUser, QStringLiteral("AppClose"), QStringLiteral("0")); });
    SkipOnError([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isWindow() && !w->inherits("QMenu")) w->close();
    });
}
