// The database-file commands on files in a temporary program folder.
#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "current/undo.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "menus_fixture.h"
#include "platform/compat/vberror.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/db/filegone.h"
#include "platform/db/filehold.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "sample/sample.h"
#include "schemadb.h"
#include "shell/clearbd.h"
#include "shell/dbfile.h"
#include "shell/filegoneoffer.h"
#include "shell/frmMain.h"
#include "testutil.h"
#include "tmpfs.h"

namespace {

class DbFileTest : public ::testing::Test {
    // What the test sets of these, and the commands hand over, is put back as the test found it.
    testutil::Override<bool> appStartedKept_{AppStarted};
    testutil::Override<QString> pathBdKept_{PathBD};
    testutil::Override<int> kolDocKept_{KolDoc}, tipAnlKept_{TipAnl};
    testutil::Override<qint16> tipSprKept_{TipSpr};

protected:
    void SetUp() override {
        remembered.clear();
        dbfile::setHooks({[] { LoadWorkingState(); }, [this](const QString& p) { remembered << p; }});
        first = dir.file("first.db");
        ASSERT_TRUE(testutil::copyFullSchema(first));
        setInstitution(first, "Первый колледж");
        ASSERT_TRUE(dbfile::SwitchTo(first));
        remembered.clear();
    }
    void TearDown() override {
        dbfile::CloseDatabase();
        PathBD.clear();
        dbfile::setHooks({});
    }
    static void setInstitution(const QString& path, const QString& name) {
        auto db = dao::OpenDatabase(path, true);
        db->Execute("UPDATE RASP SET NAIM=?;", {name});
        db->Close();
    }
    // A database on the removable disk that a restore may take, told from the working file by its institution;
    // empty when it cannot be made.
    static QString restorableCopy(const QTemporaryDir& removable) {
        const QString source = removable.filePath("first.db");
        if (!testutil::copyFullSchema(source)) return {};
        setInstitution(source, "Восстановленный");
        return source;
    }
    static void setWorkingDate(const QString& path, QDate d) {
        auto db = dao::OpenDatabase(path, true);
        db->Execute("UPDATE RASP SET DATR=?;", {QDateTime(d, QTime(0, 0))});
        db->Close();
    }
    static QString institution() {
        auto rs = DB->OpenRecordset("SELECT NAIM FROM RASP;", dao::dbOpenSnapshot);
        return rs->value(0).toString();
    }
    static QString institutionIn(const QString& path) {
        auto db = dao::OpenDatabase(path, true);
        QString name;
        {
            auto rs = db->OpenRecordset("SELECT NAIM FROM RASP;", dao::dbOpenSnapshot);
            name = rs->value(0).toString();
        }
        db->Close();
        return name;
    }
    // Pages of the open file that hold nothing.
    static int freePages() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(DB->handle(), "PRAGMA freelist_count;", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    // A file that no program holds can be opened exclusively.
    static bool released(const QString& path) {
        try {
            auto db = dao::OpenDatabase(path, true);
            db->Close();
            return true;
        } catch (...) {
            return false;
        }
    }
    testutil::TempAppDir dir;
    QString first;
    QStringList remembered;
};

TEST_F(DbFileTest, CreateMakesANewWorkingFileAndLeavesTheOldOneAlone) {
    ui::Script s{ui::text(dir.file("Новая"))};
    dbfile::CreateDatabaseCommand();
    const QString created = dir.file("Новая.db");
    EXPECT_EQ(PathBD, created);
    EXPECT_EQ(remembered, QStringList{created});
    ASSERT_TRUE(DB && rsRasp && rsLast);
    EXPECT_EQ(institution(), QString());
    // The new file has the later tables too: the journal opened on it.
    EXPECT_TRUE(rsLast->Bof() && rsLast->Eof());
    EXPECT_TRUE(released(first));
    EXPECT_EQ(institutionIn(first), QStringLiteral("Первый колледж"));
}

TEST_F(DbFileTest, CreateNeverReplacesAnExistingFile) {
    const QString other = dir.file("other.db");
    testutil::writeFile(other, "keep me");
    ui::Script s{ui::text(other), ui::button(ui::vbOK)};
    dbfile::CreateDatabaseCommand();
    EXPECT_EQ(testutil::readFile(other), QByteArray("keep me"));
    EXPECT_EQ(PathBD, first);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].contains(QStringLiteral("уже существует")));
}

TEST_F(DbFileTest, OpenAnotherFileMakesItTheWorkingOne) {
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    setInstitution(second, "Второй колледж");
    ui::Script s{ui::text(second)};
    dbfile::OpenDatabaseCommand();
    EXPECT_EQ(PathBD, second);
    EXPECT_EQ(institution(), QStringLiteral("Второй колледж"));
    EXPECT_EQ(remembered, QStringList{second});
    EXPECT_TRUE(released(first));
    EXPECT_EQ(StatusText(), QStringLiteral("Открыта база данных second.db"));
}

TEST_F(DbFileTest, OpeningADamagedFileKeepsTheOldOneOpenAndSaysWhy) {
    const QString bad = dir.file("bad.db");
    testutil::writeFile(bad, QByteArray("this is no database at all").repeated(100));
    ui::Script s{ui::text(bad), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    dbfile::OpenDatabaseCommand();
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_TRUE(remembered.isEmpty());
    // One message, from the opening, names the refused file and says why; the status line names the file still open.
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Файл ") + bad +
                                        QStringLiteral(" не является базой данных программы или повреждён.")});
    EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта. Открыта прежняя база данных first.db."));
}

// Файл → Открыть chosen with its keys on the shown main window: a refused file leaves the previous one open, and
// the status bar says so instead of saying that no database is open.
TEST_F(DbFileTest, ARefusedOpenFromTheMenuNamesTheFileStillOpenInTheStatusBar) {
    AppStarted = true;
    frmMain main;
    testutil::showActive(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const QString bad = dir.file("bad.db");
    testutil::writeFile(bad, QByteArray("this is no database at all").repeated(100));
    const struct {
        const char* name;
        QString file;
        QString status;
    } cases[] = {
        {"refused", bad, QStringLiteral("База данных не открыта. Открыта прежняя база данных first.db.")},
        {"opened", first, QStringLiteral("Открыта база данных first.db")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::text(c.file), ui::button(ui::vbOK), ui::button(ui::vbOK)};
        QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
        ASSERT_FALSE(s.asked().empty());
        EXPECT_EQ(s.asked()[0].kind, ui::Kind::OpenFile);
        // A refused file is told once.
        EXPECT_EQ(s.messages().size(), c.file == bad ? 1 : 0) << s.messages().join(u'\n').toStdString();
        EXPECT_EQ(PathBD, first);
        EXPECT_EQ(main.panelStatus->text(), c.status);
    }
    AppStarted = false;
}

TEST_F(DbFileTest, TheLocationIsTheFolderOfTheOpenFile) {
    static QStringList opened;
    opened.clear();
    shell::setOpenRecorder([](const QString& p) { opened << p; });
    {
        ui::Script s;
        dbfile::OpenLocationCommand();
        EXPECT_TRUE(s.messages().isEmpty());
    }
    EXPECT_EQ(opened, QStringList{dir.path()});
    // Without a desktop opener the user hears which folder could not be opened.
    shell::setOpenResult(false);
    ui::Script s{ui::button(ui::vbOK)};
    dbfile::OpenLocationCommand();
    shell::setOpenResult(true);
    shell::setOpenRecorder([](const QString&) {});
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Не удалось открыть папку базы данных \"") +
                                        QDir::toNativeSeparators(dir.path()) +
                                        QStringLiteral("\". В системе не найдена программа, которая открывает файлы, "
                                                       "папки и веб-страницы (пакет xdg-utils), или для этого вида "
                                                       "файлов не назначена программа.")});
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
}

