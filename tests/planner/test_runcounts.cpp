// What the builder's figures stand for, counted by the test itself: the slots a group's subgroup rows take in the
// demand the search works with, the lessons the timetable a stopped run keeps holds against every placement the run
// was seen to hold on its way, and the failure counters its report names the worst from, seen at every reading.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>

#include "../../bench/plannershapes.h"
#include "planner/oldbuilder.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;

namespace {

struct StoppingHost;

class RunCounts : public PlannerDb {
protected:
    // The overbooked institution (no complete timetable) stored alone in the database.
    plannershapes::Shape storeOverbooked() {
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        plannershapes::Shape shape = plannershapes::MakeOverbooked(1, true).shape;
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
        return shape;
    }
    // Runs b to its end, watched by host: at the time-limit question the user keeps what the run reached (does not go
    // on, keeps it, and is told so; `kept` holds the answers and the messages).
    RunEnd runKept(Builder& b, StoppingHost& host);
    std::optional<ui::Script> kept;
};

// A host whose clock the tests move (`now`) as they watch `builder`, noting when the time-limit question has come:
// from then on the clocks watch the run no more.
struct StoppingHost : RecordingHost {
    Builder* builder = nullptr;
    qint64 now = 0;
    bool asked = false;
    int Ask(const QString& text, int style) override {
        if (text.startsWith("Затруднительно")) asked = true;
        return RecordingHost::Ask(text, style);
    }
};

RunEnd RunCounts::runKept(Builder& b, StoppingHost& host) {
    kept.emplace({ui::button(ui::vbNo), ui::button(ui::vbYes), ui::button(ui::vbOK)});
    host.builder = &b;
    return b.Run();
}

// The lessons the run's tables hold now: every line of every group's slot with a list position on it.
int heldLessons(const Builder& b) {
    const planner::WorkData& d = b.data();
    if (d.GroupSlot.empty()) return 0;  // before the preparation has made the tables
    int held = 0;
    for (int g = 1; g <= d.GroupCount; ++g)
        for (int h = 1; h <= b.geometry().CycleSlots; ++h)
            for (int line = 0; line <= d.MaxPgg; ++line) held += d.groupSlot(g, h, line) != 0;
    return held;
}

}  // namespace

// A subgroup-1 row and a further subgroup's row of one subject share the group's slots only when two teachers teach
// them: one teacher cannot give both lessons at once. Where the group's demand counts the subgroups' slots (a run
// that completes the timetable, or composes it for chosen groups), the demand the search starts from (after the
// availability and the capacity step, which let the run go on here) counts the further row's lessons beyond its
// partner's when the teachers differ, and every one of them when the teacher is the same; with either builder.
TEST_F(RunCounts, ARowOfTheSameTeacherIsNoPartnerInTheGroupsDemand) {
    const struct {
        const char* name;
        bool sameTeacher;
        int first, further;  // lessons of the subgroup-1 row and of the subgroup-2 row
        int demand;          // the group's demand: 2 whole-group lessons and the subgroups' slots
    } cases[] = {
        {"two teachers", false, 4, 3, 2 + 4},
        {"two teachers, the further row the larger", false, 3, 5, 2 + 3 + 2},
        {"one teacher", true, 4, 3, 2 + 4 + 3},
        {"one teacher, the further row the larger", true, 3, 5, 2 + 3 + 5},
    };
    for (const bool twoSubgroupBuilder : {false, true})
        for (const bool completing : {true, false})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (completing ? ", completing" : ", composing for the group") +
                             (twoSubgroupBuilder ? ", two-subgroup builder" : ""));
                resetData();
                basics();
                room(lecture, "102");
                const int petrov = teacher("Петров П.П."), orlov = teacher("Орлов О.О.");
                item(ivanov, is1, lecture, math, c.first, 1);
                item(c.sameTeacher ? ivanov : petrov, is1, lecture, math, c.further, 2);
                item(orlov, is1, lecture, subject("Физика"), 2);
                RecordingHost host;
                const int doSost = completing ? 1 : 0;
                const planner::Scope scope = completing ? planner::Scope{} : chosenScope(2, {is1});
                std::unique_ptr<Builder> b = twoSubgroupBuilder
                                                 ? std::make_unique<planner::OldBuilder>(doSost, 1, scope, host)
                                                 : std::make_unique<Builder>(doSost, 1, scope, host);
                b->Start();
                ASSERT_TRUE(b->Prepare()) << host.lines.join('\n').toStdString();
                b->Availability();
                ASSERT_EQ(b->Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
                const int g = value("SPGRUP", "IG", "IDG", is1).toInt();
                EXPECT_EQ(b->data().GroupDemand[g], c.demand);
            }
}

