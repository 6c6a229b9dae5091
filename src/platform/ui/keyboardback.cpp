// Controls switched off while a window's command runs, and the keyboard given back to where it was afterwards.
#include "keyboardback.h"

namespace ui {

namespace {
bool takesKeyboard(const QWidget* w) {
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}
}  // namespace

ControlsOffWhileRunning::ControlsOffWhileRunning(std::initializer_list<QWidget*> controls, QWidget* fallback)
    : fallback_(fallback) {
    for (QWidget* c : controls)
        if (c) controls_ << c;
    if (!controls_.isEmpty()) window_ = controls_.first()->window();
    if (window_) had_ = window_->focusWidget();
    for (const QPointer<QWidget>& c : controls_) c->setEnabled(false);
    if (window_) landed_ = window_->focusWidget();
}

ControlsOffWhileRunning::~ControlsOffWhileRunning() { done(); }

void ControlsOffWhileRunning::done() {
    if (done_) return;
    done_ = true;
    for (const QPointer<QWidget>& c : controls_)
        if (c) c->setEnabled(true);
    if (!window_) return;
    // A control the command gave the keyboard to on purpose keeps it; the one the disabling handed it to does not.
    QWidget* now = window_->focusWidget();
    if (now && now != landed_ && now != had_ && takesKeyboard(now)) return;
    QWidget* back = takesKeyboard(had_) ? had_.data() : takesKeyboard(fallback_) ? fallback_.data() : nullptr;
    if (back) back->setFocus(Qt::OtherFocusReason);
}

}  // namespace ui
