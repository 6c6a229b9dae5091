// The rules every window follows: the program's icon, controls and windows grown so that no text is cut, placement
// centred on the main window, owned windows and the window in front. Message boxes and dialogs are in ui.cpp.
#include "windows.h"

#include "focusmark.h"
#include "helpkey.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIconEngine>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace ui {

namespace {

QPointer<QWidget> g_main;
std::function<void()> g_helpKey;

// The space kept between a control that grew and one it pushed aside, at most: a wider gap of the design
// simply gets narrower.
constexpr int kGap = 6;
// The least margin between the controls and the edge of the container that grows around them.
constexpr int kMargin = 4;

bool layoutHolds(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (item->widget() == w) return true;
        if (item->layout() && layoutHolds(item->layout(), w)) return true;
    }
    return false;
}

bool arrangedByLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && layoutHolds(parent->layout(), w);
}

// The size a control needs so that its text shows whole; an empty size where the text sets no bound (no
// text, a text that wraps, a masked password) or where the control is not one that shows a text.
QSize textNeed(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty()) return {};
        return label->sizeHint();
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        if (push->text().isEmpty()) return {};
        // The text and the button's frame; not the style's customary least width, which a small button of
        // the design ("+", "<") need not have.
        QString shown = push->text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(QChar(1), u'&');
        QStyle* st = push->style();
        int width = push->fontMetrics().horizontalAdvance(shown) +
                    2 * (st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                         st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push));
        if (!push->icon().isNull()) width += push->iconSize().width() + 4;
        return {width, push->sizeHint().height()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {};
        return button->sizeHint();
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty()) return {};
        // The title's width only: the height of a group box is that of what it holds.
        const int titleWidth = box->fontMetrics().horizontalAdvance(box->title()) +
                               2 * box->fontMetrics().averageCharWidth() +
                               2 * box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box);
        return {titleWidth, 0};
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return {combo->sizeHint().width(), 0};
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return {spin->sizeHint().width(), 0};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The edit field of a combo or spin box is measured with its owner.
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal || !edit->parentWidget() ||
            qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            return {};
        const int frame =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins m = edit->textMargins();
        // The edit keeps two pixels either side of its text, and the cursor one more.
        return {edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + m.left() + m.right() + 5, 0};
    }
    return {};
}

// Lets a control arranged by a layout claim at least `width`; the layout and the window follow.
void claimWidth(QWidget* w, int width) {
    if (width <= w->minimumSizeHint().width() || width <= w->minimumWidth()) return;
    if (w->maximumWidth() < width) w->setMaximumWidth(width);
    w->setMinimumWidth(width);
}

// Grows a control placed by hand, or a window, to `need`; a fixed size stays fixed at the new size.
void growTo(QWidget* w, QSize need) {
    const QSize now = w->size();
    const QSize target = now.expandedTo(need);
    if (target == now) return;
    const bool fixedW = w->minimumWidth() == w->maximumWidth();
    const bool fixedH = w->minimumHeight() == w->maximumHeight();
    if (w->maximumWidth() < target.width()) w->setMaximumWidth(target.width());
    if (w->maximumHeight() < target.height()) w->setMaximumHeight(target.height());
    if (fixedW) w->setMinimumWidth(target.width());
    if (fixedH) w->setMinimumHeight(target.height());
    w->resize(target);
}