namespace {
constexpr qint64 kMinute = 60 * 1000;

// A builder whose search reads the clock at each of its time checks: a host that counts what the tables hold at every
// reading then sees them at every dead end of the walk.
struct CheckedBuilder : Builder {
    CheckedBuilder(int DoSost, int VerOsR, const planner::Scope& scope, planner::Host& host)
        : Builder(DoSost, VerOsR, scope, host) {
        walkStepsPerReading_ = 1;
    }
};

// A clock that stands still for the first `stillReadings` readings, or until the repair search has taken its first
// turn, and then moves a minute at every reading, so that the time-limit question comes in the passes or after a turn
// of the repair. At every reading, from the start of the run to the question, it counts the lessons the run's tables
// hold: the fullest of those is a placement the run went through.
struct WatchingHost : StoppingHost {
    qint64 stillReadings = 0;
    bool untilRepair = false;
    int fullestSeen = 0;
    qint64 readings = 0;
    qint64 Clock() override {
        if (builder != nullptr && !asked) {
            fullestSeen = std::max(fullestSeen, heldLessons(*builder));
            ++readings;
            if (untilRepair ? builder->counts().repairSteps != 0 : readings > stillReadings) now += kMinute;
        }
        return now;
    }
};
}  // namespace

// A run stopped at the time-limit question and kept saves the fullest placement it reached, whether the user stops
// it in the passes or after a turn of the repair. The test counts for itself what the run's tables held at each
// reading of the clock, the search's checks at its dead ends among them: the saved timetable holds at least as many
// lessons as the fullest of those, whatever the builder's own count says.
TEST_F(RunCounts, AStoppedRunSavesNoFewerLessonsThanItWasSeenToHold) {
    const struct {
        const char* name;
        qint64 stillReadings;
        bool untilRepair;
    } cases[] = {{"in the passes", 400, false}, {"after a turn of the repair", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const plannershapes::Shape shape = storeOverbooked();
        WatchingHost host;
        host.stillReadings = c.stillReadings;
        host.untilRepair = c.untilRepair;
        CheckedBuilder b(0, 1, {}, host);
        ASSERT_EQ(runKept(b, host), RunEnd::Placed) << host.lines.join('\n').toStdString();
        ASSERT_TRUE(host.asked) << "not stopped";
        EXPECT_EQ(b.counts().repairSteps != 0, c.untilRepair);
        EXPECT_EQ(kept->messages().value(2), "Расписание частично составлено и сохранено.");
        ASSERT_GT(host.fullestSeen, 0);
        const int saved = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt();
        EXPECT_GE(saved, host.fullestSeen) << "seen " << host.fullestSeen << " in " << host.readings << " readings";
        EXPECT_LT(saved, shape.lessons);
    }
}

namespace {
// A clock that watches the repair search too: it stands still until a reading inside a turn of the repair finds the
// repair holding fewer lessons than the fullest placement seen so far (a step has just moved lessons out), and then
// jumps past the time limit at once, so that the question comes right there.
struct RepairWatchingHost : StoppingHost {
    int fullestSeen = 0;
    int repairFullest = 0;  // the fullest the repair was seen to hold
    bool stoppedThere = false;
    qint64 readings = 0;
    qint64 Clock() override {
        if (builder != nullptr && !asked) {
            const int repair = builder->repairHeld();
            const bool fell = repair >= 0 && repair < repairFullest;
            repairFullest = std::max(repairFullest, repair);
            fullestSeen = std::max({fullestSeen, heldLessons(*builder), repair});
            if (fell && repairFullest >= fullestSeen) {
                stoppedThere = true;
                now += 1000 * kMinute;
            } else if (++readings > 200000) {
                now += kMinute;  // the moment never came: the run is stopped anyway, and the test fails
            }
        }
        return now;
    }
};
}  // namespace

// Stopped right after a step of the repair search that moved lessons out, below the fullest placement the repair
// had reached (and no placement of the passes fuller than that), the run keeps that fullest placement, not the one
// it holds at the question.
TEST_F(RunCounts, AStopRightAfterARepairStepKeepsTheRepairsHighPoint) {
    const plannershapes::Shape shape = storeOverbooked();
    RepairWatchingHost host;
    Builder b(0, 1, {}, host);
    ASSERT_EQ(runKept(b, host), RunEnd::Placed) << host.lines.join('\n').toStdString();
    ASSERT_TRUE(host.stoppedThere) << "not stopped in the repair below its high point";
    EXPECT_EQ(kept->messages().value(2), "Расписание частично составлено и сохранено.");
    const int saved = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt();
    EXPECT_GE(saved, host.repairFullest);
    EXPECT_LT(saved, shape.lessons);
}

namespace {
// A clock that stands still until the repair search has taken a turn and then jumps past the time limit. At every
// reading it adds up each kind of failure counter of the run's tables (the items', teachers', classrooms' and
// classroom types'), noting each kind whose sum ever fell, and the sums before the run started over.
struct FailsWatchingHost : StoppingHost {
    static constexpr int kKinds = 4;
    std::array<double, kKinds> sums{}, beforeStartOver{};
    std::array<bool, kKinds> fell{};
    qint64 Clock() override {
        if (builder != nullptr && !asked) {
            const planner::WorkData& d = builder->work();
            const std::vector<double>* kinds[kKinds] = {&d.ItemFails, &d.TeacherFails, &d.RoomFails, &d.TypeFails};
            for (int k = 0; k < kKinds; ++k) {
                const double sum = std::accumulate(kinds[k]->begin(), kinds[k]->end(), 0.0);
                fell[k] = fell[k] || sum < sums[k];
                sums[k] = sum;
            }
            if (builder->counts().startedOver == 0) beforeStartOver = sums;
            if (builder->counts().repairSteps != 0) now += 1000 * kMinute;
        }
        return now;
    }
};
}  // namespace

// The failure counters count the dead ends of the whole run: starting over puts the tables back as they were, and the
// counters go on from where the first pass left them, through the repair's turns; a run stopped and kept still names
// the rows, teachers and classrooms that failed most, from the same counts. In this institution the teachers' and
// the classroom types' counters count (no row's lessons outrun the days left, no row's own classroom runs short);
// each kind is watched on its own.
TEST_F(RunCounts, TheFailureCountersGoOnThroughStartingOverAndTheRepair) {
    storeOverbooked();
    FailsWatchingHost host;
    CheckedBuilder b(0, 1, {}, host);
    ASSERT_EQ(runKept(b, host), RunEnd::Placed) << host.lines.join('\n').toStdString();
    ASSERT_TRUE(host.asked) << "not stopped";
    ASSERT_EQ(b.counts().startedOver, 1);
    ASSERT_NE(b.counts().repairSteps, 0);
    const char* const kinds[] = {"items", "teachers", "classrooms", "classroom types"};
    int counted = 0;
    for (int k = 0; k < FailsWatchingHost::kKinds; ++k) {
        SCOPED_TRACE(kinds[k]);
        counted += host.beforeStartOver[k] > 0 ? 1 : 0;
        EXPECT_FALSE(host.fell[k]) << "the sum fell at a reading; at the end " << host.sums[k];
        EXPECT_GE(host.sums[k], host.beforeStartOver[k]);
    }
    EXPECT_GT(counted, 0) << "no failure counted before the run started over";
    const qsizetype named =
        std::count_if(host.lines.begin(), host.lines.end(), [](const QString& l) { return l.endsWith(" случаев."); });
    EXPECT_GT(named, 0) << host.lines.join('\n').toStdString();
}
