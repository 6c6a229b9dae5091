// The difficulty chart: the score column a class level selects, the daily sums of the main and the current
// timetable with their labels, and the window's class and subgroup lists.
#include <sqlite3.h>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "data/chartstate.h"
#include "journaldb.h"
#include "journals/LView.h"
#include "journals/difficulty.h"
#include "platform/charts/barchart.h"
#include "journals/journalframe.h"
#include "platform/settings/settings.h"
#include "shell/childwindow.h"

namespace {

class Chart : public JournalDb {
    // What the test hands over as a board would is put back as the test found it.
    testutil::Override<bool> grafFromDocKept_{GrafFromDoc};
    testutil::Override<qint32> grafIdgKept_{GrafIDG};
    testutil::Override<int> docIdrKept_{DocIDR};

protected:
    void SetUp() override {
        JournalDb::SetUp();
        exec("INSERT INTO SPOTD (IDO, KOD, SOKR, NAIM) VALUES (1, '7', '7', 'Седьмые')");
        exec("UPDATE SPGRUP SET IDO=1");
        exec("UPDATE SPPRED SET TRUD=3 WHERE IDD=1");
        exec("INSERT INTO SPPRED (IDD, NAIM, TRUD) VALUES (2, 'Физика', 5)");
        exec("INSERT INTO SPPRED (IDD, NAIM, TRUD) VALUES (3, 'Пение', 4)");
        exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (4, 'Прогулка')");
        exec("DELETE FROM SPRASP");
        exec("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW) VALUES (1, ?, ?, True, 0)",
             {QDate(2024, 9, 2), QDate(2025, 6, 30)});
        setRasp("MAXPGG", 2);
        KolDn = 6;
    }
    void setRasp(const char* field, const QVariant& v) {
        rsRasp->Edit();
        rsRasp->setValue(field, v);
        rsRasp->Update();
    }
    void add(const QDate& d, int ur, int idg, int idd, int idr, int idgg = 0) {
        exec(
            "INSERT INTO UROKI (DAT, UR, IDG, IDGG, IDP, IDA, IDD, IDN, IDR, ZP, MORE, IDI) "
            "VALUES (?, ?, ?, ?, 1, 1, ?, 0, ?, False, False, 0)",
            {d, ur, idg, idgg, idd, idr});
    }
    // Version 1 of the main timetable: no lesson at all on Tuesday; on Wednesday only the other class.
    void mainWeek() {
        const QDate mon(1999, 9, 6);
        add(mon, 1, 1, 1, 1);
        add(mon, 2, 1, 2, 1);
        add(mon, 3, 1, 3, 1, 2);
        add(mon.addDays(2), 1, 2, 2, 1);
        add(mon.addDays(5), 1, 1, 1, 1);
        add(mon.addDays(6), 1, 1, 2, 1);
        add(mon.addDays(7), 1, 1, 1, 1);
    }
};

QStringList labels(const QList<DaySum>& rows) {
    QStringList out;
    for (const DaySum& r : rows) out << r.label;
    return out;
}
QList<double> values(const QList<DaySum>& rows) {
    QList<double> out;
    for (const DaySum& r : rows) out << r.value;
    return out;
}

}  // namespace

TEST(ChartScores, LevelSelectsTheColumn) {
    const struct {
        const char* level;
        const char* column;
    } cases[] = {{"1", "tr1"},   {"4", "tr1"},   {"5", "tr5"},  {"7", "tr7"}, {" 9 ", "tr9"}, {"10", "tr10"},
                 {"11", "tr10"}, {"12", "TRUD"}, {"0", "TRUD"}, {"", "TRUD"}, {"ИС", "TRUD"}, {"-3", "TRUD"}};
    for (const auto& c : cases)
        EXPECT_EQ(ScoreColumnForLevel(QString::fromUtf8(c.level)), QString::fromUtf8(c.column)) << c.level;
}

TEST_F(Chart, AMissingScoreColumnFallsBackToTRUD) {
    exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (3, 9, 'Без специальности')");
    mainWeek();
    EXPECT_EQ(ScoreColumn(1), "TRUD");
    EXPECT_EQ(values(MainDaySums(1, 1, 0)).value(0), 8);

    dao::TableDef subjects = DB->TableDefs["SPPRED"];
    subjects.Fields.Append(subjects.CreateField("tr7", dao::dbLong));
    exec("UPDATE SPPRED SET tr7=10");
    EXPECT_EQ(ScoreColumn(1), "tr7");
    EXPECT_EQ(values(MainDaySums(1, 1, 0)).value(0), 20);
    EXPECT_EQ(ScoreColumn(3), "TRUD");
}

