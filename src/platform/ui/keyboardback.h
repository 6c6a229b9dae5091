#pragma once
// A window's controls switched off while one of its commands runs, and the keyboard given back afterwards. A control
// that loses the keyboard by being disabled hands it to the next control of the window that takes it (often
// «Помощь»), and the toolkit leaves it there once the controls are enabled again: the user's next Enter would then
// press that button instead of the one he pressed. So the keyboard goes back where it was when the command began,
// unless the command itself put it somewhere on purpose (a field to correct).
#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace ui {

class ControlsOffWhileRunning {
public:
    // Disables `controls` (the window itself may be among them) at once. `fallback` takes the keyboard when the
    // control that had it is gone or disabled by then (the window's default button).
    ControlsOffWhileRunning(std::initializer_list<QWidget*> controls, QWidget* fallback = nullptr);
    ~ControlsOffWhileRunning();
    ControlsOffWhileRunning(const ControlsOffWhileRunning&) = delete;
    ControlsOffWhileRunning& operator=(const ControlsOffWhileRunning&) = delete;

    // Enables the controls again and gives the keyboard back; the destructor does it if it was not done.
    void done();

private:
    QList<QPointer<QWidget>> controls_;
    QPointer<QWidget> window_;
    QPointer<QWidget> had_;     // where the keyboard was when the command began
    QPointer<QWidget> landed_;  // where disabling the controls sent it
    QPointer<QWidget> fallback_;
    bool done_ = false;
};

}  // namespace ui
