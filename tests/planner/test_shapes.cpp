// The builder on small institutions of real shapes (full weeks, groups with several subgroups, teachers and a
// classroom type at 100 %, heavy bans, a two-week cycle, subgroups in classrooms of their own), each generated
// with a planted timetable: the whole run composes and saves them, and the saved lessons pass a check of their
// own against the workload and the bans. A shape whose one group has more lessons than free slots ends at the
// failure exit naming the group.
#include <gtest/gtest.h>

#include <QDate>
#include <QHashSeed>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <tuple>

#include "../../bench/plannershapes.h"
#include "data/counted.h"
#include "data/utils.h"
#include "planner/oldbuilder.h"
#include "planner/postpass.h"
#include "planner/steps.h"
#include "planner_fixture.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;
using plannershapes::Kind;

namespace {

class Shapes : public PlannerDb {
public:
    // With `ownRoomsBanned`, the first row of every fourth group takes a classroom of its type as its own (each
    // another one), which is banned at one lesson; the type keeps its other classrooms there. With
    // `sharedRoomGroups`, a whole-group row of each of that many groups is planted in one classroom, its mandatory one.
    plannershapes::Shape make(Kind kind, quint64 seed, bool ownRoomsBanned = false, int sharedRoomGroups = 0,
                              bool small = true) {
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        plannershapes::Size size = plannershapes::SizeOf(kind, seed, small);
        size.sharedRoomGroups = sharedRoomGroups;
        plannershapes::Shape shape = plannershapes::Make(size);
        std::set<int> groups, rooms;
        for (plannershapes::Row& r : shape.rows) {
            if (!ownRoomsBanned || r.room != 0 || r.group % 4 != 1 || !groups.insert(r.group).second) continue;
            for (int a = 1; a <= shape.rooms && r.room == 0; ++a)
                if (shape.roomType[a] == r.type && rooms.insert(a).second) r.room = a;
            if (r.room != 0)
                shape.bans.push_back({1 + r.room % shape.size.days, 1 + r.room % shape.size.lessons, 0, 0, r.room});
        }
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
        return shape;
    }

    plannershapes::Shape makePaired(quint64 seed) {
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        const plannershapes::Shape shape = plannershapes::MakePaired(plannershapes::PairedSizeOf(seed, true));
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
        return shape;
    }

    // The saved lessons of project 1 against the workload, the shape's bans and classrooms, read from the
    // database alone: every row its planned count (at most that when the timetable is partial); the row's
    // teacher, group and subgroup, its mandatory classroom and a classroom of its type; no teacher or classroom
    // twice in a slot; a group's slot holding one lesson or two lessons of one subject for two different
    // subgroups (with `manySubgroups`, the lessons of one subject for as many different subgroups, as the
    // post-pass fetches them); nothing on a ban.
    void checkSaved(const plannershapes::Shape& shape, bool partial = false, bool manySubgroups = false) {
        const int days = shape.size.days;
        struct RowOf {
            int teacher, group, type, room, subgroup, subject, ch;
        };
        std::map<int, RowOf> rows;
        {
            auto rs =
                DB->OpenRecordset("SELECT IDN, IDP, IDG, IDT, IDA, IDGG, IDD, CH FROM SPNAGR", dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext())
                rows[rs->value(0).toInt()] = {rs->value(1).toInt(), rs->value(2).toInt(), rs->value(3).toInt(),
                                              rs->value(4).toInt(), rs->value(5).toInt(), rs->value(6).toInt(),
                                              rs->value(7).toInt()};
        }
        std::set<std::tuple<int, int, int, int>> banned;  // (kind 0 teacher 1 group 2 room, who, day, lesson)
        for (const plannershapes::Ban& b : shape.bans)
            for (int u = 1; u <= shape.size.lessons; ++u) {
                if (b.ur != 255 && b.ur != u) continue;
                if (b.teacher) banned.insert({0, b.teacher, b.day, u});
                if (b.group) banned.insert({1, b.group, b.day, u});
                if (b.room) banned.insert({2, b.room, b.day, u});
            }
        std::map<int, int> placed;
        std::map<std::tuple<int, int, int>, int> teacherAt, roomAt;
        std::map<std::tuple<int, int, int>, std::vector<int>> groupAt;
        const QDate cycleStart(1999, 9, 6);
        auto rs = DB->OpenRecordset("SELECT DAT, UR, IDP, IDG, IDGG, IDA, IDN FROM UROKI WHERE IDR=1 AND ZP=False",
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int offset = static_cast<int>(cycleStart.daysTo(rs->value(0).toDateTime().date()));
            const int day = offset / 7 * days + offset % 7 + 1, ur = rs->value(1).toInt();
            const int idp = rs->value(2).toInt(), idg = rs->value(3).toInt(), idgg = rs->value(4).toInt(),
                      ida = rs->value(5).toInt(), idn = rs->value(6).toInt();
            ASSERT_TRUE(rows.count(idn)) << "a lesson without its row";
            const RowOf& r = rows[idn];
            ++placed[idn];
            EXPECT_EQ(idp, r.teacher);
            EXPECT_EQ(idg, r.group);
            EXPECT_EQ(idgg, r.subgroup);
            ASSERT_GE(ida, 1) << "a lesson without a classroom";
            EXPECT_EQ(shape.roomType[ida], r.type) << "classroom of another type";
            if (r.room) {
                EXPECT_EQ(ida, r.room) << "mandatory classroom not kept";
            }
            EXPECT_EQ(++teacherAt[std::make_tuple(idp, day, ur)], 1)
                << "teacher clash, day " << day << " lesson " << ur;
            EXPECT_EQ(++roomAt[std::make_tuple(ida, day, ur)], 1) << "classroom clash, day " << day << " lesson " << ur;
            groupAt[{idg, day, ur}].push_back(idn);
            EXPECT_FALSE(banned.count({0, idp, day, ur}) || banned.count({1, idg, day, ur}) ||
                         banned.count({2, ida, day, ur}))
                << "a lesson on a ban, day " << day << " lesson " << ur;
        }
        for (const auto& [slot, lessons] : groupAt) {
            if (!manySubgroups) {
                ASSERT_LE(lessons.size(), 2u) << "three lessons of a group in one slot";
            }
            std::set<int> subgroups;
            for (const int idn : lessons) {
                const RowOf &a = rows[lessons[0]], &b = rows[idn];
                EXPECT_TRUE(lessons.size() == 1 ||
                            (b.subgroup > 0 && subgroups.insert(b.subgroup).second && a.subject == b.subject))
                    << "group clash, group " << std::get<0>(slot);
            }
        }
        for (const auto& [idn, r] : rows) {
            if (partial) {
                EXPECT_LE(placed[idn], r.ch) << "row " << idn;
            } else {
                EXPECT_EQ(placed[idn], r.ch) << "row " << idn;
            }
        }
    }
};

}  // namespace

// Small instances of each shape that the passes in their fixed orders did not finish: each kept stepping back
// until the time-limit question (the full week, the two-week cycle with subgroups, the long days, everything at
// 100 %), or ended at the failure exit although the planted timetable exists (subgroups in classrooms of their
// own). They are composed now, and what is saved passes the check: the repair search composes most of them; the
// passes themselves finish the two-week cycle with subgroups, the long days and one institution of own classrooms,
// now that their look-ahead counts the slots the subgroups of a subject need.
TEST_F(Shapes, InstancesTheFixedOrdersDidNotFinishAreComposed) {
    const struct Case {
        Kind kind;
        quint64 seed;
        int startedOver, repaired;
    } cases[] = {
        {Kind::FullWeeks, 3, 1, 1}, {Kind::TwoWeekSubgroups, 1, 1, 0}, {Kind::LongDays, 3, 0, 0},
        {Kind::AllFull, 6, 1, 1},   {Kind::OwnRooms, 4, 1, 1},         {Kind::OwnRooms, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(plannershapes::NameOf(c.kind)) + " seed " + std::to_string(c.seed));
        const plannershapes::Shape shape = make(c.kind, c.seed);
        RecordingHost host;
        ui::Script s{ui::button(ui::vbOK)};
        Builder b(0, 1, {}, host);
        ASSERT_EQ(b.Run(), RunEnd::Placed) << host.lines.join('\n').toStdString();
        EXPECT_EQ(b.counts().startedOver, c.startedOver);
        EXPECT_EQ(b.counts().repaired, c.repaired);
        checkSaved(shape);
        if (HasFailure()) break;
    }
}

