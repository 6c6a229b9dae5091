// The long command's turns of the event loop, its stop button and the guard that holds the user's input away while
// it runs. The command's own progress bar and waiting text are its window's; the status line is status.cpp.
#include "longcommand.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <memory>

#include "platform/db/db.h"
#include "platform/xl/xlsxio.h"
#include "status.h"

int LongCommandTurnMs = 100;
LongCommand* LongCommand::current_ = nullptr;
int LongCommand::held_ = 0;

// A workbook of thousands of rows takes a second to write: a long command's window is painted on the way.
[[maybe_unused]] const bool g_workbookTurns = (xl::setWriteProgress([] { LongCommand::Turn(); }), true);
// A workbook is packed at its close in one step (seconds for a journal of a hundred thousand rows, a quarter of a
// second for a print of every group of a large institution): inside a long command it runs beside the painted window.
[[maybe_unused]] const bool g_workbookPacking = (xl::setPackRunner(&LongCommand::Beside), true);
// A print's workbook is packed and about to take its name: the last moment its «Отмена» is heard.
[[maybe_unused]] const bool g_workbookLastLook = (xl::setLastLook(&LongCommand::PointOfNoReturn), true);
// The engine's check of a whole file is one step of seconds on a large one: inside a long command it runs beside
// the painted window.
[[maybe_unused]] const bool g_engineSteps = (dao::SetWholeFileStepRunner(&LongCommand::Beside), true);

// Holds the user's input away from the program while long commands run (one guard for all that are nested).
class LongCommandGuard : public QObject {
public:
    LongCommandGuard() {
        // The windows there before the command began, shown or not; a window it opens itself (a question) takes
        // input.
        for (QWidget* w : QApplication::topLevelWidgets()) before_ << w;
        qApp->installEventFilter(this);
    }
    ~LongCommandGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ShortcutOverride:
                // Claimed as a plain key, so that no menu or window shortcut starts a command inside this one; the
                // key itself goes on to the key handling below.
                if (takesInput(receiver)) return false;
                e->accept();
                return true;
            case QEvent::Shortcut: return !takesInput(receiver);
            case QEvent::Timer:
                // The program's own timers (a board's refill, the working date stored a moment after its change)
                // wait until the command ends: one that fired inside it would read, or write, its half-done work.
                // A timer's event that is held back comes again a period later.
                return qobject_cast<QTimer*>(receiver) || receiver->inherits("QSingleShotTimer");
            case QEvent::Close:
                if (!e->spontaneous() || takesInput(receiver)) return false;
                e->ignore();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return e->spontaneous() && !takesInput(receiver);
            default: return false;
        }
    }

private:
    // A window of the system (not a widget) passes its input on to its widgets, which are judged one by one.
    bool takesInput(QObject* receiver) const {
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w) return !receiver->isWidgetType() && receiver->inherits("QWindow");
        if (!before_.contains(w->window())) return true;
        for (const LongCommand* c = LongCommand::current_; c; c = c->outer_)
            if (c->stop_ && (c->stop_ == w || c->stop_->isAncestorOf(w))) return true;
        return false;
    }

    QList<QPointer<QWidget>> before_;
};

namespace {
LongCommandGuard* g_guard = nullptr;
}

LongCommand::LongCommand(const QString& text) : outer_(current_) {
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!outer_ && widgets) {
        g_guard = new LongCommandGuard;
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    current_ = this;
    // The first turn: the text, and what a question box answered just before covered, are painted now.
    if (text.isEmpty())
        TurnNow();
    else
        SetStatusText(text);
}

LongCommand::~LongCommand() {
    current_ = outer_;
    if (outer_ || !g_guard) return;
    delete g_guard;
    g_guard = nullptr;
    QApplication::restoreOverrideCursor();
}

void LongCommand::allowStop(QWidget* button) { stop_ = button; }

bool LongCommand::turn() {
    if (sinceTurn_.elapsed() >= LongCommandTurnMs) turnLoop();
    return stopAsked_;
}

bool LongCommand::Turn() { return current_ ? current_->turn() : false; }

void LongCommand::TurnNow() {
    if (current_) current_->turnLoop();
}

bool LongCommand::PointOfNoReturn() {
    if (!current_) return false;
    current_->turnLoop();
    if (current_->stopAsked_) return true;
    if (current_->stop_) current_->stop_->setEnabled(false);
    return false;
}

void LongCommand::Beside(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!current_ || held_ > 0 || !app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    bool done = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            // Carried over to the program's thread and thrown there, where the caller handles it.
            failure = std::current_exception();
        }
    }));
    // The end is told to the program's thread, which wakes from its wait for events.
    QObject::connect(
        worker.get(), &QThread::finished, qApp, [&done] { done = true; }, Qt::QueuedConnection);
    worker->start();
    // Turns of the loop the command already runs in, not a loop of their own: a window closed before the step is
    // deleted when the command's own loop says so, not under the caller's feet.
    while (!done) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker->wait();
    current_->sinceTurn_.start();
    if (failure) std::rethrow_exception(failure);
}

void LongCommand::turnLoop() {
    // A progress point reached from inside a turn (a window painted there writes the status line) waits for the next.
    static bool turning = false;
    if (turning || held_ > 0) return;
    turning = true;
    QCoreApplication::processEvents();
    turning = false;
    sinceTurn_.start();
}
