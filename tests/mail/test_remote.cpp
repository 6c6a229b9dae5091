// Remote help: the "AnyDesk" command both ways, the remote-access page window, and mailing an
// archive copy of the database. Nothing is fetched or opened, and nothing but the test's own script is
// started: a fake launcher, a fake page fetcher and the recorder of opened documents stand in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QUrlQuery>

#include "data/globals.h"
#include "data/openbd.h"
#include "data/status.h"
#include "data/utils.h"
#include "httppeer.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/archivemail.h"
#include "shell/frmObnova.h"
#include "shell/remoteaccess.h"
#include "shell/supportcontact.h"
#include "testutil.h"

namespace {

// Shared by the fixtures built on RemoteHelp. The recorder is a plain function with no state of
// its own, so what would have been opened is gathered here, in the order of the openings. SetUp
// empties it; otherwise the exact list comparisons would see entries of an earlier test.
QStringList g_opened;
void recordOpened(const QString& what) { g_opened << what; }
// Takes the recorder's place once a test is over: an opening that comes then is swallowed and
// leaves g_opened alone.
void ignoreOpened(const QString&) {}

// With failWith empty it notes the program's path and reports success; otherwise it hands the
// reason back through error and returns false before anything is noted. So started holds
// successful starts only. The argument list is dropped, so a test cannot check it.
struct FakeLauncher : ProcessLauncher {
    QStringList started;
    QString failWith;  // non-empty: the start fails with this reason
    bool startDetached(const QString& program, const QStringList&, QString* error) override {
        if (!failWith.isEmpty()) {
            *error = failWith;
            return false;
        }
        started << program;
        return true;
    }
};

// The full text for the contacts that SetUp stores. Messages are compared whole, line ends
// included, so a change of the phone or the address there has to be repeated here and in
// kAmmyyNotice.
const QString kAnyDeskNotice = QStringLiteral(
    "Cообщите нам название программы и данные для подключения к Вашему компьютеру по бесплатному телефону "
    "8-800-000-00-00 или e-mail: help@example.org\r\n\r\nПоказывать это сообщение в дальнейшем?");
const QString kAmmyyNotice = QStringLiteral(
    "Скачайте с официального сайта программу для удаленного доступа, после сообщите нам название программы и данные "
    "для подключения к Вашему компьютеру по бесплатному телефону 8-800-000-00-00 или e-mail: help@example.org\r\n\r\n"
    "Показывать это сообщение в дальнейшем?");

// Cuts the program under test off from the machine: the search path, the launcher and the opening
// of documents are replaced for the length of a test. A derived fixture calls this SetUp before
// its own steps and this TearDown after them, because its own windows or database are set up on
// top of this state.
class RemoteHelp : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath_ = qgetenv("PATH");
        QDir(dir.path()).mkdir("bin");
        // The folder is empty until install() is called, so a remote-access program that this
        // machine really has cannot be found and change the outcome.
        qputenv("PATH", QFile::encodeName(dir.file("bin")));
        // The call returns the launcher it replaces. TearDown has to put that one back, since
        // launcher is a member of the fixture and the pointer would outlive it.
        previous_ = setProcessLauncher(&launcher);
        settings::SaveSetting("Settings", supportkeys::kPhone, "8-800-000-00-00");
        settings::SaveSetting("Settings", supportkeys::kAddress, "help@example.org");
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
        // The status line outlives a test; emptied here, it cannot satisfy a comparison with text
        // left by an earlier one.
        SetStatusText(QString());
    }
    void TearDown() override {
        setProcessLauncher(previous_);
        qputenv("PATH", savedPath_);
        shell::setOpenRecorder(&ignoreOpened);
    }
    // An "installed" remote-access program: an executable file on the search path.
    QString install() {
        const QString p = dir.file("bin/anydesk");
        testutil::writeFile(p, "#!/bin/sh\n");
        // This set replaces the file's former permissions, so writing has to be named as well: one
        // test rewrites the program after installing it.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return p;
    }
    // Reads the stored switch directly. "<missing>" is the default for a key that was never
    // written, so a test can tell an untouched switch from one that holds a value.
    QString notice() const { return settings::GetSetting("Settings", QStringLiteral("УдаленДоступСооб"), "<missing>"); }

    testutil::TempAppDir dir;
    FakeLauncher launcher;
    ProcessLauncher* previous_ = nullptr;
    QByteArray savedPath_;
};

