// The per-day test of the builder's capacity stage: a group or teacher whose days cannot take the week's lessons
// (each row at most its cap a day, only where its teacher and group are free) is refused before the search, with
// the day and the rows named; and the test never refuses an institution that has a complete timetable. Each case of
// the table is settled independently by an exhaustive search over the case's own rows and bans, under the per-day
// caps the run fixed.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "planner/builder.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;

namespace {

struct AnsweringHost : RecordingHost {
    QStringList asked;
    int Ask(const QString& text, int) override {
        asked << text;
        return ui::vbOK;
    }
};

struct RowSpec {
    int group, teacher, lessons;
};
struct BanSpec {
    int teacher, group, day, ur;  // ur 255: the whole day
};
struct Case {
    const char* name;
    int days, lessons, urpr;
    std::vector<RowSpec> rows;
    std::vector<BanSpec> bans;
    bool refused;
    const char* named;  // what the refusal's first line names besides the day ("Для группы Г1")
    const char* day;
};

class DayCheck : public PlannerDb {
protected:
    // Whether the case has a complete timetable: every row's lessons in slots where its teacher and group are not
    // banned, no teacher or group twice in a slot, each row at most `caps[r]` lessons a day.
    static bool timetableExists(const Case& c, const std::vector<int>& caps) {
        const int H = c.days * c.lessons;
        std::set<std::pair<int, int>> banned;  // (teacher, or −group, slot)
        for (const BanSpec& b : c.bans)
            for (int u = 1; u <= c.lessons; ++u)
                if (b.ur == 255 || b.ur == u) banned.insert({b.teacher > 0 ? b.teacher : -b.group, (b.day - 1) * c.lessons + u});
        std::vector<int> lessonRow;
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (int k = 0; k < c.rows[r].lessons; ++k) lessonRow.push_back(static_cast<int>(r));
        std::set<std::pair<int, int>> busy;  // (teacher or −group, slot)
        std::vector<std::vector<int>> onDay(c.rows.size(), std::vector<int>(c.days + 1, 0));
        const std::function<bool(size_t, int)> place = [&](size_t i, int from) -> bool {
            if (i == lessonRow.size()) return true;
            const int r = lessonRow[i];
            const RowSpec& row = c.rows[r];
            // A row's lessons go in increasing slots: their order among themselves does not matter.
            for (int h = from; h <= H; ++h) {
                const int day = (h - 1) / c.lessons + 1;
                if (onDay[r][day] >= caps[r] || busy.count({row.teacher, h}) || busy.count({-row.group, h}) ||
                    banned.count({row.teacher, h}) || banned.count({-row.group, h}))
                    continue;
                busy.insert({row.teacher, h});
                busy.insert({-row.group, h});
                ++onDay[r][day];
                const bool sameRowNext = i + 1 < lessonRow.size() && lessonRow[i + 1] == r;
                if (place(i + 1, sameRowNext ? h + 1 : 1)) return true;
                busy.erase({row.teacher, h});
                busy.erase({-row.group, h});
                --onDay[r][day];
            }
            return false;
        };
        return place(0, 1);
    }
};

}  // namespace

