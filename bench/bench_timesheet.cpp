// The teacher timesheets (forms Т-13 and ОКУД 0504421) of October for the 150 teachers of the term
// database, and the monthly hours of its 80 groups: 80 groups of two group types, a two-week main timetable
// of seven lessons a day and its current timetable for 1 September to 31 December, every twentieth current
// lesson a ban with a timesheet code.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/globals.h"
#include "data/lookups.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "reports/repfg.h"
#include "reports/tabelprint.h"

namespace {

QTemporaryDir* g_dir = nullptr;

void noOpen(const QString&) {}

void build() {
    g_dir = new QTemporaryDir;
    // Set before the database is opened, so that settings looked up through this variable come
    // from the temporary folder and not from the user's own.
    qputenv("XDG_CONFIG_HOME", g_dir->path().toUtf8());
    shell::setAppPath(g_dir->path());
    shell::setOpenRecorder(&noOpen);
    const QString from = QCoreApplication::applicationDirPath() + "/../bin/Шаблоны";
    // QFile::copy does not create missing folders, so the target folder has to exist before the
    // loop below.
    QDir().mkpath(g_dir->path() + "/Шаблоны");
    QDir().mkpath(g_dir->path() + "/Документы");
    for (const char* name : {"Табель (шаблон).xlsx", "Табель (шаблон)1.xlsx", "Факт по группам за месяц (шаблон).xlsx"})
        QFile::copy(from + "/" + name, g_dir->path() + "/Шаблоны/" + name);

    OpenTermDatabase(g_dir->path() + "/term.db", QDate(2026, 11, 2));
    const int project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=False, FW=0", {kTermStart, kTermEnd});
    DB->BeginTrans();
    // Emptied first, so that the types 1 and 2 inserted next are the only rows.
    DB->Execute("DELETE FROM SPTIPG");
    DB->Execute("INSERT INTO SPTIPG (IDF, NAIM) VALUES (1, 'Бюджет')");
    DB->Execute("INSERT INTO SPTIPG (IDF, NAIM) VALUES (2, 'Внебюджет')");
    DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES ('Болезнь', 'Б', True, False)");
    // The INSERT gives no IDI, so the new row's key is read back as the largest one. The UPDATE at
    // the end of build() needs it.
    const int reason = GetFieldValue("SELECT Max(IDI) AS m FROM SPPRIH", "m").toInt();
    auto teachers = DB->OpenRecordset("SPPREP", dao::dbOpenTable);
    for (int p = 0; p < 150; ++p) {
        teachers->AddNew();
        teachers->setValue("IDP", 1 + p);
        // The number is padded to three digits: p = 6 gives 007.
        teachers->setValue("FAMIO", QStringLiteral("Преподаватель %1").arg(1 + p, 3, 10, QChar(u'0')));
        // Cycles through 1 to 6: p = 5 gives 6 and p = 6 gives 1 again.
        teachers->setValue("IDK", 1 + p % 6);
        teachers->setValue("TABNOM", QString::number(1000 + p));
        teachers->Update();
    }
    auto subjects = DB->OpenRecordset("SPPRED", dao::dbOpenTable);
    for (int k = 0; k < 14; ++k) {
        subjects->AddNew();
        subjects->setValue("NAIM", QStringLiteral("Дисциплина %1").arg(1 + k));
        subjects->Update();
    }
    auto groups = DB->OpenRecordset("SPGRUP", dao::dbOpenTable);
    for (int g = 0; g < 80; ++g) {
        groups->AddNew();
        groups->setValue("IDG", 1 + g);
        groups->setValue("NAIM", QStringLiteral("Г-%1").arg(100 + g));
        // Runs 0, 1, 2, 0 and so on: of the 80 groups 27 get 0, 27 get 1 and 26 get 2.
        groups->setValue("IDF", g % 3);
        groups->Update();
    }
    // The first callback writes a subject into each lesson from the zero-based k, so k = 0 gives
    // IDD 1. The second adds nothing.
    AddTermTimetable(
        project, [](auto& rs, int, int k) { rs.setValue("IDD", 1 + k); }, [](auto&, int, int) {});
    DB->CommitTrans();
    // Comes after the commit, because the current timetable is made from the project's main
    // timetable, which must already be stored.
    CreateTermCurrentTimetable(project);
    // Picks rows by key, not by position: ID 40 is marked, ID 41 is not. It has to follow the
    // creation of the IDR=0 rows.
    DB->Execute("UPDATE UROKI SET ZP=True, IDI=? WHERE IDR=0 AND (ID Mod 20) = 0", {reason});
    // The tables were changed by direct SQL, so project data cached earlier is dropped before the
    // benchmarks read it.
    InvalidateProjectCache();
}

void BM_TimesheetT13October(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh script for each iteration, since every run needs its own OK.
        ui::Script s{ui::button(ui::vbOK)};
        TimeStep(state, "wall_ms", [&] { tabel::PrintT13(tabel::MonthFrom(QDate(2026, 10, 1)), {}); });
    }
}
BENCHMARK(BM_TimesheetT13October)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TimesheetOkudOctober(benchmark::State& state) {
    for (auto _ : state) {
        ui::Script s{ui::button(ui::vbOK)};
        TimeStep(state, "wall_ms", [&] { tabel::PrintOKUD(tabel::CalendarMonth(10, 2026), {}); });
    }
}
BENCHMARK(BM_TimesheetOkudOctober)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MonthlyHoursOctober80Groups(benchmark::State& state) {
    for (auto _ : state) {
        ui::Script s{ui::button(ui::vbOK)};
        TimeStep(state, "wall_ms", [&] { repfg::Print(10, QStringLiteral("Октябрь"), QStringLiteral("2026"), {}); });
    }
    // Runs once after the loop, outside the timed step. The date literals are month first, and the
    // upper bound is exclusive, so the whole of 31 October is counted.
    state.counters["lessons"] =
        GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0 AND DAT>=#10/01/2026# AND DAT<#11/01/2026#", "n")
            .toDouble();
}
BENCHMARK(BM_MonthlyHoursOctober80Groups)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, &build, &CloseProgramDatabase); }
