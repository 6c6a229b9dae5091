#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDir>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QEventLoop>
#include <QTest>
#include <QWindow>
#include <functional>

#include "data/globals.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "shell/frmAbout.h"
#include "shell/frmCalend.h"
#include "shell/frmDrive.h"
#include "shell/frmEditTech.h"
#include "shell/frmInput.h"
#include "shell/frmLoginMulti.h"
#include "shell/frmSplash.h"
#include "shell/shellhooks.h"
#include "testutil.h"

TEST(About, ShowsTitleVersionAndWhatTheProgramRunsOn) {
    frmAbout f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("О программе \"Ливорта-расписание\""));
    EXPECT_EQ(f.lblVersion->text(), QStringLiteral("Версия %1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision));
    // The kind of institution is the one the main window's title and the letter to support name.
    EXPECT_EQ(f.lblTitle->text(), QStringLiteral("Ливорта-расписание ВУЗ"));
    EXPECT_EQ(f.lblDescription->text(),
              QStringLiteral("Программа для автоматизации составления расписания учебных занятий в ВУЗах."));

    // The whole box speaks Russian, its system-information button too.
    EXPECT_EQ(f.cmdSysInfo->text(), QStringLiteral("&Сведения о системе..."));
    ui::Script s{ui::button(ui::vbOK)};
    f.cmdSysInfo->click();
    ASSERT_EQ(s.asked().size(), 1u);
    const QString info = s.asked()[0].text;
    EXPECT_TRUE(info.contains(QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion())));
    EXPECT_TRUE(info.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly);
}

TEST(HelpKey, F1OpensTheManualFromTheWindowItself) {
    testutil::TempAppDir dir;  // no manual there: the opener says where it should be
    frmAbout f;
    ui::Script s{ui::button(ui::vbOK)};
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&f, &f1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&f, &other);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")));
}

// F1 pressed in the choice of a drive and in the choice of a user opens the manual from the dialog itself, as in
// every window, and leaves the dialog open; Esc still closes it as «Отмена».
TEST(HelpKey, F1InTheDriveAndUserChoicesOpensTheManualAndEscStillCloses) {
    testutil::TempAppDir dir;  // no manual there: the opener says where it should be
    testutil::Override<QString> selDriveKept(SelDrive);
    testutil::Override<bool> dialOkKept(DialOK);
    const struct {
        const char* name;
        std::function<QDialog*()> make;
    } dialogs[] = {{"frmDrive", [] { return new frmDrive; }}, {"frmLoginMulti", [] { return new frmLoginMulti; }}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> w(d.make());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F1);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")))
            << s.messages()[0].toStdString();
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_FALSE(DialOK);
    }
}

TEST(Calendar, ClosesWhenAnotherWindowOfTheProgramBecomesActive) {
    QPointer<frmCalend> c = new frmCalend;
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Календарь"));
    EXPECT_EQ(c->MonthView1->selectedDate(), QDate::currentDate());
    EXPECT_FALSE(frmCalend::ClosesFor(c, nullptr)) << "another application";
    EXPECT_FALSE(frmCalend::ClosesFor(c, c));

    QWidget main;
    main.show();
    c->show();
    QApplication::setActiveWindow(c);
    ASSERT_TRUE(c->isActiveWindow());
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.isNull());
    delete c.data();
}

