#include "shellhooks.h"

#include <QKeyEvent>

namespace shellhooks {

namespace {
std::function<void()> g_manual;
CommandHook g_command;
}  // namespace

void setManualOpener(std::function<void()> opener) { g_manual = std::move(opener); }

void OpenManual() {
    if (!g_manual) return;
    try {
        g_manual();
    } catch (...) {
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
    }
}

}  // namespace shellhooks
