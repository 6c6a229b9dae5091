// The subgroup post-pass on small models of the working arrays: pairing of parallel subgroups, compaction
// towards the first lessons, the fit rules both keep, and that neither pass ever worsens a group's days.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

#include "planner/postpass.h"
#include "planner/steps.h"

using planner::ItemGroup;
using planner::ItemLeft;
using planner::ItemRoom;
using planner::ItemSubgroup;
using planner::ItemSubject;
using planner::ItemTeacher;
using planner::ItemType;

namespace {

// The arrays of one run with groups, teachers and classrooms of one type, every slot open, filled by
// placing items the way the search leaves them.
struct Model {
    planner::WorkData d;
    planner::Geometry geo;

    struct Row {
        int group, teacher, subject, subgroup, cap, room;
    };

    Model(int days, int lessons, const std::vector<Row>& rows, int rooms = 4, int maxPgg = 2) {
        geo.CycleDays = days;
        geo.DayLessons = lessons;
        geo.CycleSlots = days * lessons;
        geo.WeekSlots = geo.CycleSlots;
        int teachers = 0, groups = 0;
        for (const Row& r : rows) {
            teachers = std::max(teachers, r.teacher);
            groups = std::max(groups, r.group);
        }
        d.TeacherCount = teachers;
        d.GroupCount = groups;
        d.TypeCount = 1;
        d.RoomCount = rooms;
        d.ItemCount = static_cast<int>(rows.size());
        d.MaxGroupRows = d.MaxTeacherRows = d.ItemCount;
        d.MaxPgg = maxPgg;
        d.createArrays(geo);
        d.RoomType.assign(rooms + 1, 1);
        d.RoomType[0] = 0;
        for (int i = 1; i <= d.ItemCount; ++i) {
            const Row& r = rows[i - 1];
            d.Items(ItemTeacher, i) = r.teacher;
            d.Items(ItemGroup, i) = r.group;
            d.Items(ItemSubject, i) = r.subject;
            d.Items(ItemType, i) = 1;
            d.Items(ItemSubgroup, i) = r.subgroup;
            d.Items(ItemRoom, i) = r.room;
            d.ItemDay(i, 0) = r.cap;
            d.GroupItems(r.group, ++d.GroupItems(r.group, 0)) = i;
        }
        for (int h = 1; h <= geo.CycleSlots; ++h) {
            for (int p = 1; p <= teachers; ++p) d.TeacherOpen(p, h) = 1;
            for (int g = 1; g <= groups; ++g) d.GroupOpen(g, h) = 1;
            for (int a = 1; a <= rooms; ++a) d.RoomOpen(a, h) = 1;
            d.TypeFreeRooms(1, h) = rooms;
        }
    }
    int slot(int day, int lesson) const { return (day - 1) * geo.DayLessons + lesson; }
    int position(int x) const {
        const int g = d.Items(ItemGroup, x);
        for (int k = 1; k <= d.GroupItems(g, 0); ++k)
            if (d.GroupItems(g, k) == x) return k;
        return 0;
    }
    void put(int x, int day, int lesson, int line = 0) {
        const int h = slot(day, lesson), a = d.Items(ItemRoom, x);
        d.groupSlot(d.Items(ItemGroup, x), h, line) = position(x);
        d.TeacherSlot(d.Items(ItemTeacher, x), h) = x;
        d.TypeFreeRooms(1, h) -= 1;
        if (a > 0) d.RoomSlot(a, h) = x;
        d.ItemDay(x, day) += 1;
    }
    // The item on a line of a slot, 0 for none.
    int at(int day, int lesson, int line = 0, int g = 1) const {
        const int k = d.groupSlot(g, slot(day, lesson), line);
        return k > 0 ? d.GroupItems(g, k) : 0;
    }