TEST(Period, LastDateIsTheDayAfterTheSeventhStudyDayPastDaysOff) {
    struct Case {
        QDate first;
        int studyDays;
        QDate last;
    };
    const Case cases[] = {
        // Six-day week from Monday 7.9.2026: seven study days end on Monday 14.9; the next day is Tuesday.
        {QDate(2026, 9, 7), 6, QDate(2026, 9, 15)},
        // Five-day week: the seventh study day is Tuesday 15.9, so Wednesday 16.9.
        {QDate(2026, 9, 7), 5, QDate(2026, 9, 16)},
        // From Thursday, five days: Thu Fri Mon Tue Wed Thu Fri → Saturday, moved to Monday 21.9.
        {QDate(2026, 9, 10), 5, QDate(2026, 9, 21)},
        // Starting on a day off: it is not counted.
        {QDate(2026, 9, 13), 6, QDate(2026, 9, 22)},
        // Every day a study day.
        {QDate(2026, 9, 7), 7, QDate(2026, 9, 14)},
        // Days per week not loaded yet: counted as seven, no endless walk.
        {QDate(2026, 9, 7), 0, QDate(2026, 9, 14)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodLastDate(c.first, c.studyDays), c.last)
            << c.first.toString().toStdString() << " " << c.studyDays;
}

TEST(Period, ChangingTheFirstDateProposesTheLastAndOkAccepts) {
    testutil::Override kolDn(KolDn, 6);
    // Whatever the classroom picker left in the dialogs' shared mode.
    testutil::Override mode(DialMode, 1);
    testutil::Override dialOk(DialOK, false);
    frmInput f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Form1"));
    EXPECT_FALSE(f.FramePeriod->isHidden());
    EXPECT_TRUE(f.FrameClass->isHidden());
    f.DT1->setDate(QDate(2026, 9, 7));
    EXPECT_EQ(PeriodStart, QDate(2026, 9, 7));
    EXPECT_EQ(PeriodEnd, QDate(2026, 9, 15));
    EXPECT_EQ(f.DT2->date(), QDate(2026, 9, 15));
    f.DT2->setDate(QDate(2026, 9, 30));
    EXPECT_EQ(PeriodEnd, QDate(2026, 9, 30));
    f.Cmd2->click();
    EXPECT_FALSE(DialOK) << "Отмена leaves it";
    f.Cmd1->click();
    EXPECT_TRUE(DialOK);
}

TEST(Period, ClassModeHandsBackTheChosenEntry) {
    testutil::Override mode(DialMode, 0);
    testutil::Override<bool> dialOk(DialOK);
    frmInput f(nullptr, 1);
    EXPECT_FALSE(f.FrameClass->isHidden());
    EXPECT_TRUE(f.FramePeriod->isHidden());
    f.Cm1->addItem("ИС-21", 17);
    f.Cm1->addItem("ИС-22", 18);
    f.Cm1->setCurrentIndex(1);
    f.Cmd1->click();
    EXPECT_EQ(f.chosenClass, 18);
    EXPECT_TRUE(DialOK);
}

namespace {
class TextWindow : public ::testing::Test {
    // What the test hands to the window is put back as the test found it.
    testutil::Override<int> dialModeKept_{DialMode};

protected:
    static inline const QString kProtocol = QStringLiteral("Протокол: 120 занятий поставлено");
    static frmEditTech* viewer(const QString& text = kProtocol) {
        return frmEditTech::Open(nullptr, text, frmEditTech::kTextViewer);
    }
    void TearDown() override {
        if (frmEditTech* w = frmEditTech::openInstance()) {
            w->changed = false;
            delete w;
        }
    }
};
}  // namespace

TEST_F(TextWindow, ViewerModeHidesOkAndCancelAndAnyKeyCloses) {
    frmEditTech* w = viewer();
    EXPECT_TRUE(w->Ok->isHidden());
    EXPECT_TRUE(w->Cancel->isHidden());
    EXPECT_FALSE(w->Комманда2->isHidden());
    EXPECT_EQ(w->Text2->toPlainText(), kProtocol);
    EXPECT_FALSE(w->changed);

    w->Text2->appendPlainText("правка");
    EXPECT_TRUE(w->changed);
    w->setFocus();
    w->Text2->clearFocus();
    ui::Script none;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(w, &key);
    EXPECT_TRUE(none.asked().empty()) << "a key on the viewer closes it without asking";
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TextWindow, ClosingAnEditedTextAsksAndCancelKeepsItOpen) {
    frmEditTech* w = viewer();
    w->Text2->setPlainText("другой текст");
    ui::Script s{ui::button(ui::vbCancel), ui::button(ui::vbNo)};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(s.messages(), (QStringList{"Сохранить изменения?", "Сохранить изменения?"}));
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNoCancel + ui::vbExclamation);
}

