// The current-timetable window.
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "calc_fixture.h"
#include "datefields.h"
#include "numberfields.h"
#include "current/frmTekRas.h"
#include "current/tekrasp.h"
#include "data/journal.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/status.h"
#include "diskfull.h"
#include "override.h"
#include "platform/ui/ui.h"

namespace {
class TekRasWindow : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setRasp("DATNT", QDate(2026, 9, 7));  // a Monday
        setRasp("DATKT", QDate(2026, 12, 31));
        setRasp("DATR", QDate(2026, 9, 7));
        setRasp("MNJ", 2);
        first_ = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
        DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0", {QDate(2026, 9, 1), QDate(2026, 12, 31)});
        DB->Execute("INSERT INTO SPRASP (DAT1, DAT2, DEY, FW, MEMO) VALUES (?, ?, False, 1, 'весна')",
                    {QDate(2026, 12, 31), QDate(2027, 6, 30)});
        second_ = GetFieldValue("SELECT Max(IDR) AS m FROM SPRASP", "m").toInt();
        OpenJournal();
    }
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }
    int first_ = 0, second_ = 0;
};
}  // namespace

TEST_F(TekRasWindow, LoadsTheVersionInUseOrTheFirstProject) {
    setRasp("VEROS", second_);
    frmTekRas w;
    EXPECT_EQ(w.chosenProject(), second_);
    EXPECT_EQ(w.Text11->text(), "2");
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_EQ(w.DTPicker1[0]->date(), QDate(2026, 12, 31));
    EXPECT_EQ(w.DTPicker1[1]->date(), QDate(2027, 6, 30));
    EXPECT_TRUE(w.Text11->isEnabled());

    setRasp("VEROS", 999);
    testutil::Override<int> kolNedKept(KolNed, 1);
    frmTekRas other;
    EXPECT_EQ(other.chosenProject(), first_);
    EXPECT_TRUE(other.Check1->isChecked());
    EXPECT_FALSE(other.Text11->isEnabled());
    EXPECT_FALSE(other.UpDown8->isEnabled());
    EXPECT_FALSE(other.Label1->isEnabled());
}

TEST_F(TekRasWindow, OkRefusesAnOverlappingActiveProjectButStoresTheVersion) {
    setRasp("VEROS", second_);
    frmTekRas w;
    w.Check1->setChecked(true);
    ui::Script s{ui::button(ui::vbOK)};
    w.OKButton_Click();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0], "Данный проект основного расписания нельзя сделать действующим, т.к. он совпадает по "
                               "периоду с проектом " +
                                   QString::number(first_) +
                                   ". Измените период этого проекта, либо отмените действие другого проекта.");
    EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {second_}).toBool());
    EXPECT_EQ(GetFieldValue("SELECT VEROS FROM RASP", "VEROS").toInt(), second_);
}

TEST_F(TekRasWindow, WeekOffsetOfTheSettingsRow) {
    struct Case { int startWeek; int fw; };
    for (const Case c : {Case{1, 1}, Case{2, 0}}) {
        StoreWeekOffset(c.startWeek, QDate(2026, 9, 28), QDate(2026, 10, 30));  // three weeks after DATNT
        EXPECT_EQ(GetFieldValue("SELECT FW FROM RASP", "FW").toInt(), c.fw) << c.startWeek;
    }
    // The window's example: a period from Wednesday 10 September 2025, DATNT Monday 1 September 2025.
    setRasp("DATNT", QDate(2025, 9, 1));
    StoreWeekOffset(1, QDate(2025, 9, 10), QDate(2025, 12, 31));
    EXPECT_EQ(GetFieldValue("SELECT FW FROM RASP", "FW").toInt(), 1);
}

TEST_F(TekRasWindow, CompactionIsOfferedAfterEveryCommand) {
    frmTekRas w;
    bool compacted = false;
    frmTekRas::compactDatabase = [&] { compacted = true; };
    // The deletion declined at its first question: the command ran, and deleted nothing.
    ui::Script s{ui::button(ui::vbNo), ui::button(ui::vbYes)};
    w.Command1_Click(1);
    ASSERT_EQ(s.messages().size(), 2) << s.messages().join('\n').toStdString();
    EXPECT_TRUE(s.messages()[1].startsWith("Для стабильной работы приложения рекомендуем"));
    EXPECT_TRUE(compacted);
    EXPECT_TRUE(w.OKButton->isEnabled());
    frmTekRas::compactDatabase = nullptr;
}