bool overlapsVertically(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool overlapsHorizontally(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }

// Moves the controls that lay wholly right of (below) a control that grew out of its way, keeping their order.
void makeRoom(const QList<QWidget*>& kids, const QHash<QWidget*, QRect>& before) {
    QList<QWidget*> byX = kids;
    std::sort(byX.begin(), byX.end(), [&](QWidget* a, QWidget* b) { return before[a].x() < before[b].x(); });
    for (QWidget* b : byX) {
        const QRect ob = before[b];
        int x = b->x();
        for (QWidget* a : kids) {
            const QRect oa = before[a];
            if (a == b || oa.right() >= ob.left() || !overlapsVertically(oa, ob)) continue;
            x = std::max(x, a->geometry().right() + 1 + std::min(ob.left() - oa.right() - 1, kGap));
        }
        if (x != b->x()) b->move(x, b->y());
    }
    QList<QWidget*> byY = kids;
    std::sort(byY.begin(), byY.end(), [&](QWidget* a, QWidget* b) { return before[a].y() < before[b].y(); });
    for (QWidget* b : byY) {
        const QRect ob = before[b];
        int y = b->y();
        for (QWidget* a : kids) {
            const QRect oa = before[a];
            if (a == b || oa.bottom() >= ob.top() || !overlapsHorizontally(oa, ob)) continue;
            y = std::max(y, a->geometry().bottom() + 1 + std::min(ob.top() - oa.bottom() - 1, kGap));
        }
        if (y != b->y()) b->move(b->x(), y);
    }
}

// Fits the controls inside `w`, then `w` itself around them; returns the size `w` needs.
QSize fit(QWidget* w) {
    QList<QWidget*> placed;  // children placed by hand
    QHash<QWidget*, QRect> before;
    for (QObject* o : w->children()) {
        auto* kid = qobject_cast<QWidget*>(o);
        if (!kid || kid->isWindow() || kid->isHidden()) continue;
        if (!arrangedByLayout(kid)) {
            placed << kid;
            before.insert(kid, kid->geometry());
        }
    }
    for (QObject* o : w->children()) {
        auto* kid = qobject_cast<QWidget*>(o);
        if (!kid || kid->isWindow() || kid->isHidden()) continue;
        const QSize need = fit(kid);
        if (arrangedByLayout(kid))
            claimWidth(kid, need.width());
        else
            growTo(kid, need);
    }
    if (!placed.isEmpty()) makeRoom(placed, before);

    QSize need = textNeed(w);
    if (QLayout* layout = w->layout()) {
        layout->invalidate();
        need = need.expandedTo(layout->totalMinimumSize());
        // Wrapped texts take the height their lines need at the width they get.
        if (layout->hasHeightForWidth())
            need.setHeight(std::max(need.height(), layout->totalHeightForWidth(std::max(w->width(), need.width()))));
    }
    if (!placed.isEmpty()) {
        // Only what lies inside counts: a page moved out of sight is not shown in this window.
        int right = 0, bottom = 0, oldRight = 0, oldBottom = 0;
        const QRect inside(QPoint(0, 0), w->size());
        for (QWidget* kid : placed) {
            if (!before[kid].intersects(inside)) continue;
            right = std::max(right, kid->geometry().right() + 1);
            bottom = std::max(bottom, kid->geometry().bottom() + 1);
            oldRight = std::max(oldRight, before[kid].right() + 1);
            oldBottom = std::max(oldBottom, before[kid].bottom() + 1);
        }
        if (right > oldRight) need.setWidth(std::max(need.width(), right + std::max(w->width() - oldRight, kMargin)));
        if (bottom > oldBottom)
            need.setHeight(std::max(need.height(), bottom + std::max(w->height() - oldBottom, kMargin)));
    }
    w->updateGeometry();
    return need;
}

bool isOrdinaryWindow(const QWidget* w) {
    switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: return true;
        default: return false;
    }
}

// The toolkit's file dialog sizes its type and date columns for short English words ("mp3Folder"): a file
// type such as "База данных SQLite3" is cut. Once a folder is listed, those columns fit their texts; the user
// may still resize them.
void FitFileColumns(QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!view || !model || dialog->property("rasp_fitsFileColumns").toBool()) return;
    dialog->setProperty("rasp_fitsFileColumns", true);
    const auto fit = [view] {
        for (int column : {2, 3}) {
            const int before = view->header()->sectionSize(column);
            view->resizeColumnToContents(column);
            if (view->header()->sectionSize(column) < before) view->header()->resizeSection(column, before);
        }
    };
    // Rows come in batches after the listing starts: the columns are fitted once each batch is in.
    auto* later = new QTimer(view);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, view, fit);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, later, qOverload<>(&QTimer::start));
    QObject::connect(model, &QAbstractItemModel::rowsInserted, later, qOverload<>(&QTimer::start));
    fit();
}

class WindowRules : public QObject {
    QObject* handling_ = nullptr;

