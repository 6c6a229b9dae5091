// The builder after its preparation: availability, bans and kept lessons, capacities and the feasibility
// test, the placement search with an independent check of what it placed, the time-limit question and the
// failure report.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "data/lists.h"
#include "override.h"
#include "planner/oldbuilder.h"
#include "planner/steps.h"
#include "planner_fixture.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;

namespace {

// A host whose clock the test moves, and that moves `step` at every reading.
struct ClockHost : RecordingHost {
    qint64 now = 0;
    qint64 step = 0;
    qint64 Clock() override { return now += step; }
};

constexpr qint64 kMinute = 60 * 1000;

class Search : public PlannerDb {
public:
    void SetUp() override {
        PlannerDb::SetUp();
        setRasp("URPR_DAY", 0);
    }
    // Start, preparation, availability and capacities; the search when they let it start.
    RunEnd build(Builder& b, bool search = true) {
        b.Start();
        if (!b.Prepare()) return RunEnd::DataError;
        b.Availability();
        const RunEnd e = b.Capacities();
        if (e != RunEnd::Prepared || !search) return e;
        return b.Search();
    }
    void ban(const QDate& dat, int ur, int idp, int idg, int idgg = 0) { lesson(dat, ur, idp, idg, 0, 0, true, idgg); }
    // A cycle of `weeks` weeks of `days` study days with lessons 1..`lessons`, in the globals and the settings row.
    void cycle(int weeks, int days, int lessons) {
        KolNed = weeks;
        KolDn = days;
        AvtoUrPo = lessons;
        setRasp("KN", weeks);
        setRasp("DN", days);
        setRasp("MaxAv", lessons);
    }
    int uroki() { return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt(); }
    // One week of two days with two lessons and `rooms` lecture rooms, for rows of one subject.
    void twoDays(int rooms) {
        cycle(1, 2, 2);
        lecture = type("Лекционная");
        math = subject("Математика");
        for (int a = 1; a <= rooms; ++a) room(lecture, QString::number(100 + a));
    }
    // A row of that subject, recorded in `plannedRows` with its lessons.
    void row(int idp, int idg, int ch) { plannedRows[item(idp, idg, lecture, math, ch)] = ch; }
    // Groups ИС-from..ИС-to, each taught once by three teachers of its own.
    void fillers(int from, int to) {
        for (int g = from; g <= to; ++g) {
            const int filler = group(QStringLiteral("ИС-%1").arg(g));
            for (int t = 1; t <= 3; ++t) row(teacher(QStringLiteral("Учитель %1-%2").arg(g).arg(t)), filler, 1);
        }
    }
    std::map<int, int> plannedRows;

    // Checks what the search placed against the data, independently of its own tables: no clash of a
    // teacher, mandatory classroom or group (a whole-group lesson clashes with every subgroup), no more
    // lessons of a type than open classrooms, nothing at a banned slot, the per-day caps, and every item
    // placed exactly its planned count.
    void check(const Builder& b, const std::map<int, int>& planned,
               const std::set<std::pair<int, int>>& bannedGroup = {},
               const std::set<std::pair<int, int>>& bannedTeacher = {}) {
        const planner::WorkData& d = b.data();
        const planner::Geometry& geo = b.geometry();
        std::map<int, int> placed;
        std::map<std::pair<int, int>, int> perDay;
        for (int h = 1; h <= geo.CycleSlots; ++h) {
            std::map<int, int> teachers, rooms, types;
            for (int g = 1; g <= d.GroupCount; ++g) {
                std::vector<int> subs;
                for (int line = 0; line <= d.MaxPgg; ++line) {
                    const int p = const_cast<planner::WorkData&>(d).groupSlot(g, h, line);
                    if (p == 0) continue;
                    const int x = d.GroupItems(g, p);
                    ++placed[x];
                    ++perDay[{x, planner::dayOfSlot(geo, h)}];
                    EXPECT_EQ(++teachers[d.Items(planner::ItemTeacher, x)], 1) << "teacher clash at " << h;
                    if (d.Items(planner::ItemRoom, x) > 0) {
                        EXPECT_EQ(++rooms[d.Items(planner::ItemRoom, x)], 1) << "classroom clash at " << h;
                    }
                    ++types[d.Items(planner::ItemType, x)];
                    for (int s : subs)
                        EXPECT_TRUE(s != 0 && d.Items(planner::ItemSubgroup, x) != 0 &&
                                    s != d.Items(planner::ItemSubgroup, x))
                            << "group clash at " << h;
                    subs.push_back(d.Items(planner::ItemSubgroup, x));
                    EXPECT_FALSE(bannedGroup.count({g, h})) << "banned group slot " << h;
                    EXPECT_FALSE(bannedTeacher.count({d.Items(planner::ItemTeacher, x), h})) << "banned teacher " << h;
                }
            }
            for (auto [t, used] : types) {
                int open = 0;
                for (int a = 1; a <= d.RoomCount; ++a) open += d.RoomType[a] == t ? 1 : 0;
                EXPECT_LE(used, open) << "type over its classrooms at " << h;
            }
        }
        for (auto [key, count] : perDay) EXPECT_LE(count, d.ItemDay(key.first, 0)) << "per-day cap of " << key.first;
        for (auto [idn, ch] : planned) EXPECT_EQ(placed[itemNo(idn)], ch) << "row " << idn;
    }
    ClockHost host;
};

}  // namespace