// A creation the disk of the file had no room for says so and offers no compaction, which needs room for a whole
// copy of the file.
TEST_F(TekRasWindow, ACreationTheDiskHadNoRoomForOffersNoCompaction) {
    int compacted = 0;
    frmTekRas::compactDatabase = [&] { ++compacted; };
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Create? yes; delete the period's rows? OK; copy bans? yes; the message.
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    {
        testutil::DiskFullAfter full(1024);
        QTest::mouseClick(w.Command1[0], Qt::LeftButton);
    }
    ASSERT_EQ(s.messages().size(), 4) << s.messages().join('\n').toStdString();
    EXPECT_EQ(s.messages()[3], "Недостаточно места на диске, где находится файл базы данных «" + DB->Name() +
                                   "». Текущее расписание не создано. Освободите место на диске и повторите.");
    EXPECT_EQ(compacted, 0);
    EXPECT_TRUE(w.Command1[0]->isEnabled());
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 0);
    frmTekRas::compactDatabase = nullptr;
}

// «Создать текущее расписание» and «Удалить текущее расписание» clicked in the shown window over a term of several
// thousand rows: the event loop turns first with the command's waiting text on the status line and no row yet
// touched (so it is painted before the work starts), and again while the rows come or go, the window painting its
// progress bar part way, until the command is done and says so.
TEST_F(TekRasWindow, TheCurrentTimetableCommandsPaintTheWindowBeforeAndWhileTheyWork) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    const QDate first(2026, 9, 7), last(2026, 12, 26);
    constexpr int kGroups = 7;
    const auto rows = [] { return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toInt(); };
    const struct {
        int button;
        QString waiting, done;
        int questions;  // the answers the command asks for before its closing message
    } cases[] = {
        {0, "Создается текущее расписание...", "Текущее расписание создано.", 3},
        {1, "Удаляется текущее расписание...", "Текущее расписание удалено.", 6},
    };
    // The project's cycle of two weeks, six days of eight lessons of seven groups: the term of 16 weeks is 5,376
    // current rows.
    DB->BeginTrans();
    for (int g = 1; g <= kGroups; ++g) {
        const int idn = addWorkload(1, g, 400, first, last);
        for (int day = 0; day < 14; ++day) {
            if (day % 7 == 6) continue;
            for (int ur = 1; ur <= 8; ++ur)
                DB->Execute(
                    "INSERT INTO UROKI (DAT, UR, IDN, IDR, ZP, IDP, IDG, IDA, MORE) VALUES (?, ?, ?, ?, False, 1, ?, "
                    "0, False)",
                    {QDate(1999, 9, 6).addDays(day), ur, idn, first_, g});
        }
    }
    DB->CommitTrans();
    ASSERT_EQ(rows(), 0);

    frmTekRas w;
    w.DTPicker1[0]->setDate(first);
    w.DTPicker1[1]->setDate(last);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const int before = rows();
        struct Seen {
            QString status;
            int rows, bar, maximum;
        };
        std::vector<Seen> turns, painted;
        const QMetaObject::Connection awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
                if (LongCommand::Running())
                    turns.push_back({StatusText(), rows(), w.PBar1->value(), w.PBar1->maximum()});
            });
        struct PaintWatch : QObject {
            std::function<void()> seen;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint && LongCommand::Running()) seen();
                return false;
            }
        } paints;
        paints.seen = [&] { painted.push_back({StatusText(), 0, w.PBar1->value(), w.PBar1->maximum()}); };
        w.PBar1->installEventFilter(&paints);
        {
            ui::Script s;
            for (int q = 0; q < c.questions; ++q) s.add(ui::button(c.button == 0 && q == 1 ? ui::vbOK : ui::vbYes));
            s.add(ui::button(ui::vbOK));
            s.add(ui::button(ui::vbNo));  // no compaction
            QTest::mouseClick(w.Command1[c.button], Qt::LeftButton);
            EXPECT_EQ(s.messages().value(c.questions), c.done);
        }
        QObject::disconnect(awake);
        w.PBar1->removeEventFilter(&paints);
        const int after = rows();
        EXPECT_EQ(after, c.button == 0 ? 5376 : 0);
        ASSERT_FALSE(turns.empty());
        EXPECT_EQ(turns.front().status, c.waiting);
        EXPECT_EQ(turns.front().rows, before);
        const auto partWay = [](const Seen& t) { return t.bar > 0 && t.bar < t.maximum; };
        EXPECT_TRUE(std::any_of(turns.begin(), turns.end(),
                                [&](const Seen& t) {
                                    return partWay(t) && t.rows > std::min(before, after) &&
                                           t.rows < std::max(before, after);
                                }))
            << turns.size() << " turns";
        EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), partWay)) << painted.size() << " paints";
        EXPECT_TRUE(std::any_of(turns.begin(), turns.end(),
                                [](const Seen& t) { return t.status == "Выполняется расчет итогов..."; }));
    }
}