    // A list's current row follows the arrows from the column it is in; in a hidden column (a list's sort key)
    // it has no place on screen, and the highlight, drawn from that place, stays behind while Enter takes the row
    // the arrows reached. Before the list reads its key, the current cell moves to the row's first shown column.
    static void keepCurrentInSight(QObject* o) {
        auto* view = qobject_cast<QTreeView*>(o);
        if (!view || !view->selectionModel() || !view->header()) return;
        const QModelIndex current = view->currentIndex();
        const QHeaderView* header = view->header();
        if (!current.isValid() || !header->isSectionHidden(current.column())) return;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column)) continue;
            view->selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
            return;
        }
    }

    // Enter on a focused button presses it, as Space does, in every window: the windows whose Enter moves
    // between fields or runs a command of their own take no button as their default, and a button without one
    // would otherwise swallow Enter.
    static bool pressFocusedButton(QObject* o, const QKeyEvent* k) {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QPushButton*>(o);
        if (!b || !b->hasFocus() || !b->isEnabled() || !b->isVisible() || b->menu()) return false;
        if (k->isAutoRepeat()) return true;
        b->click();
        return true;
    }

    // F1 that reaches a window of its own opens the manual: the key climbs from the focused control to its window,
    // and the window takes it here before its own handler, so F1 has one owner and runs once.
    static bool openManualOnF1(QObject* o, const QKeyEvent* k) {
        if (k->key() != Qt::Key_F1 || !g_helpKey || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w == g_main || !isOrdinaryWindow(w)) return false;
        g_helpKey();
        return true;
    }

    // Tab leaves every box, a box of several lines too, as it leaves a one-line field: a user who moves through a
    // window by Tab is never caught in a box that types the key. Ctrl+Tab types a tab where one is wanted (the
    // toolkit's box takes no key with Ctrl as typing, so without this it would type nothing).
    static void tabLeavesBox(QObject* o) {
        if (auto* t = qobject_cast<QTextEdit*>(o)) t->setTabChangesFocus(true);
        if (auto* t = qobject_cast<QPlainTextEdit*>(o)) t->setTabChangesFocus(true);
    }
    static bool isCtrlTab(const QKeyEvent* k) {
        return k->key() == Qt::Key_Tab && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    }
    // The box of several lines the key goes to, when it takes typing; none otherwise.
    static QWidget* typingBox(QObject* o) {
        if (auto* t = qobject_cast<QTextEdit*>(o); t && !t->isReadOnly()) return t;
        if (auto* t = qobject_cast<QPlainTextEdit*>(o); t && !t->isReadOnly()) return t;
        return nullptr;
    }
    static bool typeTabOnCtrlTab(QObject* o, QEvent* e) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!isCtrlTab(k) || !typingBox(o)) return false;
        // Claimed before any shortcut of the window (a tab page's Ctrl+Tab) can take it.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return false;
        }
        if (auto* t = qobject_cast<QTextEdit*>(o)) t->insertPlainText(QStringLiteral("\t"));
        if (auto* t = qobject_cast<QPlainTextEdit*>(o)) t->insertPlainText(QStringLiteral("\t"));
        return true;
    }

    // A date box too is left by Tab as a field is, not walked through the date's parts (the arrow keys and the
    // separators move between them): Tab goes on from the last part, Shift+Tab back from the first.
    static void dateLeftByTab(QObject* o, const QKeyEvent* k) {
        auto* edit = qobject_cast<QDateTimeEdit*>(o);
        if (!edit || edit->sectionCount() == 0 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return;
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return;
        const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        edit->setCurrentSection(edit->sectionAt(back ? 0 : edit->sectionCount() - 1));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish) {
            tabLeavesBox(o);
            return false;
        }
        if (e->type() == QEvent::ShortcutOverride) return typeTabOnCtrlTab(o, e);
        if (e->type() == QEvent::KeyPress) {
            if (typeTabOnCtrlTab(o, e)) return true;
            dateLeftByTab(o, static_cast<QKeyEvent*>(e));
            if (openManualOnF1(o, static_cast<QKeyEvent*>(e))) return true;
            keepCurrentInSight(o);
            return pressFocusedButton(o, static_cast<QKeyEvent*>(e));
        }
        if (e->type() != QEvent::Show || e->spontaneous() || !o->isWidgetType() || o == handling_) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !isOrdinaryWindow(w) || w == g_main) return false;
        // The window's own showing comes first (a dialog places itself over its parent there), so that the
        // size and place given here are the last word before it appears. The event is delivered here, so a
        // filter installed on the window itself does not see its showing (none of ours watches for it).
        const bool placedBefore = w->testAttribute(Qt::WA_Moved);
        handling_ = o;
        o->event(e);
        handling_ = nullptr;
        // The toolkit's own boxes size themselves to their texts.
        if (auto* files = qobject_cast<QFileDialog*>(w)) FitFileColumns(files);
        if (!qobject_cast<QFileDialog*>(w) && !qobject_cast<QMessageBox*>(w)) FitToTexts(w);
        if (!placedBefore) CentreOnMainWindow(w);
        return true;
    }
};

}  // namespace

