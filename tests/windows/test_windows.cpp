// Every window built so far, shown over the main window as the program shows it: no caption, field or
// button may show its text cut at this desktop's fonts, and each dialog opens centred on the main window.
// With RASP_SHOTS set to a folder (and a real display) each window is also grabbed into a picture there.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include "testutil.h"
#include "../current/calc_fixture.h"
#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "board/frmKab.h"
#include "board/frmPrZap.h"
#include "board/frmProp.h"
#include "board/infostrip.h"
#include "current/frmTekRas.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "journals/LView.h"
#include "journals/frmLAST.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmSelDial.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "override.h"
#include "planner/frmOsnRasp.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "print/frmPrintV.h"
#include "print/frmPrintZ.h"
#include "reports/frmAnl.h"
#include "reports/frmRepFG.h"
#include "reports/frmTabel.h"
#include "reports/hoursframe.h"
#include "settings/VibNom.h"
#include "settings/frmOptions.h"
#include "settings/frmUrDial.h"
#include "shell/frmAbout.h"
#include "shell/frmBrowser.h"
#include "shell/frmCalend.h"
#include "shell/frmDrive.h"
#include "shell/frmEditTech.h"
#include "shell/frmInput.h"
#include "shell/frmLogin.h"
#include "shell/frmLogin2.h"
#include "shell/frmLoginMulti.h"
#include "shell/frmMain.h"
#include "shell/frmObnova.h"
#include "shell/frmSplash.h"
#include "shell/frmTPmail.h"
#include "shell/frmTip.h"
#include "terms.h"
#include "textfit.h"
#include "web/frmPrintW.h"

namespace {

using namespace textfit;

void settle() {
    QCoreApplication::processEvents();
    const QByteArray shots = qgetenv("RASP_SHOTS");
    if (shots.isEmpty()) return;
    // A real display paints in its own time; a picture is only worth taking once every window is on the screen
    // and the display has caught up with what was painted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 20000));
        }
    QGuiApplication::sync();
}

void shoot(const QString& name) {
    const QByteArray shots = qgetenv("RASP_SHOTS");
    if (shots.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(shots));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + u'/' + name + ".png");
}

class Windows : public CalcDb {
    // What the tests hand to the windows, and the windows hand back, is put back as the test found it.
    testutil::Override<int> dialModeKept_{DialMode}, nomUrKept_{NomUr}, raspIdrKept_{RaspIDR},
        kabFiltrKept_{KabFiltr}, vibTipKept_{VibTip}, tipAnlKept_{TipAnl};
    testutil::Override<qint32> urokIdKept_{UrokID}, kolChelKept_{KolChel};
    testutil::Override<QString> assistPathKept_{AssistPath};

protected:
    static void SetUpTestSuite() { ui::InstallWindowRules(); }