TEST_F(DbFileTest, TheStatusBarShowsTheWorkingDateOfTheFileOpened) {
    AppStarted = true;
    dbfile::CloseDatabase();
    setWorkingDate(first, QDate(2020, 9, 20));
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    setWorkingDate(second, QDate(2026, 9, 1));
    ASSERT_TRUE(dbfile::SwitchTo(first));
    frmMain main;
    main.ShowWorkingDate();
    ASSERT_EQ(main.panelDate->text(), QStringLiteral("20.09.2020"));

    ui::Script s{ui::text(second)};
    dbfile::OpenDatabaseCommand();
    ASSERT_EQ(PathBD, second);
    EXPECT_EQ(main.panelDate->text(), QStringLiteral("01.09.2026"));
    EXPECT_EQ(main.panelWeek->text(), QStringLiteral("Неделя: ") + QString::number(NomNed(QDate(2026, 9, 1))));
    // A file that cannot be opened leaves the previous one, and its date, in place.
    const QString bad = dir.file("bad.db");
    testutil::writeFile(bad, QByteArray("this is no database at all").repeated(100));
    ui::Script again{ui::text(bad), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    dbfile::OpenDatabaseCommand();
    EXPECT_EQ(PathBD, second);
    EXPECT_EQ(main.panelDate->text(), QStringLiteral("01.09.2026"));
    AppStarted = false;
}

TEST_F(DbFileTest, SaveAsWritesACopyThatBecomesTheWorkingFile) {
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Изменено до сохранения")});
    const QString copy = dir.file("copy.db");
    ui::Script s{ui::text(dir.file("copy"))};
    dbfile::SaveAsCommand();
    EXPECT_EQ(PathBD, copy);
    EXPECT_EQ(institution(), QStringLiteral("Изменено до сохранения"));
    EXPECT_TRUE(released(first));
    EXPECT_EQ(institutionIn(first), QStringLiteral("Изменено до сохранения"));
}

// A window that saves its change as it closes (the user said yes to its question): Save as closes it before the
// copy, so the change is in the file the user goes on with, not left behind in the old one.
class SavingWindow : public ChildWindow {
public:
    SavingWindow() : ChildWindow(QStringLiteral("frmSPRAV")) { setWindowTitle(QStringLiteral("Справочник")); }

protected:
    void closeEvent(QCloseEvent* e) override {
        DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Сохранено при закрытии")});
        e->accept();
    }
};

TEST_F(DbFileTest, SaveAsKeepsWhatAWindowSavesAsItCloses) {
    AppStarted = true;
    frmMain main;
    main.show();
    QMdiSubWindow* sub = main.MDIArea->addSubWindow(new SavingWindow);
    sub->show();
    const QString copy = dir.file("copy.db");
    ui::Script s{ui::text(dir.file("copy"))};
    dbfile::SaveAsCommand();
    EXPECT_EQ(PathBD, copy);
    EXPECT_EQ(institution(), QStringLiteral("Сохранено при закрытии"));
    EXPECT_TRUE(main.MDIArea->subWindowList().isEmpty());
    AppStarted = false;
}

// A history in the journal from an earlier run (a current timetable created), and one command of this window.
namespace history {

// A click of the left button in the middle of a widget, as the user gives it.
void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

int lessons() { return DB->OpenRecordset("SELECT Count(*) FROM UROKI;", dao::dbOpenSnapshot)->value(0).toInt(); }

void createdTimetable() {
    JournalTransaction([] {
        BeginJournalGroup();
        for (int ur = 1; ur <= 4; ++ur)
            DB->Execute(
                "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                "VALUES (#09/01/2026#, ?, 3, 12, 0, 29, 84, 1, 0, False, False);",
                {ur});
        JournalLessons("UROKI.IDR = 0", {}, 1, QStringLiteral("создание текущего расписания"), false);
    });
}

void userAssignsALesson(int ur = 1) {
    JournalTransaction([ur] {
        BeginJournalGroup();
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (#09/02/2026#, ?, 3, 12, 0, 29, 84, 1, 0, False, False);",
            {ur});
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID = (SELECT Max(ID) FROM UROKI);", dao::dbOpenDynaset);
        JournalAppend(*rs, 1, QStringLiteral("назначение занятия"), false);
    });
    После_действия();
}

// The board's cancellation of the newest lesson: the lesson goes, its journal row keeps it.
void userCancelsTheNewestLesson() {
    JournalTransaction([] {
        BeginJournalGroup();
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID = (SELECT Max(ID) FROM UROKI);", dao::dbOpenDynaset);
        JournalAppend(*rs, 0, QStringLiteral("отмену занятия"), false);
        rs->Delete();
    });
    После_действия();
}

}  // namespace history

// The compaction gives the file's free pages back and keeps the data. It keeps the journal position too, and so
// does the check: a group the user undid stays undone and goes with the next command; it is never taken back a
// second time (a cancelled lesson coming back twice).
TEST_F(DbFileTest, CompactKeepsTheDataAndTheJournalPosition) {
    DB->Execute("CREATE TABLE Filler (ID LONG, T TEXT(255));");
    for (int i = 0; i < 400; ++i) DB->Execute("INSERT INTO Filler (ID, T) VALUES (?, ?);", {i, QString(200, u'ж')});
    DB->Execute("DELETE FROM Filler;");
    EXPECT_GT(freePages(), 0);
    dbfile::CompactCommand();
    EXPECT_EQ(freePages(), 0);
    ASSERT_TRUE(rsRasp && rsLast);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Сжатие базы данных выполнено")));

    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"compact", [] { dbfile::CompactCommand(); }},
        {"check",
         [] {
             ui::Script s{ui::button(ui::vbOK)};
             dbfile::CheckCommand();
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI;");
        DB->Execute("DELETE FROM [LAST];");
        rsLast->Requery();
        ResetUndoRedo();
        history::userAssignsALesson(1);
        history::userCancelsTheNewestLesson();
        UndoLast();  // the cancelled lesson is back
        ASSERT_EQ(history::lessons(), 1);
        const qint64 position = JournalPosition();
        ASSERT_GT(position, 0);
        c.run();
        EXPECT_EQ(JournalPosition(), position);
        history::userAssignsALesson(2);  // cuts the undone cancellation
        EXPECT_EQ(history::lessons(), 2);
        UndoLast();
        EXPECT_EQ(history::lessons(), 1);
        UndoLast();
        EXPECT_EQ(history::lessons(), 0);
        UndoLast();
        EXPECT_EQ(history::lessons(), 0);
    }
}

// A command that opens another file, or a file as it came from elsewhere, leaves Undo and Redo as a start on
// that file shows them, whatever this window did before: an Undo then takes back nothing. The compaction and
// the check work on the same file and its same history: Undo and Redo offer what they offered before, and the
// Undo button takes back what it named; with the journal undone to its start, Redo is still offered and gives back.
TEST_F(DbFileTest, FileCommandsLeaveUndoAndRedoAsAStartShowsThem) {
    history::createdTimetable();
    dbfile::CloseDatabase();
    const QString second = dir.file("second.db");
    ASSERT_TRUE(QFile::copy(first, second));
    QTemporaryDir disk;
    const QString onDisk = disk.filePath("first.db");
    ASSERT_TRUE(QFile::copy(first, onDisk));

    frmMain main;
    main.show();
    QApplication::setActiveWindow(&main);
    frmMain::setUndoRedoCommands(&UndoLast, &RedoLast);
    QToolButton* undoButton = nullptr;
    for (QToolBar* bar : main.findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(main.toolButton("Undo")))) undoButton = b;
    ASSERT_TRUE(undoButton);

    const struct {
        const char* name;
        bool sameFile;
        std::function<void(ui::Script&)> run;
    } commands[] = {
        {"compact", true, [](ui::Script&) { dbfile::CompactCommand(); }},
        {"check", true,
         [](ui::Script& s) {
             s.add(ui::button(ui::vbOK));
             dbfile::CheckCommand();
         }},
        {"restore", false,
         [&](ui::Script& s) {
             s.add(ui::text(onDisk));
             s.add(ui::button(ui::vbYes));
             s.add(ui::button(ui::vbOK));
             dbfile::RestoreFromDiskCommand();
         }},
        {"open", false,
         [&](ui::Script& s) {
             s.add(ui::text(second));
             dbfile::OpenDatabaseCommand();
         }},
        {"save as", false,
         [&](ui::Script& s) {
             s.add(ui::text(dir.file("Копия")));
             dbfile::SaveAsCommand();
         }},
    };
    const char* const moments[] = {"right after a start", "after a command of the user",
                                   "after a command of the user and its Undo",
                                   "after Undo back as far as it goes"};
    QToolButton* redoButton = nullptr;
    for (QToolBar* bar : main.findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(main.toolButton("Redo")))) redoButton = b;
    ASSERT_TRUE(redoButton);
    for (const auto& c : commands) {
        for (int moment = 0; moment < 4; ++moment) {
            SCOPED_TRACE(std::string(c.name) + " " + moments[moment]);
            // A start on the file: Undo and Redo unavailable.
            ASSERT_TRUE(dbfile::SwitchTo(first));
            ResetUndoRedo();
            if (moment >= 1) {
                history::userAssignsALesson();
                ASSERT_TRUE(UndoRedo().undoEnabled);
            }
            if (moment == 2) {
                history::click(undoButton);
                ASSERT_TRUE(UndoRedo().redoEnabled);
            }
            // Every group of this run taken back: the journal stands on its first row, the earlier run's, which
            // Undo never takes back.
            for (int undone = 0; moment == 3 && UndoRedo().undoEnabled && undone < 5; ++undone)
                history::click(undoButton);
            if (moment == 3) {
                ASSERT_FALSE(UndoRedo().undoEnabled);
                ASSERT_EQ(JournalPosition(),
                          DB->OpenRecordset("SELECT Min(ID) FROM [LAST];", dao::dbOpenSnapshot)->value(0).toLongLong());
                ASSERT_TRUE(UndoRedo().redoCaption.startsWith(QStringLiteral("Вернуть ")));
            }
            const UndoRedoState offered = UndoRedo();
            ui::Script s;
            c.run(s);
            const UndoRedoState expected = c.sameFile ? offered : UndoRedoState{};
            EXPECT_EQ(UndoRedo().undoEnabled, expected.undoEnabled);
            EXPECT_EQ(UndoRedo().undoCaption, expected.undoCaption);
            EXPECT_EQ(UndoRedo().redoEnabled, expected.redoEnabled);
            EXPECT_EQ(UndoRedo().redoCaption, expected.redoCaption);
            EXPECT_EQ(undoButton->isEnabled(), expected.undoEnabled);
            const int before = history::lessons();
            history::click(undoButton);
            if (expected.undoEnabled)
                EXPECT_LT(history::lessons(), before);
            else
                EXPECT_EQ(history::lessons(), before);
            // What Redo offers it gives back.
            if (moment == 3 && c.sameFile) {
                EXPECT_TRUE(redoButton->isEnabled());
                history::click(redoButton);
                EXPECT_GT(history::lessons(), before);
            }
            dbfile::CloseDatabase();
            QFile::remove(first);
            ASSERT_TRUE(QFile::copy(second, first));
            QFile::remove(dir.file("Копия.db"));
        }
    }
    frmMain::setUndoRedoCommands(nullptr, nullptr);
}

TEST_F(DbFileTest, ArchiveWritesADatedCopyIntoTheArchiveFolder) {
    ui::Script s{ui::button(ui::vbOK)};
    dbfile::ArchiveCommand();
    const QString expected = dir.file("Архив/first " + QDate::currentDate().toString("dd.MM.yyyy") + ".db");
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_EQ(institutionIn(expected), QStringLiteral("Первый колледж"));
    EXPECT_EQ(PathBD, first);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].contains(QDir::toNativeSeparators(expected)));
}

TEST_F(DbFileTest, CheckOfASoundFileSaysSoAndKeepsItOpen) {
    ui::Script s{ui::button(ui::vbOK)};
    dbfile::CheckCommand();
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp && rsLast);
    const auto integrity = DB->ExecuteNative(QStringLiteral("PRAGMA integrity_check;"));
    ASSERT_EQ(integrity.size(), 1);
    EXPECT_EQ(integrity[0].value(0).toString(), QStringLiteral("ok"));
}

TEST_F(DbFileTest, CheckFindsAMissingTable) {
    DB->Execute("DROP TABLE HOLI;");
    ui::Script s;
    for (int i = 0; i < 3; ++i) s.add(ui::button(ui::vbOK));
    dbfile::CheckCommand();
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_TRUE(s.messages().last().startsWith(QStringLiteral("Проверка базы данных обнаружила ошибки.")));
    // The file stays the working one.
    EXPECT_EQ(PathBD, first);
    EXPECT_TRUE(DB && rsRasp);
}