// One group of the full-week shape is banned at a slot of its planted timetable: it has one lesson more than free
// slots. The run ends at once at the failure exit, naming the group, with nothing saved and no time-limit question.
TEST_F(Shapes, AGroupWithMoreLessonsThanFreeSlotsEndsAtTheFailureExit) {
    const plannershapes::Shape shape = make(Kind::NoTimetable, 1);
    RecordingHost host;
    ui::Script s{ui::button(ui::vbOK)};
    Builder b(0, 1, {}, host);
    EXPECT_EQ(b.Run(), RunEnd::Impossible);
    const QString name = QStringLiteral("Для группы Группа %1 ").arg(shape.size.impossibleGroup);
    EXPECT_TRUE(std::any_of(host.lines.begin(), host.lines.end(), [&](const QString& l) { return l.startsWith(name); }))
        << host.lines.join('\n').toStdString();
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt(), 0);
}

namespace {
// A builder with the repair search open to the test.
struct OpenRepair : Builder {
    using Builder::Builder;
    using Builder::repairSteps;
    using Builder::startRepair;
    void passOver(bool on) { repairPassOver_ = on; }
    // The stages before the search, then the repair started from the tables they leave (copied into `start`,
    // which the repair's steps read); null when a stage refused.
    std::shared_ptr<planner::Repair> prepareRepair(planner::WorkData& start) {
        Start();
        if (!Prepare()) return nullptr;
        Availability();
        if (Capacities() != RunEnd::Prepared) return nullptr;
        start = data();
        return startRepair(start);
    }
    // The search keeps what each placement lowered; outside it the table is made here.
    void installRepair(const planner::Repair& r, const planner::WorkData& start) {
        lowered_.assign(d_.GroupSlot.size(), 0);
        Builder::installRepair(r, start);
    }
};
}  // namespace

// The repair search's state is a clash-free partial timetable at every step: stopped after a few steps (as when
// the user stops the run and keeps what is placed) and after enough steps to place everything, what it puts into
// the run's tables has no teacher, classroom or group clash, keeps the types' free classrooms and the per-day
// caps, and each row's lessons placed and left add up to its planned count. Among the institutions, some where
// groups and teachers apart share one mandatory classroom, so that the classroom alone is in a step's way.
TEST_F(Shapes, RepairStateIsAClashFreeTimetableAtEveryStep) {
    const struct Case {
        Kind kind;
        quint64 seed;
        int sharedRoomGroups = 0;
    } cases[] = {{Kind::AllFull, 6}, {Kind::AllFull, 6, 5}, {Kind::AllFull, 2, 5}, {Kind::CollegeFull, 3, 8}};
    for (const Case& c : cases) {
        make(c.kind, c.seed, false, c.sharedRoomGroups);
        for (const qint64 steps : {25, 100000}) {
            SCOPED_TRACE(std::string(plannershapes::NameOf(c.kind)) + " seed " + std::to_string(c.seed) +
                         (c.sharedRoomGroups > 0 ? ", a shared classroom, " : ", ") + std::to_string(steps) + " steps");
            RecordingHost host;
            OpenRepair b(0, 1, {}, host);
            planner::WorkData start;
            const std::shared_ptr<planner::Repair> r = b.prepareRepair(start);
            ASSERT_TRUE(r);
            const int done = b.repairSteps(*r, start, steps);
            b.installRepair(*r, start);
            const planner::WorkData& d = b.data();
            const planner::Geometry& geo = b.geometry();
            std::map<int, int> placed;
            std::map<std::pair<int, int>, int> perDay;
            for (int h = 1; h <= geo.CycleSlots; ++h) {
                std::map<int, int> teachers, rooms, types;
                for (int g = 1; g <= d.GroupCount; ++g) {
                    const int p0 = d.groupSlot(g, h, 0), p1 = d.groupSlot(g, h, 1);
                    if (p0 == 0) {
                        EXPECT_EQ(p1, 0);
                        continue;
                    }
                    EXPECT_NE(start.GroupOpen(g, h), 0) << "a lesson in a closed slot";
                    const int x = d.GroupItems(g, p0), y = p1 ? d.GroupItems(g, p1) : 0;
                    if (y != 0) {
                        EXPECT_EQ(d.Items(planner::ItemSubgroup, x), 1);
                        EXPECT_NE(d.Items(planner::ItemSubgroup, y), 0);
                        EXPECT_EQ(d.Items(planner::ItemSubject, x), d.Items(planner::ItemSubject, y));
                    }
                    for (const int z : {x, y}) {
                        if (z == 0) continue;
                        ++placed[z];
                        ++perDay[{z, planner::dayOfSlot(geo, h)}];
                        const int t = d.Items(planner::ItemTeacher, z), a = d.Items(planner::ItemRoom, z);
                        EXPECT_EQ(++teachers[t], 1) << "teacher clash at " << h;
                        EXPECT_NE(start.TeacherOpen(t, h), 0) << "a teacher's ban at " << h;
                        EXPECT_EQ(d.TeacherSlot(t, h), z);
                        if (a > 0) {
                            EXPECT_EQ(++rooms[a], 1) << "classroom clash at " << h;
                            EXPECT_NE(start.RoomOpen(a, h), 0);
                        }
                        ++types[d.Items(planner::ItemType, z)];
                    }
                }
                for (auto [t, used] : types)
                    EXPECT_LE(used, start.TypeFreeRooms(t, h)) << "type over its rooms at " << h;
            }
            for (auto [key, count] : perDay) EXPECT_LE(count, d.ItemDay(key.first, 0));
            int left = 0;
            for (int x = 1; x <= d.ItemCount; ++x) {
                EXPECT_EQ(placed[x] + d.Items(planner::ItemLeft, x), start.Items(planner::ItemLeft, x)) << "item " << x;
                left += d.Items(planner::ItemLeft, x);
            }
            EXPECT_EQ(done == 1, left == 0);
            if (steps == 100000) {
                EXPECT_EQ(done, 1);
            } else {
                EXPECT_GT(left, 0);
            }
        }
    }
}

namespace {
// A builder that notes every step of its repair search: the lesson drawn, the slot it took and who made way.
struct StepNotingBuilder : OpenRepair {
    StepNotingBuilder(planner::Host& host, bool kept, bool anyPartner, int doSost = 0)
        : OpenRepair(doSost, 1, {}, host) {
        repairKept_ = kept;
        anyPartner_ = anyPartner;
    }
    std::vector<std::vector<int>> steps;
    void repairStepped(int u, int h, std::span<const int> displaced) override {
        std::vector<int> noted{u, h};
        noted.insert(noted.end(), displaced.begin(), displaced.end());
        steps.push_back(std::move(noted));
    }
};
}  // namespace

