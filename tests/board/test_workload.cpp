// The workload panel's refill: which object's rows are listed in assign and replace mode, the sort key, the
// filters by date, the counterpart's day in the lesson columns with the row's status, the stream colours,
// the recommendation and the free classrooms.
#include <sqlite3.h>

#include <QFile>

#include "board/fillcolumn.h"
#include "board/occupancy.h"
#include "board/workload.h"
#include "current/workingstate.h"
#include "data/lessonlist.h"
#include "data/settingvalues.h"
#include "lessondb.h"
#include "override.h"
#include "rawsettingsrow.h"

using namespace board;
using lessondb::Lesson;
using lessondb::Workload;

namespace {

const QDate kMonday = DayToDate(kCycleStart);

class Panel : public lessondb::LessonDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<qint32[8]> colorsKept_{Colors};
    testutil::Override<bool> showTipZKept_{ShowTipZ}, showZanKept_{ShowZan};

protected:
    void SetUp() override {
        LessonDb::SetUp();
        DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('1', 'ОТД', 'Отделение')");
        const int ido = lastKey("SPOTD", "IDO");
        ivanov = teacher(QStringLiteral("Иванов"));
        petrov = teacher(QStringLiteral("Петров"));
        g1 = group(QStringLiteral("Г1"));
        g2 = group(QStringLiteral("Г2"));
        DB->Execute("UPDATE SPGRUP SET IDO=?", {ido});
        lecture = roomType(QStringLiteral("Лекционная"));
        r101 = room(QStringLiteral("101"), lecture);
        r102 = room(QStringLiteral("102"), lecture);
        physics = subject(QStringLiteral("Физика"));
        for (int i = 0; i < 8; ++i) Colors[i] = 100 + i;
        InstallContents(m);
        m.vkd = 1;
        m.UrVid = 4;
        m.UrCur = 1;
        m.periodView = false;
        m.mainTimetable = true;
        KolUr = 6;
        NulUr = false;
        ShowTipZ = false;
    }
    qint32 load(qint32 idp, qint32 idg, int ch = 4, int nazna = 0, int idgg = 0, int idnn = 0) {
        Workload w{idp, idg, 0, lecture, physics, 40, ch, nazna};
        w.idgg = idgg;
        w.idnn = idnn;
        w.datnn = QDate(2026, 9, 1);
        w.datkk = QDate(2026, 12, 31);
        return add(w);
    }
    // Column 0 shows the object; the selected cell is lesson 1 (row 0).
    WorkloadList refill(int kind, qint32 id, int row = 0) {
        m.column(kHolder).date = kMonday;
        lessondb::ShowObject(m, 0, kind, id, kMonday);
        m.nv = m.SelEnd = CellIndex(0, row, 0);
        m.SelectCells(m.nv, m.SelEnd);
        return RefillWorkload(m);
    }
    static QStringList column(const WorkloadList& l, int c) {
        QStringList out;
        for (const WorkloadRow& r : l.rows) out << r.cells[static_cast<size_t>(c)].text;
        return out;
    }

    BoardModel m;
    qint32 ivanov = 0, petrov = 0, g1 = 0, g2 = 0, lecture = 0, r101 = 0, r102 = 0, physics = 0;
};

TEST_F(Panel, AnEmptyCellListsTheColumnsObjectAndALessonListsTheOtherParty) {
    load(ivanov, g1);
    load(ivanov, g2);
    load(petrov, g1);
    // A teacher column with an empty cell: the teacher's rows, assign mode.
    m.AssignMode = false;
    WorkloadList l = refill(0, ivanov);
    EXPECT_TRUE(m.AssignMode);
    EXPECT_EQ(column(l, 2), (QStringList{"Г1", "Г2"}));
    EXPECT_EQ(column(l, 1), (QStringList{"Иванов", "Иванов"}));
    // A lesson of G1 in the cell: G1's workload, replace mode.
    const qint32 idn = load(ivanov, g1);
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, idn});
    l = refill(0, ivanov);
    EXPECT_FALSE(m.AssignMode);
    EXPECT_FALSE(m.ModeChosen);
    QStringList teachers = column(l, 1);
    teachers.sort();
    EXPECT_EQ(teachers, (QStringList{"Иванов", "Иванов", "Петров"}));
    // Assign mode just chosen on the same cell: the teacher's own rows again.
    m.AssignMode = true;
    m.ModeChosen = true;
    l = refill(0, ivanov);
    EXPECT_TRUE(m.AssignMode);
    EXPECT_EQ(column(l, 2).size(), 3);
    EXPECT_EQ(column(l, 1).count(QStringLiteral("Иванов")), 3);
    // A classroom column lists nothing and leaves the mode alone.
    EXPECT_FALSE(refill(2, r101).refilled);
}