// The database check started from the shown main window's menu keeps the window painted: the event loop turns first
// with «Выполняется проверка базы данных...» on the status line, which is painted there, while the file is still
// open; and it turns again while the file is being checked, the program's own connection closed.
TEST_F(DbFileTest, TheCheckPaintsItsTextAndKeepsTurningTheEventLoopWhileItReadsTheFile) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    auto* main = new frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    struct Seen {
        QString status;
        bool open;
    };
    std::vector<Seen> turns;
    QStringList painted;
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            if (LongCommand::Running()) turns.push_back({StatusText(), DB != nullptr});
        });
    struct PaintWatch : QObject {
        QLabel* label = nullptr;
        QStringList* painted = nullptr;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && LongCommand::Running()) *painted << label->text();
            return false;
        }
    } paints;
    paints.label = main->panelStatus;
    paints.painted = &painted;
    main->panelStatus->installEventFilter(&paints);
    {
        ui::Script s{ui::button(ui::vbOK)};
        main->menuItem(QStringLiteral("mnuProverka"))->trigger();
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    }
    QObject::disconnect(awake);
    main->panelStatus->removeEventFilter(&paints);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.front().status, QStringLiteral("Выполняется проверка базы данных..."));
    EXPECT_TRUE(turns.front().open);
    EXPECT_TRUE(painted.contains(QStringLiteral("Выполняется проверка базы данных...")))
        << painted.join(", ").toStdString();
    EXPECT_GE(std::count_if(turns.begin(), turns.end(), [](const Seen& t) { return !t.open; }), 2) << turns.size();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The engine's integrity check of a closed file, on a file of a few thousand lessons, turns a long command's event
// loop from inside its statements and finds the file sound; and it finds an index that does not match its table.
TEST_F(DbFileTest, TheIntegrityCheckOfAClosedFileTurnsTheEventLoopFromInsideTheEngineAndFindsADamagedIndex) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    DB->BeginTrans();
    for (int i = 0; i < 3000; ++i)
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDN, IDR, ZP, IDP, IDG, IDA, MORE) VALUES (?, ?, 0, 0, False, ?, ?, "
            "0, False)",
            {QDate(2026, 9, 7).addDays(i / 40), 1 + i % 8, 1 + i % 30, 1 + i % 20});
    DB->CommitTrans();
    dbfile::CloseDatabase();
    int turns = 0;
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++turns; });
    QStringList problems;
    {
        const LongCommand busy;
        turns = 0;
        problems = dbfile::IntegrityProblemsOfFile(first);
    }
    QObject::disconnect(awake);
    EXPECT_EQ(problems, QStringList());
    EXPECT_GE(turns, 3);

    // An index whose entries no longer match its table's rows (its definition changed behind the engine's back) is
    // found as the engine's whole check finds it.
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(first).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, '(\"IDP\")', "
                               "'(\"IDG\")') WHERE name='_jetix_UROKI.IDP';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    problems = dbfile::IntegrityProblemsOfFile(first);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const QString& p) { return p.contains(QStringLiteral("_jetix_UROKI.IDP")); }))
        << problems.join(u'\n').toStdString();
}

// Damage that only a look at the whole file finds, and no table's own check: the list of free pages cut off (the
// header still counts them, but they lead nowhere and lie unused). The check finds it also in a file the opening
// takes as this program left it (damage the disk did without a trace in the file's times, in a file judged by them).
TEST_F(DbFileTest, TheCheckFindsDamageOnlyALookAtTheWholeFileFinds) {
    dbfile::CloseDatabase();
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(first).constData(), &h), SQLITE_OK);
        // Pages freed and kept in the file, as a deletion leaves them.
        ASSERT_EQ(sqlite3_exec(h,
                               "PRAGMA auto_vacuum=NONE; CREATE TABLE spare(x); WITH RECURSIVE n(i) AS (SELECT 1 "
                               "UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO spare SELECT "
                               "randomblob(2000) FROM n; DROP TABLE spare;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    ASSERT_EQ(dbfile::IntegrityProblemsOfFile(first), QStringList());
    {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(36));
        ASSERT_NE(f.read(4), QByteArray(4, '\0')) << "no free pages to cut off";
        // The first page of the list of free pages: none.
        ASSERT_TRUE(f.seek(32));
        ASSERT_EQ(f.write(QByteArray(4, '\0')), 4);
    }
    dao::TrustCleanFile(first, dao::FileSignature(first), true);
    const QStringList problems = dbfile::IntegrityProblemsOfFile(first);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [](const QString& p) {
                                return p.contains(QStringLiteral("freelist")) || p.contains(QStringLiteral("never used"));
                            }))
        << problems.join(u'\n').toStdString();
    EXPECT_FALSE(std::any_of(problems.begin(), problems.end(),
                             [](const QString& p) { return p.startsWith(QStringLiteral("3049")); }))
        << "the opening found it, not the check: " << problems.join(u'\n').toStdString();
}

// A file the check cannot open at all is never reported sound: the reason it could not be opened is its one finding,
// and the check leaves the path as it found it (nothing made where there was nothing, nothing written into the file).
TEST_F(DbFileTest, AFileTheCheckCannotOpenIsReportedWithTheReasonAndLeftAsItWas) {
    const struct {
        const char* name;
        QByteArray bytes;  // null: no file at the path
        const char* number;
    } cases[] = {
        {"nothing at the path", QByteArray(), "3024 "},
        {"an empty file", QByteArray(""), "3343 "},
        {"a text", QByteArray("Это не база данных, а письмо.\n").repeated(200), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("Проверка.db"));
        QFile::remove(path);
        if (!c.bytes.isNull()) testutil::writeFile(path, c.bytes);
        const QStringList problems = dbfile::IntegrityProblemsOfFile(path);
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems[0].startsWith(QString::fromLatin1(c.number))) << problems[0].toStdString();
        EXPECT_GT(problems[0].size(), 5);
        EXPECT_EQ(QFileInfo::exists(path), !c.bytes.isNull());
        if (!c.bytes.isNull()) {
            EXPECT_EQ(testutil::readFile(path), c.bytes);
        }
    }
}

TEST_F(DbFileTest, CopyToADiskAndRestoreFromIt) {
    QTemporaryDir disk;
    ui::Script s{ui::text(disk.path()), ui::button(ui::vbOK)};
    dbfile::CopyToDiskCommand();
    const QString onDisk = disk.path() + "/first.db";
    ASSERT_TRUE(QFileInfo(onDisk).isFile());
    EXPECT_EQ(institutionIn(onDisk), QStringLiteral("Первый колледж"));

    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Изменено после копии")});
    // A file on a read-only medium: the restored copy is writable all the same.
    QFile::setPermissions(onDisk, QFileDevice::ReadOwner);
    s.add(ui::text(onDisk));
    s.add(ui::button(ui::vbYes));
    s.add(ui::button(ui::vbOK));
    dbfile::RestoreFromDiskCommand();
    EXPECT_EQ(PathBD, first);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_TRUE(QFileInfo(first).permissions() & QFileDevice::WriteOwner);
    // The file as it was before the restore is kept beside the program.
    const QString backup = dir.file("first_copy(0).db");
    ASSERT_TRUE(QFileInfo(backup).isFile());
    EXPECT_EQ(institutionIn(backup), QStringLiteral("Изменено после копии"));
}