TEST_F(Search, BansCloseTheirSlots) {
    basics();
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2");
    item(ivanov, is1, lecture, math, 4);
    item(petrov, is2, lecture, math, 4, 2);
    room(lecture, "102");
    ban(cycleDate(1, 2), 255, ivanov, 0);  // Tuesday of week 1, the whole day
    ban(cycleDate(2, 1), 3, 0, is2, 2);    // subgroup 2 closes the group
    ban(cycleDate(1, 3), 7, ivanov, 0);    // beyond the last lesson: nothing
    ban(cycleDate(1, 7), 1, ivanov, 0);    // Sunday, beyond the study week: nothing
    ban(cycleDate(3, 1), 1, ivanov, 0);    // beyond the two weeks: not read
    Builder b(0, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    b.Availability();
    const planner::WorkData& d = b.data();
    const int p = value("SPPREP", "IP", "IDP", ivanov).toInt(), g2 = value("SPGRUP", "IG", "IDG", is2).toInt();
    std::vector<int> closedTeacher, closedGroup;
    for (int h = 1; h <= 48; ++h) {
        if (d.TeacherOpen(p, h) == 0) closedTeacher.push_back(h);
        if (d.GroupOpen(g2, h) == 0) closedGroup.push_back(h);
    }
    EXPECT_EQ(closedTeacher, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(closedGroup, (std::vector<int>{24 + 3}));
}

TEST_F(Search, CompletingTakesOverKeptLessons) {
    basics();
    testutil::Override<int> kolNedKept(KolNed, 1);
    setRasp("KN", 1);
    const int row = item(ivanov, is1, lecture, math, 4);
    const int other = item(ivanov, is1, lecture, subject("Физика"), 3);
    for (int k = 0; k < 5; ++k) lesson(cycleDate(1, 1 + k), 1, ivanov, is1, r101, row, false);
    lesson(cycleDate(1, 7), 2, ivanov, is1, r101, other, false);  // Sunday
    lesson(cycleDate(2, 1), 2, ivanov, is1, r101, other, false);  // second week of a one-week cycle
    lesson(cycleDate(2, 2), 2, ivanov, is1, r101, other, false);
    Builder b(1, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    host.lines.clear();
    b.Availability();
    EXPECT_EQ(host.lines,
              (QStringList{"В основном расписании обнаружен урок, назначенный в воскресенье 1 недели преподавателю "
                           "Иванов И.И. в группе ИС-1.",
                           "Имеются занятия, назначенные на 2-ю неделю основного расписания, но расписание "
                           "составляется на одну неделю.",
                           "В основном расписании излишне назначена(ы) 1 пара(ы) занятий  преподавателю Иванов И.И. "
                           "в группе ИС-1, дисциплина Математика."}));
    const planner::WorkData& d = b.data();
    EXPECT_EQ(d.Items(planner::ItemLeft, itemNo(row)), 0);
    EXPECT_EQ(d.Items(planner::ItemLeft, itemNo(other)), 0);
    EXPECT_EQ(d.GroupOpen(1, 1), 0);  // Monday, lesson 1 is held
    EXPECT_EQ(d.GroupOpen(1, 2), 1);
}

// In a two-week cycle a kept lesson of the third week lies beyond the main timetable: the protocol says so; the lesson
// still counts among its row's lessons, as one in the second week of a one-week cycle does, but holds no slot.
TEST_F(Search, CompletingNamesAKeptLessonBeyondATwoWeekCycle) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 4);
    lesson(cycleDate(1, 1), 1, ivanov, is1, r101, row, false);
    lesson(cycleDate(3, 1), 2, ivanov, is1, r101, row, false);
    Builder b(1, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    host.lines.clear();
    b.Availability();
    EXPECT_EQ(host.lines, QStringList{"Имеются занятия основного расписания, назначенные за пределами периода "
                                      "основного расписания."});
    const planner::WorkData& d = b.data();
    EXPECT_EQ(d.Items(planner::ItemLeft, itemNo(row)), 2);
    EXPECT_EQ(d.GroupOpen(1, 1), 0);
    EXPECT_EQ(d.GroupOpen(1, 2), 1);
}

// A kept lesson whose group, workload row, teacher or classroom is missing or gone from its reference book is named in
// the protocol, each defect on a line of its own; the rest of the lesson is still taken into account.
TEST_F(Search, KeptLessonsWithMissingOrUnknownKeysAreNamed) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 12);
    lesson(cycleDate(1, 2), 1, ivanov, 0, r101, row, false);
    lesson(cycleDate(1, 2), 2, ivanov, 999, r101, row, false);
    lesson(cycleDate(1, 3), 1, ivanov, is1, r101, 0, false);
    lesson(cycleDate(1, 3), 2, ivanov, is1, r101, 999, false);
    lesson(cycleDate(1, 4), 1, 0, is1, r101, row, false);
    lesson(cycleDate(1, 4), 2, 999, is1, r101, row, false);
    lesson(cycleDate(1, 5), 1, ivanov, is1, 0, row, false);
    lesson(cycleDate(1, 5), 2, ivanov, is1, 999, row, false);
    Builder b(1, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    host.lines.clear();
    b.Availability();
    const QStringList expected = {
        "В основном расписании обнаружено занятие, в котором не указана группа.",
        "В основном расписании обнаружена группа, отсутствующая в справочнике.",
        "В основном расписании обнаружено занятие, у которого не указан номер нагрузки.",
        "В основном расписании обнаружено занятие, отсутствующий в справочнике нагрузки.",
        "В основном расписании обнаружено занятие, в котором не указан преподаватель.",
        "В основном расписании обнаружен преподаватель, отсутствующий в справочнике.",
        "В основном расписании обнаружено занятие без аудитории:  у преподавателя Иванов И.И. в группе ИС-1.",
        "В основном расписании обнаружена аудитория, отсутствующая в справочнике.",
    };
    for (const QString& line : expected) EXPECT_EQ(host.lines.count(line), 1) << line.toStdString() << "\n"
                                                                            << host.lines.join('\n').toStdString();
    // The lessons with a known group close its slots all the same: Wednesday's first lesson is held.
    EXPECT_EQ(b.data().GroupOpen(1, 2 * 4 + 1), 0);
}

TEST_F(Search, PerDayCapFollowsTheSetting) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 5);
    for (auto [setting, cap] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {4, 4}}) {
        setRasp("URPR_DAY", setting);
        Builder b(0, 1, {}, host);
        ASSERT_EQ(build(b, false), RunEnd::Prepared);
        EXPECT_EQ(b.data().ItemDay(itemNo(row), 0), cap) << setting;
    }
}

TEST_F(Search, PerDayCapRaisedWhenTheGroupIsOpenOnTwoDays) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 4);
    for (int week = 1; week <= 2; ++week)
        for (int day = 1; day <= 6; ++day)
            if (!(week == 1 && day <= 2)) ban(cycleDate(week, day), 255, 0, is1);
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b, false), RunEnd::Prepared);
    EXPECT_EQ(b.data().ItemDay(itemNo(row), 0), 2);
}

TEST_F(Search, TeacherShortOfSlotsEndsAtTheFailureExit) {
    basics();
    const int is2 = group("ИС-2");
    room(lecture, "102");
    item(ivanov, is1, lecture, math, 20);
    item(ivanov, is2, lecture, math, 20);
    for (int day = 1; day <= 3; ++day) ban(cycleDate(1, day), 255, ivanov, 0);
    ui::Script s{ui::button(ui::vbOK)};
    Builder b(0, 1, {}, host);
    EXPECT_EQ(build(b), RunEnd::Impossible);
    EXPECT_EQ(host.lines.mid(2),
              (QStringList{"Для преподавателя Иванов И.И. в нагрузке установлено 40 занятий в 2-х неделях, с учетом "
                           "выбранных параметров допустимо 36 занятий.",
                           "\r\nРекомендации по исправлению: \r\n1. В параметрах программы увеличьте значение пар. "
                           "Сервис->Параметры->Расписание->Автоматически назначать занятия на пары\r\n2. Уменьшите "
                           "количество занятий нагрузки\r\n3. Удалите запреты в расписании"}));
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_TRUE(s.messages()[0].startsWith("Невозможно составить расписание.\r\nРекомендации по исправлению: "));
    EXPECT_TRUE(s.messages()[0].endsWith("\r\nПосле изменения повторите операцию."));
    EXPECT_EQ(uroki(), 0);
}

