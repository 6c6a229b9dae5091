// Creating and deleting a term's current timetable: 80 groups, a two-week main timetable with seven
// lessons a day, 1 September to 31 December (about 58,000 lessons).
#include "benchdb.h"
#include "benchmain.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

const QDate kFrom = kTermStart, kTo = kTermEnd;
int g_project = 1;

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 1));
    g_project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=False, FW=0", {kFrom, kTo});

    DB->BeginTrans();
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int g = 0; g < 80; ++g)
        for (int k = 0; k < 14; ++k) {
            nagr->AddNew();
            nagr->setValue("IDP", 1 + (g * 14 + k) % 150);
            nagr->setValue("IDG", 1 + g);
            nagr->setValue("CHSEM", 60);
            nagr->setValue("DATNN", kFrom);
            nagr->setValue("DATKK", kTo);
            nagr->Update();
        }
    auto uroki = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=0", dao::dbOpenDynaset);
    for (int g = 0; g < 80; ++g)
        for (int day = 0; day < 14; ++day) {
            if (day % 7 == 6) continue;  // Sundays
            for (int ur = 1; ur <= 7; ++ur) {
                uroki->AddNew();
                uroki->setValue("DAT", QDate(1999, 9, 6).addDays(day));
                uroki->setValue("UR", ur);
                uroki->setValue("IDN", 1 + g * 14 + (day + ur) % 14);
                uroki->setValue("IDP", 1 + (g * 14 + (day + ur) % 14) % 150);
                uroki->setValue("IDG", 1 + g);
                uroki->setValue("IDR", g_project);
                uroki->setValue("ZP", false);
                uroki->setValue("MORE", false);
                uroki->Update();
            }
        }
    DB->CommitTrans();
}

void BM_CreateThenDeleteTerm(benchmark::State& state) {
    for (auto _ : state) {
        TekRaspRequest r;
        r.project = g_project;
        r.startWeek = 1;
        r.from = kFrom;
        r.to = kTo;
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            QElapsedTimer t;
            t.start();
            CreateTekRaspForPeriod(r);
            state.counters["create_ms"] = double(t.elapsed());
        }
        state.counters["lessons"] =
            GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toDouble();
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            QElapsedTimer t;
            t.start();
            DelTekRasp(kFrom, kTo);
            state.counters["delete_ms"] = double(t.elapsed());
        }
    }
}
BENCHMARK(BM_CreateThenDeleteTerm)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        static QTemporaryDir dir;
        build(dir.path() + "/term.db");
    }, &CloseProgramDatabase);
}
