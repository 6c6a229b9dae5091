// The classroom picker for one lesson slot over 200 classrooms of four types, with a day of the term's
// timetable in them (lessons in three rooms of four, bans in every tenth room), and the occupancy overlay of a
// classroom type over a period view of seven columns.
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/frmKab.h"
#include "board/kabpicker.h"
#include "board/occupancy.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "platform/db/db.h"

namespace {

const QDate kDay(2026, 11, 10);  // a Tuesday of the term

void build(const QString& path) {
    OpenTermDatabase(path, kDay);
    DB->BeginTrans();
    for (int p = 0; p < 150; ++p)
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0)",
                    {QStringLiteral("Преподаватель %1").arg(p + 1, 3, 10, QLatin1Char('0'))});
    for (int g = 0; g < 120; ++g)
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES (?, 0, 0, 0, 0)",
                    {QStringLiteral("Г-%1").arg(g + 1, 3, 10, QLatin1Char('0'))});
    for (int t = 0; t < 4; ++t)
        DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES (?, 0)", {QStringLiteral("Тип %1").arg(t)});
    for (int a = 0; a < 200; ++a)
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA, KOL) VALUES (?, ?, 0, ?)", {100 + a, 1 + a % 4, 20 + a % 15});
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Математика')");
    for (int a = 0; a < 200; ++a)
        for (int ur = 1; ur <= 7; ++ur) {
            if (a % 4 == 3) continue;
            DB->Execute(
                "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                "VALUES (?, ?, ?, ?, 0, ?, 1, 0, 0, False, False)",
                {kDay, ur, 1 + (a + ur) % 150, 1 + (a * 7 + ur) % 120, a + 1});
        }
    for (int a = 0; a < 200; a += 10)
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, 255, 0, 0, 0, ?, 0, 0, 0, True, False)",
            {kDay, a + 1});
    DB->CommitTrans();
}

void slot() {
    DialMode = 1;
    board::SlotDate = kDay;
    NomUr = 3;
    board::SlotIDR = 0;
    UrokID = 0;
    KabFiltr = 0;
    KolChel = 25;
}

// The list as the window fills it: every classroom with what occupies it and the preselection.
void BM_KabList200(benchmark::State& state) {
    slot();
    size_t rows = 0;
    for (auto _ : state) rows = board::BuildKabList(board::KabSlotFromHandOver(false)).rows.size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_KabList200)->Unit(benchmark::kMillisecond);

// The window itself: loading, the list view's columns and rows, the preselected row.
void BM_KabWindow200(benchmark::State& state) {
    slot();
    for (auto _ : state) {
        frmKab w;
        benchmark::DoNotOptimize(w.LV1->topLevelItemCount());
    }
}
BENCHMARK(BM_KabWindow200)->Unit(benchmark::kMillisecond);

// A classroom type's overlay over seven dated columns.
void BM_TypeOverlay7(benchmark::State& state) {
    board::BoardModel m;
    m.vkd = 7;
    m.UrVid = 7;
    m.UrCur = 1;
    m.mainTimetable = false;
    for (int c = 0; c < 7; ++c) m.column(c).date = kDay.addDays(c);
    for (auto _ : state)
        for (int c = 0; c < 7; ++c) board::BusyLookup(m, 3, 1, c, 0, 0);
}
BENCHMARK(BM_TypeOverlay7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    return RunBenchmarks(
        argc, argv, [&] { build(dir.path() + "/bench.db"); }, [] { CloseProgramDatabase(); });
}
