// The board's workload list refilled for a group with 40 workload rows on a term database: 80 groups, 150
// teachers, a two-week main timetable of seven lessons a day and the term's current timetable created from it.
// The main view reads the placed hours from the workload rows; the current view counts the lessons held up to
// the date and each row's practice days and days off.
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QTemporaryDir>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/workload.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"

namespace {

const QDate kDay(2026, 11, 10);  // a Tuesday of the term
QTemporaryDir* g_dir = nullptr;

void setUp() {
    g_dir = new QTemporaryDir;
    settings::setStorePath(g_dir->path() + "/settings.ini");
    OpenTermDatabase(g_dir->path() + "/term.db", kDay);
    const int project = PrepareTermProject();
    DB->BeginTrans();
    DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('1', 'ОТД', 'Отделение')");
    for (int p = 0; p < 150; ++p)
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0)",
                    {QStringLiteral("Преподаватель %1").arg(p + 1, 3, 10, QLatin1Char('0'))});
    AddTermGroups();
    DB->Execute("UPDATE SPGRUP SET IDO=(SELECT Min(IDO) FROM SPOTD)");
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0)");
    for (int a = 0; a < 60; ++a) DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES (?, 1, 0)", {100 + a});
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Математика')");
    AddTermTimetable(
        project,
        [](auto& rs, int, int) {
            rs.setValue("IDD", 1);
            rs.setValue("IDT", 1);
            rs.setValue("CH", 30);
            rs.setValue("NAZNA", 7);
            rs.setValue("UR_DAYP", 0.5);
        },
        [](auto& rs, int g, int ur) {
            rs.setValue("IDA", 1 + (g + ur) % 60);
            rs.setValue("IDD", 1);
        });
    // Group 1 gets 26 rows more: 40 in all.
    for (int k = 0; k < 26; ++k)
        DB->Execute(
            "INSERT INTO SPNAGR (IDP, IDG, IDA, IDT, IDD, CHSEM, CH, NAZNA, UR_DAYP, DATNN, DATKK) "
            "VALUES (?, 1, 0, 1, 1, 60, 30, 3, 0.5, ?, ?)",
            {1 + (k * 7) % 150, kTermStart, kTermEnd});
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    InvalidateProjectCache();
}

// Group 1 in column 0 of a day view, the cursor on an empty cell (lesson 8), so that the group's own rows list.
void refill(benchmark::State& state, bool mainTimetable) {
    board::BoardModel m;
    board::InstallContents(m);
    m.mainTimetable = mainTimetable;
    m.periodView = false;
    m.vkd = 1;
    m.UrVid = 8;
    m.UrCur = 1;
    board::BoardColumn& col = m.column(0);
    col.kindTag = "1";
    col.objects = {BoardObject{1, QStringLiteral("Г-100"), QStringLiteral("Г-100")}};
    col.listIndex = 0;
    m.column(board::kHolder).date = mainTimetable ? board::DayToDate(board::kCycleStart + 1) : kDay;
    m.nv = m.SelEnd = board::CellIndex(0, 7, 0);
    m.OneCell = true;
    size_t rows = 0;
    for (auto _ : state) rows = board::RefillWorkload(m).rows.size();
    state.counters["rows"] = double(rows);
}

void BM_RefillGroup40RowsMain(benchmark::State& state) { refill(state, true); }
BENCHMARK(BM_RefillGroup40RowsMain)->Unit(benchmark::kMillisecond);

void BM_RefillGroup40RowsCurrent(benchmark::State& state) { refill(state, false); }
BENCHMARK(BM_RefillGroup40RowsCurrent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, setUp, [] {
        CloseRs(rsRasp);
        DB.reset();
        delete g_dir;
    });
}
