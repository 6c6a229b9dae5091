// The start-up probe on a window of its own: with the variable set, the moment the window has painted and the
// program waits is told once on the standard output with the clock and the resident memory, and the window is closed
// as a user closes it; without it, or set empty, nothing is written and the window stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "shownprobe.h"

namespace {

// The process's standard output sent into a file for the length of a block.
class CapturedOutput {
public:
    CapturedOutput() {
        file_.open();
        std::fflush(stdout);
        saved_ = ::dup(1);
        ::dup2(file_.handle(), 1);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    QByteArray text() {
        std::fflush(stdout);
        QFile f(file_.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// Runs the program's event loop, which waits for events between them as the program does, until `done` holds or a
// minute has passed; whether it holds.
bool loopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

class ShownProbe : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("RASP_QUIT_WHEN_SHOWN"); }
};

TEST_F(ShownProbe, SetEmptyOrNotSetNothingIsWrittenAndTheWindowStays) {
    // The steps read the variable once, at the first step: set empty, they write nothing for the whole run.
    qputenv("RASP_QUIT_WHEN_SHOWN", "");
    CapturedOutput out;
    MarkStartupStep("main");
    QWidget w;
    w.show();
    QuitWhenShown(&w);
    qunsetenv("RASP_QUIT_WHEN_SHOWN");
    QuitWhenShown(&w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Some turns of the loop after the painting: a probe would have told and closed the window by then.
    int turns = 0;
    ASSERT_TRUE(loopUntil([&] { return ++turns > 20; }));
    qputenv("RASP_QUIT_WHEN_SHOWN", "1");
    MarkStartupStep("window");
    EXPECT_EQ(out.text(), QByteArray());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.children().isEmpty()) << "a probe was installed";
}

TEST_F(ShownProbe, ThePaintedWindowIsToldOnceWithTheClockAndTheMemoryAndThenClosed) {
    qputenv("RASP_QUIT_WHEN_SHOWN", "1");
    CapturedOutput out;
    QuitWhenShown(nullptr);
    QWidget w;
    w.show();
    QuitWhenShown(&w);
    ASSERT_TRUE(loopUntil([&] { return !w.isVisible(); })) << "the window was not closed";
    const QString told = QString::fromLatin1(out.text());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^shown (\\d+) (\\d+)\\n$")).match(told);
    ASSERT_TRUE(m.hasMatch()) << told.toStdString();
    EXPECT_GT(m.captured(1).toLongLong(), 0);
    EXPECT_GT(m.captured(2).toLongLong(), 0) << "no resident memory told";

    // Told once in a run: a window shown later is neither told nor closed.
    QWidget later;
    later.show();
    QuitWhenShown(&later);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    int turns = 0;
    ASSERT_TRUE(loopUntil([&] { return ++turns > 20; }));
    EXPECT_EQ(QString::fromLatin1(out.text()), told);
    EXPECT_TRUE(later.isVisible());
}

}  // namespace
