// The print dialog: its mode and choices from the settings, the enabling rules, the object selection, and
// "Печать" storing the choices and running the form of the dispatch table.
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QRadioButton>
#include <QTest>
#include <set>

#include "data/longcommand.h"
#include "data/openers.h"
#include "numberfields.h"
#include "platform/settings/settings.h"
#include "print/frmPrintZ.h"
#include "print_fixture.h"
#include "shell/frmMain.h"

namespace {

struct Run {
    QString form;
    PrintChoice choice;
};
QList<Run> g_runs;

void recordForms() {
    g_runs.clear();
    auto record = [](const char* name) {
        return [name](frmPrintZ& w) {
            static bool running = false;
            EXPECT_FALSE(running) << "a second print started while one ran";
            if (running) return;
            running = true;
            g_runs << Run{QString::fromLatin1(name), w.choice()};
            // The dialog takes no second command while its print runs.
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            running = false;
        };
    };
    frmPrintZ::forms() = {record("LZ"), record("OsnTek"), record("Prep"), record("Osn"), record("TwoWeek")};
}

}  // namespace

class PrintDialog : public PrintDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<bool> showTipZKept_{ShowTipZ};
    testutil::Override<int> raspIdrKept_{RaspIDR};

protected:
    void SetUp() override {
        PrintDb::SetUp();
        setRasp("DATR", QDate(2026, 9, 9));
        // The recording forms stand in for the program's own only while a case runs.
        realForms_ = frmPrintZ::forms();
        recordForms();
        ShowTipZ = true;
    }
    void TearDown() override {
        frmPrintZ::forms() = realForms_;
        PrintDb::TearDown();
    }

protected:
    frmPrintZ::Forms realForms_;
};

TEST_F(PrintDialog, CurrentModeTakesTheStoredChoices) {
    settings::SaveSetting("User", "LZ_RD", "0");
    settings::SaveSetting("User", "LZ_PGA", "1.6");
    settings::SaveSetting("User", "LZ_DNP", "2");
    settings::SaveSetting("User", "TEKR_DATPO", "1");
    settings::SaveSetting("User", "zapret", "1");
    RaspIDR = 0;
    frmPrintZ w;
    EXPECT_EQ(w.windowTitle(), "Печать текущего расписания");
    EXPECT_EQ(w.PrnIDR, 0);
    EXPECT_TRUE(w.Op1[1]->isChecked());
    EXPECT_TRUE(w.Op2[2]->isChecked());
    EXPECT_EQ(w.PrnTip, 2);
    EXPECT_EQ(w.Frame3->title(), "Аудитории");
    EXPECT_TRUE(w.Op3[2]->isChecked());
    EXPECT_TRUE(w.Op4[1]->isChecked());
    EXPECT_TRUE(w.Ck2->isChecked());
    EXPECT_TRUE(w.Command4->isHidden());
    EXPECT_TRUE(w.Check1->isHidden());
    EXPECT_FALSE(w.Check1->isChecked());
    // "Лист замен": the kind, period and selection are not asked; the date is.
    EXPECT_FALSE(w.Frame2->isEnabled());
    EXPECT_FALSE(w.Frame3->isEnabled());
    EXPECT_TRUE(w.DTPicker1->isEnabled());
    EXPECT_EQ(w.DTPicker1->date(), QDate(2026, 9, 9));
    EXPECT_EQ(w.Метка2->toolTip(), "Неделя: " + w.Метка2->text());
    w.Op1[0]->click();
    EXPECT_TRUE(w.Frame2->isEnabled());
    // Teachers in the current mode: the layout is not theirs to choose.
    w.Op2[1]->click();
    EXPECT_FALSE(w.Frame5->isEnabled());
    EXPECT_EQ(w.Frame3->title(), "Преподаватели");
}

