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
