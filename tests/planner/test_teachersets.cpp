// A group's lessons with several of its teachers taken together: those that cannot share a slot (whole-group
// lessons, subgroup-1 lessons, a teacher's lessons of both subgroups of a subject) need a slot each where the group
// and one of the teachers are free. Where they outnumber those slots while each teacher, the group and each day fit,
// both builders refuse before the search, naming the group, the teachers, the lessons and the slots; what has a
// timetable is composed. A run stopped at the time limit says whether such a count shows that no complete timetable
// exists or that none was found in the time given, and names the rows with the least room.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "../../bench/plannershapes.h"
#include "data/counted.h"
#include "planner/oldbuilder.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;
using plannershapes::Ban;
using plannershapes::Row;
using plannershapes::Shape;

namespace {

// One group over `days` × `lessons` slots, one classroom type with a classroom for each row.
Shape oneGroup(int days, int lessons, int teachers, std::vector<Row> rows, std::vector<Ban> bans) {
    Shape s;
    s.size.weeks = 1, s.size.days = days, s.size.lessons = lessons, s.size.groups = 1, s.size.teachers = teachers;
    s.types = 1;
    s.rooms = static_cast<int>(rows.size());
    s.roomType.assign(s.rooms + 1, 1);
    for (Row& r : rows) {
        r.group = 1, r.type = 1;
        s.subjects = std::max(s.subjects, r.subject);
        s.maxSubgroup = std::max(s.maxSubgroup, r.subgroup);
        s.lessons += r.planted;
    }
    s.rows = std::move(rows);
    s.bans = std::move(bans);
    return s;
}

// Bans of `teachers` at lesson `ur` of every day (255 the whole day) of days `from`..`to`.
std::vector<Ban> banned(std::initializer_list<int> teachers, int from, int to, int ur) {
    std::vector<Ban> out;
    for (const int p : teachers)
        for (int d = from; d <= to; ++d) out.push_back({d, ur, p, 0, 0});
    return out;
}
std::vector<Ban> operator+(std::vector<Ban> a, const std::vector<Ban>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

QString teachersNamed(int from, int to) {
    QStringList names;
    for (int p = from; p <= to; ++p) names << QStringLiteral("Преподаватель %1").arg(p);
    return names.join(", ");
}

QString refusalText(int group, const QString& teachers, bool one, int need, int open) {
    return QStringLiteral(
               "для группы Группа %1 %2 %3 в нагрузке установлено %4 в 1 неделе, которые не могут "
               "проходить одновременно, а группа и %5 свободны только в %6.")
        .arg(group)
        .arg(one ? "с преподавателем" : "с преподавателями", teachers)
        .arg(Counted(need, "занятие", "занятия", "занятий"))
        .arg(one ? "этот преподаватель" : "хотя бы один из этих преподавателей")
        .arg(Counted(open, "занятии", "занятиях", "занятиях"));
}

class TeacherSets : public PlannerDb {
protected:
    void store(const Shape& shape) {
        resetData();
        DB->Execute("DELETE FROM SPRASP;");
        plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
    }
    static std::unique_ptr<Builder> builder(bool old, planner::Host& host) {
        if (old) return std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, host);
        return std::make_unique<Builder>(0, 1, planner::Scope{}, host);
    }
};

// A clock that moves a minute at every reading: the time-limit question comes at the search's first check.
struct HurryingHost : RecordingHost {
    qint64 now = 0;
    qint64 Clock() override { return now += 60 * 1000; }
};

}  // namespace