// The subjects' table taken away by another program: the window opens and says there is nothing to chart, and the
// usage log tells the step passed over.
TEST_F(Chart, WithoutTheSubjectsTableTheWindowSaysThereIsNothingToChart) {
    mainWeek();
    GrafFromDoc = false;
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPPRED RENAME TO SPPRED_gone;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    QFile::remove(dir_.file("logger"));
    {
        LView w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(w.message()->isVisible());
        EXPECT_EQ(w.message()->text(), "Нет данных для построения графика");
        EXPECT_EQ(w.chartValues(), QList<double>());
    }
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains("«SPPRED»")) << log.toStdString();
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPPRED_gone RENAME TO SPPRED;", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

TEST_F(Chart, MainDaysKeepTheirWeekdayWhateverTheDaysPerWeek) {
    mainWeek();
    for (int dn : {6, 7}) {
        setRasp("DN", dn);
        const QList<DaySum> rows = MainDaySums(1, 1, 0);
        EXPECT_EQ(labels(rows), QStringList({"пн", "ср", "сб", "вс", "пн"})) << dn;
        EXPECT_EQ(values(rows), QList<double>({8, 0, 3, 5, 3})) << dn;
    }
    // Subgroup 2 adds its own lesson; subgroup 1 has none.
    EXPECT_EQ(values(MainDaySums(1, 1, 2)).value(0), 12);
    EXPECT_EQ(values(MainDaySums(1, 1, 1)).value(0), 8);
    EXPECT_EQ(SubgroupSpread(1, 1), 1);
    EXPECT_EQ(SubgroupSpread(1, 2), 0);
}

TEST_F(Chart, CurrentDaysWithoutAScoreAreLeftOut) {
    const QDate mon(2024, 3, 4);
    add(mon, 1, 1, 1, 0);
    add(mon.addDays(2), 1, 1, 2, 0);
    add(mon.addDays(2), 2, 1, 2, 0, 1);
    add(mon.addDays(3), 1, 1, 4, 0);  // a subject without a score
    add(mon.addDays(1), 1, 1, 1, 1);  // the main timetable does not count

    const CurrentSums week = CurrentDaySums(1, 0, mon, mon.addDays(6));
    EXPECT_FALSE(week.noData);
    EXPECT_EQ(labels(week.rows), QStringList({"04.03.2024", "06.03.2024"}));
    EXPECT_EQ(values(week.rows), QList<double>({3, 5}));
    EXPECT_EQ(values(CurrentDaySums(1, 1, mon, mon.addDays(6)).rows), QList<double>({3, 10}));

    EXPECT_TRUE(CurrentDaySums(1, 0, mon, mon).noData);
    EXPECT_TRUE(CurrentDaySums(1, 0, mon.addDays(6), mon).noData);
    EXPECT_TRUE(CurrentDaySums(2, 0, mon, mon.addDays(6)).noData);
}

TEST_F(Chart, WindowChartsTheFirstClassAndFindsSubgroupsByKey) {
    exec("INSERT INTO SPGRUP (IDG, IDO, NAIM) VALUES (3, 1, 'ИС \"А\"')");
    mainWeek();
    add(QDate(1999, 9, 7), 1, 3, 1, 1, 0);
    add(QDate(1999, 9, 7), 2, 3, 2, 1, 1);
    GrafFromDoc = false;
    LView w;
    EXPECT_EQ(w.windowTitle(), "Динамика трудности расписания");
    EXPECT_EQ(w.CurRasp(), 1);
    ASSERT_EQ(w.classes()->count(), 3);
    w.classes()->setCurrentIndex(w.classes()->findText("ИС \"А\""));
    // A class whose name carries quotation marks still gets its subgroup list.
    EXPECT_FALSE(w.subgroups()->isHidden());
    ASSERT_EQ(w.subgroups()->count(), 2);
    EXPECT_EQ(w.subgroups()->currentText(), "Подгруппа 2");
    EXPECT_EQ(w.chartTitle(), "График суммарной трудности предметов в проекте основного расписания");
    EXPECT_EQ(w.chartLabels(), QStringList({"пн", "вт", "ср", "сб", "вс", "пн"}));
    EXPECT_EQ(w.chartValues(), QList<double>({0, 3, 0, 0, 0, 0}));
    w.subgroups()->setCurrentIndex(0);
    EXPECT_EQ(w.chartValues(), QList<double>({0, 8, 0, 0, 0, 0}));

    w.classes()->setCurrentIndex(w.classes()->findText("ИС-11"));
    EXPECT_EQ(GrafSelIDG, 1);
    EXPECT_EQ(w.subgroups()->count(), 2);
    EXPECT_EQ(w.chartValues(), QList<double>({12, 0, 0, 3, 5, 3}));
    w.classes()->setCurrentIndex(w.classes()->findText("ИС-12"));
    EXPECT_TRUE(w.subgroups()->isHidden());
    EXPECT_EQ(w.chartValues(), QList<double>({0, 0, 5, 0, 0, 0}));
}