// A week of 5 days with 7 lessons and one group whose subgroups share its 35 slots. The search gives a slot one
// lesson, or a first-subgroup lesson with one lesson of the same subject of another subgroup; so seven classes
// of a full week each, subject for subject in parallel, need 35 + 5 × (42 − 7) = 210 slots. The capacity step
// says so, naming the group and the rule, before any search (which would end on one of the fixed classrooms).
// Two subgroups of different subjects never share a slot either.
// Subgroups that do pair within those rules are not refused: two subgroups of one subject filling the week,
// and a third subgroup alone beside a pair and whole-group lessons, are composed.
TEST_F(Search, GroupSlotsCountedAsTheSearchFillsThem) {
    struct Row {
        int sub, subject, ch;
        int teacher = 0;  // 1..: a teacher shared by the rows that name it; 0 a teacher of the row's own
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        bool oldBuilder;
        int needed;                // the slots the group line names; 0 when the week is composed
        QString sameTeacher = {};  // the line naming a subject's one teacher, after the rule's
    };
    std::vector<Row> classes;
    for (int sub = 1; sub <= 7; ++sub)
        for (int s = 0; s < 5; ++s) classes.push_back({sub, s, 7});
    const QString oneTeacher = QStringLiteral(
        "Подгруппы по предмету Математика ведет один преподаватель Преподаватель 1: его %1 занятий у "
        "группы не могут проходить одновременно.");
    // Both sides of the count: a group one slot short by its pairs is refused, the same group with that slot to
    // spare is composed, with each builder.
    const Case cases[] = {
        {"seven classes of a full week", classes, false, 210},
        {"two subgroups of other subjects, two-subgroup builder", {{1, 0, 20}, {2, 1, 20}}, true, 40},
        {"two subgroups of one subject fill the week", {{1, 0, 35}, {2, 0, 35}}, false, 0},
        {"the same, two-subgroup builder", {{1, 0, 35}, {2, 0, 35}}, true, 0},
        {"a third subgroup alone", {{0, 1, 15}, {1, 0, 10}, {2, 0, 10}, {3, 0, 10}}, false, 0},
        {"one teacher for both subgroups of a subject",
         {{0, 1, 29}, {1, 0, 4, 1}, {2, 0, 3, 1}},
         false,
         36,
         oneTeacher.arg(7)},
        {"the same, two-subgroup builder", {{0, 1, 29}, {1, 0, 4, 1}, {2, 0, 3, 1}}, true, 36, oneTeacher.arg(7)},
        {"one teacher for both subgroups, a slot to spare", {{0, 1, 28}, {1, 0, 4, 1}, {2, 0, 3, 1}}, false, 0},
        {"the same, two-subgroup builder", {{0, 1, 28}, {1, 0, 4, 1}, {2, 0, 3, 1}}, true, 0},
        // Subgroups 1 and 2 share a teacher; subgroup 3 is subgroup 1's only partner.
        {"a third subgroup is the first's only partner",
         {{0, 1, 16}, {1, 0, 10, 1}, {2, 0, 10, 1}, {3, 0, 5}},
         false,
         36,
         oneTeacher.arg(20)},
        {"the same, a slot to spare", {{0, 1, 15}, {1, 0, 10, 1}, {2, 0, 10, 1}, {3, 0, 5}}, false, 0},
        // One teacher for the further subgroups only: the sides' count already says it, no teacher is named.
        {"both further subgroups of one teacher", {{0, 1, 12}, {1, 0, 12}, {2, 0, 12, 1}, {3, 0, 12, 1}}, false, 36},
    };
    // A search that runs into the dead ends of a group the count let through comes to the time-limit question in
    // seconds, which fails the test: a second passes at every reading of the clock.
    host.step = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, 5, 7);
        setRasp("MaxPgg", 7);
        const int lecture = type("Лекционная"), is1 = group("ИС-1");
        std::vector<int> subjects, rooms;
        for (const char* s : {"Математика", "Физика", "Химия", "История", "Право"}) subjects.push_back(subject(s));
        for (int sub = 0; sub <= 7; ++sub) rooms.push_back(room(lecture, QString::number(100 + sub)));
        std::map<int, int> planned, shared;
        int t = 0;
        for (const Row& r : c.rows) {
            int& idp = shared[r.teacher > 0 ? r.teacher : -++t];
            if (idp == 0)
                idp = teacher(r.teacher > 0 ? QStringLiteral("Преподаватель %1").arg(r.teacher)
                                            : QStringLiteral("Учитель %1").arg(t));
            planned[item(idp, is1, lecture, subjects[r.subject], r.ch, r.sub, r.sub > 0 ? rooms[r.sub] : 0)] = r.ch;
        }
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        std::unique_ptr<Builder> b = c.oldBuilder ? std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, host)
                                                  : std::make_unique<Builder>(0, 1, planner::Scope{}, host);
        ASSERT_EQ(build(*b), c.needed == 0 ? RunEnd::Placed : RunEnd::Impossible)
            << host.lines.join('\n').toStdString();
        if (c.needed == 0) {
            check(*b, planned);
            continue;
        }
        QStringList expected{QStringLiteral("Для группы ИС-1 в нагрузке установлено %1 занятий в 1 неделе, с учетом "
                                            "выбранных параметров допустимо 35 занятий.")
                                 .arg(c.needed),
                             "В одно время у группы может быть не более двух подгрупп: первая и еще одна по тому же "
                             "предмету."};
        if (!c.sameTeacher.isEmpty()) expected << c.sameTeacher;
        expected << "\r\nРекомендации по исправлению: \r\n1. В параметрах программы увеличьте значение пар. "
                    "Сервис->Параметры->Расписание->Автоматически назначать занятия на пары\r\n2. Уменьшите "
                    "количество занятий нагрузки\r\n3. Удалите запреты в расписании";
        EXPECT_EQ(host.lines.mid(2), expected);
        EXPECT_TRUE(s.messages().value(0).startsWith("Невозможно составить расписание."));
        EXPECT_EQ(uroki(), 0);
    }
}

TEST_F(Search, NothingToPlace) {
    basics();
    item(ivanov, is1, lecture, math, 4);
    const int empty = group("ИС-9");
    ui::Script s{ui::button(ui::vbOK)};
    Builder b(0, 1, chosenScope(2, {empty}), host);
    EXPECT_EQ(build(b), RunEnd::NothingToPlace);
    EXPECT_EQ(host.lines.last(), "Все учебные занятия уже были назначены.");
    EXPECT_EQ(s.messages(), QStringList{"В нагрузке нет занятий, которые необходимо назначить."});
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
}

