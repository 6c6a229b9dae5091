// What the running program hands to the desktop and what it says when the desktop cannot open it: the database's
// folder, the manual, a printed workbook; an opener's late failure is told at once, its box beside the work taking no
// key or click, while the dialog the help was asked from is open but never over it nor over a dialog opened after it,
// over no control of the window in front inside the main window (or not until the user has left it), after a
// question that came up later, and once. And the toolkit's file dialog, which speaks Russian whatever the session's
// locale (also run under LC_ALL=C and LANG=en_US.UTF-8).
#include <QCursor>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "controlsonscreen.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "platform/shell/opener.h"
#include "settings/frmOptions.h"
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

// Answers the program's questions as a user who says OK, and keeps the box of the manual's failure once it is up.
void catchTheManualsFailure(QPointer<QDialog>& notice) {
    ui::setTestMode([&notice](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Не удается открыть Руководство")))
            return ui::dialog([&notice](QDialog* box) {
                notice = box;
                return 0;
            });
        return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
    });
}

// The controls of a dialog, with its title bar.
QList<testutil::Control> dialogControls(QWidget* dialog) {
    QList<testutil::Control> out = testutil::controlsOf(dialog);
    const QRect outer = dialog->frameGeometry();
    out << testutil::Control{QStringLiteral("the title bar"),
                             QRect(outer.topLeft(), QSize(outer.width(), dialog->geometry().top() - outer.top()))};
    return out;
}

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
    (void)QTest::qWaitFor([&] { return model->rowCount(dirIndex) >= 2; }, 30000);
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

namespace {

// A user at the keyboard and the mouse, on timers of their own: the keys go to whichever window has the keyboard (as a
// keyboard's do), one every 40 ms, a pause of 1.2 s after each word; the user goes on whatever the
// program shows meanwhile, in a box's own loop too. Words are typed until `enough` says so (and 60 at the most), then
// `last` runs.
class User {
public:
    User(std::function<bool(int wordsTyped)> enough, std::function<void()> last)
        : enough_(std::move(enough)), last_(std::move(last)) {}
    void start() { next(); }
    bool done() const { return done_; }
    // What the user typed, word after word.
    QString typed() const { return typed_; }

private:
    void next() {
        if (letter_ == 0 && (words_ >= 60 || enough_(words_))) {
            done_ = true;
            last_();
            return;
        }
        // The keys go to the window that has the keyboard.
        QWidget* active = QApplication::activeWindow();
        QWindow* target = active ? active->windowHandle() : QGuiApplication::focusWindow();
        const QByteArray word = QByteArray("slovo") + char('a' + words_ % 26);
        if (letter_ < word.size()) {
            const char key = word[letter_++];
            if (target) QTest::keyClick(target, key);
            typed_ += QLatin1Char(key);
            QTimer::singleShot(40, [this] { next(); });
            return;
        }
        if (target) QTest::keyClick(target, ' ');
        typed_ += u' ';
        letter_ = 0;
        ++words_;
        QTimer::singleShot(1200, [this] { next(); });
    }
    std::function<bool(int)> enough_;
    std::function<void()> last_;
    int words_ = 0, letter_ = 0;
    bool done_ = false;
    QString typed_;
};

// A click as the desktop delivers it: to the window on top at the control's place on the screen (a message box stands
// above the windows it belongs to, and one that came up over the control takes the click), at that place in it.
void clickAsTheDesktopDoes(QWidget* control) {
    const QPoint global = control->mapToGlobal(control->rect().center());
    QWidget* target = control->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != target && w->isVisible() && qobject_cast<QMessageBox*>(w) && w->frameGeometry().contains(global))
            target = w;
    QTest::mouseClick(target->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(global));
}

