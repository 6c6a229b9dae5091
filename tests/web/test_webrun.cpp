// The publishing window and its run: stored choices, the site folder and its question, the copies from the
// template folder, the section frame's failure path, the result, the opening of the site, and the working
// date stored by the timer.
#include <sqlite3.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <set>

#include "current/calc.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/workingdate.h"
#include "datefields.h"
#include "diskfull.h"
#include "override.h"
#include "platform/files/ownfiles.h"
#include "platform/files/ownsites.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "shell/frmMain.h"
#include "tmpfs.h"
#include "web/frmPrintW.h"
#include "web/stagedsite.h"
#include "web/webrun.h"
#include "web_fixture.h"

namespace {

QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }
void ignoreOpen(const QString&) {}

QString setting(const char* key) {
    return settings::GetSetting(QStringLiteral("User"), QString::fromLatin1(key), QStringLiteral("<none>"));
}
void setSetting(const char* key, const QString& value) {
    settings::SaveSetting(QStringLiteral("User"), QString::fromLatin1(key), value);
}

QString boxes(const frmPrintW& w) {
    QString out;
    for (QCheckBox* b : w.Check1) out += QString::number(BoxValue(b));
    return out;
}

const QString kDoneBox = QStringLiteral("Создание веб-страниц завершено.");
// The log's line while the new site takes the old one's place, when «Отмена» is no longer offered.
const QString kReplacing = QStringLiteral("Прежний веб-сайт заменяется новым; остановить создание уже нельзя.");

class WebRunTest : public WebDb {
protected:
    void SetUp() override {
        WebDb::SetUp();
        setRasp("DATR", QDate(2026, 9, 7));
        g_opened.clear();
        shell::setOpenRecorder(&recordOpen);
        SetStatusText(QString());
    }
    void TearDown() override {
        shell::setOpenRecorder(&ignoreOpen);
        WebDb::TearDown();
    }
    QVariant datr() {
        auto rs = DB->OpenRecordset("SELECT DATR FROM RASP;", dao::dbOpenSnapshot);
        return rs->value(0);
    }
};

TEST_F(WebRunTest, StoredSectionChoicesAreReadAsSevenBoxes) {
    const struct {
        const char* stored;  // nullptr: nothing stored
        const char* boxes;
    } cases[] = {
        {nullptr, "1111110"},   {"abc", "1111110"} /* no row of flags: the default */,
        {"111111", "1111111"},  {"0000001", "0000001"},
        {"2100000", "2100000"}, {"01234567", "0120000"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            setSetting("www_pub", QString::fromLatin1(c.stored));
        else
            settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("www_pub"));
        frmPrintW w;
        EXPECT_EQ(boxes(w), QString::fromLatin1(c.boxes)) << (c.stored ? c.stored : "none");
    }
}

// A stored encoding that names no item of the box (its count of items or past it, below it, a word, `inf`, `nan`)
// opens the window on the first item, Windows-1251, shown in the box, and the usage log names the setting; the box is
// never left empty, publishing in an encoding nobody chose.
TEST_F(WebRunTest, AStoredEncodingThatNamesNoItemShowsTheFirstAndIsLogged) {
    const struct {
        const char* stored;
        const char* shown;
        bool logged;
    } cases[] = {
        {"2", "Windows-1251", true},   {"3", "Windows-1251", true},   {"-1", "Windows-1251", true},
        {"abc", "Windows-1251", true}, {"inf", "Windows-1251", true}, {"nan", "Windows-1251", true},
        {"", "Windows-1251", false},   {"1", "UTF-8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ForgetToldSettings();
        QFile::remove(dir_.file(QStringLiteral("logger")));
        setSetting("www_Cm2", QString::fromLatin1(c.stored));
        frmPrintW w;
        ASSERT_EQ(w.Cm2->count(), 2);
        EXPECT_EQ(w.Cm2->currentText(), QString::fromLatin1(c.shown));
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))));
        EXPECT_EQ(log.count(QStringLiteral("Параметр User\\www_Cm2 не прочитан (\"") + QString::fromLatin1(c.stored) +
                            QStringLiteral("\"), взято значение по умолчанию 0")),
                  c.logged ? 1 : 0)
            << log.toStdString();
    }
}