TEST_F(Search, SolvedFixturesPassTheIndependentCheck) {
    struct Row {
        int teacher, group, subject, ch, sub, room;  // indexes into the fixture's tables; room 0 none
    };
    struct Case {
        const char* name;
        int groups, teachers, rooms;
        std::vector<Row> rows;
        std::vector<std::pair<int, int>> groupBans;  // (group, weekday of week 1) whole days
    };
    const std::vector<Case> cases = {
        {"whole-group lessons",
         2,
         2,
         2,
         {{1, 1, 1, 6, 0, 0}, {2, 1, 2, 4, 0, 0}, {1, 2, 2, 5, 0, 0}, {2, 2, 1, 5, 0, 0}},
         {}},
        {"subgroup pairs", 1, 3, 2, {{1, 1, 1, 6, 1, 0}, {2, 1, 1, 6, 2, 0}, {3, 1, 2, 4, 0, 0}}, {}},
        // A whole-group lesson of the subgroup's subject is no partner: it would clash with the subgroup.
        {"whole group behind a subgroup", 1, 2, 2, {{1, 1, 1, 6, 1, 0}, {2, 1, 1, 6, 0, 0}}, {}},
        {"mandatory classrooms", 2, 2, 1, {{1, 1, 1, 10, 0, 1}, {2, 2, 1, 10, 0, 1}, {2, 1, 2, 3, 0, 0}}, {}},
        {"bans", 2, 2, 2, {{1, 1, 1, 8, 0, 0}, {2, 2, 1, 8, 0, 0}, {1, 2, 2, 4, 0, 0}}, {{1, 1}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        std::vector<int> groups{0}, teachers{0}, rooms{0}, subjects{0, subject("Математика"), subject("Физика")};
        const int type = this->type("Лекционная");
        for (int g = 1; g <= c.groups; ++g) groups.push_back(group(QStringLiteral("Г-%1").arg(g)));
        for (int t = 1; t <= c.teachers; ++t) teachers.push_back(teacher(QStringLiteral("Учитель %1").arg(t)));
        for (int a = 1; a <= c.rooms; ++a) rooms.push_back(room(type, QStringLiteral("%1").arg(100 + a)));
        std::map<int, int> planned;
        for (const Row& r : c.rows)
            planned[item(teachers[r.teacher], groups[r.group], type, subjects[r.subject], r.ch, r.sub, rooms[r.room])] =
                r.ch;
        std::set<std::pair<int, int>> banned;
        for (auto [g, weekday] : c.groupBans) {
            ban(cycleDate(1, weekday), 255, 0, groups[g]);
            for (int n = 1; n <= 4; ++n) banned.insert({g, (weekday - 1) * 4 + n});
        }
        // The weekly rotation's order, and the second pass's from the start.
        for (const qint64 firstPass : {-1, 0}) {
            SCOPED_TRACE(firstPass);
            host.lines.clear();
            Builder b(0, 1, {}, host);
            b.setFirstPassLimit(firstPass);
            ASSERT_EQ(build(b), RunEnd::Placed) << host.lines.join('\n').toStdString();
            check(b, planned, banned);
            EXPECT_FALSE(b.PartialSave);
            EXPECT_EQ(host.lines.mid(host.lines.size() - 2),
                      (QStringList{"Подготовка данных успешно завершена.", "Идет расчет основного расписания."}));
        }
    }
}

namespace {
class SmallCycle : public Search {
public:
    // Two weeks of five days with two lessons, three classrooms of one type, three teachers and three
    // groups; rows (group, teacher, lessons) of one subject.
    std::map<int, int> rows(const std::vector<std::array<int, 3>>& rows) {
        cycle(2, 5, 2);
        const int type = this->type("Лекционная");
        for (const char* r : {"101", "102", "103"}) room(type, r);
        std::vector<int> ts, gs;
        for (const char* t : {"Иванов И.И.", "Петров П.П.", "Сидоров С.С."}) ts.push_back(teacher(t));
        for (const char* g : {"ИС-1", "ИС-2", "ИС-3"}) gs.push_back(group(g));
        const int math = subject("Математика");
        std::map<int, int> planned;
        for (auto [g, t, ch] : rows) planned[item(ts[t], gs[g], type, math, ch)] = ch;
        return planned;
    }
    // An institution without a timetable that no count of one group, teacher or day shows: ИС-1 (Иванов 10,
    // Петров 10) and ИС-2 (Иванов 5, Сидоров 15) need every slot, and at lesson 1 of the first Monday Петров and
    // Сидоров are banned, so both groups need Иванов at once.
    void bothNeedIvanov() {
        rows({{0, 0, 10}, {0, 1, 10}, {1, 0, 5}, {1, 2, 15}});
        for (const char* t : {"Петров П.П.", "Сидоров С.С."})
            ban(cycleDate(1, 1), 1, GetFieldValue("SELECT IDP FROM SPPREP WHERE FAMIO=?", "IDP", {t}).toInt(), 0);
    }
};
}  // namespace

TEST_F(SmallCycle, TightCaseJumpsBackAndIsSolved) {
    const auto planned = rows({{0, 1, 8}, {0, 0, 4}, {1, 1, 9}, {1, 0, 4}, {2, 2, 6}, {2, 0, 9}});
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    EXPECT_GT(b.counts().dayJumps, 0);
    EXPECT_GT(b.counts().stepBacks, 0);
    check(b, planned);
    // Deterministic: a second run places the same.
    Builder again(0, 1, {}, host);
    ASSERT_EQ(build(again), RunEnd::Placed);
    EXPECT_EQ(again.data().GroupSlot, b.data().GroupSlot);
}

// Иванов teaches in every slot, half of them in each of two groups. A group that comes before another group of
// the same teacher at a slot does not make him short there: the later group can still take the slot.
TEST_F(SmallCycle, TeacherWithoutSlackSharedByTwoGroups) {
    const auto planned = rows({{0, 1, 10}, {0, 0, 10}, {1, 0, 10}, {1, 2, 10}});
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    check(b, planned);
}

// Иванов again teaches in every slot, in all three groups; the last slot is shared by groups whose classroom
// type still has free rooms. Counted as lost at the first group, the slots of the later groups made this case
// look impossible.
TEST_F(SmallCycle, SharedTeacherAndTypeAtTheLastSlot) {
    const auto planned = rows({{0, 1, 6}, {0, 0, 4}, {1, 0, 8}, {1, 0, 8}, {2, 1, 3}, {2, 1, 7}});
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    check(b, planned);
}

// ИС-1 and ИС-2 need every slot; at lesson 1 of the first Monday the other teachers of both are banned, so both
// groups need Иванов there. Each group's, each teacher's and each day's counts pass, and the search finds no
// timetable.
TEST_F(SmallCycle, InfeasibleSearchEndsAtTheFailureExit) {
    bothNeedIvanov();
    ui::Script s{ui::button(ui::vbOK)};
    Builder b(0, 1, {}, host);
    EXPECT_EQ(build(b), RunEnd::Impossible);
    EXPECT_EQ(host.lines.mid(2, 2),
              (QStringList{"Подготовка данных успешно завершена.", "Идет расчет основного расписания."}));
    EXPECT_TRUE(host.lines.last().startsWith("\r\nРекомендации по исправлению: "));
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Невозможно составить расписание."));
    EXPECT_EQ(uroki(), 0);
}

TEST_F(SmallCycle, StoppedAtTheTimeLimitAndNotSaved) {
    rows({{0, 1, 6}, {0, 0, 4}, {1, 0, 8}, {1, 0, 8}, {2, 1, 3}, {2, 1, 7}});
    ui::Script s{ui::button(ui::vbNo), ui::button(ui::vbNo)};
    Builder b(0, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    b.Availability();
    ASSERT_EQ(b.Capacities(), RunEnd::Prepared);
    host.now = 2 * kMinute;
    EXPECT_EQ(b.Search(), RunEnd::NotSaved);
    EXPECT_TRUE(b.PartialSave);
    EXPECT_EQ(s.messages(), (QStringList{"Затруднительно составить расписание. Продолжить расчет?",
                                         "Сохранить частично составленное расписание?"}));
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
    EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(host.lines.last(), "Расписание не было сохранено.");
    // The failure report comes between the search's opening lines and the last line.
    ASSERT_GE(host.lines.size(), 6);
    EXPECT_TRUE(host.lines[4].startsWith("Не уложил")) << host.lines[4].toStdString();
    EXPECT_EQ(uroki(), 0);
}

TEST_F(Search, TimeLimitQuestionsComeAtGrowingIntervals) {
    basics();
    item(ivanov, is1, lecture, math, 4);
    Builder b(0, 1, {}, host);
    b.Start();
    std::vector<qint64> askedAt;
    ui::Script s;
    for (int k = 0; k < 8; ++k) s.add(ui::button(ui::vbYes));
    for (host.now = 0; host.now <= 200 * kMinute; host.now += kMinute) {
        const int before = static_cast<int>(s.asked().size());
        EXPECT_TRUE(b.TimeCheck());
        if (static_cast<int>(s.asked().size()) > before) askedAt.push_back(host.now / kMinute);
    }
    std::vector<qint64> intervals;
    for (size_t k = 0; k < askedAt.size(); ++k) intervals.push_back(askedAt[k] - (k == 0 ? 0 : askedAt[k - 1]));
    EXPECT_EQ(intervals, (std::vector<qint64>{2, 5, 10, 17, 26, 37, 50, 50}));
}

TEST_F(Search, FailureReportPicksTheThreeWorstOfEachCounter) {
    basics();
    const std::vector<int> teachers{ivanov, teacher("Петров П.П."), teacher("Сидоров С.С."), teacher("Орлов О.О.")};
    const std::vector<int> subjects{math, subject("Физика"), subject("Химия"), subject("Право")};
    for (int k = 0; k < 4; ++k) item(teachers[k], is1, lecture, subjects[k], 3 + k);
    Builder b(0, 1, {}, host);
    b.Start();
    ASSERT_TRUE(b.Prepare());
    planner::WorkData& d = b.work();
    d.ItemFails = {0, 5, 7, 7, 0};
    d.TeacherFails = {0, 0, 7, 0, 1};
    d.TeacherDemand = {0, 1, 3, 0, 2};
    host.lines.clear();
    b.FailureReport();
    const auto item = [&](int i) { return d.Items(planner::ItemSubject, i); };
    ASSERT_EQ(host.lines.size(), 5);
    // Items 2 and 3 tie at 7 and go in index order, then item 1 with 5.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(host.lines[k].contains(GetNaim(8, item(std::vector<int>{2, 3, 1}[k])).toString())) << k;
    EXPECT_EQ(host.lines[0], "Не уложилась по норме в день нагрузка: ИС-1, " +
                                 GetNaim(0, d.TeacherIDP[d.Items(planner::ItemTeacher, 2)]).toString() + ", " +
                                 GetNaim(8, item(2)).toString() + ", " +
                                 QString::number(d.Items(planner::ItemLeft, 2)) + " занятий - 7 случаев.");
    EXPECT_EQ(host.lines[3], "Не уложился в график преподаватель: " + GetNaim(0, d.TeacherIDP[2]).toString() +
                                 ", 3 занятий - 7 случаев.");
    EXPECT_TRUE(host.lines[4].endsWith(", 2 занятий - 1 случаев."));
    // The counters reported are cleared; a teacher with nothing left is cleared without a line.
    EXPECT_EQ(d.ItemFails, (std::vector<double>{0, 0, 0, 0, 0}));
    // Every counter full: at most twelve lines.
    d.ItemFails = {0, 1, 2, 3, 4};
    d.TeacherFails = {0, 1, 2, 3, 4};
    d.TeacherDemand = {0, 1, 1, 1, 1};
    // Four classrooms and types, the last three without a reference row (an empty name).
    d.RoomCount = d.TypeCount = 4;
    d.RoomIDA.resize(5, 0);
    d.TypeIDT.resize(5, 0);
    d.RoomFails = {0, 9, 1, 1, 1};
    d.RoomDemand = {0, 4, 1, 1, 1};
    d.TypeFails = {0, 2, 1, 1, 1};
    d.TypeDemand = {0, 5, 1, 1, 1};
    host.lines.clear();
    b.FailureReport();
    EXPECT_EQ(host.lines.size(), 12);
    EXPECT_EQ(host.lines[6], "Не уложилась в график аудитория: 101, 4 занятий - 9 случаев.");
    EXPECT_EQ(host.lines[9], "Не уложился в график тип аудитории: Лекционная, 5 занятий - 2 случаев.");
}

TEST_F(Search, CapacitiesAboveSixteenBits) {
    // 56 classrooms of one type over 588 slots: 32,928 usable classroom slots.
    cycle(4, 7, 21);
    basics();
    for (int a = 2; a <= 56; ++a) room(lecture, QString::number(100 + a));
    for (int k = 0; k < 56; ++k) item(ivanov, is1, lecture, math, 1);
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b, false), RunEnd::Prepared);
    EXPECT_EQ(b.data().TypeAhead(1, 1), 32928);
    EXPECT_EQ(b.Search(), RunEnd::Placed);
}

// One week of two days with two lessons. Иванов teaches ИС-1 once and ИС-6 twice (maths), a lesson a day each. ИС-1
// takes him at lesson 2 of day 1, so ИС-6, whose list puts another row first, finds him taken there and leaves the
// slot empty: at the end of the day its maths with Иванов is short. Lesson 2 is no use while ИС-1 keeps him; lesson
// 1, where ИС-6 has its first row, which can wait, and has not yet come to Иванов's maths in its choices, is. That
// holds whether the first row is Петров's maths, Петров being another teacher, or Иванов's own physics, which the
// jump clears as it clears ИС-6's position there. Jumping to lesson 2 walks through every choice of the four groups
// in between before ИС-1 lets him go.
TEST_F(Search, EndOfDayJumpGoesWhereTheShortItemCanGo) {
    for (const bool hisOwnFirst : {false, true}) {
        SCOPED_TRACE(hisOwnFirst ? "Иванов's physics first" : "Петров's maths first");
        resetData();
        plannedRows.clear();
        twoDays(6);
        const int ivanov = teacher("Иванов И.И."), petrov = teacher("Петров П.П."), orlov = teacher("Орлов О.О.");
        const int first = group("ИС-1");
        row(orlov, first, 2);
        row(ivanov, first, 1);
        fillers(2, 5);
        const int last = group("ИС-6");
        if (hisOwnFirst)
            plannedRows[item(ivanov, last, lecture, subject("Физика"), 1)] = 1;
        else
            row(petrov, last, 1);
        row(ivanov, last, 2);
        row(orlov, group("ИС-7"), 2);  // Орлов's demand puts his row first in ИС-1's list
        row(petrov, group("ИС-8"), 2);
        Builder b(0, 1, {}, host);
        ASSERT_EQ(build(b), RunEnd::Placed);
        check(b, plannedRows);
        // Walking through the groups in between took 86 day jumps and 158 positions.
        EXPECT_LE(b.counts().dayJumps, 10);
        EXPECT_LE(b.counts().positions, 60);
    }
}

// A teacher short of slots takes the walk back to the latest group whose lesson at the slot keeps him from an item of
// his, even where that is the first group and it has items of his too. Петров teaches in every slot of the day. At
// lesson 1 ИС-1's lecture holds the one lecture room, where ИС-2 would have his lecture; ИС-3 could still have him
// until ИС-2's lab takes room 201, which his lab there needs. Then he is short: the walk jumps back to ИС-1 at lesson
// 1 rather than stepping back from ИС-2, and composes the timetable from there.
TEST_F(Search, ShortTeacherJumpsBackToTheFirstGroupWhoseLessonHoldsTheRoom) {
    cycle(1, 1, 3);
    basics();
    const int petrov = teacher("Петров П.П."), sidorov = teacher("Сидоров С.С.");
    const int is2 = group("ИС-2"), is3 = group("ИС-3"), lab = type("Лаборатория"), workshop = type("Мастерская");
    const int r201 = room(lab, "201");
    const int r301 = room(workshop, "301");
    lesson(cycleDate(1, 1), 1, 0, 0, r301, 0, true);  // the workshop closed at lesson 1
    const int physics = subject("Физика");
    plannedRows[item(ivanov, is1, lecture, math, 1)] = 1;
    plannedRows[item(petrov, is1, workshop, physics, 1)] = 1;
    plannedRows[item(sidorov, is2, lab, physics, 1, 0, r201)] = 1;
    plannedRows[item(petrov, is2, lecture, math, 1)] = 1;
    plannedRows[item(petrov, is3, lab, physics, 1, 0, r201)] = 1;
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed);
    check(b, plannedRows);
    EXPECT_EQ(b.counts().teacherJumps, 1);
    EXPECT_EQ(b.counts().stepBacks, 0);
}

