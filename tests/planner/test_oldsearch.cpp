// The two-subgroup builder's placement: the candidate order of a cell, the subgroup pair on two lines and
// its share of the group's demand, place and undo as exact inverses, the back-step and the undo walk, the
// failure exit, and the time-limit questions with the state the save continues from.
#include <algorithm>
#include <map>

#include "planner/oldbuilder.h"
#include "planner/steps.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

using planner::OldBuilder;
using planner::RunEnd;

namespace {

constexpr qint64 kMinute = 60 * 1000;

// A host whose clock moves `step` at every reading; a question answered puts the clock back one step, so
// the deadline set after it counts from the moment of the question.
struct SteppingHost : RecordingHost {
    qint64 now = 0, step = 0;
    std::vector<qint64> askedAt;
    qint64 Clock() override {
        const qint64 t = now;
        now += step;
        return t;
    }
    int Ask(const QString& text, int style) override {
        if (text.startsWith("Затруднительно")) {
            askedAt.push_back(now - step);
            now -= step;
        }
        return RecordingHost::Ask(text, style);
    }
};

using OpenBuilder = OpenedBuilder<OldBuilder>;

class OldSearch : public PlannerDb {
public:
    void SetUp() override {
        PlannerDb::SetUp();
        setRasp("URPR_DAY", 0);
        setRasp("NewRaspMetod", false);
    }
    void cycle(int kn, int dn, int lessons) {
        KolNed = kn;
        KolDn = dn;
        AvtoUrPo = lessons;
        setRasp("KN", kn);
        setRasp("DN", dn);
        setRasp("MaxAv", lessons);
    }
    // Start, preparation, availability and capacities; the placement when they let it start.
    RunEnd build(OldBuilder& b, bool search = true) {
        b.Start();
        if (!b.Prepare()) return RunEnd::DataError;
        b.Availability();
        const RunEnd e = b.Capacities();
        if (e != RunEnd::Prepared || !search) return e;
        return b.Search();
    }
    void ban(int week, int weekday, int ur, int idp, int idg) {
        lesson(cycleDate(week, weekday), ur, idp, idg, 0, 0, true);
    }
    // The workload row behind each list position of dense group g, as "row/line" per slot: the rows are
    // named by the test, 0 is no lesson.
    std::vector<int> line0(const OldBuilder& b, int g, const std::map<int, int>& names) {
        std::vector<int> out;
        auto& d = const_cast<planner::WorkData&>(b.data());
        for (int h = 1; h <= b.geometry().CycleSlots; ++h) {
            const int p = d.groupSlot(g, h, 0);
            out.push_back(p == 0 ? 0 : names.at(d.ItemIDN[d.GroupItems(g, p)]));
        }
        return out;
    }
    int lineOne(const OldBuilder& b, int g, int h, const std::map<int, int>& names) {
        auto& d = const_cast<planner::WorkData&>(b.data());
        const int p = d.groupSlot(g, h, 1);
        return p == 0 ? 0 : names.at(d.ItemIDN[d.GroupItems(g, p)]);
    }
    int dense(int idg) { return value("SPGRUP", "IG", "IDG", idg).toInt(); }
    int uroki() { return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt(); }
    SteppingHost host;
};

}  // namespace

// One week: every cell tries the list in order and takes no lesson when nothing fits.
TEST_F(OldSearch, OneWeekTriesTheListInOrderThenNoLesson) {
    struct Case {
        const char* name;
        bool banFirst;  // the first row's teacher is away at lesson 1 of Monday
        std::vector<int> monday, tuesday;
    };
    for (const Case& c :
         {Case{"free", false, {1, 2, 0, 0}, {1, 0, 0, 0}}, Case{"away", true, {2, 1, 0, 0}, {1, 0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, 2, 4);
        basics();
        const int petrov = teacher("Петров П.П.");
        const int first = item(ivanov, is1, lecture, math, 2),
                  second = item(petrov, is1, lecture, subject("Физика"), 1);
        if (c.banFirst) ban(1, 1, 1, ivanov, 0);
        OldBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b), RunEnd::Placed);
        std::vector<int> expected = c.monday;
        expected.insert(expected.end(), c.tuesday.begin(), c.tuesday.end());
        EXPECT_EQ(line0(b, dense(is1), {{first, 1}, {second, 2}}), expected);
    }
}