// A number of days the arrows do not offer, typed and Печать clicked: refused aloud, nothing printed, the keyboard
// back in the box; a number they offer prints.
TEST_F(PrintDialog, DaysTheArrowsDoNotOfferAreRefusedAloud) {
    settings::SaveSetting("User", "LZ_RD", "1");
    settings::SaveSetting("User", "LZ_DNP", "2");
    settings::SaveSetting("User", "LZ_PGA", "1");
    settings::SaveSetting("User", "TEKR_DATPO", "1");  // a form the test records
    RaspIDR = 0;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.Op3[2]->isChecked());
    for (const char* typed : {"abc", "0", "45", "12"}) {
        SCOPED_TRACE(typed);
        g_runs.clear();
        // 45 comes by a paste: its 5 would be refused as it is typed.
        if (QByteArray(typed) == "45") {
            progtest::pasteInto(w.Text3, QLatin1String(typed));
        } else {
            QTest::mouseClick(w.Text3, Qt::LeftButton);
            w.Text3->selectAll();
            QTest::keyClicks(w.Text3, typed);
        }
        ASSERT_EQ(w.Text3->text(), QLatin1String(typed));
        ui::Script s;
        if (QByteArray(typed) != "12") s.add(ui::button(ui::vbOK));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(s.unanswered(), 0u);
        if (QByteArray(typed) == "12") {
            EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join('\n').toStdString();
            ASSERT_EQ(g_runs.size(), 1);
            EXPECT_EQ(g_runs[0].choice.days, "12");
        } else {
            EXPECT_EQ(s.messages(), QStringList{"Число дней должно быть числом от 1 до 31."});
            EXPECT_TRUE(g_runs.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w.Text3);
        }
    }
}

TEST_F(PrintDialog, MainModeShowsTheBansAndTheTeachersReports) {
    settings::SaveSetting("User", "zapret", "1");
    settings::SaveSetting("User", "LZ_PGA", "0");
    settings::SaveSetting("User", "LZ_DATPO", "1");
    RaspIDR = 2;
    frmPrintZ w;
    EXPECT_EQ(w.windowTitle(), "Печать основного расписания");
    EXPECT_EQ(w.Frame1->title(), "Печатать расписание");
    EXPECT_FALSE(w.Check1->isHidden());
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_FALSE(w.Command4->isHidden());
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.Frame4, w.Op1[0], w.Op1[1], w.DTPicker1, w.Метка2})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(w.Frame5->title(), "Отчет");
    EXPECT_EQ(w.Op4[0]->text(), "общий");
    EXPECT_EQ(w.Op4[1]->text(), "индивидуальный");
    w.Op2[0]->click();
    EXPECT_EQ(w.Frame5->title(), "Даты по");
    EXPECT_EQ(w.Op4[1]->text(), "горизонтали");
    // The mode stays as it was made, whatever RaspIDR says later.
    RaspIDR = 0;
    w.bPrint_click();
    ASSERT_EQ(g_runs.size(), 1);
    EXPECT_EQ(g_runs[0].form, "Osn");
    EXPECT_EQ(g_runs[0].choice.PrnIDR, 2);
    EXPECT_TRUE(g_runs[0].choice.bans);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(settings::GetSetting("User", "LZ_PGA"), "1");
    EXPECT_EQ(settings::GetSetting("User", "LZ_DATPO"), "1");
    EXPECT_EQ(settings::GetSetting("User", "zapret"), "1");
    w.Op2[1]->click();
    w.bPrint_click();
    EXPECT_EQ(g_runs.last().form, "Prep");
    w.Command4->click();
    EXPECT_EQ(g_runs.last().form, "TwoWeek");
}

TEST_F(PrintDialog, AnotherKindClearsTheSelectionAndAllPrintsEveryObject) {
    RaspIDR = 1;
    settings::SaveSetting("User", "LZ_PGA", "1");
    settings::SaveSetting("User", "LZ_DATPO", "1");
    frmPrintZ w;
    w.Выбор[1]->click();
    EXPECT_TRUE(w.cmdVib->isEnabled());
    w.PrnVibTip = 2;
    w.PrnVibKol = 1;
    w.PrnVibIDs = {0, 7};
    w.lblVib->setText("Г1");
    w.Op2[0]->click();  // the kind already chosen keeps the set
    EXPECT_EQ(w.PrnVibTip, 2);
    w.Выбор[0]->click();
    EXPECT_FALSE(w.cmdVib->isEnabled());
    w.bPrint_click();
    ASSERT_EQ(g_runs.size(), 1);
    EXPECT_EQ(g_runs[0].choice.PrnVibTip, 0);
    EXPECT_EQ(w.PrnVibTip, 2);
    // "С дробями" filters with the set even while "Все" is chosen.
    w.Command4->click();
    EXPECT_EQ(g_runs.last().choice.PrnVibTip, 2);
    EXPECT_EQ(g_runs.last().choice.PrnVibIDs, (QList<qint32>{0, 7}));
    w.Выбор[1]->click();
    w.bPrint_click();
    EXPECT_EQ(g_runs.last().choice.PrnVibTip, 2);
    w.Op2[2]->click();
    EXPECT_EQ(w.PrnVibTip, 0);
    EXPECT_EQ(w.PrnVibKol, 0);
    EXPECT_EQ(w.lblVib->text(), "Все");
    EXPECT_TRUE(w.Выбор[1]->isChecked());
}