    void SetUp() override {
        CalcDb::SetUp();
        for (auto [f, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"UrMax", 8},
                 {"KN", 2},
                 {"DN", 6},
                 {"MaxAv", 6},
                 {"MinAv", 1},
                 {"MaxPgg", 2},
                 {"VEROS", 1},
                 {"MNJ", 2},
                 {"NAIM", QStringLiteral("Государственное бюджетное учреждение «Колледж связи № 54»")},
                 {"DATNT", QDateTime(QDate(2026, 9, 7), QTime())},
                 {"DATKT", QDateTime(QDate(2026, 12, 31), QTime())},
                 {"DATR", QDateTime(QDate(2026, 9, 7), QTime())}})
            setRasp(f, v);
        DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0", {QDate(2026, 9, 1), QDate(2026, 12, 31)});
        // Long names, wrapped by the chooser onto lines of its boxes' width.
        for (const char* naim : {"Информационные системы и программирование",
                                 "Техническое обслуживание и ремонт автомобильного транспорта и строительных машин",
                                 "Монтаж, техническое обслуживание и ремонт промышленного оборудования (по отраслям)",
                                 "Организация перевозок и управление на транспорте (по видам транспорта)"})
            DB->Execute("INSERT INTO SPOTD (KOD, NAIM) VALUES ('09.02.07', ?);", {QString::fromUtf8(naim)});
        for (const char* g : {"ИСП-11", "ИСП-12", "Сетевое админ-ние СА-21"})
            DB->Execute("INSERT INTO SPGRUP (NAIM, IDO) VALUES (?, 1);", {QString::fromUtf8(g)});
        OpenJournal();
        frmSplash::setDelay(60000);
        main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        // Off the screen's centre, so that a window centred on the screen instead is told apart.
        main->setGeometry(40, 30, 560, 420);
        main->show();
        // The windows are centred on the main window's frame, which a window manager gives it once it shows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmLogin::resetInstance();
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // Shows the window as the program does and checks it; `name` names it in failures and pictures.
    void check(QWidget* w, const QString& name, bool centred = true) {
        if (!w->isVisible()) w->show();
        settle();
        // The window as the user sees it: once the window manager has taken it up (and the program has centred it
        // with its frame), and its layout has followed.
        const QRect frame = centred ? frameOnceCentred(main, w) : QRect();
        if (!centred && w->windowHandle()) (void)QTest::qWaitForWindowExposed(w->windowHandle());
        settle();
        shoot(name);
        EXPECT_EQ(cutControls(w), QStringList()) << name.toStdString();
        if (centred) {
            EXPECT_EQ(frame.topLeft(), centredOn(main, frame.size())) << name.toStdString();
        }
    }

    // A modal dialog of the program, shown by its own opener: the script shows it, checks it and closes it.
    ui::Answer checkModal(const QString& name) {
        return ui::dialog([this, name](QDialog* d) {
            check(d, name);
            d->hide();
            return int(QDialog::Rejected);
        });
    }

    frmMain* main = nullptr;
    testutil::TempAppDir dir;
};

}  // namespace

TEST_F(Windows, ShellWindowsShowEveryTextWholeAndOpenCentred) {
    check(main, QStringLiteral("frmMain"), false);
    {
        auto* splash = new frmSplash;
        check(splash, QStringLiteral("frmSplash"));
        splash->close();
    }
    {
        frmAbout w(main);
        check(&w, QStringLiteral("frmAbout"));
    }
    {
        frmTip w(main);
        check(&w, QStringLiteral("frmTip"));
    }
    {
        auto* w = new frmCalend(main);
        check(w, QStringLiteral("frmCalend"));
        w->close();
    }
    for (int mode : {0, 1}) {
        frmInput w(main, mode);
        check(&w, QStringLiteral("frmInput-%1").arg(mode));
    }
    {
        frmEditTech* w =
            frmEditTech::Open(main, QStringLiteral("Протокол составления расписания"), frmEditTech::kTextViewer);
        check(w, QStringLiteral("frmEditTech"));
        w->close();
    }
    {
        frmLogin* w = frmLogin::instance();
        check(w, QStringLiteral("frmLogin"));
        frmLogin2 confirm(w);
        check(&confirm, QStringLiteral("frmLogin2"));
        confirm.hide();
        w->hide();
    }
    {
        frmLoginMulti w(main);
        check(&w, QStringLiteral("frmLoginMulti"));
    }
    {
        frmDrive w(main);
        check(&w, QStringLiteral("frmDrive"));
    }
    {
        frmTPmail w(main);
        check(&w, QStringLiteral("frmTPmail"));
    }
    {
        FrmObnova::setFetcher([](const QString&) { return mail::HttpResult{}; });
        auto* w = new FrmObnova(QStringLiteral("https://example.org/news"), main);
        check(w, QStringLiteral("frmObnova"));
        w->close();
        FrmObnova::setFetcher(nullptr);
    }
}

TEST_F(Windows, TheAssistantInsideTheMainWindowShowsItsTextsWhole) {
    QDir().mkpath(dir.file(QStringLiteral("Помощник")));
    testutil::writeFile(dir.file(QStringLiteral("Помощник/index.htm")), "<html><body>Помощник</body></html>");
    AssistPath.clear();
    frmBrowser* w = frmBrowser::Open(main->MDIArea);
    ASSERT_NE(w, nullptr);
    // Its place inside the main window is its own; only its texts are checked.
    check(w, QStringLiteral("frmBrowser"), false);
    w->close();
}