// Two weeks: a cell of week 2 starts from what its cell of week 1 held and wraps round through no lesson;
// after an empty week-1 cell no lesson comes first.
TEST_F(OldSearch, SecondWeekContinuesFromTheFirstWeeksChoice) {
    cycle(2, 1, 6);
    basics();
    std::map<int, int> names;
    std::vector<int> teachers;
    for (int k = 1; k <= 5; ++k) {
        teachers.push_back(k == 1 ? ivanov : teacher(QStringLiteral("Учитель %1").arg(k)));
        names[item(teachers.back(), is1, lecture, subject(QStringLiteral("Предмет %1").arg(k)), 2)] = k;
    }
    room(lecture, "102");
    ban(2, 1, 1, teachers[0], 0);                       // the first row's teacher is away at lesson 1 of week 2
    for (int k : {3, 4}) ban(2, 1, 3, teachers[k], 0);  // rows 4 and 5 cannot take lesson 3 of week 2
    OldBuilder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    // Week 2, lesson 3 (held 3 in week 1): 3 is done, 4 and 5 are away, so no lesson, though row 1 would
    // fit; lesson 6 (empty in week 1) takes no lesson first and row 1 only when the group's demand steps
    // back to it.
    EXPECT_EQ(line0(b, dense(is1), names), (std::vector<int>{1, 2, 3, 4, 5, 0, 2, 3, 0, 4, 5, 1}));
    EXPECT_GT(b.counts().stepBacks, 0);
}

// A subgroup-1 lesson takes its subgroup-2 partner right behind it onto line 1 when the partner fits;
// otherwise line 1 stays empty and the partner comes later on line 0. A whole-group lesson of the same subject
// right behind it is no partner, though its teacher and a classroom are free: it comes later on line 0.
TEST_F(OldSearch, SubgroupPartnerJoinsOnLineOneWhenItFits) {
    struct Case {
        const char* name;
        int secondSubgroup;  // of the row behind the subgroup-1 row, same subject, another teacher
        bool away;           // that row's teacher is away at lesson 1
        std::vector<int> line0;
        int lineOne;  // at lesson 1
    };
    for (const Case& c : {Case{"partner fits", 2, false, {1, 0}, 2}, Case{"partner away", 2, true, {1, 2}, 0},
                          Case{"whole group behind", 0, false, {1, 2}, 0}}) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, 1, 2);
        basics();
        const int petrov = teacher("Петров П.П.");
        room(lecture, "102");
        const int sub1 = item(ivanov, is1, lecture, math, 1, 1),
                  second = item(petrov, is1, lecture, math, 1, c.secondSubgroup);
        if (c.away) ban(1, 1, 1, petrov, 0);
        OldBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b), RunEnd::Placed);
        const std::map<int, int> names{{sub1, 1}, {second, 2}};
        EXPECT_EQ(line0(b, dense(is1), names), c.line0);
        EXPECT_EQ(lineOne(b, dense(is1), 1, names), c.lineOne);
    }
}

// A pair of subgroup lessons needs as many of the group's slots as the larger of its counts: with 3 and 3
// left the subgroup-1 lesson leaves the group's demand alone and its partner lowers it; with 4 and 3 the
// first lowers it. Place and undo are exact inverses.
TEST_F(OldSearch, SubgroupPairSharesTheGroupsDemand) {
    struct Case {
        int first, second, need, afterFirst, afterSecond;
    };
    for (const Case c : {Case{3, 3, 3, 3, 2}, Case{4, 3, 4, 3, 3}}) {
        SCOPED_TRACE(c.first);
        resetData();
        basics();
        const int petrov = teacher("Петров П.П.");
        room(lecture, "102");
        const int sub1 = item(ivanov, is1, lecture, math, c.first, 1),
                  sub2 = item(petrov, is1, lecture, math, c.second, 2);
        OpenBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b, false), RunEnd::Prepared);
        const planner::WorkData before = b.data();
        const int g = dense(is1);
        ASSERT_EQ(b.data().GroupDemand[g], c.need);
        EXPECT_EQ(b.pairDemands(g, itemNo(sub1), itemNo(sub2)),
                  (std::array<int, 4>{c.afterFirst, c.afterSecond, c.afterFirst, c.need}));
        EXPECT_EQ(b.data().Items, before.Items);
        EXPECT_EQ(b.data().GroupSlot, before.GroupSlot);
    }
}