TEST_F(WebRunTest, TheWindowLoadsItsChoicesAndTheWorkingDate) {
    setSetting("www_path", QStringLiteral("   "));
    setSetting("www_Cm2", QStringLiteral("1"));
    setSetting("www_chk3", QStringLiteral("1"));
    setSetting("www_chk3.1", QStringLiteral("x"));
    frmPrintW w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Публикация веб-страниц"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("www"));
    EXPECT_EQ(w.Cm2->currentText(), QStringLiteral("UTF-8"));
    EXPECT_EQ(BoxValue(w.Chk3[0]), 1);
    EXPECT_EQ(BoxValue(w.Chk3[1]), 0);
    EXPECT_EQ(w.Chk3[1]->text(), QStringLiteral("Тип занятий"));
    EXPECT_EQ(w.Chk3[1]->parentWidget(), static_cast<QWidget*>(w.Frame1));
    EXPECT_EQ(w.WorkDate, QDate(2026, 9, 7));
    EXPECT_EQ(w.DTPicker1->date(), QDate(2026, 9, 7));
    EXPECT_EQ(w.Метка2[0]->text(), QString::number(NomNed(QDate(2026, 9, 7))));
    EXPECT_EQ(w.Метка2[0]->toolTip(), QStringLiteral("Неделя: ") + w.Метка2[0]->text());
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(WebRunTest, OnlyOpeningTheSiteWritesTheCopiesAndOpensTheIndexWithoutABox) {
    setSetting("www_pub", QStringLiteral("0000001"));
    frmPrintW w;
    ui::Script none;
    w.Command1_Click();
    EXPECT_TRUE(none.asked().empty());
    EXPECT_EQ(g_opened, QStringList{site(QStringLiteral("index.htm"))});
    EXPECT_EQ(w.Text2->toPlainText(), kReplacing + QStringLiteral("\nЗавершено.\n"));
    EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено успешно."));
    EXPECT_EQ(testutil::readFile(site(QStringLiteral("style.css"))),
              testutil::readFile(tpl(QStringLiteral("style.css"))));
    EXPECT_EQ(testutil::readFile(site(QStringLiteral("images/graf0.gif"))),
              testutil::readFile(tpl(QStringLiteral("images/graf0.gif"))));
    // The index page gets what every page gets: the footer's range up to this year.
    const QString index = webtest::readPage(site(QStringLiteral("index.htm")));
    EXPECT_TRUE(index.contains(QStringLiteral("Ливорта-расписание © 2024-2024"))) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("charset=windows-1251")));
    EXPECT_EQ(setting("www_pub"), QStringLiteral("0000001"));
}