TEST_F(Panel, RowsSortByStatusThenFulfilment) {
    struct Case {
        int ch, nazna;
        QString key;
    } cases[] = {{4, 3, "00075"}, {4, 0, "00000"}, {0, 3, "00000"}, {1, 30000, "09999"}, {4, 2, "00050"}};
    for (const Case& c : cases) load(ivanov, g1, c.ch, c.nazna);
    const WorkloadList l = refill(0, ivanov);
    EXPECT_EQ(column(l, 0), (QStringList{"00000", "00000", "00050", "00075", "09999"}));
    EXPECT_EQ(WorkloadSortKey(3, 4), QStringLiteral("00075"));
    EXPECT_EQ(WorkloadSortKey(100000, 1), QStringLiteral("09999"));
}

TEST_F(Panel, SingleDateFiltersKeepRowsWhosePeriodHoldsTheDate) {
    auto period = [&](const QString& naim, QDate a, QDate b) {
        Workload w{ivanov, group(naim), 0, lecture, physics, 40, 4, 0};
        w.datnn = a;
        w.datkk = b;
        add(w);
        DB->Execute("UPDATE SPGRUP SET IDO=(SELECT Max(IDO) FROM SPOTD)");
    };
    const QDate working(2026, 10, 15);
    setRasp("DATR", QDateTime(working, QTime()));
    period(QStringLiteral("before"), QDate(2026, 9, 1), QDate(2026, 10, 14));
    period(QStringLiteral("starts"), QDate(2026, 10, 15), QDate(2026, 11, 1));
    period(QStringLiteral("ends"), QDate(2026, 9, 1), QDate(2026, 10, 15));
    period(QStringLiteral("after"), QDate(2026, 10, 16), QDate(2026, 11, 1));
    m.NagrOsnView = 3;
    WorkloadList l = refill(0, ivanov);
    QStringList names = column(l, 2);
    names.sort();
    EXPECT_EQ(names, (QStringList{"ends", "starts"}));
    m.NagrOsnView = 0;
    EXPECT_EQ(refill(0, ivanov).rows.size(), 4u);
}

TEST_F(Panel, CounterpartsDayFillsTheLessonColumnsAndTheStatus) {
    const qint32 sub1 = load(ivanov, g1, 4, 0, 1);
    const qint32 whole = load(ivanov, g1, 4, 0, 0);
    (void)sub1;
    (void)whole;
    // G1 has only a subgroup-2 lesson at lesson 1 (with Petrov), and a ban on lesson 3.
    add(Lesson{kMonday, 1, petrov, g1, 2, r101, physics, 0});
    add(Lesson{kMonday, 3, 0, g1, 0, 0, 0, 0, 1, true});
    const WorkloadList l = refill(0, ivanov);
    ASSERT_EQ(l.rows.size(), 2u);
    const WorkloadRow* rowSub1 = nullptr;
    const WorkloadRow* rowWhole = nullptr;
    for (const WorkloadRow& r : l.rows) (r.cells[3].text == "1" ? rowSub1 : rowWhole) = &r;
    ASSERT_TRUE(rowSub1 && rowWhole);
    // Subgroup 1 is free at lesson 1; the whole group is busy.
    EXPECT_EQ(rowSub1->key().left(1), QStringLiteral("0"));
    EXPECT_EQ(rowSub1->cells[33].text, QStringLiteral("2"));
    EXPECT_EQ(rowSub1->cells[2].fore, kDefaultFore);
    EXPECT_EQ(rowWhole->key().left(1), QStringLiteral("2"));
    EXPECT_EQ(rowWhole->cells[2].fore, kGrayText);
    EXPECT_EQ(rowWhole->cells[2].tip, QStringLiteral("Занят."));
    EXPECT_EQ(l.rows.front().cells[3].text, QStringLiteral("1"));  // free rows first
    // The lesson and the ban in their columns.
    EXPECT_EQ(rowSub1->cells[10].text, QStringLiteral("Петров "));
    EXPECT_EQ(rowSub1->cells[10].tip, QStringLiteral("Петров, 101, Физика. "));
    EXPECT_EQ(rowSub1->cells[12].text, QStringLiteral("\\\\"));
    EXPECT_EQ(rowSub1->cells[12].tip, QStringLiteral("Нет занятия. Запрет у группы: Причина не указана."));
    EXPECT_EQ(rowSub1->cells[12].fore, kBanColor);
}

