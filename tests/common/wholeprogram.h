#pragma once
// The whole program started on the sample institution and driven as a user drives it: menus chosen with a click,
// the program's questions answered, the texts it shows read. Shared by the window tour and by the test programs
// that try one subsystem's windows inside the running program; they link the program's hooks (apphooks).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "data/globals.h"
#include "data/lessonrow.h"
#include "hooks.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "sampledb.h"
#include "testutil.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/startup.h"
#include "shell/startupfile.h"

namespace progtest {

// Latin words the program itself shows: a button's own caption, product names.
inline const QStringList kLatinWords = {
    QStringLiteral("OK"), QStringLiteral("AnyDesk"), QStringLiteral("AmmyyAdmin"), QStringLiteral("e"),
    QStringLiteral("mail"), QStringLiteral("CSV"), QStringLiteral("Excel"), QStringLiteral("www"), QStringLiteral("Qt"),
    QStringLiteral("SQLite"),
    // Keys, as their caps read (the tip of the day names them).
    QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Enter"),
    QStringLiteral("Esc"), QStringLiteral("Backspace"), QStringLiteral("Insert"), QStringLiteral("Delete"),
    QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Tab")};

inline QString plain(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QChar(1), u'&');
    return t;
}

// The English words of a text the user sees; paths and addresses are the user's own.
inline QStringList englishWords(const QString& text) {
    QStringList out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (token.contains(u'/') || token.contains(u'\\') || token.contains(u'@') || token.contains(u'.') ||
            token.contains(u':'))
            continue;
        // The system's own name, as the system gives it (the about box's system information).
        static const QString system = QSysInfo::prettyProductName();
        if (system.contains(token)) continue;
        for (auto m = word.globalMatch(token); m.hasNext();) {
            const QString w = m.next().captured();
            if (!kLatinWords.contains(w)) out << w;
        }
    }
    return out;
}

// Chooses a menu item with a click, as a user does: the menu that holds it is opened and the item clicked. False
// when the item is not to be found in its menu (it is then triggered all the same).
inline bool clickMenuItem(QWidget* main, QAction* a) {
    auto* menu = qobject_cast<QMenu*>(a->parent());
    // An item placed in a menu that does not own it (the bar items of the Вид menu) is found there.
    if (!menu)
        for (QObject* o : a->associatedObjects())
            if ((menu = qobject_cast<QMenu*>(o))) break;
    if (!menu) {
        a->trigger();
        return false;
    }
    menu->popup(main->mapToGlobal(QPoint(40, 40)));
    (void)QTest::qWaitForWindowExposed(menu, 200);
    const QRect r = menu->actionGeometry(a);
    if (!r.isValid() || r.isEmpty()) {
        menu->hide();
        a->trigger();
        return false;
    }
    testutil::freshInputTime();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, r.center());
    QCoreApplication::processEvents();
    // A window manager gives the keyboard back from the closed menu a moment later, before any key the user
    // presses next, which the tests send to the window that has it. (Offscreen it is back at once, or nowhere.)
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        (void)QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; });
    return true;
}

// Whether an X11 window manager learns the window's owner: the toolkit hands WM_TRANSIENT_FOR on only for these
// kinds, and a plain window with an owner is stacked like any other.
inline bool ownerReachesTheWindowManager(const QWindow* w) {
    switch (w->type()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: return true;
        default: return false;
    }
}

// Copies a folder with everything in it.
inline void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        const QString target = to + it.filePath().mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(it.filePath(), target);
    }
}

// A top-level window that shows, other than the main window, which was not there before.
inline QWidget* newTopLevel(const QList<QWidget*>& before, QWidget* main) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w != main && w->isVisible() && !w->inherits("QMenu") && w->isWindow() &&
            w->windowType() != Qt::ToolTip)
            return w;
    return nullptr;
}

// Clicks a list's row, scrolled into sight first.
inline void clickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// The main window in front with the keyboard, as a click on it leaves it.
inline void activateMain(frmMain* main) {
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QCoreApplication::processEvents();
    // A window manager gives the activation later: waited for here, it cannot come after the test's next window
    // opened and take the keyboard from it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(main)) << "the main window never took the keyboard back";
}

// The lessons and bans of every timetable, row for row, without their keys (Undo and Redo give new ones), sorted.
inline QStringList lessonRowsWithoutKeys() {
    QStringList out;
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM UROKI;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (const QString& c : LessonColumns()) cells << rs->value(c).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// With RASP_SHOTS set to a folder, holds the screen for a picture of it: "<name>.ready" there says the screen is
// ready, and whoever takes the picture removes it once taken; two minutes at most. Nothing without RASP_SHOTS.
inline void holdForPicture(const QString& name) {
    const QString shots = qEnvironmentVariable("RASP_SHOTS");
    if (shots.isEmpty()) return;
    const QString ready = shots + u'/' + name + QStringLiteral(".ready");
    QFile(ready).open(QIODevice::WriteOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(ready); }, 120000))
        << "no picture taken of " << name.toStdString();
    QFile::remove(ready);
}