// A project chosen in the list with the keyboard shows its own period, start week and whether it is in effect; one
// whose last day was never filled in (or holds a day before 2000, as an emptied date of an old file does) runs on to
// 01.01.2270 instead of showing a last day before its first.
TEST_F(TekRasWindow, AProjectChosenWithTheKeyboardShowsItsPeriodAndOneWithoutAnEndRunsOn) {
    setRasp("VEROS", first_);
    for (const QVariant& end : {QVariant(QMetaType(QMetaType::QDate)), QVariant(QDate(1999, 6, 30))}) {
        SCOPED_TRACE(end.isNull() ? "no last day" : "a last day before 2000");
        DB->Execute("UPDATE SPRASP SET DAT2=? WHERE IDR=?", {end, second_});
        InvalidateProjectCache();
        frmTekRas w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.chosenProject(), first_);
        EXPECT_EQ(w.DTPicker1[1]->date(), QDate(2026, 12, 31));
        w.Cm1->setFocus(Qt::OtherFocusReason);
        for (int k = 0; k < w.Cm1->count() && w.chosenProject() != second_; ++k) QTest::keyClick(w.Cm1, Qt::Key_Down);
        ASSERT_EQ(w.chosenProject(), second_);
        EXPECT_EQ(w.DTPicker1[0]->date(), QDate(2026, 12, 31));
        EXPECT_EQ(w.DTPicker1[1]->date(), QDate(2270, 1, 1));
        EXPECT_EQ(w.Text11->text(), "2");
        EXPECT_FALSE(w.Check1->isChecked());
    }
}

// The window's buttons clicked in the shown window: «Проекты» opens the list of projects; «Создать текущее
// расписание» with no project to choose asks for one and still offers compaction (No leaves the file alone); OK on a
// project ticked «Действует» that shares no dates with a project in effect stores it in effect with its start week,
// and closes the window.
TEST_F(TekRasWindow, TheShownWindowsButtons) {
    int opened = 0, compacted = 0;
    frmTekRas::openProjects = [&] { ++opened; };
    frmTekRas::compactDatabase = [&] { ++compacted; };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    {
        setRasp("VEROS", second_);
        DB->Execute("UPDATE SPRASP SET DEY=False WHERE IDR=?", {first_});
        frmTekRas w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        testutil::Override<qint16> tipKept(TipSpr, 0);
        click(w.Command4);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(TipSpr, 16);
        w.Check1->setChecked(false);
        click(w.Check1);
        ASSERT_TRUE(w.Check1->isChecked());
        w.Text11->setText("2");
        ui::Script s;
        click(w.OKButton);
        EXPECT_TRUE(s.messages().isEmpty());
        EXPECT_TRUE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {second_}).toBool());
        EXPECT_EQ(GetFieldValue("SELECT FW FROM SPRASP WHERE IDR=?", "FW", {second_}).toInt(), 1);
        EXPECT_EQ(GetFieldValue("SELECT VEROS FROM RASP", "VEROS").toInt(), second_);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    }
    {
        DB->Execute("DELETE FROM SPRASP");
        InvalidateProjectCache();
        frmTekRas w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
        click(w.Command1[0]);
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_EQ(s.messages()[0], "Выберите проект основного расписания из списка, после чего повторите операцию.");
        EXPECT_EQ(ui::iconOf(s.asked()[0].style), ui::vbExclamation);
        EXPECT_TRUE(s.messages()[1].startsWith("Для стабильной работы приложения рекомендуем"));
        EXPECT_EQ(compacted, 0);
        EXPECT_TRUE(w.Command1[0]->isEnabled());
    }
    frmTekRas::openProjects = nullptr;
    frmTekRas::compactDatabase = nullptr;
}