// A chosen file that is no database of the program (garbage, or another program's database): one message names
// that file, the working file stays open as it was, and nothing new is left beside the program or on the disk.
TEST_F(DbFileTest, RestoringAFileThatIsNoDatabaseOfTheProgramNamesThatFileAndLeavesNothingBehind) {
    QTemporaryDir disk;
    const QString garbage = disk.path() + "/first.db";
    testutil::writeFile(garbage, QByteArray("garbage").repeated(500));
    const QString foreign = disk.path() + "/other.db";
    // Databases that hold one of the program's two main tables, the settings row or the lessons, but not the other.
    const QString settingsOnly = disk.path() + "/settings only.db", lessonsOnly = disk.path() + "/lessons only.db";
    const std::pair<QString, const char*> made[] = {
        {foreign, "CREATE TABLE notes (id INTEGER, text TEXT); INSERT INTO notes VALUES (1, 'x');"},
        {settingsOnly, "CREATE TABLE RASP (NAIM TEXT); INSERT INTO RASP VALUES ('x');"},
        {lessonsOnly, "CREATE TABLE UROKI (DAT TEXT, UR INTEGER); INSERT INTO UROKI VALUES ('x', 1);"},
    };
    for (const auto& [path, sql] : made) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const auto listing = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    for (const QString& chosen : {garbage, foreign, settingsOnly, lessonsOnly}) {
        SCOPED_TRACE(chosen.toStdString());
        // The user's settings file is no leftover of the restore: written before both listings.
        settings::Flush();
        const QStringList besideProgram = listing(dir.path()), onDisk = listing(disk.path());
        const QByteArray working = testutil::readFile(first);
        ui::Script s{ui::text(chosen), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        dbfile::RestoreFromDiskCommand();
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_EQ(s.asked().size(), 3u);
        EXPECT_EQ(s.asked()[2].text, QStringLiteral("Файл \"") + QDir::toNativeSeparators(chosen) +
                                         QStringLiteral("\" не является базой данных программы или повреждён. База "
                                                        "данных не восстановлена."));
        EXPECT_EQ(s.asked()[2].style & 0x70, ui::vbCritical);
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
        settings::Flush();
        EXPECT_EQ(listing(dir.path()), besideProgram);
        EXPECT_EQ(listing(disk.path()), onDisk);
        EXPECT_EQ(testutil::readFile(first), working);
    }
}

// The check closes every window to reopen the file; the windows the user had open come back as they were.
TEST_F(DbFileTest, CheckOpensTheWindowsAgainAsTheyWere) {
    QStringList created;
    for (const char* n : {"frmSPRAV", "frmAnl", "frmDocument"}) {
        const QString name = QString::fromLatin1(n);
        RegisterChildWindow(name, [name, &created] {
            // Each window shows the kind it was handed, as the real ones do.
            const QString kind = name == QStringLiteral("frmSPRAV") ? QString::number(TipSpr)
                                 : name == QStringLiteral("frmAnl") ? QString::number(TipAnl)
                                                                    : QString();
            created << name + u' ' + kind;
            auto* w = new menus::RecordingWindow(name);
            w->setWindowTitle(name + u' ' + kind);
            // A board gives its number back when it goes.
            if (name == QStringLiteral("frmDocument")) QObject::connect(w, &QObject::destroyed, [] { --KolDoc; });
            return w;
        });
    }
    KolDoc = 0;
    auto* main = new frmMain;
    main->show();
    main->LoadNewDoc();
    TipSpr = 3;
    main->LoadNewSpr();
    TipAnl = 2;
    main->LoadNewAnl();
    TipSpr = 7;
    main->LoadNewSpr();
    // The teachers' book in front, the board moved aside.
    QList<QMdiSubWindow*> subs = main->LoadedWindows();
    ASSERT_EQ(subs.size(), 4);
    subs[0]->setGeometry(10, 20, 300, 200);
    main->MDIArea->setActiveSubWindow(subs[1]);
    created.clear();
    TipSpr = 0;
    TipAnl = 0;

    ui::Script s{ui::button(ui::vbOK)};
    main->menuItem(QStringLiteral("mnuProverka"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    EXPECT_EQ(created, (QStringList{"frmDocument ", "frmSPRAV 3", "frmAnl 2", "frmSPRAV 7"}));
    subs = main->LoadedWindows();
    QStringList titles;
    for (QMdiSubWindow* sub : subs) titles << sub->widget()->windowTitle();
    EXPECT_EQ(titles, (QStringList{"frmDocument ", "frmSPRAV 3", "frmAnl 2", "frmSPRAV 7"}));
    ASSERT_EQ(subs.size(), 4);
    EXPECT_EQ(subs[0]->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(main->MDIArea->activeSubWindow(), subs[1]);
    EXPECT_EQ(KolDoc, 1);
    // The hand-over values are left as the user's last command left them.
    EXPECT_EQ(TipSpr, 0);
    EXPECT_EQ(TipAnl, 0);

    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* n : {"frmSPRAV", "frmAnl", "frmDocument"}) UnregisterChildWindow(QString::fromLatin1(n));
    KolDoc = 0;
}

}  // namespace

// ---- A file whose disk goes away while it is open ----

namespace {

// The open file `file` stops being at its path by `makeGone` (a disk pulled out, a network folder gone, the file
// replaced). No write lands where nobody will find it again: each fails naming the file, and the offer to save the
// database elsewhere comes once the command is over. Compaction and the check are refused, never reported done.
// Save as keeps what was written before.
void expectGoneFileHandled(const QString& file, const QString& savedAs, const std::function<void()>& makeGone) {
    ASSERT_TRUE(dbfile::SwitchTo(file));
    dbfile::InstallFileGoneOffer();
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Записано до отключения")});
    makeGone();

    // The board's cancellation or any other command: its write fails, and the file is named.
    try {
        DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Записано после")});
        ADD_FAILURE() << "a write to a file gone from its path was taken";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 3043);
        EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(file))) << e.description().toStdString();
    }
    {
        ui::Script s{ui::button(ui::vbNo)};
        QCoreApplication::processEvents();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].contains("\"" + QDir::toNativeSeparators(file) + "\" недоступен"));
        EXPECT_TRUE(s.messages()[0].contains("Сохранить открытую базу данных в другом месте"));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
    }
    const struct {
        const char* name;
        void (*run)();
        const char* status;
    } commands[] = {
        {"compact", &dbfile::CompactCommand, "Сжатие базы данных не выполнено."},
        {"check", &dbfile::CheckCommand, "Проверка базы данных не выполнена."},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::button(ui::vbNo)};
        c.run();
        EXPECT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(StatusText(), QString::fromUtf8(c.status));
        EXPECT_TRUE(DB && PathBD == QFileInfo(file).absoluteFilePath()) << "the connection holds the work";
    }
    // Yes: Save as, and the work written before the disk went is in the new file, which is now the open one.
    {
        ui::Script s{ui::button(ui::vbYes), ui::text(savedAs)};
        dbfile::CompactCommand();
        EXPECT_EQ(s.unanswered(), 0u);
    }
    EXPECT_EQ(PathBD, QFileInfo(savedAs).absoluteFilePath());
    auto rs = DB->OpenRecordset("SELECT NAIM FROM RASP;", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("Записано до отключения"));
    rs.reset();
    // The file now open takes writes again.
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Дальше")});
    dao::setFileGoneHandler({});
}

}  // namespace

// Without a disk to pull out: the file is moved away and another put under its name, which keeps every byte.
TEST_F(DbFileTest, AFileReplacedWhileOpenIsNotWrittenAndCanBeSavedElsewhere) {
    QTemporaryDir disk;
    const QString file = disk.filePath("Колледж.db");
    ASSERT_TRUE(QFile::copy(first, file));
    const QByteArray foreign = "другой файл под тем же именем";
    expectGoneFileHandled(file, dir.file("Сохранена.db"), [&] {
        ASSERT_TRUE(QFile::rename(file, disk.filePath("унесён.db")));
        testutil::writeFile(file, foreign);
    });
    EXPECT_EQ(testutil::readFile(file), foreign);
}

