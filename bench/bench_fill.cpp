// Filling board columns from a term database: 84 groups (80 with lessons), 150 teachers, a two-week main
// timetable of seven lessons a day and the term's current timetable created from it (about 58,000 lessons),
// with a whole-day ban of every tenth group.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QTemporaryDir>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/frmDocument.h"
#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace {

const QDate kDay(2026, 11, 10);  // a Tuesday of the term
void build(const QString& path) { BuildBoardTermDatabase(path, kDay); }

// One group column of the current timetable: lessons, the main timetable behind them and bans.
void BM_FillOneColumn(benchmark::State& state) {
    board::BoardModel m;
    board::InstallContents(m);
    m.mainTimetable = false;
    m.periodView = false;
    m.vkd = 1;
    m.UrVid = 7;
    m.UrCur = 1;
    m.nv = 0;
    board::BoardColumn& col = m.column(0);
    col.kindTag = "1";
    col.objects = BoardObjects(1);
    col.listIndex = 0;
    col.date = kDay;
    for (auto _ : state) m.FillColumn(0);
    state.counters["lessons"] = m.cell(0).CellKey[5] > 0 ? 1 : 0;
}
BENCHMARK(BM_FillOneColumn)->Unit(benchmark::kMillisecond);

// Opening a board of 84 columns in the day view, one group per column, and its first full refill.
void BM_OpenBoard84Columns(benchmark::State& state) {
    static QTemporaryDir dir;
    settings::setStorePath(dir.path() + "/settings.ini");
    for (const auto& [key, value] : {std::pair{"Osn", "False"},
                                     {"Hrono", "False"},
                                     {"vkv", "2"},
                                     {"vkg", "42"},
                                     {"UrVid", "7"},
                                     {"Tip", "1"},
                                     {"InfVid", "True"},
                                     {"InfNag", "True"}})
        settings::SaveSetting("User", key, value);
    settings::SaveSetting("User", "Cur_data", kDay.toString("dd.MM.yyyy"));
    KolUr = 8;
    KolPgr = 2;
    int shown = 0;
    for (auto _ : state) {
        auto* b = new frmDocument;
        b->resize(1280, 800);
        board::BoardModel& m = b->model;
        for (int c = 0; c < m.vkd; ++c) {
            m.column(c).kindTag = "1";
            if (m.column(c).objects.isEmpty()) m.column(c).objects = BoardObjects(1);
            m.column(c).listIndex = c;
            m.column(c).date = kDay;
        }
        m.All_Ref();
        shown = m.vkd;
        state.PauseTiming();
        delete b;
        state.ResumeTiming();
    }
    state.counters["columns"] = shown;
}
BENCHMARK(BM_OpenBoard84Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
