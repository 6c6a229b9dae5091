#include "status.h"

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