using OpenBuilder = OpenedBuilder<Builder>;

// A pair of subgroup lessons needs as many of the group's slots as the larger of its counts, whatever stands
// behind it in the list: here a whole-group row of two lessons. One lesson never takes more than one slot. The same
// whether each placement finds the pair's partners in the list, as before a search, or reads them from the lists the
// search makes when it starts.
TEST_F(Search, SubgroupPairTakesOneOfTheGroupsSlots) {
    struct Case {
        int first, second, need, afterFirst, afterSecond;
    };
    for (const Case c : {Case{3, 3, 5, 5, 4}, Case{4, 3, 6, 5, 5}, Case{3, 4, 5, 5, 4}}) {
        for (const bool listed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.first << " and " << c.second << (listed ? ", partners listed" : ""));
            resetData();
            basics();
            const int petrov = teacher("Петров П.П."), orlov = teacher("Орлов О.О.");
            room(lecture, "102");
            const int sub1 = item(ivanov, is1, lecture, math, c.first, 1),
                      sub2 = item(petrov, is1, lecture, math, c.second, 2);
            item(orlov, is1, lecture, subject("Физика"), 2);
            OpenBuilder b(0, 1, {}, host);
            ASSERT_EQ(build(b, false), RunEnd::Prepared);
            if (listed) b.makeRunPartners();
            const planner::WorkData before = b.data();
            const int g = value("SPGRUP", "IG", "IDG", is1).toInt();
            ASSERT_EQ(b.data().GroupItems(g, 1), itemNo(sub1));
            ASSERT_EQ(b.data().GroupItems(g, 2), itemNo(sub2));
            ASSERT_EQ(b.data().GroupDemand[g], c.need);
            EXPECT_EQ(b.pairDemands(g, itemNo(sub1), itemNo(sub2)),
                      (std::array<int, 4>{c.afterFirst, c.afterSecond, c.afterFirst, c.need}));
            EXPECT_EQ(b.data().GroupDemand, before.GroupDemand);
            EXPECT_EQ(b.data().Items, before.Items);
        }
    }
}