TEST_F(TeacherSets, AGroupsTeachersThatCannotFitTogetherAreRefusedBeforeTheSearch) {
    const struct Case {
        const char* name;
        std::function<Shape()> make;
        QString refusal;  // the refusal's line; empty: composed
    } cases[] = {
        // Four teachers banned at the same 12 of the group's 35 slots teach it 24 lessons that cannot share one.
        {"four teachers, one lesson more than their slots", [] { return plannershapes::MakeShortByTeachers(1, true); },
         refusalText(4, teachersNamed(11, 14), false, 24, 23)},
        {"the same with a slot to spare", [] { return plannershapes::MakeShortByTeachers(1, true, true); }, {}},
        // The same group beside 252 lightly loaded groups (about 1,600 lessons): the same refusal for the same reason,
        // however large the rest of the institution.
        {"the group beside 252 others",
         [] { return plannershapes::MakeShortByTeachersAt(plannershapes::ManyGroupsSizeOf(1)); },
         refusalText(253, teachersNamed(201, 204), false, 24, 23)},
        // The first teacher teaches both subgroups of a subject (4 lessons), the second one whole-group lesson; both
        // are banned at lesson 3: their 5 lessons have 4 slots, while each alone fits and the third fills the rest.
        {"one teacher teaching both subgroups",
         [] {
             return oneGroup(
                 2, 3, 3, {{1, 0, 0, 0, 1, 1, 2}, {1, 0, 0, 0, 1, 2, 2}, {2, 0, 0, 0, 2, 0, 1}, {3, 0, 0, 0, 3, 0, 1}},
                 banned({1, 2}, 1, 2, 3));
         },
         refusalText(1, teachersNamed(1, 2), false, 5, 4)},
        // The same slots for two teachers who teach the subgroups of a subject side by side: 8 lessons in 4 slots.
        {"subgroup lessons of two teachers sharing a slot",
         [] {
             return oneGroup(2, 3, 3, {{1, 0, 0, 0, 1, 1, 4}, {2, 0, 0, 0, 1, 2, 4}, {3, 0, 0, 0, 2, 0, 2}},
                             banned({1, 2}, 1, 2, 3));
         },
         {}},
        // Each teacher is free on one day only, a different one: together they have every slot.
        {"teachers with disjoint open slots",
         [] {
             return oneGroup(2, 3, 2, {{1, 0, 0, 0, 1, 0, 3}, {2, 0, 0, 0, 2, 0, 3}},
                             banned({1}, 2, 2, 255) + banned({2}, 1, 1, 255));
         },
         {}},
    };
    for (const Case& c : cases)
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (old ? ", two-subgroup builder" : ""));
            const Shape shape = c.make();
            store(shape);
            RecordingHost host;
            ui::Script s{ui::button(ui::vbOK)};
            const std::unique_ptr<Builder> b = builder(old, host);
            const RunEnd end = b->Run();
            const std::string protocol = host.lines.join('\n').toStdString();
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(end, RunEnd::Placed) << protocol;
                if (end != RunEnd::Placed) continue;
                EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toInt(), shape.lessons)
                    << protocol;
                continue;
            }
            EXPECT_EQ(end, RunEnd::Impossible) << protocol;
            EXPECT_EQ(b->counts().positions, 0) << "the search ran";
            QString line = c.refusal;
            line[0] = line[0].toUpper();
            EXPECT_TRUE(host.lines.contains(line)) << line.toStdString() << "\n" << protocol;
            EXPECT_FALSE(host.lines.filter("Рекомендации по исправлению").isEmpty()) << protocol;
            EXPECT_TRUE(s.messages().value(0).startsWith("Невозможно составить расписание.")) << protocol;
        }
}

