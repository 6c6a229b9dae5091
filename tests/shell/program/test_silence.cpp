// Nothing passed over in silence: a cancel that a trigger of another program turns into nothing, a print whose
// «Документы» folder is gone, a file held by another program, a file of a newer program, a path too long for the
// screen. Each is told as what it is, and leaves its line in the usage log where the user is not asked.
#include <sqlite3.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

#include "data/status.h"
#include "platform/db/db.h"
#include "watchdog.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class Silence : public ProgramOnSample {
protected:
    static QString sample() { return dir_->file(QStringLiteral("sample.db")); }
};

// Runs SQL on the program's own connection as another program would, past the program's layer.
void runRaw(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(DB->handle(), sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
}

int countRows(const QString& sql) {
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    int n = 0;
    for (; !rs->Eof(); rs->MoveNext()) ++n;
    return n;
}

// The usage log as the program folder holds it.
QString usageLog() {
    QFile log(shell::InAppPath(QStringLiteral("logger")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Файл → Открыть базу данных with the file chosen in its dialog; the rest of the questions answered by `answer`.
void openThroughTheMenu(Program& p, const QString& file, const std::function<ui::Answer(const ui::Question&)>& answer) {
    ui::setTestMode([&p, file, answer](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::OpenFile) return ui::text(file);
        return answer(q);
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Открыть базу данных...")}));
    QCoreApplication::processEvents();
}

ui::Answer sayOK(const ui::Question& q) {
    return ui::button(q.kind == ui::Kind::MsgBox && ui::buttonsOf(q.style) == ui::vbYesNo ? ui::vbNo : ui::vbOK);
}

}  // namespace

// A trigger another program wrote into the file keeps every lesson the board's Delete removes: nothing is counted or
// journalled as cancelled, and the status line says that no lesson was cancelled (as the cancel says it), and why.
TEST_F(Silence, ACancelThatATriggerTurnsIntoNothingSaysNoLessonWasCancelled) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    answerYes(p);
    frmDocument* b = p.board();
    ASSERT_NE(b, nullptr);
    // The current timetable (the sample's main one is locked), a lesson clicked.
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QLatin1String("keyCur")) QTest::mouseClick(b->Toolbar1->widgetForAction(a), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(b->model.mainTimetable);
    int lesson = -1;
    for (int i = 0; i < b->model.vkd * 100 && lesson < 0; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) lesson = i;
    ASSERT_GE(lesson, 0) << "no lesson on the board";
    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(lesson).center());
    runRaw("CREATE TRIGGER keep_lessons BEFORE DELETE ON UROKI BEGIN SELECT RAISE(IGNORE); END;");
    const auto dropped = qScopeGuard([] { runRaw("DROP TRIGGER IF EXISTS keep_lessons;"); });
    const int lessons = countRows(QStringLiteral("SELECT ID FROM UROKI;"));
    const int journal = countRows(QStringLiteral("SELECT ID FROM [LAST];"));
    {
        // A removal that keeps failing must not loop for ever: the test fails by name.
        const testutil::Watchdog limit("the cancel of a lesson a trigger keeps", std::chrono::seconds(120));
        QTest::keyClick(b->grid, Qt::Key_Delete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Занятия не были отмены."))) << StatusText().toStdString();
    EXPECT_TRUE(StatusText().contains(QStringLiteral("триггер"))) << StatusText().toStdString();
    EXPECT_EQ(countRows(QStringLiteral("SELECT ID FROM UROKI;")), lessons);
    EXPECT_EQ(countRows(QStringLiteral("SELECT ID FROM [LAST];")), journal) << "a cancel that did not happen was journalled";
    EXPECT_EQ(b->model.cell(lesson).CellKey[5] > 0, true) << "the board no longer shows the lesson";
}

// The «Документы» folder gone while the program runs: the print is written into the program folder, and its message
// names that folder, not the file alone; the usage log says where the book went.
TEST_F(Silence, APrintWhoseDocumentsFolderIsGoneNamesTheFolderItWasWrittenTo) {
    const QString documents = shell::InAppPath(QStringLiteral("Документы"));
    const QString aside = shell::InAppPath(QStringLiteral("Документы, отложенные"));
    QDir().mkpath(documents);
    ASSERT_TRUE(QDir().rename(documents, aside));
    const auto back = qScopeGuard([&] {
        QDir(documents).removeRecursively();
        QDir().rename(aside, documents);
    });
    Program p;
    ASSERT_NE(p.main, nullptr);
    QDir(documents).removeRecursively();  // the start makes it again; it goes now, while the program runs
    answerYes(p);
    p.messages.clear();
    ASSERT_TRUE(p.choose({QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")}));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    QCoreApplication::processEvents();
    const QStringList saved = p.messages.filter(QStringLiteral("сохранена в файле"));
    ASSERT_EQ(saved.size(), 1) << p.messages.join(u'\n').toStdString();
    const QString folder = QDir::toNativeSeparators(shell::AppPath());
    EXPECT_TRUE(saved[0].contains(QStringLiteral("\" в папке \"") + folder + u'"')) << saved[0].toStdString();
    const QStringList books = QDir(shell::AppPath()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(books.size(), 1);
    EXPECT_TRUE(saved[0].contains(u'"' + books[0] + u'"')) << saved[0].toStdString();
    EXPECT_TRUE(usageLog().contains(QStringLiteral("книга записана в папку ") + folder)) << usageLog().right(500).toStdString();
    QFile::remove(shell::InAppPath(books[0]));
}

// A file another program holds is refused with the exclusive-access message, and the usage log says why it was not
// opened.
TEST_F(Silence, AFileAnotherProgramHoldsIsRefusedAndTheRefusalIsLogged) {
    QTemporaryDir elsewhere;
    const QString held = elsewhere.filePath(QStringLiteral("Занятая.db"));
    DB->CopyTo(held);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(held).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QString before = PathBD;
    p.messages.clear();
    openThroughTheMenu(p, held, sayOK);
    EXPECT_EQ(PathBD, before);
    EXPECT_EQ(p.messages.filter(QStringLiteral("требуется монопольный доступ")).size(), 1)
        << p.messages.join(u'\n').toStdString();
    EXPECT_TRUE(usageLog().contains(QStringLiteral("База данных не открыта: файл занят другой программой: ") +
                                    QDir::toNativeSeparators(held)))
        << usageLog().right(500).toStdString();
}

// A file written by a newer program is opened only after the user, told so, says Yes: No leaves the open file as it
// was and the other untouched; after Yes the check of the file does not ask again, and the file keeps its stamp.
TEST_F(Silence, AFileOfANewerProgramIsOpenedOnlyAfterTheUserSaysYes) {
    QTemporaryDir elsewhere;
    const QString newer = elsewhere.filePath(QStringLiteral("Новее.db"));
    DB->CopyTo(newer);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(newer).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE RASP SET appMajor = 99;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray bytes = testutil::readFile(newer);
    const auto stamp = [&] {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        int major = -1;
        if (sqlite3_open_v2(QFile::encodeName(newer).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT appMajor FROM RASP;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            major = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return major;
    };
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QString sampleFile = PathBD;
    auto backToTheSample = qScopeGuard([&] { openThroughTheMenu(p, sample(), sayOK); });
    QStringList asked;
    const auto answering = [&asked](int button) {
        return [&asked, button](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Версия базы данных новее"))) {
                asked << q.text;
                EXPECT_EQ(q.style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
                return ui::button(button);
            }
            return sayOK(q);
        };
    };
    openThroughTheMenu(p, newer, answering(ui::vbNo));
    ASSERT_EQ(asked.size(), 1) << p.messages.join(u'\n').toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Открыть базу данных всё равно?"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("версии 99.")));
    EXPECT_EQ(PathBD, sampleFile);
    EXPECT_EQ(testutil::readFile(newer), bytes) << "the refused file was changed";

    asked.clear();
    openThroughTheMenu(p, newer, answering(ui::vbYes));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(PathBD, QFileInfo(newer).absoluteFilePath());
    asked.clear();
    p.messages.clear();
    ui::setTestMode(answering(ui::vbNo));
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
    EXPECT_TRUE(asked.isEmpty()) << "the check asked again";
    EXPECT_EQ(PathBD, QFileInfo(newer).absoluteFilePath());
    backToTheSample.dismiss();
    openThroughTheMenu(p, sample(), sayOK);
    EXPECT_EQ(stamp(), 99) << "the newer program's stamp was overwritten";
}

// A path too long for the screen, in a message: one whose file name is wider than the screen, one of so many folders
// that its lines would be taller than the screen. It is cut in the middle, its beginning and end kept, and the box
// fits the screen.
TEST_F(Silence, AVeryLongPathInAMessageIsCutInTheMiddleSoThatTheBoxFitsTheScreen) {
    QString wide = QStringLiteral("/tmp/начало/");
    for (int i = 0; i < 12; ++i) wide += QStringLiteral("очень_длинное_имя_файла_%1_").arg(i);
    wide += QStringLiteral("конец.db");
    QString deep = QStringLiteral("/tmp/начало");
    for (int i = 0; i < 400; ++i) deep += QStringLiteral("/папка_%1").arg(i);
    deep += QStringLiteral("/конец.db");
    for (const QString& path : {wide, deep}) {
        SCOPED_TRACE(path == wide ? "a wide file name" : "many folders");
        Program p;
        ASSERT_NE(p.main, nullptr);
        QStringList shown;
        openThroughTheMenu(p, path, [&](const ui::Question& q) {
            if (q.kind != ui::Kind::MsgBox) return ui::button(ui::vbCancel);
            return ui::dialog([&](QDialog* d) {
                auto* box = qobject_cast<QMessageBox*>(d);
                if (!box) return 0;
                (void)QTest::qWaitForWindowExposed(box, 2000);
                QCoreApplication::processEvents();
                shown << box->text();
                const QRect screen = box->screen()->availableGeometry();
                EXPECT_TRUE(screen.contains(box->frameGeometry()))
                    << "the box " << box->frameGeometry().width() << "×" << box->frameGeometry().height()
                    << " on a screen " << screen.width() << "×" << screen.height();
                QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
                return 0;
            });
        });
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_FALSE(p.messages.filter(path).isEmpty()) << "the question itself keeps the whole path";
        EXPECT_TRUE(shown[0].contains(u'…')) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("/tmp/начало"))) << "the path's beginning stays";
        EXPECT_TRUE(shown[0].contains(QStringLiteral("конец.db"))) << "the path's end stays";
    }
}