TEST_F(DayCheck, ADayItsRowsCannotFillIsRefusedAndNothingWithATimetableIs) {
    const Case cases[] = {
        // Wednesday's two open slots: the second teacher is away and the first row comes at most once a day.
        {"a group's day short by the limit", 3, 2, 0, {{1, 1, 3}, {1, 2, 3}}, {{2, 0, 3, 255}}, true, "Для группы Г1",
         "среда"},
        // The same with the limit raised by one: the first row takes both.
        {"the same with the limit raised", 3, 2, 1, {{1, 1, 3}, {1, 2, 3}}, {{2, 0, 3, 255}}, false, "", ""},
        // Two of three teachers away on Wednesday: three open slots, one row that comes once a day.
        {"a group's day short by its bans", 3, 3, 0, {{1, 1, 3}, {1, 2, 3}, {1, 3, 3}}, {{2, 0, 3, 255}, {3, 0, 3, 255}},
         true, "Для группы Г1", "среда"},
        // The teacher needs each of his slots; on Wednesday the second group is away, and his row in the first
        // group comes once a day.
        {"a teacher's day", 3, 2, 0, {{1, 1, 3}, {2, 1, 3}}, {{0, 2, 3, 255}}, true, "Для преподавателя П1", "среда"},
        // Every slot needed, nothing banned.
        {"a full week without bans", 2, 2, 0, {{1, 1, 2}, {1, 2, 2}}, {}, false, "", ""},
        // Wednesday takes one lesson of two, and the group needs only five of its six slots.
        {"a short day the week can spare", 3, 2, 0, {{1, 1, 3}, {1, 2, 2}}, {{2, 0, 3, 255}}, false, "", ""},
        // A row of three lessons may come twice a day: Tuesday is filled by it alone.
        {"a cap of two fills the day", 2, 2, 0, {{1, 1, 3}, {1, 2, 1}}, {{2, 0, 2, 255}}, false, "", ""},
        // Two groups share the teacher; the second group's first lesson on Tuesday is banned, the first has room.
        {"a shared teacher with room", 2, 2, 0, {{1, 1, 2}, {2, 1, 2}, {1, 2, 2}}, {{0, 2, 2, 1}}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One transaction for the case's rows: a disk that syncs every statement makes the setup the slow part.
        DB->BeginTrans();
        resetData();
        setRasp("KN", 1);
        setRasp("DN", c.days);
        setRasp("MaxAv", c.lessons);
        setRasp("URPR_DAY", c.urpr);
        KolNed = 1;
        KolDn = c.days;
        AvtoUrS = 1;
        AvtoUrPo = c.lessons;
        const int t = type("Лекционная");
        for (size_t k = 0; k < c.rows.size(); ++k) room(t, QString::number(101 + k));
        std::vector<int> teachers(4), groups(3), idn;
        for (int p = 1; p <= 3; ++p) teachers[p] = teacher(QStringLiteral("П%1").arg(p));
        for (int g = 1; g <= 2; ++g) groups[g] = group(QStringLiteral("Г%1").arg(g));
        for (size_t k = 0; k < c.rows.size(); ++k)
            idn.push_back(item(teachers[c.rows[k].teacher], groups[c.rows[k].group], t,
                               subject(QStringLiteral("Д%1").arg(k + 1)), c.rows[k].lessons));
        for (const BanSpec& b : c.bans)
            lesson(cycleDate(1, b.day), b.ur, b.teacher > 0 ? teachers[b.teacher] : 0,
                   b.group > 0 ? groups[b.group] : 0, 0, 0, true);
        DB->CommitTrans();

        AnsweringHost host;
        Builder b(0, 1, {}, host);
        b.Start();
        ASSERT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
        b.Availability();
        const RunEnd end = b.Capacities();
        std::vector<int> caps;
        for (const int n : idn) caps.push_back(b.data().ItemDay(itemNo(n), 0));
        const bool exists = timetableExists(c, caps);
        const std::string protocol = host.lines.join('\n').toStdString();
        // Never a refusal of what has a timetable; and each case is on the side the table says.
        if (end == RunEnd::Impossible) {
            EXPECT_FALSE(exists) << "refused although a timetable exists\n" << protocol;
        }
        EXPECT_EQ(exists, !c.refused) << "the case is not what the table says";
        EXPECT_EQ(end, c.refused ? RunEnd::Impossible : RunEnd::Prepared) << protocol;
        if (!c.refused) continue;
        const QStringList named = host.lines.filter("по дням можно назначить не более");
        ASSERT_EQ(named.size(), 1) << protocol;
        EXPECT_TRUE(named[0].startsWith(QString::fromUtf8(c.named))) << protocol;
        EXPECT_TRUE(named[0].contains(QString::fromUtf8(c.day))) << protocol;
        EXPECT_FALSE(host.lines.filter(QRegularExpression("^Причина: .*Совет: ")).isEmpty()) << protocol;
        EXPECT_TRUE(host.asked.value(0).startsWith("Невозможно составить расписание.")) << protocol;
    }
}

// The refusal's lines in full: each short day named with its rows and the bans that take its slots, the cause and
// the advice; in a two-week cycle the day carries its week; past ten refused groups and teachers one line counts
// the rest.
TEST_F(DayCheck, TheRefusalNamesTheDaysRowsCausesAndCountsTheRest) {
    // Each group as the first case of the table: Wednesday's second teacher is away, the first row comes once a day.
    const auto build = [&](int weeks, int groups) {
        DB->BeginTrans();
        resetData();
        setRasp("KN", weeks);
        setRasp("DN", 3);
        setRasp("MaxAv", 2);
        setRasp("URPR_DAY", 0);
        KolNed = weeks;
        KolDn = 3;
        AvtoUrS = 1;
        AvtoUrPo = 2;
        const int t = type("Лекционная");
        for (int g = 1; g <= groups; ++g) {
            const int idg = group(QStringLiteral("Г%1").arg(g));
            const int p1 = teacher(QStringLiteral("П%1а").arg(g)), p2 = teacher(QStringLiteral("П%1б").arg(g));
            room(t, QStringLiteral("%1").arg(100 + 2 * g));
            room(t, QStringLiteral("%1").arg(101 + 2 * g));
            item(p1, idg, t, subject(QStringLiteral("Д%1а").arg(g)), 3 * weeks);
            item(p2, idg, t, subject(QStringLiteral("Д%1б").arg(g)), 3 * weeks);
            for (int w = 1; w <= weeks; ++w) lesson(cycleDate(w, 3), 255, p2, 0, 0, 0, true);
        }
        DB->CommitTrans();
    };
    const auto run = [&](AnsweringHost& host) {
        Builder b(0, 1, {}, host);
        b.Start();
        EXPECT_TRUE(b.Prepare()) << host.lines.join('\n').toStdString();
        b.Availability();
        return b.Capacities();
    };

    build(1, 1);
    {
        AnsweringHost host;
        ASSERT_EQ(run(host), RunEnd::Impossible);
        const QString protocol = host.lines.join('\n');
        EXPECT_TRUE(protocol.contains(QStringLiteral("среда: могут быть назначены только Д1а (П1а) - не более 1; еще "
                                                     "1 строку нагрузки в этот день не назначить из-за запретов.")))
            << protocol.toStdString();
        EXPECT_TRUE(protocol.contains(
            QStringLiteral("Причина: ограничение числа занятий одного предмета в день и запреты этого дня. Совет: "
                           "увеличьте число занятий одного предмета в день (Сервис->Параметры->Расписание->Занятий в "
                           "день одного предмета) или снимите запреты этого дня.")))
            << protocol.toStdString();
    }

    build(2, 1);
    {
        AnsweringHost host;
        ASSERT_EQ(run(host), RunEnd::Impossible);
        const QString protocol = host.lines.join('\n');
        EXPECT_TRUE(protocol.contains(QStringLiteral("среда 1-й недели: могут быть назначены только")))
            << protocol.toStdString();
        EXPECT_TRUE(protocol.contains(QStringLiteral("среда 2-й недели: могут быть назначены только")))
            << protocol.toStdString();
    }

    build(1, 12);
    {
        AnsweringHost host;
        ASSERT_EQ(run(host), RunEnd::Impossible);
        const QString protocol = host.lines.join('\n');
        EXPECT_EQ(host.lines.filter(QStringLiteral("по дням можно назначить не более")).size(), 10)
            << protocol.toStdString();
        EXPECT_TRUE(protocol.contains(QStringLiteral("Еще 2 групп и преподавателей не укладываются по дням так же.")))
            << protocol.toStdString();
    }
}