TEST_F(Windows, SettingsAndChoosersShowEveryTextWholeAndOpenCentred) {
    {
        frmOptions w(main);
        w.Form_Load();
        for (int tab = 0; tab < w.tbsOptions->count(); ++tab) {
            w.tbsOptions->setCurrentIndex(tab);
            check(&w, QStringLiteral("frmOptions-%1").arg(tab));
        }
    }
    {
        ui::Script s{checkModal(QStringLiteral("frmUrDial-clearing"))};
        AskClearingChoice();
    }
    {
        ui::Script s{checkModal(QStringLiteral("frmUrDial-print"))};
        frmUrDial w;
        QVariantList sc{QString()};
        for (const char* item : {"Дата", "День недели", "Номер занятия", "Время занятия", "Учебная группа",
                                 "Дисциплина", "Тип занятия", "Преподаватель", "Аудитория", "Подпись"})
            sc << QString::fromUtf8(item);
        sc << QString();
        w.univers(sc, QStringLiteral("UrDialTest"), 0, QString(), 0, false);
        w.Show();
    }
    InstallVibNom();
    for (int mode : {0, 1, 2}) {
        // Each level of the chooser as the user switches to it, and back.
        ui::Script s{ui::dialog([this, mode](QDialog* d) {
            auto* chooser = static_cast<VibNom*>(d);
            check(d, QStringLiteral("VibNom-%1").arg(mode));
            for (int level : {2, 1}) {
                chooser->option(level)->click();
                check(d, QStringLiteral("VibNom-%1-level%2").arg(mode).arg(level));
            }
            d->hide();
            return int(QDialog::Rejected);
        })};
        int tip = 0;
        qint32 kol = 0;
        QList<qint32> ids{0};
        bool link = false;
        SetVibNom(tip, kol, ids, nullptr, mode, false, link, 0);
    }
}

TEST_F(Windows, CurrentTimetableShowsEveryTextWholeAndOpensCentred) {
    frmTekRas* w = frmTekRas::Open(main);
    check(w, QStringLiteral("frmTekRas"));
    w->close();
}

TEST_F(Windows, MainTimetableShowsEveryTextWholeAndOpensCentred) {
    // The main window's command opens the one window, and brings the same one forward again.
    InstallPlanner();
    main->OpenWindow(QStringLiteral("frmOsnRasp"));
    frmOsnRasp* w = frmOsnRasp::openInstance();
    ASSERT_NE(w, nullptr);
    main->OpenWindow(QStringLiteral("frmOsnRasp"));
    EXPECT_EQ(frmOsnRasp::openInstance(), w);
    w->AddProtocolLine(QStringLiteral("Расчет основного расписания начат."), 0);
    check(w, QStringLiteral("frmOsnRasp"));
    w->close();
}

// «Не назначено» in the builder brings the main window, with the register it opens, in front: the active window
// is the main window, not the builder.
// The builder belongs to the main window and a window manager keeps it above it (and minimizes the two together):
// what it opens inside the main window (the unassigned lessons, the projects) comes in front only with the builder out
// of that ownership, and its command makes it the main window's again.
TEST_F(Windows, WhatTheBuilderOpensInTheMainWindowComesInFrontOfIt) {
    InstallPlanner();
    struct Case {
        const char* button;
        QPushButton* frmOsnRasp::*member;
    };
    for (const Case& c : {Case{"Не назначено", &frmOsnRasp::Command3}, Case{"Проекты", &frmOsnRasp::Command2}}) {
        SCOPED_TRACE(c.button);
        main->OpenWindow(QStringLiteral("frmOsnRasp"));
        frmOsnRasp* w = frmOsnRasp::openInstance();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_FALSE(w->isMinimized());
        w->activateWindow();
        ASSERT_TRUE(testutil::becomesActive(w));
        QTest::mouseClick(w->*c.member, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(testutil::becomesActive(main));
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), nullptr) << "the builder is kept over what it opened";
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isMinimized()) << "the window manager minimizes the main window with it";
        main->OpenWindow(QStringLiteral("frmOsnRasp"));
        QCoreApplication::processEvents();
        EXPECT_EQ(frmOsnRasp::openInstance(), w);
        EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle())
            << "the builder's command does not make it the main window's again";
        EXPECT_TRUE(testutil::becomesActive(w));
        for (QMdiSubWindow* sub : main->MDIArea->subWindowList()) sub->close();
        w->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(Windows, TimesheetAndMonthlyHoursDialogsShowEveryTextWholeAndOpenCentred) {
    frmTabel* w = frmTabel::Open(main);
    for (int layout : {0, 1}) {
        w->Combo1->setCurrentIndex(layout);
        w->Combo1_Click();
        check(w, QStringLiteral("frmTabel-%1").arg(layout));
    }
    w->close();
    frmRepFG* fg = frmRepFG::Open(main);
    check(fg, QStringLiteral("frmRepFG"));
    fg->close();
}

