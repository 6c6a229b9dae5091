// The one place the subsystems above the shell are wired into it: each folder's Install…, the undo commands, the
// database step, the window openers and the current-timetable window's calls. What each subsystem does stays in
// its own folder; main.cpp only calls InstallProgramHooks before start-up.
#include "hooks.h"

#include <QMdiSubWindow>
#include <QScopeGuard>

#include "board/frmDocument.h"
#include "current/calc.h"
#include "current/frmTekRas.h"
#include "current/undo.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/gotodoc.h"
#include "data/openers.h"
#include "data/utils.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "journals/journalframe.h"
#include "planner/frmOsnRasp.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/db/filehold.h"
#include "platform/settings/settings.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/windows.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSPRAV.h"
#include "reports/frmAnl.h"
#include "reports/frmTabel.h"
#include "reports/hoursframe.h"
#include "sample/sample.h"
#include "settings/VibNom.h"
#include "settings/frmOptions.h"
#include "settings/frmUrDial.h"
#include "shell/clearbd.h"
#include "shell/dbfile.h"
#include "shell/filegoneoffer.h"
#include "shell/frmMain.h"
#include "shell/startup.h"
#include "shell/startupfile.h"
#include "web/frmPrintW.h"

// The subsystems above the shell hand it what it calls.
void InstallProgramHooks() {
    frmMain::setUndoRedoCommands(&UndoLast, &RedoLast);
    dao::setUnheldNote([](const QString& text) { WriteLog(text); });
    // Start-up hands an empty path: the file used last, or the sample database on a first start.
    setDatabaseStep([](const QString&) {
        // The first window shows none of the current timetable's totals: they are counted once it is painted. A
        // start that loads no file leaves no request behind for a later opening.
        DeferTotalsOfNextLoad(true);
        const auto taken = qScopeGuard([] { DeferTotalsOfNextLoad(false); });
        return OpenStartupDatabase();
    });
    setAfterFirstPaintStep(&SettleOwedTotals);
    // The first board's widgets are built while the splash waits; its load waits for the database.
    setSplashPreparation(&frmDocument::Prebuild, &frmDocument::DropPrebuilt);
    InstallSampleStartup();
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
    dbfile::InstallFileGoneOffer();
    // F1 in every window of its own opens the manual, as the main menu's F1 does inside the main window.
    ui::setHelpKey([] { SkipOnError([] { ShowManual(); }); });
    // The database-file commands load an opened file exactly as start-up does.
    dbfile::setHooks(
        {&LoadOpenedFile,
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
    frmTekRas::refreshBoards = [] {
        frmMain* main = frmMain::instance();
        if (!main) return;
        for (QMdiSubWindow* sub : main->LoadedWindows())
            if (auto* board = qobject_cast<frmDocument*>(sub->widget())) SkipOnError([board] { board->All_Ref(); });
    };
}
