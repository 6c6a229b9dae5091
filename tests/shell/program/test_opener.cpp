// What the running program hands to the desktop and what it says when the desktop cannot open it: the database's
// folder, the manual, a printed workbook; an opener's late failure waits for an open question and is told once. And
// the toolkit's file dialog, which speaks Russian whatever the session's locale (also run under LC_ALL=C and
// LANG=en_US.UTF-8).
#include <QCursor>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/shell/opener.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

// The desktop's opener replaced, for the length of a test, by a script that ends with the given exit status after
// the given time, as a desktop does that tries its programs one after another and finds none; opening is no longer
// recorded. The script leaves "ended" beside itself as it ends. At the end of the test a script still at work is
// told to end, and the program to have heard of it, so that no opener of one test answers in the next.
class StandInOpener {
public:
    StandInOpener(int exitCode, double seconds) : path_(qgetenv("PATH")), atWork_(shell::OpenersAtWork()) {
        const QString opener = bin_.filePath(QStringLiteral("xdg-open"));
        testutil::writeFile(opener, "#!/bin/sh\ndir=\"$(dirname \"$0\")\"\ni=0\nwhile [ $i -lt " +
                                        QByteArray::number(qRound(seconds * 10)) +
                                        " ] && [ ! -e \"$dir/stop\" ]; do sleep 0.1; i=$((i+1)); done\n"
                                        "touch \"$dir/ended\"\nexit " +
                                        QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + path_);
        shell::setOpenRecorder(nullptr);
    }
    ~StandInOpener() {
        testutil::writeFile(bin_.filePath(QStringLiteral("stop")), "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return shell::OpenersAtWork() <= atWork_; }, 60000))
            << "an opener of this test ran on past it";
        shell::setOpenRecorder([](const QString&) {});
        qputenv("PATH", path_);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool ended() const { return QFile::exists(bin_.filePath(QStringLiteral("ended"))); }
    // Waits, the program running on, until the opener has ended and the program has heard of it; a minute at most.
    // False when that did not come.
    [[nodiscard]] bool waitForTheEnd() {
        const bool heard = QTest::qWaitFor([&] { return ended() && shell::OpenersAtWork() <= atWork_; }, 60000);
        QFile::remove(bin_.filePath(QStringLiteral("ended")));
        return heard;
    }
    // Waits until, besides the opener having been heard of, every failure heard of has been shown; a minute at most.
    [[nodiscard]] bool waitUntilAllIsSaid() {
        return QTest::qWaitFor([&] { return shell::OpenersAtWork() <= atWork_ && shell::FailuresToTell() == 0; },
                               60000);
    }

private:
    QTemporaryDir bin_;
    QByteArray path_;
    int atWork_;
};

class DesktopOpener : public ProgramOnSample {};

}  // namespace

// Файл → Открыть расположение базы данных says so when the desktop's opener finds no program for the folder: the
// opener's exit status tells, not only whether it started.
TEST_F(DesktopOpener, OpeningTheDatabasesFolderSaysWhenTheDesktopCannotOpenIt) {
    struct Case {
        int exitCode;
        bool told;
    };
    for (const Case c : {Case{0, false}, Case{3, true}, Case{4, true}}) {
        StandInOpener opener(c.exitCode, 0);
        Program p;
        ASSERT_NE(p.main, nullptr);
        p.messages.clear();
        ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Открыть расположение базы данных...")}));
        ASSERT_TRUE(opener.waitForTheEnd()) << "the opener's end was not heard of";
        ASSERT_TRUE(opener.waitUntilAllIsSaid());
        EXPECT_EQ(!p.messages.isEmpty() &&
                      p.messages.first().startsWith(QStringLiteral("Не удалось открыть папку базы данных")),
                  c.told)
            << "exit " << c.exitCode << ": " << p.messages.join(u'|').toStdString();
    }
}

// The toolkit's file dialog speaks Russian whatever the session's locale: the kind of a folder and the dates of its
// rows as well as its captions. Run under LC_ALL=C and LANG=en_US.UTF-8 too.
TEST_F(DesktopOpener, TheFileDialogSpeaksRussianWhateverTheSessionsLocale) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Архив"));
    testutil::writeFile(folder.filePath(QStringLiteral("Пример.db")), "x");
    QFileDialog d(nullptr, QStringLiteral("Открыть базу данных"), folder.path(), QStringLiteral("База данных (*.db)"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.show();
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QModelIndex dirIndex = model->index(folder.path());
    QTest::qWaitFor([&] { return model->rowCount(dirIndex) >= 2; }, 30000);
    ASSERT_EQ(model->rowCount(dirIndex), 2);
    for (int r = 0; r < 2; ++r) {
        const QModelIndex row = model->index(r, 0, dirIndex);
        const QString name = row.data().toString();
        const QString kind = row.siblingAtColumn(2).data().toString();
        const QString date = row.siblingAtColumn(3).data().toString();
        if (name == QStringLiteral("Архив")) {
            EXPECT_EQ(kind, QStringLiteral("Папка"));
        }
        EXPECT_EQ(englishWords(kind), QStringList()) << kind.toStdString();
        EXPECT_EQ(englishWords(date), QStringList()) << date.toStdString();
        EXPECT_EQ(date, QLocale(QLocale::Russian, QLocale::Russia)
                            .toString(QFileInfo(folder.filePath(name)).lastModified(), QLocale::ShortFormat));
    }
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(englishWords(model->headerData(c, Qt::Horizontal).toString()), QStringList());
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&d)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        EXPECT_EQ(englishWords(plain(text)), QStringList()) << w->metaObject()->className();
    }
}