TEST_F(Panel, AWholeDayBanMarksEveryLessonAndTheStatus) {
    load(ivanov, g1);
    const qint32 ill = reason(QStringLiteral("Болезнь"));
    add(Lesson{kMonday, 255, 0, g1, 0, 0, 0, 0, 1, true, ill});
    const WorkloadList l = refill(0, ivanov, 2);
    ASSERT_EQ(l.rows.size(), 1u);
    const WorkloadRow& r = l.rows[0];
    EXPECT_EQ(r.key().left(1), QStringLiteral("1"));
    EXPECT_EQ(r.cells[9].text, QString());  // no lesson 0
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(r.cells[static_cast<size_t>(9 + n)].text, QStringLiteral("\\\\")) << n;
        EXPECT_EQ(r.cells[static_cast<size_t>(9 + n)].fore, kBanColor) << n;
    }
    EXPECT_EQ(r.cells[15].tip, QStringLiteral("Нет занятия. Запрет у группы: Болезнь."));
    EXPECT_EQ(r.cells[16].text, QString());  // beyond KolUr
}

// A single-lesson ban of the counterpart at the selected lesson puts its row among the banned ones; the same ban at
// another lesson leaves the row free.
TEST_F(Panel, ACounterpartsBanSortsItsRowOnlyAtTheSelectedLesson) {
    load(ivanov, g1);
    add(Lesson{kMonday, 3, 0, g1, 0, 0, 0, 0, 1, true});
    const struct {
        int row;  // the selected cell's row (lesson row + 1)
        const char* status;
    } cases[] = {{2, "1"}, {0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const WorkloadList l = refill(0, ivanov, c.row);
        ASSERT_EQ(l.rows.size(), 1u);
        EXPECT_EQ(l.rows[0].key().left(1), QString::fromLatin1(c.status));
        EXPECT_EQ(l.rows[0].cells[12].fore, kBanColor);
    }
}

// A subgroup's workload row is busy when its own subgroup has a lesson at the selected hour, and free beside the
// other subgroup's.
TEST_F(Panel, ASubgroupsRowIsBusyOnlyWhenItsOwnSubgroupIsTaken) {
    load(ivanov, g1, 4, 0, 2);
    const struct {
        int takenSubgroup;
        const char* status;
    } cases[] = {{2, "2"}, {1, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takenSubgroup);
        DB->Execute("DELETE FROM UROKI");
        add(Lesson{kMonday, 1, petrov, g1, c.takenSubgroup, r101, physics, 0});
        const WorkloadList l = refill(0, ivanov);
        ASSERT_EQ(l.rows.size(), 1u);
        EXPECT_EQ(l.rows[0].key().left(1), QString::fromLatin1(c.status));
    }
}

// A whole-day ban of the counterpart leaves the lesson it has that day in its column: only the free lessons read
// as none.
TEST_F(Panel, ACounterpartsWholeDayBanKeepsItsLessonOfTheDay) {
    load(ivanov, g1);
    add(Lesson{kMonday, 1, petrov, g1, 0, r101, physics, 0});
    add(Lesson{kMonday, 255, 0, g1, 0, 0, 0, 0, 1, true});
    const WorkloadList l = refill(0, ivanov, 2);
    ASSERT_EQ(l.rows.size(), 1u);
    const WorkloadRow& r = l.rows[0];
    EXPECT_EQ(r.cells[10].text, QStringLiteral("Петров "));
    EXPECT_EQ(r.cells[10].tip, QStringLiteral("Петров, 101, Физика. Запрет у группы: Причина не указана."));
    EXPECT_EQ(r.cells[11].text, QStringLiteral("\\\\"));
}

TEST_F(Panel, NineStreamsReuseTheFirstColourAndAStreamKeepsItsColour) {
    for (int s = 1; s <= 9; ++s) load(ivanov, g1, 4, 0, 0, s);
    load(ivanov, g2, 4, 0, 0, 1);
    load(ivanov, g2, 4, 0, 0, 0);
    const WorkloadList l = refill(0, ivanov);
    std::map<QString, qint32> colour;
    for (const WorkloadRow& r : l.rows) {
        const QString stream = r.cells[36].text;
        if (stream == "0") {
            EXPECT_EQ(r.cells[4].fore, kDefaultFore);
            continue;
        }
        if (colour.count(stream)) {
            EXPECT_EQ(colour[stream], r.cells[4].fore) << stream.toStdString();
        }
        colour[stream] = r.cells[4].fore;
    }
    ASSERT_EQ(colour.size(), 9u);
    std::set<qint32> distinct;
    for (const auto& [s, c] : colour) distinct.insert(c);
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(distinct.count(Colors[0]), 1u);
}

TEST_F(Panel, TheSelectedLessonsWorkloadGivesTheRecommendation) {
    const qint32 idn = load(ivanov, g1, 12, 0);
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, idn});
    m.AssignMode = true;
    m.ModeChosen = true;  // keep the teacher's own list
    const WorkloadList l = refill(0, ivanov);
    ASSERT_TRUE(l.info.found);
    EXPECT_EQ(l.info.recommendation, QStringLiteral("2,0"));
    EXPECT_EQ(l.info.total, QStringLiteral("40"));
    EXPECT_EQ(l.info.plan, QStringLiteral("24"));
    EXPECT_FALSE(l.info.over);
    EXPECT_EQ(OneDecimal(0.25), QStringLiteral("0,2"));
}