// Three starts share one stored switch. Yes leaves the key unwritten, No writes "True", and the
// third run has no answer prepared because no question is expected. The answer governs the notice
// alone: the program starts after No just as after Yes.
TEST_F(RemoteHelp, InstalledProgramStartsAfterTheNoticeWhichNoSwitchesOff) {
    const QString program = install();
    {
        ui::Script s{ui::button(ui::vbYes)};
        StartRemoteAccess();
        EXPECT_EQ(s.messages(), QStringList{kAnyDeskNotice});
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbInformation);
    }
    EXPECT_EQ(notice(), "<missing>");  // Yes: the notice comes again
    {
        ui::Script s{ui::button(ui::vbNo)};
        StartRemoteAccess();
        EXPECT_EQ(s.messages(), QStringList{kAnyDeskNotice});
    }
    // The stored "True" means that the notice is off, not that it is on.
    EXPECT_EQ(notice(), "True");
    {
        ui::Script s;  // switched off: straight to the start
        StartRemoteAccess();
    }
    // One entry for each of the three calls, and each is the full path found on the search path,
    // not the bare program name.
    EXPECT_EQ(launcher.started, (QStringList{program, program, program}));
    EXPECT_EQ(StatusText(), QStringLiteral("Запуск программы удаленного доступа..."));
    EXPECT_TRUE(g_opened.isEmpty());
}

// install() is not called here, so the search comes up empty. The question then offers the
// download page and the notice about the contacts does not appear at all.
TEST_F(RemoteHelp, MissingProgramOffersItsDownloadPage) {
    const QString question = QStringLiteral(
        "К сожалению, программа для удаленного доступа не найдена. Скачать с официального сайта и запустить программу "
        "AnyDesk?");
    {
        ui::Script s{ui::button(ui::vbNo)};
        StartRemoteAccess();
        EXPECT_EQ(s.messages(), QStringList{question});
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion);
    }
    EXPECT_TRUE(g_opened.isEmpty());
    {
        ui::Script s{ui::button(ui::vbYes)};
        StartRemoteAccess();
    }
    // A single entry after two runs: No opened nothing, Yes opened the page once.
    EXPECT_EQ(g_opened, QStringList{RemoteAccessDownloadPage()});
    EXPECT_TRUE(RemoteAccessDownloadPage().startsWith("https://"));
    EXPECT_TRUE(launcher.started.isEmpty());
    // The No above answered the download question, not the notice, so the notice's switch must
    // still be unwritten.
    EXPECT_EQ(notice(), "<missing>");
    // A download page the desktop cannot open is named.
    shell::setOpenResult(false);
    // Answers are used up in order: Yes accepts the download, OK closes the message that the page
    // could not be opened.
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    StartRemoteAccess();
    // TearDown does not reset the result of opening, so it is put back here; left at false, it
    // would make openings in later tests fail.
    shell::setOpenResult(true);
    // The last message is the one to look at, since the first is the download question itself.
    EXPECT_EQ(s.messages().last(),
              QStringLiteral("Не удалось открыть страницу загрузки программы AnyDesk: ") + RemoteAccessDownloadPage());
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(RemoteHelp, FailureToStartIsReported) {
    const QString program = install();
    // With the notice switched off beforehand, the single prepared answer, OK, goes to the failure
    // message and not to the notice.
    settings::SaveSetting("Settings", QStringLiteral("УдаленДоступСооб"), "True");
    launcher.failWith = QStringLiteral("нет прав на запуск");
    ui::Script s{ui::button(ui::vbOK)};
    StartRemoteAccess();
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Не удалось запустить программу удаленного доступа ") + program +
                                        QStringLiteral(": нет прав на запуск")});
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    // SetUp emptied the status line, so this fails if the start is announced although the launcher
    // refused it.
    EXPECT_NE(StatusText(), QStringLiteral("Запуск программы удаленного доступа..."));
}

// The program found on the search path, started for real: one that runs leaves its mark and the status line says it
// is starting; one the system cannot run (its interpreter is missing) is named with the system's reason.
TEST_F(RemoteHelp, TheSystemsOwnLauncherStartsTheProgramOrSaysWhyItCannot) {
    // Takes the fake out, so the start below is a real one and launcher.started stays unused.
    // TearDown still puts back the launcher that was there before the test.
    setProcessLauncher(nullptr);
    settings::SaveSetting("Settings", QStringLiteral("УдаленДоступСооб"), "True");
    const QString mark = dir.file("started");
    // install() comes first for the sake of the execute permission. The rewrites further down
    // change the contents and rely on that permission staying on the file.
    const QString program = install();
    // The search path holds only the test's own folder: the mark is made by the shell itself.
    testutil::writeFile(program, ("#!/bin/sh\n: > '" + mark + "'\n").toUtf8());
    {
        ui::Script s;
        StartRemoteAccess();
        EXPECT_TRUE(s.asked().empty());
        EXPECT_EQ(StatusText(), QStringLiteral("Запуск программы удаленного доступа..."));
        // The start is detached: StartRemoteAccess returns without waiting for the script, so the
        // mark may appear later. The wait ends as soon as the file exists and gives up after 60000
        // ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(mark); }, 60000));
    }
    // The file is still there and still executable, so the search finds it as before; it is the
    // start itself that fails, for want of the interpreter.
    testutil::writeFile(program, "#!/no/such/interpreter\n");
    ui::Script s{ui::button(ui::vbOK)};
    StartRemoteAccess();
    // Stops the test here if there is no message, since the lines below take the first one by
    // index.
    ASSERT_EQ(s.messages().size(), 1);
    const QString prefix = QStringLiteral("Не удалось запустить программу удаленного доступа ") + program + ": ";
    EXPECT_TRUE(s.messages()[0].startsWith(prefix)) << s.messages()[0].toStdString();
    // The system words the reason, so the exact text is not fixed; it is enough that something
    // follows the prefix.
    EXPECT_GT(s.messages()[0].size(), prefix.size());
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_EQ(StatusText(), QStringLiteral("Программа удаленного доступа не запущена"));
}

