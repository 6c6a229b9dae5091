// A popup menu the test waits for without being held by it: a menu runs a loop of its own, so the test's next
// line comes only after the menu closes. The menu is looked for until it is up, however late, handed to the test's
// work, and closed if that work left it open.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace testutil {

class WhenMenuUp {
public:
    explicit WhenMenuUp(std::function<void(QMenu*)> work) : work_(std::move(work)) {
        look_.setInterval(10);
        QObject::connect(&look_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            look_.stop();
            work_(menu);
            if (menu->isVisible()) menu->close();
        });
        look_.start();
    }
    ~WhenMenuUp() { look_.stop(); }
    WhenMenuUp(const WhenMenuUp&) = delete;
    WhenMenuUp& operator=(const WhenMenuUp&) = delete;

private:
    std::function<void(QMenu*)> work_;
    QTimer look_;
};

}  // namespace testutil