// Every item of a fixture placed wherever it fits, cell by cell until the demands run dry, then undone
// in reverse: every array is as it was.
TEST_F(OldSearch, PlaceAndUndoAreExactInverses) {
    basics();
    const int petrov = teacher("Петров П.П."), sidorov = teacher("Сидоров С.С."), is2 = group("ИС-2");
    const int physics = subject("Физика"), lab = type("Лаборатория"), r201 = room(lab, "201");
    room(lecture, "102");
    item(ivanov, is1, lecture, math, 6);
    item(petrov, is1, lecture, physics, 5, 1);
    item(sidorov, is1, lecture, physics, 4, 2);
    item(petrov, is1, lab, math, 3, 0, r201);
    item(ivanov, is2, lecture, physics, 7);
    item(sidorov, is2, lab, math, 5, 1);
    item(petrov, is2, lab, math, 2, 2);
    OpenBuilder b(0, 1, {}, host);
    ASSERT_EQ(build(b, false), RunEnd::Prepared);
    planner::WorkData& d = b.work();
    planner::Geometry& geo = b.cycle();
    // Demands set below what gets placed, so that the decreases stop at 0 on the way.
    d.TeacherDemand[1] = 2;
    d.GroupDemand[1] = 3;
    d.TypeDemand[1] = 4;
    const int fixed = static_cast<int>(
        std::find_if(d.RoomDemand.begin(), d.RoomDemand.end(), [](int n) { return n > 0; }) - d.RoomDemand.begin());
    ASSERT_LT(fixed, static_cast<int>(d.RoomDemand.size()));
    d.RoomDemand[fixed] = 1;
    const planner::WorkData before = b.data();
    struct Placed {
        int g, h, line;
    };
    std::vector<Placed> done;
    for (int h = 1; h <= geo.CycleSlots; ++h)
        for (int g = 1; g <= d.GroupCount; ++g) {
            geo.CurGroup = g;
            geo.CurSlot = h;
            geo.CurDay = planner::dayOfSlot(geo, h);
            for (int p = 1, line = 0; p <= d.GroupItems(g, 0) && line <= 1; ++p) {
                const int x = d.GroupItems(g, p);
                if (!b.fits(x, h) || (line == 1 && d.Items(planner::ItemSubgroup, x) != 2)) continue;
                b.place(x, p, line);
                done.push_back({g, h, line});
                if (d.Items(planner::ItemSubgroup, x) != 1) break;
                line = 1;
            }
        }
    ASSERT_GT(done.size(), 24u);
    for (int demand : {d.TeacherDemand[1], d.GroupDemand[1], d.TypeDemand[1], d.RoomDemand[fixed]})
        ASSERT_EQ(demand, 0);
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        geo.CurGroup = it->g;
        geo.CurSlot = it->h;
        geo.CurDay = planner::dayOfSlot(geo, it->h);
        b.remove(it->line);
    }
    EXPECT_EQ(d.Items, before.Items);
    EXPECT_EQ(d.GroupSlot, before.GroupSlot);
    EXPECT_EQ(d.TeacherSlot, before.TeacherSlot);
    EXPECT_EQ(d.RoomSlot, before.RoomSlot);
    EXPECT_EQ(d.TypeFreeRooms, before.TypeFreeRooms);
    EXPECT_EQ(d.ItemDay, before.ItemDay);
    EXPECT_EQ(d.TeacherDemand, before.TeacherDemand);
    EXPECT_EQ(d.GroupDemand, before.GroupDemand);
    EXPECT_EQ(d.RoomDemand, before.RoomDemand);
    EXPECT_EQ(d.TypeDemand, before.TypeDemand);
}

namespace {
// One day of three lessons and two lecture rooms. ИС-1 has the subgroup pair of Иванов (subgroup 1) and
// Петров (subgroup 2); ИС-2, open only at lesson 1, has a physics lesson of Петров. The pair goes first
// and leaves ИС-2 nothing at lesson 1.
class PairFirst : public OldSearch {
public:
    void SetUp() override {
        OldSearch::SetUp();
        cycle(1, 1, 3);
        basics();
        const int petrov = teacher("Петров П.П.");
        is2 = group("ИС-2");
        room(lecture, "102");
        sub1 = item(ivanov, is1, lecture, math, 1, 1);
        sub2 = item(petrov, is1, lecture, math, 1, 2);
        other = item(petrov, is2, lecture, subject("Физика"), 1);
        for (int ur : {2, 3}) ban(1, 1, ur, 0, is2);
        names = {{sub1, 1}, {sub2, 2}, {other, 3}};
    }
    int is2 = 0, sub1 = 0, sub2 = 0, other = 0;
    std::map<int, int> names;
};
}  // namespace

