#pragma once
// The first panel of the main window's status bar, addressed from anywhere: long operations write
// their "Выполняется ..." line and their result there. The main window installs the sink; until
// then (and in tests) the last text is only remembered.
#include <QString>
#include <functional>

void SetStatusText(const QString& text);
QString StatusText();
void setStatusSink(std::function<void(const QString&)> sink);