// The program started on the sample as the tour starts it, its questions answered the careful way and the
// messages kept; ended again by the destructor.
class Program {
public:
    // The main window fills the screen, as the tour needs; `atItsOwnPlace` leaves it where and as large as the
    // program placed it.
    explicit Program(bool atItsOwnPlace = false) {
        KolDoc = 0;
        AppStarted = false;
        frmLogin::resetInstance();
        ui::setTestMode([this](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) messages << q.text;
            if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbNo : ui::vbCancel);
        });
        if (Main({})) main = frmMain::instance();
        if (!main) return;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!atItsOwnPlace) fillTheScreen();
        QCoreApplication::processEvents();
        // The user works in the main window once it is active: a window manager activates it a moment later.
        activateMain(main);
    }
    ~Program() {
        ui::setTestMode([](const ui::Question& q) {
            ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
            return ui::button(ui::vbCancel);
        });
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KolDoc = 0;
        frmLogin::resetInstance();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Chooses the item of the menu bar by its captions, "Справочники", "Преподаватели", "Преподаватели".
    bool choose(const QStringList& path) {
        QList<QAction*> level = main->menuBar()->actions();
        for (int i = 0; i < path.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* a : level)
                if (!a->isSeparator() && a->isVisible() && plain(a->text()) == path[i]) found = a;
            if (!found) return false;
            if (i + 1 == path.size()) return clickMenuItem(main, found);
            if (!found->menu()) return false;
            level = found->menu()->actions();
        }
        return false;
    }
    QMdiSubWindow* active() const { return main->MDIArea->activeSubWindow(); }
    // The board in front, opened by F2 as a user does when it is not in front already; null when none came.
    frmDocument* board() {
        const auto front = [this] {
            QMdiSubWindow* sub = main->MDIArea->currentSubWindow();
            return sub ? qobject_cast<frmDocument*>(sub->widget()) : nullptr;
        };
        if (!front()) QTest::keyClick(main, Qt::Key_F2);
        QCoreApplication::processEvents();
        return front();
    }

    frmMain* main = nullptr;
    QStringList messages;

private:
    // The main window with its frame fills the work area: the window manager's frame, known once it has framed
    // the window (none where the platform draws no frames), is left aside from the size given to the window.
    void fillTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        main->move(area.topLeft());
        main->resize(area.size() - (main->frameGeometry().size() - main->size()));
        EXPECT_TRUE(QTest::qWaitFor([this, &area] { return main->frameGeometry() == area; }))
            << "the main window's frame is " << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
            << main->frameGeometry().width() << "x" << main->frameGeometry().height();
    }
};

// The answers of a user who says yes to what the program proposes and closes its messages.
inline void answerYes(Program& p) {
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        const int buttons = ui::buttonsOf(q.style);
        return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    });
}

// The program's folder as the program finds it beside itself: its resources and the manual the build lays there,
// the program's hooks installed, and the sample open with its working state loaded, as the first start leaves it.
// The sample is built once for the test program and shared by its suites, as one database is by the commands of
// a working day: each test sees what the tests before it left.
class ProgramOnSample : public SampleDb {
protected:
    static void SetUpTestSuite() {
        if (!dir_) built_ = testutil::buildSample(dir_);
    }
    static void TearDownTestSuite() {}
    void SetUp() override {
        ASSERT_TRUE(built_);
        copyTree(QStringLiteral(RASP_SOURCE_DIR "/resources"), dir_->path());
        // The manual the build lays beside the program, so the help commands are offered too.
        const QString manual = QStringLiteral("Руководство пользователя.pdf");
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + manual,
                    dir_->path() + u'/' + manual);
        InstallProgramHooks();
        ui::InstallWindowRules();
        setDatabaseStep([](const QString&) { return true; });
        frmSplash::setDelay(0);
        shell::setOpenResult(true);
        shell::setOpenRecorder([](const QString&) {});
    }
    void TearDown() override {
        shell::setOpenRecorder([](const QString&) {});
    }

    // The next Program starts on a file of the test's own (on a disk that can vanish, say), as a start opens the
    // file used last, instead of on the shared sample: the file is made a copy of the sample with the sample
    // closed, so that it holds all the sample holds. Once this goes, the sample is the program's database again,
    // with its working state, for the tests after.
    class StartOn {
    public:
        explicit StartOn(const QString& file)
            : last_(settings::GetSetting(QStringLiteral("User"), LastDatabaseKey(), QString())) {
            CloseProgramDatabase();
            copied_ = QFile::copy(sample(), file);
            settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), file);
            setDatabaseStep([](const QString&) { return OpenStartupDatabase(); });
        }
        ~StartOn() {
            setDatabaseStep([](const QString&) { return true; });
            settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), sample());
            const bool reopened = OpenStartupDatabase() && PathBD == QFileInfo(sample()).absoluteFilePath();
            EXPECT_TRUE(reopened) << "the shared sample did not open again";
            if (last_.isEmpty())
                settings::DeleteSetting(QStringLiteral("User"), LastDatabaseKey());
            else
                settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), last_);
        }
        StartOn(const StartOn&) = delete;
        StartOn& operator=(const StartOn&) = delete;

        // False when the copy could not be made.
        bool ready() const { return copied_; }

    private:
        static QString sample() { return dir_->file(QStringLiteral("sample.db")); }
        QString last_;
        bool copied_ = false;
    };

public:
    // Closes the shared sample once the program's tests are done.
    class Closer : public ::testing::Environment {
    public:
        void TearDown() override {
            if (dir_) testutil::closeSample(dir_);
        }
    };
};
inline ::testing::Environment* const kCloseSharedSample =
    ::testing::AddGlobalTestEnvironment(new ProgramOnSample::Closer);

}  // namespace progtest
