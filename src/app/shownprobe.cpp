// The start-up benchmark's probe: the step marks, and the watch that prints the clock and the resident memory once
// the first window has painted, then closes it. It only writes these lines; bench/bench_startup.cpp reads them.
#include "shownprobe.h"

#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class PaintWatch : public QObject {
public:
    using QObject::QObject;
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The resident memory of this process in kilobytes (0 when the system does not say).
long long residentKilobytes() {
    long long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

void MarkStartupStep(const char* step) {
    // Read from the environment itself: the first step comes before the application object.
    static const bool wanted = std::getenv("RASP_QUIT_WHEN_SHOWN") && *std::getenv("RASP_QUIT_WHEN_SHOWN");
    if (!wanted) return;
    std::printf("step %s %lld\n", step, static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
}

void QuitWhenShown(QWidget* window) {
    if (!window || qEnvironmentVariableIsEmpty("RASP_QUIT_WHEN_SHOWN")) return;
    // "stay": the moment is told and the program goes on waiting, for a measure of the idle program.
    const bool stay = qEnvironmentVariable("RASP_QUIT_WHEN_SHOWN") == QLatin1String("stay");
    auto* watch = new PaintWatch(window);
    window->installEventFilter(watch);
    QPointer<PaintWatch> guard(watch);
    QPointer<QWidget> shown(window);
    QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, watch, [guard, shown, stay] {
            static bool told = false;
            if (told || !guard || !guard->painted) return;
            told = true;
            std::printf("shown %lld %lld\n", static_cast<long long>(monotonicNs()), residentKilobytes());
            std::fflush(stdout);
            if (stay) return;
            // The user's close, when the loop next runs: what the window's close writes is part of every run.
            QMetaObject::invokeMethod(
                qApp,
                [shown] {
                    if (shown) shown->close();
                },
                Qt::QueuedConnection);
        });
}
