// A long command holds the program's own timers back while it runs, however many long commands are nested in it: a
// timer started with a delay (as the offer to save elsewhere is queued when a write finds the file gone) fires only
// once the outermost command has ended, never in the middle of its half-done work. A step nothing can interrupt runs
// beside the turning loop.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "data/longcommand.h"
#include "override.h"
#include "platform/xl/workbook.h"
#include "testutil.h"

namespace {

// Turns the command's event loop until a timer started `ms` milliseconds ago is overdue, and a few times more.
void turnPast(int ms) {
    const QDeadlineTimer due(ms + 20);
    while (!due.hasExpired()) LongCommand::TurnNow();
    for (int i = 0; i < 5; ++i) LongCommand::TurnNow();
}

}  // namespace

TEST(LongCommandGuard, DelayedTimersWaitUntilTheOutermostCommandEnds) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    {
        const LongCommand outer;
        QTimer::singleShot(10, qApp, [&] { ++fired; });
        timer.start(10);
        {
            const LongCommand inner;
            turnPast(10);
            EXPECT_EQ(fired, 0) << "a timer fired inside the command";
        }
        // The inner command has ended; the outer one still holds the timers back.
        turnPast(10);
        EXPECT_EQ(fired, 0) << "a timer fired inside the outer command once the inner one had ended";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 2; }, 10000)) << fired << " of 2 timers fired after the command";
}

// A step that nothing interrupts (the engine reading a whole file) runs beside the event loop inside a long command:
// something posted to the program's thread is handled while the step is still going on, and what the step throws
// comes out where the step was called. Outside a long command the step runs where it is called.
TEST(LongCommandBeside, AStepRunsWhileTheLoopTurnsAndItsFailureComesOutToTheCaller) {
    std::mutex m;
    std::condition_variable cv;
    bool handled = false;
    // Waits (a bounded time, so that a step run in the loop's own thread fails instead of hanging) until the
    // program's thread has handled what was posted to it.
    const auto stepWaitingForTheLoop = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                const std::lock_guard lock(m);
                handled = true;
                cv.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return handled; });
        return handled;
    };
    {
        const LongCommand busy;
        bool seen = false;
        LongCommand::Beside([&] { seen = stepWaitingForTheLoop(); });
        EXPECT_TRUE(seen) << "the loop took no turn while the step ran";
        EXPECT_THROW(LongCommand::Beside([] { throw std::runtime_error("the engine failed"); }), std::runtime_error);
    }
    // No long command: the step runs on the calling thread.
    const QThread* ranIn = nullptr;
    LongCommand::Beside([&] { ranIn = QThread::currentThread(); });
    EXPECT_EQ(ranIn, QThread::currentThread());
}

// A workbook is packed at its save in one step of the writing library, kept whole in memory (a timetable print, a
// quarter of a second for every group of a large institution) or with its rows streamed (a journal print, seconds
// for a hundred thousand rows): inside a long command the loop turns while it is packed, even when no progress point
// of the command is due. Outside one the save takes no turn.
TEST(LongCommandBeside, AWorkbookIsPackedWhileTheLoopTurns) {
    testutil::Override<int> noPoint(LongCommandTurnMs, std::numeric_limits<int>::max());
    testutil::TempAppDir dir;
    for (const bool streamed : {false, true})
        for (const bool inCommand : {true, false}) {
            SCOPED_TRACE(streamed ? "streamed" : "kept whole");
            SCOPED_TRACE(inCommand ? "inside a long command" : "outside");
            xl::Application app;
            xl::Workbook* wb = app.Workbooks().Add();
            xl::Worksheet* ws = wb->ActiveSheet();
            if (streamed) {
                ws->setRowStream(1, [] {
                    return [r = 0](xl::StreamedRow& row) mutable {
                        if (++r > 50) return false;
                        row.cells.clear();
                        row.cells.emplace_back(1, xl::Cell{});
                        row.cells.back().second.value = QString("Строка %1").arg(r);
                        return true;
                    };
                });
            } else {
                for (int r = 1; r <= 50; ++r) ws->Cells(r, 1).setValue(QString("Строка %1").arg(r));
            }
            const QString path = dir.file(QString("%1-%2.xlsx").arg(streamed).arg(inCommand));
            int turns = 0;
            {
                std::optional<LongCommand> busy;
                if (inCommand) busy.emplace();
                const QMetaObject::Connection awake = QObject::connect(
                    QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&turns] { ++turns; });
                wb->SaveAs(path);
                QObject::disconnect(awake);
            }
            EXPECT_TRUE(QFileInfo(path).size() > 0);
            if (inCommand)
                EXPECT_GE(turns, 1);
            else
                EXPECT_EQ(turns, 0);
        }
}

