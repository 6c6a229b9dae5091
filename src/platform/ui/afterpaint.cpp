// Running work once a window has first been painted: the watch on its paint and the call that follows. What
// the work is, is the caller's.
#include "afterpaint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace ui {
namespace {

class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* watched, QObject* owner, std::function<void()> then)
        : QObject(owner), watched_(watched), then_(std::move(then)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !posted_) {
            posted_ = true;
            // Queued: the paint, and the rest of the window's with it, is finished first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (watched_) watched_->removeEventFilter(this);
                    then_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> watched_;
    std::function<void()> then_;
    bool posted_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget* watched, QObject* owner, std::function<void()> then) {
    new PaintWatch(watched, owner, std::move(then));
}

}  // namespace ui