TEST_F(PrintDialog, CurrentModePrintStoresNoBansAndRunsTheGrid) {
    smallInstitution();
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES ('Г1', 1, 0, 0)");
    settings::SaveSetting("User", "zapret", "1");
    settings::SaveSetting("User", "LZ_PGA", "1");
    settings::SaveSetting("User", "TEKR_DATPO", "0");
    RaspIDR = 0;
    frmPrintZ w;
    ui::Script s{ui::button(ui::vbOK)};
    w.bPrint_click();
    EXPECT_TRUE(g_runs.isEmpty());
    EXPECT_EQ(
        s.messages(),
        QStringList{"Печатная форма расписания выполнена и сохранена в файле \"Расписание на 09.09.2026.xlsx\"."});
    EXPECT_EQ(StatusText(), "Печатная форма расписания выполнена.");
    EXPECT_TRUE(QFileInfo::exists(dir_.file("Документы/Расписание на 09.09.2026.xlsx")));
    EXPECT_EQ(printtest::opened.size(), 1);
    EXPECT_EQ(settings::GetSetting("User", "zapret"), "0");
    EXPECT_EQ(settings::GetSetting("User", "LZ_RD"), "1");
    w.Op1[1]->click();
    w.bPrint_click();
    EXPECT_EQ(g_runs.last().form, "LZ");
}

// The current timetable of groups with the dates across runs the current form over the period chosen: a week, or the
// days from the date.
TEST_F(PrintDialog, CurrentGroupsAcrossRunTheCurrentFormOverThePeriodChosen) {
    settings::SaveSetting("User", "LZ_RD", "1");
    RaspIDR = 0;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        int period;  // Op3: 0 a day, 1 a week, 2 days from the date
        int PrnPer;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(w.Op1[0]), static_cast<QAbstractButton*>(w.Op2[0]),
                                   static_cast<QAbstractButton*>(w.Op4[1]), static_cast<QAbstractButton*>(w.Op3[c.period])}) {
            ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
        }
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_FALSE(g_runs.isEmpty());
        EXPECT_EQ(g_runs.last().form, "OsnTek");
        EXPECT_EQ(g_runs.last().choice.PrnTip, 1);
        EXPECT_EQ(g_runs.last().choice.PrnPer, c.PrnPer);
    }
    EXPECT_EQ(g_runs.size(), 3);
}

// «Печать» in the main mode of the groups' grid, the teachers' general grid and the teachers' individual timetables,
// clicked in the shown dialog under the shown main window: the event loop turns first with the print's waiting text
// on the status line, then as the print's bar in the status bar moves through the groups or the teachers, so that
// the window is painted while it goes on; the workbook is saved at the end. The dialog's «Отмена», which cannot close
// it meanwhile, is greyed while the print runs.
TEST_F(PrintDialog, TheTimetablePrintsTurnTheEventLoopBeforeTheyStartAndAsTheirBarMoves) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    frmPrintZ::forms() = realForms_;
    smallInstitution();
    constexpr int kTeachers = 12;  // and as many groups, teacher t teaching group t
    for (int t = 1; t <= kTeachers; ++t) addGroup(QString("Г%1").arg(t, 2, 10, QChar('0')));
    for (int t = 3; t <= kTeachers; ++t) addTeacher(QString("Учитель %1").arg(t, 2, 10, QChar('0')));
    for (int t = 1; t <= kTeachers; ++t) {
        addWorkload(t, t);
        add({QDate(1999, 9, 6).addDays(t % 6), 1 + t % 4, t, t, 0, 1, 1, 1});
    }
    RaspIDR = 1;
    auto* main = new frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const struct {
        int kind;    // 0 группам, 1 преподавателям
        int report;  // «Отчет» of the teachers: 0 общий, 1 индивидуальный; the groups' 0 вертикали
        QString waiting;
        QString done;
    } cases[] = {
        {0, 0, "Идет создание печатной формы основного расписания...", "Печатная форма расписания выполнена и сохранена"},
        {1, 0, "Идет создание печатной формы основного расписания...", "Печатная форма расписания выполнена и сохранена"},
        {1, 1, "Идет печать расписания преподавателей...", "Печатная форма расписания преподавателей выполнена и сохранена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.report);
        frmPrintZ w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Op2[c.kind]->click();
        w.Op4[c.report]->click();
        struct Seen {
            QString status;
            int bar;  // the print's bar in the status bar, -1 while it is not there
        };
        std::vector<Seen> turns;
        // «Отмена» closes the dialog, which nothing may do while the print runs: it is greyed at every turn.
        int cancelOffered = 0;
        const QMetaObject::Connection awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
                if (!LongCommand::Running()) return;
                const QList<QProgressBar*> bars = main->sbStatusBar->findChildren<QProgressBar*>();
                turns.push_back({StatusText(), bars.isEmpty() || !bars[0]->isVisible() ? -1 : bars[0]->value()});
                if (w.CancelButton->isEnabled()) ++cancelOffered;
            });
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QObject::disconnect(awake);
        EXPECT_EQ(cancelOffered, 0) << "«Отмена» was offered while the print ran";
        EXPECT_TRUE(w.CancelButton->isEnabled()) << "«Отмена» stayed greyed after the print";
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(c.done)) << s.messages()[0].toStdString();
        // The command's opening turn, then at once the one that paints the print's own text.
        const auto waiting =
            std::find_if(turns.begin(), turns.end(), [&](const Seen& t) { return t.status == c.waiting; });
        ASSERT_NE(waiting, turns.end());
        EXPECT_LE(waiting - turns.begin(), 1);
        EXPECT_LE(waiting->bar, 0);
        std::set<int> moved;
        for (const Seen& t : turns)
            if (t.status == c.waiting && t.bar > 0 && t.bar < kTeachers) moved.insert(t.bar);
        EXPECT_GE(moved.size(), size_t(kTeachers - 2)) << turns.size() << " turns";
    }
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
int g_chooserMode = -1;  // the kind the print dialog's chooser was asked for
}  // namespace