// The support contacts the notices name: what the settings hold, and nothing of what they lack.
struct ContactCase {
    const char* phone;
    const char* address;
    const char* words;  // what follows "… к Вашему компьютеру" in the notice
};
// The four combinations of set and empty, shared by the tests of both notices. The joining "или"
// appears only when both contacts are set; the label "e-mail:" goes away together with the
// address, and with neither contact the sentence ends after "компьютеру".
const ContactCase kContactCases[] = {
    {"8-800-000-00-00", "help@example.org", " по бесплатному телефону 8-800-000-00-00 или e-mail: help@example.org"},
    {"8-800-000-00-00", "", " по бесплатному телефону 8-800-000-00-00"},
    {"", "help@example.org", " по e-mail: help@example.org"},
    {"", "", ""},
};

TEST_F(RemoteHelp, TheNoticeNamesOnlyTheSupportContactsThatAreSet) {
    install();
    for (const ContactCase& c : kContactCases) {
        SCOPED_TRACE(c.words);
        // Overwrites what SetUp stored. An empty string counts as a contact that is not set.
        settings::SaveSetting("Settings", supportkeys::kPhone, c.phone);
        settings::SaveSetting("Settings", supportkeys::kAddress, c.address);
        // The answer has to be Yes: No would switch the notice off, and the remaining cases would
        // have no message to compare.
        ui::Script s{ui::button(ui::vbYes)};
        StartRemoteAccess();
        EXPECT_EQ(
            s.messages(),
            QStringList{QStringLiteral("Cообщите нам название программы и данные для подключения к Вашему "
                                       "компьютеру") +
                        QString::fromUtf8(c.words) + QStringLiteral("\r\n\r\nПоказывать это сообщение в дальнейшем?")});
    }
}

// Feeds the page window from memory. The fetcher notes each address asked for and hands out page
// as it stands at that moment, so a test changes page before it opens the window. Windows opened
// by a test are listed in windows; a QPointer turns null when its window is destroyed, which lets
// TearDown delete just those still alive.
class PageWindow : public RemoteHelp {
protected:
    void SetUp() override {
        RemoteHelp::SetUp();
        FrmObnova::setFetcher([this](const QString& url) {
            fetched << url;
            return page;
        });
        page.ok = true;
        page.status = 200;
        page.contentType = "text/html; charset=windows-1251";
        // The bytes are encoded in the charset that contentType names; the two have to change
        // together, or the Cyrillic text would be misread. The body carries a relative link and a
        // script link for the tests of clicks.
        page.body = QStringEncoder("windows-1251")
                        .encode(QStringLiteral("<html><body><p>Программа для удаленного доступа</p>"
                                               "<a href=\"/ru/download\">Скачать</a><a href=\"javascript:run()\">x</a>"
                                               "</body></html>"));
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w) delete w.data();
        // The fetcher captured this fixture; left installed, it would refer to a destroyed object.
        FrmObnova::setFetcher(nullptr);
        RemoteHelp::TearDown();
    }
    QStringList fetched;
    mail::HttpResult page;
    QList<QPointer<FrmObnova>> windows;
};

