// The pure steps of the placement: visit order, next day, weekly rotation, list order and per-day caps.
#include <gtest/gtest.h>

#include <vector>

#include "planner/steps.h"

using planner::Geometry;
using planner::WorkData;

namespace {
// Weeks, days a week and lessons a day give the sizes: cycle(2, 5, 2) has 10 days, 20 slots and 10
// slots a week. CurSlot is left to the caller, which must set it before stepping.
Geometry cycle(int kn, int dn, int lessons) {
    Geometry g;
    g.CycleDays = kn * dn;
    g.DayLessons = lessons;
    g.CycleSlots = g.CycleDays * lessons;
    g.WeekSlots = g.CycleSlots / kn;
    return g;
}
}  // namespace

// Slots are numbered day by day through the whole cycle, but visited one weekday at a time across
// the weeks: slots 1 and 2 of day 1, then 11 and 12 of the same weekday a week later, and only
// then 3 and 4 of day 2.
TEST(VisitOrder, TwoWeeksOfFiveDaysWithTwoLessons) {
    Geometry g = cycle(2, 5, 2);
    g.CurSlot = 1;
    std::vector<int> seen{1};
    // The step that leaves the last slot is recorded too, so the expected list ends with 21, one
    // past the 20 slots.
    while (g.CurSlot <= g.CycleSlots) {
        planner::h_plus(g);
        seen.push_back(g.CurSlot);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 11, 12, 3, 4, 13, 14, 5, 6, 15, 16, 7, 8, 17, 18, 9, 10, 19, 20, 21}));
}

TEST(VisitOrder, StepBackIsTheExactInverseAndEverySlotIsVisitedOnce) {
    for (int kn = 1; kn <= 4; ++kn)
        for (int dn = 5; dn <= 7; ++dn)
            for (int lessons = 1; lessons <= 21; ++lessons) {
                Geometry g = cycle(kn, dn, lessons);
                std::vector<int> forward{1};
                g.CurSlot = 1;
                while (g.CurSlot <= g.CycleSlots) {
                    planner::h_plus(g);
                    forward.push_back(g.CurSlot);
                }
                // Together with the check below that slots 1 to CycleSlots + 1 all occur, this
                // exact length leaves no room for a repeat.
                ASSERT_EQ(static_cast<int>(forward.size()), g.CycleSlots + 1) << kn << ' ' << dn << ' ' << lessons;
                // Index 0 stays unused and the end slot CycleSlots + 1 needs a place, hence two
                // extra elements.
                std::vector<bool> seen(g.CycleSlots + 2);
                for (int h : forward) seen[h] = true;
                for (int h = 1; h <= g.CycleSlots + 1; ++h) ASSERT_TRUE(seen[h]);
                // Starting at the end slot also checks that h_minus can return from past the cycle
                // to the last visited slot.
                for (size_t i = forward.size() - 1; i > 0; --i) {
                    g.CurSlot = forward[i];
                    planner::h_minus(g);
                    ASSERT_EQ(g.CurSlot, forward[i - 1]) << kn << ' ' << dn << ' ' << lessons << " from " << forward[i];
                }
            }
}

TEST(VisitOrder, NextAndPreviousDay) {
    const Geometry three = cycle(3, 5, 4);
    // With 5-day weeks, 2, 7 and 12 are one weekday; after the last week, 12 goes back 10 days and
    // on by one, to 3. The final day 15 gives 6 by the same rule, an ordinary day number, so the
    // result alone does not show that the cycle has ended.
    for (auto [d, next] : std::vector<std::pair<int, int>>{{2, 7}, {7, 12}, {12, 3}, {15, 6}})
        EXPECT_EQ(planner::nextDay(three, d), next) << d;
    EXPECT_EQ(planner::nextDay(cycle(1, 6, 4), 6), 7);
    // Walking backwards from the last day visits every day in reverse visit order.
    for (const Geometry& g : {three, cycle(1, 6, 2), cycle(2, 7, 3)}) {
        int d = g.CycleDays;
        // CycleDays - 1 steps join all the days, so the walk must finish exactly on day 1.
        for (int step = 1; step < g.CycleDays; ++step) {
            const int before = planner::previousDay(g, d);
            EXPECT_EQ(planner::nextDay(g, before), d);
            d = before;
        }
        EXPECT_EQ(d, 1);
    }
}

