// Start-up and shut-down: the crash marker, the command-line switch, the database step's failure, the
// program password, and the main window's placement and bars kept from one run to the next.
#include <sys/stat.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <stdexcept>

#include "data/status.h"
#include "platform/compat/vberror.h"
#include "mainwin_fixture.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/ui/ui.h"
#include "shell/password.h"
#include "tmpfs.h"
#include "watchdog.h"

using namespace mainwin;
using settings::GetSetting;
using settings::SaveSetting;

namespace {

class StartupTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        setDatabaseStep([this](const QString& path) {
            ++databaseCalls;
            EXPECT_TRUE(path.isEmpty());
            return databaseOk;
        });
    }
    void noTips() { SaveSetting(QStringLiteral("User"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0")); }
    // The main window's stored place and size, in twips.
    void storePlace(int left, int top, int width, int height) {
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QString::number(left));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QString::number(top));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QString::number(width));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QString::number(height));
    }
    QString setting(const char* section, const char* key) {
        return GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    void closeMain() {
        frmMain* m = frmMain::instance();
        ASSERT_NE(m, nullptr);
        m->close();
        flushDeletes();
        EXPECT_EQ(frmMain::instance(), nullptr);
    }
    int databaseCalls = 0;
    bool databaseOk = true;
};

TEST_F(StartupTest, FirstStartPlacesTheWindowAtTheDefaultShareAndMarksTheRun) {
    // The tip of the day is wanted on a first start.
    ui::Script s{ui::dialog([](QDialog*) { return int(QDialog::Rejected); })};
    ASSERT_TRUE(Main({}));
    EXPECT_EQ(s.unanswered(), 0u);
    frmMain* m = frmMain::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(AppStarted);
    EXPECT_EQ(BadExit, 0);
    EXPECT_FALSE(PrintBig);
    EXPECT_EQ(setting("User", "AppClose"), QStringLiteral("1"));

    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // 10 % margins on the left and top, 80 % of the work area, whole pixels of whole twips.
    EXPECT_EQ(m->pos(), QPoint(qRound((a.left() * 15 + 0.1 * a.width() * 15) / 15),
                               qRound((a.top() * 15 + 0.1 * a.height() * 15) / 15)));
    EXPECT_EQ(m->size(), QSize(qRound(0.8 * a.width()), qRound(0.8 * a.height())));
    EXPECT_FALSE(m->isMaximized());

    EXPECT_TRUE(m->tbToolBar->isVisible());
    EXPECT_FALSE(m->tbSpr->isVisible());
    EXPECT_FALSE(m->toolButton(QStringLiteral("keySpr"))->isChecked());
    EXPECT_TRUE(m->sbStatusBar->isVisible());
    EXPECT_EQ(m->panelStatus->text(), QStringLiteral("Готово"));
    EXPECT_FALSE(m->toolButton(QStringLiteral("Undo"))->isEnabled());
    EXPECT_EQ(m->toolButton(QStringLiteral("Undo"))->toolTip(), QStringLiteral("Нельзя отменить"));
    EXPECT_EQ(m->toolButton(QStringLiteral("Redo"))->toolTip(), QStringLiteral("Нельзя вернуть"));
    // No manual and no assistant page beside the program.
    EXPECT_FALSE(m->toolButton(QStringLiteral("keyHelp"))->isEnabled());
    EXPECT_FALSE(m->toolButton(QStringLiteral("keyStart"))->isVisible());
    EXPECT_FALSE(m->toolButton(QStringLiteral("keyRef"))->isVisible());
    EXPECT_EQ(MsgDefBtn, 256);
    EXPECT_TRUE(ShowZan && ShowPodch && QuickFind);
    for (bool flag : Podtv) EXPECT_FALSE(flag);
    for (const char* folder : {"Архив", "Документы", "www"})
        EXPECT_TRUE(QFileInfo(dir.file(QString::fromUtf8(folder))).isDir()) << folder;
    EXPECT_TRUE(m->windowTitle().startsWith(QStringLiteral("Ливорта-расписание ВУЗ - ")));
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыта программа ")), 1);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыто главное окно")), 1);
    // A start passes over no error.
    EXPECT_EQ(logCount(dir, QStringLiteral("Пропущена ошибка")), 0)
        << testutil::readFile(dir.file(QStringLiteral("logger"))).toStdString();
    EXPECT_EQ(TermName[0], QStringLiteral("Преподаватель"));
    EXPECT_EQ(Colors[5], 0x0065FF);

    closeMain();
    EXPECT_EQ(setting("User", "AppClose"), QStringLiteral("0"));
    EXPECT_EQ(setting("Settings", "Tool0"), QStringLiteral("True"));
    EXPECT_EQ(setting("Settings", "Tool1"), QStringLiteral("False"));
    EXPECT_EQ(setting("Settings", "StBar"), QStringLiteral("True"));
    EXPECT_EQ(setting("Settings", "MainState"), QStringLiteral("0"));
    EXPECT_EQ(setting("Settings", "MainWidth"), QString::number(qRound(0.8 * a.width()) * 15));
}

