#pragma once
// The main window over an empty database of the full schema, with the board's factory installed and a fixed
// clock, for tests that open boards as the program does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "board/frmDocument.h"
#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "testutil.h"

class BoardMainWindowTest : public ::testing::Test {
protected:
    // showActive: the main window is shown and made the active window, as real input needs.
    explicit BoardMainWindowTest(bool showActive = false) : showActive_(showActive) {}

    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        KolNed = 2;
        KolDn = 6;
        KolUr = 8;
        KolPgr = 2;
        NulUr = false;
        KolDoc = 0;
        SprVer = 0;
        BadExit = 0;
        DocPos = false;
        now_ = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        frmDocument::clock = [this] { return now_; };
        frmSplash::setDelay(0);
        board::InstallBoard();
        main_ = new frmMain;
        main_->resize(1280, 900);
        if (showActive_)
            testutil::showActive(main_);
        else
            main_->show();
    }
    void TearDown() override {
        if (main_) {
            main_->setAttribute(Qt::WA_DeleteOnClose, false);
            for (QMdiSubWindow* s : main_->MDIArea->subWindowList()) s->close();
            flushDeletes();
            delete main_;
        }
        flushDeletes();
        UnregisterChildWindow(QStringLiteral("frmDocument"));
        frmDocument::clock = nullptr;
        CloseRs(rsRasp);
        CloseRs(rsLast);
        if (DB) DB->Close();
        DB.reset();
        KolDoc = 0;
        SprVer = 0;
        BadExit = 0;
    }
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testutil::TempAppDir dir_;
    QString path_;
    QDateTime now_;
    frmMain* main_ = nullptr;

private:
    bool showActive_;
};