TEST(Rotation, ChoicesStartWithLastWeeksEntryAndWrap) {
    struct Case {
        int n, b;
        // Element k - 1 is the list position expected for choice k. There are n + 1 choices, and b
        // 0 starts at the last position: n 3, b 0 gives 4, 1, 2, 3.
        std::vector<int> positions;
    };
    for (const Case& c :
         {Case{3, 2, {2, 3, 4, 1}}, Case{3, 0, {4, 1, 2, 3}}, Case{3, 1, {1, 2, 3, 4}}, Case{1, 1, {1, 2}}}) {
        std::vector<int> got;
        for (int k = 1; k <= c.n + 1; ++k) got.push_back(planner::choicePosition(k, c.n, c.b));
        EXPECT_EQ(got, c.positions) << c.n << ' ' << c.b;
        // positionChoice must undo choicePosition for each choice, including those after the wrap.
        for (int k = 1; k <= c.n + 1; ++k) EXPECT_EQ(planner::positionChoice(c.positions[k - 1], c.n, c.b), k);
    }
    // Back at a position of the rotation n 3, b 2 whose line 0 holds list position 1: nothing is left.
    EXPECT_EQ(planner::positionChoice(1, 3, 2) + 1, 5);
}

TEST(GroupList, SubgroupRunsFirstThenWholeGroupByTeacherDemand) {
    // Items 1..n: subgroup, subject, teacher.
    struct Row {
        int sub, subject, teacher;
    };
    struct Case {
        std::vector<Row> rows;
        std::vector<int> demand;  // per teacher, from 1
        // Item numbers in their expected sequence, not sort keys. In the second case the items'
        // teachers have demands 5, 9, 5, 9, so items 2 and 4 go ahead of 1 and 3.
        std::vector<int> order;
    };
    // A2, B2, A1, B1, W become A1, A2, B1, B2, W; whole-group items sort by demand, ties keep their order.
    const Case cases[] = {
        {{{2, 10, 1}, {2, 30, 2}, {1, 10, 3}, {1, 20, 4}, {0, 40, 5}}, {1, 1, 1, 1, 1}, {3, 1, 4, 2, 5}},
        {{{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 2}}, {5, 9, 5}, {2, 4, 1, 3}},
    };
    for (const Case& c : cases) {
        WorkData d;
        d.MaxPgg = 2;
        d.ItemCount = static_cast<int>(c.rows.size());
        // Both dimensions are indexed up to and including their highest number, hence the added
        // ones.
        d.Items.resize(planner::ItemSubgroup + 1, d.ItemCount + 1);
        d.GroupItems.resize(2, d.ItemCount + 1);
        d.TeacherDemand.assign(c.demand.size() + 1, 0);
        for (size_t t = 0; t < c.demand.size(); ++t) d.TeacherDemand[t + 1] = c.demand[t];
        for (int i = 1; i <= d.ItemCount; ++i) {
            d.Items(planner::ItemSubgroup, i) = c.rows[i - 1].sub;
            d.Items(planner::ItemSubject, i) = c.rows[i - 1].subject;
            d.Items(planner::ItemTeacher, i) = c.rows[i - 1].teacher;
            d.GroupItems(1, i) = i;
        }
        // Column 0 of a group's row holds the length of its list; the items follow from column 1.
        d.GroupItems(1, 0) = d.ItemCount;
        planner::OrderGroupList(d, 1);
        std::vector<int> got;
        for (int k = 1; k <= d.ItemCount; ++k) got.push_back(d.GroupItems(1, k));
        EXPECT_EQ(got, c.order);
    }
}

TEST(DayCap, EvenSpreadRaisedBySettingNeverAboveTheDay) {
    // CH 5 over 12 days spreads to 1 a day.
    struct Case {
        // The expected caps equal spread plus setting, limited to lessons: 1 + 2 gives 3, while 1
        // + 4 is cut to 4. A one-lesson day cuts even the plain spread of 2 to 1.
        int spread, lessons, setting, cap;
    };
    for (const Case c :
         {Case{1, 4, 0, 1}, Case{1, 4, 2, 3}, Case{1, 4, 4, 4}, Case{1, 4, 9, 4}, Case{3, 4, 3, 4}, Case{2, 1, 0, 1}})
        EXPECT_EQ(planner::DayCap(c.spread, c.lessons, c.setting), c.cap) << c.spread << ' ' << c.setting;
}
