#pragma once
// Whether the user is being asked something right now, and whether a window came in front from a question.

namespace ui {

// How many questions asked through ui.h are open now, one inside another (scripted ones included).
int OpenQuestions();

// Whether a message box or input box asked through ui.h is open now (scripted ones included): a message that
// follows up on a command (the offer to save elsewhere after a failed write) waits until the command's own message
// has been answered.
bool MessageOpen();

// Whether the window that has just become active was turned to: from another window of the program, from another
// program, or as it was shown. A message box, input box or file dialog of the program that hands the activation back
// to the window once it is answered is no turning to it: what the window does as the user turns to it (reading its
// lists again, choosing the project in use) would undo what the user had chosen or typed in it before the question.
// Asked from the window's own handling of its activation.
bool TurnedTo();

}  // namespace ui