// The removable disk or network folder itself goes away: its file system lazily unmounted while the file is open.
TEST_F(DbFileTest, AFileWhoseDiskWentAwayIsNotWrittenAndCanBeSavedElsewhere) {
    const QString mountPoint = dir.file("Флешка");
    testutil::Tmpfs disk(mountPoint, 8 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    const QString file = mountPoint + "/Колледж.db";
    ASSERT_TRUE(QFile::copy(first, file));
    expectGoneFileHandled(file, dir.file("Сохранена.db"), [&] { disk.unmount(); });
    // Nothing was written under the folder the disk had covered.
    EXPECT_TRUE(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

namespace {

// A disk of its own under the program folder: full, or mounted read-only.
struct SmallDisk {
    SmallDisk(const QString& folder, qint64 bytes) : path(folder), fs(folder, bytes) {}
    bool mounted() const { return fs.mounted(); }
    void fill() { testutil::fillUp(path); }
    bool makeReadOnly() {
        return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    QStringList listing() const {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString path;
    testutil::Tmpfs fs;
};

QString quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path) + "\""; }

// The files beside the program but the user's settings and the engine's own journal of the open file.
QStringList filesIn(const QString& folder) {
    settings::Flush();
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (f != QStringLiteral("settings.ini") && !f.endsWith(QStringLiteral("-journal"))) out << f;
    return out;
}

}  // namespace

// The copy commands onto a removable disk that is full or read-only: each says why it wrote nothing, in one
// message, leaves nothing on the disk, and the working file stays open as it was.
TEST_F(DbFileTest, CopiesOntoAFullOrReadOnlyDiskSayWhyAndLeaveNothing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    struct Case {
        const char* name;
        bool readOnly, saveAs;
    } cases[] = {{"save as, full", false, true},
                 {"copy to disk, full", false, false},
                 {"save as, read-only", true, true},
                 {"copy to disk, read-only", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(dir.file("Флешка"), 64 << 10);
        if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
        if (c.readOnly)
            ASSERT_TRUE(disk.makeReadOnly());
        else
            disk.fill();
        const QStringList before = disk.listing();
        const QString target = disk.path + "/first.db";
        ui::Script s{ui::text(c.saveAs ? target : disk.path), ui::button(ui::vbOK)};
        if (c.saveAs)
            dbfile::SaveAsCommand();
        else
            dbfile::CopyToDiskCommand();
        ASSERT_EQ(s.asked().size(), 2u) << s.messages().join(" | ").toStdString();
        const QString layer = QStringLiteral("3000 Не удалось скопировать базу данных в файл «%1»: %2")
                                  .arg(target, c.readOnly ? QStringLiteral("папка недоступна для записи.")
                                                          : QStringLiteral("недостаточно места на диске (database or "
                                                                           "disk is full)"));
        EXPECT_EQ(s.asked()[1].text, (c.saveAs ? "Не удалось сохранить базу данных в файл "
                                               : "Не удалось скопировать базу данных в ") +
                                         quoted(target) + ": " + layer);
        EXPECT_EQ(s.asked()[1].style & 0x70, ui::vbCritical);
        EXPECT_EQ(disk.listing(), before);
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    }
}

// The archive copy where its folder cannot be made (a file stands under its name) or where the disk is full.
TEST_F(DbFileTest, AnArchiveCopyThatCannotBeWrittenSaysWhy) {
    const QString archive = dir.file("Архив");
    testutil::writeFile(archive, "не папка");
    ui::Script s{ui::button(ui::vbOK)};
    dbfile::ArchiveCommand();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0], "Архивная копия базы данных не создана: не удалось создать папку " +
                                   QDir::toNativeSeparators(archive));
    EXPECT_EQ(s.asked()[0].style & 0x70, ui::vbCritical);
    ASSERT_TRUE(QFile::remove(archive));

    SmallDisk disk(archive, 64 << 10);
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
    disk.fill();
    const QStringList before = disk.listing();
    s.add(ui::button(ui::vbOK));
    dbfile::ArchiveCommand();
    ASSERT_EQ(s.messages().size(), 2);
    const QString copy = archive + "/first " + QDate::currentDate().toString("dd.MM.yyyy") + ".db";
    EXPECT_EQ(s.messages()[1], "Архивная копия базы данных не создана: Не удалось скопировать базу данных в файл «" +
                                   copy + "»: недостаточно места на диске (database or disk is full)");
    EXPECT_EQ(disk.listing(), before);
    EXPECT_EQ(PathBD, first);
}

// The working file on a disk that fills up: the compaction fails and says so, the restore cannot write the
// restored file; the working file stays open with its data, its journal and its free pages, and nothing is left.
TEST_F(DbFileTest, CompactionAndRestoreOnAFullDiskKeepTheWorkingFile) {
    testutil::Override<QString> selDriveKept(SelDrive);
    SmallDisk disk(dir.file("Диск"), QFileInfo(first).size() + (1 << 20));
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
    const QString work = disk.path + "/work.db";
    ASSERT_TRUE(QFile::copy(first, work));
    ASSERT_TRUE(dbfile::SwitchTo(work));
    DB->Execute("CREATE TABLE Filler (ID LONG, T TEXT(255));");
    for (int i = 0; i < 400; ++i) DB->Execute("INSERT INTO Filler (ID, T) VALUES (?, ?);", {i, QString(200, u'ж')});
    DB->Execute("DELETE FROM Filler;");
    const int free = freePages();
    ASSERT_GT(free, 0);
    disk.fill();
    const QStringList before = disk.listing();

    ui::Script s{ui::button(ui::vbOK)};
    dbfile::CompactCommand();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Не удалось сжать базу данных: ")) << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style & 0x70, ui::vbExclamation);
    EXPECT_EQ(StatusText(), QStringLiteral("Сжатие базы данных не выполнено."));
    ASSERT_TRUE(rsRasp && rsLast);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_EQ(freePages(), free);

    QTemporaryDir removable;
    const QString source = removable.filePath("first.db");
    ASSERT_TRUE(QFile::copy(first, source));
    const QStringList besideProgram = filesIn(dir.path());
    s.add(ui::text(source));
    s.add(ui::button(ui::vbYes));
    s.add(ui::button(ui::vbOK));
    dbfile::RestoreFromDiskCommand();
    ASSERT_EQ(s.messages().size(), 3);
    EXPECT_EQ(s.messages()[2], "Не удалось заменить файл базы данных. Программа продолжает работать с прежним файлом "
                               "базы данных \"work.db\".");
    EXPECT_EQ(PathBD, work);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_EQ(disk.listing(), before);
    EXPECT_EQ(filesIn(dir.path()), besideProgram);
    dbfile::CloseDatabase();
}

// The file chosen to restore from is gone before it is read (the disk taken out after the choice): nothing is replaced,
// the message says the program goes on with its file, and nothing is left beside it.
TEST_F(DbFileTest, ARestoreFromAFileGoneBeforeItIsReadReplacesNothing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    QTemporaryDir removable;
    const QString source = removable.filePath("first.db");
    const QStringList besideProgram = filesIn(dir.path());
    ui::Script s{ui::text(source), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    dbfile::RestoreFromDiskCommand();
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_EQ(s.messages()[1], "Не удалось заменить файл базы данных. Программа продолжает работать с прежним файлом "
                               "базы данных \"first.db\".");
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    EXPECT_EQ(filesIn(dir.path()), besideProgram);
}

// A restored file that is a database of the program but not a working one (a table missing): the opening says
// what is wrong, the file that was open is put back under its name, the spare copy made before goes, and the
// message says the program goes on with that file.
TEST_F(DbFileTest, RestoringADamagedDatabasePutsTheWorkingFileBack) {
    testutil::Override<QString> selDriveKept(SelDrive);
    QTemporaryDir removable;
    const QString source = removable.filePath("first.db");
    ASSERT_TRUE(testutil::copyFullSchema(source));
    {
        auto db = dao::OpenDatabase(source, true);
        db->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Повреждённый")});
        db->Execute("DROP TABLE HOLI;");
        db->Close();
    }
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Рабочий")});
    const QStringList besideProgram = filesIn(dir.path());
    ui::Script s{ui::text(source), ui::button(ui::vbYes)};
    for (int i = 0; i < 6; ++i) s.add(ui::button(ui::vbOK));
    dbfile::RestoreFromDiskCommand();
    ASSERT_GE(s.messages().size(), 3);
    EXPECT_EQ(s.messages().last(), "Файл " + quoted(source) +
                                       " не является рабочей базой данных. Программа продолжает работать с прежним "
                                       "файлом базы данных \"first.db\".");
    EXPECT_EQ(s.asked().back().style & 0x70, ui::vbExclamation);
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Рабочий"));
    EXPECT_EQ(filesIn(dir.path()), besideProgram);
}

// Copying onto a disk refuses the working file's own folder, and asks before replacing a copy already there.
TEST_F(DbFileTest, CopyToADiskRefusesTheFilesOwnFolderAndAsksBeforeReplacing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    ui::Script s{ui::text(dir.path()), ui::button(ui::vbOK)};
    dbfile::CopyToDiskCommand();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0], "Выберите другую папку: база данных уже находится в ней.");

    QTemporaryDir disk;
    const QString there = disk.filePath("first.db");
    testutil::writeFile(there, "прежняя копия");
    for (int answer : {ui::vbNo, ui::vbYes}) {
        s.add(ui::text(disk.path()));
        s.add(ui::button(answer));
        if (answer == ui::vbYes) s.add(ui::button(ui::vbOK));
        dbfile::CopyToDiskCommand();
        EXPECT_EQ(s.asked()[s.asked().size() - (answer == ui::vbYes ? 2 : 1)].text,
                  "Файл " + quoted(there) + " уже существует. Заменить его?");
        if (answer == ui::vbNo) {
            EXPECT_EQ(testutil::readFile(there), QByteArray("прежняя копия"));
        } else {
            EXPECT_EQ(s.messages().last(), "Копия базы данных записана в файл " + quoted(there) + ".");
            EXPECT_EQ(institutionIn(there), QStringLiteral("Первый колледж"));
        }
    }
    EXPECT_EQ(s.unanswered(), 0u);
}

// ---- Files whose working state cannot be loaded, and no file open ----

namespace {

// The file chosen opens but its working state cannot be loaded: the message names the file and the error as the
// error itself tells it (a program error by its number, any other by its text), and the file open before is open
// again. When that one cannot be loaded either, the message says so and no database is open.
TEST_F(DbFileTest, AFileWhoseWorkingStateCannotBeLoadedIsRefusedWithTheErrorsOwnWords) {
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool previousFailsToo;
        QString why;
    } cases[] = {
        {"program error", [] { throw vb::RuntimeError(3021, QStringLiteral("Нет текущей записи")); }, false,
         QStringLiteral("3021 Нет текущей записи")},
        {"library error", [] { throw std::runtime_error("bad_alloc in the reader"); }, false,
         QStringLiteral("bad_alloc in the reader")},
        {"anything else", [] { throw 7; }, false, QStringLiteral("неизвестная ошибка")},
        {"previous fails too", [] { throw vb::RuntimeError(3000, QStringLiteral("Сбой.")); }, true,
         QStringLiteral("3000 Сбой.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbfile::SwitchTo(first));
        bool previousFails = false;
        dbfile::setHooks({[&] {
                              if (PathBD == second || previousFails) c.fail();
                              LoadWorkingState();
                          },
                          [this](const QString& p) { remembered << p; }});
        remembered.clear();
        ui::Script s{ui::text(second), ui::button(ui::vbOK)};
        previousFails = c.previousFailsToo;
        dbfile::OpenDatabaseCommand();
        ASSERT_EQ(s.messages().size(), 1) << s.messages().join(u'\n').toStdString();
        // An error text that ends a sentence itself gets no second full stop.
        const QString reason = QStringLiteral("Не удалось открыть базу данных \"") + second + QStringLiteral("\": ") +
                               c.why + (c.why.endsWith(u'.') ? QString() : QStringLiteral("."));
        EXPECT_TRUE(remembered.isEmpty());
        if (!c.previousFailsToo) {
            EXPECT_EQ(s.messages()[0], reason + QStringLiteral(" Программа продолжает работать с прежним файлом базы "
                                                               "данных \"first.db\"."));
            EXPECT_EQ(s.asked()[1].style & 0x70, ui::vbExclamation);
            ASSERT_TRUE(DB && rsRasp);
            EXPECT_EQ(PathBD, first);
            EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
            EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта. Открыта прежняя база данных first.db."));
        } else {
            EXPECT_EQ(s.messages()[0], reason + QStringLiteral(" Не удалось открыть и прежний файл базы данных \"") +
                                           first + QStringLiteral("\": ") + c.why +
                                           QStringLiteral(" База данных не открыта."));
            EXPECT_EQ(s.asked()[1].style & 0x70, ui::vbCritical);
            EXPECT_FALSE(DB);
            // Nothing goes on naming the file that is no longer open.
            EXPECT_TRUE(PathBD.isEmpty());
            EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта."));
            EXPECT_TRUE(released(first));
        }
        dbfile::setHooks({[] { LoadWorkingState(); }, [this](const QString& p) { remembered << p; }});
    }
}

// Without a subsystem of its own to load it, an opened file gets the settings row and the journal.
TEST_F(DbFileTest, WithoutALoaderTheFileOpensWithItsSettingsRowAndJournal) {
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    setInstitution(second, "Второй колледж");
    dbfile::setHooks({});
    ASSERT_TRUE(dbfile::SwitchTo(second));
    ASSERT_TRUE(rsRasp && rsLast);
    EXPECT_EQ(institution(), QStringLiteral("Второй колледж"));
    EXPECT_TRUE(released(first));
}

// With no file open the commands on the open file ask nothing and change nothing; a file refused then leaves no
// database open, and the status line does not speak of a previous one.
TEST_F(DbFileTest, WithNoFileOpenTheFileCommandsAskNothingAndARefusedFileLeavesNoneOpen) {
    testutil::Override<QString> selDriveKept(SelDrive);
    dbfile::CloseDatabase();
    const struct {
        const char* name;
        void (*run)();
    } commands[] = {
        {"save as", &dbfile::SaveAsCommand},      {"copy to disk", &dbfile::CopyToDiskCommand},
        {"restore", &dbfile::RestoreFromDiskCommand}, {"compact", &dbfile::CompactCommand},
        {"check", &dbfile::CheckCommand},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        SetStatusText(QStringLiteral("Готово"));
        ui::Script s;
        c.run();
        EXPECT_TRUE(s.asked().empty());
        EXPECT_EQ(StatusText(), QStringLiteral("Готово"));
        EXPECT_FALSE(DB);
    }
    PathBD.clear();
    {
        ui::Script s;
        dbfile::OpenLocationCommand();
        EXPECT_TRUE(s.asked().empty());
    }
    const QString bad = dir.file("bad.db");
    testutil::writeFile(bad, QByteArray("this is no database at all").repeated(100));
    ui::Script s{ui::text(bad), ui::button(ui::vbOK)};
    dbfile::OpenDatabaseCommand();
    // The refusal is told once, by the opening itself.
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Файл ") + bad +
                                        QStringLiteral(" не является базой данных программы или повреждён.")});
    EXPECT_FALSE(DB);
    EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта."));
    EXPECT_TRUE(remembered.isEmpty());
}

// The restored file is a working database but its working state cannot be loaded: the file that was open is put
// back under its name with what it held, the spare copy goes, and the message gives the loading's error.
TEST_F(DbFileTest, ARestoredFileWhoseWorkingStateCannotBeLoadedPutsTheWorkingFileBack) {
    testutil::Override<QString> selDriveKept(SelDrive);
    QTemporaryDir removable;
    const QString source = restorableCopy(removable);
    ASSERT_FALSE(source.isEmpty());
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Рабочий")});
    int failures = 1;
    dbfile::setHooks({[&] {
                          if (failures > 0) {
                              --failures;
                              throw vb::RuntimeError(3000, QStringLiteral("Нет строки настроек"));
                          }
                          LoadWorkingState();
                      },
                      {}});
    const QStringList besideProgram = filesIn(dir.path());
    ui::Script s{ui::text(source), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    dbfile::RestoreFromDiskCommand();
    EXPECT_EQ(s.unanswered(), 0u);
    ASSERT_EQ(s.messages().size(), 2) << s.messages().join(u'\n').toStdString();
    EXPECT_EQ(s.messages()[1], QStringLiteral("Не удалось открыть восстановленную базу данных: 3000 Нет строки "
                                              "настроек. Программа продолжает работать с прежним файлом базы "
                                              "данных \"first.db\"."));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Рабочий"));
    EXPECT_EQ(filesIn(dir.path()), besideProgram);
}

// The working file cannot be put back under its name after the restored one was refused (another program takes
// the copy meanwhile): the refused file is not opened as though it were the previous one, the previous file is
// whole in its copy beside the program, and the message names that copy.
TEST_F(DbFileTest, ARefusedRestoreWhoseWorkingFileCannotBePutBackNamesTheCopyThatHoldsIt) {
    testutil::Override<QString> selDriveKept(SelDrive);
    const auto back = qScopeGuard([] { dao::detail::setHoldRefusal(0); });
    QTemporaryDir removable;
    const QString source = restorableCopy(removable);
    ASSERT_FALSE(source.isEmpty());
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Рабочий")});
    int loads = 0;
    dbfile::setHooks({[&] {
                          if (loads++ == 0) {
                              dao::detail::setHoldRefusal(EAGAIN);
                              throw vb::RuntimeError(3000, QStringLiteral("Нет строки настроек"));
                          }
                          LoadWorkingState();
                      },
                      {}});
    const QString backup = dir.file("first_copy(0).db");
    ui::Script s{ui::text(source), ui::button(ui::vbYes)};
    for (int i = 0; i < 4; ++i) s.add(ui::button(ui::vbOK));
    dbfile::RestoreFromDiskCommand();
    dao::detail::setHoldRefusal(0);
    ASSERT_EQ(s.messages().size(), 2) << s.messages().join(u'\n').toStdString();
    EXPECT_EQ(s.messages()[1], "Не удалось открыть восстановленную базу данных: 3000 Нет строки настроек. Не удалось "
                               "вернуть прежний файл базы данных на место: он сохранён под именем " +
                                   quoted(backup) + ". База данных не открыта.");
    EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
    EXPECT_FALSE(DB);
    EXPECT_TRUE(PathBD.isEmpty());
    EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта."));
    ASSERT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(institutionIn(backup), QStringLiteral("Рабочий"));
    EXPECT_EQ(institutionIn(first), QStringLiteral("Восстановленный"));
}

// The file is compacted but the journal can no longer be opened on it (its table lost while the file was open):
// the program does not go on with half its working state. It opens the file afresh; where that fails too, no
// database is open, the user is told both, and the file stays on the disk with its data.
TEST_F(DbFileTest, ACompactionAfterWhichTheJournalCannotBeOpenedLeavesTheFileClosedAndSaysWhy) {
    CloseRs(rsLast);
    DB->Execute("DROP TABLE LAST;");
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    dbfile::CompactCommand();
    ASSERT_EQ(s.messages().size(), 1) << s.messages().join(u'\n').toStdString();
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Не удалось продолжить работу после сжатия базы данных. Не "
                                                          "удалось открыть и прежний файл базы данных ") +
                                           quoted(first)))
        << s.messages()[0].toStdString();
    EXPECT_TRUE(s.messages()[0].endsWith(QStringLiteral(" База данных не открыта."))) << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style & 0x70, ui::vbCritical);
    EXPECT_FALSE(DB);
    EXPECT_TRUE(PathBD.isEmpty());
    EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта."));
    EXPECT_EQ(institutionIn(first), QStringLiteral("Первый колледж"));
}

