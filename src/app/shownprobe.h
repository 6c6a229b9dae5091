#pragma once
// For the start-up benchmark: with RASP_QUIT_WHEN_SHOWN set, once `window` has painted itself and the program waits
// for the user, the system's monotonic clock is written on the standard output ("shown <nanoseconds>") and the
// program ends as a user closing its main window would; with the value "stay" it goes on waiting for the user.
// Without the variable nothing happens.
class QWidget;

void QuitWhenShown(QWidget* window);
