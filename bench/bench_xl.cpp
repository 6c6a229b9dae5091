// The workbook layer on a large print: a 10,000-row, 30-column sheet with texts, numbers
// and a bordered grid, filled through the model, saved as .xlsx and read back.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/xl/workbook.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 30;

void fill(xl::Application& app) {
    xl::Workbook* wb = app.Workbooks().Add();
    xl::Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    ws->Cells(1, 1).setValue(QStringLiteral("'Расписание занятий"));
    ws->Range(ws->Cells(1, 1), ws->Cells(1, kCols)).Merge();
    ws->Cells(1, 1).Font().setBold(true);
    for (int r = 2; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            if (c % 3 == 0)
                ws->Cells(r, c).setValue(r * 10 + c);
            else
                ws->Cells(r, c).setValue(QStringLiteral("'Группа %1 ауд. %2").arg(r % 40).arg(c));
        }
    ws->Range(ws->Cells(2, 1), ws->Cells(kRows, kCols)).Select();
    xl::Range sel = app.Selection();
    for (int i : {xl::xlEdgeLeft, xl::xlEdgeTop, xl::xlEdgeBottom, xl::xlEdgeRight})
        sel.Borders(i).setWeight(xl::xlMedium);
    sel.Borders(xl::xlInsideVertical).setWeight(xl::xlThin);
    sel.Borders(xl::xlInsideHorizontal).setWeight(xl::xlThin);
    for (int c = 1; c <= kCols; ++c) ws->Columns(c).setColumnWidth(8 + c % 5);
}

void BM_FillModel(benchmark::State& state) {
    for (auto _ : state) {
        xl::Application app;
        fill(app);
        benchmark::DoNotOptimize(app.ActiveSheet());
    }
}
BENCHMARK(BM_FillModel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveAs(benchmark::State& state) {
    QTemporaryDir dir;
    xl::Application app;
    fill(app);
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.path() + QStringLiteral("/big%1.xlsx").arg(n++);
        app.ActiveWorkbook()->SaveAs(path);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Read(benchmark::State& state) {
    QTemporaryDir dir;
    xl::Application app;
    fill(app);
    const QString path = dir.path() + QStringLiteral("/big.xlsx");
    app.ActiveWorkbook()->SaveAs(path);
    for (auto _ : state) {
        xl::Application reader;
        benchmark::DoNotOptimize(reader.Workbooks().Open(path));
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(3);

// The process's resident peak in kB ("VmHWM:"), -1 where /proc cannot be read.
long PeakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A sheet as wide as a sheet goes, made as a period print of hundreds of groups makes it: a framed block of 12 rows
// and 21 columns copied and inserted before itself, shifting the blocks already there to the right, until the sheet
// is full; the inserted cells come into rows whose tail lies to their right.
void BM_WideSheetOfInsertedBlocks(benchmark::State& state) {
    constexpr int kBlock = 21;
    for (auto _ : state) {
        xl::Application app;
        xl::Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        xl::Range first = ws->Range(ws->Cells(4, 2), ws->Cells(15, 1 + kBlock));
        first.Interior().setColor(0xCCFFFF);
        for (int i : {xl::xlEdgeLeft, xl::xlEdgeTop, xl::xlEdgeBottom, xl::xlEdgeRight})
            first.Borders(i).setWeight(xl::xlMedium);
        for (int r = 4; r <= 15; ++r) ws->Cells(r, 2).setValue(r);
        first.Copy();
        for (int n = 1; 1 + kBlock * (n + 1) <= xl::kMaxCols; ++n)
            ws->Range(ws->Cells(4, 2), ws->Cells(15, 1 + kBlock)).Insert(xl::xlToRight);
        benchmark::DoNotOptimize(ws);
    }
    state.counters["peak_kb"] = static_cast<double>(PeakKb());
}
BENCHMARK(BM_WideSheetOfInsertedBlocks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