namespace {

// The program's pictures, each read when it is first drawn: a window manager asks for all of them when the first
// window appears, and nothing before that needs them. They are read as the PNG pictures they are: a file handed to
// an icon by name is first offered to every picture format plug-in the system has, each loaded for it (some 20 ms
// before the first window).
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(int largest) {
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            if (size <= largest) sizes_ << QSize(size, size);
    }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize best = bestFor(size);
        return best.isValid() ? best.scaled(size, Qt::KeepAspectRatio) : QSize();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const QSize best = bestFor(size);
        if (!best.isValid()) return {};
        QPixmap& picture = read_[best.width()];
        if (picture.isNull()) {
            QImageReader reader(QStringLiteral(":/icon/program-%1.png").arg(best.width()), QByteArrayLiteral("png"));
            reader.setAutoDetectImageFormat(false);
            picture = QPixmap::fromImage(reader.read());
        }
        QPixmap shown = best == size || picture.isNull()
                            ? picture
                            : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Disabled && !shown.isNull()) {
            QStyleOption option;
            shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
        }
        return shown;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest picture at least as large as asked for, or the largest there is.
    QSize bestFor(const QSize& size) const {
        for (const QSize& s : sizes_)
            if (s.width() >= size.width() && s.height() >= size.height()) return s;
        return sizes_.isEmpty() ? QSize() : sizes_.last();
    }
    QList<QSize> sizes_;
    QHash<int, QPixmap> read_;
};

QIcon iconUpTo(int largest) { return QIcon(new ProgramIconEngine(largest)); }

}  // namespace

QIcon ProgramIcon() { return iconUpTo(256); }

// Every window hands each of its icon's pictures to the display server as it is made, and the 256-pixel picture
// alone is nearly three times all the others together (some 10 ms for each window under X11); a window manager
// shows 128 pixels at the most.
QIcon WindowIcon() { return iconUpTo(128); }

QIcon GlyphIcon(const QString& glyph) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = QApplication::font();
    f.setPixelSize(glyph.size() > 1 ? 14 : 17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x40, 0x80));
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

Qt::WindowFlags OwnedWindowFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

void setMainWindow(QWidget* main) { g_main = main; }
void setHelpKey(std::function<void()> openManual) { g_helpKey = std::move(openManual); }
QWidget* mainWindow() { return g_main; }

namespace {
QPointer<QWidget> g_handedBack;  // the window asked to be active again, until it is

// The user's own click or key (not one a program sends) ends the wait for a window handed back: from then on the
// window the user chose is the one in front.
class HandBackWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->spontaneous() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
            g_handedBack = nullptr;
        return false;
    }
};
}  // namespace

