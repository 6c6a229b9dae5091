#pragma once
// Work a window does not show, put off until the window has first been painted: the user sees the window as soon
// as it can be drawn, and the work runs right after, before any input the user gives it.
#include <functional>

class QObject;
class QWidget;

namespace ui {

// Runs `then` once, from the event loop, right after `watched` has first painted itself (the paint, and the rest of
// the window's with it, finished first). Nothing runs when `owner` is gone before then.
void AfterFirstPaint(QWidget* watched, QObject* owner, std::function<void()> then);

}  // namespace ui
