// Where a late box stands: beside the window the user works in (a window of its own, or the one in front inside the
// main window), over none of its controls, or hidden until the user leaves that window where the screen has no such
// room; kept out of the way of the keyboard and of each window the user turns to next.
#include "aside.h"

#include "windows.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

namespace ui {

namespace {
// Keeps a notice that has just come up from taking the keyboard: a platform that activates every window it shows
// (the offscreen one, a window manager that ignores the wish) gives the activation to the box; until the user has
// clicked the box or pressed a key in it, that activation is none of the user's, and the window and control that had
// the keyboard get it back, once. The user's own turn to the box (a click on it) stays; so does an activation after
// the first one given back (the desktop's keyboard turning to it again).
class KeepUnfocused : public QObject {
public:
    KeepUnfocused(QWidget* box, QWidget* window, QWidget* focus) : box_(box), window_(window), focus_(focus) {
        setParent(box);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeepUnfocused() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    KeepUnfocused(const KeepUnfocused&) = delete;
    KeepUnfocused& operator=(const KeepUnfocused&) = delete;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The user has turned to the box (a click on it, a key in it): what activates it from now on is the
                // user's doing. Keys and clicks in the window the user works in are that work going on: a key typed
                // there after the box came and before the platform activated it must not let that activation stay, or
                // the next words go to the box.
                if (e->spontaneous() && inBox(o)) done();
                break;
            case QEvent::WindowActivate:
                if (o == box_) {
                    giveBack();
                    done();
                }
                break;
            default: break;
        }
        return false;
    }

private:
    bool inBox(QObject* o) const {
        if (!box_) return false;
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == box_;
        return o == box_->windowHandle();
    }
    void giveBack() {
        QWidget* window = window_ && window_->isVisible() ? window_.data() : nullptr;
        if (!window) return;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (focus_ && focus_->isVisible() && focus_->window() == window) focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    void done() {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> box_, window_, focus_;
};

// The window manager's frame around the box, on each side: known once it has framed the shown box; before that, as it
// frames the window the user works in or the main window (none where the platform draws no frames), unless maximized
// (a window manager may leave a maximized window's borders out); with neither, taken at a title bar and a border.
QMargins frameAround(const QWidget* box, const QWidget* working) {
    for (const QWidget* w : {box, working, static_cast<const QWidget*>(mainWindow())}) {
        if (!w || !w->isVisible() || (w != box && (w->isMaximized() || w->isFullScreen()))) continue;
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        const QMargins framed(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
        if (w != box || !framed.isNull()) return framed;
    }
    return QMargins(4, 32, 4, 4);
}

// The box's height, its frame left aside, when its text is wrapped to the given width.
int heightAtWidth(QWidget* box, int width) {
    QLayout* layout = box->layout();
    if (!layout) return box->sizeHint().height();
    // A short text the box showed on one line wraps too.
    if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setWordWrap(true);
    layout->activate();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

// Draws the box's text and buttons closer together, for a strip of the screen above or below the window the user
// works in that a box of the usual spacing does not fit.
void tighten(QWidget* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    const QMargins m = grid->contentsMargins();
    grid->setContentsMargins(m.left(), std::min(m.top(), 4), m.right(), std::min(m.bottom(), 4));
    grid->setVerticalSpacing(std::min(grid->verticalSpacing(), 2));
    grid->activate();
}

// The window the user works in, as a late box is to leave it: its place on the screen and its controls' places.
struct InUse {
    QWidget* window = nullptr;  // a window of its own, the window in front inside the main window, or the main window
    QRect frame;                // its place with its frame; none for the main window with no window inside it
    QList<QRect> controls;      // as much of each control as shows, with the window's title bar
    // The main window between two windows inside it (one closed, the next not yet in front): where the user will
    // work is known once the next is activated.
    bool settling = false;
};

// A widget's place on the screen, as much of it as its containers show (a control scrolled partly out of its list, a
// window inside the main window partly beyond the work area).
QRect onScreen(const QWidget* w) {
    QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow()) break;
    }
    return r;
}

// What shows nothing of its own: a plain panel or frame, a label with no text or picture.
bool showsNothing(const QWidget* w) {
    const QMetaObject* kind = w->metaObject();
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject) return true;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text().trimmed().isEmpty() && label->pixmap().isNull();
    return false;
}

bool hasShownParts(const QWidget* w) {
    for (const QObject* o : w->children())
        if (const auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow() && c->isVisible()) return true;
    return false;
}

// The controls of a window's part: a control the user works (a field, a list, a button) whole, with its own parts; a
// container (a panel, a group's frame with nothing of its own) by the controls in it.
void addControls(const QWidget* w, QList<QRect>& out) {
    if (!w->isVisible()) return;
    if (hasShownParts(w) && w->focusPolicy() == Qt::NoFocus && !qobject_cast<const QGroupBox*>(w) &&
        !qobject_cast<const QMenuBar*>(w)) {
        for (const QObject* o : w->children())
            if (const auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow()) addControls(c, out);
        return;
    }
    if (showsNothing(w)) return;
    const QRect r = onScreen(w);
    if (!r.isEmpty()) out << r;
}

void addParts(const QWidget* window, QList<QRect>& out) {
    for (const QObject* o : window->children())
        if (const auto* c = qobject_cast<const QWidget*>(o); c && !c->isWindow()) addControls(c, out);
}

// The window the user works in: the active window (the main window while none of the program's is active, the user
// being at another program's); in the main window, the window in front inside it, and the main window's menu and
// tool bars. The status bar is left free: it tells what the box tells.
InUse windowInUse(const QWidget* box) {
    InUse u;
    QWidget* main = mainWindow();
    QWidget* active = QApplication::activeWindow();
    if (!active || active == box || !active->isVisible()) active = main && main->isVisible() ? main : nullptr;
    if (!active) return u;
    u.window = active;
    if (active != main) {
        u.frame = active->frameGeometry();
        const int title = active->geometry().top() - u.frame.top();
        if (title > 0) u.controls << QRect(u.frame.topLeft(), QSize(u.frame.width(), title));
        addParts(active, u.controls);
        return u;
    }
    for (const QObject* o : main->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c->isWindow() || qobject_cast<const QMdiArea*>(c) || qobject_cast<const QStatusBar*>(c)) continue;
        addControls(c, u.controls);
    }
    auto* area = main->findChild<QMdiArea*>();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    if (!sub && area)
        for (const QMdiSubWindow* w : area->subWindowList())
            if (w->isVisible() && !w->isMinimized()) u.settling = true;
    if (!sub || !sub->isVisible() || sub->isMinimized()) return u;
    u.window = sub;
    u.frame = onScreen(sub);
    if (QWidget* inner = sub->widget()) {
        // Its title bar with its buttons, above the window itself.
        u.controls << (QRect(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), inner->y())) & u.frame);
        if (hasShownParts(inner))
            addParts(inner, u.controls);
        else
            u.controls << onScreen(inner);
    }
    return u;
}

