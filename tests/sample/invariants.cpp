/*
 * Checks the lessons stored in UROKI against the rules of a timetable and returns one message for
 * each broken rule found, up to fifty; an empty list means that none was found. The workload, the
 * classrooms and the lessons are read into memory once, and the shared rules then run on that
 * copy. One entry point applies just these to a given project. The other takes project 1 and adds
 * the rules its own lessons were laid out by: order, classrooms and the shape of the day. DB must
 * be open before either is called.
 */
#include "invariants.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "data/globals.h"
#include "platform/db/db.h"

namespace {

// A lesson as the checks use it: day is the number in the cycle and not a date, and idgg is 0 when
// the whole group attends.
struct Lesson {
    int id, day, ur, idp, idg, idgg, ida, idd, idn;
};
// What a lesson must agree with. idt is the type of classroom required, ida a fixed classroom or 0
// for none, and ch the number of lessons to place over the cycle.
struct Workload {
    int idp, idg, idd, idt, ida, idgg, ch;
};

// Cycle day 0..11 of a reference date, -1 for a date outside the two working weeks.
int cycleDay(const QDate& d) {
    const int n = static_cast<int>(QDate(1999, 9, 6).daysTo(d));
    if (n < 0 || n > 13 || n == 6) return -1;
    // The Sunday between the weeks has no number, so days after it move down by one: day 7, the
    // second Monday, becomes 6, and day 12, the second Saturday, becomes 11. Saturdays are thus 5
    // and 11.
    return n < 6 ? n : n - 1;
}

// The workload, the classrooms and the lessons of project `idr`, with the rules each lesson keeps on its
// own: a study day of the cycle and lessons 1..4.
struct Timetable {
    // Keyed by IDN, the number through which a lesson names its workload row.
    QHash<int, Workload> nagr;
    // The first gives a classroom's type, the second a group's own classroom.
    QHash<int, int> roomType, groupRoom;
    QList<Lesson> lessons;
};

Timetable readTimetable(int idr, const std::function<void(const QString&)>& fail) {
    Timetable t;
    {
        auto rs = DB->OpenRecordset("SELECT IDN, IDP, IDG, IDD, IDT, IDA, IDGG, CH FROM SPNAGR ORDER BY IDN",
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            t.nagr.insert(rs->value(0).toInt(),
                          {rs->value(1).toInt(), rs->value(2).toInt(), rs->value(3).toInt(), rs->value(4).toInt(),
                           rs->value(5).toInt(), rs->value(6).toInt(), rs->value(7).toInt()});
    }
    {
        auto rs = DB->OpenRecordset("SELECT IDA, IDT FROM SPKAUD ORDER BY IDA", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) t.roomType.insert(rs->value(0).toInt(), rs->value(1).toInt());
        auto gs = DB->OpenRecordset("SELECT IDG, IDA FROM SPGRUP ORDER BY IDG", dao::dbOpenSnapshot);
        for (; !gs->Eof(); gs->MoveNext()) t.groupRoom.insert(gs->value(0).toInt(), gs->value(1).toInt());
    }
    // Rows with ZP set are left out. The order by ID matters: the check of the sample's order
    // relies on it.
    auto rs = DB->OpenRecordset(
        "SELECT ID, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN FROM UROKI WHERE IDR=? AND ZP=False "
        "ORDER BY ID",
        dao::dbOpenSnapshot, {idr});
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->value(0).toInt();
        const int day = cycleDay(rs->value(1).toDateTime().date());
        Lesson l{id,
                 day,
                 rs->value(2).toInt(),
                 rs->value(3).toInt(),
                 rs->value(4).toInt(),
                 rs->value(5).toInt(),
                 rs->value(6).toInt(),
                 rs->value(7).toInt(),
                 rs->value(8).toInt()};
        if (day < 0) fail(QString("lesson %1: date outside the two working weeks").arg(id));
        if (l.ur < 1 || l.ur > 4) fail(QString("lesson %1: lesson number %2").arg(id).arg(l.ur));
        // A lesson that broke a rule is kept as well, so the later counts and slot checks still
        // see it.
        t.lessons << l;
    }
    return t;
}

// The rules of any timetable of the sample: workload agreement, counts, the per-day cap and no clash.
void checkClashes(const Timetable& t, const std::function<void(const QString&)>& fail) {
    const QHash<int, Workload>& nagr = t.nagr;
    const QHash<int, int>& roomType = t.roomType;
    QHash<int, int> placed;
    // Counts a workload row's lessons per day. The cap is CH / 12 rounded up, done by adding 11
    // before the integer division: 12 lessons allow one a day, 13 to 24 two, and 25 three.
    QHash<QPair<int, int>, int> rowDays;
    for (const Lesson& l : t.lessons) {
        const auto it = nagr.constFind(l.idn);
        if (it == nagr.constEnd()) {
            fail(QString("lesson %1: no workload row %2").arg(l.id).arg(l.idn));
            // With no row to compare, the remaining checks of this lesson are skipped; it still
            // takes part in the slot check below.
            continue;
        }
        const Workload& w = *it;
        if (w.idp != l.idp || w.idg != l.idg || w.idd != l.idd || w.idgg != l.idgg)
            fail(QString("lesson %1 disagrees with workload row %2").arg(l.id).arg(l.idn));
        // An unknown classroom reads as type 0 here.
        if (roomType.value(l.ida) != w.idt) fail(QString("lesson %1: classroom of another type").arg(l.id));
        if (w.ida && w.ida != l.ida) fail(QString("lesson %1: not in the fixed classroom").arg(l.id));
        ++placed[l.idn];
        // The even spread over the twelve days of the cycle.
        if (++rowDays[{l.idn, l.day}] > (w.ch + 11) / 12)
            fail(QString("workload row %1: too many lessons a day").arg(l.idn));
    }
    // Goes through the workload and not the lessons, so a row that was never placed is found too:
    // its count reads as 0. Both too few and too many lessons fail, and so does a CH below 1.
    for (auto it = nagr.constBegin(); it != nagr.constEnd(); ++it)
        if (placed.value(it.key()) != it->ch || it->ch < 1)
            fail(QString("workload row %1: %2 lessons, CH %3").arg(it.key()).arg(placed.value(it.key())).arg(it->ch));

    // No clash per slot; subgroups share a slot only in one subject with two teachers and two classrooms.
    QMap<QPair<int, int>, QList<Lesson>> bySlot;
    for (const Lesson& l : t.lessons) bySlot[{l.day, l.ur}] << l;
    for (auto it = bySlot.constBegin(); it != bySlot.constEnd(); ++it) {
        QSet<int> teachers, rooms;
        QHash<int, QList<Lesson>> groups;
        for (const Lesson& l : *it) {
            // Looked up before the insert, so the second lesson of the same teacher in the slot is
            // the one reported.
            if (teachers.contains(l.idp)) fail(QString("teacher %1 twice in one slot").arg(l.idp));
            if (rooms.contains(l.ida)) fail(QString("classroom %1 twice in one slot").arg(l.ida));
            teachers.insert(l.idp);
            rooms.insert(l.ida);
            groups[l.idg] << l;
        }
        for (const QList<Lesson>& g : groups) {
            if (g.size() == 1) continue;
            // At least two lessons are here, so g[1] exists. Subgroups 1 and 2 in one subject
            // pass; 0 and 1 fail, as the whole group is already busy. That teachers and classrooms
            // differ was checked above.
            if (g.size() > 2 || g[0].idgg == 0 || g[1].idgg == 0 || g[0].idgg == g[1].idgg || g[0].idd != g[1].idd)
                fail(QString("group %1: lessons %2 and %3 share a slot").arg(g[0].idg).arg(g[0].id).arg(g[1].id));
        }
    }
}

// Runs the checks with a callback that gathers their messages. After fifty the rest are dropped,
// so a badly broken timetable gives a list of readable length.
QStringList collect(const std::function<void(const std::function<void(const QString&)>&)>& checks) {
    QStringList bad;
    checks([&bad](const QString& s) {
        if (bad.size() < 50) bad << s;
    });
    return bad;
}

}  // namespace