// While a long command runs, the user's keys and clicks on the windows that were there before it are held back (a
// letter typed, a window's shortcut that would start another command); the command's stop button takes its click, and
// a window the command opens itself (a question) takes typing. Once the command ends, the windows take input again.
TEST(LongCommandGuard, InputReachesOnlyTheStopButtonAndTheCommandsOwnWindows) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* stop = new QPushButton(QStringLiteral("Прервать"));
    layout->addWidget(edit);
    layout->addWidget(stop);
    int saves = 0;
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(save);
    QObject::connect(save, &QAction::triggered, [&] { ++saves; });
    testutil::showActive(&window);
    edit->setFocus();
    {
        LongCommand command;
        command.allowStop(stop);
        QObject::connect(stop, &QPushButton::clicked, [&] { command.askStop(); });
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(saves, 0);
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_TRUE(command.stopAsked());
        QLineEdit question;
        testutil::showActive(&question);
        QTest::keyClicks(&question, QStringLiteral("ok"));
        EXPECT_EQ(question.text(), QStringLiteral("ok"));
        question.close();
    }
    testutil::showActive(&window);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(saves, 1);
}

// While a long command runs, a window that was there before it is not closed by its title bar's close button (the
// window system's request): its half-done work stays on the screen, as it stays in the program. The program's own
// closing of a window goes on, and a window the command opens itself (a question) closes by its button. Once the
// command ends, the close button closes the window again.
TEST(LongCommandGuard, TheCloseButtonClosesOnlyTheCommandsOwnWindowsWhileItRuns) {
    const auto closeButton = [](QWidget* w) {
        // What the window system sends when the user presses the title bar's close button.
        QCloseEvent request;
        QApplication::sendEvent(w->windowHandle(), &request);
    };
    QWidget window, other;
    testutil::showActive(&other);
    testutil::showActive(&window);
    {
        LongCommand command;
        closeButton(&window);
        EXPECT_TRUE(window.isVisible());
        other.close();
        EXPECT_FALSE(other.isVisible());
        QWidget question;
        testutil::showActive(&question);
        closeButton(&question);
        EXPECT_FALSE(question.isVisible());
    }
    closeButton(&window);
    EXPECT_FALSE(window.isVisible());
}

// A long command run inside another (a recount inside a build) leaves the outer command's stop button usable: its
// click stops the outer command, while the user's other clicks on the windows stay held back.
TEST(LongCommandGuard, TheOuterCommandsStopButtonTakesItsClickInsideAnInnerCommand) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPushButton(QStringLiteral("Другое"));
    auto* stop = new QPushButton(QStringLiteral("Прервать"));
    layout->addWidget(other);
    layout->addWidget(stop);
    int others = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
    testutil::showActive(&window);
    LongCommand outer;
    outer.allowStop(stop);
    QObject::connect(stop, &QPushButton::clicked, [&] { outer.askStop(); });
    {
        LongCommand inner;
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(inner.stopAsked());
    }
    EXPECT_TRUE(outer.stopAsked());
    EXPECT_EQ(others, 0);
}
