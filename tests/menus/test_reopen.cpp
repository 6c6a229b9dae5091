// The child windows closed for a command on the database file and opened again after it.
#include <QCloseEvent>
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

// Changed settings rebuild the boards: of several open boards one stays, built afresh in place, and the others
// close; a board that refuses to close (its question answered "stay") is the one built afresh, and the boards after
// it close.
TEST_F(MenuTest, RebuildingTheBoardsKeepsOneBuiltAfreshAndOneThatStaysOpen) {
    struct Board : RecordingWindow {
        Board(int n, bool stays) : RecordingWindow(QStringLiteral("frmDocument")), n_(n), stays_(stays) {
            setWindowTitle(QStringLiteral("Планшет занятий %1").arg(n));
        }
        void Form_Deactivate() override { record(QStringLiteral("%1 Form_Deactivate").arg(n_)); }
        void Form_Load() override { record(QStringLiteral("%1 Form_Load").arg(n_)); }
        void Form_Activate() override { record(QStringLiteral("%1 Form_Activate").arg(n_)); }
        void Form_Resize() override { record(QStringLiteral("%1 Form_Resize").arg(n_)); }
        int ldocc() const override { return n_; }
        void closeEvent(QCloseEvent* e) override {
            if (stays_) {
                record(QStringLiteral("%1 stays").arg(n_));
                e->ignore();
                return;
            }
            RecordingWindow::closeEvent(e);
        }
        int n_;
        bool stays_;
    };
    const auto rebuilt = [](int n) {
        return QStringList{QStringLiteral("%1 Form_Deactivate").arg(n), QStringLiteral("%1 Form_Load").arg(n),
                           QStringLiteral("%1 Form_Activate").arg(n), QStringLiteral("%1 Form_Resize").arg(n)};
    };
    const struct {
        const char* name;
        bool secondStays;
        QStringList calls;
        int left;
    } cases[] = {
        {"all close", false,
         QStringList{QStringLiteral("close frmDocument"), QStringLiteral("close frmDocument")} + rebuilt(3), 1},
        {"the second stays", true,
         QStringList{QStringLiteral("close frmDocument"), QStringLiteral("2 stays")} + rebuilt(2) +
             QStringList{QStringLiteral("close frmDocument")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        const bool secondStays = c.secondStays;
        RegisterChildWindow(QStringLiteral("frmDocument"), [&made, secondStays] {
            ++made;
            return new Board(made, secondStays && made == 2);
        });
        for (int i = 0; i < 3; ++i) main->Click(QStringLiteral("mnuViewDoc"));
        ASSERT_EQ(main->LoadedWindows().size(), 3);
        calls.clear();
        main->RebuildBoards();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(main->LoadedWindows().size(), c.left);
        // What is left goes, so that the next case starts without boards.
        for (QMdiSubWindow* sub : main->LoadedWindows()) {
            static_cast<Board*>(sub->widget())->stays_ = false;
            sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KolDoc = 0;
    }
}

}  // namespace