void HandBackTo(QWidget* window) {
    if (!window || !window->isVisible()) return;
    static HandBackWatch* watch = [] {
        auto* w = new HandBackWatch;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    (void)watch;
    g_handedBack = window;
    window->raise();
    window->activateWindow();
}

QWidget* FrontWindow() {
    // A frameless window (the start-up picture) goes away by itself; nothing is to belong to it.
    const auto usable = [](QWidget* w) {
        return w && w->isVisible() && isOrdinaryWindow(w) && !(w->windowFlags() & Qt::FramelessWindowHint);
    };
    if (QWidget* modal = QApplication::activeModalWidget(); usable(modal)) return modal;
    QWidget* active = QApplication::activeWindow();
    if (g_handedBack && (!usable(g_handedBack) || g_handedBack == active)) g_handedBack = nullptr;
    // Nothing active yet, or the main window the desktop falls back on: the window handed back is on its way.
    if (g_handedBack && (!usable(active) || active == g_main)) return g_handedBack;
    if (usable(active)) return active;
    return g_main && g_main->isVisible() ? g_main.data() : nullptr;
}

void FitToTexts(QWidget* window) {
    if (!window) return;
    window->ensurePolished();
    if (QLayout* layout = window->layout()) layout->activate();
    growTo(window, fit(window));
    // The layout settles now rather than after the window is placed, so the size placed is the size shown.
    if (QLayout* layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

// Lets the window system's events through, no user input among them, until `done` or a second has passed: what a
// window manager does to a window just shown comes a moment later.
static void waitForWindowManager(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
}

void WaitUntilTakenUp(QWidget* window) {
    const QPointer<QWidget> shown(window);
    if (!shown || !shown->isVisible() || !shown->windowHandle()) return;
    waitForWindowManager([&shown] {
        return !shown || !shown->isVisible() || !shown->windowHandle() || shown->windowHandle()->isExposed();
    });
}

void WaitUntilActive(QWidget* window) {
    const QPointer<QWidget> asked(window);
    waitForWindowManager([&asked] { return !asked || !asked->isVisible() || asked->isActiveWindow(); });
}

void ShowPlaced(QWidget* window) {
    if (!window) return;
    if (!window->isVisible()) window->show();
    if (!window->isMaximized()) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const int wide = screen->availableGeometry().width() * 9 / 10;
    waitForWindowManager([window, wide] { return window->frameGeometry().width() >= wide; });
}

namespace {

// The window manager's frame around the window as the window system tells it now; none before the window shows in
// it (or where the platform draws no frames): until then what the system tells of the frame is a guess of its own.
QMargins frameMarginsOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible() || !handle->isExposed()) return {};
    const QMargins m = handle->frameMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
    return m;
}

const QString kCentreWhenFramed = QStringLiteral("centreWhenFramed");
const QWidget* g_centring = nullptr;  // the window being moved to the centre, which is no placing by the program

// The window's client area placed so that its frame's top-left is at `corner`. The client area is given, not the
// frame's corner: where the frame goes for a corner depends on what the window system knew of the frame when the
// window was made.
void placeFrame(QWidget* window, QPoint corner, const QMargins& frame) {
    const bool resized = window->testAttribute(Qt::WA_Resized);
    g_centring = window;
    window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
    g_centring = nullptr;
    // Our own placing is no placing by the program: the window is centred again at its next showing.
    window->setAttribute(Qt::WA_Moved, false);
    window->setAttribute(Qt::WA_Resized, resized);
}

// A window centred as it is shown, before the window manager has framed it, was placed by a guess of its frame:
// once it is framed, and each time its frame turns out otherwise after that (a window manager may trim the frame of
// a window of a fixed size), it is centred again, until it hides or something else places it. The user moving the
// window leaves the frame as it is.
class CentreWhenFramed : public QObject {
public:
    explicit CentreWhenFramed(QWidget* window)
        : QObject(window), window_(window), handle_(window->windowHandle()) {
        setObjectName(kCentreWhenFramed);
        window->installEventFilter(this);
        if (handle_) handle_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (!window_ || done_ || g_centring == window_) return false;
        if (e->type() == QEvent::Hide || window_->testAttribute(Qt::WA_Moved)) {
            finish();
        } else if (e->type() == QEvent::Expose || e->type() == QEvent::Move || e->type() == QEvent::Resize) {
            // After the window system's event is through: the window is not moved from inside its own showing.
            QMetaObject::invokeMethod(this, &CentreWhenFramed::centreAgain, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void centreAgain() {
        if (!window_ || done_ || window_->testAttribute(Qt::WA_Moved)) return;
        const QMargins frame = frameMarginsOf(window_);
        if (frame.isNull() || frame == frame_) return;
        frame_ = frame;
        if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            CentreOnMainWindow(window_);
    }
    void finish() {
        done_ = true;
        window_->removeEventFilter(this);
        if (handle_) handle_->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    QMargins frame_;  // the frame it was last centred with; none at first
    bool done_ = false;
};

}  // namespace

void CentreOnMainWindow(QWidget* window) {
    if (!window) return;
    QWidget* main = g_main;
    const bool onMain = main && main != window && main->isVisible();
    QScreen* screen = onMain ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins mainFrame = onMain ? frameMarginsOf(main) : QMargins();
    const QPoint centre = onMain ? main->geometry().marginsAdded(mainFrame).center() : area.center();
    QMargins frame = frameMarginsOf(window);
    // Until the window manager has framed the window, it is taken to be framed as the main window is, and it is
    // centred again once its own frame is known.
    if (frame.isNull() && window->isVisible() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        frame = mainFrame;
        if (!window->findChild<QObject*>(kCentreWhenFramed, Qt::FindDirectChildrenOnly)) new CentreWhenFramed(window);
    }
    const QSize size = window->geometry().marginsAdded(frame).size();
    int x = centre.x() - (size.width() - 1) / 2;
    int y = centre.y() - (size.height() - 1) / 2;
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    placeFrame(window, QPoint(x, y), frame);
}

void InstallWindowRules() {
    static WindowRules* rules = nullptr;
    if (rules || !qApp) return;
    rules = new WindowRules;
    rules->setParent(qApp);
    qApp->installEventFilter(rules);
    QApplication::setWindowIcon(WindowIcon());
    InstallFocusMarks();
}

}  // namespace ui
