#pragma once
// A window built ahead of its use (start-up builds some while its splash waits, with nothing of the database): kept,
// hidden and known to nobody, until its first use takes it, and taken down when none does.
#include <QPointer>

template <class Window>
class BuiltAhead {
public:
    bool kept() const { return !window_.isNull(); }
    void keep(Window* window) { window_ = window; }
    // The window built ahead, now the caller's; null when none was built or it is gone.
    Window* take() {
        Window* window = window_.data();
        window_.clear();
        return window;
    }
    void drop() { delete take(); }

private:
    QPointer<Window> window_;
};
