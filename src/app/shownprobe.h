#pragma once
// For the start-up benchmark: with RASP_QUIT_WHEN_SHOWN set, once `window` has painted itself and the program waits
// for the user, the system's monotonic clock and the program's resident memory are written on the standard output
// ("shown <nanoseconds> <kilobytes>") and the window is closed as a user closes it (its close, then the program's
// end); with the value "stay" it goes on waiting for the user. Without the variable nothing happens.
class QWidget;

void QuitWhenShown(QWidget* window);

// With RASP_QUIT_WHEN_SHOWN set, writes "step <name> <nanoseconds>" on the standard output: the moment a step of
// the start ends, on the same clock. Without the variable nothing happens.
void MarkStartupStep(const char* step);