// The pictures' folder of the templates goes to the site with its own folders; a link in it is not followed, so
// nothing outside the templates reaches the published site.
TEST_F(WebRunTest, ThePicturesGoToTheSiteWithTheirFoldersButNotThroughLinks) {
    setSetting("www_pub", QStringLiteral("0000001"));
    QDir().mkpath(tpl(QStringLiteral("images/кнопки/малые")));
    testutil::writeFile(tpl(QStringLiteral("images/кнопки/малые/вперёд.gif")), "GIF89a-forward");
    const QString outside = dir_.file(QStringLiteral("личное"));
    QDir().mkpath(outside);
    testutil::writeFile(outside + QStringLiteral("/пароли.txt"), "secret");
    ASSERT_TRUE(QFile::link(outside, tpl(QStringLiteral("images/ссылка"))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/пароли.txt"), tpl(QStringLiteral("images/пароли.txt"))));
    frmPrintW w;
    w.show();
    ui::Script none;
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(w.Text2->toPlainText(), kReplacing + QStringLiteral("\nЗавершено.\n"));
    EXPECT_EQ(testutil::readFile(site(QStringLiteral("images/кнопки/малые/вперёд.gif"))), "GIF89a-forward");
    EXPECT_EQ(testutil::readFile(site(QStringLiteral("images/graf0.gif"))),
              testutil::readFile(tpl(QStringLiteral("images/graf0.gif"))));
    EXPECT_FALSE(QFileInfo::exists(site(QStringLiteral("images/ссылка"))));
    EXPECT_FALSE(QFileInfo::exists(site(QStringLiteral("images/пароли.txt"))));
}

TEST_F(WebRunTest, NoSectionEndsWithTheBoxAndSuccess) {
    setSetting("www_pub", QStringLiteral("0000000"));
    frmPrintW w;
    ui::Script script{ui::button(ui::vbOK)};
    w.Command1_Click();
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text, kDoneBox);
    EXPECT_EQ(script.asked()[0].style, ui::vbInformation);
    EXPECT_EQ(w.Text2->toPlainText(), kReplacing + QStringLiteral("\nЗавершено.\n"));
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(WebRunTest, AMissingTemplateSkipsItsSectionOnly) {
    QFile::remove(tpl(QStringLiteral("h.htm")));
    setSetting("www_pub", QStringLiteral("0111111"));
    frmPrintW w;
    ui::Script none;
    w.Command1_Click();
    const QString log = w.Text2->toPlainText();
    const QString missing = dir_.file(QStringLiteral("Веб-шаблоны/h.htm"));
    EXPECT_TRUE(log.contains(QStringLiteral("Создание страниц расписания на день...\nФайл шаблона не найден: ") +
                             missing + QStringLiteral("\nСтраницы расписания на день не созданы.\n")))
        << log.toStdString();
    // The later sections still run.
    EXPECT_TRUE(log.contains(QStringLiteral("Создание страниц выполнения нагрузки...\nСоздание страниц журнала "
                                            "занятий...\n") +
                             kReplacing + QStringLiteral("\nЗавершено с ошибками.\n")))
        << log.toStdString();
    EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено с ошибками."));
    // With the site to open there is no box, errors or not.
    EXPECT_TRUE(none.asked().empty());
    EXPECT_EQ(g_opened.size(), 1);
}

TEST_F(WebRunTest, AMissingFolderAsksAndNoEndsTheRun) {
    frmPrintW w;
    w.Text1->setText(QStringLiteral(" x"));
    w.Check1[0]->setChecked(false);
    ui::Script script{ui::button(ui::vbNo), ui::button(ui::vbOK)};
    w.Command1_Click();
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].text,
              QStringLiteral("Папка веб-сайта \" x\" не найдена. Использовать папку по умолчанию (www)?"));
    EXPECT_EQ(script.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
    EXPECT_EQ(script.asked()[1].text, QStringLiteral("Веб-страницы не сформированы."));
    EXPECT_EQ(script.asked()[1].style, ui::vbExclamation);
    EXPECT_EQ(StatusText(), QStringLiteral("Веб-страницы не сформированы."));
    EXPECT_FALSE(QFile::exists(site(QStringLiteral("index.htm"))));
    EXPECT_EQ(setting("www_path"), QStringLiteral("<none>"));
    EXPECT_EQ(setting("www_pub"), QStringLiteral("<none>"));
}

TEST_F(WebRunTest, YesPublishesIntoWwwAndKeepsTheTypedFolder) {
    setSetting("www_pub", QStringLiteral("0000000"));
    frmPrintW w;
    w.Text1->setText(QStringLiteral("нет\\такой "));
    ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w.Command1_Click();
    ASSERT_EQ(script.messages(), (QStringList{QStringLiteral("Папка веб-сайта \"нет\\такой \" не найдена. "
                                                             "Использовать папку по умолчанию (www)?"),
                                              kDoneBox}));
    EXPECT_TRUE(QFile::exists(site(QStringLiteral("index.htm"))));
    EXPECT_EQ(setting("www_path"), QStringLiteral("нет\\такой"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("нет\\такой "));
}

TEST_F(WebRunTest, YesWithoutWwwEndsTheRun) {
    QDir(dir_.file(QStringLiteral("www"))).removeRecursively();
    frmPrintW w;
    w.Text1->setText(QStringLiteral("x"));
    ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w.Command1_Click();
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[1].text,
              QStringLiteral("Папка \"www\" не найдена. Невозможно сформировать веб-страницы."));
    EXPECT_EQ(script.asked()[1].style, ui::vbExclamation);
    EXPECT_EQ(StatusText(), QStringLiteral("Веб-страницы не сформированы."));
}

TEST_F(WebRunTest, TheSiteFolderIsTakenAsTyped) {
    QTemporaryDir absolute;
    QDir().mkpath(dir_.file(QStringLiteral("site/one")));
    QDir().mkpath(dir_.file(QStringLiteral("Д:/сайт")));
    QDir().mkpath(dir_.file(QStringLiteral("1:/site")));
    const struct {
        QString typed;
        QString index;  // empty: the folder question comes
    } cases[] = {
        {QStringLiteral("site\\one\\"), dir_.file(QStringLiteral("site/one/index.htm"))},
        {QStringLiteral(" site/one "), dir_.file(QStringLiteral("site/one/index.htm"))},
        {absolute.path(), absolute.path() + QStringLiteral("/index.htm")},
        {QStringLiteral("   "), site(QStringLiteral("index.htm"))},
        // Another machine's drive or share is never reached by that name.
        {QStringLiteral("C:\\site"), QString()},
        {QStringLiteral("\\\\server\\site"), QString()},
        // A colon after a letter outside the Latin ones, or after a digit, names no drive: a folder here.
        {QStringLiteral("Д:\\сайт"), dir_.file(QStringLiteral("Д:/сайт/index.htm"))},
        {QStringLiteral("1:\\site"), dir_.file(QStringLiteral("1:/site/index.htm"))},
        {QStringLiteral("../") + QFileInfo(dir_.path()).fileName() + QStringLiteral("/site/one"),
         dir_.file(QStringLiteral("site/one/index.htm"))},
    };
    setSetting("www_pub", QStringLiteral("0000001"));
    for (const auto& c : cases) {
        g_opened.clear();
        frmPrintW w;
        w.Text1->setText(c.typed);
        ui::Script script;
        if (c.index.isEmpty()) script.add(ui::button(ui::vbNo)), script.add(ui::button(ui::vbOK));
        w.Command1_Click();
        if (c.index.isEmpty()) {
            EXPECT_EQ(script.asked().size(), 2u) << c.typed.toStdString();
            continue;
        }
        EXPECT_TRUE(script.asked().empty()) << c.typed.toStdString();
        EXPECT_EQ(g_opened, QStringList{QDir::cleanPath(c.index)}) << c.typed.toStdString();
        EXPECT_TRUE(QFile::exists(c.index)) << c.typed.toStdString();
    }
}

TEST_F(WebRunTest, AFolderWithoutStyleSheetsLogsTheCopyErrorAndTheSectionsStillRun) {
    QFile::remove(tpl(QStringLiteral("style.css")));
    setSetting("www_pub", QStringLiteral("1000001"));
    frmPrintW w;
    w.Command1_Click();
    const QString log = w.Text2->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Возникла ошибка при копировании файлов: 53 "))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Создание страниц-списков...\n") + kReplacing +
                             QStringLiteral("\nЗавершено с ошибками.\n")))
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(site(QStringLiteral("index.htm"))));
    EXPECT_FALSE(QFile::exists(site(QStringLiteral("images"))));
    EXPECT_TRUE(QFile::exists(site(QStringLiteral("bp.htm"))));
}

// A style sheet the disk has no room for: the log names the file that could not be copied and why, no index page is
// written in place of the old one, and the run ends with errors.
TEST_F(WebRunTest, AStyleSheetTheDiskHasNoRoomForIsNamedInTheLog) {
    testutil::writeFile(tpl(QStringLiteral("style.css")), QByteArray(64 * 1024, ' ') + "body {}\n");
    setSetting("www_pub", QStringLiteral("0000001"));
    frmPrintW w;
    {
        testutil::DiskFullAfter full(16 * 1024);
        w.Command1_Click();
    }
    const QString log = w.Text2->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Возникла ошибка при копировании файлов: 75 "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QDir::toNativeSeparators(tpl(QStringLiteral("style.css"))))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Завершено с ошибками.\n"))) << log.toStdString();
    EXPECT_FALSE(QFile::exists(site(QStringLiteral("index.htm"))));
}

