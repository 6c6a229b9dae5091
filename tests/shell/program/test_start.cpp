// The program as it comes up, before the user has touched it: the board it opens is ready to work with.
#include <QMenuBar>
#include <QTimer>

#include "wholeprogram.h"

using namespace progtest;

namespace {

class Start : public ProgramOnSample {};

// The board's own menu on the main window's menu bar, as the user sees it there.
bool boardMenuShown(frmMain* main) {
    for (QAction* a : main->menuBar()->actions())
        if (a->isVisible() && a->objectName() == QStringLiteral("mnuDey")) return true;
    return false;
}

}  // namespace

// Started, and left alone: the workload list under the board is filled once, its refill timer stops instead of
// waking the program again and again, and the board's «Действия» menu is on the menu bar.
TEST_F(Start, TheBoardIsReadyWithoutAClick) {
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    frmDocument* board = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows())
        if (auto* d = qobject_cast<frmDocument*>(sub->widget())) board = d;
    ASSERT_NE(board, nullptr) << "the start opens a board";
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->Нагрузка->topLevelItemCount() > 0; }, 10000))
        << "the workload list stayed empty";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !board->Timer1->isActive(); }, 10000)) << "the refill timer runs on";
    const int refills = board->refills;
    QTest::qWait(1000);
    EXPECT_EQ(board->refills, refills) << "the list was filled again with nothing changed";
    EXPECT_TRUE(boardMenuShown(p.main));
}