TEST_F(Panel, AStreamInOneClassroomTakesOneClassroomOff) {
    const qint32 room3 = room(QStringLiteral("103"), lecture);
    (void)room3;
    load(ivanov, g1);
    // Three lessons of a stream in classroom 101 at lesson 1.
    for (qint32 g : {g1, g2, g2}) add(Lesson{kMonday, 1, petrov, g, 0, r101, physics, 0});
    const WorkloadList l = refill(1, g1);
    (void)l;
    m.ModeChosen = true;
    m.AssignMode = true;
    const WorkloadList own = refill(1, g1);
    ASSERT_EQ(own.rows.size(), 1u);
    EXPECT_EQ(own.rows[0].cells[31].text, QStringLiteral("2"));
    EXPECT_EQ(own.rows[0].cells[31].tip, QStringLiteral("Свободно аудиторий: 2"));
}

TEST_F(Panel, TheLessonTypeColumnFollowsTheOption) {
    EXPECT_EQ(WorkloadHeaders(false).size(), 37);
    EXPECT_EQ(WorkloadHeaders(true).size(), 38);
    EXPECT_EQ(WorkloadHeaders(true).last(), QStringLiteral("Тип занятия"));
    load(ivanov, g1);
    EXPECT_EQ(refill(0, ivanov).rows[0].cells.size(), 37u);
    testutil::Override<bool> showTipZKept(ShowTipZ, true);
    EXPECT_EQ(refill(0, ivanov).rows[0].cells.size(), 38u);
}