TEST_F(StartupTest, TheCrashMarkerOfThePreviousRunIsReadAsANumber) {
    noTips();
    const struct {
        const char* stored;
        int badExit;
    } cases[] = {{"1", 1}, {"0", 0}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases) {
        SaveSetting(QStringLiteral("User"), QStringLiteral("AppClose"), QString::fromLatin1(c.stored));
        databaseOk = false;
        EXPECT_FALSE(Main({}));
        EXPECT_EQ(BadExit, c.badExit) << c.stored;
        EXPECT_EQ(setting("User", "AppClose"), QStringLiteral("1"));
    }
}

namespace {
struct PaintSeen : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};
}  // namespace

// The start's settings (the crash marker first of all) reach the disk once the main window is painted, not when the
// program first waits: their synced write would hold the first paint back. A window the desktop does not paint for
// a while does not keep them from the disk: they are written two seconds after the window was shown.
TEST_F(StartupTest, TheStartsSettingsReachTheDiskOnceTheWindowIsPainted) {
    const QString ini = dir.file("settings.ini");
    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "painted" : "never painted");
        noTips();
        settings::Flush();
        QFile::remove(ini);
        const int before = settings::FileWrites();
        ASSERT_TRUE(Main({}));
        frmMain* m = frmMain::instance();
        ASSERT_NE(m, nullptr);
        // Not painted until the program has waited for the user once (taken off the screen, the loop run until it
        // would block).
        m->hide();
        QEventLoop waiting;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &waiting,
                         [&] { waiting.quit(); });
        waiting.exec();
        EXPECT_EQ(settings::FileWrites(), before) << "written before the window was painted";
        EXPECT_FALSE(QFileInfo::exists(ini));
        if (painted) {
            // Written as soon as the paint is done, without waiting for the two seconds.
            PaintSeen seen;
            m->installEventFilter(&seen);
            m->show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return seen.painted; }));
            QCoreApplication::processEvents();
            EXPECT_GT(settings::FileWrites(), before) << "not written once painted";
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return settings::FileWrites() > before; }, 10000));
        }
        EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("User/AppClose")).toString(),
                  QStringLiteral("1"));
        closeMain();
    }
}

// A settings file edited by hand, with words where yes/no values belong: no box at start, each setting takes its
// default and leaves one line in the usage log, and the main window opens.
TEST_F(StartupTest, YesNoSettingsWrittenWrongTakeTheirDefaults) {
    const QString ini = dir.file("правленый вручную.ini");
    testutil::writeFile(ini, "[User]\nShow%20Tips%20at%20Startup=0\nUvelpech=maybe\nRDf=oui\nShZ=нет\n");
    settings::setStorePath(ini);
    PrintBig = true;
    ShowZan = false;
    ui::Script s;
    ASSERT_TRUE(Main({}));
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join('\n').toStdString();
    EXPECT_FALSE(PrintBig);
    EXPECT_EQ(MsgDefBtn, 256);
    EXPECT_TRUE(ShowZan);
    for (const char* line : {"Параметр User\\Uvelpech не прочитан (\"maybe\"), взято значение по умолчанию False",
                             "Параметр User\\RDf не прочитан (\"oui\"), взято значение по умолчанию False",
                             "Параметр User\\ShZ не прочитан (\"нет\"), взято значение по умолчанию True"})
        EXPECT_EQ(logCount(dir, QString::fromUtf8(line)), 1) << line;
    closeMain();
}

