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

// Whatever is gathered waits for the next Flush. The start holds its writes so until its main window is painted
// (a synced write before the first paint would hold the paint back); from the main window's close on, they wait for
// the Flush at exit, so that the window's own settings and the record of a clean close reach the file in one write.
void HoldUntilFlush();

// How many times this run has written the file.
int FileWrites();

}  // namespace settings
