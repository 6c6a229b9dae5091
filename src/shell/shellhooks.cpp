// The user manual on F1 and "Помощь", and the command hook through which the shell's small windows run the
// main window's commands.
#include "shellhooks.h"

#include <QKeyEvent>

#include "data/openers.h"
#include "data/utils.h"

namespace shellhooks {

namespace {
CommandHook g_command;
}  // namespace

void OpenManual() {
    try {
        ShowManual();
    } catch (...) {
        LogPassedError();
    }
}

bool HandleHelpKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_F1) return false;
    OpenManual();
    event->accept();
    return true;
}

void setCommandHook(CommandHook hook) { g_command = std::move(hook); }

void RunCommand(const QString& command) {
    if (!g_command) return;
    // A command that fails leaves the window that started it as it was.
    try {
        g_command(command);
    } catch (...) {
        LogPassedError();
    }
}

}  // namespace shellhooks
