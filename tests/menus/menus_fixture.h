#pragma once
// A main window with a recording board in front: every operation called on a child window, every window
// opened by name and every document handed to the desktop is written into `calls`, and the usage log can be
// read back line by line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "data/globals.h"
#include "data/journal.h"
#include "data/reportkind.h"
#include "override.h"
#include "platform/shell/shell.h"
#include "shell/childwindow.h"
#include "shell/clearbd.h"
#include "shell/frmMain.h"
#include "testutil.h"

namespace menus {

// One list for the whole program, shared by the windows, the hooks and the tests. SetUp and
// openChild empty it, so a test that does not use openChild also sees what creating and showing
// the main window recorded.
inline QStringList calls;

inline void record(const QString& call) { calls << call; }
// A plain function, because SetUp hands its address to the shell as the open recorder.
inline void recordDocument(const QString& path) { calls << QStringLiteral("document ") + path; }

// Every window the menus open, by name, and every operation of the child-window interface.
class RecordingWindow : public ChildWindow {
public:
    // sprKind is fixed here and returned by SprKind(); -1 stands for a window that was given no
    // kind.
    explicit RecordingWindow(const QString& name, int sprKind = -1) : ChildWindow(name), kind_(sprKind) {
        setWindowTitle(name);
        if (name == QStringLiteral("frmDocument")) setTag(name);
    }
    void Ref() override { record("Ref"); }
    void bPrint_click() override { record("bPrint_click"); }
    void Jurnal() override { record("Jurnal"); }
    void Toolbar1_ButtonClick(const QString& key) override { record("Toolbar1_ButtonClick(" + key + ")"); }
    void Nazn() override { record("Nazn"); }
    void ChPr() override { record("ChPr"); }
    void ChAu() override { record("ChAu"); }
    void Otmn() override { record("Otmn"); }
    void voss() override { record("voss"); }
    void zapr() override { record("zapr"); }
    void prop() override { record("prop"); }
    void NagrView(int n) override { record(QStringLiteral("NagrView(%1)").arg(n)); }
    void NagrView2() override { record("NagrView2"); }
    // TipZanyat is read at the moment of the click, so the entry shows the value the command set
    // beforehand: with TipZanyat 2, button 1, shift 0 at (10, 20) it reads "TipZanyat=2
    // Pic_MouseDown(1,0,10,20)".
    void Pic_MouseDown(int button, int shift, double x, double y) override {
        record(QStringLiteral("TipZanyat=%1 Pic_MouseDown(%2,%3,%4,%5)")
                   .arg(TipZanyat)
                   .arg(button)
                   .arg(shift)
                   .arg(x)
                   .arg(y));
    }
    void УстановитьПГА(int tip) override { record(QStringLiteral("УстановитьПГА(%1)").arg(tip)); }
    // Fixed answers that record nothing, so queries from the shell do not clutter the list; tests
    // may rely on these values.
    int ldocc() const override { return 1; }
    int nv() const override { return 7; }
    QString Метка1(int index) const override { return QStringLiteral("ячейка %1").arg(index); }
    int SprKind() const override { return kind_; }

protected:
    // Recorded before the base class handles the event, so the attempt is listed whatever the base
    // class decides.
    void closeEvent(QCloseEvent* e) override {
        record("close " + name());
        ChildWindow::closeEvent(e);
    }

private:
    int kind_;
};

// The child windows of the registry and what they were handed when they were created.
inline const char* const kChildWindows[] = {"frmDocument", "frmExport",  "frmLAST",  "frmOsnRasp", "frmSelect",
                                            "frmPrintZ",   "frmPrintW",  "frmTabel", "frmRepFG",   "frmPFA",
                                            "frmPFY",      "frmPFM",     "frmPF",    "frmSPRAV",   "frmListZam",
                                            "frmProb",     "frmOsnNagr", "frmAnl",   "frmPFT",     "LView"};
// The windows opened through an opener (above the shell, or the shell's own dialogs).
inline const char* const kOpenedWindows[] = {"frmOptions", "frmTekRas",  "frmCalend",
                                             "frmTip",     "frmAbout",   "frmTPmail",
                                             "AnyDesk",    "AmmyyAdmin", "RemoteInstructions"};

// Gives the globals a window reads at opening as a suffix with a leading space: frmSPRAV with
// TipSpr 3 is recorded as "open frmSPRAV TipSpr=3". A false DocPos adds nothing, as does a name
// not listed here.
inline QString handOver(const QString& name) {
    if (name == QStringLiteral("frmSPRAV")) return QStringLiteral(" TipSpr=%1").arg(TipSpr);
    if (name == QStringLiteral("frmPFT")) return QStringLiteral(" TipPFT=%1").arg(TipPFT);
    if (name == QStringLiteral("frmAnl")) return QStringLiteral(" TipAnl=%1").arg(TipAnl);
    if (name == QStringLiteral("frmPrintZ")) return QStringLiteral(" RaspIDR=%1").arg(RaspIDR);
    if (name == QStringLiteral("frmDocument")) return DocPos ? QStringLiteral(" DocPos=true") : QString();
    if (name == QStringLiteral("frmOptions")) return QStringLiteral(" OptCaller='%1'").arg(OptCaller);
    return {};
}

// The actions of the usage log, in order.
inline QStringList logActions(const testutil::TempAppDir& dir) {
    const QString text = QString::fromUtf8(testutil::readFile(dir.file(QStringLiteral("logger"))));
    QStringList out;
    for (const QString& entry : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Cuts at the first "): ", so the same characters later in the action survive: "a (b): c"
        // gives "c". An entry without the mark is kept whole.
        const int at = entry.indexOf(QStringLiteral("): "));
        out << (at < 0 ? entry : entry.mid(at + 3));
    }
    return out;
}

class MenuTest : public ::testing::Test {
    // What SetUp and the test set of these, and the commands hand over, is put back as the test found it.
    testutil::Override<int> kolDocKept_{KolDoc}, tipLvKept_{TipLV}, tipAnlKept_{TipAnl}, raspIdrKept_{RaspIDR},
        tipZanyatKept_{TipZanyat}, dialModeKept_{DialMode};
    testutil::Override<qint16> tipSprKept_{TipSpr};
    testutil::Override<bool> docPosKept_{DocPos}, appStartedKept_{AppStarted};
    testutil::Override<QString> optCallerKept_{OptCaller}, pathBdKept_{PathBD}, assistPathKept_{AssistPath};

protected:
    void SetUp() override {
        calls.clear();
        KolDoc = 0;
        TipSpr = 0;
        TipLV = 0;
        TipAnl = 0;
        RaspIDR = -1;
        TipZanyat = -1;
        DocPos = true;
        OptCaller = QStringLiteral("x");
        AppStarted = true;
        PathBD.clear();
        AssistPath = dir.file(QStringLiteral("Помощник/index.htm"));
        ResetUndoRedo();
        shell::setOpenRecorder(&recordDocument);
        for (const char* n : kChildWindows) {
            const QString name = QString::fromLatin1(n);
            // The name is captured by value because the factory outlives this loop pass. handOver
            // runs inside the factory, so it sees the globals as they are at opening, not at
            // registration.
            RegisterChildWindow(name, [name] {
                record("open " + name + handOver(name));
                return new RecordingWindow(name, name == QStringLiteral("frmSPRAV") ? TipSpr : -1);
            });
        }
        for (const char* n : kOpenedWindows) {
            const QString name = QString::fromLatin1(n);
            frmMain::setWindowOpener(name, [name] { record("open " + name + handOver(name)); });
        }
        frmMain::setUndoRedoCommands([] { record("UndoLast"); }, [] { record("RedoLast"); });
        setClearingChooser([] {
            record("chooser");
            return false;
        });
        main = new frmMain;
        main->show();
    }
    void TearDown() override {
        // Asks for the current instance instead of using `main`, which would dangle if the test
        // had already closed and destroyed the window.
        if (frmMain* m = frmMain::instance()) {
            m->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isVisible()) w->close();
        // processEvents alone does not deliver deferred deletions outside an event loop, so they
        // are sent explicitly, while the hooks are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (const char* n : kChildWindows) UnregisterChildWindow(QString::fromLatin1(n));
        for (const char* n : kOpenedWindows) frmMain::setWindowOpener(QString::fromLatin1(n), nullptr);
        frmMain::setUndoRedoCommands(nullptr, nullptr);
        setClearingChooser(nullptr);
        shell::setOpenRecorder([](const QString&) {});
        KolDoc = 0;
        AppStarted = false;
    }
    // Opens a recording window of that name in front and forgets the calls so far.
    RecordingWindow* openChild(const QString& name, int kind = -1) {
        // Created directly, past the registry, so kind comes from the caller and not from TipSpr.
        // The subwindow owns the widget, and the returned pointer is valid only while that
        // subwindow lives. The list is cleared last, to drop whatever showing and activating
        // recorded.
        auto* w = new RecordingWindow(name, kind);
        QMdiSubWindow* sub = main->MDIArea->addSubWindow(w);
        sub->show();
        main->MDIArea->setActiveSubWindow(sub);
        calls.clear();
        return w;
    }
    testutil::TempAppDir dir;
    frmMain* main = nullptr;
};

}  // namespace menus
