// The main window's child windows: their creation by kind (the factories), showing, bringing forward and fitting
// into the work area, the hand-over values a window is created with and reopened with, and the child window in
// front. The main window itself is in frmMain.cpp; menus, bars, commands and placement are in frmMain_*.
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
#include "frametitles.h"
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

// A child window that sets no size of its own: room for a list and its tool bar.
const QSize kDefaultChildSize(640, 400);

// Captions of the windows the factories find again.
QString sprCaption(int kind) { return Term(SprTitle(kind)); }

QString anlCaption(int kind) {
    static const char* const captions[] = {"Анализ нагрузки преподавателей", "Анализ нагрузки групп",
                                           "Анализ нагрузки аудиторий", "Анализ нагрузки типов аудиторий"};
    if (kind < 0 || kind > 3) return {};
    return Term(QString::fromUtf8(captions[kind]));
}

struct LvKind {
    const char* caption;
    const char* window;
};
const LvKind kLvKinds[] = {{"Динамика трудности расписания", "LView"},
                           {"Журнал замен занятий", "frmListZam"},
                           {"Лист проблем", "frmProb"},
                           {"Журнал неназначенных занятий", "frmOsnNagr"}};

}  // namespace

// ---- Factories ----

QList<QMdiSubWindow*> frmMain::LoadedWindows() const { return MDIArea->subWindowList(QMdiArea::CreationOrder); }

namespace {

// The program-wide values a child window reads when it is created to know its kind and record.
QVariantList handOverValues() {
    return {TipSpr, TipLV, TipAnl, PropID, PropIDN, PropCm, DocPos, DocIDR, RaspIDR, TipPFT};
}

void setHandOverValues(const QVariantList& v) {
    if (v.size() != 10) return;
    TipSpr = static_cast<qint16>(v[0].toInt());
    TipLV = v[1].toInt();
    TipAnl = v[2].toInt();
    PropID = v[3].toInt();
    PropIDN = v[4].toInt();
    PropCm = v[5].toInt();
    DocPos = v[6].toBool();
    DocIDR = v[7].toInt();
    RaspIDR = v[8].toInt();
    TipPFT = v[9].toInt();
}

const char* const kHandOver = "handOver";

// The frame of a child window. The work area sizes a new window, cascades the windows, and gives a window that was
// maximized from its start its size back on restore by the frame's size hint, which is made of the window's own: for
// a window sized by hand rather than by a layout, that of a bare title bar. The frame's hint is at least the size
// the window opened at, the one that shows its list and tool bar whole.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QSize usable) : usable_(usable) {}
    QSize sizeHint() const override {
        QStyleOptionTitleBar bar;
        bar.initFrom(this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this);
        const int margin = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        return QMdiSubWindow::sizeHint().expandedTo(usable_ + QSize(2 * margin, title + margin));
    }

private:
    QSize usable_;
};

// A child window of a fixed size (a print dialog fixes its size as it shows) cannot fill the work area.
bool isFixedSize(const QMdiSubWindow* sub) {
    const QWidget* w = sub->widget();
    return sub->minimumSize() == sub->maximumSize() || (w && w->minimumSize() == w->maximumSize());
}

}  // namespace

QList<frmMain::ChildWindowRecord> frmMain::OpenChildWindows() const {
    QList<ChildWindowRecord> out;
    const auto place = [](const QWidget* w) { return w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized); };
    for (QMdiSubWindow* sub : LoadedWindows()) {
        auto* child = qobject_cast<ChildWindow*>(sub->widget());
        if (!child) continue;
        ChildWindowRecord r;
        r.name = child->name();
        r.handOver = sub->property(kHandOver).toList();
        if (!sub->isMaximized()) r.geometry = sub->geometry();
        r.state = place(sub);
        r.active = sub == MDIArea->activeSubWindow();
        r.view = child->viewState();
        out.append(r);
    }
    // A window of its own that reads the database is known by the name it is opened by.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* view = dynamic_cast<const RestorableView*>(w);
        if (w == this || !view || !w->isVisible() || w->objectName().isEmpty() || qobject_cast<ChildWindow*>(w))
            continue;
        ChildWindowRecord r;
        r.name = w->objectName();
        r.geometry = w->geometry();
        r.state = place(w);
        // The window the user works in, also while a question it asked has just gone and the desktop has not yet
        // given it the activation back.
        r.active = ui::WorkingWindow() == w;
        r.beside = true;
        r.view = view->viewState();
        out.append(r);
    }
    return out;
}