QStringList checkSampleClashes(int idr) {
    // The reading finishes before the clash check starts, so its messages come first in the list.
    return collect([idr](const auto& fail) { checkClashes(readTimetable(idr, fail), fail); });
}

QStringList checkSampleTimetable() {
    QStringList bad;
    auto fail = [&bad](const QString& s) {
        if (bad.size() < 50) bad << s;
    };
    const Timetable t = readTimetable(1, fail);
    // The general rules come first. The later steps look up workload rows by a lesson's idn, and a
    // missing row would be reported here.
    checkClashes(t, fail);
    const QHash<int, Workload>& nagr = t.nagr;
    const QHash<int, int>&roomType = t.roomType, &groupRoom = t.groupRoom;
    const QList<Lesson>& lessons = t.lessons;
    {
        // What the sample's own lessons carry beyond any timetable: no lesson 4 on a Saturday, the zero
        // columns, the stamp, placed automatically.
        auto rs = DB->OpenRecordset(
            "SELECT ID, DAT, UR, ZP, MORE, IDI, IDNN, IDU, DT, HAND FROM UROKI WHERE IDR=1 "
            "ORDER BY ID",
            dao::dbOpenSnapshot);
        // This query does not filter on ZP, unlike the one that read the lessons, so a row with ZP
        // set is seen here and reported.
        for (; !rs->Eof(); rs->MoveNext()) {
            const int id = rs->value(0).toInt();
            const int day = cycleDay(rs->value(1).toDateTime().date());
            if (day % 6 == 5 && rs->value(2).toInt() == 4) fail(QString("lesson %1: lesson 4 on a Saturday").arg(id));
            // Columns 3 to 7 of the query are ZP, MORE, IDI, IDNN and IDU.
            for (int k = 3; k <= 7; ++k)
                if (rs->value(k).toInt() != 0) fail(QString("lesson %1: column %2 not 0").arg(id).arg(k));
            if (rs->value(9).toInt() != 0) fail(QString("lesson %1: placed by hand").arg(id));
            // Just the date of the stamp is compared, not its time.
            if (rs->value(8).toDateTime().date() != QDate(2020, 8, 9)) fail(QString("lesson %1: stamp").arg(id));
        }
    }

    // Order: one list by teacher, day and lesson number across all sets.
    for (int i = 1; i < lessons.size(); ++i) {
        const Lesson &a = lessons[i - 1], &b = lessons[i];
        // The lessons come by ID, so teacher, day and lesson number must rise strictly along with
        // it. Equal neighbours fail as well.
        if (std::make_tuple(a.idp, a.day, a.ur) >= std::make_tuple(b.idp, b.day, b.ur))
            fail(QString("lessons %1 and %2 out of order").arg(a.id).arg(b.id));
    }

    // Classrooms of the hand-made lessons, slot by slot, by the three steps.
    QMap<QPair<int, int>, QList<Lesson>> bySlot;
    for (const Lesson& l : lessons) bySlot[{l.day, l.ur}] << l;
    for (auto it = bySlot.constBegin(); it != bySlot.constEnd(); ++it) {
        QHash<int, int> expected;  // lesson id -> classroom
        QSet<int> held;
        for (const Lesson& l : *it)
            if (nagr[l.idn].ida) {
                // First step: fixed classrooms are given out before the others, so that no later
                // lesson can take them.
                expected[l.id] = nagr[l.idn].ida;
                held.insert(nagr[l.idn].ida);
            }
        QList<Lesson> rest;
        for (const Lesson& l : *it)
            if (!expected.contains(l.id)) rest << l;
        // The order decides who gets the group's own classroom when both subgroups could use it:
        // the lower idgg comes first.
        std::sort(rest.begin(), rest.end(),
                  [](const Lesson& a, const Lesson& b) { return std::tie(a.idg, a.idgg) < std::tie(b.idg, b.idgg); });
        QList<Lesson> third;
        for (const Lesson& l : rest) {
            const int own = groupRoom.value(l.idg);
            // Second step: the group's own classroom, if it has the required type and is free.
            // When subgroups 1 and 2 both need the type of their own room, subgroup 1 gets it and
            // subgroup 2 goes on to the third step.
            if (roomType.value(own) == nagr[l.idn].idt && !held.contains(own)) {
                expected[l.id] = own;
                held.insert(own);
            } else {
                third << l;
            }
        }
        // The third step serves lessons by teacher number, which is unique in a slot unless a
        // clash was reported.
        std::sort(third.begin(), third.end(), [](const Lesson& a, const Lesson& b) { return a.idp < b.idp; });
        for (const Lesson& l : third) {
            // QHash has no fixed order, so the keys are sorted: the free classroom of the right
            // type with the lowest number wins.
            QList<int> keys = roomType.keys();
            std::sort(keys.begin(), keys.end());
            for (int r : keys)
                if (roomType.value(r) == nagr[l.idn].idt && !held.contains(r)) {
                    expected[l.id] = r;
                    held.insert(r);
                    break;
                }
        }
        // A lesson for which no classroom was free has no entry and reads as 0, so it is reported
        // too.
        for (const Lesson& l : *it)
            if (expected.value(l.id) != l.ida)
                fail(QString("lesson %1: classroom %2, the rule gives %3")
                         .arg(l.id)
                         .arg(l.ida)
                         .arg(expected.value(l.id)));
    }

    // A subject at most once a day for the whole group and for each subgroup.
    std::set<std::tuple<int, int, int, int>> subjectDays;
    for (const Lesson& l : lessons) {
        // The subgroup is part of the key, so two subgroups may have the same subject on one day,
        // but neither may have it twice.
        const auto key = std::make_tuple(l.idg, l.idgg, l.idd, l.day);
        if (subjectDays.count(key)) fail(QString("group %1: subject %2 twice a day").arg(l.idg).arg(l.idd));
        subjectDays.insert(key);
    }

    // Day shape: every group every day, lessons 1..n without a gap, n = 2..4.
    QHash<int, QMap<int, QSet<int>>> groupDays;
    // A set of lesson numbers, so two subgroups sharing a slot count as one lesson of the day.
    for (const Lesson& l : lessons) groupDays[l.idg][l.day].insert(l.ur);
    // Groups 1 to 25 are walked by number and not taken from the lessons, so a group without
    // lessons gives an empty set and fails.
    for (int g = 1; g <= 25; ++g) {
        for (int d = 0; d < 12; ++d) {
            const QSet<int> urs = groupDays[g].value(d);
            const int n = static_cast<int>(urs.size());
            bool contiguous = n >= 2 && n <= 4;
            // n different numbers that include all of 1..n can be nothing else. For lessons 1, 2
            // and 4, n is 3 and the missing 3 shows the gap.
            for (int u = 1; u <= n; ++u) contiguous = contiguous && urs.contains(u);
            if (!contiguous) fail(QString("group %1, day %2: lessons not 1..n with n 2..4").arg(g).arg(d));
        }
    }
    return bad;
}
