// The program's entry point: the application object, the Russian conventions, the connections from the
// frame to the subsystems above it, then start-up and the message loop.
#include <QApplication>
#include <QThreadPool>
#include <QWidget>

#include "hooks.h"
#include "platform/compat/vb.h"
#include "platform/settings/settingswrites.h"
#include "platform/ui/datetyping.h"
#include "platform/ui/windows.h"
#include "shell/frmMain.h"
#include "shell/startup.h"
#include "shell/startupfile.h"
#include "shownprobe.h"

int main(int argc, char** argv) {
    // What came before this line is the loading of the program and its libraries.
    MarkStartupStep("main");
    vb::PrepareRussianSession();
    QApplication app(argc, argv);
    // The name a window without a title of its own shows, and the desktop's name for the program.
    QApplication::setApplicationName(QStringLiteral("Ливорта-расписание"));
    vb::SetRussianLocale();
    // The toolkit's painting hands every long line and large fill to the shared helper threads in slices and waits
    // for them. In this program's windows a slice is a few pixels of work, and waking a thread for each one cost the
    // main window's first paint a fifth of its time: one helper takes the slices in turn. Nothing else of the
    // program uses the shared threads.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    ui::InstallWindowRules();
    ui::InstallDateTyping();

    InstallProgramHooks();
    setStartupStepHook(&MarkStartupStep);
    MarkStartupStep("application");

    const bool shown = Main(QApplication::arguments().mid(1));
    if (shown) QuitWhenShown(frmMain::instance());
    if (!shown) {
        // Start-up ended before the main window: the program ends once the splash has gone.
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) anyVisible = anyVisible || w->isVisible();
        if (!anyVisible) return 0;
    }
    const int code = QApplication::exec();
    CloseDatabaseAtExit();
    // The settings of the main window's close and the clean close's record, in one write.
    settings::Flush();
    return code;
}