// Eleven groups, each with the refused "one teacher teaching both subgroups" set of its own three teachers: the
// first ten are named with their cause, the eleventh only counted, and the run is refused before the search.
TEST_F(TeacherSets, BeyondTenRefusedGroupsTheRestAreCounted) {
    constexpr int kGroups = 11;
    Shape shape;
    shape.size.weeks = 1, shape.size.days = 2, shape.size.lessons = 3;
    shape.size.groups = kGroups, shape.size.teachers = 3 * kGroups;
    shape.types = 1, shape.subjects = 3, shape.maxSubgroup = 2;
    for (int g = 1; g <= kGroups; ++g) {
        const int p = 3 * (g - 1);
        for (const Row& r : {Row{p + 1, g, 1, 0, 1, 1, 2}, Row{p + 1, g, 1, 0, 1, 2, 2}, Row{p + 2, g, 1, 0, 2, 0, 1},
                             Row{p + 3, g, 1, 0, 3, 0, 1}}) {
            shape.rows.push_back(r);
            shape.lessons += r.planted;
        }
        shape.bans = shape.bans + banned({p + 1, p + 2}, 1, 2, 3);
    }
    shape.rooms = static_cast<int>(shape.rows.size());
    shape.roomType.assign(shape.rooms + 1, 1);
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "two-subgroup builder" : "any number of subgroups");
        store(shape);
        RecordingHost host;
        ui::Script s{ui::button(ui::vbOK)};
        const std::unique_ptr<Builder> b = builder(old, host);
        ASSERT_EQ(b->Run(), RunEnd::Impossible) << host.lines.join('\n').toStdString();
        EXPECT_EQ(b->counts().positions, 0) << "the search ran";
        for (int g = 1; g <= kGroups; ++g) {
            QString line = refusalText(g, teachersNamed(3 * g - 2, 3 * g - 1), false, 5, 4);
            line[0] = line[0].toUpper();
            EXPECT_EQ(host.lines.contains(line), g <= 10) << g << "\n" << host.lines.join('\n').toStdString();
        }
        EXPECT_TRUE(host.lines.contains(
            "Еще 1 группа не укладывается вместе со своими преподавателями так же."))
            << host.lines.join('\n').toStdString();
    }
}

// A run stopped at the time-limit question. Five teachers banned at the same slots have 11 lessons for 10 slots, and
// no four of them are short: the count before the search lets it go, the stopped run's count over all the teachers
// shows that no complete timetable exists and names them and their rows. An institution that no count shows short
// (one row can never have all its lessons) is stopped as none found in the time given, and the rows with the least
// room are named.
TEST_F(TeacherSets, AStoppedRunSaysWhatTheCountsShow) {
    const Shape fiveTeachers = oneGroup(5, 3, 6,
                                        {{1, 0, 0, 0, 1, 0, 3},
                                         {2, 0, 0, 0, 2, 0, 2},
                                         {3, 0, 0, 0, 3, 0, 2},
                                         {4, 0, 0, 0, 4, 0, 2},
                                         {5, 0, 0, 0, 5, 0, 2},
                                         {6, 0, 0, 0, 6, 0, 4}},
                                        banned({1, 2, 3, 4, 5}, 1, 5, 3));
    const plannershapes::Overbooked overbooked = plannershapes::MakeOverbooked(1, true);
    const struct Case {
        const char* name;
        Shape shape;
        bool proven;
    } cases[] = {
        {"five teachers together", fiveTeachers, true},
        {"a teacher with fewer slots in a group than lessons", overbooked.shape, true},
        {"no count short", plannershapes::Make(plannershapes::SizeOf(plannershapes::Kind::AllFull, 1, true)), false}};
    const QString proof = QStringLiteral(
        "Полного расписания не существует, как показывает подсчет по группе вместе с "
        "ее преподавателями: ");
    const QString notFound = QStringLiteral("Полное расписание за отведенное время не найдено");
    const QString tightest = QStringLiteral("Меньше всего свободного времени у строк нагрузки ");
    for (const Case& c : cases)
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (old ? ", two-subgroup builder" : ""));
            store(c.shape);
            HurryingHost host;
            ui::Script s{ui::button(ui::vbNo), ui::button(ui::vbNo)};
            const std::unique_ptr<Builder> b = builder(old, host);
            ASSERT_EQ(b->Run(), RunEnd::NotSaved) << host.lines.join('\n').toStdString();
            const std::string protocol = host.lines.join('\n').toStdString();
            EXPECT_EQ(s.messages().value(0), "Затруднительно составить расписание. Продолжить расчет?");
            EXPECT_EQ(host.lines.filter(proof).size(), c.proven ? 1 : 0) << protocol;
            EXPECT_EQ(host.lines.filter(notFound).size(), c.proven ? 0 : 1) << protocol;
            const QStringList heads = host.lines.filter(tightest);
            ASSERT_EQ(heads.size(), 1) << protocol;
            const qsizetype at = host.lines.indexOf(heads[0]);
            if (!c.proven) {
                EXPECT_TRUE(host.lines.value(at + 1).contains(QRegularExpression(" - \\d+ заняти[еяй]\\.$"))) << protocol;
                continue;
            }
            if (c.shape.size.groups != 1) {
                // The teacher who took the row over is free in its group at one slot fewer than its lessons.
                const Row& r = overbooked.shape.rows[overbooked.first];
                EXPECT_TRUE(
                    host.lines.contains(proof + refusalText(1, QStringLiteral("Преподаватель %1").arg(r.teacher), true,
                                                            r.planted, r.planted - 1)))
                    << protocol;
                continue;
            }
            EXPECT_TRUE(host.lines.contains(proof + refusalText(1, teachersNamed(1, 5), false, 11, 10))) << protocol;
            EXPECT_EQ(heads[0], tightest + "группы Группа 1 с преподавателями " + teachersNamed(1, 5) +
                                    ": 11 занятий, которые не могут проходить одновременно, на 10 свободных:");
            QStringList rows;
            for (int p = 1; p <= 5; ++p)
                rows << QStringLiteral("Группа 1, Дисциплина %1, Преподаватель %1 - %2 занятия.")
                            .arg(p)
                            .arg(p == 1 ? 3 : 2);
            EXPECT_EQ(host.lines.mid(at + 1, 5), rows) << protocol;
        }
}

