// Laying out and repainting a board of 84 columns (two bands of 42) with two subgroup lines, every shown
// cell holding a lesson caption.
#include "benchdb.h"
#include "benchmain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "board/boardgrid.h"
#include "board/boardkeys.h"
#include "board/frmDocument.h"
#include "data/globals.h"
#include "platform/settings/settings.h"

namespace {

QTemporaryDir* g_dir = nullptr;
frmDocument* g_board = nullptr;

void setUp() {
    g_dir = new QTemporaryDir;
    settings::setStorePath(g_dir->path() + "/settings.ini");
    // The board fills its columns while it is created; an empty database gives empty columns.
    OpenTermDatabase(g_dir->path() + "/term.db", kTermStart);
    for (const auto& [key, value] : {std::pair{"Osn", "True"},
                                     {"Hrono", "True"},
                                     {"vkv", "2"},
                                     {"vkg", "42"},
                                     {"UrVid", "4"},
                                     {"InfVid", "True"},
                                     {"InfNag", "True"}})
        settings::SaveSetting("User", key, value);
    KolNed = 2;
    KolUr = 8;
    KolPgr = 2;
    g_board = new frmDocument;
    // A lesson in every line of every shown row.
    g_board->model.columnFiller = [](board::BoardModel& m, int c) {
        for (int r = 0; r < board::kMaxRows; ++r)
            for (int l = 0; l < board::kMaxLines; ++l) {
                board::BoardCell& x = m.cell(c, r, l);
                x.visible = r < m.UrVid && l < KolPgr;
                x.caption = QStringLiteral("Математика\nИванов И.И.\n%1").arg(100 + r * 10 + l);
                x.CellColor = board::kLessonCell;
            }
    };
    g_board->resize(1280, 800);
    g_board->model.All_Ref();
    g_board->Form_Resize();
}

void BM_LayoutAndRepaint84Columns(benchmark::State& state) {
    QImage image(g_board->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        g_board->Form_Resize();
        QPainter p(&image);
        g_board->grid->render(&p, g_board->grid->pos());
    }
    state.counters["columns"] = g_board->model.vkd;
}
BENCHMARK(BM_LayoutAndRepaint84Columns)->Unit(benchmark::kMillisecond);

// Selecting every cell of a board of 84 columns, 10 rows and 10 lines (the click on the corner label), with the
// repaint of the grid that follows.
void BM_SelectEveryCell84x10x10(benchmark::State& state) {
    const int savedLines = KolPgr;
    KolPgr = 10;
    board::BoardModel m;
    m.vkg = 42;
    m.vkv = 2;
    m.vkd = 84;
    m.UrVid = 10;
    m.ColsCreated = 84;
    m.LinesCreated = 10;
    board::LayoutInput in;
    in.W = 1280 * board::kTwipsPerPixel;
    in.H = 800 * board::kTwipsPerPixel;
    in.vkg = 42;
    in.vkv = 2;
    in.UrVid = 10;
    in.KolPgr = 10;
    in.KolUr = 10;
    m.layout = board::ComputeLayout(in);
    for (int c = 0; c < 84; ++c)
        for (int r = 0; r < 10; ++r)
            for (int l = 0; l < 10; ++l) {
                board::BoardCell& x = m.cell(c, r, l);
                x.visible = true;
                x.caption = QString::number(l);
                x.CellColor = board::kLessonCell;
            }
    board::BoardGrid grid(m);
    grid.resize(1280, 800);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        m.Метка4_Click();
        QPainter p(&image);
        grid.render(&p);
    }
    state.counters["selected"] = m.MarkedCells();
    KolPgr = savedLines;
}
BENCHMARK(BM_SelectEveryCell84x10x10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, setUp, [] {
        delete g_board;
        delete g_dir;
    });
}
