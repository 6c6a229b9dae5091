#pragma once
// Whether the user is being asked something right now.

namespace ui {

// How many questions asked through ui.h are open now, one inside another (scripted ones included).
int OpenQuestions();

// Whether a message box or input box asked through ui.h is open now (scripted ones included): a message that
// follows up on a command (the offer to save elsewhere after a failed write) waits until the command's own message
// has been answered.
bool MessageOpen();

}  // namespace ui