// A run stopped before placing a lesson, over rows that fit with room to spare, names at most thirty of the rows with the least room
// and counts the rest. One teacher's 31 rows in one group are that group's rows with him; his 32 rows in two groups
// have less room across both groups than in either, and are named as his.
TEST_F(TeacherSets, AStoppedRunNamesThirtyRowsWithTheLeastRoomAndCountsTheRest) {
    const struct Case {
        const char* name;
        int groups, rowsPerGroup;
        QString head, more;
    } cases[] = {
        {"one group", 1, 31,
         "Меньше всего свободного времени у строк нагрузки группы Группа 1 с преподавателем Преподаватель 1: 31 "
         "занятие, которые не могут проходить одновременно, на 36 свободных:",
         "И еще 1 строка нагрузки."},
        {"two groups", 2, 16,
         "Меньше всего свободного времени у строк нагрузки преподавателя Преподаватель 1: 32 занятия на 36 "
         "свободных:",
         "И еще 2 строки нагрузки."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape shape;
        shape.size.weeks = 1, shape.size.days = 6, shape.size.lessons = 6;
        shape.size.groups = c.groups, shape.size.teachers = 1;
        shape.types = 1, shape.subjects = c.rowsPerGroup;
        for (int g = 1; g <= c.groups; ++g)
            for (int k = 1; k <= c.rowsPerGroup; ++k) {
                shape.rows.push_back(Row{1, g, 1, 0, k, 0, 1});
                ++shape.lessons;
            }
        shape.rooms = static_cast<int>(shape.rows.size());
        shape.roomType.assign(shape.rooms + 1, 1);
        store(shape);
        // The report as a stop before the first lesson is placed gives it: the search itself would place these
        // rows before its first look at the clock.
        RecordingHost host;
        Builder b(0, 1, planner::Scope{}, host);
        b.Start();
        ASSERT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
        b.Availability();
        ASSERT_EQ(b.Capacities(), RunEnd::Prepared) << host.lines.join('\n').toStdString();
        b.StopReport();
        const std::string protocol = host.lines.join('\n').toStdString();
        const qsizetype at = host.lines.indexOf(c.head);
        ASSERT_GE(at, 0) << protocol;
        const QStringList named = host.lines.mid(at + 1, 30);
        EXPECT_EQ(named.filter(QRegularExpression(", Преподаватель 1 - 1 занятие\\.$")).size(), 30) << protocol;
        EXPECT_EQ(host.lines.value(at + 31), c.more) << protocol;
    }
}
