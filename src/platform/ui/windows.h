#pragma once
// What every window of the program shares: the program's icon, a size that leaves no caption, field or
// button cut at the fonts of this desktop, and a place centred on the main window.
#include <QIcon>
#include <Qt>

class QWidget;

namespace ui {

// The program's icon, in the sizes the desktop asks for.
QIcon ProgramIcon();
// The program's icon in the sizes a window carries (up to 128 pixels).
QIcon WindowIcon();

// A tool button's picture drawn from a short sign ("✂", "П"): one sign large, two or more smaller.
QIcon GlyphIcon(const QString& glyph);

// The main window, on which the other windows are centred; none before it exists.
void setMainWindow(QWidget* main);
QWidget* mainWindow();

// The window the user works in: the modal window on top while one is up, else the active window, else the main
// window. A dialog or window a command opens belongs to it, so that the window manager keeps the new one above
// the window it was opened from and not beneath it. While a window is being given the activation back after a
// question (HandBackTo) and the desktop has not yet done so, that window is the one: a second question that follows
// the first at once belongs to the window that asked both, not to whichever the desktop activated meanwhile.
QWidget* FrontWindow();
// Asks the desktop to activate `window` again and remembers it for FrontWindow until it is active, hidden, or the
// user clicks or types somewhere.
void HandBackTo(QWidget* window);
// The window the user works in as the desktop tells it, or, while the desktop has not yet handed the activation back
// after a message or question, the window that asked it; none when neither is shown.
QWidget* WorkingWindow();

// The window flags of a window of its own beside the main window (the current or the main timetable, the
// timesheet, the calendar …), created with the window it belongs to as its parent: a window with its title bar's
// buttons that the window manager keeps in front of its owner while it is open. An X11 window manager learns the
// owner only of a window of the dialog kind, so such a window is one; it stays modeless.
Qt::WindowFlags OwnedWindowFlags();

// Grows every caption, field and button of the window whose text would be cut to the size its text needs,
// moves the controls beside or below it out of its way, and grows their containers and the window with them.
// Controls that a layout arranges keep their layout; the window is only made large enough for it.
void FitToTexts(QWidget* window);

// Centres the window on the main window (on the screen while there is none), kept on the screen.
void CentreOnMainWindow(QWidget* window);

// Waits (a second at most) until the window manager has taken up a window just shown. A state or a place given to
// the window before that races the window manager's own taking of it, and may be lost.
void WaitUntilTakenUp(QWidget* window);
// Waits (a second at most) until the window the program asked to activate is the active one: a window manager hands
// the activation round the windows just shown a moment later, and a window that acts on losing it (the calendar
// closes) would take that hand-round for the user's turning elsewhere.
void WaitUntilActive(QWidget* window);

// Shows a top-level window. A window shown maximized gets the work area from the window manager a moment later:
// it is waited for (a second at most), so that what is laid out in the window next sees its final size.
void ShowPlaced(QWidget* window);

// From now on every window but the main one is fitted to its texts as it is shown, and centred on the main
// window unless the program placed it itself; every window carries the program's icon and shows where the
// keyboard is. Tab leaves every box, one of several lines or a date too; Ctrl+Tab types a tab into a box of several
// lines.
void InstallWindowRules();

}  // namespace ui