// The command asks its notice, fetches the page and returns with a window that does not block.
// Emitting anchorClicked stands for the user's click, and g_opened shows what was passed on to the
// desktop.
TEST_F(PageWindow, AmmyyAdminShowsItsPageAfterTheNoticeLinksLeadOut) {
    FrmObnova* w = nullptr;
    {
        ui::Script s{ui::button(ui::vbNo)};
        w = ShowRemotePage(RemotePage::AmmyyAdmin);
        // Listed at once, so that TearDown deletes the window even if the test ends early.
        windows << w;
        EXPECT_EQ(s.messages(), QStringList{kAmmyyNotice});
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbInformation);
    }
    // This is the same key that StartRemoteAccess uses: a No given to either notice silences both.
    EXPECT_EQ(notice(), "True");
    EXPECT_EQ(fetched, QStringList{"https://www.ammyy.com/ru/"});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Удаленный доступ"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    // isHidden tells whether the button itself was hidden, apart from whether the window around it
    // is on screen. The button belongs to the update news, which show the same form.
    EXPECT_TRUE(w->Ok->isHidden());
    EXPECT_FALSE(w->Cancel->isHidden());
    EXPECT_EQ(w->Cancel->text(), QStringLiteral("Закрыть"));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains(QStringLiteral("Программа для удаленного доступа")));

    emit w->WebBrowser1->anchorClicked(QUrl("/ru/download"));
    emit w->WebBrowser1->anchorClicked(QUrl("javascript:run()"));
    emit w->WebBrowser1->anchorClicked(QUrl("mailto:help@example.org"));
    // A page of a site without encryption leads out as well; a file of this computer does not.
    emit w->WebBrowser1->anchorClicked(QUrl("http://example.org/remote.html"));
    emit w->WebBrowser1->anchorClicked(QUrl("file:///etc/hosts"));
    // Five clicks leave three entries. The relative link is completed from the address of the page
    // shown, the mail and the plain http links pass unchanged, and the script link and the local
    // file are dropped.
    EXPECT_EQ(g_opened, (QStringList{"https://www.ammyy.com/ru/download", "mailto:help@example.org",
                                     "http://example.org/remote.html"}));

    // The notice is off now; a second command opens a second window.
    ui::Script s;
    // The empty script above has no answer to give, so this call must not ask. It must not reuse
    // or close the first window either.
    FrmObnova* second = ShowRemotePage(RemotePage::AmmyyAdmin);
    windows << second;
    EXPECT_NE(second, w);
    EXPECT_TRUE(w->isVisible());

    // Begins as true so that the false below can only come from Cancel_Click; the global gets its
    // former value back at the end of the test.
    testutil::Override<bool> dialOKKept(DialOK, true);
    QPointer<FrmObnova> closing = w;
    w->Cancel_Click();
    EXPECT_FALSE(DialOK);
    // The click only schedules the deletion, and no event loop runs here to carry it out. Without
    // this call the window would still exist and closing would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

// Runs the same four contact cases as the other notice. Yes keeps the notice on from one case to
// the next, and each case opens a window of its own, which TearDown deletes.
TEST_F(PageWindow, TheAmmyyAdminNoticeNamesOnlyTheSupportContactsThatAreSet) {
    for (const ContactCase& c : kContactCases) {
        SCOPED_TRACE(c.words);
        settings::SaveSetting("Settings", supportkeys::kPhone, c.phone);
        settings::SaveSetting("Settings", supportkeys::kAddress, c.address);
        ui::Script s{ui::button(ui::vbYes)};
        windows << ShowRemotePage(RemotePage::AmmyyAdmin);
        EXPECT_EQ(
            s.messages(),
            QStringList{QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, после "
                                       "сообщите нам название программы и данные для подключения к Вашему "
                                       "компьютеру") +
                        QString::fromUtf8(c.words) + QStringLiteral("\r\n\r\nПоказывать это сообщение в дальнейшем?")});
    }
}

// One empty script spans both openings, since this page comes without a question. The first
// opening has no address in the settings, the second has one whose fetch fails; in both the window
// opens and its text says what went wrong.
TEST_F(PageWindow, InstructionsPageAskNothingAndSayWhatIsMissing) {
    ui::Script s;
    FrmObnova* w = ShowRemotePage(RemotePage::Instructions);
    windows << w;
    // A missing address is noticed before the fetcher is called, so there is no request for an
    // empty address.
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_EQ(w->WebBrowser1->toPlainText().trimmed(),
              QStringLiteral("Адрес страницы не указан в настройках программы."));

    settings::SaveSetting("Settings", supportkeys::kHelpPage, "https://example.org/help/remote.html");
    // Changed before the next opening, because the fetcher returns page as it is when called. The
    // status keeps the 200 from SetUp, so it is ok and error that tell of the failure.
    page.ok = false;
    page.body.clear();
    page.error = QStringLiteral("Could not resolve host: example.org");
    FrmObnova* failed = ShowRemotePage(RemotePage::Instructions);
    windows << failed;
    EXPECT_EQ(fetched, QStringList{"https://example.org/help/remote.html"});
    const QString text = failed->WebBrowser1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Не удалось загрузить страницу: Could not resolve host: example.org")));
    EXPECT_TRUE(text.contains("https://example.org/help/remote.html"));
    // The address named on the failure page can still be followed: a click on it goes to the
    // desktop like a link of a loaded page.
    emit failed->WebBrowser1->anchorClicked(QUrl("https://example.org/help/remote.html"));
    EXPECT_EQ(g_opened, QStringList{"https://example.org/help/remote.html"});
}

