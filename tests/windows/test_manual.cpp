// The user manual the build lays beside the program: the help commands find it and hand that file to the
// desktop's PDF viewer, and the file itself is a PDF with the bookmarks of its chapters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "../current/calc_fixture.h"
#include "current/frmTekRas.h"
#include "data/journal.h"
#include "planner/frmOsnRasp.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

namespace {

QStringList g_opened;
void recordOpened(const QString& path) { g_opened << path; }

const QString kManual = QStringLiteral("Руководство пользователя.pdf");
QString builtManual() { return QStringLiteral(RASP_PROGRAM_DIR) + u'/' + kManual; }

// The PDF's way of writing a bookmark's title: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray pdfTitle(const QString& text) {
    QByteArray hex = "<FEFF";
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

class Manual : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        ASSERT_TRUE(QFile::copy(builtManual(), dir.file(kManual))) << "the build lays the manual into the program folder";
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
        OpenJournal();
        frmSplash::setDelay(60000);
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
        main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->Form_Load();
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::setOpenRecorder([](const QString&) {});
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // The "Помощь" button of a window, clicked as the user clicks it.
    void clickHelp(QWidget* window) {
        ASSERT_NE(window, nullptr);
        QPushButton* help = nullptr;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Помощь")) help = b;
        ASSERT_NE(help, nullptr) << window->windowTitle().toStdString();
        QTest::mouseClick(help, Qt::LeftButton);
    }

    frmMain* main = nullptr;
    testutil::TempAppDir dir;
};

}  // namespace

TEST_F(Manual, EveryHelpCommandOpensTheManualBesideTheProgram) {
    const QString manual = dir.file(kManual);
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuHelpManual"))->isEnabled());
    QAction* button = main->toolButton(QStringLiteral("keyHelp"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());

    QTest::keyClick(main, Qt::Key_F1);
    EXPECT_EQ(g_opened, QStringList{manual}) << "F1";

    g_opened.clear();
    QTest::mouseClick(main->tbToolBar->widgetForAction(button), Qt::LeftButton);
    EXPECT_EQ(g_opened, QStringList{manual}) << "the tool bar's button";

    g_opened.clear();
    frmTekRas* current = frmTekRas::Open(main);
    clickHelp(current);
    EXPECT_EQ(g_opened, QStringList{manual}) << "the current timetable's Помощь";
    current->close();

    g_opened.clear();
    InstallPlanner();
    main->OpenWindow(QStringLiteral("frmOsnRasp"));
    clickHelp(frmOsnRasp::openInstance());
    EXPECT_EQ(g_opened, QStringList{manual}) << "the main timetable's Помощь";
}

TEST_F(Manual, TheBuiltManualIsAPdfWithItsChaptersAsBookmarks) {
    QFile f(builtManual());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(pdf.contains("/PageMode /UseOutlines"));
    // A contents chapter, then one chapter per task, each a bookmark with its number.
    for (const QString& chapter : {QStringLiteral("1 Установка и запуск"), QStringLiteral("5 Автоматическое составление основного расписания"),
                                   QStringLiteral("6 Планшет занятий"), QStringLiteral("15 Параметры")})
        EXPECT_TRUE(pdf.contains(pdfTitle(chapter))) << chapter.toStdString();
    // Pictures of the windows are in it.
    EXPECT_GE(pdf.count("/Subtype /Image"), 15);
}