// The questions to confirm (one flag each, in a row of seven) and the default answer of the program's questions are
// read as the main window loads; a row too short for all seven confirms none, as on a first start.
TEST_F(StartupTest, TheConfirmationFlagsAndTheDefaultAnswerAreReadAtTheStart) {
    noTips();
    const struct {
        const char* flags;
        const char* defaultYes;
        QList<bool> confirmed;
        int defaultButton;
    } cases[] = {
        {"1010011", "1", {true, false, true, false, false, true, true}, 0},
        {"11", "0", {false, false, false, false, false, false, false}, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        SaveSetting(QStringLiteral("User"), QStringLiteral("ReQ"), QString::fromLatin1(c.flags));
        SaveSetting(QStringLiteral("User"), QStringLiteral("RDf"), QString::fromLatin1(c.defaultYes));
        std::fill(std::begin(Podtv), std::end(Podtv), true);
        ASSERT_TRUE(Main({}));
        EXPECT_EQ(QList<bool>(std::begin(Podtv), std::end(Podtv)), c.confirmed);
        EXPECT_EQ(MsgDefBtn, c.defaultButton);
        closeMain();
    }
}

// A settings file that is not a file the program can use never stops the start: the main window opens with the
// defaults, the usage log gets one line, and the status line says once that the settings will not be kept and why.
// What stood there stays. Made for real: a named pipe, a folder, a file of a megabyte.
TEST_F(StartupTest, ASettingsFileThatIsNoFileOfTheProgramsNeverStopsTheStart) {
    const struct {
        const char* what;
        std::function<void(const QString& ini)> make;
        const char* why;
    } cases[] = {
        {"a named pipe", [](const QString& ini) { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0); },
         "канал"},
        {"a folder", [](const QString& ini) { ASSERT_TRUE(QDir().mkpath(ini)); }, "папка"},
        {"a megabyte",
         [](const QString& ini) {
             testutil::writeFile(ini, "[User]\nShow%20Tips%20at%20Startup=0\nBig=" + QByteArray(1 << 20, 'x'));
         },
         "слишком велик"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ini = dir.file(QString::fromUtf8(c.what));
        c.make(ini);
        // A start that waits on the pipe fails here by name, the pipe let go, rather than hang the test program.
        const testutil::Watchdog watchdog(std::string("the start and close with ") + c.what, std::chrono::seconds(60),
                                          testutil::releasePipe(QFile::encodeName(ini).toStdString()));
        const QFileInfo before(ini);
        settings::setStorePath(ini);
        QFile::remove(dir.file("logger"));
        PrintBig = true;
        ui::Script s{ui::dialog([](QDialog*) { return int(QDialog::Rejected); })};
        ASSERT_TRUE(Main({}));
        frmMain* m = frmMain::instance();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isVisible());
        EXPECT_FALSE(PrintBig);
        const QString status = m->panelStatus->text();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Настройки не будут сохранены в этот раз: ")) &&
                    status.contains(QString::fromUtf8(c.why)))
            << status.toStdString();
        EXPECT_EQ(logCount(dir, QStringLiteral("Файл настроек ") + ini), 1);
        // The run goes on with its settings in memory; the status line is told once, not at each write.
        SetStatusText(QStringLiteral("Готово"));
        SaveSetting(QStringLiteral("User"), QStringLiteral("Key"), QStringLiteral("1"));
        QCoreApplication::processEvents();
        EXPECT_EQ(m->panelStatus->text(), QStringLiteral("Готово"));
        closeMain();
        EXPECT_EQ(logCount(dir, QStringLiteral("Файл настроек ")), 1);
        const QFileInfo after(ini);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        settings::setStorePath(dir.file("settings.ini"));
    }
}

