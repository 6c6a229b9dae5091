#pragma once
// The main window over an empty database of the full schema, with the board's factory installed and a fixed
// clock, for tests that open boards as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "board/frmDocument.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/utils.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "testutil.h"

class BoardMainWindowTest : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr},
        kolDocKept_{KolDoc}, sprVerKept_{SprVer}, badExitKept_{BadExit};
    testutil::Override<bool> nulUrKept_{NulUr}, docPosKept_{DocPos};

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
    }
    // A new board, as the main window's command opens it; with showActive the main window is made active again
    // after it, as the desktop does.
    frmDocument* open() {
        main_->LoadNewDoc();
        auto* b = qobject_cast<frmDocument*>(main_->ActiveChild());
        if (showActive_) {
            QApplication::setActiveWindow(main_);
            QCoreApplication::processEvents();
        }
        return b;
    }
    // A new board showing in column 0 the current timetable of teacher 1 ("Преподаватель 00") on Tuesday
    // 3 March 2026, with one workload of that teacher for group 1 in room 101 and the lesson journal open. The
    // teacher and the group are the caller's.
    frmDocument* openCurrentTeacherBoard() {
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES ('101', 0, 0)");
        DB->Execute(
            "INSERT INTO SPNAGR (IDP, IDG, IDD, CHSEM, CH, K_UR, CPL, UR_DAY) VALUES (1, 1, 0, 60, 6, 0, 0, 0)");
        rsRasp->Edit();
        rsRasp->setValue("DATR", QDate(2026, 3, 2));
        rsRasp->setValue("DATNT", QDate(2026, 2, 1));
        rsRasp->setValue("DATKT", QDate(2026, 6, 30));
        rsRasp->Update();
        OpenJournal();
        frmDocument* b = open();
        board::BoardModel& m = b->model;
        m.mainTimetable = false;
        m.periodView = false;
        board::BoardColumn& col = m.column(0);
        col.kindTag = "0";
        col.objects = {BoardObject{1, QStringLiteral("Преподаватель 00"), QStringLiteral("Преподаватель 00")}};
        col.listIndex = 0;
        col.date = QDate(2026, 3, 3);
        m.FillColumn(0);
        return b;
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