// Stepping back onto the two-line cell takes away the partner on line 1 only and goes forward again; in the
// weekly rotation's order and in the order of the search's second pass.
TEST_F(PairFirst, BackStepOntoTwoLinesRemovesLineOneOnly) {
    for (const qint64 firstPass : {-1, 0}) {
        SCOPED_TRACE(firstPass);
        OldBuilder b(0, 1, {}, host);
        b.setFirstPassLimit(firstPass);
        ASSERT_EQ(build(b), RunEnd::Placed);
        EXPECT_EQ(line0(b, dense(is1), names), (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(lineOne(b, dense(is1), 1, names), 0);
        EXPECT_EQ(line0(b, dense(is2), names), (std::vector<int>{3, 0, 0}));
        EXPECT_GT(b.counts().stepBacks, 0);
        EXPECT_EQ(b.counts().teacherJumps, 0);
        EXPECT_EQ(b.counts().startedOver, firstPass == 0 ? 1 : 0);
        EXPECT_FALSE(b.PartialSave);
    }
}

// Stopped at the time-limit question: the failure report, then the save question. Kept, the search ends
// with what stood at the stop (the pair on lesson 1); declined, nothing is kept and nothing written.
TEST_F(PairFirst, StoppedAtTheTimeLimit) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        host.lines.clear();
        host.now = 0;
        ui::Script s{ui::button(ui::vbNo), ui::button(keep ? ui::vbYes : ui::vbNo)};
        OldBuilder b(0, 1, {}, host);
        b.Start();
        ASSERT_TRUE(b.Prepare());
        b.Availability();
        ASSERT_EQ(b.Capacities(), RunEnd::Prepared);
        host.now = 2 * kMinute;
        EXPECT_EQ(b.Search(), keep ? RunEnd::Placed : RunEnd::NotSaved);
        EXPECT_TRUE(b.PartialSave);
        EXPECT_EQ(s.messages(), (QStringList{"Затруднительно составить расписание. Продолжить расчет?",
                                             "Сохранить частично составленное расписание?"}));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
        EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbQuestion);
        const int protocol = static_cast<int>(host.lines.indexOf("Идет расчет основного расписания."));
        ASSERT_GE(protocol, 0);
        // The failure report names the row the stop left short; no count shows the timetable impossible, and the
        // rows with the least room are that row's: its lesson has one slot that its teacher and group share.
        const QStringList report{"Не назначено 1 занятие по 1 строке нагрузки:",
                                 "ИС-2, Физика, Петров П.П. - не назначено 1 занятие.",
                                 "Полное расписание за отведенное время не найдено; подсчеты занятий и свободного "
                                 "времени групп и преподавателей не показывают, что его не существует.",
                                 "Меньше всего свободного времени у строк нагрузки группы ИС-2 с преподавателем Петров "
                                 "П.П.: 1 занятие, которые не могут проходить одновременно, на 1 свободное:",
                                 "ИС-2, Физика, Петров П.П. - 1 занятие."};
        if (keep) {
            EXPECT_EQ(host.lines.mid(protocol + 1), report);
            EXPECT_EQ(line0(b, dense(is1), names), (std::vector<int>{1, 0, 0}));
            EXPECT_EQ(lineOne(b, dense(is1), 1, names), 2);
            EXPECT_EQ(b.data().Items(planner::ItemLeft, itemNo(other)), 1);
        } else {
            EXPECT_EQ(host.lines.mid(protocol + 1), report + QStringList{"Расписание не было сохранено."});
        }
        EXPECT_EQ(uroki(), 0);
    }
}

// With "Yes" to every question the result is that of a run that never met its deadline.
TEST_F(PairFirst, AnsweringYesGivesTheResultOfAFastRun) {
    OldBuilder fast(0, 1, {}, host);
    ASSERT_EQ(build(fast), RunEnd::Placed);
    host.step = 60 * kMinute;  // every check is past the deadline
    ui::Script s;
    for (int k = 0; k < 20; ++k) s.add(ui::button(ui::vbYes));
    OldBuilder slow(0, 1, {}, host);
    ASSERT_EQ(build(slow), RunEnd::Placed);
    EXPECT_FALSE(s.asked().empty());
    EXPECT_FALSE(slow.PartialSave);
    EXPECT_EQ(slow.data().GroupSlot, fast.data().GroupSlot);
    EXPECT_EQ(slow.data().Items, fast.data().Items);
}

TEST_F(OldSearch, TimeLimitQuestionsComeAtGrowingIntervals) {
    basics();
    item(ivanov, is1, lecture, math, 4);
    host.step = kMinute;
    OldBuilder b(0, 1, {}, host);
    b.Start();
    ui::Script s;
    for (int k = 0; k < 8; ++k) s.add(ui::button(ui::vbYes));
    while (host.askedAt.size() < 8) ASSERT_TRUE(b.TimeCheck());
    std::vector<qint64> intervals;
    for (size_t k = 0; k < host.askedAt.size(); ++k)
        intervals.push_back((host.askedAt[k] - (k == 0 ? 0 : host.askedAt[k - 1])) / kMinute);
    EXPECT_EQ(intervals, (std::vector<qint64>{2, 5, 10, 17, 26, 37, 50, 50}));
}