TEST_F(Panel, TheJournalOfACellListsItsWorkloadOrTheObjectsBans) {
    const qint32 idn = load(ivanov, g1);
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, idn});
    m.column(kHolder).date = kMonday;
    lessondb::ShowObject(m, 0, 0, ivanov, kMonday);
    m.nv = CellIndex(0, 0, 0);
    const QString select = LessonListSelect();
    EXPECT_EQ(CellJournalSQL(m), select + QStringLiteral(" WHERE (((UROKI.IDR)=1)  AND ((UROKI.IDN)=") +
                                     QString::number(idn) +
                                     QStringLiteral(")  AND ((UROKI.ZP)=FALSE) ) ORDER BY UROKI.IDR DESC, UROKI.DAT, "
                                                    "UROKI.UR;"));
    m.nv = CellIndex(0, 1, 0);  // an empty cell: the teacher's bans
    EXPECT_EQ(CellJournalSQL(m), select + QStringLiteral(" WHERE (((UROKI.IDR)=1)  AND ((UROKI.IDP)=") +
                                     QString::number(ivanov) +
                                     QStringLiteral(")  AND ((UROKI.ZP)=TRUE) ) ORDER BY UROKI.IDR DESC, UROKI.DAT, "
                                                    "UROKI.UR;"));
    m.nv = -1;
    EXPECT_EQ(CellJournalSQL(m), QString());
}

}  // namespace

namespace {

// The selected row on the board: its lessons underlined; with the occupancy wanted, where the row's group (assign
// mode on a teacher's board) or its teacher (replace mode) is busy, in every column of the period view and only
// in the cursor's column of the day view.
TEST_F(Panel, TheSelectedRowIsShownOnTheBoard) {
    const QDate tuesday = kMonday.addDays(1);
    const qint32 idn = load(ivanov, g1);
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, idn});
    add(Lesson{kMonday, 2, petrov, g1, 0, r102, physics, 0});
    add(Lesson{tuesday, 2, petrov, g1, 0, r102, physics, 0});
    lessondb::ShowObject(m, 1, 0, ivanov, tuesday);
    refill(0, ivanov, 2);  // lesson 3, empty: assign mode
    ASSERT_TRUE(m.AssignMode);
    const int lesson1 = CellIndex(0, 0, 0), lesson2 = CellIndex(0, 1, 0), tuesday2 = CellIndex(1, 1, 0);
    struct Case {
        bool showZan, period, assign;
        qint32 lesson2, tuesday2;  // occupancy colours
    } cases[] = {
        {false, false, true, -1, -1},      // underline only
        {true, false, true, kBusy, -1},    // the group, in the cursor's column
        {true, true, true, kBusy, kBusy},  // the group, in every column
        {true, false, false, -1, -1},      // replace mode: the teacher, free at lesson 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showZan * 100 + c.period * 10 + c.assign);
        ClearBusy(m);
        ClearUnderlines(m);
        ShowZan = c.showZan;
        m.periodView = c.period;
        m.AssignMode = c.assign;
        ShowWorkload(m, idn, true);
        EXPECT_TRUE(m.cell(lesson1).underline);
        EXPECT_FALSE(m.cell(lesson2).underline);
        EXPECT_EQ(m.cell(lesson2).busyColor, c.lesson2);
        EXPECT_EQ(m.cell(tuesday2).busyColor, c.tuesday2);
    }
    // Losing the focus takes every underline off and leaves the occupancy.
    ClearUnderlines(m);
    EXPECT_FALSE(m.cell(lesson1).underline);
    EXPECT_EQ(m.cell(lesson2).busyColor, -1);
    // A classroom's board shows no occupancy.
    testutil::Override<bool> showZanKept(ShowZan, true);
    m.periodView = false;
    lessondb::ShowObject(m, 0, 2, r102, kMonday);
    m.nv = lesson1;
    ShowWorkload(m, idn, true);
    EXPECT_EQ(m.cell(lesson2).busyColor, -1);
}

}  // namespace