// The viewer closed by each way a user has, its text edited first: every way asks «Сохранить изменения?», Cancel
// keeps the window open with the edit, No closes it; an unedited text closes at once without a question.
TEST_F(TextWindow, EveryWayOfClosingTheViewerAsksAboutAnEdit) {
    const struct {
        const char* name;
        std::function<void(frmEditTech*)> close;
    } ways[] = {
        {"«Закрыть»", [](frmEditTech* w) { QTest::mouseClick(w->CloseButton, Qt::LeftButton); }},
        {"Esc in the text", [](frmEditTech* w) { QTest::keyClick(w->Text2, Qt::Key_Escape); }},
        {"Esc on «Закрыть»",
         [](frmEditTech* w) {
             w->CloseButton->setFocus();
             QTest::keyClick(w->CloseButton, Qt::Key_Escape);
         }},
        {"the window's frame", [](frmEditTech* w) { w->windowHandle()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        QPointer<frmEditTech> w = viewer();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->Text2->setFocus();
        for (const QChar ch : QStringLiteral("правка"))
            QTest::sendKeyEvent(QTest::Click, w->Text2, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        ASSERT_TRUE(w->changed);
        {
            ui::Script s{ui::button(ui::vbCancel)};
            way.close(w);
            EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
            ASSERT_TRUE(w && w->isVisible()) << "closed without the question's answer";
            EXPECT_TRUE(w->Text2->toPlainText().contains("правка"));
        }
        {
            ui::Script s{ui::button(ui::vbNo)};
            way.close(w);
            EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
            EXPECT_TRUE(!w || !w->isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(frmEditTech::openInstance(), nullptr);

        // Not edited: closed at once, nothing asked.
        w = viewer();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        {
            ui::Script none;
            way.close(w);
            EXPECT_TRUE(none.asked().empty());
            EXPECT_TRUE(!w || !w->isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window is a viewer when its opener says so, whatever code another dialog left in the dialogs' shared mode.
TEST_F(TextWindow, ItsModeIsTheOnesItsOpenerGives) {
    for (const int left : {0, 1, 2, 3, 5, 100})
        for (const int mode : {0, frmEditTech::kTextViewer}) {
            SCOPED_TRACE(std::to_string(mode) + " after " + std::to_string(left));
            testutil::Override shared(DialMode, left);
            frmEditTech* w = frmEditTech::Open(nullptr, kProtocol, mode);
            EXPECT_EQ(w->Ok->isHidden(), mode == frmEditTech::kTextViewer);
            EXPECT_EQ(w->CloseButton->isHidden(), mode != frmEditTech::kTextViewer);
            delete w;
        }
}

TEST_F(TextWindow, IsOneWindowThatKeepsItsText) {
    frmEditTech* w = viewer();
    w->Text2->setPlainText("уже правлено");
    EXPECT_EQ(viewer(QStringLiteral("новый протокол")), w);
    EXPECT_EQ(w->Text2->toPlainText(), QStringLiteral("уже правлено"));
}

// The editing window's own keys, when no control of it has the keyboard: Ctrl+Enter takes the text as OK does, Esc
// closes it (asking about an edit), Shift+Esc and any other key leave it open.
TEST_F(TextWindow, TheEditorsOwnKeysCloseItOrLeaveItOpen) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } keys[] = {
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true},
        {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, true},
        {"Enter alone", Qt::Key_Return, Qt::NoModifier, false},
        {"Shift+Esc", Qt::Key_Escape, Qt::ShiftModifier, false},
        {"a letter", Qt::Key_A, Qt::NoModifier, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        testutil::Override<bool> dialOk(DialOK, true);
        QPointer<frmEditTech> w = frmEditTech::Open(nullptr, kProtocol, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->Text2->clearFocus();
        ASSERT_EQ(w->focusWidget(), nullptr);
        ui::Script none;
        QTest::keyClick(w, k.key, k.modifiers);
        EXPECT_TRUE(none.asked().empty());
        EXPECT_EQ(!w || !w->isVisible(), k.closes);
        EXPECT_TRUE(DialOK) << "only Отмена is no acceptance";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (w) {
            w->changed = false;
            delete w;
        }
    }
    // An edited text: Esc asks first, and Cancel keeps the window with the edit.
    QPointer<frmEditTech> w = frmEditTech::Open(nullptr, kProtocol, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->Text2->setPlainText(QStringLiteral("правка"));
    w->Text2->clearFocus();
    ui::Script s{ui::button(ui::vbCancel)};
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->Text2->toPlainText(), QStringLiteral("правка"));
}

namespace {
class DriveChooser : public ::testing::Test {
    // What the test proposes and the chooser hands back is put back as the test found it.
    testutil::Override<QString> selDriveKept_{SelDrive};
    testutil::Override<bool> dialOkKept_{DialOK};
};
}  // namespace

TEST_F(DriveChooser, ProposedMissingDriveLeavesTheDefault) {
    EXPECT_TRUE(MachineDrives().contains(QStringLiteral("/")));
    SelDrive = QStringLiteral("/нет/такого/диска");
    DialOK = true;
    frmDrive f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Выбор диска"));
    EXPECT_FALSE(DialOK);
    EXPECT_GE(f.Drive1->currentIndex(), 0);
}

TEST_F(DriveChooser, MissingDriveIsRefusedAndCancelClearsTheChoice) {
    SelDrive = QStringLiteral("/");
    frmDrive f;
    f.Drive1->addItem("/media/нет-носителя", "/media/нет-носителя");
    f.Drive1->setCurrentIndex(f.Drive1->count() - 1);
    ui::Script s{ui::button(ui::vbOK)};
    f.OKButton->click();
    EXPECT_EQ(s.messages(), QStringList{"Выбранный диск не существует, либо не готов носитель. Выберите другой диск "
                                        "или нажмите Отмена."});
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(SelDrive, QStringLiteral("/"));

    f.CancelButton->click();
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(SelDrive, QString());
}

TEST_F(DriveChooser, ExistingDriveIsHandedBack) {
    SelDrive = QStringLiteral("/");
    frmDrive f;
    ASSERT_EQ(f.Drive1->currentData().toString(), QStringLiteral("/"));
    f.OKButton->click();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(SelDrive, QStringLiteral("/"));
}

// A disk the user plugged in (a small file system on a device, mounted) is listed beside the system's root; a proposed
// disk that is there is the one chosen, and OK hands it back. Needs the right to mount a device.
TEST_F(DriveChooser, APluggedInDiskIsListedAndCanBeChosen) {
    QTemporaryDir root;
    const QString image = root.filePath(QStringLiteral("disk.img"));
    const QString folder = root.filePath(QStringLiteral("Флешка"));
    QDir().mkpath(folder);
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run(QStringLiteral("mkfs.ext2"), {"-q", "-F", "-L", QStringLiteral("Занятия"), image, "1024"}) ||
        !run(QStringLiteral("mount"), {"-o", "loop", image, folder}))
        GTEST_SKIP() << "a disk cannot be made and mounted here";
    const auto unmount = qScopeGuard([&] { run(QStringLiteral("umount"), {"-d", folder}); });
    ASSERT_TRUE(MachineDrives().contains(folder)) << MachineDrives().join(", ").toStdString();
    SelDrive = folder;
    frmDrive f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.Drive1->currentData().toString(), folder);
    EXPECT_TRUE(f.Drive1->currentText().startsWith(folder)) << f.Drive1->currentText().toStdString();
    EXPECT_GE(f.Drive1->findData(QStringLiteral("/")), 0);
    QTest::mouseClick(f.OKButton, Qt::LeftButton);
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(SelDrive, folder);
}

TEST_F(DriveChooser, ClosingByTheFrameKeepsTheProposal) {
    SelDrive = QStringLiteral("/");
    frmDrive f;
    f.reject();
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(SelDrive, QStringLiteral("/"));
}

// The splash closes at once on a click anywhere on it (its frame covers it whole) or on a key, long before its time.
TEST(Splash, AClickOnItOrAKeyClosesItAtOnce) {
    const int delay = frmSplash::delay();
    frmSplash::setDelay(600000);
    const struct {
        const char* name;
        std::function<void(frmSplash*)> act;
    } cases[] = {
        {"a click on its frame",
         [](frmSplash* s) { QTest::mouseClick(s->Frame1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }},
        {"a click on its logo", [](frmSplash* s) { QTest::mouseClick(s->lblLogo, Qt::LeftButton); }},
        {"a key", [](frmSplash* s) { QTest::keyClick(s, Qt::Key_Space); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.data(), 20000));
        c.act(splash.data());
        EXPECT_FALSE(splash && splash->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull()) << "the closed splash stays in memory";
        delete splash.data();
    }
    frmSplash::setDelay(delay);
}

// Shown again after it has closed by itself, the splash stays its time again and closes by itself again; neither
// time ends early (its timer wakes it a little before the time, and it waits out the rest).
TEST(Splash, ShownAgainItClosesByItselfAgain) {
    const int delay = frmSplash::delay();
    frmSplash::setDelay(40);
    // Each showing's time is counted from before the window's load, and again from before its second showing.
    QElapsedTimer since;
    since.start();
    frmSplash splash;
    splash.setAttribute(Qt::WA_DeleteOnClose, false);
    // The wait is a loop that the hiding ends, so that the window's own timer is served as soon as it is due (a
    // polling wait would serve it late, hiding an early end).
    qint64 hiddenAfterNs = -1;
    QEventLoop loop;
    struct HideWatch : QObject {
        QElapsedTimer* since;
        qint64* at;
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) *at = since->nsecsElapsed(), loop->quit();
            return false;
        }
    } watch;
    watch.since = &since;
    watch.at = &hiddenAfterNs;
    watch.loop = &loop;
    splash.installEventFilter(&watch);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        if (showing == 2) since.start();
        hiddenAfterNs = -1;
        splash.show();
        EXPECT_TRUE(splash.isVisible());
        limit.start(20000);
        if (splash.isVisible()) loop.exec();
        EXPECT_FALSE(splash.isVisible()) << "the splash did not close itself";
        EXPECT_GE(hiddenAfterNs, 40 * 1000000LL) << "the splash closed before its time";
    }
    frmSplash::setDelay(delay);
}

// Esc closes the calendar as «Закрыть» does; other keys pressed on the window leave it open.
TEST(Calendar, EscClosesItAndOtherKeysLeaveItOpen) {
    QPointer<frmCalend> c = new frmCalend;
    c->setAttribute(Qt::WA_DeleteOnClose);
    c->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.data(), 20000));
    QTest::keyClick(c.data(), Qt::Key_F5);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isVisible());
    QTest::keyClick(c.data(), Qt::Key_Escape);
    EXPECT_FALSE(c && c->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete c.data();
}