// A teacher short of slots after a cell takes the search back to the highest group whose cell would give
// the teacher's item a classroom: here ИС-2, whose lesson holds the last lecture room at lesson 1; ИС-1's
// cell stays. A target found in group 1's own turn takes the search back there as well.
TEST_F(OldSearch, ShortTeacherClearsBackToTheHighestGroupThatCanTakeTheItem) {
    struct Case {
        const char* name;
        int groups, lessons;
        std::vector<std::vector<int>> cells;  // per group, its lessons
    };
    for (const Case& c :
         {Case{"ИС-2 holds the room", 3, 3, {{1, 0, 0}, {0, 2, 0}, {3, 4, 0}}}, Case{"group 1", 1, 2, {{2, 1}}}}) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, 1, c.lessons);
        basics();
        room(lecture, "102");
        const int petrov = teacher("Петров П.П."), sidorov = teacher("Сидоров С.С.");
        std::map<int, int> names;
        std::vector<int> groups{is1};
        names[item(ivanov, is1, lecture, math, 1)] = 1;
        if (c.groups == 3) {
            groups.push_back(group("ИС-2"));
            groups.push_back(group("ИС-3"));
            names[item(petrov, groups[1], lecture, math, 1)] = 2;
            names[item(sidorov, groups[2], lecture, math, 1)] = 3;
            names[item(teacher("Орлов О.О."), groups[2], lecture, subject("Физика"), 1)] = 4;
            for (int ur : {2, 3}) ban(1, 1, ur, sidorov, 0);  // Сидоров only at lesson 1
        } else {
            names[item(petrov, is1, lecture, subject("Физика"), 1)] = 2;
            ban(1, 1, 2, petrov, 0);
        }
        OldBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b), RunEnd::Placed);
        for (int g = 0; g < c.groups; ++g) EXPECT_EQ(line0(b, dense(groups[g]), names), c.cells[g]) << g;
        EXPECT_EQ(b.counts().teacherJumps, 1);
        EXPECT_EQ(b.counts().stepBacks, 0);
    }
}

// Stepping back past the first cell: the failure exit, with its advice and box, and nothing saved. One day
// of two lessons; ИС-2 and ИС-3 are closed at lesson 2 and need Иванов and Петров at lesson 1, and ИС-1 needs
// both of them too. Every teacher and group has as many slots as lessons, so only the search finds out.
TEST_F(OldSearch, BacktrackingPastTheFirstCellEndsAtTheFailureExit) {
    cycle(1, 1, 2);
    basics();
    room(lecture, "102");
    room(lecture, "103");
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2"), is3 = group("ИС-3");
    item(ivanov, is1, lecture, math, 1);
    item(petrov, is1, lecture, subject("Физика"), 1);
    item(ivanov, is2, lecture, math, 1);
    item(petrov, is3, lecture, math, 1);
    ban(1, 1, 2, 0, is2);
    ban(1, 1, 2, 0, is3);
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3_old(0, 1, {}, host), RunEnd::Impossible);
    EXPECT_EQ(host.lines.mid(2, 2),
              (QStringList{"Подготовка данных успешно завершена.", "Идет расчет основного расписания."}));
    EXPECT_TRUE(host.lines.last().startsWith("\r\nРекомендации по исправлению: "));
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Невозможно составить расписание.\r\n"));
    EXPECT_EQ(uroki(), 0);
}

// Three weeks: the day after Tuesday of week 2 in the visit order is Tuesday of week 3, so a group open on
// Tuesdays only keeps its last lesson for week 3 instead of finding it short at the end of week 2.
TEST_F(OldSearch, EndOfDayCheckLooksAtTheNextDayOfTheVisitOrder) {
    cycle(3, 5, 1);
    basics();
    const int row = item(ivanov, is1, lecture, math, 3);
    for (int week = 1; week <= 3; ++week)
        for (int day : {1, 3, 4, 5}) ban(week, day, 255, 0, is1);
    OldBuilder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    std::vector<int> expected(15, 0);
    for (int day : {2, 7, 12}) expected[day - 1] = 1;
    EXPECT_EQ(line0(b, dense(is1), {{row, 1}}), expected);
    EXPECT_EQ(b.counts().dayJumps, 0);
}