// «С дробями» clicked in the shown dialog prints the two-week form of the groups: a set of teachers or classrooms
// chosen for the other prints does not filter it (every group is printed), a set of groups does.
TEST_F(PrintDialog, TheTwoWeekFormPrintsEveryGroupUnlessGroupsWereChosen) {
    testutil::Override<bool> dialOKKept(DialOK);
    testutil::Override<int> vibTipKept(VibTip);
    testutil::Override<qint32> vibKolKept(VibKol);
    testutil::Override<QList<qint32>> vibIdsKept(VibIDs);
    testutil::Override<QString> vibTextKept(VibText);
    frmPrintZ::forms() = realForms_;
    smallInstitution();
    for (const char* name : {"Г1", "Г2"}) addGroup(name);
    addWorkload(1);
    addWorkload(2);
    KolNed = 2;
    RaspIDR = 1;
    settings::SaveSetting("User", "LZ_PGA", "0");  // teachers
    const struct {
        const char* name;
        int kind;  // Op2: 0 groups, 1 teachers, 2 classrooms
        QStringList printed;
    } cases[] = {
        {"teachers chosen", 1, {"Г1", "Г2"}},
        {"classrooms chosen", 2, {"Г1", "Г2"}},
        {"groups chosen", 0, {"Г2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmPrintZ w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.Op2[c.kind], Qt::LeftButton);
        QTest::mouseClick(w.Выбор[1], Qt::LeftButton);
        // «Выбрать...»: the chooser of the kind shown picks the entry of key 2.
        g_chooserMode = -1;
        setVibNomHook([](const VibNomProps& props) {
            g_chooserMode = props.bMod;
            DialOK = true;
            VibTip = 2;
            VibKol = 1;
            VibIDs = {0, 2};
            VibText = QStringLiteral("второй");
        });
        QTest::mouseClick(w.cmdVib, Qt::LeftButton);
        setVibNomHook(nullptr);
        EXPECT_EQ(g_chooserMode, c.kind);
        EXPECT_EQ(w.lblVib->text(), "второй");
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        ASSERT_EQ(s.messages(), QStringList{"Печатная форма расписания выполнена и сохранена в файле \"Расписание "
                                            "групп.xlsx\"."});
        const QString file = dir_.file("Документы/Расписание групп.xlsx");
        {
            printtest::Book b(file);
            ASSERT_NE(b.ws, nullptr);
            QStringList printed;
            for (int col = 1; col <= 60; ++col)
                if (b.text(6, col).startsWith(u'Г') && b.text(6, col) != "Группа:") printed << b.text(6, col);
            EXPECT_EQ(printed, c.printed);
        }
        QFile::remove(file);
    }
}

// «Помощь» clicked in the shown dialog opens the manual and leaves the dialog as it was; «Отмена» closes it, and
// prints nothing.
TEST_F(PrintDialog, HelpOpensTheManualAndCancelClosesWithoutPrinting) {
    testutil::TempAppDir dir;  // no manual there: the opener says where it should be
    RaspIDR = 2;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(w.cmdApply, Qt::LeftButton);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")))
            << s.messages()[0].toStdString();
    }
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.CancelButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_TRUE(g_runs.isEmpty());
}

// The dialog's keys, pressed where the focus is: F1 asks for the manual, Enter prints as the print button does,
// Esc closes without printing.
TEST_F(PrintDialog, F1EnterAndEscFromTheFocusedControl) {
    testutil::TempAppDir dir;  // no manual there
    RaspIDR = 2;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.Op4[1], Qt::LeftButton);  // dates across
    QTest::mouseClick(w.Op2[0], Qt::LeftButton);  // groups
    ASSERT_TRUE(w.Op2[0]->hasFocus());
    auto focused = [&]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : &w; };
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(focused(), Qt::Key_F1);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")));
    }
    EXPECT_TRUE(g_runs.isEmpty());
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_EQ(g_runs.size(), 1);
    EXPECT_EQ(g_runs[0].form, "Osn");
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_EQ(g_runs.size(), 1);
}