// The project shown in the window removed from the list of projects while the window stays open (from the window
// «Проекты» opens): «Создать текущее расписание» says the project is not found and offers the list of projects (Yes
// opens it, No does not); OK on it ticked «Действует» says it is not found, clears the box and leaves no project in
// effect.
TEST_F(TekRasWindow, AProjectRemovedWhileTheWindowIsOpen) {
    int opened = 0;
    frmTekRas::openProjects = [&] { ++opened; };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const QString notFound = "В справочнике проектов не найден текущий проект. Откройте справочник проектов и добавьте "
                             "строку. Открыть справочник проектов?";
    setRasp("VEROS", second_);
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.chosenProject(), second_);
    DB->Execute("DELETE FROM SPRASP WHERE IDR=?", {second_});
    InvalidateProjectCache();
    testutil::Override<qint16> tipKept(TipSpr, 0);
    for (const int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer == ui::vbYes ? "Yes" : "No");
        ui::Script s{ui::button(answer), ui::button(ui::vbNo)};
        click(w.Command1[0]);
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_EQ(s.messages()[0], notFound);
        EXPECT_EQ(ui::buttonsOf(s.asked()[0].style), ui::vbYesNo);
        EXPECT_EQ(opened, answer == ui::vbYes ? 1 : 0);
        EXPECT_EQ(TipSpr, answer == ui::vbYes ? 16 : 0);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 0);
    }

    w.Check1->setChecked(false);
    click(w.Check1);
    ASSERT_TRUE(w.Check1->isChecked());
    // OK tells once that the project is gone, and not that it overlaps a project 0.
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    click(w.OKButton);
    ASSERT_EQ(s.messages().size(), 1) << s.messages().join(" | ").toStdString();
    EXPECT_EQ(s.messages()[0], QString("Проект основного расписания %1 не найден.").arg(second_));
    EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly);
    EXPECT_EQ(StatusText(), "Проект не найден.");
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM SPRASP WHERE DEY=True AND IDR<>?", "n", {first_}).toInt(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    frmTekRas::openProjects = nullptr;
}

// «Начать с недели» follows the spin buttons; a digit making a week past them is refused as it is typed; a start week
// they do not offer that comes by a paste stops the creation with OK's own words, and no row is written.
TEST_F(TekRasWindow, TheStartWeekFromTheSpinButtonsAndOneTypedOutOfRange) {
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.UpDown8->setValue(1);
    QTest::keyClick(w.UpDown8, Qt::Key_Up);
    EXPECT_EQ(w.Text11->text(), "2");
    QTest::keyClick(w.UpDown8, Qt::Key_Down);
    EXPECT_EQ(w.Text11->text(), "1");

    // A digit that would make a week past the arrows' greatest is refused as it is typed, beside the box.
    progtest::hideRefusalNote();
    progtest::typeNumber(w.Text11, QStringLiteral("3"), Qt::Key_unknown);
    EXPECT_EQ(w.Text11->text(), "1");
    EXPECT_EQ(progtest::refusalNote(), QStringLiteral("Введите целое число от 1 до %1.").arg(w.UpDown8->maximum()));

    // A week the arrows do not offer (one past them comes only by a paste) is refused by «Создать…» with OK's own
    // words: nothing is created, no compaction is offered, and the keyboard stays in the box.
    const QString range =
        QStringLiteral("Номер начальной недели должен быть числом от 1 до %1.").arg(w.UpDown8->maximum());
    const QString pastCycle =
        "Номер начальной недели превышает максимальное количество недель основного расписания. "
        "Установите параметр \"Начать с недели\" в значение не превышающее " +
        QString::number(KolNed) + ".";
    const struct {
        const char* typed;
        QString said;
    } cases[] = {{"300", pastCycle}, {"-1", range}, {"0", range}, {"abc", range}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        progtest::pasteInto(w.Text11, QLatin1String(c.typed));
        ASSERT_EQ(w.Text11->text(), QLatin1String(c.typed));
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1[0], Qt::LeftButton);
        EXPECT_EQ(s.messages(), QStringList{c.said});
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 0);
        EXPECT_TRUE(w.Command1[0]->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w.Text11);
    }
}