// The repair passes over a slot whose clashes alone cost more than the best slot so far, drawing at once what
// its classroom-type pick would have drawn. Its steps are those that count every slot in full: after a few steps and
// after enough to place everything, the same lessons stand in the same slots, on institutions where a classroom
// type runs out (the pick draws there) and where teachers are shared across many groups.
TEST_F(Shapes, TheRepairPassingOverDearSlotsTakesTheStepsOfTheFullCount) {
    const std::pair<Kind, quint64> cases[] = {{Kind::AllFull, 6}, {Kind::CollegeFull, 1}, {Kind::College, 2}};
    for (const auto& [kind, seed] : cases) {
        make(kind, seed);
        for (const qint64 steps : {300, 100000}) {
            SCOPED_TRACE(std::string(plannershapes::NameOf(kind)) + " seed " + std::to_string(seed) + ", " +
                         std::to_string(steps) + " steps");
            std::vector<int> cells[2];
            std::vector<std::vector<int>> noted[2];
            int done[2] = {};
            for (const bool passOver : {true, false}) {
                RecordingHost host;
                StepNotingBuilder b(host, true, true);
                b.passOver(passOver);
                planner::WorkData start;
                const std::shared_ptr<planner::Repair> r = b.prepareRepair(start);
                ASSERT_TRUE(r);
                done[passOver] = b.repairSteps(*r, start, steps);
                b.installRepair(*r, start);
                cells[passOver] = b.data().GroupSlot;
                noted[passOver] = std::move(b.steps);
                ASSERT_TRUE(cells[passOver] != start.GroupSlot) << "nothing placed";
            }
            EXPECT_EQ(done[1], done[0]);
            EXPECT_TRUE(cells[1] == cells[0]) << "the placements part";
            const auto [passing, counted] =
                std::mismatch(noted[1].begin(), noted[1].end(), noted[0].begin(), noted[0].end());
            EXPECT_TRUE(passing == noted[1].end() && counted == noted[0].end())
                << "the steps part at step " << passing - noted[1].begin() << " of " << noted[1].size();
        }
    }
}

// A repair step walks only the slots its lesson's item may take at all, listed when the repair starts, reads the
// tabu list by a count per (item, slot), asks whether a lesson may share its group's slot only of an item that may
// share one at all, reads the weights of the lessons in the way where they are kept per lesson, the lessons of a
// classroom type at a slot from the chain and count kept of them, and its row's lessons on the day only where they
// reach the cap. Its steps are those that ask every slot, read the list, ask every time, read each weight through the
// lesson's item, find the type's lessons among all the lessons in the order they were placed and count the day's
// lessons always: step by step the same lesson drawn, put in the same slot, the same lessons making way, over whole
// repair searches on institutions with bans, a classroom type that runs out, classrooms of their own, mandatory
// classrooms banned at a slot where their type has others, teachers shared across many groups, subgroups side
// by side (any further subgroup beside the first, or only its partner), rows allowed a lesson more a day (where a
// lesson of the row in the way at the slot leaves the day below the cap, or not), one mandatory classroom of
// groups and teachers apart, and a timetable completed where every other lesson of a whole run stays (a row's day
// at its cap by lessons no step may take out).
TEST_F(Shapes, TheRepairWalkingTheOpenSlotsTakesTheStepsOfEverySlotAsked) {
    const struct Case {
        Kind kind;
        quint64 seed;
        bool ownRoomsBanned = false, anyPartner = true;
        int dayLimit = 0, sharedRoomGroups = 0;
        bool completing = false;
    } cases[] = {{Kind::AllFull, 6},
                 {Kind::AllFull, 2},
                 {Kind::CollegeFull, 1},
                 {Kind::CollegeFull, 3},
                 {Kind::College, 2, true},
                 {Kind::OwnRooms, 4},
                 {Kind::FullWeeks, 3},
                 {Kind::OwnRooms, 4, false, false},
                 {Kind::CollegeSubgroups, 1},
                 {Kind::AllFull, 6, false, true, 1},
                 {Kind::AllFull, 2, false, true, 1},
                 {Kind::CollegeFull, 1, false, true, 1},
                 {Kind::CollegeFull, 3, false, true, 0, 8},
                 {Kind::CollegeFull, 1, false, true, 0, 0, true},
                 {Kind::CollegeFull, 3, false, true, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(plannershapes::NameOf(c.kind)) + " seed " + std::to_string(c.seed) +
                     (c.anyPartner ? "" : ", partners only") +
                     (c.dayLimit > 0 ? ", day limit raised by " + std::to_string(c.dayLimit) : "") +
                     (c.sharedRoomGroups > 0 ? ", a shared classroom" : "") + (c.completing ? ", completing" : ""));
        make(c.kind, c.seed, c.ownRoomsBanned, c.sharedRoomGroups);
        if (c.dayLimit > 0) setRasp("URPR_DAY", c.dayLimit);
        if (c.completing) {
            RecordingHost host;
            ui::Script s{ui::button(ui::vbOK)};
            Builder whole(0, 1, {}, host);
            ASSERT_EQ(whole.Run(), RunEnd::Placed);
            DB->Execute("DELETE FROM UROKI WHERE ZP=False AND ID Mod 2 = 0;");
        }
        std::vector<std::vector<int>> steps[2];
        for (const bool kept : {true, false}) {
            RecordingHost host;
            StepNotingBuilder b(host, kept, c.anyPartner, c.completing ? 1 : 0);
            planner::WorkData start;
            const std::shared_ptr<planner::Repair> r = b.prepareRepair(start);
            ASSERT_TRUE(r);
            b.repairSteps(*r, start, 100000);
            steps[kept] = std::move(b.steps);
        }
        ASSERT_GT(steps[1].size(), 100u);
        const auto [kept, asked] = std::mismatch(steps[1].begin(), steps[1].end(), steps[0].begin(), steps[0].end());
        EXPECT_TRUE(kept == steps[1].end() && asked == steps[0].end())
            << "the steps part at step " << kept - steps[1].begin() << " of " << steps[1].size();
    }
}