// A settings file that can no longer be written while the program runs (its disk turned read-only): the status line
// says at once that this run's settings will not be kept, and the usage log names the file, once.
TEST_F(StartupTest, ASettingsFileThatCannotBeWrittenDuringTheRunIsToldInTheStatusLine) {
    const QString folder = dir.file("Настройки");
    testutil::Tmpfs disk(folder, 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    const QString ini = folder + "/settings.ini";
    settings::setStorePath(ini);
    noTips();
    ASSERT_TRUE(Main({}));
    frmMain* m = frmMain::instance();
    ASSERT_NE(m, nullptr);
    settings::Flush();
    ASSERT_TRUE(QFileInfo(ini).isFile());
    EXPECT_EQ(logCount(dir, QStringLiteral("Файл настроек ") + ini), 0);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    SaveSetting(QStringLiteral("User"), QStringLiteral("Key"), QStringLiteral("1"));
    settings::Flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(m->panelStatus->text(),
              QStringLiteral("Настройки не будут сохранены в этот раз: файл настроек не записан (") + ini + u')');
    EXPECT_EQ(logCount(dir, QStringLiteral("Файл настроек ") + ini +
                                QStringLiteral(": файл настроек не записан, взяты значения по умолчанию, настройки "
                                               "этого сеанса не будут сохранены")),
              1);
    SetStatusText(QStringLiteral("Готово"));
    SaveSetting(QStringLiteral("User"), QStringLiteral("Key"), QStringLiteral("2"));
    settings::Flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(m->panelStatus->text(), QStringLiteral("Готово"));
    closeMain();
    EXPECT_EQ(logCount(dir, QStringLiteral("Файл настроек ")), 1);
    settings::setStorePath(dir.file("settings.ini"));
}

TEST_F(StartupTest, AFailingDatabaseStepShowsNoMainWindow) {
    noTips();
    databaseOk = false;
    EXPECT_FALSE(Main({}));
    EXPECT_EQ(databaseCalls, 1);
    EXPECT_EQ(frmMain::instance(), nullptr);
    EXPECT_FALSE(AppStarted);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыта программа ")), 1);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыто главное окно")), 0);
    // The splash that covered the database step closes itself once messages flow.
    flushDeletes();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();

    // A start with no database step at all opens no file, and so no main window either; nothing is asked.
    setDatabaseStep(nullptr);
    ui::Script none;
    EXPECT_FALSE(Main({}));
    EXPECT_TRUE(none.asked().empty());
    EXPECT_EQ(frmMain::instance(), nullptr);
    EXPECT_FALSE(AppStarted);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыто главное окно")), 0);
    flushDeletes();
}

