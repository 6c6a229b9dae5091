// The lesson information window: the lesson with its workload's figures, the teacher's, group's and
// classroom's plan and fact figures (a stream counted once), the cycle's weeks in the captions, and its keys.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "board/boardmodel.h"
#include "board/frmProp.h"
#include "board/propinfo.h"
#include "lessondb.h"
#include "override.h"
#include "platform/ui/ui.h"

using namespace board;
using lessondb::Lesson;
using lessondb::Workload;

namespace {

// Day 8 after the cycle's first day, a Monday, is the Tuesday of its second week: 14.09.1999, as
// the current timetable's caption below spells out. Main timetable lessons sit on such cycle
// dates, while the current ones carry real dates of 2026.
const QDate kTuesdayWeek2 = DayToDate(kCycleStart).addDays(8);

// Fixture with one teacher, group, classroom and subject, two workloads and a handful of lessons.
// The expected figures of the tests are sums over these rows, so a row added or altered in SetUp
// shifts numbers in several tests at once.
class Information : public lessondb::LessonDb {
protected:
    // The base set-up runs first because the helpers below belong to that class. The reference
    // rows come before the workloads, and the workload before its lessons, since each later row
    // stores the ids returned for the earlier ones.
    void SetUp() override {
        LessonDb::SetUp();
        lecture = roomType(QStringLiteral("Лекционная"));
        r101 = room(QStringLiteral("101"), lecture, 30, QStringLiteral("у окна"));
        ivanov = teacher(QStringLiteral("Иванов"));
        g1 = group(QStringLiteral("Г1"));
        physics = subject(QStringLiteral("Физика"));
        // The working date is Tuesday 8 September 2026, in week 2 of the cycle: the cycle window is the two weeks
        // before that week.
        plan = add(Workload{ivanov, g1, 0, lecture, physics, 72, 4, 3, 20, false, 0, 0, 6, 2, kWorking.addDays(-7),
                            kWorking.addDays(20)});
        // The final true makes this row current-only. It enters the teacher's sums (72 + 36 = 108)
        // but not the group's, which stay at 72.
        add(Workload{ivanov, g1, 0, lecture, physics, 36, 2, 0, 10, true});
        lesson = add(Lesson{kTuesdayWeek2, 3, ivanov, g1, 0, r101, physics, plan, 1});
        for (int i = 0; i < 3; ++i) add(Lesson{kWorking, i + 1, ivanov, g1, 0, r101, physics, plan, 0});
        // With a two-week cycle the window before the week of 7 September runs from 24 August to 6
        // September, so these two lessons fall inside it and the three on the working date fall
        // outside.
        for (int i = 0; i < 2; ++i) add(Lesson{QDate(2026, 9, 1), i + 1, ivanov, g1, 0, r101, physics, plan, 0});
        add(Lesson{QDate(2026, 9, 1), 4, ivanov, 0, 0, 0, 0, 0, 0, true});         // a ban counts nothing
        add(Lesson{QDate(2026, 9, 7), 1, ivanov, g1, 0, r101, physics, plan, 0});  // the working date's week
    }
    // Reads the main timetable, week "2". With a lesson id the tabs follow that lesson; with id 0
    // the column's object is taken instead, cm telling its kind (0 for a teacher, 1 for a group)
    // and idn its key.
    PropInfo load(qint32 id, int cm = 0, qint32 idn = 0) { return LoadPropInfo(id, cm, idn, true, "2"); }

