// Workload recounts on a generated institution: 80 groups, 150 teachers, 3,000 workload rows and a
// term of current-timetable lessons (about 60,000 rows) with some bans.
#include "benchdb.h"
#include "benchmain.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include "current/calc.h"
#include "data/globals.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

// Fills a temporary database with workload rows, lessons and bans, then times the two recount
// functions over it. buildInstitution runs as the set-up step handed to RunBenchmarks and leaves
// the database open in the global DB. Both benchmarks work on that one database and nothing
// rebuilds it between iterations, so a later pass starts from whatever the earlier one left there.
QTemporaryDir* g_dir = nullptr;

void buildInstitution() {
    g_dir = new QTemporaryDir;
    const QString path = g_dir->path() + "/big.db";
    const QDate start = kTermStart, end = kTermEnd, today(2026, 11, 15);
    OpenTermDatabase(path, today);

    DB->BeginTrans();
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int i = 0; i < 3000; ++i) {
        nagr->AddNew();
        nagr->setValue("IDP", 1 + i % 150);
        nagr->setValue("IDG", 1 + i % 80);
        nagr->setValue("IDA", i % 7 == 0 ? 1 + i % 40 : 0);
        nagr->setValue("CHSEM", 36 + (i % 5) * 8);
        nagr->setValue("DATNN", start);
        nagr->setValue("DATKK", i % 3 == 0 ? QDate(2026, 12, 25) : end);
        nagr->setValue("Po_Zam", i % 97 == 0);
        nagr->setValue("PRAKT", i % 97 == 0);
        nagr->Update();
    }
    // Each group has about 38 workload rows and six lessons a day: 20 lessons per row over the term.
    auto uroki = DB->OpenRecordset("UROKI", dao::dbOpenTable);
    int n = 0;
    for (int i = 0; i < 3000; ++i) {
        for (int j = 0; j < 20; ++j) {
            // The 20 lessons of a row fall on 20 different dates, because j * 6 runs from 0 to 114
            // and stays below 120. For i = 80 the offsets start at 20, 26, 32 and wrap round to 14
            // at j = 19.
            const QDate d = start.addDays((i / 80 * 20 + j * 6) % 120);
            uroki->AddNew();
            uroki->setValue("DAT", d);
            uroki->setValue("UR", 1 + (i + j) % 6);
            uroki->setValue("IDN", i + 1);
            uroki->setValue("IDP", 1 + i % 150);
            uroki->setValue("IDG", 1 + i % 80);
            uroki->setValue("IDR", 0);
            uroki->setValue("ZP", false);
            uroki->setValue("MORE", false);
            uroki->Update();
            ++n;
        }
    }
    // Odd b bans a teacher and even b a group, with the other id left 0. UR 255 comes only with
    // group bans, since a multiple of ten is even: b = 10 gives group 11 and UR 255, b = 7 gives
    // teacher 8 and UR 2.
    for (int b = 0; b < 600; ++b) {
        uroki->AddNew();
        uroki->setValue("DAT", today.addDays(b % 45));
        uroki->setValue("UR", b % 10 == 0 ? 255 : 1 + b % 6);
        uroki->setValue("IDP", b % 2 ? 1 + b % 150 : 0);
        uroki->setValue("IDG", b % 2 ? 0 : 1 + b % 80);
        uroki->setValue("IDR", 0);
        uroki->setValue("ZP", true);
        uroki->Update();
    }
    DB->CommitTrans();
    FillDayOff();
    FillDayPr(0);
}

void BM_CalcItogiAll(benchmark::State& state) {
    for (auto _ : state) CalcItogi(0, 0, 0);
}
BENCHMARK(BM_CalcItogiAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CalcHoursAll(benchmark::State& state) {
    for (auto _ : state) CalcHours(0);
}
BENCHMARK(BM_CalcHoursAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, buildInstitution, [] {
        // The database is closed first because deleting the QTemporaryDir removes the folder that
        // holds its file.
        CloseProgramDatabase();
        delete g_dir;
    });
}
