// Runs one long command of the program on a database file, the way its menu runs it, so that the crash test
// can kill the process in the middle. The file is opened as start-up opens the file used last; the per-user
// settings come from the usual place (the test points XDG_CONFIG_HOME at a folder of its own) and the program
// folder is the database's folder. Every question is answered "yes" / "OK"; a file dialog gets the extra path
// given on the command line.
//
//   crash_driver start <db>             start-up only: opens the file used last (or makes the sample)
//   crash_driver tek-create <db>        the current timetable of project 1 over its whole period
//   crash_driver tek-delete <db>        deletes the current timetable of that period
//   crash_driver clear <db>             clears every part of the database
//   crash_driver saveas <db> <target>   saves the database as <target>
//   crash_driver restore <db> <source>  replaces the database by <source>
//   crash_driver compact <db>           compacts the database
//
// "begin" and "end" go to standard output around the command itself; the exit code is 0 when the command
// ran and the program's state is sound, 2 on a wrong call, 1 otherwise.
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <cstdio>

#include "current/calc.h"
#include "current/tekrasp.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "shell/clearbd.h"
#include "shell/dbfile.h"
#include "shell/startupfile.h"

namespace {

QString g_fileAnswer;

ui::Answer answer(const ui::Question& q) {
    std::fprintf(stderr, "asked: %s\n", qPrintable(ui::describe(q)));
    switch (q.kind) {
        case ui::Kind::MsgBox: {
            const int buttons = ui::buttonsOf(q.style);
            if (buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel) return ui::button(ui::vbYes);
            return ui::button(ui::vbOK);
        }
        case ui::Kind::OpenFile:
        case ui::Kind::SaveFile:
        case ui::Kind::Folder: return ui::text(g_fileAnswer);
        default: return ui::button(ui::vbCancel);
    }
}

void mark(const char* what) {
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The project's period: the current timetable commands run over all of it.
std::pair<QDate, QDate> projectPeriod() {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT DAT1, DAT2 FROM SPRASP WHERE IDR=1"), dao::dbOpenSnapshot);
    return {rs->value(0).toDateTime().date(), rs->value(1).toDateTime().date()};
}

bool run(const QString& command) {
    if (command == QLatin1String("start")) return true;
    if (command == QLatin1String("tek-create")) {
        const auto [from, to] = projectPeriod();
        TekRaspRequest r;
        r.project = 1;
        r.startWeek = 1;
        r.from = from;
        r.to = to;
        return CreateTekRaspForPeriod(r);
    }
    if (command == QLatin1String("tek-delete")) {
        const auto [from, to] = projectPeriod();
        return DelTekRasp(from, to);
    }
    if (command == QLatin1String("clear")) {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("MnuDel"), QStringLiteral("1111"));
        ClearDatabaseCommand();
        return true;
    }
    if (command == QLatin1String("saveas")) {
        dbfile::SaveAsCommand();
        return true;
    }
    if (command == QLatin1String("restore")) {
        dbfile::RestoreFromDiskCommand();
        return true;
    }
    if (command == QLatin1String("compact")) {
        dbfile::CompactCommand();
        return true;
    }
    std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallSampleStartup();
    vb::SetRussianLocale();
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: crash_driver <command> <database> [path]\n", stderr);
        return 2;
    }
    const QString db = QFileInfo(args.at(1)).absoluteFilePath();
    g_fileAnswer = args.value(2);
    shell::setAppPath(QFileInfo(db).absolutePath());
    shell::setOpenRecorder([](const QString&) {});
    ui::setTestMode(&answer);

    // What the entry point wires for these commands.
    dbfile::setHooks(
        {[] {
             LoadWorkingState();
             MarkBeyondNorm();
         },
         [](const QString& path) { settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), path); }});
    setClearingChooser([] { return true; });
    setClearingRecalc([] {
        CalcItogi(0, 0, 0);
        CalcHours(0);
    });

    settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), db);
    if (!OpenStartupDatabase()) return 1;
    AppStarted = true;
    mark("begin");
    const bool ok = run(args.at(0));
    mark("end");
    CloseProgramDatabase();
    return ok && !PathBD.isEmpty() ? 0 : 1;
}
