#include "status.h"

#include "data/lognote.h"
#include "platform/shell/opener.h"

namespace {
QString g_text = QStringLiteral("Готово");
std::function<void(const QString&)> g_sink;
int g_prints = 0;     // print commands running
bool g_held = false;  // the line is a print's outcome, kept until the user's next action

bool isProgress(const QString& text) { return text.startsWith(QStringLiteral("Идет")); }

void write(const QString& text, bool held) {
    g_text = text;
    g_held = held;
    if (g_sink) g_sink(text);
}
}  // namespace

// The desktop opener's progress is told on this line, and what the line said before comes back after, held as it
// was (a print's outcome stays until the user's next action).
[[maybe_unused]] const bool g_openerStatus = (shell::setStatusHook([](const QString& text) {
                                                  const QString before = g_text;
                                                  const bool held = g_held;
                                                  write(text, false);
                                                  return std::function<void()>([text, before, held] {
                                                      if (g_text == text) write(before, held);
                                                  });
                                              }),
                                              true);

// An opening the desktop could not make leaves its message in the usage log, with the command it belongs to.
[[maybe_unused]] const bool g_openerLog = (shell::setLogHook([](const QString& line) { LogNote(line); }), true);

// A line a print writes about its end is its outcome; the lines of its progress are not.
void SetStatusText(const QString& text) { write(text, g_prints > 0 && !isProgress(text)); }

QString StatusText() { return g_text; }

void setStatusSink(std::function<void(const QString&)> sink) { g_sink = std::move(sink); }

void SetReportText(const QString& text) {
    if (!g_held) write(text, false);
}

void ReleaseStatusHold() { g_held = false; }

bool StatusHeld() { return g_held; }

PrintStatusScope::PrintStatusScope() { ++g_prints; }

PrintStatusScope::~PrintStatusScope() {
    if (g_text.startsWith(QStringLiteral("Идет создание печатной формы")))
        SetStatusText(QStringLiteral("Печатная форма не создана."));
    --g_prints;
}