namespace {
constexpr qint64 kMinute = 60 * 1000;

// A builder that tells whether its repair search has begun.
struct WatchedBuilder : Builder {
    using Builder::Builder;
    bool repairing() const { return repair_ != nullptr; }
};

// A clock that stands still until the repair search has begun and then moves a minute at every reading, so
// that the time-limit question comes in the repair's first turn, at its check after 256 steps. Each question
// notes how many protocol lines stood before it.
struct RepairClockHost : RecordingHost {
    const WatchedBuilder* builder = nullptr;
    qint64 now = 0;
    std::vector<qsizetype> linesBeforeQuestion;
    qint64 Clock() override {
        if (builder != nullptr && builder->repairing()) now += kMinute;
        return now;
    }
    int Ask(const QString& text, int style) override {
        linesBeforeQuestion.push_back(lines.size());
        return RecordingHost::Ask(text, style);
    }
};

struct SavedLesson {
    QString dat;
    int ur, idp, idg, idgg, ida, idn, zp;
    bool operator==(const SavedLesson&) const = default;
};
std::vector<SavedLesson> timetableRows() {
    std::vector<SavedLesson> out;
    auto rs =
        DB->OpenRecordset("SELECT DAT, UR, IDP, IDG, IDGG, IDA, IDN, ZP FROM UROKI ORDER BY ID", dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({rs->value(0).toString(), rs->value(1).toInt(), rs->value(2).toInt(), rs->value(3).toInt(),
                       rs->value(4).toInt(), rs->value(5).toInt(), rs->value(6).toInt(), rs->value(7).toInt()});
    return out;
}
}  // namespace

// The user stops the run at the time-limit question while the repair search is taking its turn. The failure
// report comes first, naming what the passes before the repair found short, then the question whether to save
// the partial timetable. Declined, nothing is written: the timetable table holds the bans and nothing else.
// Kept, the repair's partial timetable is saved, and what the database holds passes the check of its own.
TEST_F(Shapes, StoppedDuringARepairTurn) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const plannershapes::Shape shape = make(Kind::AllFull, 6);
        const std::vector<SavedLesson> before = timetableRows();
        RepairClockHost host;
        ui::Script s{ui::button(ui::vbNo), ui::button(keep ? ui::vbYes : ui::vbNo), ui::button(ui::vbOK)};
        WatchedBuilder b(0, 1, {}, host);
        host.builder = &b;
        EXPECT_EQ(b.Run(), keep ? RunEnd::Placed : RunEnd::NotSaved) << host.lines.join('\n').toStdString();
        EXPECT_TRUE(b.PartialSave);
        EXPECT_EQ(b.counts().startedOver, 1);
        EXPECT_GT(b.counts().repairSteps, 0);
        EXPECT_EQ(b.counts().repaired, 0);
        const QStringList asked{"Затруднительно составить расписание. Продолжить расчет?",
                                "Сохранить частично составленное расписание?"};
        ASSERT_GE(s.asked().size(), 2u);
        EXPECT_EQ(s.messages().mid(0, 2), asked);
        // The report: at least one line between the search's opening and the save question.
        const qsizetype searching = host.lines.indexOf("Идет расчет основного расписания.");
        ASSERT_GE(searching, 0);
        ASSERT_EQ(host.linesBeforeQuestion.size(), s.asked().size());
        EXPECT_EQ(host.linesBeforeQuestion[0], searching + 1);
        const QStringList report = host.lines.mid(searching + 1, host.linesBeforeQuestion[1] - searching - 1);
        EXPECT_FALSE(report.isEmpty());
        // The worst items and teachers, the rows the stop leaves short, then what the counts show and the rows with
        // the least room.
        for (const QString& l : report)
            EXPECT_TRUE(l.startsWith("Не уложил") || l.startsWith("Не назначено ") || l.contains(" - не назначено ") ||
                        l.startsWith("Полное расписание за отведенное время не найдено") ||
                        l.startsWith("Полного расписания не существует") ||
                        l.startsWith("Меньше всего свободного времени у строк нагрузки ") ||
                        l.contains(QRegularExpression(" - \\d+ заняти[еяй]\\.$")))
                << l.toStdString();
        if (!keep) {
            EXPECT_EQ(s.asked().size(), 2u);
            EXPECT_EQ(host.lines.mid(host.linesBeforeQuestion[1]), QStringList{"Расписание не было сохранено."});
            EXPECT_EQ(timetableRows(), before);
            EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 0);
            continue;
        }
        EXPECT_EQ(s.messages(), asked + QStringList{"Расписание частично составлено и сохранено."});
        EXPECT_TRUE(host.lines.contains("Расчет расписания прерван."));
        const int saved = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt();
        EXPECT_GT(saved, 0);
        EXPECT_LT(saved, shape.lessons);
        checkSaved(shape, true);
    }
}

