// The status line's own lines of windows: a line gives way when its window is gone, also across work that keeps the
// line as it was; a line that names no window is nobody's and stays when a window comes in front.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "data/status.h"

namespace {

// The line as a new test finds it: "Готово", nobody's.
class StatusLine : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ReleaseStatusHold();
        SetStatusText(QStringLiteral("Готово"));
    }
};

}  // namespace

TEST_F(StatusLine, AWindowsOwnLineGoesWithTheWindow) {
    QObject other;
    auto journal = std::make_unique<QObject>();
    SetWindowStatusText(journal.get(), QStringLiteral("Строк: 5"));
    StatusWindowActivated(&other);
    EXPECT_EQ(StatusText(), QStringLiteral("Готово"));
    StatusWindowActivated(journal.get());
    EXPECT_EQ(StatusText(), QStringLiteral("Строк: 5"));
    journal.reset();
    EXPECT_EQ(StatusText(), QStringLiteral("Готово"));
}

// Work that keeps the line (a board laid out again) puts back what it found; a window's own line comes back only
// while its window is there.
TEST_F(StatusLine, AKeptLineOfAWindowGoneMeanwhileGivesWay) {
    const struct {
        const char* name;
        bool windowGone;
        const char* after;
    } cases[] = {
        {"the window still there", false, "Строк: 7"},
        {"the window gone", true, "Готово"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto journal = std::make_unique<QObject>();
        SetWindowStatusText(journal.get(), QStringLiteral("Строк: 7"));
        {
            const StatusKept kept;
            SetStatusText(QStringLiteral("Идет расстановка..."));
            if (c.windowGone) journal.reset();
        }
        EXPECT_EQ(StatusText(), QString::fromUtf8(c.after));
    }
}

// A line given to no window is nobody's: another window coming in front leaves it.
TEST_F(StatusLine, ALineOfNoWindowStaysWhenAWindowComesInFront) {
    QObject other;
    SetWindowStatusText(nullptr, QStringLiteral("Файл сохранён."));
    StatusWindowActivated(&other);
    EXPECT_EQ(StatusText(), QStringLiteral("Файл сохранён."));
}
