// The main of every test program: an offscreen application with the Russian locale, no
// real dialog ever shown, and any question that a test did not script failing the test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/compat/vb.h"
#include "platform/shell/shell.h"
#include "platform/ui/datetyping.h"
#include "platform/ui/ui.h"

namespace {
void recordOpen(const QString&) {}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    vb::PrepareRussianSession();
    // What the program under test leaves in the temporary folder (a never-saved workbook shown from there) goes
    // with the test program's run, not into the machine's temporary folder for good.
    const QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/raspisanie-tests-XXXXXX"));
    if (temporary.isValid()) qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QApplication app(argc, argv);
    vb::SetRussianLocale();
    // Every date field takes typed dates as the program's do.
    ui::InstallDateTyping();
    shell::setOpenRecorder(&recordOpen);
    ui::setTestMode([](const ui::Question& q) {
        ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
        return ui::button(ui::vbCancel);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