void frmMain::ReopenChildWindows(const QList<ChildWindowRecord>& windows) {
    const ReopeningScope reopening;
    // The windows closed before are gone first: a board gives its number back only when it is destroyed, and a
    // window beside the main window that is opened by its name would otherwise be found again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QVariantList before = handOverValues();
    QMdiSubWindow* front = nullptr;
    QWidget* activeBeside = nullptr;
    for (const ChildWindowRecord& r : windows) {
        SkipOnError([&] {
            if (r.beside) {
                OpenWindow(r.name);
                QWidget* w = nullptr;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t != this && t->isVisible() && t->objectName() == r.name && dynamic_cast<RestorableView*>(t))
                        w = t;
                if (!w) return;
                ui::WaitUntilTakenUp(w);
                if (r.state & Qt::WindowMaximized)
                    w->showMaximized();
                else
                    w->setGeometry(r.geometry);
                dynamic_cast<RestorableView*>(w)->restoreView(r.view);
                if (r.active) activeBeside = w;
                return;
            }
            setHandOverValues(r.handOver);
            const bool board = r.name == QStringLiteral("frmDocument");
            if (board && KolDoc >= 3) return;
            ChildWindow* w = CreateChildWindow(r.name);
            if (!w) return;
            QMdiSubWindow* sub = showChild(w);
            if (board) ++KolDoc;
            if (r.geometry.isValid()) sub->setGeometry(r.geometry);
            if (r.state & Qt::WindowMaximized) sub->showMaximized();
            // The window has filled itself on its activation; what the user made of it goes back on top.
            SkipOnError([&] { w->restoreView(r.view); });
            if (r.state & Qt::WindowMinimized) sub->showMinimized();
            if (r.active) front = sub;
        });
    }
    setHandOverValues(before);
    if (front) bringForward(front, false);
    if (activeBeside) {
        activeBeside->raise();
        activeBeside->activateWindow();
    }
    // Still reopening while the window manager hands the activation round the windows just shown, until it reaches
    // the one the user worked in.
    if (front || activeBeside) ui::WaitUntilActive(activeBeside ? activeBeside : this);
}