TEST_F(PageWindow, ALinkThatCannotBeOpenedIsNamed) {
    // Answers the notice. It is still in place when the second script is created below, and the
    // messages of the two clicks go to that one.
    ui::Script none{ui::button(ui::vbNo)};
    FrmObnova* w = ShowRemotePage(RemotePage::AmmyyAdmin);
    windows << w;
    shell::setOpenResult(false);
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    emit w->WebBrowser1->anchorClicked(QUrl("/ru/download"));
    emit w->WebBrowser1->anchorClicked(QUrl("mailto:help@example.org"));
    shell::setOpenResult(true);
    // Begins with the quotation mark that closes the link, so each expected message is its own
    // opening words, the link and this tail.
    const QString tail = QStringLiteral(
        "\". В системе не найдена программа, которая открывает файлы, папки и веб-страницы (пакет xdg-utils), или для "
        "этого вида файлов не назначена программа.");
    // The wording follows the kind of link: a web address is called a page, a mailto link names
    // the mail program. The relative link is reported in its completed form.
    EXPECT_EQ(s.messages(),
              (QStringList{"Не удалось открыть страницу \"https://www.ammyy.com/ru/download" + tail,
                           "Не удалось открыть почтовую программу для адреса \"mailto:help@example.org" + tail}));
}

// The news as the window shows it: newer versions only, links reduced to their text.
TEST(UpdateNews, OnlyTheEntriesOfNewerVersionsStayWithoutLinks) {
    // Entries run from newest to oldest, each beginning with a bold version. The link to the full
    // list stands on a line of its own between the first two.
    const QString news = QStringLiteral(
        "<b>Версия 7.1.0</b>: печать &amp; экспорт<br><a href=\"https://example.org/all\">Смотреть все изменения "
        "&gt;&gt;</a><br>\n<b>Версия 7.0.12</b>: прежнее<br>\n<b>Версия 7.0.11</b>: старое");
    struct Case {
        const char* running;
        QString page;
    };
    // Running 7.0.12, the text is cut at the line break before that version's heading, which
    // leaves 7.1.0 alone. Running 7.0.11, two entries stay. The link to the full list goes
    // together with its text while the breaks on both sides of it remain, hence the doubled <br>,
    // and &amp; comes out as a bare ampersand.
    const Case cases[] = {
        {"7.0.12", "<HTML><body><b>Версия 7.1.0</b>: печать & экспорт<br></body></HTML>"},
        {"7.0.11",
         "<HTML><body><b>Версия 7.1.0</b>: печать & экспорт<br><br>\n<b>Версия 7.0.12</b>: прежнее</body></HTML>"},
        // A version the news does not name keeps the whole text.
        {"6.9.1",
         "<HTML><body><b>Версия 7.1.0</b>: печать & экспорт<br><br>\n<b>Версия 7.0.12</b>: прежнее<br>\n<b>Версия "
         "7.0.11</b>: старое</body></HTML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        EXPECT_EQ(UpdateNewsPage(news, QString::fromLatin1(c.running)), c.page);
    }
    // The running version at the very start: no line break before it, nothing is cut.
    EXPECT_EQ(UpdateNewsPage("7.0.12 <a href=x>тут</a>", "7.0.12"), "<HTML><body>7.0.12 тут</body></HTML>");
    // A link that never closes stops the reduction instead of eating the text.
    EXPECT_EQ(UpdateNewsPage("новое <a href=x>тут", "7.0.12"), "<HTML><body>новое <a href=x>тут</body></HTML>");
}

// Unlike PageWindow it installs no fake fetcher: the page really is requested, from an HttpPeer
// the test starts, at the address the settings hold. The application title and ObnovaNews are
// globals, so they are set to known values for each test.
class NewsWindow : public RemoteHelp {
protected:
    void SetUp() override {
        RemoteHelp::SetUp();
        previousTitle_ = ui::appTitle();
        // The note under the news quotes the application title, so kNote matches only while this
        // title is set.
        ui::setAppTitle(QStringLiteral("Ливорта-расписание"));
        ObnovaNews.clear();
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w) delete w.data();
        ui::setAppTitle(previousTitle_);
        RemoteHelp::TearDown();
    }
    // Opens the window and lists it, so that TearDown deletes it if the test leaves it open.
    FrmObnova* open() {
        FrmObnova* w = ShowUpdateNews();
        windows << w;
        return w;
    }
    QList<QPointer<FrmObnova>> windows;
    QString previousTitle_;
};

const QString kNote = QStringLiteral(
    "Обратите внимание!\nДля обновления программа \"Ливорта-расписание\" обязательно должна быть запущена от имени "
    "администратора (для операционных систем Windows 7/8/8.1/10)");