TEST_F(Windows, BanReasonPickerShowsEveryTextWholeAndOpensCentred) {
    ui::Script s{checkModal(QStringLiteral("frmPrZap"))};
    ShowPrZap(main);
}

// A board of one teacher's fortnight with a rectangle of cells selected, and the ban-reason picker over it.
TEST_F(Windows, TheBoardWithARectangularSelectionAndTheBanReasonPickerOverIt) {
    DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES ('Иванов И.И.', 0, 0, 0);");
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Математика');");
    DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES ('101', 0, 0);");
    for (int day = 0; day < 6; ++day)
        for (int ur = 1; ur <= 1 + day % 3; ++ur)
            DB->Execute(
                "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                "VALUES (?, ?, 1, ?, 0, 1, 1, 0, 1, 0, 0);",
                {QDate(1999, 9, 6).addDays(day).startOfDay(), ur, 1 + (day + ur) % 3});
    DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES ('Болезнь', 'Б', True, False);");
    DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES ('Командировка', 'К', True, True);");
    DB->Execute("INSERT INTO SPPRIH (NAIM, TABEL, ALLDAY, RABDAY) VALUES ('Методический день', 'М', False, False);");
    for (const auto& [key, value] : {std::pair{"Osn", "True"}, {"Hrono", "True"}, {"Cur_data", "06.09.1999"}})
        settings::SaveSetting(QStringLiteral("User"), QString::fromLatin1(key), QString::fromLatin1(value));
    board::InstallBoard();
    main->setGeometry(40, 30, 1280, 860);
    main->LoadNewDoc();
    auto* b = qobject_cast<frmDocument*>(main->ActiveChild());
    ASSERT_NE(b, nullptr);
    b->parentWidget()->showMaximized();
    b->model.nv = 110;
    b->model.SelEnd = 330;
    b->model.SelectCells(b->model.nv, b->model.SelEnd);
    EXPECT_EQ(b->model.MarkedCells(), 9);
    check(b->grid, QStringLiteral("frmDocument-selection"), false);
    {
        ui::Script s{checkModal(QStringLiteral("frmPrZap-over-board"))};
        ShowPrZap(main);
    }
    b->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterChildWindow(QStringLiteral("frmDocument"));
}