// The usage log as the program folder holds it.
QString usageLog() {
    QFile log(shell::InAppPath(QStringLiteral("logger")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

}  // namespace

// The user types in the main-timetable window's «Группы» box, pausing between words, while the desktop's opener
// fails on the manual a few seconds after «Помощь» was pressed: the status line and the usage log say so at once, and
// the message comes as a box beside the work that takes neither a key nor the click on «Составить основное
// расписание» that follows; it waits, without the keyboard, until the user turns to it and presses OK.
TEST_F(DesktopOpener, ALateFailureTakesNeitherTheUsersKeysNorTheClick) {
    StandInOpener opener(3, 2);
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The main timetable locked, so that «Составить» answers the click with its refusal.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), true);
    rsRasp->Update();
    const QString refusal = QStringLiteral("Операции с основным расписанием запрещены");
    QPointer<QWidget> notice;
    bool noticeModal = true;
    QString statusWhenTold;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Не удается открыть Руководство")))
            return ui::dialog([&](QDialog* box) {
                notice = box;
                noticeModal = box->isModal() || QApplication::activeModalWidget() == box;
                statusWhenTold = p.main->panelStatus->text();
                return 0;
            });
        return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
    });
    p.messages.clear();
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    frmOsnRasp* builder = frmOsnRasp::openInstance();
    ASSERT_NE(builder, nullptr);
    testutil::showActive(builder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == builder->windowHandle(); }, 5000));
    clickAsTheDesktopDoes(builder->Комманда2);
    // The user goes into the «Группы» box, to the end of its text, and types on.
    QTest::mouseClick(builder->rtb1->viewport(), Qt::LeftButton);
    QTest::keyClick(builder->windowHandle(), Qt::Key_End, Qt::ControlModifier);
    const QString before = builder->rtb1->toPlainText();
    ASSERT_TRUE(builder->rtb1->hasFocus());
    int wordsWhenTold = -1;
    User user(
        [&](int words) {
            if (notice && wordsWhenTold < 0) wordsWhenTold = words;
            return wordsWhenTold >= 0 && words >= wordsWhenTold + 3;
        },
        [&] {
            // The click on «Составить», then the user turns to the message and answers it.
            clickAsTheDesktopDoes(builder->Command1[0]);
            if (notice)
                if (auto* box = qobject_cast<QMessageBox*>(notice.data()); box && box->defaultButton())
                    clickAsTheDesktopDoes(box->defaultButton());
        });
    user.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return user.done(); }, 120000)) << "the user never finished";
    ASSERT_GE(wordsWhenTold, 0) << "the message never came";
    EXPECT_FALSE(noticeModal) << "the message locked the windows";
    EXPECT_EQ(builder->rtb1->toPlainText().toStdString(), (before + user.typed()).toStdString())
        << "keys were lost after word " << wordsWhenTold;
    EXPECT_EQ(p.messages.filter(refusal).size(), 1) << "the click on «Составить» did not arrive";
    EXPECT_EQ(statusWhenTold, QStringLiteral("Не удалось открыть \"Руководство пользователя.pdf\"."));
    EXPECT_TRUE(usageLog().contains(QStringLiteral("Не удается открыть Руководство пользователя")));
    // Answered, the message is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 5000));
    builder->close();
}

// While the message waits for the user, the keyboard stays where the user works: a box that the desktop activated as
// it came gives the activation back, and one the user clicks keeps it.
TEST_F(DesktopOpener, ALateMessageWaitsWithoutTheKeyboardUntilTheUserTurnsToIt) {
    StandInOpener opener(3, 0.5);
    Program p;
    ASSERT_NE(p.main, nullptr);
    QPointer<QDialog> notice;
    catchTheManualsFailure(notice);
    frmDocument* board = p.board();
    ASSERT_NE(board, nullptr);
    activateMain(p.main);
    QTest::keyClick(p.main->windowHandle(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isNull(); }, 60000));
    // Whatever activation the platform gives the message, the keyboard comes back to the main window.
    (void)QTest::qWaitFor(
        [&] { return notice && notice->isVisible() && QGuiApplication::focusWindow() == p.main->windowHandle(); },
        20000);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isActiveWindow());
    EXPECT_EQ(QGuiApplication::focusWindow(), p.main->windowHandle());
    // The user clicks the message: it has the keyboard, and Enter answers it.
    auto* box = qobject_cast<QMessageBox*>(notice.data());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 2, 8));
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == box->windowHandle(); }, 5000));
    for (int i = 0; i < 10; ++i) QTest::qWait(20);
    EXPECT_EQ(QGuiApplication::focusWindow(), box->windowHandle());
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 5000));
}