    // The other arrays recomputed from GroupSlot must match what the moves left, and nothing may clash.
    void expectConsistent() const {
        planner::Grid teacher, rooms, free, perDay;
        teacher.resize(d.TeacherCount + 1, geo.CycleSlots + 1);
        rooms.resize(d.RoomCount + 1, geo.CycleSlots + 1);
        perDay.resize(d.ItemCount + 1, geo.CycleDays + 1);
        for (int g = 1; g <= d.GroupCount; ++g)
            for (int h = 1; h <= geo.CycleSlots; ++h) {
                std::set<int> subgroups;
                int count = 0;
                bool gap = false;
                for (int line = 0; line <= d.MaxPgg; ++line) {
                    const int k = d.groupSlot(g, h, line);
                    if (k == 0) {
                        gap = true;
                        continue;
                    }
                    EXPECT_FALSE(gap) << "line 0 empty under a lesson at " << h;
                    const int x = d.GroupItems(g, k);
                    EXPECT_EQ(++teacher(d.Items(ItemTeacher, x), h), 1) << "teacher clash at " << h;
                    if (d.Items(ItemRoom, x) > 0) {
                        EXPECT_EQ(++rooms(d.Items(ItemRoom, x), h), 1);
                    }
                    EXPECT_NE(d.GroupOpen(g, h), 0) << "lesson in a closed slot " << h;
                    ++perDay(x, planner::dayOfSlot(geo, h));
                    EXPECT_TRUE(subgroups.insert(d.Items(ItemSubgroup, x)).second) << "subgroup twice at " << h;
                    ++count;
                }
                if (count > 1) {
                    EXPECT_EQ(subgroups.count(0), 0u) << "whole group beside another lesson at " << h;
                }
            }
        for (int h = 1; h <= geo.CycleSlots; ++h) {
            int used = 0;
            for (int p = 1; p <= d.TeacherCount; ++p) {
                used += teacher(p, h);
                EXPECT_EQ(d.TeacherSlot(p, h) != 0, teacher(p, h) == 1) << "teacher " << p << " at " << h;
            }
            EXPECT_EQ(d.TypeFreeRooms(1, h), d.RoomCount - used) << h;
            for (int a = 1; a <= d.RoomCount; ++a) EXPECT_EQ(d.RoomSlot(a, h) != 0, rooms(a, h) == 1) << h;
        }
        for (int x = 1; x <= d.ItemCount; ++x)
            for (int day = 1; day <= geo.CycleDays; ++day) {
                EXPECT_EQ(d.ItemDay(x, day), perDay(x, day)) << "item " << x << " day " << day;
                EXPECT_LE(perDay(x, day), d.ItemDay(x, 0)) << "cap of item " << x << " on day " << day;
            }
    }
};

// Group 1, teachers as given, one subject unless noted, cap 2.
Model::Row sub(int teacher, int subgroup, int subject = 1, int room = 0) {
    return {1, teacher, subject, subgroup, 2, room};
}

}  // namespace

