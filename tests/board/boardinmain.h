#pragma once
// The sample's main window with a board open in it, shown and active: the fixture of the tests that drive a board
// by clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "board/frmDocument.h"
#include "data/globals.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "sampledb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

class BoardInMainWindow : public SampleDb {
    testutil::Override<int> kolDocKept_{KolDoc};  // counted up by the board the test opens

protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        ui::InstallWindowRules();
        frmSplash::setDelay(0);
        board::InstallBoard();
        main_ = new frmMain;
        main_->setAttribute(Qt::WA_DeleteOnClose, false);
        main_->setGeometry(0, 0, 1280, 800);
        testutil::showActive(main_);
        main_->LoadNewDoc();
        board_ = qobject_cast<frmDocument*>(main_->ActiveChild());
        ASSERT_NE(board_, nullptr);
        QApplication::setActiveWindow(main_);
        settle();
    }
    void TearDown() override {
        if (main_) {
            for (QMdiSubWindow* s : main_->MDIArea->subWindowList()) s->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete main_;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterChildWindow(QStringLiteral("frmDocument"));
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QWidget* grid() const { return board_->grid; }
    const board::BoardModel& model() const { return board_->model; }

    frmMain* main_ = nullptr;
    frmDocument* board_ = nullptr;
};