// An error the database step did not expect is shown with its number and words, and the start ends without the main
// window, as a refused file ends it.
TEST_F(StartupTest, AnUnexpectedErrorInTheDatabaseStepIsShownAndEndsTheStart) {
    noTips();
    const struct {
        const char* name;
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {"program error", [] { throw vb::RuntimeError(3044, QStringLiteral("Путь не найден.")); },
         QStringLiteral("Произошла непредвиденная ошибка. 3044 Путь не найден.")},
        {"library error", [] { throw std::runtime_error("out of descriptors"); },
         QStringLiteral("Произошла непредвиденная ошибка. 0 out of descriptors")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDatabaseStep([&c](const QString&) -> bool {
            c.fail();
            return true;
        });
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_FALSE(Main({}));
        EXPECT_EQ(s.messages(), QStringList{c.message});
        EXPECT_EQ(s.asked()[0].style & 0x0F, ui::vbOKOnly);
        EXPECT_EQ(frmMain::instance(), nullptr);
        EXPECT_FALSE(AppStarted);
        flushDeletes();
    }
}

TEST_F(StartupTest, ClosingMinimizedKeepsTheStoredBoundsAndRestoresNormal) {
    noTips();
    storePlace(1500, 750, 6000, 4500);
    ASSERT_TRUE(Main({}));
    frmMain* m = frmMain::instance();
    EXPECT_EQ(m->pos(), QPoint(100, 50));
    EXPECT_EQ(m->size(), QSize(400, 300));
    m->showMinimized();
    m->move(0, 0);
    closeMain();
    EXPECT_EQ(setting("Settings", "MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(setting("Settings", "MainWidth"), QStringLiteral("6000"));
    EXPECT_EQ(setting("Settings", "MainState"), QStringLiteral("1"));

    // The next start comes up in the normal state where the window was.
    ASSERT_TRUE(Main({}));
    m = frmMain::instance();
    EXPECT_FALSE(m->isMinimized());
    EXPECT_EQ(m->pos(), QPoint(100, 50));
    m->showMaximized();
    closeMain();
    EXPECT_EQ(setting("Settings", "MainState"), QStringLiteral("2"));

    ASSERT_TRUE(Main({}));
    EXPECT_TRUE(frmMain::instance()->isMaximized());
    closeMain();
}

// On two screens the window comes back on the screen it was closed on; a stored place on neither screen (the second
// screen since unplugged, or moved) gives the default place on the screen nearest to it.
TEST_F(StartupTest, TwoScreensTheWindowComesBackOnItsScreenOrTheNearestOne) {
    if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "one screen here: the test runs under a configuration of two";
    // The first screen from the left, 1024 × 768, and the one right of it, 1280 × 800.
    QScreen* const screens[2] = {QGuiApplication::screenAt(QPoint(10, 10)), QGuiApplication::screenAt(QPoint(1100, 10))};
    ASSERT_TRUE(screens[0] && screens[1] && screens[0] != screens[1]);
    noTips();
    const struct {
        const char* name;
        QRect stored;
        QScreen* screen;
        bool kept;
    } cases[] = {
        {"on the second screen", QRect(1100, 100, 600, 400), screens[1], true},
        {"below the second screen", QRect(1200, 900, 600, 400), screens[1], false},
        {"left of the first screen", QRect(-900, 100, 600, 400), screens[0], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storePlace(c.stored.x() * 15, c.stored.y() * 15, c.stored.width() * 15, c.stored.height() * 15);
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainState"), QStringLiteral("0"));
        ASSERT_TRUE(Main({}));
        frmMain* m = frmMain::instance();
        ASSERT_NE(m, nullptr);
        if (c.kept) {
            EXPECT_EQ(m->pos(), c.stored.topLeft());
            EXPECT_EQ(m->size(), c.stored.size());
        } else {
            // The default place: a tenth of the screen in from its corner, four fifths of it in size.
            const QRect a = c.screen->availableGeometry();
            EXPECT_NEAR(m->x(), a.left() + a.width() / 10.0, 1.0);
            EXPECT_NEAR(m->y(), a.top() + a.height() / 10.0, 1.0);
            EXPECT_NEAR(m->width(), a.width() * 0.8, 1.0);
            EXPECT_NEAR(m->height(), a.height() * 0.8, 1.0);
        }
        EXPECT_TRUE(c.screen->geometry().contains(m->geometry().center()));
        closeMain();
    }
}

TEST_F(StartupTest, BarsKeepTheirVisibilityFromOneRunToTheNext) {
    noTips();
    ASSERT_TRUE(Main({}));
    frmMain* m = frmMain::instance();
    m->mnuViewToolbar_Click();
    m->mnuViewToolbar1_Click();
    EXPECT_TRUE(m->toolButton(QStringLiteral("keySpr"))->isChecked());
    closeMain();
    EXPECT_EQ(setting("Settings", "Tool0"), QStringLiteral("False"));
    EXPECT_EQ(setting("Settings", "Tool1"), QStringLiteral("True"));

    ASSERT_TRUE(Main({}));
    m = frmMain::instance();
    EXPECT_FALSE(m->tbToolBar->isVisible());
    EXPECT_TRUE(m->tbSpr->isVisible());
    EXPECT_TRUE(m->mnuViewToolbar1->isChecked());
    EXPECT_TRUE(m->toolButton(QStringLiteral("keySpr"))->isChecked());
    closeMain();
}

TEST_F(StartupTest, AProgramPasswordIsAskedBeforeTheDatabase) {
    noTips();
    ASSERT_TRUE(password::StorePassword(QStringLiteral("секрет")));
    {
        // Cancelled: start-up ends before the database step.
        ui::Script s{ui::dialog([](QDialog*) { return int(QDialog::Rejected); })};
        EXPECT_FALSE(Main({}));
        EXPECT_EQ(databaseCalls, 0);
        EXPECT_EQ(frmMain::instance(), nullptr);
    }
    {
        ui::Script s{ui::dialog([](QDialog* d) {
            auto* f = static_cast<frmLogin*>(d);
            f->txtPassword->setText(QStringLiteral("секрет"));
            f->cmdOK_Click();
            return f->result();
        })};
        EXPECT_TRUE(Main({}));
        EXPECT_EQ(databaseCalls, 1);
        EXPECT_NE(frmMain::instance(), nullptr);
    }
}

// The splash goes straight from its first showing to its second, the same window never taken off the screen, unless
// the program password is asked in between: then it is off the screen while the password dialog is up (it stays on
// top of every window and would cover it), and on it again for the database step.
TEST_F(StartupTest, TheSplashStaysOnScreenBetweenItsShowingsUnlessThePasswordIsAskedInBetween) {
    noTips();
    frmSplash::setDelay(600000);
    struct SplashWatch : QObject {
        QList<QPointer<QObject>> shown;
        int hides = 0;
        bool afterFirstShowing = false;
        int paints = 0, paintsAfterFirstShowing = 0;  // of the splash or its labels
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o->inherits("frmSplash") && o->isWidgetType()) {
                if (e->type() == QEvent::Show && !shown.contains(o)) shown << o;
                if (e->type() == QEvent::Hide) ++hides;
            }
            if (e->type() == QEvent::Paint && o->isWidgetType() &&
                static_cast<QWidget*>(o)->window()->inherits("frmSplash")) {
                ++paints;
                if (afterFirstShowing) ++paintsAfterFirstShowing;
            }
            return false;
        }
    };
    const auto visibleSplashes = [] {
        QList<QWidget*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("frmSplash") && w->isVisible()) list << w;
        return list;
    };
    const struct {
        bool withPassword;
        bool byDesktopClose;  // the first showing ended by the desktop's close instead of a key
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        const bool withPassword = c.withPassword;
        SCOPED_TRACE(std::string(withPassword ? "with a program password" : "without a program password") +
                     (c.byDesktopClose ? ", closed by the desktop" : ", ended by a key"));
        if (withPassword) {
            ASSERT_TRUE(password::StorePassword(QStringLiteral("секрет")));
        }
        SplashWatch watch;
        qApp->installEventFilter(&watch);
        // The user ends the first showing long before its time, once it is painted.
        QTimer::singleShot(0, [&] {
            const QList<QWidget*> up = visibleSplashes();
            ASSERT_EQ(up.size(), 1);
            // Painted as the user sees it: on screen, the active window, and nothing of its showing still to come.
            ASSERT_TRUE(QTest::qWaitForWindowActive(up.first(), 20000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paints > 0; }, 20000)) << "the splash was not painted";
            QCoreApplication::processEvents();
            if (c.byDesktopClose)
                up.first()->close();
            else
                QTest::keyClick(up.first(), Qt::Key_Space);
            watch.afterFirstShowing = true;
        });
        int splashesAtLogin = -1;
        ui::Script s{ui::dialog([&](QDialog* d) {
            splashesAtLogin = static_cast<int>(visibleSplashes().size());
            auto* f = static_cast<frmLogin*>(d);
            f->txtPassword->setText(QStringLiteral("секрет"));
            f->cmdOK_Click();
            return f->result();
        })};
        int splashesAtDatabase = -1, hidesBeforeDatabase = -1, paintsBeforeDatabase = -1;
        setDatabaseStep([&](const QString&) {
            splashesAtDatabase = static_cast<int>(visibleSplashes().size());
            hidesBeforeDatabase = watch.hides;
            paintsBeforeDatabase = watch.paintsAfterFirstShowing;
            return true;
        });
        {
            const testutil::Watchdog watchdog("the start", std::chrono::seconds(60));
            ASSERT_TRUE(Main({}));
        }
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(splashesAtDatabase, 1);
        if (withPassword) {
            EXPECT_EQ(splashesAtLogin, 0);
            EXPECT_EQ(s.unanswered(), 0u);
        } else {
            EXPECT_EQ(hidesBeforeDatabase, 0) << "the splash left the screen between its showings";
            EXPECT_EQ(paintsBeforeDatabase, 0) << "the splash on screen was painted again for its second showing";
            EXPECT_EQ(watch.shown.size(), 1) << "a second splash window was built";
            EXPECT_EQ(s.unanswered(), 1u) << "a dialog came up without a program password";
        }
        closeMain();
        dropMainWindow();
    }
}