// The slots a group needs, read by the look-ahead at every position, follow each placement and removal: whole-group
// lessons left plus, per subject taught to subgroups, the larger of its subgroup-1 lessons and its further
// subgroups' lessons, never below GroupDemand; a row placed beyond its lessons counts none left. Counted here from
// the lessons left after every step of each sequence, and after the tables are put back as they were.
TEST_F(Search, GroupNeedFollowsEveryPlacementAndRemoval) {
    // The rows of ИС-1: a whole-group row of 2 lessons; Математика to subgroup 1 (3), 2 (2) and 3 (4); Физика to
    // subgroup 2 only (2). Each of its own teacher.
    enum Row { Whole, Math1, Math2, Math3, Physics2 };
    struct Step {
        bool place;
        int h, line;
        Row row = Whole;  // the row placed
    };
    const auto put = [](Row r, int h, int line = 0) { return Step{true, h, line, r}; };
    const auto take = [](int h, int line = 0) { return Step{false, h, line}; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the further subgroups' side falls below subgroup 1's",
         {put(Math3, 1), put(Math3, 2), put(Math3, 3), put(Math2, 4), put(Math2, 5), put(Math1, 6), take(6), take(5),
          take(1)}},
        {"pairs placed and taken back line by line",
         {put(Math1, 1), put(Math3, 1, 1), put(Math1, 2), put(Math2, 2, 1), take(2, 1), take(2), put(Math1, 2),
          put(Math3, 2, 1), take(1, 1), take(1)}},
        {"whole-group lessons and a subject of a further subgroup only",
         {put(Whole, 1), put(Physics2, 2), put(Physics2, 3), put(Whole, 4), take(3), take(1)}},
        {"a row placed beyond its lessons", {put(Whole, 1), put(Whole, 2), put(Whole, 3), take(3), take(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, 5, 7);
        setRasp("MaxPgg", 3);
        const int lecture = type("Лекционная"), is1 = group("ИС-1"), math = subject("Математика"),
                  physics = subject("Физика");
        for (int a = 1; a <= 4; ++a) room(lecture, QString::number(100 + a));
        std::vector<int> rows;
        const auto row = [&](int idd, int ch, int sub) {
            rows.push_back(
                item(teacher(QStringLiteral("Учитель %1").arg(rows.size() + 1)), is1, lecture, idd, ch, sub));
        };
        row(math, 2, 0);  // the subject of the whole-group row does not matter
        row(math, 3, 1);
        row(math, 2, 2);
        row(math, 4, 3);
        row(physics, 2, 2);
        OpenBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b, false), RunEnd::Prepared) << host.lines.join('\n').toStdString();
        const planner::WorkData start = b.data();
        const int g = value("SPGRUP", "IG", "IDG", is1).toInt();
        const auto counted = [&]() {
            const planner::WorkData& d = b.data();
            const auto left = [&](Row r) { return std::max(d.Items(planner::ItemLeft, itemNo(rows[r])), 0); };
            const int need = left(Whole) + std::max(left(Math1), left(Math2) + left(Math3)) + left(Physics2);
            return std::max(need, d.GroupDemand[g]);
        };
        b.makeGroupNeed();
        ASSERT_EQ(b.groupNeed(g), 2 + 6 + 2);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& st = c.steps[k];
            SCOPED_TRACE(testing::Message() << "step " << k + 1);
            b.cycle().CurGroup = g;
            b.cycle().CurSlot = st.h;
            b.cycle().CurDay = planner::dayOfSlot(b.geometry(), st.h);
            if (st.place) {
                const int x = itemNo(rows[st.row]), n = b.data().GroupItems(g, 0);
                int p = 1;
                while (p <= n && b.data().GroupItems(g, p) != x) ++p;
                ASSERT_LE(p, n);
                b.place(x, p, st.line);
            } else {
                b.remove(st.line);
            }
            EXPECT_EQ(b.groupNeed(g), counted());
        }
        b.restoreTables(start);
        EXPECT_EQ(b.groupNeed(g), 2 + 6 + 2);
    }
}

// ИС-9 needs every slot: Иванов and Петров once a day each, and Петров is away at lesson 2 of Monday. ИС-1 is
// closed at lesson 1 and takes Иванов at lesson 2 when it can. Once ИС-9 has given Monday's lesson 1 to
// Иванов, whatever the groups in between choose at lesson 2 leaves it nothing there; the search has to see
// that at ИС-1's turn and go back to lesson 1 of ИС-9, not end with the day's shortfall.
TEST_F(Search, LaterGroupThatMustTakeTheSlotKeepsWhatItNeeds) {
    twoDays(12);
    const int ivanov = teacher("Иванов И.И."), petrov = teacher("Петров П.П."), orlov = teacher("Орлов О.О.");
    const int first = group("ИС-1");
    row(ivanov, first, 1);
    row(orlov, first, 1);
    ban(cycleDate(1, 1), 1, 0, first);
    fillers(2, 8);
    const int last = group("ИС-9");
    row(ivanov, last, 2);
    row(petrov, last, 2);
    ban(cycleDate(1, 1), 2, petrov, 0);
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed) << host.lines.join('\n').toStdString();
    check(b, plannedRows, {}, {{value("SPPREP", "IP", "IDP", petrov).toInt(), 2}});
    EXPECT_LE(b.counts().positions, 100);
    Builder again(0, 1, {}, host);
    ASSERT_EQ(build(again), RunEnd::Placed);
    EXPECT_EQ(again.data().GroupSlot, b.data().GroupSlot);
}

