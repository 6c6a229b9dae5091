#pragma once
// Calls from the shell's small windows into the rest of the program: the user manual (F1 and the "Помощь"
// buttons) and the main window's commands that the assistant's links run. The main window installs the
// command hook at start-up; until then a command does nothing.
#include <QString>
#include <functional>

class QKeyEvent;

namespace shellhooks {

// Opens the user manual; a failure never reaches the window that asked.
void OpenManual();

// F1 (key code 112) opens the manual; true when the key was F1 and is consumed.
bool HandleHelpKey(QKeyEvent* event);

// A main-window command by its handler's name ("mnuEditIzm_Click", "LoadNewDoc" …).
using CommandHook = std::function<void(const QString& command)>;
void setCommandHook(CommandHook hook);
// Runs the command; a missing hook or an error raised by the command is ignored.
void RunCommand(const QString& command);

}  // namespace shellhooks