// A group's board in the day view with its workload list filled: two rows of one stream in one colour, a row whose
// teacher is busy at the selected lesson greyed and sorted last, the teachers' day in the lesson columns, the least
// fulfilled rows first.
TEST_F(Windows, TheBoardWithItsWorkloadPanelFilled) {
    for (const char* famio : {"Иванов И.И.", "Петров П.П.", "Сидорова А.В."})
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0);", {QString::fromUtf8(famio)});
    for (const char* naim : {"Математика", "Физика", "Информатика"})
        DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?);", {QString::fromUtf8(naim)});
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0);");
    for (const char* kaudi : {"101", "102", "103"})
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES (?, 1, 0);", {QString::fromLatin1(kaudi)});
    const QDate monday(1999, 9, 6);
    auto workload = [&](int idp, int idg, int idd, int ch, int nazna, int idnn) {
        DB->Execute(
            "INSERT INTO SPNAGR (IDP, IDG, IDA, IDT, IDD, CHSEM, CH, NAZNA, IDNN, IDGG, DATNN, DATKK) "
            "VALUES (?, ?, 0, 1, ?, 72, ?, ?, ?, 0, #09/01/2026#, #12/31/2026#);",
            {idp, idg, idd, ch, nazna, idnn});
    };
    workload(1, 1, 1, 4, 3, 1);
    workload(2, 1, 2, 2, 0, 0);
    workload(3, 1, 3, 6, 2, 0);
    workload(1, 1, 3, 4, 1, 1);  // the same stream as the first
    // Petrov teaches group 2 at lesson 2 on Monday; Sidorova teaches group 1 at lesson 1.
    for (const auto& [ur, idp, idg, idd] : {std::tuple{2, 2, 2, 2}, std::tuple{1, 3, 1, 3}})
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, ?, 0, 1, ?, 0, 1, 0, 0);",
            {monday.startOfDay(), ur, idp, idg, idd});
    for (const auto& [key, value] : {std::pair{"Osn", "True"}, {"Hrono", "False"}, {"Cur_data", "06.09.1999"}})
        settings::SaveSetting(QStringLiteral("User"), QString::fromLatin1(key), QString::fromLatin1(value));
    board::InstallBoard();
    main->setGeometry(40, 30, 1280, 860);
    main->LoadNewDoc();
    auto* b = qobject_cast<frmDocument*>(main->ActiveChild());
    ASSERT_NE(b, nullptr);
    b->parentWidget()->showMaximized();
    board::BoardColumn& col = b->model.column(0);
    col.kindTag = QStringLiteral("1");
    col.objects = {BoardObject{1, QStringLiteral("ИСП-11"), QStringLiteral("ИСП-11")}};
    col.listIndex = 0;
    b->model.column(board::kHolder).date = monday;
    b->model.FillColumn(0);
    const qint32 palette[8] = {0xFF0000, 0x008200, 0xCE009C, 0x000084, 0x31CF00, 0x0065FF, 0x9C00CE, 0xAACC00};
    std::copy(std::begin(palette), std::end(palette), std::begin(Colors));
    b->model.nv = b->model.SelEnd = board::CellIndex(0, 1, 0);  // lesson 2, empty
    b->model.SelectCells(b->model.nv, b->model.SelEnd);
    b->Timer1_Timer();
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 4);
    EXPECT_EQ(b->Нагрузка->topLevelItem(0)->text(0), QStringLiteral("00025"));
    EXPECT_EQ(b->Нагрузка->topLevelItem(3)->text(1), QStringLiteral("Петров П.П."));  // busy: last
    EXPECT_EQ(b->Нагрузка->topLevelItem(3)->toolTip(1), QStringLiteral("Занят."));
    EXPECT_EQ(b->Нагрузка->topLevelItem(0)->foreground(4), b->Нагрузка->topLevelItem(2)->foreground(4));
    check(b->Нагрузка, QStringLiteral("frmDocument-workload"), false);
    // The information strip under the grid: the headings and counters of the empty cell, then the lesson of
    // the first one with its workload's hours.
    b->model.showCounts(b->model);
    b->Timer1_Timer();
    EXPECT_EQ(b->strip->Label1(24)->text(), QStringLiteral("Факт:"));
    EXPECT_EQ(b->strip->Label1(27)->text(), QStringLiteral("Запреты:"));
    check(b->Frame5, QStringLiteral("frmDocument-strip-empty"), false);
    b->model.nv = b->model.SelEnd = board::CellIndex(0, 0, 0);
    b->model.SelectCells(b->model.nv, b->model.SelEnd);
    b->model.showCounts(b->model);
    b->Timer1_Timer();
    EXPECT_EQ(b->strip->Label1(1)->text(), QStringLiteral("ИСП-11"));
    EXPECT_EQ(b->strip->Label1(3)->text(), QStringLiteral("Сидорова А.В."));
    check(b->Frame5, QStringLiteral("frmDocument-strip-lesson"), false);
    // Long names push the counters to the right: the strip's frame grows to hold them, "Запреты:" and all.
    auto wide = b->model.strip;
    wide.caption[3] = QStringLiteral("Сидорова-Преображенская Александра Владимировна");
    wide.caption[4] = QStringLiteral("Информационные технологии в профессиональной деятельности");
    b->strip->showStrip(wide);
    EXPECT_EQ(b->strip->Label1(27)->text(), QStringLiteral("Запреты:"));
    check(b->Frame5, QStringLiteral("frmDocument-strip-long"), false);
    b->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnregisterChildWindow(QStringLiteral("frmDocument"));
}

