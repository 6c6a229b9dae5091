#include "status.h"

namespace {
QString g_text = QStringLiteral("Готово");
std::function<void(const QString&)> g_sink;
}  // namespace

void SetStatusText(const QString& text) {
    g_text = text;
    if (g_sink) g_sink(text);
}

QString StatusText() { return g_text; }

void setStatusSink(std::function<void(const QString&)> sink) { g_sink = std::move(sink); }

PrintStatusScope::~PrintStatusScope() {
    if (g_text.startsWith(QStringLiteral("Идет создание печатной формы")))
        SetStatusText(QStringLiteral("Печатная форма не создана."));
}