// Three groups share one classroom in every slot between them, with slots of their own to spare: as the only
// classroom of its type, or as the mandatory classroom of rows whose type has rooms to spare. Where the last of them
// has its turn at a slot that all three have left without it, the classroom's lessons left no longer fit in the
// slots after. The look-ahead sees it there and steps back, counting it against the classroom or its type (what the
// failure report names); nothing else sees it before the ends of the days, whose jumps walk back through many more
// positions. The same in the weekly rotation and in the second pass's order.
TEST_F(Search, AClassroomNeededInEverySlotSendsTheWalkBackAtTheSlotItIsLeftEmpty) {
    for (const bool ownType : {true, false}) {
        for (const qint64 firstPass : {-1, 0}) {
            SCOPED_TRACE(testing::Message() << (ownType ? "the only classroom of its type" : "a mandatory classroom")
                                            << (firstPass == 0 ? ", the second pass from the start" : ""));
            resetData();
            cycle(1, 2, 3);
            const int lecture = type("Лекционная"), lab = ownType ? type("Лаборатория") : lecture;
            const int math = subject("Математика"), physics = subject("Физика");
            for (int a = 1; a <= 6; ++a) room(lecture, QString::number(100 + a));
            const int labRoom = room(lab, "Лаб-1");
            std::map<int, int> planned;
            for (int g = 1; g <= 3; ++g) {
                const int group = this->group(QStringLiteral("ИС-%1").arg(g));
                planned[item(teacher(QStringLiteral("Лектор %1").arg(g)), group, lecture, math, 2)] = 2;
                planned[item(teacher(QStringLiteral("Лаборант %1").arg(g)), group, lab, physics, 2, 0,
                             ownType ? 0 : labRoom)] = 2;
            }
            Builder b(0, 1, {}, host);
            b.setFirstPassLimit(firstPass);
            ASSERT_EQ(build(b), RunEnd::Placed) << host.lines.join('\n').toStdString();
            check(b, planned);
            const planner::WorkData& d = b.data();
            const auto at = [](const std::vector<int>& ids, int id) {
                return static_cast<size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
            };
            ASSERT_LT(at(d.RoomIDA, labRoom), d.RoomFails.size());
            ASSERT_LT(at(d.TypeIDT, lab), d.TypeFails.size());
            EXPECT_GT(ownType ? d.TypeFails[at(d.TypeIDT, lab)] : d.RoomFails[at(d.RoomIDA, labRoom)], 0);
            EXPECT_EQ(b.counts().dayJumps, 0);
            EXPECT_LE(b.counts().positions, 20);
        }
    }
}

// A group's slack of the day, which puts its lessons due that day first in the second pass: the slots open to it from
// the slot to the end of its day less the lessons it must have that day (those no later day can take), a subject
// taught to subgroups counting the largest due number of its subgroups, as their lessons share a slot. The days of
// a two-week cycle are visited weekday by weekday, so the day after day 1 is Monday of week 2, open to the group.
TEST_F(Search, DaySlackCountsTheDaysOpenSlotsLessItsDueLessons) {
    enum Subject { Math, Physics };
    struct Row {
        Subject subject;
        int subgroup;
        bool due;  // its teacher is there on Monday of week 1 only
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<int> closed;  // ИС-1's closed lessons of Monday, week 1
        int h, expected;          // -1: none due
    };
    const std::vector<Case> cases = {
        {"nothing due", {{Math, 0, false}, {Physics, 1, false}}, {}, 1, -1},
        {"a whole-group lesson and a pair of subgroups due",
         {{Math, 1, true}, {Math, 2, true}, {Physics, 0, true}},
         {},
         1,
         1},
        {"each subject taught to subgroups counts its largest",
         {{Math, 1, true}, {Math, 2, true}, {Physics, 1, true}},
         {},
         1,
         1},
        {"a subgroup not due counts nothing", {{Math, 1, true}, {Math, 2, false}, {Physics, 0, false}}, {}, 1, 2},
        {"a closed lesson of the day is not open", {{Math, 1, true}, {Math, 2, true}, {Physics, 0, true}}, {3}, 1, 0},
        {"from the second lesson on", {{Math, 1, true}, {Math, 2, true}, {Physics, 0, true}}, {}, 2, 0},
        {"from the last lesson on", {{Math, 1, true}, {Physics, 0, false}}, {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(2, 2, 3);
        const int lecture = type("Лекционная"), subjects[] = {subject("Математика"), subject("Физика")};
        for (int a = 1; a <= 4; ++a) room(lecture, QString::number(100 + a));
        const int is1 = group("ИС-1");
        int k = 0;
        for (const Row& r : c.rows) {
            const int t = teacher(QStringLiteral("Учитель %1").arg(++k));
            item(t, is1, lecture, subjects[r.subject], 1, r.subgroup);
            if (!r.due) continue;
            for (const auto& [week, day] : {std::pair{1, 2}, {2, 1}, {2, 2}}) ban(cycleDate(week, day), 255, t, 0);
        }
        for (int ur : c.closed) ban(cycleDate(1, 1), ur, 0, is1);
        OpenBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b, false), RunEnd::Prepared) << host.lines.join('\n').toStdString();
        b.makeGroupNeed();
        const int g = value("SPGRUP", "IG", "IDG", is1).toInt(), slack = b.daySlack(g, c.h);
        if (c.expected < 0)
            EXPECT_GT(slack, 1000);
        else
            EXPECT_EQ(slack, c.expected);
    }
}