// The main window's frame is built while the splash waits, hidden and unknown to the rest of the program until the
// database is open: it is the window the start then shows; a start whose database step fails leaves none behind.
TEST_F(StartupTest, TheFrameBuiltWhileTheSplashWaitsIsTheMainWindowOrGoesWithAFailedStart) {
    noTips();
    // Long enough for the splash's second to do its work.
    frmSplash::setDelay(300);
    const auto frames = [] {
        QList<QWidget*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("frmMain")) list << w;
        return list;
    };
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the database opens" : "the database step fails");
        QList<QWidget*> atDatabase;
        bool knownAtDatabase = true, visibleAtDatabase = true;
        setDatabaseStep([&](const QString&) {
            atDatabase = frames();
            knownAtDatabase = frmMain::instance() != nullptr;
            visibleAtDatabase = !atDatabase.isEmpty() && atDatabase.first()->isVisible();
            return opens;
        });
        EXPECT_EQ(Main({}), opens);
        ASSERT_EQ(atDatabase.size(), 1) << "no frame was built while the splash waited";
        EXPECT_FALSE(knownAtDatabase) << "the frame was the program's main window before the database step";
        EXPECT_FALSE(visibleAtDatabase);
        flushDeletes();
        if (opens) {
            EXPECT_EQ(frmMain::instance(), atDatabase.first());
            EXPECT_EQ(frames().size(), 1);
            EXPECT_TRUE(frmMain::instance()->isVisible());
            closeMain();
        } else {
            EXPECT_TRUE(frames().isEmpty()) << "the failed start left its frame behind";
        }
        dropMainWindow();
    }
}

