#pragma once
// The main of the benchmark programs that run the program's own routines: an offscreen application
// with the Russian conventions, no dialog ever shown (a question is reported, since a measurement
// that asks one is wrong), then the given set-up, the benchmarks and the tear-down.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <functional>

#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

// The answer to a question no benchmark expects: reported on standard error and answered OK.
inline ui::Answer ReportUnexpectedQuestion(const ui::Question& q) {
    std::fprintf(stderr, "unexpected question: %s\n", ui::describe(q).toUtf8().constData());
    return ui::button(ui::vbOK);
}

inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                         const std::function<void()>& tearDown = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vb::SetRussianLocale();
    ui::setTestMode(&ReportUnexpectedQuestion);
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}