namespace {

// The workload list of the current timetable: its plan is the days from the workload's start to the selected date
// (held within the workload's period) less the days off and the group's practice days, times the hours a day; its
// fact the lessons held up to the selected date; what remains is the term's hours less the fact.
class CurrentPanel : public Panel {
protected:
    void SetUp() override {
        Panel::SetUp();
        m.mainTimetable = false;
    }
    WorkloadList refillOn(const QDate& d, int kind, qint32 id) {
        m.column(kHolder).date = d;
        lessondb::ShowObject(m, 0, kind, id, d);
        m.nv = m.SelEnd = CellIndex(0, 0, 0);
        m.SelectCells(m.nv, m.SelEnd);
        return RefillWorkload(m);
    }
    qint32 period(qint32 idg, const QDate& from, const QDate& to, int ch = 4, int nazna = 0) {
        Workload w{ivanov, idg, 0, lecture, physics, 40, ch, nazna};
        w.datnn = from;
        w.datkk = to;
        return add(w);
    }
    void dayOff(const QDate& d) { DB->Execute("INSERT INTO DAY_OFF (DAT) VALUES (?)", {QDateTime(d, QTime())}); }
    void practiceDay(qint32 idg, const QDate& d) {
        DB->Execute("INSERT INTO DAY_PR (DAT, IDG) VALUES (?, ?)", {QDateTime(d, QTime()), idg});
    }
};

TEST_F(CurrentPanel, PlanCountsTheDaysLessDaysOffAndPracticeDaysAndFactTheLessonsHeldByTheDate) {
    const qint32 idn = period(g1, QDate(2026, 10, 5), QDate(2026, 10, 30));
    DB->Execute("UPDATE SPNAGR SET UR_DAYP=1.5, UR_DAY=2.5 WHERE IDN=?", {idn});
    for (QDate d : {QDate(2026, 10, 1), QDate(2026, 10, 7), QDate(2026, 10, 20)}) dayOff(d);
    practiceDay(g1, QDate(2026, 10, 8));
    practiceDay(g1, QDate(2026, 10, 9));
    practiceDay(g2, QDate(2026, 10, 12));  // another group's
    // Held in the current timetable: three lessons; a ban and a main-timetable lesson are no fact.
    for (QDate d : {QDate(2026, 10, 6), QDate(2026, 10, 14), QDate(2026, 10, 15)})
        add(Lesson{d, 3, ivanov, g1, 0, r101, physics, idn, 0});
    add(Lesson{QDate(2026, 10, 13), 3, ivanov, g1, 0, 0, 0, idn, 0, true});
    add(Lesson{QDate(2026, 10, 13), 4, ivanov, g1, 0, r101, physics, idn, 1});
    struct Case {
        QDate selected;
        int week;  // working days a week
        QString plan, fact, remaining;
    } cases[] = {
        // 9 days in and 2: 11, less 1 day off and 2 practice days, times 1.5.
        {QDate(2026, 10, 14), 6, "12", "4", "36"},
        // A five-day week counts 1 more, not 2: 7 × 1.5 = 10.5, rounded to even.
        {QDate(2026, 10, 14), 5, "10", "4", "36"},
        // Before the workload's start: its first day only.
        {QDate(2026, 10, 1), 6, "3", "0", "40"},
        // After its end: up to its last day, the later day off counted, every lesson held.
        {QDate(2026, 11, 5), 6, "34", "6", "34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.toString(Qt::ISODate).toStdString() + " week " + std::to_string(c.week));
        setRasp("DN", c.week);
        const WorkloadList l = refillOn(c.selected, 0, ivanov);
        ASSERT_EQ(l.rows.size(), 1u);
        const WorkloadRow& r = l.rows[0];
        EXPECT_EQ(r.cells[5].text, c.plan);
        EXPECT_EQ(r.cells[6].text, c.fact);
        EXPECT_EQ(r.cells[8].text, c.remaining);
        EXPECT_EQ(r.cells[8].tip, QStringLiteral("Рекомендуется назначать в день: 2,5 час."));
    }
}

// The plan of a row counts the days of the week as the working state reads them: a week length stored damaged (a word
// after the figure, past a byte, `inf`) is the six days a new file starts with, and the usage log names it; the five
// days of «5 дней» are not taken from its first figure.
TEST_F(CurrentPanel, ADamagedWeekLengthCountsTheSixDaysOfANewFile) {
    const qint32 idn = period(g1, QDate(2026, 10, 5), QDate(2026, 10, 30));
    DB->Execute("UPDATE SPNAGR SET UR_DAYP=1.5, UR_DAY=2.5 WHERE IDN=?", {idn});
    const auto planWith = [&](const char* literal) {
        testutil::StoreRawInSettingsRow("DN", literal);
        const WorkloadList l = refillOn(QDate(2026, 10, 14), 0, ivanov);
        return l.rows.size() == 1 ? l.rows[0].cells[5].text : QStringLiteral("no row");
    };
    const QString six = planWith("6");
    ASSERT_NE(six, planWith("5"));
    const QString logger = dir_.file("logger");
    for (const char* literal : {"'5 дней'", "'abc'", "261", "'inf'", "'nan'", "-5"}) {
        SCOPED_TRACE(literal);
        ForgetToldSettings();
        QFile::remove(logger);
        EXPECT_EQ(planWith(literal), six);
        const QString log = QString::fromUtf8(testutil::readFile(logger));
        EXPECT_EQ(log.count(QStringLiteral("Параметр RASP\\DN не прочитан (")), 1) << log.toStdString();
    }
}

TEST_F(CurrentPanel, ThePeriodChoiceKeepsTheRowsWhosePeriodMeetsIt) {
    const QDate today = QDate::currentDate();
    const qint32 sept = group(QStringLiteral("сентябрь")), oct = group(QStringLiteral("октябрь")),
                 nov = group(QStringLiteral("ноябрь")), now = group(QStringLiteral("сегодня"));
    DB->Execute("UPDATE SPGRUP SET IDO=(SELECT Max(IDO) FROM SPOTD)");
    period(sept, QDate(2001, 9, 1), QDate(2001, 9, 30));
    period(oct, QDate(2001, 10, 1), QDate(2001, 10, 31), 4, 4);  // placed in full
    period(nov, QDate(2001, 11, 1), QDate(2001, 11, 30));
    period(now, today, today);
    setRasp("DATNT", QDateTime(QDate(2001, 10, 10), QTime()));  // the term
    setRasp("DATKT", QDateTime(QDate(2001, 11, 10), QTime()));
    DB->Execute("UPDATE SPRASP SET DAT1=#09/15/2001#, DAT2=#10/05/2001# WHERE IDR=1");  // the project's dates
    InvalidateProjectCache();
    setRasp("DATR", QDateTime(QDate(2001, 11, 15), QTime()));  // the working date
    struct Case {
        bool main;
        int osn, tek;  // the main and the current timetable's choice
        bool unfinished;
        QStringList rows;
    } cases[] = {
        {false, 0, 0, false, {"ноябрь", "октябрь", "сегодня", "сентябрь"}},
        {false, 0, 1, false, {"ноябрь", "октябрь"}},    // the term
        {false, 0, 2, false, {"октябрь", "сентябрь"}},  // the project's dates
        {false, 0, 3, false, {"ноябрь"}},               // the working date
        {false, 0, 4, false, {"сегодня"}},              // today
        {false, 0, 5, false, {"октябрь"}},              // the selected date
        {false, 0, 6, false, {"ноябрь", "октябрь", "сегодня", "сентябрь"}},
        {true, 1, 0, false, {"ноябрь", "октябрь"}},  // the main timetable follows its own choice
        {true, 0, 1, false, {"ноябрь", "октябрь", "сегодня", "сентябрь"}},
        {true, 1, 0, true, {"ноябрь"}},  // and may hide the workload placed in full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("main %1 osn %2 tek %3 unfinished %4")
                         .arg(c.main).arg(c.osn).arg(c.tek).arg(c.unfinished).toStdString());
        m.mainTimetable = c.main;
        m.NagrOsnView = c.osn;
        m.NagrTekView = c.tek;
        m.NagrOsnView2 = c.unfinished;
        QStringList names = column(refillOn(QDate(2001, 10, 20), 0, ivanov), 2);
        names.sort();
        EXPECT_EQ(names, c.rows);
    }
}

// A list filled before the start's first paint has come (the board's timer is not held back by it) counts the
// totals the start put off first: its recommendation is the counted one, not what the file held.
TEST_F(CurrentPanel, AListFilledBeforeTheStartsTotalsWereCountedCountsThemFirst) {
    setRasp("DATNT", QDateTime(QDate(2026, 9, 1), QTime()));
    setRasp("DATKT", QDateTime(QDate(2026, 12, 31), QTime()));
    const qint32 idn = period(g1, QDate(2026, 10, 5), QDate(2026, 10, 30));
    DB->Execute("UPDATE SPNAGR SET UR_DAY=9.5 WHERE IDN=?", {idn});
    DeferTotalsOfNextLoad(true);
    LoadWorkingState();
    ASSERT_TRUE(TotalsOwed());
    const WorkloadList l = refillOn(QDate(2026, 10, 14), 0, ivanov);
    EXPECT_FALSE(TotalsOwed());
    ASSERT_EQ(l.rows.size(), 1u);
    const QString tip = l.rows[0].cells[8].tip;
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Рекомендуется назначать в день: "))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QStringLiteral("9,5"))) << tip.toStdString();
}

TEST_F(CurrentPanel, ALessonBeyondTheWorkloadIsMarkedInItsColumn) {
    period(g1, QDate(2026, 10, 1), QDate(2026, 10, 31));
    const QDate d(2026, 10, 14);
    add(Lesson{d, 2, petrov, g1, 0, r101, physics, 0, 0});
    const qint32 beyond = add(Lesson{d, 4, petrov, g1, 0, r102, physics, 0, 0});
    DB->Execute("UPDATE UROKI SET MORE=True WHERE ID=?", {beyond});
    const WorkloadList l = refillOn(d, 0, ivanov);
    ASSERT_EQ(l.rows.size(), 1u);
    const WorkloadRow& r = l.rows[0];
    EXPECT_EQ(r.cells[11].fore, kDefaultFore);
    EXPECT_EQ(r.cells[11].tip, QStringLiteral("Петров, 101, Физика. "));
    EXPECT_EQ(r.cells[13].text, QStringLiteral("Петров "));
    EXPECT_EQ(r.cells[13].fore, kBeyondNorm);
    EXPECT_EQ(r.cells[13].tip, QStringLiteral("Петров, 102, Физика. Занятие сверх нагрузки. "));
}

// In a group's column the lesson columns show the teacher's day: a whole-day ban of the teacher reaches lesson 0 when
// the timetable has one, and a teacher teaching a subgroup elsewhere at the selected lesson makes the row busy.
TEST_F(Panel, AGroupsColumnShowsTheTeachersWholeDayBanFromLessonZeroAndTheTeacherBusyWithASubgroup) {
    NulUr = true;
    load(ivanov, g1);
    const qint32 ill = reason(QStringLiteral("Болезнь"));
    const qint32 ban = add(Lesson{kMonday, 255, ivanov, 0, 0, 0, 0, 0, 1, true, ill});
    WorkloadList l = refill(1, g1);
    ASSERT_EQ(l.rows.size(), 1u);
    for (int n = 0; n <= 6; ++n) {
        EXPECT_EQ(l.rows[0].cells[static_cast<size_t>(9 + n)].text, QStringLiteral("\\\\")) << n;
        EXPECT_EQ(l.rows[0].cells[static_cast<size_t>(9 + n)].fore, kBanColor) << n;
    }
    EXPECT_EQ(l.rows[0].cells[9].tip, QStringLiteral("Нет занятия. Запрет у преподавателя: Болезнь."));
    EXPECT_EQ(l.rows[0].key().left(1), QStringLiteral("1"));

    DB->Execute("DELETE FROM UROKI WHERE ID=?", {ban});
    add(Lesson{kMonday, 1, ivanov, g2, 1, r101, physics, 0});
    l = refill(1, g1);
    ASSERT_EQ(l.rows.size(), 1u);
    const WorkloadRow& r = l.rows[0];
    EXPECT_EQ(r.cells[10].text, QStringLiteral("Г2 "));
    EXPECT_EQ(r.cells[9].text, QString());
    EXPECT_EQ(r.key().left(1), QStringLiteral("2"));
    EXPECT_EQ(r.cells[1].fore, kGrayText);
    EXPECT_EQ(r.cells[1].tip, QStringLiteral("Занят."));
}

}  // namespace
