// The status line's text as the program writes it: which window owns a line, whether it is held past the user's next
// action, the desktop opener's progress and a print's outcome. The panel that shows it is shell/statuspanel.cpp.
#include "status.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include "data/lognote.h"
#include "longcommand.h"
#include "platform/shell/opener.h"

namespace {
QString g_text = QStringLiteral("Готово");
std::function<void(const QString&)> g_sink;
int g_prints = 0;     // print commands running
bool g_held = false;  // the line is a print's outcome, kept until the user's next action
// The window whose own line this is (a journal's row count); none for every other line. A window that is gone
// leaves its line ownerless, which the next activation clears.
QPointer<QObject> g_owner;
bool g_owned = false;
const char* const kOwnLine = "statusLine";  // the property that keeps a window's own line
// The user's keys and clicks outside a question, counted, and the count when the line was written: a line written
// before the latest of them tells of a command the user has left behind.
quint64 g_actions = 0;
quint64 g_writtenAt = 0;
// The desktop opener's progress line while the opener is at work: like a long command's, it stays until the opener
// is done, whatever the user does meanwhile (F1 pressed again while the manual is being opened).
QString g_opening;

bool isProgress(const QString& text) { return text.startsWith(QStringLiteral("Идет")); }

void write(const QString& text, bool held, QObject* owner = nullptr) {
    g_text = text;
    g_held = held;
    g_owner = owner;
    g_owned = owner != nullptr;
    g_writtenAt = g_actions;
    if (g_sink) g_sink(text);
}

// A line put back as it was, with the moment it was first written.
void writeBack(const QString& text, bool held, QObject* owner, quint64 writtenAt) {
    write(text, held, owner);
    g_writtenAt = writtenAt;
}
}  // namespace

// The desktop opener's progress is told on this line, and what the line said before comes back after, held as it
// was (a print's outcome stays until the user's next action).
[[maybe_unused]] const bool g_openerStatus = (shell::setStatusHook([](const QString& text) {
                                                  const QString before = g_text;
                                                  const bool held = g_held;
                                                  const QPointer<QObject> owner = g_owner;
                                                  const bool owned = g_owned;
                                                  const quint64 at = g_writtenAt;
                                                  write(text, false);
                                                  g_opening = text;
                                                  return std::function<void()>([text, before, held, owner, owned, at] {
                                                      if (g_opening == text) g_opening.clear();
                                                      if (g_text != text) return;
                                                      // A window's own line comes back only while it is there.
                                                      if (owned && !owner)
                                                          write(QStringLiteral("Готово"), false);
                                                      else
                                                          writeBack(before, held, owner, at);
                                                  });
                                              }),
                                              true);

// An opening the desktop could not make leaves its message in the usage log, with the command it belongs to.
[[maybe_unused]] const bool g_openerLog = (shell::setLogHook([](const QString& line) { LogNote(line); }), true);

// A line a print writes about its end is its outcome; the lines of its progress are not.
void SetStatusText(const QString& text) {
    write(text, g_prints > 0 && !isProgress(text));
    // A long command's new line is what the user waits on: it is painted now, not at the next progress point.
    if (LongCommand::Running()) LongCommand::TurnNow();
}

QString StatusText() { return g_text; }

void setStatusSink(std::function<void(const QString&)> sink) { g_sink = std::move(sink); }

void SetWindowStatusText(QObject* window, const QString& text) {
    if (window) {
        // A window closed with its line showing takes the line with it.
        if (!window->property(kOwnLine).isValid())
            QObject::connect(window, &QObject::destroyed, [] {
                if (g_owned && !g_owner && !g_held) write(QStringLiteral("Готово"), false);
            });
        window->setProperty(kOwnLine, text);
    }
    write(text, g_prints > 0 && !isProgress(text), window);
}

void StatusWindowActivated(QObject* window) {
    if (g_held) return;
    // The main window losing the keyboard to a dialog is no change of window: the line stays.
    if (!window || (g_owned && window == g_owner)) return;
    const QVariant own = window->property(kOwnLine);
    if (own.isValid())
        write(own.toString(), false, window);
    else if (g_owned)
        write(QStringLiteral("Готово"), false);
}

void SetReportText(const QString& text) {
    if (!g_held) write(text, false);
}

void ReleaseStatusHold() {
    g_held = false;
    ++g_actions;
}

void StatusNextCommand() {
    if (g_held || g_owned || g_writtenAt == g_actions || LongCommand::Running()) return;
    if (!g_opening.isEmpty() && g_text == g_opening) return;
    if (g_text != QStringLiteral("Готово")) write(QStringLiteral("Готово"), false);
}

PrintStatusScope::PrintStatusScope() { ++g_prints; }

PrintStatusScope::~PrintStatusScope() {
    if (g_text.startsWith(QStringLiteral("Идет создание печатной формы")))
        SetStatusText(QStringLiteral("Печатная форма не создана."));
    --g_prints;
}

StatusKept::StatusKept() : text_(g_text), held_(g_held), owned_(g_owned), owner_(g_owner), writtenAt_(g_writtenAt) {}

StatusKept::~StatusKept() {
    if (g_text == text_ && g_held == held_ && g_owner == owner_) return;
    // A window's own line comes back only while the window is there.
    if (owned_ && !owner_)
        write(QStringLiteral("Готово"), false);
    else
        writeBack(text_, held_, owner_, writtenAt_);
}