TEST_F(Windows, ClassroomAndTeacherPickerShowsEveryTextWholeAndOpensCentred) {
    // The picker's slot and mode the test sets are put back as the test found them.
    const testutil::Override<int> modeKept(DialMode);
    const testutil::Override<QDate> slotDateKept(board::SlotDate);
    const testutil::Override<int> slotIdrKept(board::SlotIDR);
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Компьютерный класс', 0)");
    DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA, KOL, MEMO) VALUES ('301', 1, 0, 25, 'Информатика')");
    for (int mode : {1, 2}) {
        DialMode = mode;
        board::SlotDate = QDate(2026, 9, 8);
        NomUr = 1;
        board::SlotIDR = 0;
        UrokID = 0;
        KabFiltr = 0;
        KolChel = 25;
        ui::Script s{checkModal(QStringLiteral("frmKab-%1").arg(mode))};
        ShowKab(main);
    }
}

TEST_F(Windows, LegacyPrintChooserShowsEveryTextWholeAndOpensCentred) {
    DB->Execute("INSERT INTO SPPREP (FAMIO, IDK) VALUES ('Иванов Иван Иванович', 0)");
    for (int kind : {0, 1, 2})
        for (bool extras : {false, true}) {
            frmPrintV w(main);
            w.bMod = quint8(kind);
            w.bPgg = extras;
            w.bSvs = extras;
            VibTip = 0;
            w.Form_Load();
            ui::Script s{checkModal(QStringLiteral("frmPrintV-%1-%2").arg(kind).arg(extras))};
            ui::ShowModal(&w);
        }
}

TEST_F(Windows, LessonInformationShowsEveryTextWholeAndOpensCentred) {
    frmProp w(main);
    for (int tab = 0; tab < w.tbsOptions->count(); ++tab) {
        w.tbsOptions->setCurrentIndex(tab);
        check(&w, QStringLiteral("frmProp-%1").arg(tab));
    }
}

TEST_F(Windows, HoursTaughtReportsShowEveryTextWholeInsideTheMainWindow) {
    InstallHoursReports();
    LoadTerms();
    for (const char* name : {"frmPFA", "frmPFM", "frmPFT", "frmPFY"}) {
        main->OpenWindow(QString::fromLatin1(name));
        ChildWindow* w = main->ActiveChild();
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->name(), QString::fromLatin1(name));
        check(w, QString::fromLatin1(name), false);
        auto* report = qobject_cast<HoursFrame*>(w);
        ASSERT_TRUE(report) << name;
        // The transfer report always lists teachers: it has no mode label.
        if (report->modeLabel()->isVisibleTo(report)) {
            report->Метка2_MouseDown(1);
            check(w, QString::fromLatin1(name) + QStringLiteral("-groups"), false);
        }
        w->parentWidget()->close();
    }
}

TEST_F(Windows, FulfilmentAndWorkloadAnalysisShowEveryTextWholeInsideTheMainWindow) {
    InstallFulfilmentReports();
    LoadTerms();
    main->OpenWindow(QStringLiteral("frmPF"));
    ChildWindow* w = main->ActiveChild();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name(), QStringLiteral("frmPF"));
    check(w, QStringLiteral("frmPF"), false);
    auto* report = qobject_cast<HoursFrame*>(w);
    ASSERT_TRUE(report);
    report->Метка2_MouseDown(2);
    check(w, QStringLiteral("frmPF-classrooms"), false);
    w->parentWidget()->close();
    for (int kind = 0; kind < 4; ++kind) {
        TipAnl = kind;
        main->LoadNewAnl();
        w = main->ActiveChild();
        ASSERT_TRUE(w) << kind;
        EXPECT_EQ(w->name(), QStringLiteral("frmAnl"));
        check(w, QStringLiteral("frmAnl-%1").arg(kind), false);
        w->parentWidget()->close();
    }
}