// The peer sends two entries, and the one for 7.0.12 must be cut as UpdateNewsPage cuts it. That
// holds while the program's own version is 7.0.12; a new version number means new numbers in this
// reply too.
TEST_F(NewsWindow, NewsPageIsFetchedFromTheSettingsAddressAndShownWithItsNote) {
    // The reply gives no Content-Length, so the closing of the connection marks the end of the
    // body.
    HttpPeer peer(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n"
        "<b>Версия 7.1.0</b>: новая печать<br>\n<b>Версия 7.0.12</b>: прежнее");
    // Has to be stored before open(), which returns with the page already fetched and shown.
    settings::SaveSetting("Settings", supportkeys::kNewsPage, peer.url("/news.html"));
    settings::SaveSetting("Settings", supportkeys::kSite, "https://example.org/download");
    FrmObnova* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Информация об обновлениях"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    const QString shown = w->WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Версия 7.1.0: новая печать"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("7.0.12")));
    EXPECT_FALSE(w->Text2->isHidden());
    EXPECT_EQ(w->Text2->text(), kNote);
    EXPECT_FALSE(w->Ok->isHidden());
    EXPECT_EQ(w->Ok->text(), QStringLiteral("Обновить"));
    EXPECT_TRUE(w->Ok->isDefault());
    EXPECT_EQ(w->Cancel->text(), QStringLiteral("Закрыть"));
    // Only the height follows the user; the width stays 8000 twips.
    EXPECT_EQ(w->width(), 8000 / 15);
    w->resize(900, 500);
    EXPECT_EQ(w->width(), 8000 / 15);
    EXPECT_EQ(w->height(), 500);

    // "Обновить" hands the maker's download page to the desktop's browser and starts nothing.
    testutil::Override<bool> dialOKKept(DialOK, false);
    // Ok_Click closes the window as well, so its end is watched through a pointer that turns null;
    // w must not be used after the deferred deletion is carried out.
    QPointer<FrmObnova> closing = w;
    w->Ok_Click();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(g_opened, QStringList{"https://example.org/download"});
    EXPECT_TRUE(launcher.started.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

TEST_F(NewsWindow, ANewsPageThatCannotBeFetchedSaysWhyAndKeepsTheWindowUsable) {
    {
        // Neither address is set yet. The window still opens, with the reason in place of the news
        // and the usual note below it.
        FrmObnova* w = open();
        EXPECT_EQ(w->WebBrowser1->toPlainText().trimmed(),
                  QStringLiteral("Адрес страницы не указан в настройках программы."));
        EXPECT_EQ(w->Text2->text(), kNote);
    }
    // Content-Length counts the 9 bytes of "not found" and has to follow any change of that text.
    HttpPeer peer("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    const QString url = peer.url("/news.html");
    settings::SaveSetting("Settings", supportkeys::kNewsPage, url);
    FrmObnova* w = open();
    const QString text = w->WebBrowser1->toPlainText();
    // The exchange itself succeeded here, so the reason given is the server's status number and
    // not a connection error.
    EXPECT_TRUE(text.contains(QStringLiteral("Не удалось загрузить страницу: ответ сервера 404")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(url));
    EXPECT_FALSE(w->Ok->isHidden());
    // Without a download address "Обновить" says so; with one that the desktop cannot open, it names it.
    {
        ui::Script s{ui::button(ui::vbOK)};
        w->Ok_Click();
        EXPECT_EQ(s.messages(), QStringList{"Адрес сайта для загрузки обновления не указан в настройках программы."});
    }
    settings::SaveSetting("Settings", supportkeys::kSite, "https://example.org/download");
    settings::SaveSetting("Settings", supportkeys::kNewsPage, "");  // the peer answers only once
    shell::setOpenResult(false);
    ui::Script s{ui::button(ui::vbOK)};
    // A fresh window, opened with the news address emptied, so it needs no peer; the failing
    // desktop then affects the download page alone.
    open()->Ok_Click();
    shell::setOpenResult(true);
    EXPECT_EQ(s.messages(), QStringList{"Не удалось открыть страницу загрузки обновления "
                                        "\"https://example.org/download\". В системе не найдена программа, которая "
                                        "открывает файлы, папки и веб-страницы (пакет xdg-utils), или для этого вида "
                                        "файлов не назначена программа."});
    EXPECT_TRUE(launcher.started.isEmpty());
}

// Works on a real database in the temporary folder. PathBD, OsnProtokol, DB and rsRasp are the
// program's globals: SetUp fills them as an opened database would, and MailArchiveCopy takes no
// arguments but works from that state.
class ArchiveMail : public RemoteHelp {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<QString> pathBDKept_{PathBD}, osnProtokolKept_{OsnProtokol};

protected:
    void SetUp() override {
        RemoteHelp::SetUp();
        PathBD = dir.file("Колледж.db");
        ASSERT_TRUE(OpenBD(PathBD, true));
        ASSERT_TRUE(OpenBD(PathBD, false));  // the institution name arrives with the upgrade
        DB = dao::OpenDatabase(PathBD, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
    }
    void TearDown() override {
        // The recordset goes first, since it reads from the database closed on the next line.
        CloseRs(rsRasp);
        // DB can be null here: an ASSERT in SetUp may stop it before the database is opened, and
        // one test lets go of the database itself. TearDown runs in both cases.
        if (DB) DB->Close();
        DB.reset();
        RemoteHelp::TearDown();
    }
    // Changes the institution name that the letter quotes. The order is fixed: a row has to be
    // current before Edit, and the value reaches the table only with Update. The table must hold a
    // row.
    void setName(const QString& name) {
        rsRasp->MoveFirst();
        rsRasp->Edit();
        rsRasp->setValue("NAIM", name);
        rsRasp->Update();
    }
};

TEST(ArchiveMailText, BodyLinesWithAndWithoutTheProtocol) {
    const QString head = QStringLiteral(
        "Здравствуйте!\r\n\r\nВысылаем Вам базу данных для разрешения возникших затруднений \r\n(кратко опишите "
        "причины "
        "затруднений)\r\n\r\nНаименование учебного заведения: \r\n");
    const QString tail = QStringLiteral("С уважением,\r\n(укажите фамилию, имя, отчество полностью, должность)\r\n");
    // The letter names the program as its title does ("Ливорта-расписание ВУЗ").
    const QString version = QStringLiteral("Ливорта-расписание ВУЗ Версия: 7.0.12\r\n\r\n");
    // A protocol of nothing but blanks and line ends counts as empty, so its heading is left out
    // and the closing follows the version line directly.
    EXPECT_EQ(ArchiveMailBody(QStringLiteral("Колледж связи"), QStringLiteral("  \r\n")),
              head + QStringLiteral("Колледж связи\r\n\r\n") + version + tail);
    // An empty name leaves its line blank for the user to fill in. The protocol, when there is
    // one, stands between the version and the closing, with one blank line after it.
    EXPECT_EQ(ArchiveMailBody(QString(), QStringLiteral("Окно у группы 11\r\n")),
              head + QStringLiteral("\r\n\r\n") + version +
                  QStringLiteral("Текст последних комментариев при составлении основного расписания: \r\nОкно у группы "
                                 "11\r\n\r\n") +
                  tail);
    // The subject carries the shorter program name, without the "ВУЗ" that the version line in the
    // body has.
    EXPECT_EQ(ArchiveMailSubject(), QStringLiteral("Ливорта-расписание - база данных."));
}

TEST_F(ArchiveMail, CopyWrittenIntoArchiveAndTheLetterOpenedNamingIt) {
    // The ampersand is there on purpose: put unencoded into a mailto link, it would end the body
    // parameter, and the rest of the letter would be lost.
    setName(QStringLiteral("Колледж связи & радио"));
    OsnProtokol = QStringLiteral("Готово\r\n");
    ui::Script s{ui::button(ui::vbOK)};
    MailArchiveCopy();

    const QStringList files = QDir(dir.file("Архив")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString copy = dir.file("Архив/") + files[0];
    // The copy's name begins with the database's own base name, here "Колледж" from PathBD,
    // followed by a space and a part this test does not fix.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Колледж ")) && files[0].endsWith(".db")) << files[0].toStdString();
    auto opened = dao::OpenDatabase(copy);  // a database, not a torn file
    auto rs = opened->OpenRecordset("RASP", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->value("NAIM").toString(), QStringLiteral("Колледж связи & радио"));

    ASSERT_EQ(g_opened.size(), 1);
    const QUrl link(g_opened[0]);
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "help@example.org");
    const QUrlQuery q(link);
    // Full decoding turns the percent codes back into plain text, so that subject and body can be
    // compared with what the two composing functions return.
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), ArchiveMailSubject());
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
              ArchiveMailBody(QStringLiteral("Колледж связи & радио"), QStringLiteral("Готово\r\n")));

    EXPECT_EQ(StatusText(), QStringLiteral("Письмо успешно сформировано."));
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Почтовая программа не может сама вложить файл в письмо. "
                                                       "Вложите в письмо файл: ") +
                                        QDir::toNativeSeparators(copy)});

    // A second copy on the same day gets a free name of its own.
    {
        ui::Script again{ui::button(ui::vbOK)};
        MailArchiveCopy();
        EXPECT_EQ(QDir(dir.file("Архив")).entryList(QDir::Files).size(), 2);
    }
    // Without a mail program the user is told to write the letter by hand, naming the copy.
    shell::setOpenResult(false);
    ui::Script failed{ui::button(ui::vbOK)};
    MailArchiveCopy();
    shell::setOpenResult(true);
    ASSERT_EQ(failed.messages().size(), 1);
    // Only the folder is compared, because the third copy also gets a free name of its own that is
    // not known here.
    EXPECT_TRUE(failed.messages()[0].startsWith(
        QStringLiteral("В процессе создания электронного письма произошла ошибка: не удалось открыть почтовую "
                       "программу. Создайте письмо вручную, в которое вложите файл: ") +
        QDir::toNativeSeparators(dir.file("Архив/"))));
    EXPECT_EQ(StatusText(), QStringLiteral("Письмо не было сформировано."));
}

