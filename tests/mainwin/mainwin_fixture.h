#pragma once
// A clean program folder and settings, a splash that does not wait, and nothing left of the previous test's
// main window or registered child windows.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include "data/globals.h"
#include "data/journal.h"
#include "override.h"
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

// Counts the usage log's entries whose action begins with `line`. An entry is "<date> (<time>): <action>"; a line
// about a passed-over error names its command inside its own action and is not counted as that command's entry.
inline int logCount(const testutil::TempAppDir& dir, const QString& line) {
    int n = 0;
    const QString log = QString::fromUtf8(testutil::readFile(dir.file(QStringLiteral("logger"))));
    for (const QString& entry : log.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = entry.indexOf(QStringLiteral("): "));
        if (at >= 0 && QStringView(entry).mid(at + 3).startsWith(line)) ++n;
    }
    return n;
}

class MainWinTest : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolDocKept_{KolDoc}, tipLvKept_{TipLV}, tipAnlKept_{TipAnl};
    testutil::Override<qint16> tipSprKept_{TipSpr};
    testutil::Override<bool> appStartedKept_{AppStarted}, printBigKept_{PrintBig}, showZanKept_{ShowZan};
    testutil::Override<QString> pathBdKept_{PathBD};

protected:
    void SetUp() override {
        frmSplash::setDelay(0);
        frmLogin::resetInstance();
        KolDoc = 0;
        AppStarted = false;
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