// With no program on the desktop for the manual or a workbook, the desktop's opener ends with a failure seconds after
// it starts. The program waits for that end without holding the window still (the key or click comes back before the
// opener ends), then says it cannot open the file, naming the file and its folder: F1 and Справка → Руководство
// пользователя, the "Помощь" button of a window, and the workbook a print opens.
TEST_F(DesktopOpener, HelpAndWorkbooksTheDesktopCannotOpenAreSaidWithTheFileAndItsFolder) {
    const QString manualAt = QStringLiteral("Руководство находится в папке программы: ") +
                             QDir::toNativeSeparators(shell::AppPath()) +
                             QStringLiteral(" в файле: \"Руководство пользователя.pdf\"");
    const QString bookAt = QStringLiteral("Файл находится в папке \"") +
                           QDir::toNativeSeparators(shell::InAppPath(QStringLiteral("Документы"))) + u'"';
    const struct {
        const char* name;
        std::function<void(Program&)> act;
        QString begins;
        QString names;
    } cases[] = {
        {"F1",
         [](Program& p) {
             QApplication::setActiveWindow(p.main);
             QTest::keyClick(p.main, Qt::Key_F1);
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"Справка → Руководство пользователя",
         [](Program& p) {
             p.choose({QStringLiteral("Справка"), QStringLiteral("Руководство пользователя")});
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"Помощь of Текущее расписание",
         [](Program& p) {
             const QList<QWidget*> before = QApplication::topLevelWidgets();
             p.choose({QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")});
             QWidget* w = newTopLevel(before, p.main);
             ASSERT_NE(w, nullptr);
             QPushButton* help = nullptr;
             for (QPushButton* b : w->findChildren<QPushButton*>())
                 if (plain(b->text()) == QStringLiteral("Помощь")) help = b;
             ASSERT_NE(help, nullptr);
             QTest::mouseClick(help, Qt::LeftButton);
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"the workbook of Лист проблем's print",
         [](Program& p) {
             p.choose({QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")});
             QCoreApplication::processEvents();
             p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")});
         },
         QStringLiteral("Не удалось открыть книгу \""), bookAt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(3, 3);
        Program p;
        ASSERT_NE(p.main, nullptr);
        // The print's question is answered Yes.
        ui::setTestMode([&p](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
            if (q.kind != ui::Kind::MsgBox) return ui::button(ui::vbCancel);
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
        });
        p.messages.clear();
        c.act(p);
        if (::testing::Test::HasFatalFailure()) return;
        const auto said = [&] {
            for (const QString& m : p.messages)
                if (m.startsWith(c.begins)) return m;
            return QString();
        };
        // The command came back while the opener was still at work, and nothing is said before it ends.
        EXPECT_FALSE(opener.ended()) << "the program waited for the opener";
        EXPECT_TRUE(said().isEmpty());
        ASSERT_TRUE(opener.waitForTheEnd()) << "the opener's end was not heard of";
        ASSERT_TRUE(opener.waitUntilAllIsSaid());
        EXPECT_TRUE(said().contains(c.names)) << p.messages.join(u'\n').toStdString();
    }
}

// F1 pressed three times while the desktop's opener works on the manual: the status line and a busy pointer say it is
// being opened, one opener runs, and when it fails while a question of the program is open, its message waits for
// that question to close and then comes once.
TEST_F(DesktopOpener, TheOpenersLateFailureWaitsForAnOpenQuestionAndIsToldOnce) {
    StandInOpener opener(3, 1);
    Program p;
    ASSERT_NE(p.main, nullptr);
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
    });
    p.messages.clear();
    const auto told = [&] {
        int n = 0;
        for (const QString& m : p.messages)
            if (m.startsWith(QStringLiteral("Не удается открыть Руководство пользователя"))) ++n;
        return n;
    };
    QApplication::setActiveWindow(p.main);
    for (int i = 0; i < 3; ++i) QTest::keyClick(p.main, Qt::Key_F1);
    EXPECT_EQ(p.main->panelStatus->text(), QStringLiteral("Открывается руководство пользователя..."));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A question the user is answering when the opener gives up.
    QDialog question(p.main);
    question.setModal(true);
    question.show();
    ASSERT_TRUE(opener.waitForTheEnd()) << "the opener's end was not heard of";
    EXPECT_EQ(told(), 0) << "the message came over the open question";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(p.main->panelStatus->text(), QStringLiteral("Открывается руководство пользователя..."));
    question.close();
    // The other presses started no opener of their own: once all that was heard of is said, it was said once.
    ASSERT_TRUE(opener.waitUntilAllIsSaid());
    EXPECT_EQ(told(), 1) << p.messages.join(u'\n').toStdString();
}

// A workbook the desktop opens with a program that runs on (the opener answers only when that program is closed): the
// status line says it is being opened until the opener is given up, then shows again what it said before, and the
// pointer is no longer busy.
TEST_F(DesktopOpener, TheOpeningStatusEndsWhenTheOpenerIsGivenUp) {
    StandInOpener opener(0, 60);
    Program p;
    ASSERT_NE(p.main, nullptr);
    answerYes(p);
    ASSERT_TRUE(p.choose({QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")}));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    const auto opening = [&] { return p.main->panelStatus->text().startsWith(QStringLiteral("Идет открытие")); };
    ASSERT_TRUE(opening()) << p.main->panelStatus->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opening(); }, 20000)) << p.main->panelStatus->text().toStdString();
    EXPECT_FALSE(opener.ended()) << "the opener was still at work";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The user goes on typing in the board while the desktop's opener fails on the manual: the failure waits until the
// user pauses, so that it takes none of the keys meant for the board, and then comes once. (Keys come every 50 ms;
// the message is to come only after a pause longer than that rhythm, whenever a busy machine makes one.)
TEST_F(DesktopOpener, TheOpenersLateFailureWaitsUntilTheUserStopsTyping) {
    StandInOpener opener(3, 1);
    Program p;
    ASSERT_NE(p.main, nullptr);
    QElapsedTimer clock;
    clock.start();
    qint64 lastKey = -1, said = -1, gap = -1;
    int told = 0;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Не удается открыть Руководство"))) {
            ++told;
            said = clock.elapsed();
            gap = said - lastKey;
        }
        return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
    });
    frmDocument* board = p.board();
    ASSERT_NE(board, nullptr);
    QApplication::setActiveWindow(p.main);
    QTest::keyClick(p.main, Qt::Key_F1);
    // The cursor walks the board, key after key, until well after the opener has ended.
    const QList<Qt::Key> keys{Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
    qint64 ended = -1;
    for (int i = 0; ended < 0 || clock.elapsed() < ended + 1500; ++i) {
        ASSERT_LT(clock.elapsed(), 60000) << "the opener never ended";
        if (ended < 0 && opener.ended()) ended = clock.elapsed();
        QTest::keyClick(board->grid, keys[i % keys.size()]);
        lastKey = clock.elapsed();
        QTest::qWait(50);
    }
    EXPECT_TRUE(opener.waitUntilAllIsSaid());
    EXPECT_GE(gap, 300) << "the message came " << gap << " ms after a key the user typed";
    EXPECT_EQ(told, 1);
}
