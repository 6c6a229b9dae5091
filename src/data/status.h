#pragma once
// The first panel of the main window's status bar, addressed from anywhere: long operations write
// their "Выполняется ..." line and their result there. The main window installs the sink; until
// then (and in tests) the last text is only remembered.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

void SetStatusText(const QString& text);
QString StatusText();
void setStatusSink(std::function<void(const QString&)> sink);

// A line that tells what one window shows (a journal's "Строк: N"): it is that window's own. When another window
// comes in front, or the window is gone, the line gives way: to the line the newly active window wrote for itself,
// or to "Готово"; it comes back with its window.
void SetWindowStatusText(QObject* window, const QString& text);
// The main window's report of the child window now in front (null: none is, or the main window lost the keyboard).
void StatusWindowActivated(QObject* window);

// A routine report of a window (the board's count of selected cells). It gives way to a print's outcome: that
// line stays until the user's next key or click, whatever the windows report as the print returns to them.
void SetReportText(const QString& text);
// The user's own key or click, outside a message box or dialog that holds the program: a held outcome may give way,
// and every line written before it tells of what the user did before.
void ReleaseStatusHold();

// The next command starts, or a new window opens: the outcome of a command finished before the user's last key or
// click gives way to "Готово". A window's own line stays (it gives way when another window comes in front), so do a
// held print outcome (until the user's next key or click), a line written since that key or click (the command now
// running, or the one that opens the window, wrote it) and whatever a long command or the desktop's opener still at
// work shows.
void StatusNextCommand();

// Keeps the line as it is across work that reports nothing new to the user (a board laid out again marks its cells
// anew): when the scope ends, the line, whose it is and whether it is held come back as they were.
class StatusKept {
public:
    StatusKept();
    ~StatusKept();
    StatusKept(const StatusKept&) = delete;
    StatusKept& operator=(const StatusKept&) = delete;

private:
    QString text_;
    bool held_ = false;
    bool owned_ = false;
    QPointer<QObject> owner_;
    quint64 writtenAt_ = 0;
};

// Stands for one print command while it runs. A print writes "Идет создание печатной формы ..." when it begins
// and its outcome when it ends; a print that stops on the way (a question answered No, a template missing,
// an error) leaves no outcome, and its progress line would stay for good. When the scope ends with that line
// still showing, it becomes "Печатная форма не создана.".
class PrintStatusScope {
public:
    PrintStatusScope();
    ~PrintStatusScope();
    PrintStatusScope(const PrintStatusScope&) = delete;
    PrintStatusScope& operator=(const PrintStatusScope&) = delete;
};