// The settings row gone from the file (another program emptied the table): the copy and the letter are made all the
// same, the letter leaves the institution's name for the user to type, and the usage log says what was passed over.
TEST_F(ArchiveMail, ASettingsRowThatCannotBeReadLeavesTheNameBlankAndIsLogged) {
    DB->Execute("DELETE FROM RASP;");
    // Opened anew so that the program's recordset starts out on the emptied table and has no row
    // to read.
    CloseRs(rsRasp);
    rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
    // Emptied so that the letter has no protocol section and equals the body composed from two
    // empty strings below.
    OsnProtokol.clear();
    // Removes earlier entries, so the line found at the end can only come from this run.
    QFile::remove(dir.file("logger"));
    ui::Script s{ui::button(ui::vbOK)};
    MailArchiveCopy();
    EXPECT_EQ(QDir(dir.file("Архив")).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(g_opened.size(), 1);
    const QUrlQuery q{QUrl(g_opened[0])};
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), ArchiveMailBody(QString(), QString()));
    const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущена ошибка"))) << log.toStdString();
}

TEST_F(ArchiveMail, NoOpenDatabaseMeansNoCopyAndNoLetter) {
    // Recordset before database, as in TearDown. With DB null the command has nothing to copy; the
    // message adds the reason on its second line, and no letter is opened.
    CloseRs(rsRasp);
    DB->Close();
    DB.reset();
    ui::Script s{ui::button(ui::vbOK)};
    MailArchiveCopy();
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Архивный файл не найден.\nбаза данных не открыта")});
    EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
    EXPECT_EQ(StatusText(), QStringLiteral("Архивная копия базы данных не найдена."));
    EXPECT_TRUE(g_opened.isEmpty());
}

