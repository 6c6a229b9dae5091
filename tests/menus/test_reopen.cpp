// The child windows closed for a command on the database file and opened again after it.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "menus_fixture.h"

using namespace menus;

namespace {

// The windows come back in their order, a minimized one minimized and the one in front in front; a board is not
// opened beyond the three a user may have, nor a window the program no longer has.
TEST_F(MenuTest, TheWindowsOpenedAgainKeepTheirStatesWithinWhatTheProgramAllows) {
    main->Click(QStringLiteral("mnuSpravohnicRASP"));
    main->Click(QStringLiteral("mnuReportNenazn"));
    QList<QMdiSubWindow*> subs = main->LoadedWindows();
    ASSERT_EQ(subs.size(), 2);
    subs[0]->showMinimized();
    main->MDIArea->setActiveSubWindow(subs[1]);
    QList<frmMain::ChildWindowRecord> records = main->OpenChildWindows();
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].state & Qt::WindowMinimized);
    EXPECT_TRUE(records[1].active);
    main->MDIArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main->LoadedWindows().isEmpty());

    frmMain::ChildWindowRecord board;
    board.name = QStringLiteral("frmDocument");
    board.handOver = records[1].handOver;
    frmMain::ChildWindowRecord gone;
    gone.name = QStringLiteral("frmGone");
    records << board << gone;
    KolDoc = 3;
    calls.clear();
    main->ReopenChildWindows(records);
    EXPECT_EQ(calls.filter(QStringLiteral("open ")),
              (QStringList{QStringLiteral("open frmSPRAV TipSpr=16"), QStringLiteral("open frmOsnNagr")}));
    EXPECT_EQ(KolDoc, 3);
    subs = main->LoadedWindows();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->widget()->objectName(), QStringLiteral("frmSPRAV"));
    EXPECT_TRUE(subs[0]->isMinimized());
    EXPECT_FALSE(subs[1]->isMinimized());
    EXPECT_EQ(main->MDIArea->activeSubWindow(), subs[1]);
}

}  // namespace