// Groups split into up to seven subgroups, each subject of the subgroups taught to subgroup 1 and to one to three
// further subgroups by different teachers, every group's day half closed, the two most divided groups at 100 % of
// their open slots. The search paired a subgroup-1 lesson only with the entry its list put right behind it, and
// the list could put a further subgroup ahead of its subgroup-1 entry: those groups needed more slots than they
// have, and the passes and the repair went on until the time-limit question. Now every lesson is placed. As the
// search leaves the tables, a group's slot holds one lesson, or a subgroup-1 lesson beside one lesson of another
// subgroup of its subject; what is saved passes the check.
TEST_F(Shapes, ManySubgroupsTaughtInPairsAreComposed) {
    for (const quint64 seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const plannershapes::Shape shape = makePaired(seed);
        {
            RecordingHost host;
            Builder b(0, 1, {}, host);
            b.Start();
            ASSERT_TRUE(b.Prepare());
            b.Availability();
            ASSERT_EQ(b.Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
            ASSERT_EQ(b.Search(), RunEnd::Placed);
            const planner::WorkData& d = b.data();
            const auto item = [&d](int g, int h, int line) {
                const int p = d.groupSlot(g, h, line);
                return p > 0 ? d.GroupItems(g, p) : 0;
            };
            for (int g = 1; g <= d.GroupCount; ++g)
                for (int h = 1; h <= b.geometry().CycleSlots; ++h) {
                    for (int line = 2; line <= d.MaxPgg; ++line) EXPECT_EQ(item(g, h, line), 0);
                    const int x = item(g, h, 0), y = item(g, h, 1);
                    if (y == 0) continue;
                    EXPECT_EQ(d.Items(planner::ItemSubgroup, x), 1) << "group " << g << " slot " << h;
                    EXPECT_GE(d.Items(planner::ItemSubgroup, y), 2) << "group " << g << " slot " << h;
                    EXPECT_EQ(d.Items(planner::ItemSubject, x), d.Items(planner::ItemSubject, y));
                }
        }
        RecordingHost host;
        ui::Script s{ui::button(ui::vbOK)};
        Builder b(0, 1, {}, host);
        ASSERT_EQ(b.Run(), RunEnd::Placed) << host.lines.join('\n').toStdString();
        checkSaved(shape, false, true);
        if (HasFailure()) break;
    }
}

namespace {
// A clock that stands still until the repair search has had its first turn and then moves a minute at every
// reading, so that the time-limit question comes when the second pass has taken over again from the repair, its
// tables far below what the repair reached. At the question it notes how many lessons the run's tables hold.
struct SecondPassClockHost : RecordingHost {
    const Builder* builder = nullptr;
    qint64 now = 0;
    int heldAtQuestion = -1;
    qsizetype linesAtSaveQuestion = -1;
    qint64 Clock() override {
        if (builder != nullptr && builder->counts().repairSteps != 0) now += kMinute;
        return now;
    }
    int Ask(const QString& text, int style) override {
        if (text.startsWith("Затруднительно") && heldAtQuestion < 0) {
            const planner::WorkData& d = builder->data();
            heldAtQuestion = 0;
            for (int g = 1; g <= d.GroupCount; ++g)
                for (int h = 1; h <= builder->geometry().CycleSlots; ++h)
                    for (int line = 0; line <= d.MaxPgg; ++line) heldAtQuestion += d.groupSlot(g, h, line) != 0;
        }
        if (text.startsWith("Сохранить частично")) linesAtSaveQuestion = lines.size();
        return RecordingHost::Ask(text, style);
    }
};

}  // namespace

// Institutions with no complete timetable (every group and the busiest teachers at 100 %, heavy bans, the per-day
// limit), stopped by the user in the second pass after a turn of the repair and kept: the saved timetable is the
// fullest placement the search reached, not the few lessons the second pass held at the question, and it holds at
// least 84 % of the lessons; the failure report before the save question gives each item the lessons it has left
// in that placement. One row can never have all its lessons (groups with subgroups), which no count shows. (A week
// that teachers' days off have overconstrained, some group-days that cannot be filled, is refused before the
// search: see AShortDayIsRefusedBeforeTheSearchAndComposedWithTheLimitRaised.) The seed is one whose search reaches
// the question; on seeds 2 to 10 the run ends at the failure exit first, always the same way for the same data.
TEST_F(Shapes, AStoppedRunKeepsTheFullestPlacementItReached) {
    const struct Case {
        const char* kind;
        quint64 seed;
    } cases[] = {{"overbooked", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " seed " + std::to_string(c.seed));
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        const plannershapes::Overbooked made = plannershapes::MakeOverbooked(c.seed, true);
        ASSERT_GE(made.second, 0);
        const plannershapes::Shape& shape = made.shape;
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
        SecondPassClockHost host;
        ui::Script s{ui::button(ui::vbNo), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        Builder b(0, 1, {}, host);
        host.builder = &b;
        ASSERT_EQ(b.Run(), RunEnd::Placed) << host.lines.join('\n').toStdString();
        ASSERT_GE(host.heldAtQuestion, 0) << "not stopped";
        EXPECT_EQ(s.messages().value(2), "Расписание частично составлено и сохранено.");
        const int saved = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt();
        EXPECT_EQ(saved, b.bestPlaced());
        EXPECT_GT(saved, host.heldAtQuestion);
        EXPECT_GE(saved * 100, shape.lessons * 84) << saved << " of " << shape.lessons;
        EXPECT_LT(saved, shape.lessons);
        checkSaved(shape, true);
        // The report's item lines: the lessons each names as left are those its row lacks in the saved timetable.
        const qsizetype searching = host.lines.indexOf("Идет расчет основного расписания.");
        ASSERT_GE(searching, 0);
        ASSERT_GT(host.linesAtSaveQuestion, searching);
        for (const QString& l : host.lines.mid(searching + 1, host.linesAtSaveQuestion - searching - 1)) {
            const QString head = QStringLiteral("Не уложилась по норме в день нагрузка: ");
            if (!l.startsWith(head)) continue;
            const QStringList parts = l.mid(head.size()).split(", ");
            ASSERT_EQ(parts.size(), 4) << l.toStdString();
            const int left = parts[3].section(' ', 0, 0).toInt();
            const int lacking = GetFieldValue(
                                    "SELECT n.CH - (SELECT Count(*) FROM UROKI u WHERE u.IDN=n.IDN AND u.IDR=1 AND "
                                    "u.ZP=False) AS k FROM ((SPNAGR n INNER JOIN SPGRUP g ON n.IDG=g.IDG) INNER JOIN "
                                    "SPPREP p ON n.IDP=p.IDP) INNER JOIN SPPRED d ON n.IDD=d.IDD WHERE g.NAIM=? AND "
                                    "p.FAMIO=? AND d.NAIM=?",
                                    "k", {parts[0], parts[1], parts[2]})
                                    .toInt();
            EXPECT_EQ(left, lacking) << l.toStdString();
        }
        if (HasFailure()) break;
    }
}

// Two runs on the same data give the same timetable, whatever the process did in between: the second run has
// another hash seed for every hash table the run makes and a heap that earlier allocations have left in another
// state. Both a run that composes (through the repair) and a run stopped and kept save the same lessons row for row,
// and end the same way.
TEST_F(Shapes, TheSameDataGiveTheSameTimetable) {
    const auto saved = [] {
        QStringList rows;
        auto rs = DB->OpenRecordset("SELECT IDN, DAT, UR, IDA FROM UROKI WHERE ZP=False ORDER BY IDN, DAT, UR, IDA",
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(rs->value(0).toInt())
                        .arg(rs->value(1).toDateTime().date().toString(Qt::ISODate))
                        .arg(rs->value(2).toInt())
                        .arg(rs->value(3).toInt());
        return rows;
    };
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped and kept" : "composed");
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        const plannershapes::Shape shape = stopped ? plannershapes::MakeOverbooked(1, true).shape
                                                   : plannershapes::Make(plannershapes::SizeOf(Kind::AllFull, 6, true));
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
        QStringList first;
        RunEnd firstEnd = RunEnd::Unexpected;
        std::vector<std::vector<int>> clutter;
        for (int run = 0; run < 2; ++run) {
            if (run == 0) {
                QHashSeed::setDeterministicGlobalSeed();
            } else {
                QHashSeed::resetRandomGlobalSeed();
                for (int k = 1; k <= 300; ++k) clutter.emplace_back(static_cast<size_t>(k * 37 % 1009), k);
            }
            SecondPassClockHost host;
            ui::Script s = stopped ? ui::Script{ui::button(ui::vbNo), ui::button(ui::vbYes), ui::button(ui::vbOK)}
                                   : ui::Script{ui::button(ui::vbOK)};
            Builder b(0, 1, {}, host);
            if (stopped) host.builder = &b;
            const RunEnd end = b.Run();
            ASSERT_EQ(end, RunEnd::Placed) << host.lines.join('\n').toStdString();
            if (run == 0) {
                first = saved();
                firstEnd = end;
                ASSERT_FALSE(first.isEmpty());
            } else {
                EXPECT_EQ(end, firstEnd);
                EXPECT_EQ(saved(), first);
            }
        }
    }
}

namespace {
// A builder that notes every order its second pass stores: the position and the list positions in their order. With
// `noted` 0 the lessons placed and taken back at the slot are not noted, and each turn sees everything its lists ask.
// With `inPlace` false a teacher free again has the groups that ask for it listed anew; with `lean` false the
// matching's searches recurse, it runs to its end for a group with one teacher listed too, and its teachers' phase
// walks the teachers until one may search with no less slack; with `cancel` false a lesson placed and taken back
// between two turns stays noted twice; with `oneWalk` false each part of the order walks the whole rotation; with
// `keepStored` false every order is written, whatever it was made from.
struct OrderNotingBuilder : Builder {
    OrderNotingBuilder(planner::Host& host, bool keepParts, size_t noted, bool inPlace = true, bool lean = true,
                       bool cancel = true, bool oneWalk = true, bool keepStored = true)
        : Builder(0, 1, {}, host) {
        keepOrderParts_ = keepParts;
        orderChangesNoted_ = noted;
        keepFreedInPlace_ = inPlace;
        leanMatching_ = lean;
        cancelOrderChanges_ = cancel;
        orderInOneWalk_ = oneWalk;
        keepStoredOrders_ = keepStored;
    }
    std::vector<std::vector<int>> orders;
    void orderStored(int g, int h) override {
        std::vector<int> noted{g, h};
        noted.insert(noted.end(), storedOrder(g, h), storedOrder(g, h) + d_.GroupItems(g, 0) + 1);
        orders.push_back(std::move(noted));
    }
};
}  // namespace

// The second pass keeps the parts of its matching that stay as they are while it works at one slot, through its steps
// back and forth there, and counts them again once a lesson is placed or taken back at another slot; the look-ahead
// keeps so which later groups must take a lesson at the slot and which of their items fitted there, and a wrong one
// sends the walk elsewhere. The orders it
// stores are those counted afresh at every position (the matching from tables in which no group has a teacher, not
// from the last one taken back), position by position, over whole searches in the second pass's
// order from the start (many steps back, at the same slot and across slots) on small institutions of several shapes,
// among them one where a mandatory classroom that an earlier group takes at a slot changes what a later one can take,
// and on a college of full size.
// The matching's searches walked as a loop, ended after the group's own search when it has one teacher listed, with
// its teachers' phase ending where the slack reaches the top, give the orders of the recursive searches run to the end
// and the walk up to the first teacher that may search with no less slack. The order
// made in one walk of the weekly rotation, its parts joined, is the order each of whose parts walks the rotation; an
// order kept where it was stored, made from the same teacher and rotation, is the order written again.
TEST_F(Shapes, TheOrderKeptAtASlotIsTheOrderCountedAfresh) {
    // All_full seed 5 has a teacher free again whose group lists before it a teacher whose first item's classroom
    // type is full there.
    // The full-size college has more than 64 groups: a teacher's groups take more than one word of its set.
    const struct {
        Kind kind;
        quint64 seed;
        bool small = true;
    } cases[] = {{Kind::FullWeeks, 1},     {Kind::FullWeeks, 2},   {Kind::TwoWeekSubgroups, 4},
                 {Kind::AllFull, 4},       {Kind::AllFull, 5},     {Kind::OwnRooms, 5},
                 {Kind::College, 1},       {Kind::CollegeFull, 1}, {Kind::CollegeSubgroups, 1},
                 {Kind::College, 1, false}};
    qint64 stepBacks = 0;
    for (const auto& [kind, seed, small] : cases) {
        SCOPED_TRACE(std::string(plannershapes::NameOf(kind)) + " seed " + std::to_string(seed) +
                     (small ? "" : " full size"));
        make(kind, seed, false, 0, small);
        // Counted afresh, kept following the lessons noted, kept seeing everything at each turn, kept following the
        // lessons noted with a teacher free again listed anew in every group that asks for it, kept following the
        // lessons noted with the recursive matching, kept following every lesson noted, those placed and taken back
        // between two turns too, kept with the order made part by part, kept with every order written.
        std::vector<std::vector<int>> orders[8];
        for (const int way : {0, 1, 2, 3, 4, 5, 6, 7}) {
            const bool keep = way != 0;
            RecordingHost host;
            OrderNotingBuilder b(host, keep, way == 2 ? 0 : 1024, way != 3, way != 4, way != 5, way != 6, way != 7);
            b.setFirstPassLimit(0);
            b.Start();
            ASSERT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
            b.Availability();
            ASSERT_EQ(b.Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
            b.Search();
            stepBacks += way == 1 ? b.counts().stepBacks : 0;
            orders[way] = std::move(b.orders);
        }
        ASSERT_FALSE(orders[0].empty());
        for (const int way : {1, 2, 3, 4, 5, 6, 7}) {
            const auto [kept, afresh] =
                std::mismatch(orders[way].begin(), orders[way].end(), orders[0].begin(), orders[0].end());
            EXPECT_TRUE(kept == orders[way].end() && afresh == orders[0].end())
                << (way == 1   ? "noted"
                    : way == 2 ? "seen"
                    : way == 3 ? "listed anew"
                    : way == 4 ? "recursive matching"
                    : way == 5 ? "every note followed"
                    : way == 6 ? "made part by part"
                               : "every order written")
                << ": the orders part at turn " << kept - orders[way].begin() << " of " << orders[way].size();
        }
    }
    EXPECT_GT(stepBacks, 1000);
}

namespace {
// A builder whose look-ahead keeps what it knows at a slot or asks afresh at every turn, noting every decision of its
// search: the order stored at each position of the second pass and the placement at every filled position once the
// search is done.
struct LookAheadBuilder : Builder {
    LookAheadBuilder(planner::Host& host, bool keepParts) : Builder(0, 1, {}, host) { keepLookAheadParts_ = keepParts; }
    std::vector<std::vector<int>> orders;
    void orderStored(int g, int h) override {
        std::vector<int> noted{g, h};
        noted.insert(noted.end(), storedOrder(g, h), storedOrder(g, h) + d_.GroupItems(g, 0) + 1);
        orders.push_back(std::move(noted));
    }
    // Every count of the search and the failure counters, in one row.
    std::vector<double> tally() const {
        const planner::SearchCounts& c = counts();
        std::vector<double> row{double(c.positions), double(c.placements),   double(c.stepBacks),
                                double(c.dayJumps),  double(c.teacherJumps), double(c.startedOver),
                                double(c.firstPass), double(c.repairSteps),  double(c.repaired)};
        for (const auto* fails : {&d_.TeacherFails, &d_.RoomFails, &d_.TypeFails, &d_.ItemFails})
            row.insert(row.end(), fails->begin(), fails->end());
        return row;
    }
};

// What a whole search decided: the orders it stored, its counts and failure counters, and its placements.
struct SearchRecord {
    std::vector<std::vector<int>> orders;
    std::vector<double> tally;
    std::vector<int> cells;
};

// A whole search to run: a shape and its seed, where the second pass and the repair begin (-1: where they would),
// and what of the shape is varied.
struct SearchCase {
    Kind kind;
    quint64 seed;
    qint64 firstPass = -1;
    qint64 repairAfter = -1;
    bool ownRoomsBanned = false;
    int sharedRoomGroups = 0;
};

// The case as a failure names it.
std::string nameOf(const SearchCase& c) {
    return std::string(plannershapes::NameOf(c.kind)) + " seed " + std::to_string(c.seed) +
           (c.firstPass == 0 ? ", the second pass from the start" : "") +
           (c.repairAfter >= 0 ? ", the repair early" : "") + (c.ownRoomsBanned ? ", own classrooms banned" : "") +
           (c.sharedRoomGroups > 0 ? ", a shared classroom" : "");
}

// Runs the stages before the search and the search of case `c` on `b` (whose host is `host`; `beforeSearch`, when
// given, just before the search), and keeps what it decided.
void recordSearch(LookAheadBuilder& b, RecordingHost& host, const SearchCase& c, SearchRecord& out,
                  const std::function<void()>& beforeSearch = {}) {
    b.setFirstPassLimit(c.firstPass);
    b.setRepairAfter(c.repairAfter);
    b.Start();
    ASSERT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
    b.Availability();
    ASSERT_EQ(b.Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
    if (beforeSearch) beforeSearch();
    b.Search();
    out.orders = std::move(b.orders);
    out.tally = b.tally();
    out.cells = b.data().GroupSlot;
}

// The two searches took the same steps.
void expectSameSearch(const SearchRecord& one, const SearchRecord& other) {
    const auto [a, b] = std::mismatch(one.orders.begin(), one.orders.end(), other.orders.begin(), other.orders.end());
    EXPECT_TRUE(a == one.orders.end() && b == other.orders.end())
        << "the orders part at turn " << a - one.orders.begin() << " of " << one.orders.size();
    EXPECT_EQ(one.tally, other.tally);
    EXPECT_TRUE(one.cells == other.cells) << "the placements part";
}
}  // namespace

// The look-ahead keeps, while the search stays at one slot, which later groups must take a lesson there and an item
// of each that fits, asking again only the groups whose fit a lesson placed there took, over their items that can
// come there; it asks a teacher's items the latest group first, and first the later item that could give him a lesson
// there when he was last asked about; the end of a day asks only the items that can run short from the next day on,
// and its scan back for a slot to jump to passes over a slot where a group before the current one keeps the short
// item's teacher without asking the item.
// It answers as a look-ahead asking every later group and item at every turn, and every item at the end of a day:
// whole searches of small institutions of several shapes, from the first pass or with the second pass from the start,
// take the same steps (the same orders, placements, counts and failure counters). Among them two where groups share
// one mandatory classroom: a later group's item that needs it no longer fits once an earlier group takes it there.
TEST_F(Shapes, TheLookAheadKeptAtASlotAnswersAsTheLookAheadAskedAfresh) {
    const SearchCase cases[] = {{Kind::FullWeeks, 1},
                                {Kind::AllFull, 4},
                                {Kind::AllFull, 4, 0},
                                {Kind::OwnRooms, 5, 0},
                                {Kind::CollegeFull, 1, 0},
                                {Kind::College, 1},
                                {Kind::CollegeSubgroups, 1, 0},
                                {Kind::TwoWeekSubgroups, 4, 0},
                                {Kind::LongDays, 1},
                                {.kind = Kind::FullWeeks, .seed = 6, .sharedRoomGroups = 8},
                                {.kind = Kind::CollegeFull, .seed = 4, .firstPass = 0, .sharedRoomGroups = 8}};
    qint64 stepBacks = 0;
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        make(c.kind, c.seed, c.ownRoomsBanned, c.sharedRoomGroups);
        SearchRecord searches[2];
        for (const bool keep : {true, false}) {
            RecordingHost host;
            LookAheadBuilder b(host, keep);
            ASSERT_NO_FATAL_FAILURE(recordSearch(b, host, c, searches[keep]));
            stepBacks += keep ? b.counts().stepBacks : 0;
        }
        expectSameSearch(searches[1], searches[0]);
    }
    EXPECT_GT(stepBacks, 1000);
}

namespace {
// The look-ahead kept, the walk trying each position's choices through the items' cells or asking fits of each.
struct WalkCellsBuilder : LookAheadBuilder {
    WalkCellsBuilder(planner::Host& host, bool lean) : LookAheadBuilder(host, true) { leanWalk_ = lean; }
};
}  // namespace

// The walk finds what it asks of a choice (its lessons left, its teacher's slot and bans, its day's cap, a free room of
// its type, its own classroom's slot and bans) through the item's cells, listed when the search starts and found at
// each slot once, again after starting over and after the repair's turns; it takes the steps of the walk asking fits
// of each choice: whole searches of several shapes (own classrooms with bans, a shared mandatory classroom, subgroups,
// two weeks; the first pass starting over, the second pass from the start, and turns of the repair) take the same
// orders, placements, counts and failure counters.
TEST_F(Shapes, TheWalkTryingChoicesThroughTheItemsCellsTakesTheStepsOfFits) {
    const SearchCase cases[] = {{Kind::FullWeeks, 1},
                                {Kind::AllFull, 4, 0, 300},
                                {Kind::OwnRooms, 5, 0, -1, true},
                                {Kind::FullWeeks, 3, 0, -1, true},
                                {Kind::CollegeFull, 1},
                                {Kind::CollegeSubgroups, 1, 0},
                                {Kind::TwoWeekSubgroups, 4, 0},
                                {.kind = Kind::FullWeeks, .seed = 6, .sharedRoomGroups = 8},
                                {Kind::CollegeFull, 4, 0, 200, false, 8}};
    qint64 startedOver = 0, repairSteps = 0;
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        make(c.kind, c.seed, c.ownRoomsBanned, c.sharedRoomGroups);
        SearchRecord searches[2];
        for (const bool lean : {true, false}) {
            RecordingHost host;
            WalkCellsBuilder b(host, lean);
            ASSERT_NO_FATAL_FAILURE(recordSearch(b, host, c, searches[lean]));
            startedOver += lean ? b.counts().startedOver : 0;
            repairSteps += lean ? b.counts().repairSteps : 0;
        }
        expectSameSearch(searches[1], searches[0]);
    }
    EXPECT_GT(startedOver, 0);
    EXPECT_GT(repairSteps, 0);
}

namespace {
// A clock that stands still, noting at each reading outside the repair's turns how many positions, placements and
// steps back the search has made: the walk's readings, one for each of its time checks that asks the clock.
struct StepsAtReadingHost : RecordingHost {
    const Builder* builder = nullptr;
    std::vector<qint64> steps;
    qint64 Clock() override {
        if (builder != nullptr && builder->repairHeld() < 0) {
            const planner::SearchCounts& c = builder->counts();
            steps.push_back(c.positions + c.placements + c.stepBacks);
        }
        return 0;
    }
};
// The walk reading at every check, or as it does by default.
struct ReadingBuilder : LookAheadBuilder {
    ReadingBuilder(planner::Host& host, bool everyCheck) : LookAheadBuilder(host, true) {
        if (everyCheck) walkStepsPerReading_ = 1;
    }
    qint64 stepsPerReading() const { return walkStepsPerReading_; }
};
}  // namespace

// The walk reads the clock at a time check only once it has made walkStepsPerReading_ positions, placements and steps
// back since its last reading, and never goes further without one: over whole searches of several shapes (the first
// pass and the second from the start), its readings are exactly the checks of the
// walk that reads at every check which come first after that many steps, and it takes the same steps.
TEST_F(Shapes, TheWalkReadsTheClockOnceItHasStepsEnoughSinceTheLastReading) {
    const SearchCase cases[] = {
        {Kind::FullWeeks, 1}, {Kind::AllFull, 4, 0}, {Kind::TwoWeekSubgroups, 4, 0}, {Kind::CollegeFull, 1, 0}};
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(nameOf(c));
        make(c.kind, c.seed);
        std::vector<qint64> readings[2];
        SearchRecord searches[2];
        qint64 every = 0;
        for (const bool everyCheck : {true, false}) {
            StepsAtReadingHost host;
            ReadingBuilder b(host, everyCheck);
            if (!everyCheck) every = b.stepsPerReading();
            ASSERT_NO_FATAL_FAILURE(recordSearch(b, host, c, searches[everyCheck], [&] { host.builder = &b; }));
            readings[everyCheck] = std::move(host.steps);
        }
        expectSameSearch(searches[0], searches[1]);
        std::vector<qint64> expected;
        for (qint64 readAt = 0; const qint64 done : readings[1])
            if (done >= readAt) {
                expected.push_back(done);
                readAt = done + every;
            }
        EXPECT_GT(readings[1].size(), 100u);
        EXPECT_LT(readings[0].size() * 4, readings[1].size());
        EXPECT_EQ(readings[0], expected);
    }
}

// The post-pass keeps each group's lone lessons as its pairing moves them, which of its slots hold lessons and which
// subgroups a slot being paired holds, and judges an exchange of two slots of a subgroup day before making it;
// counting everything afresh at every look instead, it makes the same moves. After each of its passes the run's
// arrays are the same both ways, on the searches' timetables of the shapes with subgroups (two, many taught in pairs,
// and a subgroup taught one subject in two rows beside another), where the pairing and the exchanges move lessons.
TEST_F(Shapes, ThePostPassKeepingItsCountsMovesAsTheOneCountingAfresh) {
    enum class Made { ByKind, ManyPaired, TwoRowsOfASubgroup };
    const struct Case {
        Kind kind;
        quint64 seed;
        Made made = Made::ByKind;
    } cases[] = {{Kind::TwoWeekSubgroups, 1},
                 {Kind::TwoWeekSubgroups, 2},
                 {Kind::LongDays, 1},
                 {Kind::LongDays, 3},
                 {Kind::OwnRooms, 5},
                 {Kind::CollegeSubgroups, 1},
                 {Kind::CollegeSubgroups, 2},
                 {Kind::FullWeeks, 1},
                 {Kind::TwoWeekSubgroups, 1, Made::ManyPaired},
                 {Kind::TwoWeekSubgroups, 2, Made::ManyPaired},
                 {Kind::TwoWeekSubgroups, 3, Made::ManyPaired},
                 {Kind::TwoWeekSubgroups, 1, Made::TwoRowsOfASubgroup},
                 {Kind::TwoWeekSubgroups, 2, Made::TwoRowsOfASubgroup}};
    const auto same = [](const planner::WorkData& a, const planner::WorkData& b) {
        return a.GroupSlot == b.GroupSlot && a.TeacherSlot == b.TeacherSlot && a.RoomSlot == b.RoomSlot &&
               a.TypeFreeRooms == b.TypeFreeRooms && a.ItemDay == b.ItemDay;
    };
    int paired = 0, exchanged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.made == Made::ManyPaired           ? "many subgroups"
                                 : c.made == Made::TwoRowsOfASubgroup ? "a subgroup of two rows"
                                                                      : plannershapes::NameOf(c.kind)) +
                     " seed " + std::to_string(c.seed));
        if (c.made == Made::ManyPaired) {
            makePaired(c.seed);
        } else if (c.made == Made::TwoRowsOfASubgroup) {
            resetData();
            DB->Execute("DELETE FROM SPRASP;");
            plannershapes::Store(plannershapes::MakeUnreachedPartner(c.seed, true), QDate(2026, 9, 1),
                                 QDate(2026, 12, 31));
        } else {
            make(c.kind, c.seed);
        }
        RecordingHost host;
        Builder b(0, 1, {}, host);
        b.Start();
        ASSERT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
        b.Availability();
        ASSERT_EQ(b.Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
        ASSERT_EQ(b.Search(), RunEnd::Placed);
        const planner::Geometry& geo = b.geometry();
        planner::WorkData kept = b.data(), afresh = b.data();
        const auto step = [&](const char* pass, const auto& run) {
            const std::vector<int> before = kept.GroupSlot;
            run(kept, true);
            run(afresh, false);
            EXPECT_TRUE(same(kept, afresh)) << "the arrays part after " << pass;
            return kept.GroupSlot != before;
        };
        for (int round = 0; round < 3; ++round) {
            paired += step("pairing", [&](planner::WorkData& d, bool k) { planner::PairingPass(d, geo, k); });
            step("compaction", [&](planner::WorkData& d, bool k) { planner::CompactionPass(d, geo, k); });
        }
        step("gap closing", [&](planner::WorkData& d, bool k) { planner::GapClosingPass(d, geo, k); });
        exchanged += step("subgroup days", [&](planner::WorkData& d, bool k) { planner::SubgroupDaysPass(d, geo, k); });
        if (HasFailure()) break;
    }
    EXPECT_GT(paired, 3);
    EXPECT_GT(exchanged, 3);
}