// Places the box, with its frame, where it hides nothing of the window the user works in: beside it, in the room the
// screen has on its right, left, below or above; a box that is up is wrapped to the room (narrower, or wider and
// lower, its text and buttons closer together if that is what it takes). Where that window leaves no such room (or is
// the main window with no window inside it), the box goes where it covers none of its controls: at the main window's
// foot, in a corner of the screen, beside the window over part of it; of those, where it covers least of the window.
// A place that covers the control with the keyboard or the pointer is passed over, so that the click the user is
// about to make lands where it was aimed. False, the box left where it was, when no place will do.
bool placeAside(QWidget* box, const InUse& inUse, QWidget* focus) {
    box->ensurePolished();
    if (QLayout* layout = box->layout()) layout->activate();
    const QMargins margins = frameAround(box, inUse.window ? inUse.window->window() : nullptr);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize natural = (box->isVisible() ? box->size() : box->sizeHint().expandedTo(box->minimumSizeHint())) + frame;
    const QScreen* screen = inUse.window ? inUse.window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const QRect area = screen->availableGeometry();
    QWidget* main = mainWindow();
    const QRect busy = inUse.frame;
    const QRect keys = focus && focus->isVisible() ? QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()) : QRect();
    const QPoint pointer = QCursor::pos();
    const auto inside = [&area](int x, int y, const QSize& size) {
        return QRect(QPoint(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
                            std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))),
                     size);
    };
    const auto inTheWay = [&](const QRect& r) {
        if (r.intersects(keys) || r.contains(pointer)) return true;
        return std::any_of(inUse.controls.begin(), inUse.controls.end(),
                           [&r](const QRect& c) { return r.intersects(c); });
    };
    // The size the box takes in a room: as it is, or wrapped to the room's width or to its own. A box not yet up
    // takes its natural size as it shows; it is wrapped to its place once it is up, and this is how it will fit.
    const auto fit = [&](const QRect& room) -> std::optional<QSize> {
        if (natural.width() <= room.width() && natural.height() <= room.height()) return natural;
        if (!box->layout()) return std::nullopt;
        // A box not yet up, narrower than its text on one line: the text wrapped. (A box that is up has its text
        // wrapped as it measured itself, and wrapping it anew would have it measure itself again after its place.)
        if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            text && !box->isVisible() && !text->wordWrap()) {
            text->setWordWrap(true);
            box->layout()->activate();
        }
        const int narrowest =
            std::max(box->layout()->totalMinimumSize().width(), box->property(kTitleWidth).toInt()) + frame.width();
        for (const int width : {std::min(natural.width(), room.width()), room.width()}) {
            if (width < narrowest) continue;
            const QSize size(width, heightAtWidth(box, width - frame.width()) + frame.height());
            if (size.height() <= room.height()) return size;
        }
        // Across the whole strip, the text and the buttons closer together.
        if (room.width() < narrowest || room.width() < natural.width()) return std::nullopt;
        tighten(box);
        const QSize low(room.width(), heightAtWidth(box, room.width() - frame.width()) + frame.height());
        if (low.height() <= room.height()) return low;
        return std::nullopt;
    };
    std::optional<QRect> chosen;
    if (busy.isValid()) {
        const QRect rooms[] = {
            QRect(QPoint(busy.right() + 1, area.top()), area.bottomRight()),
            QRect(area.topLeft(), QPoint(busy.left() - 1, area.bottom())),
            QRect(QPoint(area.left(), busy.bottom() + 1), area.bottomRight()),
            QRect(area.topLeft(), QPoint(area.right(), busy.top() - 1)),
        };
        for (int side = 0; side < 4 && !chosen; ++side) {
            const QRect& room = rooms[side];
            if (!room.isValid()) continue;
            const std::optional<QSize> size = fit(room);
            if (!size) continue;
            QRect r;
            switch (side) {
                case 0: r = inside(room.left(), busy.top(), *size); break;
                case 1: r = inside(room.right() + 1 - size->width(), busy.top(), *size); break;
                case 2: r = inside(busy.left(), room.top(), *size); break;
                default: r = inside(busy.left(), room.bottom() + 1 - size->height(), *size); break;
            }
            if (!r.intersects(busy) && !inTheWay(r)) chosen = r;
        }
    }
    if (!chosen) {
        QList<QRect> places;
        if (main && main->isVisible()) {
            const QRect m = main->frameGeometry();
            places << inside(m.right() + 1 - natural.width(), m.bottom() + 1 - natural.height(), natural)
                   << inside(m.left(), m.bottom() + 1 - natural.height(), natural);
        }
        places << inside(area.right(), area.bottom(), natural) << inside(area.left(), area.bottom(), natural)
               << inside(area.right(), area.top(), natural) << inside(area.left(), area.top(), natural);
        if (busy.isValid())
            places << inside(busy.right() + 1, busy.top(), natural)
                   << inside(busy.left() - natural.width(), busy.top(), natural)
                   << inside(busy.left(), busy.bottom() + 1, natural)
                   << inside(busy.left(), busy.top() - natural.height(), natural);
        const auto covered = [&busy](const QRect& r) {
            const QRect both = r.intersected(busy);
            return both.isValid() ? qint64(both.width()) * both.height() : 0;
        };
        for (const QRect& r : places) {
            if (inTheWay(r)) continue;
            if (!chosen || covered(r) < covered(*chosen)) chosen = r;
        }
    }
    if (!chosen) return false;
    // A message box measures itself anew on a change of its layout: that comes first, then the size of its place.
    QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
    if (box->isVisible() && chosen->size() != box->size() + frame) box->setFixedSize(chosen->size() - frame);
    // The place chosen is the frame's; the box itself goes inside it. A window manager that has not yet framed the box
    // takes a place asked for its frame as the box's own (the toolkit cannot tell it the frame it does not know), and
    // the title bar it adds would stand over the window beside: the box's own corner is asked for, within the frame.
    box->setGeometry(QRect(chosen->topLeft() + QPoint(margins.left(), margins.top()), box->size()));
    return true;
}

