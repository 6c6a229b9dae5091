// Undo and Redo of one journal group of 20,000 rows: a term's current timetable.
#include "benchdb.h"
#include "benchmain.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "current/undo.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

void build(const QString& path) {
    OpenTermDatabase(path, kTermStart);
    DB->BeginTrans();
    // Opened once before the loop, so that all the rows journalled below fall into one group,
    // which a single UndoLast() takes back.
    BeginJournalGroup();
    // Asks only for ID 0, so existing lessons are not loaded just to append new ones.
    auto uroki = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=0", dao::dbOpenDynaset);
    for (int i = 0; i < 20000; ++i) {
        uroki->AddNew();
        // Integer division puts 160 rows on each date: rows 0 to 159 fall on 1 September, and row
        // 19999 falls 124 days later.
        uroki->setValue("DAT", QDate(2026, 9, 1).addDays(i / 160));
        uroki->setValue("UR", 1 + i % 6);
        uroki->setValue("IDN", 1 + i % 3000);
        uroki->setValue("IDP", 1 + i % 150);
        uroki->setValue("IDG", 1 + i % 80);
        uroki->setValue("IDR", 0);
        uroki->setValue("ZP", i % 50 == 0);
        uroki->setValue("MORE", false);
        // Called before Update(), while the new row is still being edited.
        JournalAppend(*uroki, 1, "создание текущего расписания", false);
        uroki->Update();
    }
    DB->CommitTrans();
}

void BM_UndoRedoGroupOf20000(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        UndoLast();
        // restart() returns the undo time and zeroes the timer, so the redo is timed alone. The
        // redo also restores the group for the next iteration.
        state.counters["undo_ms"] = double(t.restart());
        RedoLast();
        state.counters["redo_ms"] = double(t.elapsed());
    }
}
BENCHMARK(BM_UndoRedoGroupOf20000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        static QTemporaryDir dir;
        build(dir.path() + "/undo.db");
    }, &CloseProgramDatabase);
}
