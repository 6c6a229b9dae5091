#pragma once
// The usage log and the small text and file utilities shared by the program's windows.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <source_location>

class QAction;
class QCheckBox;
class QToolBar;
class QWidget;

// Appends one entry to the usage log "logger" in the program folder and keeps the log
// below 15 MB by rotating it into "logger_backup". A log that cannot be written never
// stops the caller.
void WriteLog(const QString& action);

// Called inside a catch block whose error is passed over: writes "Пропущена ошибка (команда "<the command's
// log line>", шаг <file>:<line>): <number> <description>" to the usage log, once per command and error (the
// command being the last action written by WriteLog), so support can read what failed half-way.
void LogPassedError(const std::source_location& where = std::source_location::current());

// `text` as the end of a sentence: a full stop added unless it ends in one (or in "!", "?", "…") already, so that an
// error's own text followed by the program's never reads "..".
QString EndSentence(const QString& text);

// Logs a press of a tool bar button before it acts: "Кнопка тулбара ", the button's name, " (", the window's
// caption and ")". The buttons show pictures, so a button without a caption is named by its tool tip; a key
// that no button of the bar carries (a menu item acting for the button) leaves the name empty.
void LogToolButton(const QAction* button, const QString& windowCaption);
void LogToolButton(const QToolBar* bar, const QString& key, const QString& windowCaption);

// The clock of the log entries; tests fix it.
void setLogClock(std::function<QDateTime()> clock);

// How a full log is moved into the backup's place (replacing it); tests put a failing step here,
// nullptr restores the normal one.
void setLogMover(std::function<bool(const QString& from, const QString& to)> move);

// One log entry as written: date, " (", time, "): ", action and the line end.
QString LogEntry(const QDateTime& when, const QString& action);

// The log's size in megabytes, taken to the nearest hundredth (ties to even).
double LogSizeMb(qint64 bytes);

// The kind of institution the program is made for ("ВУЗ"), and the program's name with it ("Ливорта-расписание
// ВУЗ"). The main window's title, the about box and the letter that sends a database to support all take the
// kind from here, so they never name two kinds for one institution.
QString ProgramKind();
QString ProgramName();

// The terminology hook: every caption that depends on the kind of institution passes
// through it; the institution's kind never changes, so the text comes back unchanged.
QString Term(const QString& text, int = 0, int = 0);

// A check box's value as stored: 0 clear, 1 ticked, 2 grey.
int BoxValue(const QCheckBox* box);
// Sets a check box from a stored value; a text that is no number (13) or a number other than 0, 1 and 2 (380)
// raises the error and leaves the box as it is.
void SetBoxValue(QCheckBox* box, const QString& stored);
// The same from a state already read (a stored one through `BoxSetting`).
void SetBoxValue(QCheckBox* box, int state);

// Cycles a mode number kept in the widget's "Tag" property through 0 .. 2 - n:
// forwards on the left button (1), backwards on any other.
void TagToggle(QWidget* label, int button, int n);
// The same on a Tag text.
QString TagToggled(const QString& tag, int button, int n);

// The upper bound of an array, or -1 when nothing is allocated.
template <typename Container>
int SafeUBound(const Container& a) {
    return static_cast<int>(a.size()) - 1;
}

// The accusative of a weekday name ("среда" -> "среду"); changes the caller's text too.
QString VinPad(QString& text);

// Changes the process's current directory; an empty path does nothing and succeeds.
bool SetCurDir(const QString& path);

// At most 31 characters: the spreadsheet's limit for sheet names.
QString Left31(const QString& text);

// Removes / \ ? : * from the name, cuts it to 31 minus the suffix's length, and returns
// it followed by the suffix; the caller's name keeps the cleaned, cut name.
QString CleanFileName(QString& name, const QString& suffix);

// Shifts every character above code 33 (in the Windows-1251 code page) up by one;
// a character that would pass 255 is dropped.
QString ShiftChars(const QString& text);

// Closes a record set when there is one and clears the reference; errors are ignored.
template <typename Recordset>
void CloseRs(std::unique_ptr<Recordset>& rs) {
    if (rs) {
        try {
            rs->Close();
        } catch (...) {
            // A record set that will not close is let go all the same; the connection closes it with itself.
        }
    }
    rs.reset();
}

// Runs one step of a sequence whose failing steps are skipped: loading and saving a window's state, a
// report routine, the commands of a menu item. The next step runs whatever this one threw.
// A failing step leaves a line in the usage log (see LogPassedError) and nothing in the user's way; true when the
// step ran whole, for a caller whose end result must not read as a success after a skipped step.
template <class F>
bool SkipOnError(F&& f, const std::source_location& where = std::source_location::current()) {
    try {
        f();
        return true;
    } catch (...) {
        LogPassedError(where);
        return false;
    }
}
