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

// How many times this run has written the file.
int FileWrites();

}  // namespace settings
