// The monthly statement on the term database: 80 groups, 150 teachers, a two-week main timetable of seven
// lessons a day and its current timetable for 1 September to 31 December (about 58,800 lessons), every
// fifth workload row of a group in a stream with the same row of the next group. Refilled: the group summary
// with a column per teacher, a group's per-day breakdown and a teacher's per-day breakdown with its totals; hours
// by group type per teacher; the workload transfer over the whole academic year (every lesson whose teacher, lesson
// number and day add up to a multiple of 20 is given by the next teacher); the print of the widest list.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportkind.h"
#include "data/reportlist.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "reports/frmPFM.h"
#include "reports/frmPFT.h"
#include "reports/frmPFY.h"
#include "settings/frmUrDial.h"

namespace {

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 2));
    const int project = PrepareTermProject();
    DB->BeginTrans();
    AddTermGroups();
    AddTermTeachers();
    AddTermTimetable(
        project, [](auto&, int, int) {}, [](auto&, int, int) {});
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    // Streams: the lessons of every fifth workload row of an even group with the odd group after it.
    DB->Execute("UPDATE UROKI SET IDNN=IDN WHERE IDR=0 AND ((IDN-1) Mod 14) Mod 5 = 0 AND ((IDG-1) Mod 2) = 0");
    // One specialty, three group types, a subject per workload row of a group: the reports join them.
    for (const char* table : {"SPOTD", "SPTIPG", "SPPRED"}) DB->Execute(QStringLiteral("DELETE FROM ") + table);
    DB->Execute("INSERT INTO SPOTD (IDO, KOD, SOKR, NAIM) VALUES (1, '09.02.07', 'ИС', 'Информационные системы')");
    for (int t = 1; t <= 3; ++t)
        DB->Execute("INSERT INTO SPTIPG (IDF, NAIM) VALUES (?, ?)", {t, QStringLiteral("Тип %1").arg(t)});
    for (int d = 1; d <= 14; ++d)
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (?, ?)", {d, QStringLiteral("Дисциплина %1").arg(d)});
    DB->Execute("UPDATE SPGRUP SET IDO=1, IDF=(IDG Mod 3)+1");
    DB->Execute("UPDATE SPNAGR SET IDD=((IDN-1) Mod 14)+1");
    DB->Execute("UPDATE UROKI SET IDD=((IDN-1) Mod 14)+1");
    // Substitutions: whole lessons (every group of a stream alike) given by the next teacher.
    DB->Execute("UPDATE UROKI SET IDP=(IDP Mod 150)+1 WHERE IDR=0 AND ((IDP+UR+Day(DAT)) Mod 20)=0");
    InvalidateProjectCache();
}

void BM_MonthGroupSummary(benchmark::State& state) {
    frmPFM w;
    w.Метка2_MouseDown(1);
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        const QTreeWidget* lv = w.summary();
        state.counters["rows"] = lv->topLevelItemCount();
        state.counters["columns"] = lv->columnCount();
        // The month's hours of every group together, from the totals row.
        state.counters["month_hours"] =
            ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(lv->columnCount() - 4));
    }
}
BENCHMARK(BM_MonthGroupSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

// Selects summary row r; the breakdown is built for it.
void BM_MonthBreakdown(benchmark::State& state) {
    frmPFM w;
    if (state.range(0) == 1) w.Метка2_MouseDown(1);
    w.Ref();
    int r = 0;
    for (auto _ : state) {
        w.summary()->clearSelection();
        TimeStep(state, "fill_ms", [&] { w.summary()->topLevelItem(r++ % 10)->setSelected(true); });
        state.counters["rows"] = w.breakdown()->topLevelItemCount();
        state.counters["columns"] = w.breakdown()->columnCount();
    }
}
BENCHMARK(BM_MonthBreakdown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypeTeacherSummary(benchmark::State& state) {
    const int saved = TipPFT;
    TipPFT = int(state.range(0));
    frmPFT w;
    TipPFT = saved;
    w.picker(1)->setDate(QDate(2026, 12, 31));
    w.picker(0)->setDate(QDate(2026, 9, 1));
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        const QTreeWidget* lv = w.summary();
        state.counters["rows"] = lv->topLevelItemCount();
        state.counters["hours"] =
            ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(lv->columnCount() - 2));
    }
}
BENCHMARK(BM_TypeTeacherSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransferWholeYear(benchmark::State& state) {
    frmPFY w;
    w.yearUpDown()->setValue(2026);
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        const QTreeWidget* lv = w.summary();
        state.counters["rows"] = lv->topLevelItemCount();
        if (lv->topLevelItemCount() > 0)
            state.counters["hours"] = ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(20));
    }
}
BENCHMARK(BM_TransferWholeYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// The widest list: the monthly statement of the groups, a column per teacher, printed and saved.
void BM_PrintGroupStatement(benchmark::State& state) {
    static QTemporaryDir folder;
    shell::setAppPath(folder.path());
    QDir().mkpath(folder.path() + "/Шаблоны");
    QDir().mkpath(folder.path() + "/Документы");
    const QString name = "Справка-выписка из журналов (шаблон).xlsx";
    QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/Шаблоны/" + name, folder.path() + "/Шаблоны/" + name);
    shell::setOpenRecorder([](const QString&) {});
    frmPFM w;
    w.Метка2_MouseDown(1);
    w.show();
    w.summary()->setFocus();
    for (auto _ : state) {
        ui::Script answers{ui::dialog([](QDialog* d) {
                               static_cast<frmUrDial*>(d)->OKButton_Click();
                               return 1;
                           }),
                           ui::button(ui::vbOK)};
        TimeStep(state, "print_ms", [&] { w.bPrint_click(); });
        state.counters["rows"] = w.summary()->topLevelItemCount();
        state.counters["columns"] = w.summary()->columnCount();
        state.counters["saved"] = QDir(folder.path() + "/Документы").entryList(QDir::Files).size();
    }
}
BENCHMARK(BM_PrintGroupStatement)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