// ---- What the per-day test refuses, the two-subgroup builder's pairs, a stopped run's rows left short ----

namespace {
// A clock that moves 10 ms at every reading, however long the run takes: the time-limit question comes after 12,000
// readings. Answers No to it and to keeping a partial timetable, so that a run which would search to the limit ends
// in seconds as NotSaved.
struct HurriedHost : RecordingHost {
    qint64 now = 0;
    qint64 Clock() override { return now += 10; }
    int Ask(const QString& text, int) override {
        asked << text;
        return text.startsWith("Затруднительно") || text.startsWith("Сохранить частично") ? ui::vbNo : ui::vbOK;
    }
    QStringList asked;
};
}  // namespace

// Small institutions of one short day (full weeks, groups and the busiest teachers at 100 %, the per-day limit,
// one group-day that its rows cannot fill at their limit): refused before the search, naming a group and a day.
// With the limit raised by one the same institutions compose every lesson, and what is saved passes the check.
TEST_F(Shapes, AShortDayIsRefusedBeforeTheSearchAndComposedWithTheLimitRaised) {
    for (const quint64 seed : {1, 2, 3}) {
        for (const bool raised : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (raised ? " raised" : ""));
            resetData();
            DB->Execute("DELETE FROM SPRASP;");
            const plannershapes::Overconstrained made =
                plannershapes::MakeOverconstrained(plannershapes::ShortDaySizeOf(seed, true));
            ASSERT_GE(made.shortDays, 1);
            plannershapes::Store(made.shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
            if (raised) setRasp("URPR_DAY", 1);
            HurriedHost host;
            Builder b(0, 1, {}, host);
            const RunEnd end = b.Run();
            const std::string protocol = host.lines.join('\n').toStdString();
            if (raised) {
                ASSERT_EQ(end, RunEnd::Placed) << protocol;
                checkSaved(made.shape);
                continue;
            }
            EXPECT_EQ(end, RunEnd::Impossible) << protocol;
            EXPECT_EQ(b.counts().positions, 0) << "the search ran";
            EXPECT_EQ(host.asked.filter("Затруднительно").size(), 0);
            const QStringList named =
                host.lines.filter(QRegularExpression("^Для группы Группа \\d+ в нагрузке установлено \\d+ "
                                                     "заняти(е|я|й) в 1 неделе, по дням можно назначить не "
                                                     "более \\d+: (понедельник|вторник|среда|четверг|пятница|суббота) "
                                                     "- \\d+ из \\d+ свободн(ого|ых) заняти(я|й)"));
            EXPECT_FALSE(named.isEmpty()) << protocol;
            EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt(), 0);
        }
    }
}

