#pragma once
// When the per-user settings reach the disk. SaveSetting and DeleteSetting gather their changes, and the file is
// written once, aside and renamed over the old one, when the program goes back to waiting for the user (the end
// of a command), when the last Hold ends outside an event loop, and at exit.
namespace settings {

// Writes what is gathered now, for a step that must be on the disk before the next one.
void Flush();

// While a Hold lives nothing is written: start-up holds its writes until its main window is open.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// The program's end: from the main window's close on, whatever is gathered waits for the next Flush (the one at
// exit), so that the window's own settings and the record of a clean close reach the file in one write.
void HoldUntilFlush();

// How many times this run has written the file.
int FileWrites();

}  // namespace settings