// The box's place with its frame: as the window manager has framed it, or, before that, with the frame it will get.
QRect framedPlace(const QWidget* box) {
    const QRect outer = box->frameGeometry();
    if (outer != box->geometry()) return outer;
    return box->geometry().marginsAdded(frameAround(box, nullptr));
}

// Shows a late box where it leaves the work uncovered, or keeps it hidden until there is such a place, and follows
// the user's turning from window to window while it waits for its answer: up, it keeps out of the way of each window
// the user turns to (the next dialog, opened over the place where the box stands, a window brought forward inside the
// main window); waiting, it looks again each time the user has left the window that gave it no room.
class Aside : public QObject {
public:
    Aside(QWidget* box, std::function<void()> whenUp) : QObject(box), box_(box), whenUp_(std::move(whenUp)) {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* dialog = qobject_cast<QDialog*>(box))
            connect(dialog, &QDialog::finished, this, [this] { answered_ = true; });
        if (QWidget* main = mainWindow())
            if (auto* area = main->findChild<QMdiArea*>())
                connect(area, &QMdiArea::subWindowActivated, this, [this] { lookAgain(); });
    }
    ~Aside() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

    // Places and shows the box, or keeps it hidden until the user leaves the window that leaves it no room.
    void start() {
        if (!box_ || answered_) return;
        const InUse now = windowInUse(box_);
        seen_ = now.window;
        seenFrame_ = now.frame;
        QWidget* focus = QApplication::focusWidget();
        // Between two windows inside the main window the box waits for the next one to come in front, which looks
        // again: placed now, it would stand over that window.
        if (now.settling || !placeAside(box_, now, focus)) return wait();
        waiting_ = false;
        delete keep_.data();
        keep_ = new KeepUnfocused(box_, QApplication::activeWindow(), focus);
        box_->setAttribute(Qt::WA_ShowWithoutActivating);
        box_->show();
        // The box's own size is known only once it is up (a message box measures its text as it is shown).
        if (!placeAside(box_, now, focus)) return wait();
        if (whenUp_) QTimer::singleShot(0, box_.data(), std::exchange(whenUp_, nullptr));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::FocusIn:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                if (o->isWidgetType() && box_) {
                    auto* w = static_cast<QWidget*>(o);
                    // A box measuring itself anew (on a change of its layout) may outgrow its place.
                    if (w == box_ && e->type() == QEvent::Resize && !waiting_) {
                        resized_ = true;
                        lookAgain();
                    } else if (w->window() != box_ &&
                               (e->type() == QEvent::FocusIn || w->isWindow() || qobject_cast<QMdiSubWindow*>(w))) {
                        lookAgain();
                    }
                }
                break;
            default: break;
        }
        return false;
    }

