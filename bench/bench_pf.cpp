// The fulfilment report on the term database: 80 groups, 150 teachers, 3,000 workload rows (the term's 1,120
// with their two-week main timetable and current timetable, and 1,880 more without lessons), every fifth row
// of a group in a stream with the next group, the workload figures recounted for 2 November. Refilled: the
// teachers' summary; printed: that summary into its template.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "reports/frmPF.h"

namespace {

constexpr int kExtraRows = 1880;
QTemporaryDir* g_dir = nullptr;

void build() {
    g_dir = new QTemporaryDir;
    PreparePrintFolder(g_dir->path(), {"Анализ выполнения (сводный) (шаблон).xlsx"});

    OpenTermDatabase(g_dir->path() + "/term.db", QDate(2026, 11, 2));
    const int project = PrepareTermProject();
    DB->BeginTrans();
    AddTermGroups();
    AddTermTeachers();
    AddTermTimetable(
        project, [](auto&, int, int) {}, [](auto&, int, int) {});
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int i = 0; i < kExtraRows; ++i) {
        nagr->AddNew();
        nagr->setValue("IDP", 1 + i % 150);
        nagr->setValue("IDG", 1 + i % 80);
        nagr->setValue("CHSEM", 36 + i % 5 * 6);
        nagr->setValue("DATNN", kTermStart);
        nagr->setValue("DATKK", kTermEnd);
        nagr->Update();
    }
    DB->Execute("UPDATE SPNAGR SET IDNN=IDN WHERE ((IDN-1) Mod 14) Mod 5 = 0 AND IDN <= 1120");
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    DB->Execute("UPDATE UROKI SET IDNN=IDN WHERE IDR=0 AND ((IDN-1) Mod 14) Mod 5 = 0 AND ((IDG-1) Mod 2) = 0");
    CalcHours(0);
    CalcItogi(0, 0, 0);
    InvalidateProjectCache();
}

void BM_PfTeacherSummary(benchmark::State& state) {
    frmPF w;
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        state.counters["rows"] = w.summary()->topLevelItemCount();
        state.counters["workload_rows"] = RecCount("SELECT IDN FROM SPNAGR");
    }
}
BENCHMARK(BM_PfTeacherSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PfSummaryPrint(benchmark::State& state) {
    frmPF w;
    w.show();
    w.Ref();
    w.summary()->setFocus();
    for (auto _ : state) {
        ui::Script s{ui::dialog([](QDialog*) {
                         DialOK = true;
                         return 1;
                     }),
                     ui::button(ui::vbOK)};
        TimeStep(state, "print_ms", [&] { w.bPrint_click(); });
        state.counters["files"] = QDir(g_dir->path() + "/Документы").entryList(QDir::Files).size();
    }
}
BENCHMARK(BM_PfSummaryPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv, [] { build(); }, &CloseProgramDatabase);
}
