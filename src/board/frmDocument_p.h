#pragma once
// What the board window's files share: the hook that sees a control's events first, and a rectangle given in
// twips as pixels.
#include <QEvent>
#include <QObject>
#include <QRect>
#include <algorithm>
#include <functional>

#include "board/boardgrid.h"

namespace board {
// Events of a control seen before the control handles them; true when handled.
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return hook_(event) || QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QEvent*)> hook_;
};
}  // namespace board

namespace board {
inline QRect twips(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), std::max(0, Px(width)), std::max(0, Px(height)));
}
}  // namespace board
