#pragma once
// A clean program folder and settings, a splash that does not wait, and nothing left of the previous test's
// main window or registered child windows.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include "data/globals.h"
#include "data/journal.h"
#include "shell/childwindow.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/startup.h"
#include "testutil.h"

namespace mainwin {

inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void dropMainWindow() {
    if (frmMain* m = frmMain::instance()) {
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        delete m;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("frmSplash")) delete w;
    flushDeletes();
}

// Counts how often a text occurs in the usage log.
// Entries whose action begins with `line` (a line about a passed-over error names its command, and is not one).
inline int logCount(const testutil::TempAppDir& dir, const QString& line) {
    return static_cast<int>(
        QString::fromUtf8(testutil::readFile(dir.file(QStringLiteral("logger")))).count(QStringLiteral("): ") + line));
}

class MainWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        frmSplash::setDelay(0);
        frmLogin::resetInstance();
        KolDoc = 0;
        AppStarted = false;
        Monopol = false;
        PathBD.clear();
        TipSpr = 0;
        TipLV = 0;
        TipAnl = 0;
        ResetUndoRedo();
    }
    void TearDown() override {
        dropMainWindow();
        for (const char* name :
             {"frmDocument", "frmSPRAV", "LView", "frmListZam", "frmProb", "frmOsnNagr", "frmAnl", "frmPFT"})
            UnregisterChildWindow(QString::fromLatin1(name));
        setDatabaseStep(nullptr);
        frmLogin::resetInstance();
        KolDoc = 0;
    }
    testutil::TempAppDir dir;
};

}  // namespace mainwin