TEST_F(Chart, WindowFromABoardAndTheCurrentTab) {
    add(QDate(2024, 3, 4), 1, 2, 2, 0);
    KolDn = 5;
    settings::SaveSetting("User", "DT1_Nagr", "09.03.2024");  // a Saturday
    settings::SaveSetting("User", "DT2_Nagr", "12.03.2024");
    GrafFromDoc = true;
    GrafIDG = 2;
    DocIDR = 5;
    {
        LView w;
        EXPECT_EQ(w.CurRasp(), 5);
        EXPECT_EQ(w.classes()->currentText(), "ИС-12");
        EXPECT_TRUE(w.chartView()->isHidden());
        EXPECT_EQ(w.message()->text(), "Нет данных для построения графика");
        EXPECT_TRUE(w.startPicker()->isHidden());

        w.tabs()->setCurrentIndex(1);
        EXPECT_EQ(w.classes()->currentText(), "ИС-11");
        EXPECT_FALSE(w.startPicker()->isHidden());
        EXPECT_EQ(w.startPicker()->date(), QDate(2024, 3, 8));
        EXPECT_EQ(w.chartTitle(), "Нет данных для построения графика. Выберите период.");
        w.classes()->setCurrentIndex(1);
        EXPECT_EQ(w.chartTitle(), "Нет данных для построения графика. Выберите период.");
        w.startPicker()->setDate(QDate(2024, 3, 1));
        EXPECT_EQ(w.endPicker()->date(), QDate(2024, 3, 8));
        EXPECT_EQ(w.chartTitle(),
                  "График суммарной трудности предметов в текущем расписании за 01 марта 2024-08 "
                  "марта 2024");
        EXPECT_EQ(w.chartLabels(), QStringList({"04.03.2024"}));
        EXPECT_EQ(w.chartValues(), QList<double>({5}));
        w.close();
    }
    EXPECT_FALSE(GrafFromDoc);
    EXPECT_EQ(settings::GetSetting("User", "DT1_Nagr", ""), "01.03.2024");
    EXPECT_EQ(settings::GetSetting("User", "DT2_Nagr", ""), "08.03.2024");
}

// A chart asked for from a board whose class is gone since (deleted meanwhile): the window shows the first class and
// charts that class, not the class of an earlier chart.
TEST_F(Chart, FromABoardWhoseClassIsGoneTheFirstClassIsShownAndCharted) {
    testutil::Override<qint32> selectedKept(GrafSelIDG, 2);
    mainWeek();
    QList<double> first;
    {
        GrafFromDoc = false;
        LView w;
        ASSERT_EQ(w.classes()->currentText(), "ИС-11");
        first = w.chartValues();
    }
    ASSERT_FALSE(first.isEmpty());
    GrafSelIDG = 2;
    GrafFromDoc = true;
    GrafIDG = 99;
    DocIDR = 1;
    LView w;
    EXPECT_EQ(w.classes()->currentText(), "ИС-11");
    EXPECT_EQ(GrafSelIDG, 1);
    EXPECT_EQ(w.chartValues(), first);
}