TEST(PostPass, PairingMeetsInTheSlotVisitedFirst) {
    struct Case {
        const char* name;
        std::pair<int, int> first, second;  // (day, lesson) of subgroup 1 and of subgroup 2
        std::pair<int, int> met;
    };
    const std::vector<Case> cases = {
        {"subgroup 2 earlier in the day", {1, 3}, {2, 1}, {2, 1}},
        {"subgroup 1 earlier in the day", {2, 1}, {1, 3}, {2, 1}},
        {"same lesson number, earlier day", {3, 2}, {1, 2}, {1, 2}},
        {"same day", {2, 2}, {2, 1}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m(3, 4, {sub(1, 1), sub(2, 2)});
        m.put(1, c.first.first, c.first.second);
        m.put(2, c.second.first, c.second.second);
        planner::PairingPass(m.d, m.geo);
        EXPECT_EQ(m.at(c.met.first, c.met.second, 0), 1);
        EXPECT_EQ(m.at(c.met.first, c.met.second, 1), 2);
        int lessons = 0;
        for (int h = 1; h <= m.geo.CycleSlots; ++h) lessons += m.d.groupSlot(1, h, 0) != 0;
        EXPECT_EQ(lessons, 1) << "the other slot is left empty";
        m.expectConsistent();
    }
}

TEST(PostPass, PairingRefusesWhatCannotStudyInParallel) {
    struct Case {
        const char* name;
        std::vector<Model::Row> rows;
        bool banRooms;  // each row's mandatory classroom banned at the other row's slot
    };
    const std::vector<Case> cases = {
        {"a whole-group lesson of the subject", {sub(1, 1), sub(2, 0)}, false},
        {"the same subgroup", {sub(1, 1), sub(2, 1)}, false},
        {"another subject", {sub(1, 1), sub(2, 2, 7)}, false},
        {"one teacher for both", {sub(1, 1), sub(1, 2)}, false},
        {"each one's classroom banned at the other's slot", {sub(1, 1, 1, 4), sub(2, 2, 1, 3)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m(2, 4, c.rows);
        m.put(1, 1, 1);
        m.put(2, 2, 1);
        if (c.banRooms) {
            m.d.RoomOpen(3, m.slot(1, 1)) = 0;
            m.d.RoomOpen(4, m.slot(2, 1)) = 0;
        }
        planner::PairingPass(m.d, m.geo);
        EXPECT_EQ(m.at(1, 1), 1);
        EXPECT_EQ(m.at(2, 1), 2);
        EXPECT_EQ(m.at(1, 1, 1), 0);
        m.expectConsistent();
    }
}

TEST(PostPass, PartnerTakesItsMandatoryClassroomAlong) {
    Model m(2, 4, {sub(1, 1), sub(2, 2, 1, 3)});
    m.put(1, 1, 1);
    m.put(2, 2, 1);
    planner::PairingPass(m.d, m.geo);
    EXPECT_EQ(m.at(1, 1, 1), 2);
    EXPECT_EQ(m.d.RoomSlot(3, m.slot(1, 1)), 2);
    EXPECT_EQ(m.d.RoomSlot(3, m.slot(2, 1)), 0);
    m.expectConsistent();
}

TEST(PostPass, MoreSubgroupsGatherInSubgroupOrder) {
    Model m(3, 4, {sub(1, 3), sub(2, 1), sub(3, 2)}, 4, 3);
    m.put(1, 1, 1);
    m.put(2, 2, 2);
    m.put(3, 3, 1);
    planner::PairingPass(m.d, m.geo);
    EXPECT_EQ((std::vector<int>{m.at(1, 1, 0), m.at(1, 1, 1), m.at(1, 1, 2), m.at(1, 1, 3)}),
              (std::vector<int>{2, 3, 1, 0}));
    m.expectConsistent();
}

TEST(PostPass, CompactionFillsEarlierSlotsOnlyWhereItMay) {
    struct Case {
        const char* name;
        int days, lessons;
        std::vector<Model::Row> rows;
        std::vector<std::tuple<int, int, int, int>> placed;  // item, day, lesson, line
        std::function<void(Model&)> prepare;
        std::vector<std::tuple<int, int, int, int>> expected;  // item, day, lesson, line after
    };
    const std::vector<Case> cases = {
        {"a late lesson moves to the first", 2, 4, {sub(1, 0)}, {{1, 1, 3, 0}}, [](Model&) {}, {{1, 1, 1, 0}}},
        {"a banned first slot is never filled",
         2,
         4,
         {sub(1, 0)},
         {{1, 1, 3, 0}},
         [](Model& m) {
             m.d.GroupOpen(1, m.slot(1, 1)) = 0;
             m.d.GroupOpen(1, m.slot(2, 1)) = 0;
         },
         {{1, 1, 2, 0}}},
        {"a pair moves whole",
         2,
         4,
         {sub(1, 1), sub(2, 2)},
         {{1, 1, 2, 0}, {2, 1, 2, 1}},
         [](Model&) {},
         {{1, 1, 1, 0}, {2, 1, 1, 1}}},
        // Teacher 2 teaches group 2 in the first slot.
        {"a pair whose second lesson does not fit stays",
         1,
         4,
         {sub(1, 1), sub(2, 2), {2, 2, 1, 0, 2, 0}},
         {{1, 1, 2, 0}, {2, 1, 2, 1}, {3, 1, 1, 0}},
         [](Model&) {},
         {{1, 1, 2, 0}, {2, 1, 2, 1}}},
        {"one lesson a day: nothing to do",
         3,
         1,
         {sub(1, 0), sub(2, 0)},
         {{1, 3, 1, 0}, {2, 2, 1, 0}},
         [](Model&) {},
         {{1, 3, 1, 0}, {2, 2, 1, 0}}},
        // Day 1 is empty: its first slot takes the last lesson of day 2 only while the item's cap allows.
        {"a move to another day below the cap",
         2,
         4,
         {{1, 1, 1, 0, 1, 0}, sub(2, 0, 2)},
         {{1, 2, 2, 0}, {2, 2, 1, 0}},
         [](Model&) {},
         {{1, 1, 1, 0}, {2, 2, 1, 0}}},
        {"a move to another day at the cap",
         2,
         4,
         {{1, 1, 1, 0, 1, 0}, sub(2, 0, 2)},
         {{1, 2, 2, 0}, {2, 2, 1, 0}},
         [](Model& m) { m.d.ItemDay(1, 1) = 1; },  // item 1 has its one lesson a day on day 1 already
         {{1, 2, 2, 0}, {2, 2, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m(c.days, c.lessons, c.rows);
        for (auto [x, day, lesson, line] : c.placed) m.put(x, day, lesson, line);
        c.prepare(m);
        planner::CompactionPass(m.d, m.geo);
        for (auto [x, day, lesson, line] : c.expected) EXPECT_EQ(m.at(day, lesson, line, m.d.Items(ItemGroup, x)), x);
    }
}

// Two lone subgroup lessons of a subject: fetching the subgroup-2 lesson beside the subgroup-1 lesson of day 2
// opens a gap in the middle of day 1, so the group's later lesson of day 1 moves into it and the pair forms. When
// no lesson of the group can take the slot either move vacates (the teacher of its other two lessons teaches
// another group in both), the two lessons stay apart: the group's days never get a gap or a late start.
TEST(PostPass, PairingClosesTheGapItOpensOrStaysApart) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "no lesson can close the gap" : "the day's last lesson closes it");
        Model m(2, 4,
                {sub(1, 0, 5),
                 sub(2, 2),
                 sub(3, 0, 6),
                 sub(4, 1),
                 sub(blocked ? 3 : 5, 0, 8),
                 {2, 3, 9, 0, 2, 0},
                 {2, 7, 10, 0, 1, 0}});
        m.put(1, 1, 1);
        m.put(2, 1, 2);
        m.put(3, 1, 3);
        m.put(4, 2, 1);
        m.put(5, 2, 2);
        if (blocked) {
            m.put(6, 1, 2);
            m.put(6, 2, 1);
            m.put(7, 1, 1);
        }
        planner::PairingPass(m.d, m.geo);
        if (blocked) {
            EXPECT_EQ(m.at(1, 2), 2);
            EXPECT_EQ(m.at(2, 1), 4);
            EXPECT_EQ(m.at(2, 1, 1), 0);
        } else {
            EXPECT_EQ(m.at(2, 1, 0), 4);
            EXPECT_EQ(m.at(2, 1, 1), 2);
            EXPECT_EQ(m.at(1, 2), 3);
            EXPECT_EQ(m.at(1, 3), 0);
        }
        const planner::DayShape shape = planner::MeasureDays(m.d, m.geo);
        EXPECT_EQ(shape.gapDays, 0);
        EXPECT_EQ(shape.lateStarts, 0);
        m.expectConsistent();
    }
}

// A gap that compaction cannot close (the day's later lesson has its teacher busy in the gap with another group)
// (other group's day 2 closed, so it keeps that teacher there) is closed by the last lesson of another day; a
// subgroup-1 lesson alone between two whole-group lessons moves to the end of the day, so that subgroup 2's day
// has no gap.
TEST(PostPass, LeftoverGapsAndSubgroupGapsAreClosed) {
    {
        SCOPED_TRACE("a gap filled from another day");
        Model m(2, 3,
                {sub(1, 0, 5), sub(2, 0, 6), sub(3, 0, 7), sub(4, 0, 8), {2, 5, 9, 0, 1, 0}, {2, 2, 10, 0, 1, 0}});
        m.put(1, 1, 1);
        m.put(2, 1, 3);
        m.put(3, 2, 1);
        m.put(4, 2, 2);
        m.put(5, 1, 1);
        m.put(6, 1, 2);
        for (int lesson = 1; lesson <= 3; ++lesson) m.d.GroupOpen(2, m.slot(2, lesson)) = 0;
        planner::PostPass(m.d, m.geo);
        EXPECT_EQ(m.at(1, 2), 4);
        EXPECT_EQ(planner::MeasureDays(m.d, m.geo).gapDays, 0);
        m.expectConsistent();
    }
    {
        SCOPED_TRACE("a lone subgroup lesson moved to the end of the day");
        Model m(1, 3, {sub(1, 0, 5), sub(2, 1), sub(3, 0, 6), sub(4, 2)});
        m.put(1, 1, 1);
        m.put(2, 1, 2);
        m.put(3, 1, 3);
        planner::PostPass(m.d, m.geo);
        EXPECT_EQ(m.at(1, 1), 1);
        EXPECT_EQ(m.at(1, 2), 3);
        EXPECT_EQ(m.at(1, 3), 2);
        m.expectConsistent();
    }
}

// Seeded random timetables of two groups as the search might leave them: the post-pass keeps every array
// in step and never raises the number of days with a gap or with a late first lesson.
TEST(PostPass, NeverWorsensTheDaysOfGeneratedTimetables) {
    std::mt19937 random(20261212);
    int improved = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Model::Row> rows;
        for (int g = 1; g <= 2; ++g)
            for (int k = 0; k < 6; ++k) {
                const int subgroup = k < 2 ? 1 : k < 4 ? 2 : 0;
                rows.push_back({g, 1 + static_cast<int>(random() % 6), 1 + k % 2, subgroup,
                                1 + static_cast<int>(random() % 2),
                                random() % 4 == 0 ? 1 + static_cast<int>(random() % 3) : 0});
            }
        Model m(4, 4, rows, 3);
        for (int h = 1; h <= m.geo.CycleSlots; ++h)
            if (random() % 5 == 0) m.d.GroupOpen(1 + random() % 2, h) = 0;
        // Place each item a few times wherever it fits, subgroups alone or beside their partner subgroup.
        for (int x = 1; x <= m.d.ItemCount; ++x)
            for (int n = 0; n < 3; ++n) {
                const int day = 1 + random() % 4, lesson = 1 + random() % 4, h = m.slot(day, lesson);
                const int g = m.d.Items(ItemGroup, x), p = m.d.Items(ItemTeacher, x), a = m.d.Items(ItemRoom, x);
                if (m.d.TeacherSlot(p, h) || m.d.GroupOpen(g, h) == 0 || m.d.TypeFreeRooms(1, h) == 0 ||
                    m.d.ItemDay(x, day) >= m.d.ItemDay(x, 0) || (a > 0 && m.d.RoomSlot(a, h)))
                    continue;
                const int first = m.at(day, lesson, 0, g), second = m.at(day, lesson, 1, g);
                if (first == 0) {
                    m.put(x, day, lesson, 0);
                } else if (second == 0 && m.d.Items(ItemSubgroup, first) == 1 && m.d.Items(ItemSubgroup, x) == 2 &&
                           m.d.Items(ItemSubject, first) == m.d.Items(ItemSubject, x)) {
                    m.put(x, day, lesson, 1);
                }
            }
        m.expectConsistent();
        const planner::DayShape before = planner::MeasureDays(m.d, m.geo);
        planner::PostPass(m.d, m.geo);
        const planner::DayShape after = planner::MeasureDays(m.d, m.geo);
        EXPECT_LE(after.gapDays, before.gapDays) << "trial " << trial;
        EXPECT_LE(after.lateStarts, before.lateStarts) << "trial " << trial;
        m.expectConsistent();
        if (after.gapDays + after.lateStarts < before.gapDays + before.lateStarts) ++improved;
        if (HasFailure()) break;
    }
    EXPECT_GT(improved, 100);
}
