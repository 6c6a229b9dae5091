#pragma once
// The one place through which every message box, input box, modal dialog and file
// dialog of the program goes. In a normal run the real Qt dialogs show; a test installs
// a script of answers and reads back every question asked.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QFont;
class QRect;
class QSize;
class QWidget;

namespace ui {

// Button sets, icons and default buttons, combined by addition as the message texts of
// the program describe them ("Yes and No, question icon, No the default").
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The pressed button.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline int buttonsOf(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0xF0; }
inline int defaultOf(int style) { return (style & 0xF00) >> 8; }  // 0-based index of the default button

// The title every box carries unless its caller names another.
QString appTitle();
void setAppTitle(const QString& title);

// Shows a message box and returns the pressed button (vbOK ... vbNo). Closing the box
// without a button returns vbCancel where there is a Cancel button, otherwise the default.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

// A message that comes late and on its own, not as the answer to what the user does now (the desktop's opener that
// gives up on a file seconds or a minute after it was asked): shown at once beside the user's work, without taking
// the keyboard or the click the user is making, it waits unfocused until the user turns to it and answers it (OK).
// Returns at once. In a test it is asked and answered from the script as a message box is; an answer that drives a
// dialog gets the real box once it is up, shown as in a normal run, and the box stays until it is answered.
void Notice(const QString& text, int style = vbExclamation, const QString& title = QString());

// A text as a box shows it on a screen whose free area is `area`, so that the box and its buttons fit the screen: a
// word wider than the screen allows (a long path, which cannot wrap) is cut in the middle, "…" in its place; so is a
// paragraph whose lines would make the box taller than the screen (a long path whose folders have spaces, a long
// list), keeping its beginning and its end; of more lines than the screen holds, the first and the last stay with a
// line "…" in place of those between. A text that fits stays as it is. Measured in pixels of the box's font `font`.
QString FitText(const QString& text, const QFont& font, const QRect& area);
// The pixels FitText leaves for what a message box adds around its text: across, and down (the window manager's
// title bar included).
QSize MessageBoxRoom();

// Asks for a line of text; returns the text, or an empty text on Cancel.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// Shows a dialog modally and returns its result (QDialog::Accepted / Rejected).
int ShowModal(QDialog* dialog);

// File and folder dialogs; an empty text means the user cancelled.
QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter);
// The same, with the file type: `filterIndex` brings the type to preselect (1 for the first of the ";;"-joined
// filter list, 0 the dialog's own choice) and takes back the type the user left chosen (0 when not told).
QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter, int* filterIndex);
QString GetSaveFileName(const QString& title, const QString& path, const QString& filter);
QString GetFolder(const QString& title, const QString& dir);

// ---- The test script ----

enum class Kind { MsgBox, InputBox, ShowModal, OpenFile, SaveFile, Folder };

// One question as the program asked it.
struct Question {
    Kind kind;
    QString text;         // message, prompt, dialog's window title, or file dialog title
    int style = 0;        // MsgBox: buttons + icon + default; other kinds 0
    QString title;        // the box's title
    QString defaultText;  // InputBox default, file dialog start path
    int filterIndex = 0;  // file dialog: the file type preselected, from 1; 0 none
};

// One scripted answer. For a modal dialog `onDialog` may fill the dialog's controls and
// returns the dialog's result; it is called instead of showing it. For a message box it gets
// the real box once it is up and works it as the user does; the button it closes with is the
// answer.
struct Answer {
    int button = vbOK;
    QString text;
    std::function<int(QDialog*)> onDialog;
    int filterIndex = 0;  // file dialog: the file type the user chose, from 1; 0 not told
};

inline Answer button(int b) { return Answer{b, {}, {}}; }
inline Answer text(const QString& t) { return Answer{vbOK, t, {}}; }
// A file chosen in the open dialog with the file type at position `filterIndex` of its list (from 1).
inline Answer file(const QString& path, int filterIndex) { return Answer{vbOK, path, {}, filterIndex}; }
inline Answer dialog(std::function<int(QDialog*)> f) { return Answer{vbOK, {}, std::move(f)}; }

// While a Script exists, questions are answered from it in order and recorded; none is
// shown. A question beyond the script goes to the unscripted handler.
class Script {
public:
    Script(std::initializer_list<Answer> answers = {});
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void add(Answer a) { answers_.push_back(std::move(a)); }
    const std::vector<Question>& asked() const { return asked_; }
    // Texts of the message boxes asked, in order.
    QStringList messages() const;
    size_t unanswered() const { return answers_.size(); }

private:
    friend struct ScriptAccess;
    std::deque<Answer> answers_;
    std::vector<Question> asked_;
    Script* previous_;
};

// Test runs call this once: no real dialog is ever shown, and a question without a
// scripted answer is passed to the handler (which fails the test) and answered with
// the handler's result.
void setTestMode(std::function<Answer(const Question&)> unscriptedHandler);
bool testMode();

QString describe(const Question& q);

}  // namespace ui