TEST_F(WebRunTest, AMissingIndexTemplateIsLoggedAndLeavesNoEmptyPage) {
    QFile::remove(tpl(QStringLiteral("index.htm")));
    setSetting("www_pub", QStringLiteral("0000001"));
    frmPrintW w;
    w.Command1_Click();
    EXPECT_EQ(w.Text2->toPlainText(), QStringLiteral("Файл шаблона не найден: ") +
                                          dir_.file(QStringLiteral("Веб-шаблоны/index.htm")) + u'\n' + kReplacing +
                                          QStringLiteral("\nЗавершено с ошибками.\n"));
    EXPECT_FALSE(QFile::exists(site(QStringLiteral("index.htm"))));
    EXPECT_TRUE(QFile::exists(site(QStringLiteral("images/graf0.gif"))));
}

TEST_F(WebRunTest, ChoicesAreStoredOnlyByARun) {
    {
        frmPrintW w;
        w.Text1->setText(QStringLiteral("site"));
        w.Cm2->setCurrentIndex(1);
        w.Check1[2]->setChecked(false);
        w.CancelButton_Click();
    }
    for (const char* key : {"www_path", "www_Cm2", "www_chk3", "www_chk3.1", "www_pub"})
        EXPECT_EQ(setting(key), QStringLiteral("<none>")) << key;

    QDir().mkpath(dir_.file(QStringLiteral("site")));
    frmPrintW w;
    w.Text1->setText(QStringLiteral(" site "));
    w.Cm2->setCurrentIndex(1);
    w.Chk3[0]->setChecked(true);
    w.Chk3[1]->setChecked(true);
    for (int i = 0; i < 6; ++i) w.Check1[i]->setChecked(false);
    w.Check1[6]->setCheckState(Qt::PartiallyChecked);
    ui::Script none;
    w.Command1_Click();
    EXPECT_EQ(setting("www_path"), QStringLiteral("site"));
    EXPECT_EQ(setting("www_Cm2"), QStringLiteral("1"));
    EXPECT_EQ(setting("www_chk3"), QStringLiteral("1"));
    EXPECT_EQ(setting("www_chk3.1"), QStringLiteral("1"));
    EXPECT_EQ(setting("www_pub"), QStringLiteral("0000002"));
    // A grey box still opens the site; the index page is UTF-8 as chosen.
    EXPECT_EQ(g_opened, QStringList{dir_.file(QStringLiteral("site/index.htm"))});
    const QString index = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("site/index.htm"))));
    EXPECT_TRUE(index.contains(QStringLiteral("charset=UTF-8"))) << index.toStdString();
    EXPECT_TRUE(index.contains(QStringLiteral("преподаватели")));
}

TEST_F(WebRunTest, ADateChangeIsStoredByTheTimerAndRecalculatesTheTotals) {
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 12, 31));
    const int idn = addWorkload(1, 1, 40, QDate(2026, 9, 1), QDate(2026, 12, 31));
    addLesson(idn, QDate(2026, 9, 8), 1, 0, false, 1, 1);
    CalcItogi(0, 0, 0);
    ASSERT_EQ(workload(idn, "CUR").toDouble(), 0);

    frmPrintW w;
    w.DTPicker1->setDate(QDate(2026, 9, 10));
    EXPECT_EQ(w.WorkDate, QDate(2026, 9, 10));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1800);
    EXPECT_TRUE(w.Timer1->isSingleShot());
    EXPECT_EQ(datr().toDate(), QDate(2026, 9, 7));
    EXPECT_EQ(w.Метка2[0]->toolTip(), QStringLiteral("Неделя: ") + QString::number(NomNed(QDate(2026, 9, 10))));

    w.Timer1_Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_EQ(datr().toDate(), QDate(2026, 9, 10));
    EXPECT_EQ(workload(idn, "CUR").toDouble(), 2);
}

