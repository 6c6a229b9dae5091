// The child windows' base class, the registry of factories by window name and the activation watch. The main
// window's use of them (showing, arranging, calling the one in front) is in frmMain_children.cpp and frmMain.cpp.
#include "childwindow.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

#include "data/openers.h"
#include "data/utils.h"
#include "platform/ui/questions.h"

namespace {
// Keeps one process-wide table from window name to factory and turns the activation of a window
// into a callback. The table is built on its first use, so a registration made during static
// initialisation finds it ready. Registering a name again replaces its factory, and creating gives
// null both for an unknown name and for an empty factory. The activation watch listens in two
// places, the window's own events and the state signal of its sub-window, and both end in the same
// callback.
QHash<QString, ChildWindowFactory>& registry() {
    static QHash<QString, ChildWindowFactory> r;
    return r;
}
// Watches a window's events: once it is put into a sub-window, that sub-window's activation counts.
class ActivationWatcher : public QObject {
public:
    ActivationWatcher(ChildWindow* window, std::function<void()> onActivate)
        : QObject(window), window_(window), onActivate_(std::move(onActivate)) {
        window->installEventFilter(this);
        // A window already inside a sub-window may send no further ParentChange, so its present
        // parent is hooked at once.
        hook();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_) {
            if (e->type() == QEvent::ParentChange) hook();
            if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(window_->parentWidget()) &&
                ui::TurnedTo())
                onActivate_();
        }
        return false;
    }

private:
    void hook() {
        auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
        // A second connection to the same sub-window would call back twice for one activation.
        if (!sub || sub == hooked_) return;
        hooked_ = sub;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
            // The signal also comes when an active sub-window is maximised or restored;
            // WindowActive is then in both states and nothing is called.
            if ((now & Qt::WindowActive) && !(was & Qt::WindowActive)) onActivate_();
        });
    }

    ChildWindow* window_;
    std::function<void()> onActivate_;
    QPointer<QMdiSubWindow> hooked_;
};

}  // namespace

void WatchActivation(ChildWindow* window, std::function<void()> onActivate) {
    // The window owns the watcher as its QObject parent, so nobody else deletes it.
    if (window) new ActivationWatcher(window, std::move(onActivate));
}

ChildWindow::ChildWindow(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        SkipOnError([] { ShowManual(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ChildWindow::tag() const { return property("Tag").toString(); }
void ChildWindow::setTag(const QString& tag) { setProperty("Tag", tag); }

void RegisterChildWindow(const QString& name, ChildWindowFactory factory) {
    registry().insert(name, std::move(factory));
}
void UnregisterChildWindow(const QString& name) { registry().remove(name); }

ChildWindow* CreateChildWindow(const QString& name) {
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it) return nullptr;
    return (*it)();
}