// The order in which the second pass tries a position's choices, at the first slot of small cases where the
// weekly rotation tries first what another group or teacher cannot do without.
TEST_F(Search, SecondPassTriesFirstWhatTheTightestNeed) {
    struct Case {
        const char* name;
        int days, lessons;
        // Rows of ИС-1 in item order (teacher: 0 Иванов, 1 Петров), then rows of ИС-2.
        std::vector<std::pair<int, int>> first, second;  // (teacher, lessons)
        std::vector<int> secondClosed;                   // ИС-2's closed lessons of day 1 (a whole day: 255)
        std::vector<int> ivanovClosed;                   // Иванов's closed lessons of day 1
        std::vector<int> expected;                       // ИС-1's choices: the row's index in `first`, -1 none
    };
    const std::vector<Case> cases = {
        // ИС-2 can only have Иванов, and only at this slot: ИС-1 takes Петров.
        {"a later group without slack keeps its teacher", 2, 1, {{0, 1}, {1, 1}}, {{0, 1}}, {}, {}, {1, 0, -1}},
        // ИС-1 can spare the slot and the only teacher it has here is ИС-2's: it takes no lesson first.
        {"a group with slots to spare gives way", 3, 1, {{0, 1}}, {{0, 1}}, {}, {}, {-1, 0}},
        // Иванов is there at lesson 1 only; Петров, first in the list, has slots to spare.
        {"a teacher without slack comes first", 1, 3, {{1, 1}, {0, 1}}, {}, {}, {2, 3}, {1, 0, -1}},
        // Иванов has one slot to spare, Петров two: one slot less is enough to come first.
        {"a teacher with one slot less to spare comes first", 1, 3, {{1, 1}, {0, 1}}, {}, {}, {3}, {1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(1, c.days, c.lessons);
        const int lecture = type("Лекционная"), math = subject("Математика");
        for (int a = 1; a <= 4; ++a) room(lecture, QString::number(100 + a));
        const int teachers[] = {teacher("Иванов И.И."), teacher("Петров П.П.")};
        const int is1 = group("ИС-1"), is2 = group("ИС-2");
        std::vector<int> rows;
        for (auto [t, ch] : c.first) rows.push_back(item(teachers[t], is1, lecture, math, ch));
        for (auto [t, ch] : c.second) item(teachers[t], is2, lecture, math, ch);
        // ИС-2 open on day 1 only, at the lessons not listed.
        for (int day = 2; day <= c.days; ++day) ban(cycleDate(1, day), 255, 0, is2);
        for (int ur : c.secondClosed) ban(cycleDate(1, 1), ur, 0, is2);
        for (int ur : c.ivanovClosed) ban(cycleDate(1, 1), ur, teachers[0], 0);
        OpenBuilder b(0, 1, {}, host);
        ASSERT_EQ(build(b, false), RunEnd::Prepared) << host.lines.join('\n').toStdString();
        const int g = value("SPGRUP", "IG", "IDG", is1).toInt(), n = b.data().GroupItems(g, 0);
        std::vector<int> order(n + 1);
        b.tightestOrder(g, 1, order.data());
        std::vector<int> got;
        for (int p : order) {
            if (p > n) {
                got.push_back(-1);
                continue;
            }
            const int x = b.data().GroupItems(g, p);
            got.push_back(static_cast<int>(
                std::find_if(rows.begin(), rows.end(), [&](int r) { return itemNo(r) == x; }) - rows.begin()));
        }
        EXPECT_EQ(got, c.expected);
        // The search in the second pass's order from the start takes that first choice, and it works out.
        Builder whole(0, 1, {}, host);
        whole.setFirstPassLimit(0);
        ASSERT_EQ(build(whole), RunEnd::Placed);
        const int first = whole.data().groupSlot(g, 1, 0);
        EXPECT_EQ(first == 0 ? n + 1 : first, order[0]);
    }
}

// The first pass gives up after its share of positions and the search starts over in the second pass's order:
// the solved cases are solved again, the same way every run, and a case without a timetable still ends at
// the failure exit, every choice having been tried.
TEST_F(SmallCycle, SecondPassSolvesWhatTheFirstGaveUpOn) {
    for (const qint64 limit : {0, 5, 40}) {
        SCOPED_TRACE(limit);
        resetData();
        const auto planned = rows({{0, 1, 8}, {0, 0, 4}, {1, 1, 9}, {1, 0, 4}, {2, 2, 6}, {2, 0, 9}});
        Builder b(0, 1, {}, host);
        b.setFirstPassLimit(limit);
        ASSERT_EQ(build(b), RunEnd::Placed);
        EXPECT_EQ(b.counts().startedOver, 1);
        EXPECT_EQ(b.counts().firstPass, limit);
        check(b, planned);
        Builder again(0, 1, {}, host);
        again.setFirstPassLimit(limit);
        ASSERT_EQ(build(again), RunEnd::Placed);
        EXPECT_EQ(again.data().GroupSlot, b.data().GroupSlot);
    }
    for (const qint64 limit : {0, 1}) {
        SCOPED_TRACE(limit);
        resetData();
        bothNeedIvanov();
        ui::Script s{ui::button(ui::vbOK)};
        Builder b(0, 1, {}, host);
        b.setFirstPassLimit(limit);
        EXPECT_EQ(build(b), RunEnd::Impossible);
        EXPECT_EQ(b.counts().startedOver, 1);
        EXPECT_EQ(uroki(), 0);
    }
}

// A timetable exists (the rows come from one), but the list order ends at the failure exit after 13 positions:
// the end of a day finds no slot to go back to. Before the failure is reported the second pass's order is
// tried, and it finds one.
TEST_F(Search, FailureInTheListOrderIsTriedInTheOtherFirst) {
    cycle(1, 3, 3);
    const int lecture = type("Лекционная"), math = subject("Математика");
    for (int a = 1; a <= 6; ++a) room(lecture, QString::number(100 + a));
    std::vector<int> ts, gs;
    for (int t = 1; t <= 3; ++t) ts.push_back(teacher(QStringLiteral("Учитель %1").arg(t)));
    for (int g = 1; g <= 5; ++g) gs.push_back(group(QStringLiteral("Г-%1").arg(g)));
    std::map<int, int> planned;
    for (auto [g, t, ch] : std::vector<std::array<int, 3>>{{0, 0, 2},
                                                           {0, 1, 3},
                                                           {0, 2, 2},
                                                           {1, 0, 3},
                                                           {1, 1, 3},
                                                           {1, 2, 1},
                                                           {2, 0, 3},
                                                           {2, 1, 3},
                                                           {2, 2, 2},
                                                           {3, 0, 1},
                                                           {3, 2, 3},
                                                           {4, 2, 1}})
        planned[item(ts[t], gs[g], lecture, math, ch)] = ch;
    Builder b(0, 1, {}, host);
    ASSERT_EQ(build(b), RunEnd::Placed) << host.lines.join('\n').toStdString();
    check(b, planned);
    EXPECT_EQ(b.counts().startedOver, 1);
    EXPECT_EQ(b.counts().firstPass, 13);
}

// Small cases, each with a timetable planted first (one week of 2 to 3 days of 2 to 3 lessons, 3 to 7 groups,
// 3 to 5 teachers, each group busy in about 85 % of its slots, each row at most once a day) and its workload
// derived from it: the search composes every one, and what it places passes the independent check.
TEST_F(Search, GeneratedCasesWithAPlantedTimetableAreComposed) {
    std::mt19937 rng(12345);
    int composed = 0, startedOver = 0;
    for (int iter = 0; iter < 100; ++iter) {
        resetData();
        const int days = 2 + static_cast<int>(rng() % 2), lessons = 2 + static_cast<int>(rng() % 2);
        const int G = 3 + static_cast<int>(rng() % 5), T = 3 + static_cast<int>(rng() % 3), H = days * lessons;
        cycle(1, days, lessons);
        const int lecture = type("Лекционная"), math = subject("Математика");
        for (int a = 1; a <= G; ++a) room(lecture, QString::number(100 + a));
        std::vector<int> ts, gs;
        for (int t = 0; t < T; ++t) ts.push_back(teacher(QStringLiteral("Учитель %1").arg(t + 1)));
        for (int g = 0; g < G; ++g) gs.push_back(group(QStringLiteral("Г-%1").arg(g + 1)));
        std::vector<std::vector<char>> busy(T, std::vector<char>(H, 0));
        std::map<std::pair<int, int>, std::vector<char>> onDay;  // (group, teacher): a lesson on each day
        for (int h = 0; h < H; ++h)
            for (int g = 0; g < G; ++g) {
                if (rng() % 100 >= 85) continue;
                const int start = static_cast<int>(rng() % T);
                for (int k = 0; k < T; ++k) {
                    const int t = (start + k) % T;
                    std::vector<char>& days_ = onDay[{g, t}];
                    days_.resize(days, 0);
                    if (busy[t][h] || days_[h / lessons]) continue;
                    busy[t][h] = 1;
                    days_[h / lessons] = 1;
                    break;
                }
            }
        std::map<int, int> planned;
        for (const auto& [key, days_] : onDay)
            if (const int ch = static_cast<int>(std::count(days_.begin(), days_.end(), 1)); ch > 0)
                planned[item(ts[key.second], gs[key.first], lecture, math, ch)] = ch;
        if (planned.empty()) continue;
        SCOPED_TRACE(iter);
        Builder b(0, 1, {}, host);
        ASSERT_EQ(build(b), RunEnd::Placed) << host.lines.join('\n').toStdString();
        check(b, planned);
        ++composed;
        startedOver += static_cast<int>(b.counts().startedOver);
    }
    EXPECT_GT(composed, 90);
    // Some of them only in the second pass: the list order alone reports them impossible.
    EXPECT_GT(startedOver, 0);
}