TEST_F(Windows, PrintDialogShowsEveryTextWholeAndOpensCentredInTheMainWindow) {
    InstallPrint();
    main->resize(1000, 760);
    QCoreApplication::processEvents();
    for (int version : {0, 1}) {
        RaspIDR = version;
        main->OpenWindow(QStringLiteral("frmPrintZ"));
        auto* w = qobject_cast<frmPrintZ*>(main->ActiveChild());
        ASSERT_NE(w, nullptr);
        const QString name = QStringLiteral("frmPrintZ-%1").arg(version);
        check(w, name, false);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        const QRect area = main->MDIArea->viewport()->rect();
        EXPECT_EQ(sub->pos(), QPoint((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2))
            << name.toStdString();
        EXPECT_TRUE(area.contains(sub->geometry())) << name.toStdString();
        sub->close();
        QCoreApplication::processEvents();
    }
    RaspIDR = 0;
}

TEST_F(Windows, WebPublishingShowsEveryTextWholeAndOpensInTheMiddleOfTheWorkArea) {
    InstallWeb();
    main->OpenWindow(QStringLiteral("frmPrintW"));
    QMdiSubWindow* sub = main->MDIArea->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* w = qobject_cast<frmPrintW*>(sub->widget());
    ASSERT_NE(w, nullptr);
    // Its place is inside the main window's work area, not on the screen.
    check(w, QStringLiteral("frmPrintW"), false);
    const QRect area = main->MDIArea->viewport()->rect();
    EXPECT_EQ(sub->pos(), QPoint(std::max(0, area.center().x() - sub->width() / 2),
                                 std::max(0, area.center().y() - sub->height() / 2)));
    sub->close();
    UnregisterChildWindow(QStringLiteral("frmPrintW"));
}

TEST_F(Windows, TheQueryBuilderItsChooserAndTheListsShowEveryTextWhole) {
    DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES ('Александрова-Щербакова Е.В.');");
    DB->Execute("INSERT INTO UROKI (DAT, UR, IDG, IDP, IDR, ZP, MORE) VALUES (?, 1, 1, 1, 0, False, False);",
                {QDate(2026, 9, 7)});
    auto* select = new frmSelect;
    main->showChild(select);
    check(select, QStringLiteral("frmSelect"), false);
    for (int k : {1, 9, 11}) {
        RekvNom = k;
        RekvText.clear();
        ui::Script s{checkModal(QStringLiteral("frmSelDial-%1").arg(k))};
        frmSelDial d(main);
        ui::ShowModal(&d);
    }
    // The lists fill on their first activation inside the main window.
    for (ChildWindow* w : std::initializer_list<ChildWindow*>{new frmUROKI, new frmLAST, new frmOsnNagr}) {
        const QString name = w->objectName();
        main->showChild(w);
        check(w, name, false);
        w->close();
    }
    select->close();
}

TEST_F(Windows, TheDifficultyChartShowsEveryTextWhole) {
    DB->Execute("INSERT INTO SPPRED (NAIM, TRUD) VALUES ('Сопротивление материалов', 7);");
    const QVariant idd = GetFieldValue("SELECT IDD FROM SPPRED WHERE TRUD=7;", "IDD");
    const QVariant idg = GetFieldValue("SELECT IDG FROM SPGRUP WHERE NAIM='ИСП-11';", "IDG");
    const QVariant idr = GetFieldValue("SELECT IDR FROM SPRASP WHERE DEY=True ORDER BY IDR;", "IDR");
    for (int d = 0; d < 6; ++d)
        for (int ur = 1; ur <= 1 + d % 3; ++ur)
            DB->Execute(
                "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDD, IDR, ZP, MORE) VALUES (?, ?, ?, 0, ?, ?, False, False);",
                {QDate(1999, 9, 6).addDays(d), ur, idg, idd, idr});
    auto* chart = new LView;
    main->showChild(chart);
    check(chart, QStringLiteral("LView"), false);
    chart->close();
}

TEST_F(Windows, TheMainWindowIsTitledBeforeItIsLoadedAndEveryWindowCarriesTheProgramsIcon) {
    // Not loaded and not placed yet, as it first comes on screen at start-up.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Ливорта-расписание ВУЗ - редактор учебного расписания"));

    const QImage icon = ui::ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256}) EXPECT_TRUE(ui::ProgramIcon().availableSizes().contains(QSize(size, size)));
    // Each size is its own picture, not another one scaled.
    for (int size : {16, 48, 128})
        EXPECT_EQ(ui::ProgramIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  QImage(QStringLiteral(":/icon/program-%1.png").arg(size))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    // A window hands every picture of its icon to the display server as it is made: the 256-pixel one, which no
    // window manager shows, would cost each window more than all the others together.
    const QList<QSize> carried = main->windowIcon().availableSizes();
    EXPECT_TRUE(carried.contains(QSize(128, 128)));
    EXPECT_FALSE(carried.contains(QSize(256, 256)));
    frmAbout about(main);
    frmTPmail letter(main);
    auto* calendar = new frmCalend(main);
    for (QWidget* w : {static_cast<QWidget*>(main), static_cast<QWidget*>(&about), static_cast<QWidget*>(&letter),
                       static_cast<QWidget*>(calendar)})
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), icon) << w->metaObject()->className();
    EXPECT_EQ(about.picIcon->pixmap().toImage(), ui::ProgramIcon().pixmap(48, 48).toImage());
    calendar->close();
}

