#pragma once
// Whether the user is being asked something right now.

namespace ui {

// Whether a question of the program is open now: a message box, input box or modal dialog asked through ui.h
// (scripted ones included), or any modal window on the screen.
bool QuestionOpen();

}  // namespace ui