// F1 and «Помощь» inside a modal dialog (Сервис → Параметры): the desktop's failure to open the manual is told while
// the dialog is open, in a box that the dialog does not lock out (the user closes it with a click), not once the dialog
// has been closed.
TEST_F(DesktopOpener, HelpAskedInsideAModalDialogIsAnsweredWhileTheDialogIsOpen) {
    const auto f1 = [](QDialog* d) { QTest::keyClick(d->windowHandle(), Qt::Key_F1); };
    const struct {
        const char* name;
        std::function<void(QDialog*)> ask;
        bool answeredInDialog;  // false: the user closes the dialog first, and the message stays
    } cases[] = {
        {"F1", f1, true},
        {"Помощь",
         [](QDialog* d) {
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (plain(b->text()) == QStringLiteral("Помощь")) clickAsTheDesktopDoes(b);
         },
         true},
        {"F1, the dialog closed before the message is answered", f1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(3, 1);
        Program p;
        ASSERT_NE(p.main, nullptr);
        bool inDialog = false, toldInDialog = false, closedByClick = false;
        QPointer<QDialog> notice;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Не удается открыть Руководство")))
                return ui::dialog([&](QDialog* box) {
                    toldInDialog = inDialog;
                    notice = box;
                    // The user answers the message with a click, the dialog still open.
                    if (auto* m = qobject_cast<QMessageBox*>(box); m && inDialog && c.answeredInDialog) {
                        const QPointer<QDialog> alive(box);
                        clickAsTheDesktopDoes(m->defaultButton());
                        closedByClick = QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 2000);
                    }
                    return 0;
                });
            if (q.kind == ui::Kind::ShowModal && q.text == QStringLiteral("Параметры"))
                return ui::dialog([&](QDialog* d) {
                    d->setModal(true);
                    d->show();
                    d->activateWindow();
                    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == d->windowHandle(); }, 5000))
                        return int(QDialog::Rejected);
                    inDialog = true;
                    c.ask(d);
                    (void)QTest::qWaitFor([&] { return toldInDialog || opener.ended(); }, 30000);
                    (void)QTest::qWaitFor([&] { return toldInDialog; }, 3000);
                    inDialog = false;
                    d->hide();
                    return int(QDialog::Rejected);
                });
            return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
        });
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
        QTest::qWait(300);
        EXPECT_TRUE(toldInDialog) << "nothing was said while the dialog was open";
        if (c.answeredInDialog) {
            EXPECT_TRUE(closedByClick) << "the message could not be answered while the dialog was open";
            continue;
        }
        // The dialog gone, the message waits over the main window until the user answers it.
        ASSERT_FALSE(notice.isNull()) << "the message went with the dialog";
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->parentWidget(), p.main);
        auto* m = qobject_cast<QMessageBox*>(notice.data());
        ASSERT_NE(m, nullptr);
        clickAsTheDesktopDoes(m->defaultButton());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notice || !notice->isVisible(); }, 2000));
    }
}

