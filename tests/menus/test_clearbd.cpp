// Clearing chosen parts of the database: the choice, the confirmation, the backup copies, the free space
// check, the deletions and the journal emptied with them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "current/undo.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/status.h"
#include "data/utils.h"
#include "override.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "schemadb.h"
#include "shell/clearbd.h"
#include "shell/dbfile.h"
#include "shell/frmMain.h"
#include "testutil.h"
#include "tmpfs.h"

namespace {

const QString kQuestion = QStringLiteral(
    "Перед выполнением этой операции рекомендуется создать копию базы данных. Продолжить? \"Да\" - продолжение "
    "операции очистки базы данных, \"Нет\" - отмена операции.");

class ClearTest : public ::testing::Test {
    // What SetUp and the test set of these, and the chooser hands back, is put back as the test found it.
    testutil::Override<bool> appStartedKept_{AppStarted}, dialOkKept_{DialOK};
    testutil::Override<QString> pathBdKept_{PathBD};

protected:
    void SetUp() override {
        dbfile::setHooks({[] { LoadWorkingState(); }, {}});
        path = dir.file("first.db");
        ASSERT_TRUE(testutil::copyFullSchema(path));
        ASSERT_TRUE(dbfile::SwitchTo(path));
        AppStarted = true;
        recalcs = 0;
        setClearingChooser([this] {
            settings::SaveSetting("User", "MnuDel", choice);
            DialOK = true;
            return true;
        });
        setClearingRecalc([this] { ++recalcs; });
        setFreeSpaceProbe([](const QString&) { return qint64(1) << 40; });
        // A second project, lessons of the current timetable and of two main timetables, a workload row with
        // its lessons, and one journal row.
        DB->Execute(
            "INSERT INTO SPRASP (DAT1, DAT2, MEMO, DEY, FW) VALUES (#09/01/2024#, #06/30/2025#, 'Второй', 0, 0);");
        idn = addWorkload();
        for (int idr : {0, 0, 1, 2}) addLesson(idr, idn);
        addLesson(0, 999);  // a lesson of no workload row
        // The journal row written in this run, so that Undo may take it back.
        OpenJournal();
        DB->Execute(
            "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
            "VALUES (1, #09/02/2024#, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'Назначение', 1, -1, 0);");
        rsLast->Requery();
        rsLast->MoveLast();
        После_действия();
    }
    void TearDown() override {
        dbfile::CloseDatabase();
        PathBD.clear();
        AppStarted = false;
        setClearingChooser(nullptr);
        setClearingRecalc(nullptr);
        setFreeSpaceProbe(nullptr);
        dbfile::setHooks({});
    }
    int addWorkload() {
        auto rs = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
        rs->AddNew();
        const int key = rs->value("IDN").toInt();
        for (const char* f : {"IDP", "IDG", "IDA", "CHSEM", "CH"}) rs->setValue(f, 1);
        for (const char* f : {"Po_Zam", "PRAKT", "NO_CALC"}) rs->setValue(f, false);
        rs->Update();
        return key;
    }
    void addLesson(int idr, int workload) {
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (#09/02/2024#, 1, 1, 1, 0, 1, 1, ?, ?, 0, 0);",
            {workload, idr});
    }
    int count(const QString& sql) {
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->value(0).toInt();
    }
    int lessons(const char* where = "") { return count(QStringLiteral("SELECT Count(*) FROM UROKI ") + where + ";"); }
    // Runs the command with the answers: Yes to the question, OK to the copy's and the outcome's messages.
    ui::Script* run(const QString& c, std::initializer_list<ui::Answer> answers) {
        choice = c;
        script.reset();
        script = std::make_unique<ui::Script>(answers);
        ClearDatabaseCommand();
        return script.get();
    }

