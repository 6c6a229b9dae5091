#pragma once
// Where the keyboard is, drawn on every control: a user who moves on with Enter, clicks or lets a window open
// with its list focused sees the control his typing goes to, not only one he reached with Tab.

namespace ui {

// From now on every focusable control of the program draws a focus mark while it has the keyboard, however the
// keyboard got there; a list, text box or drop-down box with the keyboard draws a frame in the selection colour,
// and a list without it draws its selected rows grey.
void InstallFocusMarks();

}  // namespace ui
