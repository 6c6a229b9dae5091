#pragma once
// A line of the usage log that belongs to the command logged last (a status line shown cut, a file removed on the
// way), written without starting a new command as WriteLog does.
#include <QString>

void LogNote(const QString& text);