// What the window says where it has nothing to draw, as a user sees it when switching tabs by clicks: without
// any subject's score both tabs say why instead of drawing bare axes, and the current tab never keeps the main
// tab's weekday labels.
TEST_F(Chart, WithoutScoresOrDaysTheWindowSaysWhyAndKeepsNoOtherTabsLabels) {
    const QString noScores = QStringLiteral(
        "Нет данных для построения графика: ни у одной дисциплины не задана трудность. Трудность дисциплин "
        "загружается в справочник «Дисциплины» командой импорта (столбец «Трудность»).");
    mainWeek();
    add(QDate(2024, 3, 4), 1, 1, 2, 0);
    settings::SaveSetting("User", "DT1_Nagr", "04.03.2024");
    settings::SaveSetting("User", "DT2_Nagr", "08.03.2024");
    GrafFromDoc = false;
    const struct {
        const char* name;
        bool scored;              // the subjects carry scores
        bool movePeriod;          // the user steps the period's start up by a key, away from the one lesson
        const char* mainMessage;  // Label4 on the main tab ("" when the chart shows)
        const char* currentMessage;
    } cases[] = {
        {"no subject scored", false, false, "x", "x"},
        {"scored, an empty period", true, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.scored ? "UPDATE SPPRED SET TRUD=3" : "UPDATE SPPRED SET TRUD=Null");
        LView w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto clickTab = [&](int i) {
            QTest::mouseClick(w.tabs(), Qt::LeftButton, {}, w.tabs()->tabRect(i).center());
            ASSERT_EQ(w.tabs()->currentIndex(), i);
        };
        // The message in the chart's place, saying why there is nothing to draw.
        const auto expectNoScoresSaid = [&] {
            EXPECT_TRUE(w.message()->isVisible());
            EXPECT_EQ(w.message()->text(), noScores);
            EXPECT_FALSE(w.chartView()->isVisible());
        };
        if (*c.mainMessage) {
            expectNoScoresSaid();
        } else {
            EXPECT_FALSE(w.message()->isVisible());
            EXPECT_EQ(w.chartLabels(), QStringList({"пн", "ср", "сб", "вс", "пн"}));
        }
        clickTab(1);
        if (c.movePeriod) {
            w.startPicker()->setFocus();
            QTest::keyClick(w.startPicker(), Qt::Key_Up);
            ASSERT_GT(w.startPicker()->date(), QDate(2024, 3, 4));
            EXPECT_EQ(w.chartTitle(), "Нет данных для построения графика. Выберите период.");
            EXPECT_TRUE(w.chartView()->isVisible());
        }
        if (*c.currentMessage) {
            expectNoScoresSaid();
        } else {
            EXPECT_FALSE(w.message()->isVisible());
        }
        EXPECT_EQ(w.chartLabels(), QStringList());
        EXPECT_EQ(w.chartValues(), QList<double>());
        clickTab(0);
        EXPECT_EQ(w.message()->isVisible(), bool(*c.mainMessage));
        w.close();
    }
}

// A file without classes: the class list is empty, no subgroup list shows, and neither tab charts a class, as the
// user clicks from tab to tab and steps the period.
TEST_F(Chart, AFileWithoutClassesChartsNoClassOnEitherTab) {
    mainWeek();
    add(QDate(2024, 3, 5), 1, 1, 2, 0);
    exec("DELETE FROM SPGRUP");
    testutil::Override<qint32> chosenKept(GrafSelIDG, 1);  // chosen in a chart window before the class was deleted
    settings::SaveSetting("User", "DT1_Nagr", "04.03.2024");
    settings::SaveSetting("User", "DT2_Nagr", "08.03.2024");
    GrafFromDoc = false;
    LView w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto nought = [&w] {
        for (double v : w.chartValues())
            if (v != 0) return false;
        return true;
    };
    EXPECT_EQ(w.classes()->count(), 0);
    EXPECT_FALSE(w.subgroups()->isVisible());
    EXPECT_TRUE(nought());
    QTest::mouseClick(w.tabs(), Qt::LeftButton, {}, w.tabs()->tabRect(1).center());
    ASSERT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.classes()->count(), 0);
    EXPECT_FALSE(w.subgroups()->isVisible());
    EXPECT_TRUE(nought());
    w.startPicker()->setFocus();
    QTest::keyClick(w.startPicker(), Qt::Key_Down);
    EXPECT_TRUE(nought());
    QTest::mouseClick(w.tabs(), Qt::LeftButton, {}, w.tabs()->tabRect(0).center());
    ASSERT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_TRUE(nought());
    w.close();
}