QMdiSubWindow* frmMain::showChild(ChildWindow* window) {
    // The size the window gave itself, or the one its layout asks for. The frame would otherwise take the size
    // hint of a window without a layout, which is none: a bare title bar.
    QSize want = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    if (!want.isValid()) want = kDefaultChildSize;
    want = want.expandedTo(window->minimumSizeHint());
    auto* sub = new ChildFrame(want);
    sub->setWidget(window);
    // The frame takes the window's title once it is placed.
    sub->setWindowTitle(window->windowTitle());
    const FramesUntitled untitled({sub});
    MDIArea->addSubWindow(sub);
    sub->setProperty(kHandOver, handOverValues());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The area would show the new window maximized when the one in front is; it decides that once the window's
    // own size is known (activate).
    const bool wasMaximized = MDIArea->activeSubWindow() && MDIArea->activeSubWindow()->isMaximized();
    MDIArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    window->show();
    sub->show();
    // A window of a fixed size (it fixes it as it shows) cannot be maximized: it would sit in the area's corner
    // with no title bar. Its title bar offers no such button, and a double-click on the title does nothing.
    if (isFixedSize(sub)) {
        sub->setWindowFlags((sub->windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint);
        sub->show();
    }
    // A window the area showed maximized at once (the one in front was) remembers the size it had then for its
    // restore: it gets its own size first, and is maximized again below.
    if (sub->isMaximized()) sub->showNormal();
    const QSize frame = sub->size() - window->size();
    sub->resize(want + frame);
    keepInside(sub);
    activate(sub, wasMaximized);
    return sub;
}

void frmMain::activate(QMdiSubWindow* sub, bool maximize) {
    MDIArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    MDIArea->setActiveSubWindow(sub);
    MDIArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    // A window of a fixed size (a print dialog) cannot fill the area: maximized it would sit in the area's corner
    // with no title bar, the window behind it showing around it. It comes in front of the maximized one instead.
    QWidget* w = sub->widget();
    if (maximize && !isFixedSize(sub) && !sub->isMaximized()) sub->showMaximized();
    sub->raise();
    // The keyboard goes with it. A window whose remembered focus is hidden (the print dialog of the main
    // timetable hides its date) would leave the focus nowhere, and the window that had it would take it back and
    // come in front again.
    if (w && !w->isAncestorOf(QApplication::focusWidget())) {
        QWidget* target = w->focusWidget();
        if (!target || !target->isVisible() || !target->isEnabled()) {
            target = nullptr;
            for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
                if (w->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
                    target = c;
                    break;
                }
        }
        (target ? target : sub)->setFocus(Qt::OtherFocusReason);
    }
    // A window opened from another top-level window (the timetable builder's "Не назначено") is seen only with
    // the main window in front.
    if (isVisible() && !isActiveWindow() && !QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
}

void frmMain::keepInside(QMdiSubWindow* sub) const {
    // Before the main window shows, its work area has no size of its own yet; the windows are fitted when it has.
    if (!isVisible() || sub->isMaximized() || sub->isMinimized()) return;
    const QSize area = MDIArea->viewport()->size();
    if (area.isEmpty()) return;
    const QSize size = sub->size().boundedTo(area);
    const int x = std::max(0, std::min(sub->x(), area.width() - size.width()));
    const int y = std::max(0, std::min(sub->y(), area.height() - size.height()));
    if (size != sub->size() || QPoint(x, y) != sub->pos()) sub->setGeometry(x, y, size.width(), size.height());
}

void frmMain::bringForward(QMdiSubWindow* sub, bool repaint) {
    const bool wasMaximized =
        MDIArea->activeSubWindow() && MDIArea->activeSubWindow() != sub && MDIArea->activeSubWindow()->isMaximized();
    sub->show();
    if (sub->isMinimized()) sub->showNormal();
    activate(sub, wasMaximized);
    if (repaint && sub->widget()) sub->widget()->update();
}

void frmMain::LoadNewDoc() {
    WriteLog(QStringLiteral("Открытие планшета"));
    SkipOnError([&] {
        if (KolDoc < 3) {
            // A board counts only once it is there; the board gives its number back when it unloads.
            if (ChildWindow* board = CreateChildWindow(QStringLiteral("frmDocument"))) {
                showChild(board);
                ++KolDoc;
            }
            return;
        }
        // A board already current stays; one behind the assistant's page comes forward.
        QMdiSubWindow* current = MDIArea->currentSubWindow();
        if (current && current->widget() && current->widget()->windowTitle().left(7) == QStringLiteral("Планшет"))
            return;
        for (QMdiSubWindow* sub : LoadedWindows()) {
            auto* c = qobject_cast<ChildWindow*>(sub->widget());
            if (c && c->windowTitle().startsWith(QStringLiteral("Планшет")) && c->ldocc() == 1) {
                bringForward(sub, false);
                return;
            }
        }
    });
}

void frmMain::LoadNewSpr() {
    const QString caption = sprCaption(TipSpr);
    WriteLog(QStringLiteral("Открытие окна ") + caption + QStringLiteral(" (") + QString::number(TipSpr) +
             QStringLiteral(")"));
    if (TipSpr < 0 || TipSpr > 17) return;
    SkipOnError([&] {
        for (QMdiSubWindow* sub : LoadedWindows()) {
            if (sub->widget() && sub->widget()->windowTitle() == caption) {
                bringForward(sub, true);
                return;
            }
        }
        if (ChildWindow* w = CreateChildWindow(QStringLiteral("frmSPRAV"))) showChild(w);
    });
}

void frmMain::LoadNewAnl() {
    if (TipAnl < 0 || TipAnl > 3) return;
    const QString caption = anlCaption(TipAnl);
    WriteLog(caption);
    SkipOnError([&] {
        for (QMdiSubWindow* sub : LoadedWindows()) {
            if (sub->widget() && sub->widget()->windowTitle() == caption) {
                bringForward(sub, true);
                return;
            }
        }
        if (ChildWindow* w = CreateChildWindow(QStringLiteral("frmAnl"))) showChild(w);
    });
}

void frmMain::LoadNewLV() {
    // Only the four list kinds exist; any other value opens nothing.
    if (TipLV < 1 || TipLV > 4) return;
    const LvKind& kind = kLvKinds[TipLV - 1];
    const QString caption = Term(QString::fromUtf8(kind.caption));
    WriteLog(caption);
    SkipOnError([&] {
        for (QMdiSubWindow* sub : LoadedWindows()) {
            if (!sub->widget()) continue;
            const QString title = sub->widget()->windowTitle();
            // The substitution journal adds its period to its caption.
            if (title == caption || title.toLower().contains(caption.toLower())) {
                bringForward(sub, false);
                return;
            }
        }
        if (ChildWindow* w = CreateChildWindow(QString::fromLatin1(kind.window))) showChild(w);
    });
}

void frmMain::LoadNewPFT(const QString& windowName, const QString& caption) {
    WriteLog(caption);
    SkipOnError([&] {
        bool found = false;
        const QString wanted = caption.toUpper();
        for (QMdiSubWindow* sub : LoadedWindows()) {
            if (!sub->widget()) continue;
            const QString title = sub->widget()->windowTitle().trimmed();
            if (title.size() >= caption.size() && title.toUpper().startsWith(wanted)) {
                sub->show();
                found = true;
            }
        }
        if (!found && windowName == QStringLiteral("frmPFT")) {
            if (ChildWindow* w = CreateChildWindow(QStringLiteral("frmPFT"))) showChild(w);
        }
    });
}

// ---- The child window in front ----

ChildWindow* frmMain::ActiveChild() const {
    QMdiSubWindow* sub = MDIArea->currentSubWindow();
    if (auto* child = sub ? qobject_cast<ChildWindow*>(sub->widget()) : nullptr) return child;
    // Until the desktop has activated one of the windows (a start under a window manager that activates the main
    // window after its board has opened), or while the one current is the assistant's page, which has no commands of
    // its own, the window in front is the one the user works in: its menus show and its timers find it.
    const QList<QMdiSubWindow*> stack = MDIArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized())
            if (auto* child = qobject_cast<ChildWindow*>((*it)->widget())) return child;
    return nullptr;
}

void frmMain::CallActive(const std::function<void(ChildWindow&)>& operation) {
    SkipOnError([&] {
        if (ChildWindow* c = ActiveChild()) operation(*c);
    });
}

void frmMain::ref_forms() {
    SkipOnError([&] {
        ChildWindow* c = ActiveChild();
        if (c && c->name() == QStringLiteral("frmDocument")) c->All_Ref();
    });
}

void frmMain::RebuildBoards() {
    QList<QPointer<QMdiSubWindow>> boards;
    for (QMdiSubWindow* sub : LoadedWindows()) {
        auto* c = qobject_cast<ChildWindow*>(sub->widget());
        if (c && c->name() == QStringLiteral("frmDocument")) boards << sub;
    }
    // Counted here rather than read from KolDoc: a closed board gives its number back only when it is destroyed.
    qsizetype open = boards.size();
    for (const QPointer<QMdiSubWindow>& sub : boards) {
        if (!sub) {
            --open;
            continue;
        }
        if (open > 1 && sub->close()) {
            --open;
            continue;
        }
        auto* board = qobject_cast<ChildWindow*>(sub->widget());
        if (!board) continue;
        SkipOnError([&] { board->Form_Deactivate(); });
        SkipOnError([&] { board->Form_Load(); });
        SkipOnError([&] { board->Form_Activate(); });
        SkipOnError([&] { board->Form_Resize(); });
    }
}

void frmMain::mnuFileClose_Click() {
    SkipOnError([&] {
        if (QMdiSubWindow* sub = MDIArea->currentSubWindow()) sub->close();
    });
}