// A late message never covers a control of the dialog the user is in, on the smallest screen too: it comes beside
// Параметры when the help was asked there, and it moves out of Параметры' way when the dialog is opened after it came
// (over the main window's foot, where it waited); it stays on the screen, and the keys the user types go on into the
// dialog. Where the screen leaves no room beside the dialog's controls, the message waits unseen until the dialog is
// closed, and comes then.
TEST_F(DesktopOpener, ALateMessageLeavesTheDialogInUseUncoveredAndItsKeysOnEveryScreen) {
    const struct {
        const char* name;
        bool askedInDialog;  // F1 in Параметры; otherwise in the main window, before Параметры is opened
    } cases[] = {{"F1 in Параметры", true}, {"Параметры opened after the message came", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(3, 0.5);
        Program p;
        ASSERT_NE(p.main, nullptr);
        QPointer<QDialog> notice;
        QRect noticeAt, screen;
        std::string coversInDialog;
        QString typed;
        bool keysWentToTheDialog = false, textWhole = false, waited = false;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox && q.text.startsWith(QStringLiteral("Не удается открыть Руководство")))
                return ui::dialog([&](QDialog* box) {
                    notice = box;
                    return 0;
                });
            if (q.kind == ui::Kind::ShowModal && q.text == QStringLiteral("Параметры"))
                return ui::dialog([&](QDialog* d) {
                    auto* options = dynamic_cast<frmOptions*>(d);
                    if (!options) return int(QDialog::Rejected);
                    d->setModal(true);
                    d->show();
                    d->activateWindow();
                    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == d->windowHandle(); }, 5000))
                        return int(QDialog::Rejected);
                    // The user goes to the institution's name, to its end.
                    QTest::mouseClick(options->tbsOptions, Qt::LeftButton, Qt::NoModifier,
                                      options->tbsOptions->tabRect(3).center());
                    QTest::mouseClick(options->Text6, Qt::LeftButton);
                    QTest::keyClick(d->windowHandle(), Qt::Key_End);
                    const QString before = options->Text6->text();
                    if (c.askedInDialog) QTest::keyClick(d->windowHandle(), Qt::Key_F1);
                    if (!opener.waitUntilAllIsSaid()) return int(QDialog::Rejected);
                    // Whatever activation the platform gives the message and takes back, then the message aside.
                    (void)QTest::qWaitFor(
                        [&] {
                            return QGuiApplication::focusWindow() == d->windowHandle() &&
                                   (notice.isNull() || !notice->isVisible() ||
                                    testutil::covered(notice->frameGeometry(), dialogControls(d)).empty());
                        },
                        5000);
                    screen = d->screen()->availableGeometry();
                    waited = notice.isNull() || !notice->isVisible();
                    if (!waited) {
                        noticeAt = testutil::framed(notice, d);
                        coversInDialog = testutil::covered(noticeAt, dialogControls(d));
                        // Wrapped to its place, the message still shows its whole text.
                        const auto* text = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                        textWhole = text && text->heightForWidth(text->width()) <= text->height();
                    }
                    // The user types on, to the window that has the keyboard, as a keyboard's keys go.
                    for (const char ch : QByteArrayLiteral("kolledzh"))
                        if (QWindow* target = QGuiApplication::focusWindow()) QTest::keyClick(target, ch);
                    typed = options->Text6->text().mid(before.size());
                    keysWentToTheDialog = QGuiApplication::focusWindow() == d->windowHandle();
                    d->hide();
                    return int(QDialog::Rejected);
                });
            return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
        });
        if (!c.askedInDialog) {
            activateMain(p.main);
            QTest::keyClick(p.main->windowHandle(), Qt::Key_F1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isNull() && notice->isVisible(); }, 60000))
                << "the message never came";
        }
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
        EXPECT_TRUE(keysWentToTheDialog) << "the message took the keyboard";
        EXPECT_EQ(typed, QStringLiteral("kolledzh"));
        if (waited) {
            // No room beside Параметры' controls: the message comes once the dialog is closed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.isNull() && notice->isVisible(); }, 20000))
                << "the message never came once Параметры was closed";
            if (notice) notice->close();
            continue;
        }
        EXPECT_EQ(coversInDialog, "") << "the message at " << testutil::text(noticeAt) << " on " << screen.width()
                                      << "×" << screen.height() << " covers controls of Параметры";
        EXPECT_TRUE(screen.contains(noticeAt)) << "the message at " << testutil::text(noticeAt) << " leaves the screen";
        EXPECT_TRUE(textWhole) << "the message's text is cut";
        if (notice) notice->close();
    }
}

