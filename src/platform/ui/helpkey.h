#pragma once
// F1 in a window of its own: every window beside the main window (a dialog, the timetable windows, the toolkit's
// own boxes) opens the user manual on F1, whichever of its controls has the keyboard and whether or not the window
// handles the key itself. Inside the main window the main menu's F1 owns the key.
#include <functional>

namespace ui {

// What F1 runs in such a window; nothing until it is set.
void setHelpKey(std::function<void()> openManual);

}  // namespace ui
