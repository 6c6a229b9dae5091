#pragma once
// Shared helpers of the test programs.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testutil {

// A fresh temporary folder that serves as the program folder and holds the per-user
// settings file for the duration of one test.
class TempAppDir {
public:
    TempAppDir();
    ~TempAppDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }

private:
    QTemporaryDir dir_;
};

// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// The folder of the checked-in fixtures.
QString fixturesDir();

}  // namespace testutil

class QTreeWidget;
class QWidget;

namespace testutil {

// Shows a window and makes it the active one, as the window a user works in is.
void showActive(QWidget* window);
// Whether the window becomes the active one, waited for: a window manager activates a window a moment after it is
// asked. The active window itself is asked, as a style may count a dialog active beside its active owner.
bool becomesActive(const QWidget* window);
// Gives the program the X server's time of now, as a real click or key gives it, before a test's own input (which
// the X server never sees): a window manager refuses a window's asking to be activated with a time older than the
// user's last work in the window in front. Nothing on a platform without an X server.
void freshInputTime();
// Where the window's client area stands on the screen, as the X server has it (the toolkit's own idea can lag: a
// window manager that puts a window without a title bar into its frame may leave the toolkit believing it at the
// frame's corner); the toolkit's idea on a platform without an X server.
QPoint placeOnScreen(const QWidget* window);
// Clicks a list's header on a column (0-based) with the left button, as a user does.
void clickHeader(QTreeWidget* list, int column);
// The texts of a list's column, top row first.
QStringList columnTexts(const QTreeWidget* list, int column);
// Clicks the header on `column` three times: the second click must reverse the order the first gave, and the
// third restore it. `shown` is the column whose texts are compared (0-based); its texts must differ.
void expectHeaderSortsOnEachClick(QTreeWidget* list, int column, int shown);

}  // namespace testutil