private:
    void wait() {
        waiting_ = true;
        box_->hide();
    }
    // Once the events of the moment are through: a change of window comes as several (one window let go, the next
    // activated, the keyboard given to a control).
    void lookAgain() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            turned();
        });
    }
    void turned() {
        if (!box_ || answered_) return;
        // The user's own turn to the box: it is theirs now, but one that has grown past its place since is placed anew.
        QWidget* active = QApplication::activeWindow();
        if (active && active->window() == box_ && !resized_) return;
        const InUse now = windowInUse(box_);
        if (now.settling) return;  // the next window's activation looks again
        const bool resized = std::exchange(resized_, false);
        const bool sameWindow = now.window == seen_ && now.frame == seenFrame_;
        if (sameWindow && !resized) return;
        if (!sameWindow) placings_ = 0;
        seen_ = now.window;
        seenFrame_ = now.frame;
        if (waiting_) {
            if (!sameWindow) start();
            return;
        }
        if (!box_->isVisible()) return;
        // A window the user has turned to has the box move out of it; the box stays over the window it was placed
        // over as long as it covers none of its controls and stays on the screen.
        const QRect at = framedPlace(box_);
        const QScreen* screen = box_->screen();
        const bool inTheWay =
            (!sameWindow && at.intersects(now.frame)) || (screen && !screen->availableGeometry().contains(at)) ||
            std::any_of(now.controls.begin(), now.controls.end(), [&at](const QRect& c) { return at.intersects(c); });
        if (!inTheWay) return;
        // A box that keeps measuring itself out of every place it is given waits as one with no room.
        constexpr int kMostPlacings = 4;
        if (++placings_ > kMostPlacings || !placeAside(box_, now, QApplication::focusWidget())) wait();
    }

    QPointer<QWidget> box_;
    std::function<void()> whenUp_;
    QPointer<KeepUnfocused> keep_;
    QPointer<QWidget> seen_;
    QRect seenFrame_;
    bool waiting_ = false;
    bool pending_ = false;
    bool answered_ = false;
    bool resized_ = false;
    int placings_ = 0;  // the box placed anew over the same window
};

// A box that belongs to a dialog open when it came stays when that dialog closes before the user has answered it: it
// goes over to the main window, and stands beside the work anew.
class OutliveOwner : public QObject {
public:
    OutliveOwner(QWidget* box, QWidget* owner, Aside* aside) : box_(box), aside_(aside) {
        setParent(box);
        owner->installEventFilter(this);
        if (auto* dialog = qobject_cast<QDialog*>(box))
            connect(dialog, &QDialog::finished, this, [this] { box_ = nullptr; });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Hide || !box_ || !aside_) return false;
        o->removeEventFilter(this);
        QWidget* main = mainWindow();
        if (!main || main == o) return false;
        box_->setParent(main, box_->windowFlags());
        aside_->start();
        return false;
    }

private:
    QPointer<QWidget> box_;
    QPointer<Aside> aside_;
};
}  // namespace

void ShowAside(QWidget* box, QWidget* modalOwner, std::function<void()> whenUp) {
    auto* aside = new Aside(box, std::move(whenUp));
    if (modalOwner) new OutliveOwner(box, modalOwner, aside);
    aside->start();
}

}  // namespace ui