TEST_F(WebRunTest, TheDateTimerNeverFiresInsideARun) {
    // The run turns the event loop at every page: a date waiting for the timer is stored before the run starts
    // (through the tool bar's print key too), and no timer is left to store it again inside or after the run.
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    setSetting("www_pub", QStringLiteral("1111111"));
    frmPrintW w;
    w.DTPicker1->setDate(QDate(2026, 9, 21));
    w.Timer1->setInterval(0);
    w.Timer1->start();
    int stores = 0;
    const QMetaObject::Connection counted = QObject::connect(w.Timer1, &QTimer::timeout, [&] { ++stores; });
    w.bPrint_click();
    EXPECT_EQ(datr().toDate(), QDate(2026, 9, 21));
    EXPECT_FALSE(w.Timer1->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(stores, 0);
    QObject::disconnect(counted);
}

// A day typed into the date box and a button clicked at once, as a user does it: «Начать» builds the site for the
// typed day and leaves it the working date (stored, in the main window's status line), not the date before it
// until a timer that may never come; «Отмена» closes the window with the typed day stored as well.
TEST_F(WebRunTest, ADayTypedAndAButtonClickedAtOnceIsTheWorkingDate) {
    setRasp("DATR", QDate(2026, 9, 1));
    setSetting("www_pub", QStringLiteral("0001000"));
    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->ShowWorkingDate();
    ASSERT_EQ(main->panelDate->text(), QStringLiteral("01.09.2026"));
    const struct {
        const char* button;
        bool run;
    } cases[] = {{"Начать", true}, {"Отмена", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        setRasp("DATR", QDate(2026, 9, 1));
        main->ShowWorkingDate();
        QFile::remove(site(QStringLiteral("hp.htm")));
        QPointer<frmPrintW> w = new frmPrintW;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        ASSERT_EQ(w->DTPicker1->date(), QDate(2026, 9, 1));
        progtest::enterDate(w->DTPicker1, progtest::DateEntry::ClickSelectAll);
        QTest::keyClicks(w->DTPicker1, QStringLiteral("07.09.2026"));
        ui::Script script;
        if (c.run) script.add(ui::button(ui::vbOK));
        QTest::mouseClick(c.run ? w->Command1 : w->CancelButton, Qt::LeftButton);
        EXPECT_EQ(script.messages(), c.run ? QStringList{kDoneBox} : QStringList());
        EXPECT_EQ(WorkingDate(), QDate(2026, 9, 7));
        EXPECT_EQ(datr().toDate(), QDate(2026, 9, 7));
        EXPECT_EQ(main->panelDate->text(), QStringLiteral("07.09.2026"));
        if (c.run) {
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->Timer1->isActive());
            const QString day = webtest::readPage(site(QStringLiteral("hp.htm")));
            EXPECT_TRUE(day.contains(QStringLiteral("<li class=zgr>07.09.2026 Пн</li>"))) << day.toStdString();
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        delete w;
        // Nothing left to store the date later.
        QCoreApplication::processEvents();
        EXPECT_EQ(datr().toDate(), QDate(2026, 9, 7));
    }
    delete main;
}

// The engine refusing the new working date: the failure is in the usage log, the settings row's edit is given up,
// and the next change of the date is stored.
TEST_F(WebRunTest, AWorkingDateTheFileRefusesIsLoggedAndTheNextOneIsStored) {
    const auto refuse = [](bool on) {
        const char* sql = on ? "CREATE TEMP TRIGGER planted_refusal BEFORE UPDATE ON main.RASP BEGIN "
                               "SELECT RAISE(ABORT, 'planted failure'); END;"
                             : "DROP TRIGGER planted_refusal;";
        return sqlite3_exec(DB->handle(), sql, nullptr, nullptr, nullptr);
    };
    const auto log = [this] { return QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger")))); };
    QPointer<frmPrintW> w = new frmPrintW;
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    ASSERT_EQ(refuse(true), SQLITE_OK);
    progtest::typeDate(w->DTPicker1, QStringLiteral("14.09.2026"), Qt::Key_Tab);
    ASSERT_EQ(w->WorkDate, QDate(2026, 9, 14));
    QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 10000);
    EXPECT_EQ(datr().toDate(), QDate(2026, 9, 7));
    // The row shows what the file holds, not the date refused, and no edit waits on it.
    EXPECT_EQ(rsRasp->EditMode(), dao::dbEditNone);
    EXPECT_EQ(WorkingDate(), QDate(2026, 9, 7));
    const QString logged = log();
    EXPECT_TRUE(logged.contains(QStringLiteral("Пропущена ошибка")) && logged.contains(QStringLiteral("frmPrintW.cpp")))
        << logged.toStdString();
    ASSERT_EQ(refuse(false), SQLITE_OK);
    progtest::typeDate(w->DTPicker1, QStringLiteral("21.09.2026"), Qt::Key_Tab);
    QTRY_VERIFY_WITH_TIMEOUT(!w->Timer1->isActive(), 10000);
    EXPECT_EQ(datr().toDate(), QDate(2026, 9, 21));
    EXPECT_EQ(WorkingDate(), QDate(2026, 9, 21));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete w;
}

}  // namespace

namespace {

// Publishing onto a disk that fills up: the files that could not be written are in the log with their reason, the
// run ends with an error box saying how many were not written (not with «Создание веб-страниц завершено.»), and no
// half-written file is left in the site folder.
TEST_F(WebRunTest, APublishingThatCouldNotWriteEveryFileSaysSoAndLeavesNothingHalfWritten) {
    setSetting("www_pub", QStringLiteral("1111110"));
    frmPrintW w;
    w.show();
    ui::Script script{ui::button(ui::vbOK)};
    {
        testutil::DiskFullAfter full(1500);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }
    ASSERT_EQ(script.asked().size(), 1u);
    const QString box = script.asked()[0].text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("Создание веб-страниц завершено с ошибками: не записано файлов: ")))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral(". Что не сделано и почему, указано в протоколе."))) << box.toStdString();
    EXPECT_EQ(script.asked()[0].style & 0x70, ui::vbCritical);
    EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено с ошибками."));
    const QString log = w.Text2->toPlainText();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Завершено с ошибками.\n"))) << log.toStdString();
    // Some pages were written, and no page stands in the folder cut short or under a temporary name.
    QDirIterator it(site(QString()), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        EXPECT_FALSE(f.fileName().startsWith(u'.')) << f.filePath().toStdString();
        if (f.suffix() == u"htm") {
            ++pages;
            EXPECT_TRUE(webtest::readPage(f.filePath()).contains(QStringLiteral("</html>"), Qt::CaseInsensitive))
                << f.filePath().toStdString();
        }
    }
    EXPECT_GT(pages, 0);
}