    qint32 lecture = 0, r101 = 0, ivanov = 0, g1 = 0, physics = 0, plan = 0, lesson = 0;
};

TEST_F(Information, TheLessonTabShowsTheLessonAndItsWorkload) {
    const PropInfo info = load(lesson);
    ASSERT_TRUE(info.shown);
    EXPECT_EQ(info.title, QStringLiteral("Информация на 08.09.2026 г."));
    const PropPage& p = info.page[0];
    EXPECT_EQ(p.frameCaption[0], QStringLiteral("Физика: вторник, нед: 2, п.3"));
    // The plan and fact figures are twice the workload's own 4 and 3: label 19 is 2 × 4 = 8, label
    // 20 is 2 × 3 = 6, and label 14 is their difference, 6 - 8 = -2. Label 14 has another meaning
    // on the teacher's tab, so indexes cannot be carried from one tab to another.
    const std::map<int, QString> expected{{0, "Г1"},
                                          {1, "0"},
                                          {2, "Иванов"},
                                          {3, "101 у окна (Лекционная)"},
                                          {4, "Иванов"},
                                          {5, "Лекционная"},
                                          {6, "C  01.09.2026"},
                                          {7, "по 28.09.2026"},
                                          {13, "72"},
                                          {19, "8"},
                                          {20, "6"},
                                          {14, "-2"},
                                          {33, "20"},
                                          {39, "6"},
                                          {40, "2"},
                                          {41, "16,5"}};
    for (const auto& [index, text] : expected) EXPECT_EQ(p.value.at(index), text) << "L3(" << index << ")";
    EXPECT_EQ(p.frameCaption[1], QStringLiteral("Основное расписание"));
    EXPECT_EQ(info.keys, (std::array<qint32, 4>{ivanov, g1, r101, 0}));
    // The current timetable names the date.
    EXPECT_EQ(LoadPropInfo(lesson, 0, 0, false, "2").page[0].frameCaption[0],
              QStringLiteral("Физика: 14.09.1999, п.3"));
}

TEST_F(Information, RemainingDaysAndCurrentOnlyWorkload) {
    // One state of the workload row and the remaining days expected from it in label 41. The start
    // defaults to a week before the working date, so only the cases about the start spell it out.
    struct Case {
        const char* what;
        QVariant end;
        bool poZam;
        QVariant cdo;
        const char* days;
        QVariant start = QDateTime(kWorking.addDays(-7), QTime());
    };
    auto day = [](int fromWorking) { return QVariant(QDateTime(kWorking.addDays(fromWorking), QTime())); };
    // Days run from the working date, or from the start if that is later, and never go below zero;
    // a missing end also gives zero. With CDO 2 the expected result is 3,5 less than the calendar
    // span: 20 gives 16,5, and a start five days ahead leaves 15, giving 11,5. With CDO null
    // nothing is taken off, so 10 stays 10,0.
    const Case cases[] = {
        {"ended before the working date", day(-3), false, 2, "0,0"},
        {"no days off recorded", day(10), false, QVariant(), "10,0"},
        {"current-only", day(20), true, 2, "16,5"},
        {"no end", QVariant(), false, 2, "0,0"},
        {"starting after the working date", day(20), false, 2, "11,5", day(5)},
        {"no start", day(20), false, 2, "16,5", QVariant()},
    };
    for (const Case& c : cases) {
        // All four columns are rewritten on each pass, so no case inherits a value from the one
        // before it. A true Po_Zam is stored as -1.
        DB->Execute("UPDATE SPNAGR SET DATKK=?, DATNN=?, Po_Zam=?, CDO=? WHERE IDN=?",
                    {c.end, c.start, c.poZam ? -1 : 0, c.cdo, plan});
        const PropPage p = load(lesson).page[0];
        EXPECT_EQ(p.value.at(41), QString::fromUtf8(c.days)) << c.what;
        EXPECT_EQ(p.frameCaption[1], c.poZam ? QStringLiteral("Основное расписание (только в текущем)")
                                             : QStringLiteral("Основное расписание"))
            << c.what;
    }
}

TEST_F(Information, TheTeacherTabSumsHisWorkloadAndCountsHisLessons) {
    const PropPage p = load(lesson).page[1];
    EXPECT_EQ(p.frameCaption[0], QStringLiteral("Иванов"));
    // Both workloads add up here: 13 is 72 + 36, split into 14 (ordinary rows) and 15
    // (current-only rows). The plan in 19 is 2 × (4 + 2) = 12, the fact in 20 is 2 × (3 + 0) = 6,
    // and 21 is 6 - 12 = -6. Label 64 matches the six lessons dated 1 to 8 September, 2 + 1 + 3.
    const std::map<int, QString> expected{{13, "108"}, {14, "72"}, {15, "36"}, {19, "12"}, {20, "6"},
                                          {21, "-6"},  {33, "30"}, {56, "4"},  {64, "6"}};
    for (const auto& [index, text] : expected) EXPECT_EQ(p.value.at(index), text) << "L0(" << index << ")";
    EXPECT_EQ(p.frameCaption[2], QStringLiteral("Текущее расписание (с 01.09.2026 по 08.09.2026)"));
    EXPECT_EQ(p.frameVisible, (std::array<bool, 3>{true, true, true}));
    // The group counts only the rows that are not current-only, so nothing of its hours is "current".
    const PropPage g = load(lesson).page[2];
    EXPECT_EQ(g.frameCaption[0], QStringLiteral("Г1"));
    EXPECT_EQ(g.value.at(13), QStringLiteral("72"));
    EXPECT_EQ(g.value.at(15), QStringLiteral("0"));
    EXPECT_EQ(g.value.at(64), QStringLiteral("6"));
    // The classroom is required by no workload: its header only.
    const PropPage r = load(lesson).page[3];
    EXPECT_EQ(r.frameCaption[0], QStringLiteral("101"));
    EXPECT_EQ(r.value.at(6), QStringLiteral("Лекционная"));
    EXPECT_EQ(r.frameVisible, (std::array<bool, 3>{true, false, false}));
}

TEST_F(Information, AStreamCountsOnceInTheSums) {
    const qint32 petrov = teacher(QStringLiteral("Петров"));
    const qint32 g2 = group(QStringLiteral("Г2")), g3 = group(QStringLiteral("Г3"));
    // The last field is the stream number: three groups taught together as stream 7 are three rows
    // but one set of hours. With stream 8 added the total is 40 + 40 = 80; counting every row
    // would give 160, and merging rows by equal values alone would give 40.
    for (qint32 g : {g1, g2, g3}) add(Workload{petrov, g, 0, lecture, physics, 40, 2, 2, 8, false, 7});
    // Another stream with equal values counts again.
    add(Workload{petrov, g2, 0, lecture, physics, 40, 2, 2, 8, false, 8});
    const PropPage p = load(0, 0, petrov).page[1];
    EXPECT_EQ(p.value.at(13), QStringLiteral("80"));
    EXPECT_EQ(p.value.at(19), QStringLiteral("8"));
    EXPECT_EQ(p.value.at(20), QStringLiteral("8"));
}

// A column's object the reference book no longer holds (removed since the board was filled) shows no frames.
TEST_F(Information, AnObjectGoneFromTheReferenceBookShowsNoFrames) {
    const qint32 gone = teacher(QStringLiteral("Петров"));
    DB->Execute("DELETE FROM SPPREP WHERE IDP=?", {gone});
    const PropInfo info = load(0, 0, gone);
    // The key is passed through even though its row is gone, so a nonzero key does not mean that
    // the tab has anything to show.
    EXPECT_EQ(info.keys, (std::array<qint32, 4>{gone, 0, 0, 0}));
    EXPECT_EQ(info.page[1].frameVisible, (std::array<bool, 3>{false, false, false}));
}

TEST_F(Information, AnEmptyCellShowsOnlyItsColumnsObject) {
    // Lesson id 0 stands for an empty cell. Only the group's key is filled, so only the group's
    // tab has frames; the lesson, teacher and classroom tabs stay without them.
    const PropInfo info = load(0, 1, g1);
    EXPECT_EQ(info.keys, (std::array<qint32, 4>{0, g1, 0, 0}));
    EXPECT_EQ(info.page[0].frameVisible, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(info.page[1].frameVisible, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(info.page[2].frameVisible, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(info.page[3].frameVisible, (std::array<bool, 3>{false, false, false}));
    // A lesson gone by the time the window opens: no window.
    EXPECT_FALSE(load(9999).shown);
    // Away from a board only the title is set.
    const PropInfo away = LoadPropInfo(lesson, 0, 0, true, "2", false);
    // With the last argument false the workload is not read: label 13 holds 12345 instead of the
    // 72 seen on a board.
    EXPECT_EQ(away.page[0].value.at(13), QStringLiteral("12345"));
    EXPECT_EQ(away.title, QStringLiteral("Информация на 08.09.2026 г."));
}

TEST_F(Information, TheCaptionsNameTheCyclesWeeks) {
    // The fixture's other tests cover two weeks, so one and three show that the captions take
    // KolNed at the time of loading.
    for (int weeks : {1, 3}) {
        KolNed = weeks;
        const PropInfo info = load(lesson);
        EXPECT_EQ(info.planCaption, QStringLiteral("План в %1 нед.:").arg(weeks));
        EXPECT_EQ(info.factCaption, QStringLiteral("Факт в %1 нед.:").arg(weeks));
        EXPECT_EQ(info.factHoursCaption, QStringLiteral("Факт в %1 нед., час.:").arg(weeks));
        EXPECT_EQ(info.page[0].value.at(19), QStringLiteral("8")) << "the plan of one cycle whatever its length";
    }
}

TEST_F(Information, TheWindowShowsTheTabsAndCyclesThemWithCtrlTab) {
    // The window receives no lesson as an argument: Form_Load takes it from these globals,
    // together with Основное and nedel, so all of them have to be set before the call.
    testutil::Override<int> kolNedKept(KolNed, 3);
    testutil::Override<qint32> propIDKept(PropID, lesson);
    testutil::Override<int> propCmKept(PropCm, 0);
    testutil::Override<qint32> propIDNKept(PropIDN, 0);
    frmProp w;
    w.Основное = true;
    w.nedel = QStringLiteral("2");
    ASSERT_TRUE(w.Form_Load(true));
    EXPECT_EQ(w.tbsOptions->currentIndex(), 0);
    EXPECT_EQ(w.fr[0][0]->title(), QStringLiteral("Физика: вторник, нед: 2, п.3"));
    EXPECT_EQ(w.values[0].at(41)->text(), QStringLiteral("16,5"));
    EXPECT_EQ(w.values[1].at(21)->text(), QStringLiteral("-6"));
    QStringList captions;
    // The caption labels have no member of their own to read, so they are looked up among the
    // children of the teacher's workload frame.
    for (QLabel* l : w.fr[1][1]->findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("План в 3 нед.:")));
    EXPECT_TRUE(w.fr[3][0]->isVisibleTo(&w) || w.tbsOptions->currentIndex() != 3);
    EXPECT_FALSE(w.cmdApply->isEnabled());
    // Key 9 with shift state 2 is Ctrl+Tab. Four presses visit each tab and wrap from the last to
    // the first. The handler takes the key by reference and zeroes it to mark it as used, hence a
    // fresh variable on every pass.
    for (int expected : {1, 2, 3, 0}) {
        int key = 9;
        w.Form_KeyDown(key, 2);
        EXPECT_EQ(w.tbsOptions->currentIndex(), expected);
        EXPECT_EQ(key, 0);
    }
    // The scripted OK must be in place before F1 (key 112) is sent, because the handler raises a
    // message box that needs an answer.
    ui::Script s{ui::button(ui::vbOK)};
    int f1 = 112;
    w.Form_KeyDown(f1, 0);
    EXPECT_EQ(f1, 0);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")));
}

}  // namespace
