#pragma once
// Where a late box stands and when it shows: beside the window the user works in, covering none of its controls, or,
// where the screen has no such room, hidden until the user leaves that window.
#include <functional>

class QWidget;

namespace ui {

// The property in which a box keeps the width its title needs (set by whoever gives the box its title).
inline constexpr char kTitleWidth[] = "titleWidth";

// Shows the box (made, not yet shown) without taking the keyboard, where it covers no control of the window the user
// works in: a window of its own or a dialog, or, in the main window, the window in front inside it and the main
// window's menu and tool bars. Where no place on the screen allows that, the box waits hidden and shows once the user
// has left that window. Up, it keeps out of the way of each window the user turns to next, the same way. A box that
// belongs to a modal dialog (`modalOwner`) goes over to the main window when the dialog closes before it is answered.
// `whenUp` runs once the box is first up.
void ShowAside(QWidget* box, QWidget* modalOwner, std::function<void()> whenUp);

}  // namespace ui
