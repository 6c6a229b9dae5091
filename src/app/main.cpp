// The program's entry point: the application object, the Russian conventions, the connections from the
// frame to the subsystems above it, then start-up and the message loop.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "board/frmDocument.h"
#include "current/calc.h"
#include "current/frmTekRas.h"
#include "current/undo.h"
#include "data/globals.h"
#include "data/gotodoc.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "journals/journalframe.h"
#include "planner/frmOsnRasp.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/windows.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSPRAV.h"
#include "reports/frmTabel.h"
#include "reports/frmAnl.h"
#include "reports/hoursframe.h"
#include "sample/sample.h"
#include "settings/VibNom.h"
#include "settings/frmOptions.h"
#include "settings/frmUrDial.h"
#include "shell/clearbd.h"
#include "shell/dbfile.h"
#include "shell/frmMain.h"
#include "shell/startup.h"
#include "web/frmPrintW.h"

// The subsystems above the shell hand it what it calls. The developers' screenshot tool builds this file too
// (with RASP_OWN_MAIN, keeping its own entry point) so that its windows are connected as the program's are.
void InstallProgramHooks() {
    frmMain::setUndoRedoCommands(&UndoLast, &RedoLast);
    // Start-up hands an empty path: the file used last, or the sample database on a first start.
    setDatabaseStep([](const QString&) { return OpenStartupDatabase(); });
    InstallVibNom();
    InstallRefbooks();
    InstallJournals();
    InstallHoursReports();
    InstallFulfilmentReports();
    InstallImport();
    board::InstallBoard();
    InstallExport();
    InstallPlanner();
    InstallReports();
    InstallPrint();
    InstallWeb();
    // The settings dialog when the user asked for it at the next start.
    setOptionsDialogHook(&ShowOptionsAtStartup);
    // A journal or report row opens the board on its lesson.
    LoadNewDocHook = [] {
        if (frmMain* main = frmMain::instance()) main->LoadNewDoc();
    };
    // The database-file commands load an opened file exactly as start-up does.
    dbfile::setHooks(
        {[] {
             LoadWorkingState();
             MarkBeyondNorm();
         },
         [](const QString& path) { settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), path); }});
    setClearingChooser(&AskClearingChoice);
    setClearingRecalc([] {
        CalcItogi(0, 0, 0);
        CalcHours(0);
    });
    frmMain::setWindowOpener(QStringLiteral("frmOptions"), [] { ShowOptions(QString()); });
    frmMain::setWindowOpener(QStringLiteral("frmTekRas"), [] { frmTekRas::Open(frmMain::instance()); });
    frmTekRas::openProjects = [] {
        if (frmMain* main = frmMain::instance()) main->mnuSpravohnicRASP_Click();
    };
    frmTekRas::compactDatabase = [] {
        if (frmMain* main = frmMain::instance()) main->mnuToolsAcc_Click();
    };
}

#ifndef RASP_OWN_MAIN
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The name a window without a title of its own shows, and the desktop's name for the program.
    QApplication::setApplicationName(QStringLiteral("Ливорта-расписание"));
    vb::SetRussianLocale();
    ui::InstallWindowRules();

    InstallProgramHooks();

    if (!Main(QApplication::arguments().mid(1))) {
        // Start-up ended before the main window: the program ends once the splash has gone.
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets()) anyVisible = anyVisible || w->isVisible();
        if (!anyVisible) return 0;
    }
    return QApplication::exec();
}
#endif