// A file whose index no longer matches its table: the check names the damage and says to restore from a copy.
TEST_F(DbFileTest, TheCheckOfADamagedFileNamesTheDamageAndSaysToRestoreACopy) {
    DB->Execute(
        "INSERT INTO UROKI (DAT, UR, IDN, IDR, ZP, IDP, IDG, IDA, MORE) VALUES (?, 1, 0, 0, False, 5, 9, 0, False)",
        {QDate(2026, 9, 7)});
    dbfile::CloseDatabase();
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(first).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, '(\"IDP\")', "
                               "'(\"IDG\")') WHERE name='_jetix_UROKI.IDP';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    ASSERT_TRUE(dbfile::SwitchTo(first, false));
    ui::Script s;
    for (int i = 0; i < 6; ++i) s.add(ui::button(ui::vbOK));
    dbfile::CheckCommand();
    ASSERT_FALSE(s.messages().isEmpty());
    const QString verdict = s.messages().last();
    EXPECT_TRUE(verdict.startsWith(QStringLiteral("Проверка базы данных обнаружила ошибки.")))
        << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(QStringLiteral("\nЦелостность файла нарушена:\n"))) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(QStringLiteral("_jetix_UROKI.IDP"))) << verdict.toStdString();
    EXPECT_TRUE(verdict.endsWith(QStringLiteral("\nВосстановите базу данных из копии."))) << verdict.toStdString();
    EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
    EXPECT_EQ(StatusText(), QStringLiteral("Проверка базы данных обнаружила ошибки."));
    EXPECT_EQ(PathBD, first);
    EXPECT_TRUE(DB && rsRasp);
}

// A window the user keeps open (it asked about its changes and was told to stay) keeps the file open: the commands
// that would reopen or replace the file leave it as it was, and the window stays.
class StayingWindow : public ChildWindow {
public:
    StayingWindow() : ChildWindow(QStringLiteral("frmSelect")) { setWindowTitle(QStringLiteral("Выбор")); }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

TEST_F(DbFileTest, AWindowThatStaysOpenKeepsTheFileOpen) {
    testutil::Override<QString> selDriveKept(SelDrive);
    AppStarted = true;
    frmMain main;
    main.show();
    auto* staying = new StayingWindow;
    QMdiSubWindow* sub = main.MDIArea->addSubWindow(staying);
    sub->show();
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    QTemporaryDir removable;
    const QString source = restorableCopy(removable);
    ASSERT_FALSE(source.isEmpty());
    const struct {
        const char* name;
        void (*run)();
        std::vector<ui::Answer> answers;
        QString status;
        int questions;  // the command's own question before it closes the windows
    } cases[] = {
        {"create", &dbfile::CreateDatabaseCommand, {ui::text(dir.file("Новая"))},
         QStringLiteral("База данных создана, но не открыта: закройте открытые окна."), 0},
        {"open", &dbfile::OpenDatabaseCommand, {ui::text(second)}, QStringLiteral("Готово"), 0},
        {"restore", &dbfile::RestoreFromDiskCommand, {ui::text(source), ui::button(ui::vbYes)},
         QStringLiteral("Готово"), 1},
        {"check", &dbfile::CheckCommand, {}, QStringLiteral("Готово"), 0},
        {"save as", &dbfile::SaveAsCommand, {ui::text(dir.file("Копия"))}, QStringLiteral("Готово"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStatusText(QStringLiteral("Готово"));
        // Only the database made is new beside the program: the restore leaves neither a copy nor the file aside.
        const auto others = [&] {
            QStringList files = filesIn(dir.path());
            files.removeOne(QStringLiteral("Новая.db"));
            files.removeOne(QStringLiteral("logger"));
            return files;
        };
        const QStringList besideProgram = others();
        ui::Script s;
        for (const ui::Answer& a : c.answers) s.add(a);
        c.run();
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(s.messages().size(), c.questions) << s.messages().join(u'\n').toStdString();
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
        EXPECT_EQ(main.MDIArea->subWindowList(), QList<QMdiSubWindow*>{sub});
        EXPECT_EQ(others(), besideProgram);
    }
    EXPECT_EQ(institutionIn(dir.file("Новая.db")), QString());
    delete sub;
    AppStarted = false;
}

}  // namespace

// ---- Windows beside the main window through the check ----

namespace {

// A window of its own beside the main window that reads the database: opened by its name, it keeps the row the user
// stood on as its view.
class BesideView : public QWidget, public RestorableView {
public:
    explicit BesideView(int* made) {
        setObjectName(QStringLiteral("frmTabel"));
        setWindowTitle(QStringLiteral("Табель"));
        setAttribute(Qt::WA_DeleteOnClose);
        ++*made;
    }
    QVariantMap viewState() const override { return {{QStringLiteral("row"), row}}; }
    void restoreView(const QVariantMap& state) override { row = state.value(QStringLiteral("row")).toInt(); }
    int row = 0;
};

BesideView* besideView() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<BesideView*>(w); v && w->isVisible()) return v;
    return nullptr;
}

// The check closes the window beside the main window with the others and opens it again by its name: where it was
// (or maximized, as it was), on the row it was on, and the window the user works in again, the window inside the
// main window open again behind it.
TEST_F(DbFileTest, CheckOpensAWindowBesideTheMainWindowAgainAsItWas) {
    AppStarted = true;
    RegisterChildWindow(QStringLiteral("frmSPRAV"), [] { return new menus::RecordingWindow(QStringLiteral("frmSPRAV")); });
    int made = 0;
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), [&made] {
        if (BesideView* open = besideView()) {
            open->raise();
            return;
        }
        (new BesideView(&made))->show();
    });
    auto* main = new frmMain;
    testutil::showActive(main);
    TipSpr = 3;
    main->LoadNewSpr();
    ASSERT_EQ(main->LoadedWindows().size(), 1);
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "where it was");
        main->OpenWindow(QStringLiteral("frmTabel"));
        BesideView* before = besideView();
        ASSERT_NE(before, nullptr);
        before->row = 17;
        // The user maximizes or moves the window once it is on the screen; asked before the window manager has taken
        // it up, the maximizing can be undone by the window manager's first word on the window's state.
        ui::WaitUntilTakenUp(before);
        if (maximized) {
            before->showMaximized();
            ui::ShowPlaced(before);
        } else {
            before->setGeometry(60, 70, 320, 240);
        }
        testutil::showActive(before);
        ASSERT_TRUE(QTest::qWaitForWindowActive(before));
        const QRect where = before->geometry();
        const int madeBefore = made;
        QPointer<BesideView> old(before);

        ui::Script s{ui::button(ui::vbOK)};
        dbfile::CheckCommand();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
        EXPECT_TRUE(old.isNull()) << "the window was not closed for the check";
        EXPECT_EQ(made, madeBefore + 1);
        BesideView* after = besideView();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->row, 17);
        // A window manager tells the window's state and place back a moment after they are asked for.
        (void)QTest::qWaitFor(
            [&] { return after->isMaximized() == maximized && (maximized || after->geometry() == where); });
        EXPECT_EQ(after->isMaximized(), maximized);
        if (!maximized) {
            EXPECT_EQ(after->geometry(), where);
        }
        EXPECT_TRUE(QTest::qWaitFor([after] { return QApplication::activeWindow() == after; }, 10000));
        EXPECT_EQ(main->LoadedWindows().size(), 1);
        after->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), {});
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterChildWindow(QStringLiteral("frmSPRAV"));
    AppStarted = false;
}

