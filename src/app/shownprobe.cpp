#include "shownprobe.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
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

}  // namespace

void QuitWhenShown(QWidget* window) {
    if (!window || qEnvironmentVariableIsEmpty("RASP_QUIT_WHEN_SHOWN")) return;
    // "stay": the moment is told and the program goes on waiting, for a measure of the idle program.
    const bool stay = qEnvironmentVariable("RASP_QUIT_WHEN_SHOWN") == QLatin1String("stay");
    auto* watch = new PaintWatch(window);
    window->installEventFilter(watch);
    QPointer<PaintWatch> guard(watch);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, watch, [guard, stay] {
        static bool told = false;
        if (told || !guard || !guard->painted) return;
        told = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        if (stay) return;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}