TEST_F(Chart, TheListFactoryMakesTheChartWindow) {
    InstallJournals();
    std::unique_ptr<ChildWindow> w(CreateChildWindow("LView"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(dynamic_cast<LView*>(w.get()));
}

// Without the charts module the chart's place says why there is no chart, the usage log is told, and what the
// window hands the chart is kept; with it, the chart is the charts library's own.
TEST(ChartModule, AMissingModuleIsSaidWhereTheChartWouldBe) {
    QWidget parent;
    QString why;
    charts::BarChart* missing = charts::MakeBarChart(&parent, &why, QStringLiteral("/nonexistent/raspcharts.so"));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(missing->view()->inherits("QChartView"));
    EXPECT_TRUE(missing->view()->property("text").toString().contains(QStringLiteral("библиотека диаграмм")))
        << missing->view()->property("text").toString().toStdString();
    missing->showBars(QStringLiteral("Трудность"), {QStringLiteral("пн"), QStringLiteral("вт")}, {3, 5});
    EXPECT_EQ(missing->labels(), QStringList({"пн", "вт"}));
    EXPECT_EQ(missing->values(), QList<double>({3, 5}));

    charts::BarChart* chart = charts::MakeBarChart(&parent, &why);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_TRUE(chart->view()->inherits("QChartView"));
    EXPECT_EQ(chart->view()->parentWidget(), &parent);
}

// Bars that are all nought (a class whose days hold only subjects scored 0) still stand on a scale: the value axis
// runs from 0 to a top above it, never from 0 to 0; bars above nought reach no higher than the axis.
TEST(ChartModule, BarsOfNoughtStillStandOnAScale) {
    QWidget parent;
    QString why;
    charts::BarChart* chart = charts::MakeBarChart(&parent, &why);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    auto* view = qobject_cast<QGraphicsView*>(chart->view());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->scene(), nullptr);
    // The value axis, found by its class name: the test does not link the charts library itself.
    QObject* axis = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
        if (QGraphicsObject* o = item->toGraphicsObject())
            for (QObject* child : o->findChildren<QObject*>())
                if (child->inherits("QValueAxis")) axis = child;
    ASSERT_NE(axis, nullptr);
    const QStringList days = {QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср")};
    for (const QList<double>& bars : {QList<double>{0, 0, 0}, QList<double>{3, 0, 7.5}}) {
        chart->showBars(QStringLiteral("Трудность"), days, bars);
        EXPECT_EQ(chart->values(), bars);
        const double low = axis->property("min").toDouble(), top = axis->property("max").toDouble();
        EXPECT_EQ(low, 0.0);
        EXPECT_GT(top, low) << "bars " << bars[2];
        EXPECT_GE(top, *std::max_element(bars.begin(), bars.end()));
    }
}

// On the current timetable's tab the subgroup chosen with the keyboard charts that subgroup's days: the whole
// group's lessons and its own, not the other subgroup's.
TEST_F(Chart, TheCurrentTabChartsTheSubgroupTheUserChooses) {
    const QDate mon(2024, 3, 4);
    add(mon, 1, 1, 1, 0);     // the whole group: 3
    add(mon, 2, 1, 2, 0, 1);  // subgroup 1: 5
    add(mon, 3, 1, 3, 0, 2);  // subgroup 2: 4
    settings::SaveSetting("User", "DT1_Nagr", "04.03.2024");
    settings::SaveSetting("User", "DT2_Nagr", "08.03.2024");
    GrafFromDoc = false;
    LView w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.tabs(), Qt::LeftButton, {}, w.tabs()->tabRect(1).center());
    ASSERT_EQ(w.tabs()->currentIndex(), 1);
    ASSERT_EQ(w.classes()->currentText(), "ИС-11");
    ASSERT_FALSE(w.subgroups()->isHidden());
    ASSERT_EQ(w.subgroups()->currentText(), "Подгруппа 2");
    EXPECT_EQ(w.chartLabels(), QStringList({"04.03.2024"}));
    EXPECT_EQ(w.chartValues(), QList<double>({7}));
    w.subgroups()->setFocus();
    QTest::keyClick(w.subgroups(), Qt::Key_Up);
    ASSERT_EQ(w.subgroups()->currentText(), "Подгруппа 1");
    EXPECT_EQ(w.chartLabels(), QStringList({"04.03.2024"}));
    EXPECT_EQ(w.chartValues(), QList<double>({8}));
    w.close();
}