// A group whose week is full only when its subgroup-1 row shares slots with the larger of two subgroup-2 rows of
// its subject, the smaller one listed first: the two-subgroup builder composes every lesson, and what is saved
// passes the check. With both subgroup-2 rows at 3 lessons no order lets it: it refuses before the search naming
// the group and its rule, while the builder for any number of subgroups, which pairs either row, composes it.
TEST_F(Shapes, TheTwoSubgroupBuilderPairsTheRowsItsSlotsNeed) {
    for (const bool reachable : {true, false}) {
        for (const bool old : {true, false}) {
            SCOPED_TRACE(std::string(reachable ? "reachable" : "unreachable") + (old ? ", two subgroups" : ", any"));
            resetData();
            DB->Execute("DELETE FROM SPRASP;");
            plannershapes::Shape shape = plannershapes::MakeUnreachedPartner(1, true);
            const int g = shape.size.groups;
            // Subgroups 1 and 2 only, which both builders place.
            for (const plannershapes::Row& r : shape.rows) shape.lessons -= r.subgroup > 2 ? r.planted : 0;
            std::erase_if(shape.rows, [](const plannershapes::Row& r) { return r.subgroup > 2; });
            if (!reachable)
                for (plannershapes::Row& r : shape.rows)
                    if (r.group == g && r.subgroup == 2 && r.planted == 2) r.planted = 3, ++shape.lessons;
            plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
            HurriedHost host;
            std::unique_ptr<Builder> b = old ? std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, host)
                                             : std::make_unique<Builder>(0, 1, planner::Scope{}, host);
            const RunEnd end = b->Run();
            const std::string protocol = host.lines.join('\n').toStdString();
            if (reachable || !old) {
                ASSERT_EQ(end, RunEnd::Placed) << protocol;
                checkSaved(shape);
                continue;
            }
            EXPECT_EQ(end, RunEnd::Impossible) << protocol;
            EXPECT_EQ(b->counts().positions, 0) << "the search ran";
            EXPECT_TRUE(host.lines.contains(QStringLiteral("Для группы Группа %1 в нагрузке установлено 36 занятий в 1 "
                                                           "неделе, с учетом выбранных параметров допустимо 35 занятий.")
                                                .arg(g)))
                << protocol;
            EXPECT_FALSE(host.lines.filter("При составлении расписания по двум подгруппам").isEmpty()) << protocol;
        }
    }
}

