// The commands that open a child window of one kind: a window of that kind already open comes in front instead of a
// second one; a kind the program does not have opens nothing.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "data/utils.h"
#include "menus_fixture.h"

using namespace menus;

namespace {

// Each workload analysis is one window: chosen again while another window is in front, it comes in front.
TEST_F(MenuTest, AnAnalysisAlreadyOpenComesInFrontInsteadOfASecondOne) {
    // The analysis window is captioned after its kind, as the real one is.
    RegisterChildWindow(QStringLiteral("frmAnl"), [] {
        record(QStringLiteral("open frmAnl TipAnl=%1").arg(TipAnl));
        auto* w = new RecordingWindow(QStringLiteral("frmAnl"));
        const char* const captions[] = {"Анализ нагрузки преподавателей", "Анализ нагрузки групп"};
        w->setWindowTitle(Term(QString::fromUtf8(captions[TipAnl])));
        return w;
    });
    main->Click(QStringLiteral("mnuReportAP"));
    main->Click(QStringLiteral("mnuReportAG"));
    main->Click(QStringLiteral("mnuSpravohnicRASP"));
    ASSERT_EQ(main->LoadedWindows().size(), 3);
    QMdiSubWindow* teachers = main->LoadedWindows().first();
    ASSERT_NE(main->MDIArea->activeSubWindow(), teachers);
    calls.clear();
    main->Click(QStringLiteral("mnuReportAP"));
    EXPECT_TRUE(calls.filter(QStringLiteral("open ")).isEmpty()) << calls.join(" | ").toStdString();
    EXPECT_EQ(main->LoadedWindows().size(), 3);
    EXPECT_EQ(main->MDIArea->activeSubWindow(), teachers);
}

// The board command with the three boards a user may have open: no fourth opens; a board in front stays there, and
// from another window the first board comes in front, brought back from the task bar of the main window when it was
// minimized.
TEST_F(MenuTest, WithThreeBoardsOpenTheBoardCommandBringsTheFirstForward) {
    struct Board : RecordingWindow {
        explicit Board(int n) : RecordingWindow(QStringLiteral("frmDocument")), n_(n) {
            setWindowTitle(QStringLiteral("Планшет занятий %1").arg(n));
        }
        int ldocc() const override { return n_; }
        int n_;
    };
    int made = 0;
    RegisterChildWindow(QStringLiteral("frmDocument"), [&made] {
        record(QStringLiteral("open frmDocument"));
        return new Board(++made);
    });
    for (int i = 0; i < 3; ++i) main->Click(QStringLiteral("mnuViewDoc"));
    ASSERT_EQ(KolDoc, 3);
    const QList<QMdiSubWindow*> boards = main->LoadedWindows();
    ASSERT_EQ(boards.size(), 3);
    main->MDIArea->setActiveSubWindow(boards[1]);
    calls.clear();
    main->Click(QStringLiteral("mnuViewDoc"));
    EXPECT_TRUE(calls.filter(QStringLiteral("open ")).isEmpty()) << calls.join(" | ").toStdString();
    EXPECT_EQ(main->MDIArea->activeSubWindow(), boards[1]);

    boards[0]->showMinimized();
    main->Click(QStringLiteral("mnuSpravohnicRASP"));
    ASSERT_EQ(main->LoadedWindows().size(), 4);
    ASSERT_NE(main->MDIArea->activeSubWindow(), boards[0]);
    calls.clear();
    main->Click(QStringLiteral("mnuViewDoc"));
    EXPECT_TRUE(calls.filter(QStringLiteral("open ")).isEmpty()) << calls.join(" | ").toStdString();
    EXPECT_EQ(main->LoadedWindows().size(), 4);
    EXPECT_EQ(main->MDIArea->activeSubWindow(), boards[0]);
    EXPECT_FALSE(boards[0]->isMinimized());
    EXPECT_EQ(KolDoc, 3);
}

// The kinds a reference book, an analysis or a list window is opened by, out of their ranges (a value left by a
// window of another kind): nothing opens and nothing fails.
TEST_F(MenuTest, AKindOutOfItsRangeOpensNoWindow) {
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"reference book -1", [this] { TipSpr = -1; main->LoadNewSpr(); }},
        {"reference book 18", [this] { TipSpr = 18; main->LoadNewSpr(); }},
        {"analysis -1", [this] { TipAnl = -1; main->LoadNewAnl(); }},
        {"analysis 4", [this] { TipAnl = 4; main->LoadNewAnl(); }},
        {"list 0", [this] { TipLV = 0; main->LoadNewLV(); }},
        {"list 5", [this] { TipLV = 5; main->LoadNewLV(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.open();
        EXPECT_TRUE(calls.filter(QStringLiteral("open ")).isEmpty()) << calls.join(" | ").toStdString();
        EXPECT_TRUE(main->LoadedWindows().isEmpty());
    }
}

}  // namespace