// A window beside the main window that does not open again after the check (its opener finds nothing to show now):
// the check ends as usual, the window inside the main window is open again, and nothing is left half restored.
TEST_F(DbFileTest, AWindowBesideTheMainWindowThatDoesNotOpenAgainAfterTheCheckIsLeftClosed) {
    AppStarted = true;
    RegisterChildWindow(QStringLiteral("frmSPRAV"), [] { return new menus::RecordingWindow(QStringLiteral("frmSPRAV")); });
    int made = 0;
    bool opens = true;
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), [&] {
        if (opens) (new BesideView(&made))->show();
    });
    auto* main = new frmMain;
    testutil::showActive(main);
    TipSpr = 3;
    main->LoadNewSpr();
    main->OpenWindow(QStringLiteral("frmTabel"));
    BesideView* before = besideView();
    ASSERT_NE(before, nullptr);
    QPointer<BesideView> old(before);
    opens = false;
    ui::Script s{ui::button(ui::vbOK)};
    dbfile::CheckCommand();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(besideView(), nullptr);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(main->LoadedWindows().size(), 1);
    EXPECT_EQ(main->LoadedWindows().at(0)->widget()->objectName(), QStringLiteral("frmSPRAV"));
    EXPECT_EQ(PathBD, first);
    EXPECT_TRUE(DB && rsRasp);
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), {});
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterChildWindow(QStringLiteral("frmSPRAV"));
    AppStarted = false;
}

// A window beside the main window that the user keeps open keeps the file open, as one inside it does.
TEST_F(DbFileTest, AWindowBesideTheMainWindowThatStaysOpenKeepsTheFileOpen) {
    class StayingBeside : public QWidget, public RestorableView {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    AppStarted = true;
    frmMain main;
    main.show();
    StayingBeside beside;
    beside.setObjectName(QStringLiteral("frmTabel"));
    beside.show();
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    ui::Script s{ui::text(second)};
    dbfile::OpenDatabaseCommand();
    EXPECT_EQ(s.unanswered(), 0u);
    EXPECT_TRUE(s.messages().isEmpty());
    EXPECT_EQ(PathBD, first);
    EXPECT_TRUE(beside.isVisible());
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
    AppStarted = false;
}

// A new database on a disk that is full or read-only: nothing is made there, the message names the folder (a full
// disk as such, not as an unexpected error), the status line says so, and the working file stays open as it was.
TEST_F(DbFileTest, ANewDatabaseOnAFullOrReadOnlyDiskIsNotMadeAndTheWorkingFileStays) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        SmallDisk disk(dir.file("Флешка"), 64 << 10);
        if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
        if (readOnly)
            ASSERT_TRUE(disk.makeReadOnly());
        else
            disk.fill();
        const QStringList before = disk.listing();
        ui::Script s{ui::text(disk.path + "/Новая"), ui::button(ui::vbOK)};
        dbfile::CreateDatabaseCommand();
        // The opening tells what stopped it, once: a read-only disk by its folder, not as a damaged file under the
        // name the new file is first made under.
        ASSERT_EQ(s.messages().size(), 1);
        const QString prefix = "Произошла непредвиденная ошибка при создании файла базы данных: ";
        if (readOnly)
            EXPECT_EQ(s.messages()[0], prefix + "3044 Папка «" + disk.path + "» недоступна для записи.");
        else
            EXPECT_EQ(s.messages()[0], "Недостаточно места на диске в папке «" + disk.path +
                                           "». База данных не создана. Освободите место на диске и повторите.");
        EXPECT_EQ(StatusText(), QStringLiteral("База данных не создана."));
        EXPECT_EQ(disk.listing(), before);
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
        EXPECT_TRUE(remembered.isEmpty());
    }
}

// A restore when the program folder, where the copy of the current file is made first, is full: the restore stops
// before anything is replaced, says why, and leaves the working file open as it was and nothing new on the disk.
TEST_F(DbFileTest, ARestoreWhoseCopyOfTheCurrentFileCannotBeMadeReplacesNothing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    QTemporaryDir removable;
    const QString source = removable.filePath("first.db");
    ASSERT_TRUE(QFile::copy(first, source));
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Изменено после копии")});
    SmallDisk programFolder(dir.file("Программа"), 64 << 10);
    if (!programFolder.mounted()) GTEST_SKIP() << "a file system cannot be mounted here";
    programFolder.fill();
    const QStringList before = programFolder.listing();
    const QStringList beside = filesIn(dir.path());
    shell::setAppPath(programFolder.path);
    const auto back = qScopeGuard([&] { shell::setAppPath(dir.path()); });
    ui::Script s{ui::text(source), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    dbfile::RestoreFromDiskCommand();
    ASSERT_EQ(s.messages().size(), 2) << s.messages().join(" | ").toStdString();
    EXPECT_TRUE(s.messages()[1].startsWith("Не удалось создать копию текущей базы данных: "))
        << s.messages()[1].toStdString();
    EXPECT_TRUE(s.messages()[1].endsWith(". База данных не восстановлена.")) << s.messages()[1].toStdString();
    EXPECT_EQ(s.asked()[2].style & 0x70, ui::vbCritical);
    EXPECT_EQ(programFolder.listing(), before);
    EXPECT_EQ(filesIn(dir.path()), beside);
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp);
    EXPECT_EQ(institution(), QStringLiteral("Изменено после копии"));
}

// A new file, or the copy Save as wrote, whose working state cannot be loaded: the copy stays on the disk, the file
// open before is open again, and the status line names the file open now, or says that none is when the one before
// cannot be loaded either.
TEST_F(DbFileTest, ANewOrSavedFileWhoseWorkingStateCannotBeLoadedLeavesTheFileBeforeOpen) {
    struct Case {
        const char* name;
        void (*run)();
        const char* file;
        bool previousFailsToo;
        QString status;
    } cases[] = {
        {"create", &dbfile::CreateDatabaseCommand, "Новая.db", false,
         QStringLiteral("База данных не открыта. Открыта прежняя база данных first.db.")},
        {"save as", &dbfile::SaveAsCommand, "Копия.db", false, QStringLiteral("Открыта база данных first.db.")},
        {"create, the file before fails too", &dbfile::CreateDatabaseCommand, "Новая 2.db", true,
         QStringLiteral("База данных не открыта.")},
        {"save as, the file before fails too", &dbfile::SaveAsCommand, "Копия 2.db", true,
         QStringLiteral("База данных не открыта.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbfile::SwitchTo(first));
        const QString target = dir.file(c.file);
        dbfile::setHooks({[&] {
                              if (PathBD == target || c.previousFailsToo)
                                  throw vb::RuntimeError(3000, QStringLiteral("Нет строки настроек"));
                              LoadWorkingState();
                          },
                          [this](const QString& p) { remembered << p; }});
        remembered.clear();
        ui::Script s{ui::text(target), ui::button(ui::vbOK)};
        c.run();
        ASSERT_EQ(s.messages().size(), 1) << s.messages().join(u'\n').toStdString();
        EXPECT_TRUE(s.messages()[0].startsWith("Не удалось открыть базу данных \"" + target +
                                               "\": 3000 Нет строки настроек."))
            << s.messages()[0].toStdString();
        EXPECT_TRUE(QFileInfo(target).isFile());
        EXPECT_TRUE(remembered.isEmpty());
        EXPECT_EQ(StatusText(), c.status);
        if (c.previousFailsToo) {
            EXPECT_FALSE(DB);
            EXPECT_TRUE(PathBD.isEmpty());
        } else {
            EXPECT_EQ(PathBD, first);
            ASSERT_TRUE(DB && rsRasp);
            EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
        }
        dbfile::setHooks({[] { LoadWorkingState(); }, [this](const QString& p) { remembered << p; }});
    }
}

// The file is damaged on the disk while it is open (its head overwritten): the check cannot open it again; the
// message says so, no file stays open, and the status line says the check was not finished.
TEST_F(DbFileTest, ACheckThatCannotOpenTheFileAgainLeavesNoneOpenAndSaysTheCheckWasNotFinished) {
    {
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(QByteArray(100, 'x')), 100);
    }
    ui::Script s;
    for (int i = 0; i < 6; ++i) s.add(ui::button(ui::vbOK));
    dbfile::CheckCommand();
    ASSERT_FALSE(s.messages().isEmpty());
    const QString last = s.messages().last();
    EXPECT_TRUE(last.startsWith(QStringLiteral("Не удалось открыть базу данных после проверки. Не удалось открыть и "
                                               "прежний файл базы данных \"") +
                                first + "\": "))
        << s.messages().join(" | ").toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral(" База данных не открыта."))) << last.toStdString();
    EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
    EXPECT_FALSE(s.messages().join(u'\n').contains(QStringLiteral("Ошибок не найдено")));
    EXPECT_EQ(StatusText(), QStringLiteral("Проверка базы данных не завершена. База данных не открыта."));
    EXPECT_FALSE(DB);
    EXPECT_TRUE(PathBD.isEmpty());
}