// Every file under `folder` by relative path, with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), testutil::readFile(path));
    }
    return out;
}

// The new site takes the old one's place in one exchange of names or, on a disk that cannot exchange them, in two
// renames: the old site aside, the new one in. Where the system refuses them the old site is under its name again
// and the box says so; only when the way back is refused too does the old site stay aside, under the name the box
// gives, and no later start takes it for a leftover.
TEST_F(WebRunTest, ASiteThatCannotTakeTheOldOnesPlaceLeavesTheOldSiteUnderItsName) {
    setSetting("www_pub", QStringLiteral("1000000"));
    const QString www = QDir::cleanPath(site(QString()));
    const QString aside = dir_.file(QStringLiteral(".~raspisanie.%1.www.site.old").arg(::getpid()));
    const QString refusal = QStringLiteral("Не удалось заменить папку сайта ") + QDir::toNativeSeparators(www) +
                            QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EACCES));
    const struct {
        const char* name;
        std::set<int>
            refused;  // the renames of the swap that fail, in order: the exchange, old aside, new in, old back
        QString box;  // empty: the new site is in place and the run ends as usual
    } cases[] = {
        {"the exchange", {1}, {}},
        {"the exchange and the old site's step aside",
         {1, 2},
         refusal + QStringLiteral(". Прежний сайт оставлен на месте, новые страницы не опубликованы.")},
        {"the exchange and the new site's step in",
         {1, 3},
         refusal + QStringLiteral(". Прежний сайт возвращён на место, новые страницы не опубликованы.")},
        {"every rename",
         {1, 3, 4},
         refusal + QStringLiteral(". Прежний сайт не удалось вернуть на место, он сохранён в папке ") +
             QDir::toNativeSeparators(aside) + u'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(www).removeRecursively();
        QDir().mkpath(www);
        testutil::writeFile(site(QStringLiteral("index.htm")), "<html>прежний сайт</html>");
        testutil::writeFile(site(QStringLiteral("bp1.htm")), "<html>прежняя страница</html>");
        const QMap<QString, QByteArray> old = filesOf(www);
        int call = 0;
        web::setRenameFault([&](const QString&, const QString&, bool) { return c.refused.count(++call) ? EACCES : 0; });
        frmPrintW w;
        w.show();
        ui::Script script{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        web::setRenameFault({});
        ASSERT_EQ(script.asked().size(), 1u);
        if (c.box.isEmpty()) {
            EXPECT_EQ(script.asked()[0].text, kDoneBox);
            EXPECT_TRUE(webtest::readPage(site(QStringLiteral("index.htm"))).contains(QStringLiteral("2024-2024")));
            EXPECT_TRUE(QFileInfo::exists(site(QStringLiteral("bp.htm"))));
        } else {
            EXPECT_EQ(script.asked()[0].text, c.box);
            EXPECT_EQ(script.asked()[0].style & 0x70, ui::vbCritical);
            EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено с ошибками."));
            EXPECT_TRUE(w.Text2->toPlainText().contains(c.box)) << w.Text2->toPlainText().toStdString();
        }
        if (c.refused.count(4)) {
            EXPECT_FALSE(QFileInfo::exists(www));
            EXPECT_EQ(filesOf(aside), old);
            // A later start, once this run's process is gone, keeps it.
            const QString later = dir_.file(QStringLiteral(".~raspisanie.2147483646.www.site.old"));
            ASSERT_TRUE(QDir().rename(aside, later));
            EXPECT_EQ(ownfiles::RemoveLeftoverSites(dir_.path()), 0);
            EXPECT_EQ(filesOf(later), old);
            QDir(later).removeRecursively();
        } else if (!c.box.isEmpty()) {
            EXPECT_EQ(filesOf(www), old);
        }
        // Nothing of the run is left beside the site.
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// «Отмена» clicked while the site is being written (at a turn of the event loop inside the run, the progress bar part
// way through the list pages): the run stops at its next page and goes no further, nothing of it is published (the
// old site stays byte for byte), the status line says the pages were not made, no box is shown, and the window closes
// as the button says, at once: the folder the run wrote beside the site is still there when it closes, and goes
// after it, with nothing of the run left beside the site. A click on «Начать» inside the run starts nothing.
TEST_F(WebRunTest, CancelInsideARunStopsItAndLeavesTheOldSiteWhole) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    setSetting("www_pub", QStringLiteral("1111110"));
    const QString www = QDir::cleanPath(site(QString()));
    testutil::writeFile(site(QStringLiteral("index.htm")), "<html>прежний сайт</html>");
    testutil::writeFile(site(QStringLiteral("bp1.htm")), "<html>прежняя страница</html>");
    const QMap<QString, QByteArray> old = filesOf(www);
    QPointer<frmPrintW> w = new frmPrintW;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    int clickedAt = -1;
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            if (clickedAt >= 0 || !LongCommand::Running() || !w || w->PBar1->value() < 2) return;
            clickedAt = w->PBar1->value();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        });
    // What stands beside the site when the window closes.
    struct AtClose : QObject {
        QDir folder;
        QStringList staged;
        bool closed = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide && !closed) {
                closed = true;
                staged = folder.entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden);
            }
            return false;
        }
    } atClose;
    atClose.folder = QDir(dir_.path());
    w->installEventFilter(&atClose);
    ui::Script script;
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QObject::disconnect(awake);
    EXPECT_GE(clickedAt, 2) << "no turn of the event loop with the bar moved";
    EXPECT_TRUE(atClose.closed);
    EXPECT_EQ(atClose.staged.size(), 1) << "the window waited for the written pages to be removed";
    EXPECT_EQ(web::RemovingLater().size(), 1);
    EXPECT_EQ(script.messages(), QStringList());
    ASSERT_TRUE(w);
    const QString log = w->Text2->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("Создание страниц-списков...")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Создание страниц основного расписания..."))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Завершено"))) << log.toStdString();
    EXPECT_EQ(StatusText(), QStringLiteral("Веб-страницы не сформированы."));
    EXPECT_EQ(filesOf(www), old);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    delete w;
    EXPECT_TRUE(QTest::qWaitFor([] { return web::RemovingLater().isEmpty(); }, 60000));
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    EXPECT_EQ(filesOf(www), old);
}