// The frame built beforehand shows exactly as one built after the database step: its stored place and size, its bars,
// its title and every command's state.
TEST_F(StartupTest, AFrameBuiltBeforehandShowsAsOneBuiltAfterTheDatabase) {
    noTips();
    storePlace(1500, 750, 6000, 4500);
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Tool1"), QStringLiteral("True"));
    const auto view = [] {
        frmMain* m = frmMain::instance();
        QStringList v;
        v << QStringLiteral("%1,%2 %3x%4").arg(m->x()).arg(m->y()).arg(m->width()).arg(m->height())
          << m->windowTitle() << QString::number(m->isMaximized()) << QString::number(m->tbToolBar->isVisible())
          << QString::number(m->tbSpr->isVisible()) << QString::number(m->sbStatusBar->isVisible())
          << m->panelStatus->text();
        for (const QAction* a : m->findChildren<QAction*>())
            v << a->objectName() + a->text() + QString::number(a->isEnabled()) + QString::number(a->isVisible()) +
                     QString::number(a->isChecked());
        return v;
    };
    QStringList views[2];
    for (const int delay : {0, 300}) {
        SCOPED_TRACE(delay);
        frmSplash::setDelay(delay);
        ASSERT_TRUE(Main({}));
        views[delay ? 1 : 0] = view();
        closeMain();
        dropMainWindow();
        // The close stored the place it had: the next start is given the same.
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("6000"));
    }
    EXPECT_EQ(views[1], views[0]);
    EXPECT_EQ(views[0].first(), QStringLiteral("100,50 400x300"));
}

TEST_F(StartupTest, TheTitleNamesTheOpenFileAndTheWorkingDatePanelsStayEmptyWithoutASettingsRow) {
    noTips();
    setDatabaseStep([](const QString&) {
        PathBD = QStringLiteral("/tmp/где-то/Колледж.db");
        return true;
    });
    ASSERT_TRUE(Main({}));
    frmMain* m = frmMain::instance();
    EXPECT_TRUE(m->windowTitle().endsWith(QStringLiteral(" (Колледж.db)"))) << m->windowTitle().toStdString();
    // An unreadable working date is skipped and the load goes on to its end.
    EXPECT_TRUE(m->panelDate->text().isEmpty());
    EXPECT_EQ(logCount(dir, QStringLiteral("Открыто главное окно")), 1);
}

// A board that is its own tag, as the real board is.
class StartBoard : public ChildWindow {
public:
    StartBoard() : ChildWindow(QStringLiteral("frmDocument")) {
        setTag(QStringLiteral("frmDocument"));
        setWindowTitle(QStringLiteral("Планшет 1"));
    }
    ~StartBoard() override { --KolDoc; }
    int ldocc() const override { return 1; }
};

TEST_F(StartupTest, TheFirstBoardTakesItsStoredStateOnlyWhenAloneWithTheMainWindow) {
    noTips();
    RegisterChildWindow(QStringLiteral("frmDocument"), [] { return new StartBoard; });
    // The stored state, maximized or minimized; the assistant wants to open, but its page is not there.
    for (const char* state : {"2", "1"}) {
        SCOPED_TRACE(state);
        SaveSetting(QStringLiteral("User"), QStringLiteral("DocSverRazv"), QString::fromLatin1(state));
        ASSERT_TRUE(Main({}));
        frmMain* m = frmMain::instance();
        ASSERT_EQ(m->LoadedWindows().size(), 1);
        EXPECT_EQ(KolDoc, 1);
        EXPECT_EQ(m->LoadedWindows().first()->isMaximized(), state == std::string("2"));
        EXPECT_EQ(m->LoadedWindows().first()->isMinimized(), state == std::string("1"));
        closeMain();
        EXPECT_EQ(KolDoc, 0);
    }
    SaveSetting(QStringLiteral("User"), QStringLiteral("DocSverRazv"), QStringLiteral("2"));

    // With the assistant's page there, the assistant opens beside the board, the windows are tiled side by
    // side, and the board keeps its default state.
    QDir(dir.path()).mkpath(QStringLiteral("Помощник"));
    testutil::writeFile(dir.file(QStringLiteral("Помощник/index.htm")),
                        QByteArray("<html><body>Помощник</body></html>"));
    ASSERT_TRUE(Main({}));
    frmMain* m = frmMain::instance();
    ASSERT_EQ(m->LoadedWindows().size(), 2);
    QMdiSubWindow* board = m->LoadedWindows().first();
    EXPECT_FALSE(board->isMaximized());
    const QMdiSubWindow* assistant = m->LoadedWindows().at(1);
    EXPECT_EQ(board->height(), assistant->height());
    EXPECT_NE(board->x(), assistant->x());
    closeMain();
}