// Once a folder is listed, the file dialog's type and date columns show their texts whole: a database file's type
// ("База данных SQLite3") is longer than the toolkit's own width for the column.
TEST_F(Windows, TheFileDialogsTypeAndDateColumnsShowTheirTextsWhole) {
    const QString path = dir.path() + QStringLiteral("/Пример.db");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3") + QByteArray(4096 - 15, '\0'));
    }
    // The dialog's columns as the toolkit first lays them, not as an earlier dialog of this user left them.
    struct OwnSettings {
        const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        explicit OwnSettings(const QString& folder) {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        }
        ~OwnSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, usual); }
    } own(dir.path() + QStringLiteral("/config"));
    QFileDialog files(main, QStringLiteral("Открыть базу данных"), dir.path(), QStringLiteral("База данных (*.db)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setViewMode(QFileDialog::Detail);
    files.show();
    auto* view = files.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = files.findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && model);
    // The listing settles: the file's type is read and the rows are laid out.
    const auto typeText = [&] { return model->index(path).siblingAtColumn(2).data().toString(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typeText().isEmpty(); }, 30000)) << "the file's type was never read";
    const QModelIndex file = model->index(path);
    const auto wideEnough = [&](int column) {
        const QString text = model->index(file.row(), column, file.parent()).data().toString();
        return !text.isEmpty() &&
               view->header()->sectionSize(column) >= view->fontMetrics().horizontalAdvance(text) + 4;
    };
    (void)QTest::qWaitFor([&] { return wideEnough(2) && wideEnough(3); }, 20000);
    settle();
    shoot(QStringLiteral("QFileDialog-detail"));
    for (int column : {2, 3}) {
        const QString text = model->index(file.row(), column, file.parent()).data().toString();
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        // The cell's text and its margins.
        EXPECT_GE(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(text) + 4);
    }
}

TEST_F(Windows, TheToolkitsFileDialogOpensCentredAndSpeaksRussian) {
    QFileDialog files(main, QStringLiteral("Открыть базу данных"), dir.path(), QStringLiteral("База данных (*.db)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    settle();
    shoot(QStringLiteral("QFileDialog"));
    const QRect frame = frameOnceCentred(main, &files);
    EXPECT_EQ(frame.topLeft(), centredOn(main, frame.size()));
    EXPECT_EQ(files.labelText(QFileDialog::Accept), QStringLiteral("&Открыть"));
    EXPECT_EQ(files.labelText(QFileDialog::Reject), QStringLiteral("Отмена"));
}