// The projects' table gone from the file while the window is open: a project chosen with the keyboard shows the
// widest period instead of one it cannot read, and OK still stores the version chosen and closes the window. The
// failure leaves its line in the usage log, once.
TEST_F(TekRasWindow, TheProjectsTableGoneWhileTheWindowIsOpen) {
    setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
    const auto clockBack = qScopeGuard([] { setLogClock(nullptr); });
    setRasp("VEROS", first_);
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.chosenProject(), first_);
    DB->Execute("DROP TABLE SPRASP;");
    InvalidateProjectCache();
    const auto passedOver = [this] {
        return QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count(QStringLiteral("шаг frmTekRas.cpp:"));
    };
    const int before = passedOver();
    w.Cm1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cm1, Qt::Key_Down);
    ASSERT_EQ(w.chosenProject(), second_);
    EXPECT_EQ(w.DTPicker1[0]->date(), QDate(2001, 1, 1));
    EXPECT_EQ(w.DTPicker1[1]->date(), QDate(2200, 1, 1));
    EXPECT_EQ(passedOver(), before + 1);

    ui::Script s;
    QTest::mouseClick(w.OKButton, Qt::LeftButton, {}, w.OKButton->rect().center());
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join(" | ").toStdString();
    EXPECT_EQ(GetFieldValue("SELECT VEROS FROM RASP", "VEROS").toInt(), second_);
    // The same failure again within the command is not written twice.
    EXPECT_EQ(passedOver(), before + 1) << testutil::readFile(dir_.file("logger")).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
}

// A settings row without the project in use (a file of an older version): the window opens with no project chosen,
// the usage log says why, and creating asks for a project instead of guessing one.
TEST_F(TekRasWindow, ASettingsRowWithoutTheProjectInUseLeavesTheChoiceToTheUser) {
    setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
    const auto clockBack = qScopeGuard([] { setLogClock(nullptr); });
    CloseRs(rsRasp);
    DB->Execute("ALTER TABLE RASP DROP COLUMN VEROS;");
    rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count(QStringLiteral("шаг frmTekRas.cpp:")),
              1);
    EXPECT_EQ(w.Cm1->currentIndex(), -1);
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
    QTest::mouseClick(w.Command1[0], Qt::LeftButton);
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_EQ(s.messages()[0], "Выберите проект основного расписания из списка, после чего повторите операцию.");
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toInt(), 0);
}

// With a cycle of one week the start week is no choice: OK asks nothing about the week the box holds, and a project
// already in effect that stays ticked is not checked against the others again.
TEST_F(TekRasWindow, OkWithAOneWeekCycleAsksNothingOfTheStartWeekOrOfAProjectAlreadyInEffect) {
    testutil::Override<int> kolNedKept(KolNed, 1);
    // Both projects in effect over overlapping periods: a check of the ticked one would refuse it.
    DB->Execute("UPDATE SPRASP SET DEY=True, FW=1");
    setRasp("VEROS", first_);
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_FALSE(w.Text11->isEnabled());
    ASSERT_EQ(w.Text11->text(), "2");
    ASSERT_TRUE(w.Check1->isChecked());
    ui::Script s;
    QTest::mouseClick(w.OKButton, Qt::LeftButton, {}, w.OKButton->rect().center());
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_TRUE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {first_}).toBool());
    EXPECT_EQ(GetFieldValue("SELECT VEROS FROM RASP", "VEROS").toInt(), first_);
}