// The journal row the program stood on is gone when the check opens the file again (taken away while the file was
// closed), the rest of the journal still there: the working state cannot be picked up where it was, so the file is opened afresh; the user is told the
// check was not finished, and the status line names the file that is open.
TEST_F(DbFileTest, ACheckThatCannotTakeUpTheJournalWhereItWasOpensTheFileAfreshAndSaysSo) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    CloseRs(rsLast);
    for (int lesson : {1, 2})
        DB->Execute(
            "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
            "VALUES (?, ?, 1, 1, 1, 0, 1, 1, 1, 1, False, False, 'назначение занятия', 1, True, False)",
            {lesson, QDate(2026, 9, 7)});
    OpenJournal();
    const qint64 position = JournalPosition();
    ASSERT_GT(position, 0);
    bool taken = false;
    // At the check's first turn with the file closed.
    const QMetaObject::Connection whileClosed =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            if (taken || DB || !LongCommand::Running()) return;
            taken = true;
            auto db = dao::OpenDatabase(first, true);
            db->Execute("DELETE FROM LAST WHERE ID=?;", {position});
            db->Close();
        });
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    dbfile::CheckCommand();
    QObject::disconnect(whileClosed);
    ASSERT_TRUE(taken);
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_EQ(s.messages().last(), QStringLiteral("Не удалось открыть базу данных после проверки. Программа "
                                                  "продолжает работать с прежним файлом базы данных \"first.db\"."))
        << s.messages().join(" | ").toStdString();
    EXPECT_FALSE(s.messages().join(u'\n').contains(QStringLiteral("Ошибок не найдено")));
    EXPECT_EQ(StatusText(), QStringLiteral("Проверка базы данных не завершена. Открыта база данных first.db."));
    EXPECT_EQ(PathBD, first);
    ASSERT_TRUE(DB && rsRasp && rsLast);
    EXPECT_EQ(institution(), QStringLiteral("Первый колледж"));
}

}  // namespace

// ---- Choices that leave the working file as it is ----

namespace {

// The working file itself chosen as the copy or the source, or the restore declined: nothing is asked beyond the
// choice (and the question declined), nothing is written beside the program, the working file stays open.
TEST_F(DbFileTest, ChoosingTheWorkingFileItselfOrDecliningTheRestoreChangesNothing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    QTemporaryDir removable;
    const QString source = restorableCopy(removable);
    ASSERT_FALSE(source.isEmpty());
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Рабочий")});
    const struct {
        const char* name;
        void (*run)();
        std::vector<ui::Answer> answers;
    } cases[] = {
        {"save as the working file", &dbfile::SaveAsCommand, {ui::text(first)}},
        {"save as the working file, without its extension", &dbfile::SaveAsCommand,
         {ui::text(dir.file("first"))}},
        {"restore from the working file", &dbfile::RestoreFromDiskCommand, {ui::text(first)}},
        {"restore declined", &dbfile::RestoreFromDiskCommand, {ui::text(source), ui::button(ui::vbNo)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStatusText(QStringLiteral("Готово"));
        const QStringList besideProgram = filesIn(dir.path());
        const QByteArray onDisk = testutil::readFile(source);
        ui::Script s;
        for (const ui::Answer& a : c.answers) s.add(a);
        c.run();
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(s.asked().size(), c.answers.size()) << s.messages().join(u'\n').toStdString();
        EXPECT_EQ(StatusText(), QStringLiteral("Готово"));
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Рабочий"));
        EXPECT_EQ(filesIn(dir.path()), besideProgram);
        EXPECT_EQ(testutil::readFile(source), onDisk);
        EXPECT_TRUE(remembered.isEmpty());
    }
}

// A window that lets the file go as it closes, and meanwhile another program takes hold of every file the program
// has not yet taken (the restored file written aside among them).
class HandingOverWindow : public ChildWindow {
public:
    HandingOverWindow() : ChildWindow(QStringLiteral("frmSelect")) { setWindowTitle(QStringLiteral("Выбор")); }

protected:
    void closeEvent(QCloseEvent* e) override {
        dao::detail::setHoldRefusal(EAGAIN);
        e->accept();
    }
};

// The restore cannot go on after the user confirmed it: the chosen file is gone (the disk pulled out), or the
// restored file is taken by another program before it takes the working file's name. Each is told in one message,
// the working file stays open with what it held, the spare copy of it goes, and a window with nothing of the file
// stays open.
TEST_F(DbFileTest, ARestoreWhoseSourceIsGoneOrWhoseRestoredFileIsTakenReplacesNothing) {
    testutil::Override<QString> selDriveKept(SelDrive);
    AppStarted = true;
    const auto back = qScopeGuard([] {
        dao::detail::setHoldRefusal(0);
        AppStarted = false;
    });
    frmMain main;
    main.show();
    auto* note = new QLabel(QStringLiteral("Заметка"));
    QMdiSubWindow* noteSub = main.MDIArea->addSubWindow(note);
    noteSub->show();
    QTemporaryDir removable;
    const QString source = restorableCopy(removable);
    ASSERT_FALSE(source.isEmpty());
    DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Рабочий")});
    const QString kept = QStringLiteral(" Программа продолжает работать с прежним файлом базы данных \"first.db\".");
    const struct {
        const char* name;
        QString chosen;
        bool takenAside;
        QString said;
    } cases[] = {
        {"the chosen file is gone", removable.filePath("gone.db"), false,
         QStringLiteral("Не удалось заменить файл базы данных.") + kept},
        {"the restored file is taken", source, true, QStringLiteral("Не удалось заменить файл базы данных: 3051 ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QMdiSubWindow> handing;
        if (c.takenAside) {
            handing = main.MDIArea->addSubWindow(new HandingOverWindow);
            handing->show();
        }
        const QStringList besideProgram = filesIn(dir.path());
        ui::Script s{ui::text(c.chosen), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        dbfile::RestoreFromDiskCommand();
        dao::detail::setHoldRefusal(0);
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_EQ(s.messages().size(), 2) << s.messages().join(u'\n').toStdString();
        EXPECT_TRUE(s.messages()[1].startsWith(c.said)) << s.messages()[1].toStdString();
        EXPECT_TRUE(s.messages()[1].endsWith(kept)) << s.messages()[1].toStdString();
        EXPECT_EQ(s.asked()[2].style & 0x70, ui::vbExclamation);
        EXPECT_EQ(PathBD, first);
        ASSERT_TRUE(DB && rsRasp);
        EXPECT_EQ(institution(), QStringLiteral("Рабочий"));
        EXPECT_EQ(filesIn(dir.path()), besideProgram);
        EXPECT_TRUE(handing.isNull() || !handing->isVisible());
        EXPECT_TRUE(main.MDIArea->subWindowList().contains(noteSub));
    }
}

// With no file open, a new or an opened file whose working state cannot be loaded: the refusal is told once, as an
// error, the file stays on the disk, and no database is open.
TEST_F(DbFileTest, WithNoFileOpenAFileWhoseWorkingStateCannotBeLoadedLeavesNoneOpen) {
    const QString other = dir.file("Другая.db");
    ASSERT_TRUE(testutil::copyFullSchema(other));
    const struct {
        const char* name;
        void (*run)();
        QString file;
    } cases[] = {
        {"create", &dbfile::CreateDatabaseCommand, dir.file("Новая.db")},
        {"open", &dbfile::OpenDatabaseCommand, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dbfile::CloseDatabase();
        PathBD.clear();
        dbfile::setHooks({[&] {
                              if (PathBD == c.file) throw vb::RuntimeError(3000, QStringLiteral("Нет строки настроек"));
                              LoadWorkingState();
                          },
                          [this](const QString& p) { remembered << p; }});
        ui::Script s{ui::text(c.file), ui::button(ui::vbOK)};
        c.run();
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(s.messages(), QStringList{"Не удалось открыть базу данных \"" + c.file +
                                            "\": 3000 Нет строки настроек."});
        EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
        EXPECT_FALSE(DB);
        EXPECT_TRUE(PathBD.isEmpty());
        EXPECT_EQ(StatusText(), QStringLiteral("База данных не открыта."));
        EXPECT_TRUE(QFileInfo(c.file).isFile());
        EXPECT_TRUE(released(c.file));
        EXPECT_TRUE(remembered.isEmpty());
        // Nothing goes on naming the refused file: its folder is not offered as the open file's.
        static QStringList opened;
        opened.clear();
        shell::setOpenRecorder([](const QString& p) { opened << p; });
        dbfile::OpenLocationCommand();
        shell::setOpenRecorder([](const QString&) {});
        EXPECT_TRUE(opened.isEmpty());
    }
    dbfile::setHooks({[] { LoadWorkingState(); }, [this](const QString& p) { remembered << p; }});
}

// With no file open the archive copy and the letter with it say that there is no database to copy, and write nothing.
TEST_F(DbFileTest, WithNoFileOpenTheArchiveCopyAndTheLetterSayThereIsNone) {
    dbfile::CloseDatabase();
    PathBD.clear();
    static QStringList opened;
    opened.clear();
    shell::setOpenRecorder([](const QString& p) { opened << p; });
    const auto back = qScopeGuard([] { shell::setOpenRecorder([](const QString&) {}); });
    const struct {
        const char* name;
        void (*run)();
        QString said;
    } cases[] = {
        {"archive", &dbfile::ArchiveCommand,
         QStringLiteral("Архивная копия базы данных не создана: база данных не открыта")},
        {"mail", &dbfile::MailCommand, QStringLiteral("Архивный файл не найден.\nбаза данных не открыта")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::button(ui::vbOK)};
        c.run();
        EXPECT_EQ(s.messages(), QStringList{c.said});
        EXPECT_EQ(s.asked()[0].style & 0x70, ui::vbCritical);
        EXPECT_FALSE(QFileInfo::exists(dir.file("Архив")));
        EXPECT_TRUE(opened.isEmpty());
    }
}

}  // namespace