// A late message never covers the window the user works in inside the main window: with the timetable's print window
// or Нагрузка in front, F1's failure stands where it covers none of that window's controls (not at the main window's
// foot, over «Печатать тип занятий» or the totals line «План в 2 нед., час.: …»), nor the main window's menu and tool
// bars. Where the screen has no such room, it waits unseen until the user has left the window (Ctrl+F4), and comes
// then.
TEST_F(DesktopOpener, ALateMessageLeavesTheWindowInFrontInsideTheMainWindowUncoveredOnEveryScreen) {
    const struct {
        const char* name;
        QStringList command;
        const char* control;  // a control at the window's foot that the message covered at the main window's foot
    } cases[] = {
        {"the print window", {QStringLiteral("Файл"), QStringLiteral("Печать...")}, "Печатать тип занятий"},
        {"Нагрузка", {QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}, "План в 2 нед., час."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(3, 0.5);
        Program p;
        ASSERT_NE(p.main, nullptr);
        QPointer<QDialog> notice;
        catchTheManualsFailure(notice);
        ASSERT_TRUE(p.choose(c.command));
        QMdiSubWindow* front = p.active();
        ASSERT_NE(front, nullptr);
        activateMain(p.main);
        ASSERT_EQ(p.active(), front);
        QList<testutil::Control> controls = testutil::controlsOf(front);
        ASSERT_TRUE(
            std::any_of(controls.begin(), controls.end(),
                        [&](const testutil::Control& k) { return k.name.contains(QString::fromUtf8(c.control)); }))
            << "no «" << c.control << "» in the window";
        controls << testutil::Control{QStringLiteral("the menu bar"),
                                      QRect(p.main->menuBar()->mapToGlobal(QPoint()), p.main->menuBar()->size())};
        for (QToolBar* bar : p.main->findChildren<QToolBar*>())
            if (bar->isVisible()) controls << testutil::controlsOf(bar);
        QTest::keyClick(p.main->windowHandle(), Qt::Key_F1);
        ASSERT_TRUE(opener.waitForTheEnd()) << "the opener's end was not heard of";
        ASSERT_TRUE(opener.waitUntilAllIsSaid());
        // The message is made as the failure is told: shown (and handed to the test), or kept hidden for want of room.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QMessageBox*> boxes = p.main->findChildren<QMessageBox*>();
                return !notice.isNull() ||
                       (!boxes.isEmpty() &&
                        std::none_of(boxes.begin(), boxes.end(), [](QMessageBox* b) { return b->isVisible(); }));
            },
            20000));
        if (!notice) {
            // No room: the message waits until the user has left the window.
            for (QMessageBox* waiting : p.main->findChildren<QMessageBox*>())
                EXPECT_FALSE(waiting->isVisible()) << "a message up at " << testutil::text(waiting->frameGeometry());
            QTest::keyClick(p.main->windowHandle(), Qt::Key_F4, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isNull() && notice->isVisible(); }, 20000))
                << "the message never came once the window was left";
            ASSERT_TRUE(QTest::qWaitFor([&] { return notice->windowHandle()->isExposed(); }, 20000));
            const auto next = [&] { return p.active() ? testutil::controlsOf(p.active()) : controls; };
            // The window next in front is activated by the window manager in its own time: the message keeps out of
            // its way once it has come.
            (void)QTest::qWaitFor([&] { return testutil::covered(testutil::framed(notice, p.main), next()).empty(); },
                                  20000);
            const QRect at = testutil::framed(notice, p.main);
            EXPECT_EQ(testutil::covered(at, next()), "") << "the message at " << testutil::text(at) << " covers them";
            notice->close();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible() && notice->windowHandle()->isExposed(); }, 20000));
        // A message box measures itself anew once it is up, and is placed again for its new size.
        (void)QTest::qWaitFor(
            [&] {
                const QRect r = testutil::framed(notice, p.main);
                return testutil::covered(r, controls).empty() && p.main->screen()->availableGeometry().contains(r);
            },
            20000);
        const QRect at = testutil::framed(notice, p.main);
        EXPECT_EQ(testutil::covered(at, controls), "") << "the message at " << testutil::text(at) << " covers them";
        EXPECT_TRUE(p.main->screen()->availableGeometry().contains(at))
            << "the message at " << testutil::text(at) << " leaves the screen";
        EXPECT_EQ(p.active(), front);
        if (notice) notice->close();
    }
}