// «Действует» unticked by a click on a project in effect: OK takes the project out of effect, asking nothing.
TEST_F(TekRasWindow, OkWithTheTickTakenOffTakesTheProjectOutOfEffect) {
    setRasp("VEROS", first_);
    frmTekRas w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.Check1->isChecked());
    QTest::mouseClick(w.Check1, Qt::LeftButton, {}, w.Check1->rect().center());
    ASSERT_FALSE(w.Check1->isChecked());
    ui::Script s;
    QTest::mouseClick(w.OKButton, Qt::LeftButton, {}, w.OKButton->rect().center());
    EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
    EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {first_}).toBool());
}

namespace {
// A real message box answered as the user does: once it has the keyboard, a click on its button of that caption.
ui::Answer clickedInTheBox(const char* caption) {
    return ui::dialog([caption](QDialog* box) {
        EXPECT_TRUE(testutil::becomesActive(box)) << caption;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (QString(b->text()).remove(u'&') == QString::fromUtf8(caption)) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
        return 0;
    });
}
}  // namespace

// What the user typed or chose in the window stays through the questions its commands ask, answered in real boxes:
// a start week typed past the cycle is still in its box, with the keyboard, once the message saying so is answered,
// and a creation stores the week offset of the period and start week the user chose. Turning to the window from
// another window of the program still chooses the project in use again, with its start week.
TEST_F(TekRasWindow, WhatTheUserChoseStaysThroughTheWindowsQuestions) {
    ASSERT_EQ(KolNed, 2);
    setRasp("VEROS", first_);
    frmTekRas w;
    testutil::showActive(&w);
    ASSERT_EQ(w.Text11->text(), "1");

    {
        SCOPED_TRACE("a start week past the cycle");
        progtest::pasteInto(w.Text11, QStringLiteral("3"));
        ui::Script s{clickedInTheBox("OK")};
        QTest::mouseClick(w.OKButton, Qt::LeftButton);
        ASSERT_EQ(s.messages().size(), 1);
        ASSERT_TRUE(w.isVisible());
        ASSERT_TRUE(testutil::becomesActive(&w));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Text11->text(), "3");
        EXPECT_TRUE(w.Text11->hasFocus());
        EXPECT_EQ(w.Text11->selectedText(), "3");
    }
    {
        SCOPED_TRACE("another window turned to and back");
        QWidget other;
        testutil::showActive(&other);
        // On a desktop the window manager's own activation of the new window comes a moment later: it is waited for,
        // so that it cannot come after the turn back.
        ASSERT_TRUE(QTest::qWaitFor([&other] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
        testutil::showActive(&w);
        ASSERT_TRUE(QTest::qWaitFor([&w] { return QGuiApplication::focusWindow() == w.windowHandle(); }));
        EXPECT_EQ(w.Text11->text(), "1");
    }
    {
        SCOPED_TRACE("a creation");
        progtest::typeNumber(w.Text11, QStringLiteral("2"), Qt::Key_unknown);
        progtest::typeDate(w.DTPicker1[0], QStringLiteral("28.09.2026"), Qt::Key_Tab);
        progtest::typeDate(w.DTPicker1[1], QStringLiteral("30.10.2026"), Qt::Key_Tab);
        ASSERT_EQ(w.DTPicker1[0]->date(), QDate(2026, 9, 28));
        ASSERT_EQ(w.DTPicker1[1]->date(), QDate(2026, 10, 30));
        // Create? yes; delete the period's rows? OK; copy bans? no; created; compact? no.
        ui::Script s{clickedInTheBox("Да"), clickedInTheBox("OK"), clickedInTheBox("Нет"), clickedInTheBox("OK"),
                     clickedInTheBox("Нет")};
        QTest::mouseClick(w.Command1[0], Qt::LeftButton);
        ASSERT_EQ(s.messages().size(), 5) << s.messages().join('\n').toStdString();
        EXPECT_EQ(s.messages()[3], "Текущее расписание создано.");
        ASSERT_TRUE(testutil::becomesActive(&w));
        EXPECT_EQ(w.Text11->text(), "2");
        EXPECT_EQ(w.DTPicker1[0]->date(), QDate(2026, 9, 28));
        EXPECT_EQ(GetFieldValue("SELECT FW FROM SPRASP WHERE IDR=?", "FW", {first_}).toInt(), 1);
        // The offset of week 2 on a period three weeks after the term's first Monday.
        EXPECT_EQ(GetFieldValue("SELECT FW FROM RASP", "FW").toInt(), 0);
    }
}