// «Отмена» clicked while a section's pages are written (one section chosen at a time, the click at a turn of the event
// loop once the section has begun): the progress bar moves on by the page the section is on at most (the one-day
// section, whose pages are read a whole kind at a time, by none), the run goes no further and publishes nothing, and
// the status line says the pages were not made.
TEST_F(WebRunTest, CancelInsideEachSectionStopsItAtThePageItIsOn) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    for (int i = 1; i <= 4; ++i) {
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?)", {i, QStringLiteral("Преподаватель %1").arg(i)});
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM) VALUES (?, ?)", {i, QStringLiteral("Г-%1").arg(i)});
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI) VALUES (?, ?)", {i, QString::number(100 + i)});
        addWorkload(i, i, 36, QDate(2026, 9, 1), QDate(2026, 12, 31));
    }
    testutil::writeFile(site(QStringLiteral("index.htm")), "<html>прежний сайт</html>");
    const QMap<QString, QByteArray> old = filesOf(QDir::cleanPath(site(QString())));
    const struct {
        const char* pub;
        const char* line;  // the section's line in the window's log
        int most;          // pages the bar may move on by after the click
    } cases[] = {
        {"0100000", "Создание страниц основного расписания...", 1},
        {"0001000", "Создание страниц расписания на день...", 0},
        {"0000100", "Создание страниц выполнения нагрузки...", 1},
        {"0000010", "Создание страниц журнала занятий...", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        setSetting("www_pub", QString::fromLatin1(c.pub));
        QPointer<frmPrintW> w = new frmPrintW;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        const QString line = QString::fromUtf8(c.line);
        bool clicked = false;
        int steps = 0, shown = w->PBar1->value();
        QObject::connect(w->PBar1, &QProgressBar::valueChanged, w.data(), [&](int v) {
            if (clicked && v > shown) ++steps;
            shown = v;
        });
        const QMetaObject::Connection awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
                if (clicked || !LongCommand::Running() || !w || !w->Text2->toPlainText().contains(line)) return;
                clicked = true;
                QTest::mouseClick(w->CancelButton, Qt::LeftButton);
            });
        ui::Script script;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QObject::disconnect(awake);
        ASSERT_TRUE(clicked) << "no turn of the event loop inside the section";
        ASSERT_TRUE(w);
        EXPECT_LE(steps, c.most);
        const QString log = w->Text2->toPlainText();
        EXPECT_FALSE(log.contains(QStringLiteral("Завершено"))) << log.toStdString();
        EXPECT_EQ(StatusText(), QStringLiteral("Веб-страницы не сформированы."));
        EXPECT_EQ(script.messages(), QStringList());
        delete w.data();
        EXPECT_TRUE(QTest::qWaitFor([] { return web::RemovingLater().isEmpty(); }, 60000));
        EXPECT_EQ(filesOf(QDir::cleanPath(site(QString()))), old);
    }
}