    testutil::TempAppDir dir;
    QString path;
    QString choice;
    int idn = 0;
    int recalcs = 0;
    std::unique_ptr<ui::Script> script;
};

TEST_F(ClearTest, MainTimetablesOnlyAndABackupBesideTheProgram) {
    ui::Script* s = run("0100", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(lessons("WHERE IDR>0"), 0);
    EXPECT_EQ(lessons("WHERE IDR=0"), 3);
    EXPECT_EQ(count("SELECT Count(*) FROM SPNAGR;"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM SPRASP;"), 2);
    ASSERT_EQ(s->asked().size(), 3u);
    EXPECT_EQ(s->asked()[0].text, kQuestion);
    EXPECT_EQ(s->asked()[0].style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(s->asked()[1].text, QStringLiteral("Копия базы данных создана под именем \"first_copy(0).db\" в ") +
                                      QDir::toNativeSeparators(dir.path()) +
                                      QStringLiteral(", а программа продолжает работать с прежним файлом базы данных "
                                                     "\"first.db\""));
    EXPECT_EQ(s->asked()[2].text, QStringLiteral("Очистка базы данных выполнена."));
    EXPECT_EQ(StatusText(), QStringLiteral("База данных очищена."));
    // The copy holds the lessons as they were.
    auto copy = dao::OpenDatabase(dir.file("first_copy(0).db"), true);
    auto rs = copy->OpenRecordset("SELECT Count(*) FROM UROKI WHERE IDR>0;", dao::dbOpenSnapshot);
    EXPECT_EQ(rs->value(0).toInt(), 2);
}

TEST_F(ClearTest, TheNextClearingMakesTheNextCopyAndAFreedNumberIsUsedAgain) {
    run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_TRUE(QFileInfo(dir.file("first_copy(0).db")).isFile());
    EXPECT_TRUE(QFileInfo(dir.file("first_copy(1).db")).isFile());
    QFile::remove(dir.file("first_copy(0).db"));
    EXPECT_EQ(BackupCopyName(dir.path(), "first"), dir.file("first_copy(0).db"));
}

TEST_F(ClearTest, ProjectsAndWorkloadGoInOrder) {
    run("0011", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(lessons(), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM SPRASP;"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM SPNAGR;"), 0);
}

TEST_F(ClearTest, WorkloadTakesOnlyItsOwnLessons) {
    run("0001", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(lessons(), 1);
    EXPECT_EQ(lessons("WHERE IDN=999"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM SPNAGR;"), 0);
}

TEST_F(ClearTest, AShortChoiceCountsMissingPartsAsNotChosen) {
    EXPECT_TRUE(ClearBD("1"));
    EXPECT_EQ(lessons("WHERE IDR=0"), 0);
    EXPECT_EQ(lessons("WHERE IDR>0"), 2);
}

TEST_F(ClearTest, AfterClearingTheJournalIsEmptyAndUndoIsUnavailable) {
    ASSERT_TRUE(UndoRedo().undoEnabled);
    run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(UndoRedo().undoCaption, QStringLiteral("Нельзя отменить"));
    EXPECT_FALSE(UndoRedo().undoEnabled);
    EXPECT_EQ(UndoRedo().redoCaption, QStringLiteral("Нельзя вернуть"));
    EXPECT_EQ(count("SELECT Count(*) FROM LAST;"), 0);
    ASSERT_TRUE(rsLast && rsRasp);
    EXPECT_TRUE(rsLast->Bof() && rsLast->Eof());
    EXPECT_EQ(recalcs, 1);
}

// The recount belongs to the clearing: when it fails, nothing is deleted, so the figures never count lessons
// that are gone (nor a crash between the two leaves them so).
TEST_F(ClearTest, AFailedRecountTakesTheClearingBack) {
    setClearingRecalc([] { throw vb::RuntimeError(6, QStringLiteral("Переполнение")); });
    ui::Script* s =
        run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    ASSERT_EQ(s->messages().size(), 4);
    EXPECT_EQ(s->messages()[2], QStringLiteral("Произошла ошибка при очистке базы данных."));
    EXPECT_EQ(s->messages()[3], QStringLiteral("Очистка базы данных не была выполнена."));
    EXPECT_EQ(lessons("WHERE IDR=0"), 3);
    EXPECT_EQ(count("SELECT Count(*) FROM LAST;"), 1);
    // The journal goes on where it stood: its row is still this run's to take back.
    EXPECT_TRUE(UndoRedo().undoEnabled);
    UndoLast();
    EXPECT_EQ(lessons("WHERE IDR=0"), 2);
}

TEST_F(ClearTest, TooLittleFreeSpaceRefusesAndDeletesNothing) {
    const qint64 size = QFileInfo(path).size();
    setFreeSpaceProbe([size](const QString&) { return size; });  // equal is not enough
    ui::Script* s = run("1111", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    ASSERT_EQ(s->messages().size(), 3);
    EXPECT_TRUE(s->messages()[1].startsWith(QStringLiteral("Недостаточно памяти на диске ")));
    EXPECT_TRUE(s->messages()[1].endsWith(
        QStringLiteral(" для создания копии базы данных. Освободите место на диске и повторите операцию.")));
    EXPECT_EQ(s->asked()[1].style, ui::vbCritical);
    EXPECT_EQ(s->messages()[2], QStringLiteral("Очистка базы данных не была выполнена."));
    EXPECT_EQ(StatusText(), QStringLiteral("Очистка базы данных не была выполнена."));
    EXPECT_EQ(lessons(), 5);
    EXPECT_FALSE(QFileInfo(dir.file("first_copy(0).db")).exists());
    EXPECT_TRUE(UndoRedo().undoEnabled);
    EXPECT_TRUE(DB && rsRasp && rsLast);
}

TEST_F(ClearTest, CancelledChooserOrNothingTickedOrNoChangesNothing) {
    setClearingChooser([] { return false; });
    run("1111", {});
    EXPECT_EQ(StatusText(), QStringLiteral("Очистка базы данных не была выполнена."));
    setClearingChooser([this] {
        settings::SaveSetting("User", "MnuDel", "0000");
        return true;
    });
    SetStatusText(QString());
    run("0000", {});
    EXPECT_EQ(StatusText(), QStringLiteral("Очистка базы данных не была выполнена."));
    setClearingChooser([this] {
        settings::SaveSetting("User", "MnuDel", "1111");
        return true;
    });
    SetStatusText(QString());
    run("1111", {ui::button(ui::vbNo)});
    EXPECT_EQ(StatusText(), QString());
    EXPECT_EQ(lessons(), 5);
}

TEST_F(ClearTest, WithoutAStartedProgramThereIsNoDatabaseToClear) {
    AppStarted = false;
    ui::Script* s = run("1111", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(s->messages(), (QStringList{kQuestion, QStringLiteral("Нет открытой базы данных."),
                                          QStringLiteral("Очистка базы данных не была выполнена.")}));
    EXPECT_EQ(lessons(), 5);
}

// The clearing works on a file no window reads: the windows inside the main window and beside it are closed
// before it; the main window stays.
TEST_F(ClearTest, TheWindowsInsideAndBesideTheMainWindowAreClosedFirst) {
    frmMain main;
    main.show();
    QMdiSubWindow* inside = main.MDIArea->addSubWindow(new QWidget);
    inside->setAttribute(Qt::WA_DeleteOnClose, false);
    inside->show();
    QWidget beside;
    beside.setWindowTitle(QStringLiteral("Календарь"));
    beside.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beside));
    ui::Script* s =
        run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    EXPECT_EQ(s->messages().last(), QStringLiteral("Очистка базы данных выполнена."));
    EXPECT_FALSE(beside.isVisible());
    EXPECT_FALSE(inside->isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(lessons("WHERE IDR=0"), 0);
    delete inside;
}

// A file open under a name the program does not give its databases, or gone from its path: nothing is cleared and
// the user is told why; the settings row and the journal are open again for the work that goes on.
TEST_F(ClearTest, AFileNotNamedAsADatabaseOrGoneFromItsPathIsNotCleared) {
    struct Case {
        const char* name;
        QString file;
        QString why;
    } cases[] = {
        {"another extension", dir.file("first.mdb"), QStringLiteral("Расширение файла базы данных не \".DB\".")},
        {"gone", dir.file("gone.db"), QStringLiteral("Нет открытой базы данных.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::copy(path, c.file));
        ASSERT_TRUE(dbfile::SwitchTo(c.file, false));
        if (QString::fromLatin1(c.name) == QStringLiteral("gone")) {
            ASSERT_TRUE(QFile::remove(c.file));
        }
        CloseRs(rsRasp);
        CloseRs(rsLast);
        ui::Script* s = run("1111", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
        EXPECT_EQ(s->messages(), (QStringList{kQuestion, c.why, QStringLiteral("Очистка базы данных не была выполнена.")}));
        EXPECT_EQ(s->asked()[1].style, ui::vbCritical);
        EXPECT_EQ(StatusText(), QStringLiteral("Очистка базы данных не была выполнена."));
        ASSERT_TRUE(DB && rsRasp && rsLast);
        EXPECT_EQ(lessons(), 5);
        EXPECT_FALSE(QFileInfo::exists(dir.file("first_copy(0).db")));
    }
}

// The copy made before the clearing goes into the program folder: a folder that is not there is made first; one
// where the copy cannot be written (mounted read-only) stops the clearing before anything is deleted, the file
// staying open for the work that goes on.
TEST_F(ClearTest, TheCopyBeforeTheClearingMakesItsFolderAndOneNotWrittenClearsNothing) {
    const QString folder = dir.file("Программа");
    shell::setAppPath(folder);
    {
        ui::Script* s =
            run("1000", {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
        EXPECT_EQ(s->messages().last(), QStringLiteral("Очистка базы данных выполнена."));
        EXPECT_TRUE(QFileInfo(folder + "/first_copy(0).db").isFile());
        EXPECT_EQ(lessons("WHERE IDR=0"), 0);
    }
    testutil::Tmpfs disk(folder, 1 << 20);
    if (!disk.mounted()) {
        shell::setAppPath(dir.path());
        GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    }
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const int before = lessons();
    ui::Script* s = run("1111", {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    EXPECT_EQ(s->messages(), (QStringList{kQuestion, QStringLiteral("Очистка базы данных не была выполнена.")}));
    EXPECT_EQ(StatusText(), QStringLiteral("Очистка базы данных не была выполнена."));
    EXPECT_EQ(lessons(), before);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(DB && rsRasp && rsLast);
    shell::setAppPath(dir.path());
}

}  // namespace