TEST_F(StartupTest, AMainWindowLoadedBeforeStartUpOffersOnlyTheDatabaseCommands) {
    noTips();
    AppStarted = false;
    auto* m = new frmMain;
    m->Form_Load();
    EXPECT_TRUE(m->LoadedWindows().isEmpty());
    EXPECT_FALSE(m->panelDate->isVisible());
    for (QAction* a : m->tbToolBar->actions()) {
        if (a->isSeparator()) continue;
        const bool databaseButton =
            a->objectName() == QStringLiteral("keyNew") || a->objectName() == QStringLiteral("Open");
        // The manual and undo buttons follow their own later steps; both are off here.
        EXPECT_EQ(a->isEnabled(), databaseButton) << a->objectName().toStdString();
    }
    for (QAction* a : m->tbSpr->actions()) EXPECT_TRUE(a->isSeparator() || !a->isEnabled());
    closeMain();
}

// ---- Placement arithmetic ----

class PlacementTest : public MainWinTest {
protected:
    void store(const char* left, const char* top, const char* width, const char* height, const char* state) {
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QString::fromLatin1(left));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QString::fromLatin1(top));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QString::fromLatin1(width));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QString::fromLatin1(height));
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainState"), QString::fromLatin1(state));
    }
    const WinRect primary{0, 0, 12000, 9000};
};

TEST_F(PlacementTest, StoredPlacementIsCheckedAgainstTheWorkArea) {
    const struct {
        const char* name;
        const char* left;
        const char* width;
        const char* state;
        MainPlacement expected;
    } cases[] = {
        {"inside", "2000", "9000", "0", {2000, 900, 9000, 7200, 0}},
        {"100 beyond the right edge stays", "2000", "10100", "0", {2000, 900, 10100, 7200, 0}},
        {"200 beyond the right edge", "2000", "10200", "0", {1200, 900, 9600, 7200, 0}},
        {"minimized restores normal", "2000", "9000", "1", {2000, 900, 9000, 7200, 0}},
        {"maximized", "2000", "9000", "2", {2000, 900, 9000, 7200, 2}},
        {"on a monitor no longer there", "30000", "9000", "0", {1200, 900, 9600, 7200, 0}},
        {"a decimal comma", "2000,5", "9000", "0", {2000.5, 900, 9000, 7200, 0}},
        {"not a number", "2000", "abc", "0", {1000, 1000, 10000, 7000, 0}},
    };
    for (const auto& c : cases) {
        store(c.left, "900", c.width, "7200", c.state);
        const MainPlacement p = ComputeMainPlacement(primary, [&](const MainPlacement&) { return primary; });
        EXPECT_DOUBLE_EQ(p.left, c.expected.left) << c.name;
        EXPECT_DOUBLE_EQ(p.top, c.expected.top) << c.name;
        EXPECT_DOUBLE_EQ(p.width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(p.height, c.expected.height) << c.name;
        EXPECT_EQ(p.state, c.expected.state) << c.name;
    }
}

TEST_F(PlacementTest, ADefaultOutsideTheNearestMonitorTakesThatMonitorsShare) {
    // Empty settings: the primary's share, checked against a second monitor to the right that holds it not.
    const WinRect second{12000, 0, 24000, 6000};
    const MainPlacement p = ComputeMainPlacement(primary, [&](const MainPlacement&) { return second; });
    EXPECT_DOUBLE_EQ(p.left, 13200);
    EXPECT_DOUBLE_EQ(p.top, 600);
    EXPECT_DOUBLE_EQ(p.width, 9600);
    EXPECT_DOUBLE_EQ(p.height, 4800);
}

TEST(RectInsideTest, ToleranceIs120TwipsOnEverySide) {
    const WinRect outer{0, 0, 1000, 1000};
    EXPECT_TRUE(RectInside({-120, -120, 1120, 1120}, outer));
    EXPECT_FALSE(RectInside({-121, 0, 1000, 1000}, outer));
    EXPECT_FALSE(RectInside({0, 0, 1000, 1121}, outer));
    EXPECT_EQ(PixelsToTwips({1, 2, 3, 4}), (WinRect{15, 30, 45, 60}));
}

}  // namespace