// «Отмена» clicked while the new site takes the old one's place. Once the new site is on the disk and the old one not
// yet touched, the click is heard: nothing is published (the old site byte for byte), the status line says the pages
// were not made, no box, and the window closes. Once the two names are exchanged the run cannot be taken back: the
// button is no longer offered, the log and the status line say the site is being replaced, the click does nothing,
// the run ends as done, and the window stays after the box is answered.
TEST_F(WebRunTest, CancelDuringTheSwapIsHeardOrCannotBePressed) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    setSetting("www_pub", QStringLiteral("1000000"));
    const QString www = QDir::cleanPath(site(QString()));
    const QString replacing = kReplacing;
    const struct {
        const char* name;
        web::SwapMoment moment;
        bool heard;
    } cases[] = {
        {"the new site on the disk, the old one untouched", web::SwapMoment::Durable, true},
        {"the names exchanged", web::SwapMoment::Exchanged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(www).removeRecursively();
        QDir().mkpath(www + QStringLiteral("/свои"));
        testutil::writeFile(site(QStringLiteral("index.htm")), "<html>прежний сайт</html>");
        testutil::writeFile(site(QStringLiteral("bp.htm")), "<html>прежняя страница</html>");
        testutil::writeFile(site(QStringLiteral("свои/заметки.txt")), "файл пользователя");
        const QMap<QString, QByteArray> old = filesOf(www);
        QPointer<frmPrintW> w = new frmPrintW;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        bool clicked = false, offered = true;
        QString said;
        web::setSwapProbe([&](web::SwapMoment m) {
            if (m != c.moment || !w) return;
            clicked = true;
            offered = w->CancelButton->isEnabled();
            said = StatusText();
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        });
        const auto noProbe = qScopeGuard([] { web::setSwapProbe(nullptr); });
        ui::Script script{ui::button(ui::vbOK)};
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        ASSERT_TRUE(clicked) << "the swap never reached the moment";
        ASSERT_TRUE(w);
        const QString log = w->Text2->toPlainText();
        if (c.heard) {
            EXPECT_TRUE(offered) << "«Отмена» was not offered before the old site changed";
            EXPECT_TRUE(filesOf(www) == old) << "the old site changed after «Отмена» was heard";
            EXPECT_EQ(StatusText(), QStringLiteral("Веб-страницы не сформированы."));
            EXPECT_EQ(script.messages(), QStringList());
            EXPECT_FALSE(log.contains(QStringLiteral("Завершено"))) << log.toStdString();
            EXPECT_FALSE(w->isVisible()) << "the window stayed after «Отмена» was heard";
        } else {
            EXPECT_FALSE(offered) << "«Отмена» could be pressed while the site was being replaced";
            EXPECT_EQ(said, replacing);
            EXPECT_TRUE(log.contains(replacing)) << log.toStdString();
            EXPECT_EQ(script.messages(), QStringList{kDoneBox});
            EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено успешно."));
            EXPECT_NE(filesOf(www).value(QStringLiteral("bp.htm")), old.value(QStringLiteral("bp.htm")));
            EXPECT_EQ(filesOf(www).value(QStringLiteral("свои/заметки.txt")), QByteArray("файл пользователя"));
            EXPECT_TRUE(w->isVisible()) << "the window closed for a click the run could no longer hear";
            EXPECT_TRUE(w->CancelButton->isEnabled()) << "after the run the button closes the window again";
        }
        delete w.data();
        EXPECT_TRUE(QTest::qWaitFor([] { return web::RemovingLater().isEmpty(); }, 60000));
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// A site folder that is a disk of its own cannot change places with a folder beside it: before writing a page the
// run says so and what a run cut short would leave, and writes into the folder itself only when told to go on.
TEST_F(WebRunTest, ASiteFolderThatIsADiskOfItsOwnIsWrittenInPlaceOnlyAfterTheQuestion) {
    testutil::Tmpfs disk(site(QString()), 64 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why().toStdString();
    setSetting("www_pub", QStringLiteral("1000000"));
    const QString question =
        QStringLiteral("Папку веб-сайта \"") + QDir::toNativeSeparators(QDir::cleanPath(site(QString()))) +
        QStringLiteral(
            "\" нельзя заменить целиком: она — отдельный диск (точка подключения). Страницы будут записаны "
            "прямо в неё, одна за другой; если создание веб-страниц прервётся (программа будет закрыта, "
            "отключится питание), в папке останутся вперемешку новые и прежние страницы, и ссылки новых "
            "могут вести на прежние. Продолжить?");
    const struct {
        int answer;
        QStringList asked;
        bool written;
    } cases[] = {
        {ui::vbNo, {question}, false},
        {ui::vbYes, {question, kDoneBox}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        frmPrintW w;
        w.show();
        ui::Script script{ui::button(c.answer), ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(script.messages(), c.asked);
        EXPECT_EQ(script.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        EXPECT_EQ(QFileInfo::exists(site(QStringLiteral("bp.htm"))), c.written);
        EXPECT_EQ(StatusText(), c.written ? QStringLiteral("Создание веб-страниц завершено успешно.")
                                          : QStringLiteral("Веб-страницы не сформированы."));
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// What a page writer killed half way leaves in the site folder (its hidden name, a writer that is gone, this
// computer) is removed by the cleanup; a file under such a name that holds no page, another program's or the user's,
// stays as it is.
TEST(WebLeftovers, TheCleanupRemovesCutPagesAndKeepsWhatIsNoPage) {
    QTemporaryDir site;
    const QString gone = QStringLiteral(".~raspisanie.2147483646@") + ownfiles::MachineTag() + u'.';
    const QByteArray page = testutil::readFile(webtest::shippedTemplates() + QStringLiteral("/b.htm"));
    const struct {
        const char* name;
        QByteArray bytes;
        bool removed;
    } cases[] = {
        {"bp1.htm.part", QByteArray(), true},
        {"bp2.htm.part", page.left(page.size() / 2), true},
        {"bp3.htm.part", "\xEF\xBB\xBF\r\n" + page.left(100), true},
        {"bp4.htm.part", "Заметки к расписанию на осень: <b>не забыть</b>", false},
        {"bp5.htm.part", "\xEF\xBB\xBFЗаметки", false},
        {"bp6.htm.part", QByteArray("GIF89a\x01\x00\x01\x00", 10) + QByteArray(40, '\0'), false},
        {"bp7.htm.part", QByteArray(64, '\0'), false},
    };
    for (const auto& c : cases) testutil::writeFile(site.filePath(gone + QString::fromLatin1(c.name)), c.bytes);
    int removed = 0;
    for (const auto& c : cases) removed += c.removed ? 1 : 0;
    EXPECT_EQ(ownfiles::RemoveLeftovers(site.path(), ownfiles::Kind::WebPage), removed);
    for (const auto& c : cases) {
        const QString path = site.filePath(gone + QString::fromLatin1(c.name));
        EXPECT_EQ(QFileInfo::exists(path), !c.removed) << c.name;
        if (!c.removed) {
            EXPECT_EQ(testutil::readFile(path), c.bytes) << c.name;
        }
    }
}

}  // namespace