// A page is read in the encoding its server names, the name taken without quotes and parameters after it; where the
// server names none, or one the program does not know, the page's own declaration decides, and where that names none
// the program knows, UTF-8.
TEST_F(PageWindow, APageIsReadInTheEncodingItsServerOrItselfNames) {
    const QString words = QStringLiteral("Программа для удаленного доступа");
    // Builds one and the same page with a different declaration in its head. The visible words do
    // not change, so a difference in the window can only come from the decoding.
    const auto html = [&](const char* meta) {
        return QStringLiteral("<html><head>") + QString::fromLatin1(meta) + QStringLiteral("</head><body><p>") + words +
               QStringLiteral("</p></body></html>");
    };
    // Each body is encoded in the encoding that should win for its content type. In the third case
    // the server's name is unknown, so the page's own windows-1251 has to be found; in the last
    // two the bytes are UTF-8.
    const struct {
        const char* name;
        QByteArray contentType;
        QByteArray body;
    } cases[] = {
        {"named by the server, quoted, with a parameter after it", "text/html; charset=\"koi8-r\"; format=flowed",
         QStringEncoder("koi8-r").encode(html(""))},
        {"named by the page only", "text/html",
         QStringEncoder("windows-1251").encode(html("<meta charset=\"windows-1251\">"))},
        {"an encoding the program does not know", "text/html; charset=x-unknown-8",
         QStringEncoder("windows-1251").encode(html("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                                    "charset=windows-1251\">"))},
        {"named nowhere", "text/html", html("").toUtf8()},
        // A page naming an encoding no one knows is read as the web's own, UTF-8.
        {"named by the page, unknown", "text/html", html("<meta charset=\"x-unknown-9\">").toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.contentType = c.contentType;
        page.body = c.body;
        // The No of the first pass switches the notice off, so later passes are not asked and
        // leave their answer unused.
        ui::Script s{ui::button(ui::vbNo)};
        FrmObnova* w = ShowRemotePage(RemotePage::AmmyyAdmin);
        windows << w;
        // The whole text has to match: windows-1251 bytes taken for UTF-8, for instance, would not
        // give these Cyrillic words.
        EXPECT_EQ(w->WebBrowser1->toPlainText().trimmed(), words);
    }
}

}  // namespace