// The kind clicked in the shown dialog is the kind the print is made of, however «Печать» is given: its button,
// Enter or the keypad's Enter.
TEST_F(PrintDialog, TheKindClickedIsTheKindPrinted) {
    RaspIDR = 1;
    settings::SaveSetting("User", "LZ_DATPO", "1");  // across: the rows form, or the teachers' individual ones
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        int kind;  // Op2: 0 groups, 1 teachers, 2 classrooms
        Qt::Key key;  // Qt::Key_unknown: the button is clicked
        const char* form;
        int PrnTip;
    } cases[] = {
        {2, Qt::Key_unknown, "Osn", 2},
        {1, Qt::Key_Enter, "Prep", 0},
        {0, Qt::Key_Return, "Osn", 1},
        {2, Qt::Key_Enter, "Osn", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        g_runs.clear();
        QTest::mouseClick(w.Op2[c.kind], Qt::LeftButton);
        if (c.key == Qt::Key_unknown)
            QTest::mouseClick(w.Command1, Qt::LeftButton);
        else
            QTest::keyClick(w.Op2[c.kind], c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_EQ(g_runs.size(), 1);
        EXPECT_EQ(g_runs[0].form, c.form);
        EXPECT_EQ(g_runs[0].choice.PrnTip, c.PrnTip);
        EXPECT_EQ(w.PrnTip, c.PrnTip);
    }
}

// "Лист замен" stored by the current timetable's dialog does not lock the main timetable's, which has no such choice:
// its kinds and objects stay open to the user and «Печать» prints the timetable.
TEST_F(PrintDialog, TheSubstitutionSheetStoredByTheCurrentDialogLeavesTheMainOneOpen) {
    settings::SaveSetting("User", "LZ_RD", "0");
    settings::SaveSetting("User", "LZ_PGA", "1");
    settings::SaveSetting("User", "LZ_DATPO", "1");
    RaspIDR = 1;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (QWidget* open : std::initializer_list<QWidget*>{w.Frame2, w.Op2[1], w.Frame3, w.Выбор[1], w.Frame5})
        EXPECT_TRUE(open->isEnabled()) << open->metaObject()->className();
    QTest::mouseClick(w.Op2[2], Qt::LeftButton);
    EXPECT_TRUE(w.Op2[2]->isChecked());
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(g_runs.size(), 1);
    EXPECT_EQ(g_runs[0].form, "Osn");
    EXPECT_EQ(g_runs[0].choice.PrnTip, 2);
}

// «Выбрать...» follows the choice of what to print in the current mode, by the mouse: the substitution sheet closes it
// with the other choices, and the timetable opens it again while «Выбрать» is the choice, not while «Все» is.
TEST_F(PrintDialog, TheChooserButtonComesBackWithTheTimetableOnlyWhileChoosing) {
    settings::SaveSetting("User", "LZ_RD", "1");
    RaspIDR = 0;
    frmPrintZ w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        QAbstractButton* clicked;
        bool chooser;
    } steps[] = {
        {w.Выбор[1], true}, {w.Op1[1], false}, {w.Op1[0], true}, {w.Выбор[0], false},
        {w.Op1[1], false},  {w.Op1[0], false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.clicked->text().toStdString());
        // On the round mark: a wide option takes a click on its mark or its text only.
        QTest::mouseClick(step.clicked, Qt::LeftButton, Qt::NoModifier, QPoint(6, step.clicked->height() / 2));
        ASSERT_TRUE(step.clicked->isChecked());
        EXPECT_EQ(w.cmdVib->isEnabled(), step.chooser);
    }
}
