// The program's entry point: the application object, the Russian conventions, the connections from the
// frame to the subsystems above it, then start-up and the message loop.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "current/undo.h"
#include "platform/compat/vb.h"
#include "sample/sample.h"
#include "settings/VibNom.h"
#include "settings/frmOptions.h"
#include "shell/frmMain.h"
#include "shell/startup.h"

namespace {

// The subsystems above the shell hand it what it calls.
void installHooks() {
    frmMain::setUndoRedoCommands(&UndoLast, &RedoLast);
    // Start-up hands an empty path: the file used last, or the sample database on a first start.
    setDatabaseStep([](const QString&) { return OpenStartupDatabase(); });
    InstallVibNom();
    setStatusPanelsHook([](const QString& date, const QString& week) {
        if (frmMain* main = frmMain::instance()) {
            main->panelDate->setText(date);
            main->panelWeek->setText(week);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("raspisanie"));
    vb::SetRussianLocale();

    installHooks();

    if (!Main(QApplication::arguments().mid(1))) {
        // Start-up ended before the main window: the program ends once the splash has gone.
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) anyVisible = anyVisible || w->isVisible();
        if (!anyVisible) return 0;
    }
    return QApplication::exec();
}