// A run stopped at the time limit and kept: its report lists every row the saved timetable leaves short, with the
// lessons it lacks, as counted from the saved lessons alone.
TEST_F(Shapes, AStoppedRunNamesTheRowsItLeftShort) {
    resetData();
    DB->Execute("DELETE FROM SPRASP;");
    const plannershapes::Overbooked made = plannershapes::MakeOverbooked(1, true);
    ASSERT_GE(made.second, 0);
    plannershapes::Store(made.shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
    SecondPassClockHost host;
    ui::Script s{ui::button(ui::vbNo), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    Builder b(0, 1, {}, host);
    host.builder = &b;
    ASSERT_EQ(b.Run(), RunEnd::Placed) << host.lines.join('\n').toStdString();
    ASSERT_GE(host.heldAtQuestion, 0) << "not stopped";
    // The rows short in the saved timetable, counted from the database: "group, subject, teacher - lacking".
    QStringList lacking;
    int lessons = 0;
    auto rs = DB->OpenRecordset(
        "SELECT g.NAIM, d.NAIM, p.FAMIO, n.CH - (SELECT Count(*) FROM UROKI u WHERE u.IDN=n.IDN AND u.IDR=1 AND "
        "u.ZP=False) AS k, n.IDGG FROM ((SPNAGR n INNER JOIN SPGRUP g ON n.IDG=g.IDG) INNER JOIN SPPREP p ON "
        "n.IDP=p.IDP) INNER JOIN SPPRED d ON n.IDD=d.IDD ORDER BY n.[IN]",
        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int k = rs->value(3).toInt(), sub = rs->value(4).toInt();
        if (k <= 0) continue;
        lessons += k;
        lacking << rs->value(0).toString() + (sub > 0 ? QStringLiteral(" (%1 подгр.)").arg(sub) : QString()) + ", " +
                       rs->value(1).toString() + ", " + rs->value(2).toString() + QStringLiteral(" - не назначено ") +
                       Counted(k, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
                       u'.';
    }
    ASSERT_FALSE(lacking.isEmpty());
    const QString head =
        QStringLiteral("Не назначено ") +
        Counted(lessons, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
        QStringLiteral(" по ") +
        Counted(lacking.size(), QStringLiteral("строке"), QStringLiteral("строкам"), QStringLiteral("строкам")) +
        QStringLiteral(" нагрузки:");
    const qsizetype at = host.lines.indexOf(head);
    ASSERT_GE(at, 0) << head.toStdString() << "\n" << host.lines.join('\n').toStdString();
    ASSERT_LT(at, host.linesAtSaveQuestion);
    EXPECT_EQ(host.lines.mid(at + 1, lacking.size()), lacking) << host.lines.join('\n').toStdString();
}
