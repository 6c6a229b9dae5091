#pragma once
// Calls from the shell's small windows into parts of the program that are set up at start-up: the user
// manual opener (F1 and the "Помощь" buttons) and the main window's commands that the assistant's links
// run. The main window fills them; until then a call does nothing.
#include <QString>
#include <functional>

class QKeyEvent;

namespace shellhooks {

// The user manual opener.
void setManualOpener(std::function<void()> opener);
void OpenManual();

// F1 (key code 112) opens the manual; true when the key was F1 and is consumed.
bool HandleHelpKey(QKeyEvent* event);

// A main-window command by its handler's name ("mnuEditIzm_Click", "LoadNewDoc" …).
using CommandHook = std::function<void(const QString& command)>;
void setCommandHook(CommandHook hook);
// Runs the command; a missing hook or an error raised by the command is ignored.
void RunCommand(const QString& command);

}  // namespace shellhooks
