// A long command holds the program's own timers back while it runs, however many long commands are nested in it: a
// timer started with a delay (as the offer to save elsewhere is queued when a write finds the file gone) fires only
// once the outermost command has ended, never in the middle of its half-done work.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include "data/longcommand.h"
#include "override.h"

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
