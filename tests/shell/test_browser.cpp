/*
 * These tests drive the assistant window, an HTML viewer whose links either run a main-window
 * command, show a message, open a page in place, or go to the desktop browser. DecideLink makes
 * that choice from the address alone, and the window acts on it from Navigate, anchorClicked or
 * BeforeNavigate2. Commands, opened addresses and message boxes are caught by process-wide hooks,
 * recorders and scripts, so each one set here must be undone before its target dies. The remaining
 * tests cover how the window's placement and its start-up check box travel through the settings,
 * and how the single instance is created, found and closed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTextBrowser>

#include "data/globals.h"
#include "data/openers.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmBrowser.h"
#include "shell/shellhooks.h"
#include "testutil.h"

namespace {

// Compared whole with the text of the message box, so a changed space or quote fails the test. The
// compiler joins the adjacent literals with nothing between them, which is why the first two end
// in a space.
const QString kLinkMessage = QStringLiteral(
    "Вы нажали на ссылку. С помощью других ссылок можно открывать справочники программы и другие возможности. "
    "Спасибо за работу в программе \"Ливорта-расписание\".");

// The recorder is a plain function with no captures, so what it receives has to land in a
// file-level list. SetUp empties the list, otherwise addresses from an earlier test would be
// counted.
QStringList g_opened;
void recordOpened(const QString& what) { g_opened << what; }
// Installed by TearDown so that addresses opened by later tests no longer pile up in g_opened.
void ignoreOpened(const QString&) {}

// A program folder with an assistant of two pages; the commands that links run are recorded.
class Assistant : public ::testing::Test {
    // The start page SetUp names is put back as the test found it.
    testutil::Override<QString> assistPathKept_{AssistPath};

protected:
    // Both pages and AssistPath must be in place before a test calls frmBrowser::Open, which loads
    // the start page and gives up when it is missing.
    void SetUp() override {
        QDir(dir.path()).mkdir(QStringLiteral("Помощник"));
        testutil::writeFile(pageDir() + "/index.htm",
                            "<html><body><a href=\"ЖурналИзменений\">журнал</a> <a href=\"second.htm\">дальше</a>"
                            "</body></html>");
        testutil::writeFile(pageDir() + "/second.htm", "<html><body>Вторая страница</body></html>");
        AssistPath = pageDir() + "/index.htm";
        // The lambda holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        shellhooks::setCommandHook([this](const QString& c) { commands << c; });
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
    }
    // Runs before the fixture's members are destroyed, so the window goes away while its page
    // folder and command list still exist. A test may already have closed the window, in which
    // case openInstance gives null and there is nothing to free.
    void TearDown() override {
        if (frmBrowser* w = frmBrowser::openInstance()) {
            // Closing first lets the window do its own closing work, such as storing its
            // placement; the delete then frees it at once, so that the next test's Open cannot
            // find this instance.
            w->close();
            delete w;
        }
        shellhooks::setCommandHook(nullptr);
        shell::setOpenRecorder(&ignoreOpened);
    }
    QString pageDir() const { return dir.path() + "/Помощник"; }
    QUrl page(const QString& name) const { return QUrl::fromLocalFile(pageDir() + u'/' + name); }

    testutil::TempAppDir dir;
    QStringList commands;
};

}  // namespace

TEST(AssistantLinks, EveryWordRunsItsMainWindowCommand) {
    testutil::Override<bool> docPosKept(DocPos);
    // The binding as the help pages are written against it.
    const std::vector<std::pair<QString, QString>> expected = {
        {"СоздатьБазуДанных", "mnuFileCr_Click"},
        {"СправочникПараметры", "mnuToolsOptions_Click"},
        {"ПланшетУроков", "LoadNewDoc"},
        {"СправочникНагрузки", "mnuSpravohnikNagr_Click"},
        {"СправочникПричиныЗапретов", "mnuSpravohnikZapr_Click"},
        {"ТекущееРасписание", "mnuOperAkt_Click"},
        {"СправочникМетодическиеОбъединения", "mnuSpravohnicKaf_Click"},
        {"СправочникПараллели", "mnuSpravohnikOtdel_Click"},
        {"СправочникТипыАудиторий", "mnuSpravohnikTipAud_Click"},
        {"СправочникАудитории", "mnuSpravohnikAud_Click"},
        {"СправочникУчителя", "mnuSpravohnicPrepod_Click"},
        {"СправочникТипыКлассов", "mnuSpravohnikTipG_Click"},
        {"СправочникВидыОбучения", "mnuSpravohnikVidOb_Click"},
        {"СправочникУчебныеКлассы", "mnuSpravohnikGrup_Click"},
        {"СправочникУчащиеся", "mnuSpravohnikStud_Click"},
        {"СправочникПредметы", "mnuSpravohnicPredmet_Click"},
        {"СправочникПраздничныеДни", "mnuSpravohnikDay_Click"},
        {"СправочникВремяУроков", "mnuSpravohnikTime_Click"},
        {"СправочникТипыУроков", "mnuSpravohnikTipZ_Click"},
        {"АнализНагрузкиУ", "mnuReportAP_Click"},
        {"АнализНагрузкиК", "mnuReportAG_Click"},
        {"АнализНагрузкиА", "mnuReportAA_Click"},
        {"СправочникПроектыРасписания", "mnuSpravohnicRASP_Click"},
        {"ЖурналЗамен", "mnuReportZam_Click"},
        {"ЛистПроблем", "mnuReportProb_Click"},
        {"ВыполнениеНагрузки", "mnuReportPF_Click"},
        {"ТабельПоУчителям", "mnuReportTabel_Click"},
        {"АнализНагрузкиТА", "mnuReportAT_Click"},
        {"ВыполнениеЗаМесяц", "mnuReportPFM_Click"},
        {"УчетЧасовЗаМесяц", "mnuReportFG_Click"},
        {"УчетПоТипамУроков", "mnuReportPFT_Click"},
        {"УчетПоТипамКлассов", "mnuReportPFTG_Click"},
        {"ПередачаНагрузки", "mnuReportPFY_Click"},
        {"ВыборкаУроков", "mnuOperSel_Click"},
        {"ЖурналИзменений", "mnuEditIzm_Click"},
        {"РуководствоПользователя", "mnuHelpManual_Click"},
    };
    // The loop below walks only the expected pairs, so an entry added to the program's table alone
    // would go unnoticed without this comparison of sizes.
    ASSERT_EQ(AssistantLinks().size(), expected.size());

    frmBrowser w;
    QStringList commands;
    // Captures the local list by reference, so the hook must be cleared before this test returns.
    shellhooks::setCommandHook([&](const QString& c) { commands << c; });
    for (const auto& [word, command] : expected) {
        commands.clear();
        // Set again for each word: the ПланшетУроков link turns the flag off, and starting from
        // true is what makes the check below show that this link did it.
        DocPos = true;
        bool cancel = false;
        // The test creates no such folder; the command is found from the last path component,
        // without the target having to exist. Setting cancel is what keeps the browser on its
        // page.
        w.BeforeNavigate2(QUrl::fromLocalFile("/opt/raspisanie/Помощник/" + word), cancel);
        EXPECT_TRUE(cancel) << word.toStdString();
        EXPECT_EQ(commands, QStringList{command}) << word.toStdString();
        if (word == QStringLiteral("ПланшетУроков")) {
            EXPECT_FALSE(DocPos) << "the new board is not positioned";
        }
    }
    shellhooks::setCommandHook(nullptr);
}

// The last component is taken after either kind of slash, and a bare word counts as one. An added
// extension, a changed letter case or a trailing slash turns a command word into an ordinary
// address. The message word is accepted with a capital or a small first letter, but СсылкА already
// navigates.
TEST(AssistantLinks, OnlyTheExactLastComponentIsACommandWord) {
    struct Case {
        QString address;
        LinkAction action;
        QString command;
    };
    const Case cases[] = {
        {"file:///opt/raspisanie/Помощник/ЖурналИзменений", LinkAction::Command, "mnuEditIzm_Click"},
        {"C:\\Программа\\Помощник\\ЖурналИзменений", LinkAction::Command, "mnuEditIzm_Click"},
        {"ЖурналИзменений", LinkAction::Command, "mnuEditIzm_Click"},
        {"file:///opt/raspisanie/Помощник/ЖурналИзменений.htm", LinkAction::Navigate, {}},
        {"file:///opt/raspisanie/Помощник/журналИзменений", LinkAction::Navigate, {}},
        {"file:///opt/raspisanie/Помощник/ЖурналИзменений/", LinkAction::Navigate, {}},
        {"file:///opt/raspisanie/Помощник/Ссылка", LinkAction::Message, {}},
        {"ссылка", LinkAction::Message, {}},
        {"СсылкА", LinkAction::Navigate, {}},
        {"file:///opt/raspisanie/Помощник/index.htm", LinkAction::Navigate, {}},
        {"https://example.org/news", LinkAction::Navigate, {}},
    };
    for (const Case& c : cases) {
        // Rows for Navigate and Message leave the expected command empty, so a decision that
        // carries a leftover command fails too.
        const LinkDecision d = DecideLink(c.address);
        EXPECT_EQ(d.action, c.action) << c.address.toStdString();
        EXPECT_EQ(d.command, c.command) << c.address.toStdString();
    }
}

TEST_F(Assistant, CommandLinkRunsTheCommandAndKeepsThePage) {
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ваш Помощник"));
    EXPECT_EQ(w->WebBrowser1->source(), page("index.htm"));

    // A click on the page's own link arrives relative to the page.
    emit w->WebBrowser1->anchorClicked(QUrl(QStringLiteral("ЖурналИзменений")));
    EXPECT_EQ(commands, QStringList{"mnuEditIzm_Click"});
    EXPECT_EQ(w->WebBrowser1->source(), page("index.htm"));

    // An ordinary page replaces the source, and the command count stays at the one from the click.
    // The empty g_opened shows that local pages are not handed to the desktop.
    w->Navigate(page("second.htm"));
    EXPECT_EQ(w->WebBrowser1->source(), page("second.htm"));
    EXPECT_EQ(commands.size(), 1);
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(Assistant, ЖурналИзмененийWithAnExtensionNavigates) {
    testutil::writeFile(pageDir() + "/ЖурналИзменений.htm", "<html><body>Про журнал</body></html>");
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    w->Navigate(page("ЖурналИзменений.htm"));
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(w->WebBrowser1->source(), page("ЖурналИзменений.htm"));
}

TEST_F(Assistant, СсылкаShowsTheMessageWhileOtherWordsNavigate) {
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    for (const QString& word : {QStringLiteral("Ссылка"), QStringLiteral("ссылка")}) {
        // A new script for each spelling keeps the count of questions to this pass alone, and
        // supplies the OK that answers the box.
        ui::Script s{ui::button(ui::vbOK)};
        w->Navigate(page(word));
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, kLinkMessage);
        EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
        EXPECT_EQ(w->WebBrowser1->source(), page("index.htm")) << "the page stays";
    }
    {
        ui::Script s;  // no question may be asked
        w->Navigate(page("second.htm"));
        // No file of this name exists in the folder, yet the source moves to it: an unknown word
        // is treated as a page address, not as the message word.
        w->Navigate(page("Справка"));
        EXPECT_TRUE(s.asked().empty());
    }
    EXPECT_EQ(w->WebBrowser1->source(), page("Справка"));
    EXPECT_TRUE(commands.isEmpty());
}

TEST_F(Assistant, OutsideAddressOpensInTheDesktopBrowser) {
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    w->Navigate(QUrl(QStringLiteral("https://example.org/raspisanie/help")));
    EXPECT_EQ(g_opened, QStringList{"https://example.org/raspisanie/help"});
    EXPECT_EQ(w->WebBrowser1->source(), page("index.htm"));
    // Without a desktop opener the user hears which page could not be opened; the window keeps its page.
    shell::setOpenResult(false);
    ui::Script s{ui::button(ui::vbOK)};
    w->Navigate(QUrl(QStringLiteral("https://example.org/raspisanie/news")));
    shell::setOpenResult(true);
    EXPECT_EQ(s.messages(),
              QStringList{"Не удалось открыть страницу \"https://example.org/raspisanie/news\". В системе не найдена "
                          "программа, которая открывает файлы, папки и веб-страницы (пакет xdg-utils), или для этого "
                          "вида файлов не назначена программа."});
    EXPECT_EQ(w->WebBrowser1->source(), page("index.htm"));
}

TEST_F(Assistant, FailingCommandLeavesTheWindowWorking) {
    // Replaces the recording hook from SetUp with one that throws. The exception must not leave
    // Navigate, and since a command link cancels the navigation, the start page is still shown
    // afterwards.
    shellhooks::setCommandHook([](const QString&) { throw std::runtime_error("refused"); });
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    EXPECT_NO_THROW(w->Navigate(page("ЛистПроблем")));
    EXPECT_EQ(w->WebBrowser1->source(), page("index.htm"));
}

TEST_F(Assistant, IsOneWindow) {
    frmBrowser* first = frmBrowser::Open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frmBrowser::Open(), first);
}

TEST_F(Assistant, MissingStartPageClosesTheWindowSilently) {
    // Takes away the page SetUp wrote. Open then returns null and leaves no instance behind, so
    // callers have to check its result; the empty script shows that the user is told nothing.
    QFile::remove(pageDir() + "/index.htm");
    ui::Script s;
    EXPECT_EQ(frmBrowser::Open(), nullptr);
    EXPECT_EQ(frmBrowser::openInstance(), nullptr);
    EXPECT_TRUE(s.asked().empty());
}

TEST_F(Assistant, StartUpChoiceIsWrittenAndAskedAboutOnlyWhenCleared) {
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    // Opening the window with nothing stored already writes "1", before the box is touched.
    EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), QStringLiteral("1"));
    EXPECT_TRUE(w->Check1->isChecked());

    // One answer is enough: the first click clears the box and brings up the message, the second
    // sets it again and must stay silent, so exactly one message is recorded.
    ui::Script s{ui::button(ui::vbOK)};
    w->Check1->click();
    EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), QStringLiteral("0"));
    w->Check1->click();
    EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), QStringLiteral("1"));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0],
              QStringLiteral("При снятой галочке окно \"Ваш Помощник\" не будет отображаться при запуске программы. В "
                             "случае необходимости Вы всегда сможете его открыть с помощью кнопки на панели "
                             "инструментов \"Ваш Помощник\", либо через меню Справка - Ваш Помощник."));
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
}

TEST_F(Assistant, StoredZeroLeavesTheBoxClear) {
    // Must be stored before Open, which reads it to set the box. The last check shows that opening
    // does not overwrite the user's "0" with the default "1".
    settings::SaveSetting("User", "IsOurHelp", "0");
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(settings::GetSetting("User", "IsOurHelp"), QStringLiteral("0"));
}

// Left is kept from 0 to the client width less 400, here 14600, and top from 0 to 8600; anything
// outside becomes 0. Width is kept from 400 to 15000 and height from 400 to 9000; a stored size
// outside becomes the client size less 400, so width "300" or "15001" gives 14600. Empty values
// give 11000 by 6500. State "1", minimized, comes back as 0, while "2" is kept. A decimal comma is
// understood: "1500,5" is 1500.5.
TEST(AssistantPlacement, StoredValuesOutsideTheClientAreaAreReplaced) {
    const double cw = 15000, ch = 9000;  // client area, twips
    struct Case {
        const char *state, *left, *top, *width, *height;
        BrowserPlacement expected;
    };
    const Case cases[] = {
        {"", "", "", "", "", {0, 0, 0, 11000, 6500}},
        {"2", "1500", "600", "9000", "6000", {2, 1500, 600, 9000, 6000}},
        {"1", "-50", "-1", "300", "300", {0, 0, 0, 14600, 8600}},
        {"0", "14601", "8601", "15001", "9001", {0, 0, 0, 14600, 8600}},
        {"0", "14600", "8600", "15000", "9000", {0, 14600, 8600, 15000, 9000}},
        {"0", "1500,5", "0", "400", "400", {0, 1500.5, 0, 400, 400}},
    };
    for (const Case& c : cases) {
        const BrowserPlacement p = ComputeBrowserPlacement(cw, ch, c.state, c.left, c.top, c.width, c.height);
        // The left value differs in every row, so printing it is enough to tell which row failed.
        EXPECT_EQ(p.state, c.expected.state) << c.left;
        EXPECT_DOUBLE_EQ(p.left, c.expected.left) << c.left;
        EXPECT_DOUBLE_EQ(p.top, c.expected.top) << c.left;
        EXPECT_DOUBLE_EQ(p.width, c.expected.width) << c.left;
        EXPECT_DOUBLE_EQ(p.height, c.expected.height) << c.left;
    }
}

// A minimized window has no useful geometry, so the stored left and width must survive the close,
// and the top that was never stored stays empty. Both values are saved before Open so that there
// is something to overwrite.
TEST_F(Assistant, ClosingMinimizedWritesOnlyTheState) {
    settings::SaveSetting("Settings", "BrowserLeft", "1500");
    settings::SaveSetting("Settings", "BrowserWidth", "9000");
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    w->setWindowState(Qt::WindowMinimized);
    w->close();
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserState"), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserLeft"), QStringLiteral("1500"));
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserWidth"), QStringLiteral("9000"));
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserTop"), QString());
}

TEST_F(Assistant, ClosingNormalWritesThePlacementInTwips) {
    frmBrowser* w = frmBrowser::Open();
    ASSERT_NE(w, nullptr);
    // A pixel is 15 twips here, so 600 by 400 pixels is stored as 9000 by 6000.
    w->setGeometry(100, 40, 600, 400);
    w->close();
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserState"), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserWidth"), QStringLiteral("9000"));
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserHeight"), QStringLiteral("6000"));
}

TEST(AssistantPages, ShippedStartPageLinksOnlyToCommandWords) {
    const QByteArray html = testutil::readFile(QStringLiteral(RASP_SOURCE_DIR "/resources/Помощник/index.htm"));
    ASSERT_FALSE(html.isEmpty());
    const QString text = QString::fromUtf8(html);
    QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int links = 0;
    // A set, so a command linked twice counts once. Its size can be compared with the table's
    // because no two words in the table share a command.
    QSet<QString> commands;
    for (auto m = href.globalMatch(text); m.hasNext();) {
        const QString target = m.next().captured(1);
        const LinkDecision d = DecideLink(target);
        // Message links pass as well; only a link that would leave the start page is refused.
        EXPECT_NE(d.action, LinkAction::Navigate) << target.toStdString();
        if (d.action == LinkAction::Command) commands.insert(d.command);
        ++links;
    }
    // Guards against a page or pattern change that makes the search find almost nothing, which
    // would leave the check in the loop with little to test.
    EXPECT_GT(links, 20);
    EXPECT_EQ(commands.size(), static_cast<qsizetype>(AssistantLinks().size())) << "every command word is used";

    QTextBrowser view;
    view.setSource(QUrl::fromLocalFile(QStringLiteral(RASP_SOURCE_DIR "/resources/Помощник/index.htm")));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("преподаватели"), Qt::CaseInsensitive)) << "read as UTF-8";
}

TEST_F(Assistant, InsideTheMainWindowItIsPlacedInTheClientArea) {
    // Left is negative and becomes 0; top 300 twips is 20 pixels; width 300 is under the 400
    // minimum and is replaced by the client width less 400 twips. No height is stored, so the
    // default 6500 twips applies, which rounds to 433 pixels.
    settings::SaveSetting("Settings", "BrowserLeft", "-50");
    settings::SaveSetting("Settings", "BrowserTop", "300");
    settings::SaveSetting("Settings", "BrowserWidth", "300");
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    frmBrowser* w = frmBrowser::Open(&area);
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Measured rather than taken as 900 by 600, because the area's frame can make the viewport
    // smaller. For a 900 pixel viewport the width would be (13500 - 400) / 15, rounded to 873.
    const QSize client = area.viewport()->size();
    EXPECT_EQ(sub->geometry().x(), 0);
    EXPECT_EQ(sub->geometry().y(), 20);
    EXPECT_EQ(sub->geometry().width(), qRound((client.width() * 15 - 400) / 15.0));
    EXPECT_EQ(sub->geometry().height(), qRound(6500 / 15.0));

    // Closing the frame around the window has to end the instance at once, with no event
    // processing in between. The top of 20 pixels is written back as 300 twips, so an untouched
    // window keeps its stored position.
    sub->close();
    EXPECT_EQ(frmBrowser::openInstance(), nullptr);
    EXPECT_EQ(settings::GetSetting("Settings", "BrowserTop"), QStringLiteral("300"));
}

TEST_F(Assistant, OpenerShowsTheWindowInTheMainWindow) {
    QMdiArea area;
    area.resize(900, 600);
    InstallAssistant(&area);
    ShowAssistant(true);
    ASSERT_NE(frmBrowser::openInstance(), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    ShowAssistant(true);  // a second call brings the same window forward
    EXPECT_EQ(area.subWindowList().size(), 1);
    // The area is a local that dies when the test body ends, before TearDown, so the registered
    // pointer and the window hook are cleared here.
    InstallAssistant(nullptr);
    setAssistantWindowHook(nullptr);
}
