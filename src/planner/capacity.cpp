// The builder's capacity step: what is left to place, the usable slots ahead of each slot, the per-day
// caps and the feasibility test; and the failure exit with its advice.
#include <algorithm>
#include <map>

#include "data/counted.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {
QString recommendation(int n) {
    switch (n) {
        case 1:
            return QStringLiteral("1. В параметрах программы увеличьте значение ") + Term(QStringLiteral("пар")) +
                   QStringLiteral(". Сервис->Параметры->Расписание->Автоматически назначать занятия на ") +
                   Term(QStringLiteral("пары"));
        case 2: return QStringLiteral("2. Уменьшите количество занятий нагрузки");
        default: return QStringLiteral("3. Удалите запреты в расписании");
    }
}
const QString kBreak = QStringLiteral("\r\n");
}  // namespace

namespace {

// What is left to place: each group's demand, raised to 0 where it is below, summed. The total is 32-bit: a
// 16-bit sum overflows on a large institution.
qint64 demandLeft(WorkData& d) {
    qint64 total = 0;
    for (int g = 1; g <= d.GroupCount; ++g) {
        d.GroupDemand[g] = std::max(d.GroupDemand[g], 0);
        total += d.GroupDemand[g];
    }
    return total;
}

// Free classrooms per type at each slot, and the start of their count ahead.
void countFreeRooms(WorkData& d, int H) {
    for (int a = 1; a <= d.RoomCount; ++a)
        for (int h = 1; h <= H; ++h) {
            d.TypeFreeRooms(d.RoomType[a], h) += d.RoomOpen(a, h);
            d.TypeAhead(d.RoomType[a], h) += d.RoomOpen(a, h);
        }
}

// At slot h: a group none of whose teachers is open is closed, then a teacher none of whose groups is open. A
// teacher's own items are his list: no pass over every item for each teacher.
void closeGroupsAndTeachers(WorkData& d, int h) {
    for (int g = 1; g <= d.GroupCount; ++g) {
        bool any = false;
        for (int k = 1; k <= d.GroupItems(g, 0) && !any; ++k)
            any = d.TeacherOpen(d.Items(ItemTeacher, d.GroupItems(g, k)), h) != 0;
        if (!any) d.GroupOpen(g, h) = 0;
    }
    for (int p = 1; p <= d.TeacherCount; ++p) {
        bool any = false;
        for (int k = 1; k <= d.TeacherItems(p, 0) && !any; ++k)
            any = d.GroupOpen(d.Items(ItemGroup, d.TeacherItems(p, k)), h) != 0;
        if (!any) d.TeacherOpen(p, h) = 0;
    }
}

// The items of each type that could come at h by their group's open slot and, apart, by their teacher's, counted
// for all types in one pass over the items: a type's smaller count bounds its rooms ahead, and where either is
// none its classrooms are closed at h. One pass serves both counts because closing rooms changes no group's or
// teacher's slot.
void closeRoomsOfIdleTypes(WorkData& d, int h, std::vector<int>& byGroup, std::vector<int>& byTeacher) {
    std::fill(byGroup.begin(), byGroup.end(), 0);
    std::fill(byTeacher.begin(), byTeacher.end(), 0);
    for (int i = 1; i <= d.ItemCount; ++i) {
        const int t = d.Items(ItemType, i), g = d.Items(ItemGroup, i);
        if (t <= 0 || t > d.TypeCount || g <= 0) continue;
        byGroup[t] += d.GroupOpen(g, h) != 0;
        byTeacher[t] += d.TeacherOpen(d.Items(ItemTeacher, i), h) != 0;
    }
    for (int t = 1; t <= d.TypeCount; ++t) {
        const int n = std::min(byGroup[t], byTeacher[t]);
        d.TypeAhead(t, h) = std::min(n, d.TypeAhead(t, h));
        if (n == 0)
            for (int a = 1; a <= d.RoomCount; ++a)
                if (d.RoomType[a] == t) d.RoomOpen(a, h) = 0;
    }
}

// Slots that no lesson can use are closed.
void closeUnusableSlots(WorkData& d, int H) {
    std::vector<int> byGroup(d.TypeCount + 1), byTeacher(d.TypeCount + 1);
    for (int h = 1; h <= H; ++h) {
        closeGroupsAndTeachers(d, h);
        closeRoomsOfIdleTypes(d, h, byGroup, byTeacher);
    }
}

// Usable slots from each slot to the end of the visit order.
void countSlotsAhead(WorkData& d, const Geometry& geo) {
    Geometry walk = geo;
    walk.CurSlot = geo.CycleSlots;
    for (int step = 0; step < geo.CycleSlots; ++step, h_minus(walk)) {
        const int h = walk.CurSlot, next = nextSlot(geo, h);
        for (int p = 1; p <= d.TeacherCount; ++p) d.TeacherAhead(p, h) = d.TeacherAhead(p, next) + d.TeacherOpen(p, h);
        for (int g = 1; g <= d.GroupCount; ++g) d.GroupAhead(g, h) = d.GroupAhead(g, next) + d.GroupOpen(g, h);
        for (int a = 1; a <= d.RoomCount; ++a) d.RoomAhead(a, h) = d.RoomAhead(a, next) + d.RoomOpen(a, h);
        for (int t = 1; t <= d.TypeCount; ++t) d.TypeAhead(t, h) += d.TypeAhead(t, next);
    }
}

// Each item's lessons each day can take: the day's slots where its teacher, group and classroom (or a room of
// its type) are open, up to its cap; day 0 their sum.
void countItemDays(WorkData& d, const Geometry& geo) {
    const int L = geo.DayLessons, D = geo.CycleDays;
    for (int i = 0; i <= d.ItemCount; ++i)
        for (int day = 0; day <= D + 1; ++day) d.ItemDayAhead(i, day) = 0;
    for (int i = 1; i <= d.ItemCount; ++i) {
        const int p = d.Items(ItemTeacher, i), g = d.Items(ItemGroup, i), a = d.Items(ItemRoom, i),
                  t = d.Items(ItemType, i);
        if (g == 0) continue;
        for (int day = 1; day <= D; ++day) {
            int c = 0;
            for (int h = (day - 1) * L + 1; h <= day * L; ++h)
                if ((a > 0 ? d.RoomOpen(a, h) == 1 : d.TypeAhead(t, h) > 0) && d.TeacherOpen(p, h) == 1 &&
                    d.GroupOpen(g, h) == 1)
                    ++c;
            d.ItemDayAhead(i, day) = std::min(c, d.ItemDay(i, 0));
            d.ItemDayAhead(i, 0) += d.ItemDayAhead(i, day);
        }
    }
}

// Where the items of `list` row `who` (a teacher's or a group's) that need all their days ask more of a day than
// its open slots in `open` give, the day's share of those items is cut by the excess, and the items that do
// not need all their days lose the day.
void cutOverloadedDays(WorkData& d, const Geometry& geo, const Grid& list, int who, const Grid& open) {
    const int L = geo.DayLessons, n = list(who, 0);
    for (int day = 1; day <= geo.CycleDays; ++day) {
        int S = 0;
        for (int k = 1; k <= n; ++k) {
            const int i = list(who, k);
            if (d.Items(ItemLeft, i) >= d.ItemDayAhead(i, 0)) S += d.ItemDayAhead(i, day);
        }
        if (S <= 0) continue;
        int T = 0;
        for (int h = (day - 1) * L + 1; h <= day * L; ++h) T += open(who, h) == 1 ? 1 : 0;
        if (S < T) continue;
        S -= T;
        for (int k = 1; k <= n; ++k) {
            const int i = list(who, k);
            if (d.Items(ItemLeft, i) < d.ItemDayAhead(i, 0)) {
                d.ItemDayAhead(i, day) = 0;
            } else if (S > 0) {
                const int cut = std::min(S, d.ItemDayAhead(i, day));
                d.ItemDayAhead(i, day) -= cut;
                S -= cut;
            }
        }
    }
}

// Each day's count becomes the count from that day to the end of the visit order.
void sumItemDaysAhead(WorkData& d, const Geometry& geo) {
    const int D = geo.CycleDays;
    for (int day = D, step = 0; step < D; ++step, day = previousDay(geo, day)) {
        const int next = step == 0 ? D + 1 : nextDay(geo, day);
        for (int i = 1; i <= d.ItemCount; ++i) d.ItemDayAhead(i, day) += d.ItemDayAhead(i, next);
    }
}

// The caps of the items whose lessons do not fit on the days ahead rise by one, up to a day's lessons; whether any
// rose.
bool raiseShortCaps(WorkData& d, int L) {
    bool raised = false;
    for (int i = 1; i <= d.ItemCount; ++i)
        if (d.ItemDayAhead(i, 1) < d.Items(ItemLeft, i) && d.ItemDay(i, 0) < L) {
            d.ItemDay(i, 0) += 1;
            raised = true;
        }
    return raised;
}

// The per-day caps, from the settings; then the fit loop: a cap rises until the item's lessons fit on the days
// that can take them.
void fitDayCaps(WorkData& d, const Geometry& geo) {
    const int urpr = SettingsRowNumber("URPR_DAY", 0, 0, 255);
    for (int i = 1; i <= d.ItemCount; ++i) d.ItemDay(i, 0) = DayCap(d.ItemDay(i, 0), geo.DayLessons, urpr);
    for (bool raised = true; raised;) {
        countItemDays(d, geo);
        for (int p = 1; p <= d.TeacherCount; ++p) cutOverloadedDays(d, geo, d.TeacherItems, p, d.TeacherOpen);
        for (int g = 1; g <= d.GroupCount; ++g) cutOverloadedDays(d, geo, d.GroupItems, g, d.GroupOpen);
        sumItemDaysAhead(d, geo);
        raised = raiseShortCaps(d, geo.DayLessons);
    }
}

// Group g's teachers, classrooms and classroom types, for the look-ahead; `seen` is scratch, one mark per
// teacher, classroom and type.
struct Seen {
    std::vector<char> teachers, rooms, types;
};
void listGroupResources(WorkData& d, int g, Seen& seen) {
    for (auto* marks : {&seen.teachers, &seen.rooms, &seen.types}) std::fill(marks->begin(), marks->end(), 0);
    for (int k = 1; k <= d.GroupItems(g, 0); ++k) {
        const int i = d.GroupItems(g, k);
        seen.teachers[d.Items(ItemTeacher, i)] = 1;
        seen.rooms[d.Items(ItemRoom, i)] = 1;
        seen.types[d.Items(ItemType, i)] = 1;
    }
    const auto collect = [&](Grid& out, const std::vector<char>& marks) {
        for (size_t e = 1; e < marks.size(); ++e)
            if (marks[e]) out(g, ++out(g, 0)) = static_cast<int>(e);
    };
    collect(d.GroupTeachers, seen.teachers);
    collect(d.GroupRooms, seen.rooms);
    collect(d.GroupTypes, seen.types);
}

}  // namespace

RunEnd Builder::Capacities() {
    if (demandLeft(d_) == 0) return nothingToPlace();
    countFreeRooms(d_, geo_.CycleSlots);
    closeUnusableSlots(d_, geo_.CycleSlots);
    countSlotsAhead(d_, geo_);
    fitDayCaps(d_, geo_);
    const bool failed = !groupsFit() || !pairsFit() || !dayCapacities() || !teacherSetsFit();
    return failed ? failureExit() : RunEnd::Prepared;
}

RunEnd Builder::nothingToPlace() {
    // Stream rows short of lessons are no "nothing to place": the builder leaves them to the user and says so.
    if (streamLessons_ > 0) {
        line(streamLine());
        host_.Ask(streamLine(), ui::vbInformation);
        return RunEnd::NothingToPlace;
    }
    host_.AddProtocolLine(QStringLiteral("Все учебные занятия уже были назначены."),
                          1);  // the host applies the terms
    host_.Ask(Term(QStringLiteral("В нагрузке нет занятий, которые необходимо назначить.")), ui::vbInformation);
    return RunEnd::NothingToPlace;
}

bool Builder::groupsFit() {
    bool fit = resourcesFit();
    Seen seen{std::vector<char>(d_.TeacherCount + 1), std::vector<char>(d_.RoomCount + 1),
              std::vector<char>(d_.TypeCount + 1)};
    for (int g = d_.GroupCount; g >= 1; --g) {
        listGroupResources(d_, g, seen);
        if (!groupFits(g)) fit = false;
    }
    return fit;
}

void Builder::shortOfSlots(const QString& who, const QVariant& name, int demand, int ahead) {
    line(QStringLiteral("Для ") + Term(who) + u' ' + name.toString() + QStringLiteral(" в нагрузке установлено ") +
         QString::number(demand) + QStringLiteral(" занятий ") + weeks_ +
         QStringLiteral(", с учетом выбранных параметров допустимо ") + QString::number(ahead) +
         QStringLiteral(" занятий."));
}

bool Builder::resourcesFit() {
    bool fit = true;
    for (int p = 1; p <= d_.TeacherCount; ++p)
        if (d_.TeacherAhead(p, 1) < d_.TeacherDemand[p]) {
            shortOfSlots(QStringLiteral("преподавателя"), GetNaim(ListTeachers, d_.TeacherIDP[p]), d_.TeacherDemand[p],
                         d_.TeacherAhead(p, 1));
            fit = false;
        }
    for (int a = 1; a <= d_.RoomCount; ++a)
        if (d_.RoomAhead(a, 1) < d_.RoomDemand[a]) {
            shortOfSlots(QStringLiteral("аудитории"), GetNaim(ListRooms, d_.RoomIDA[a]), d_.RoomDemand[a],
                         d_.RoomAhead(a, 1));
            fit = false;
        }
    for (int t = 1; t <= d_.TypeCount; ++t)
        if (d_.TypeAhead(t, 1) < d_.TypeDemand[t]) {
            shortOfSlots(QStringLiteral("типа аудитории"), GetNaim(ListRoomTypes, d_.TypeIDT[t]), d_.TypeDemand[t],
                         d_.TypeAhead(t, 1));
            fit = false;
        }
    return fit;
}

bool Builder::groupFits(int g) {
    if (d_.GroupAhead(g, 1) < d_.GroupDemand[g]) {
        shortOfSlots(QStringLiteral("группы"), GetNaim(ListGroups, d_.GroupIDG[g]), d_.GroupDemand[g],
                     d_.GroupAhead(g, 1));
        return false;
    }
    SameTeacher same;
    if (d_.GroupAhead(g, 1) >= groupSlotsNeeded(g, &same)) return true;
    shortOfSlots(QStringLiteral("группы"), GetNaim(ListGroups, d_.GroupIDG[g]), groupSlotsNeeded(g),
                 d_.GroupAhead(g, 1));
    line(Term(QStringLiteral(
        "В одно время у группы может быть не более двух подгрупп: первая и еще одна по тому же предмету.")));
    // When the pairs are short because one teacher teaches several subgroups of a subject, that subject and
    // teacher are named: without them the count would read as a fault of the program.
    if (same.beyond > 0)
        line(QStringLiteral("Подгруппы по предмету ") + GetNaim(ListSubjects, same.subject).toString() +
             Term(QStringLiteral(" ведет один преподаватель ")) +
             GetNaim(ListTeachers, d_.TeacherIDP[same.teacher]).toString() + QStringLiteral(": его ") +
             Counted(same.lessons, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
             QStringLiteral(" у группы не могут проходить одновременно."));
    return false;
}

Builder::DayRoom Builder::dayRoom(int group, int teacher, int day) const {
    const int L = geo_.DayLessons, first = (day - 1) * L + 1;
    DayRoom out;
    std::vector<int> daySlots;
    daySlots.reserve(static_cast<size_t>(std::max(L, 0)));
    for (int h = first; h < first + L; ++h)
        if ((group > 0 ? d_.GroupOpen(group, h) : d_.TeacherOpen(teacher, h)) != 0) daySlots.push_back(h);
    out.open = static_cast<int>(daySlots.size());
    if (daySlots.empty()) return out;
    // The places: each row as many as it may still take that day, by its cap and its lessons left. Where each row
    // fits is kept row after row in one buffer (the day's rows are counted for every group and teacher day by day,
    // and a buffer of its own per row cost more than the matching).
    const Grid& list = group > 0 ? d_.GroupItems : d_.TeacherItems;
    const int who = group > 0 ? group : teacher;
    const size_t n = daySlots.size(), listed = static_cast<size_t>(list(who, 0));
    std::vector<int> placeRow;
    std::vector<char> fits;  // fits[r * n + s]: row index r fits at the day's slot index s
    fits.reserve(listed * n);
    placeRow.reserve(listed * n);  // a row has at most a place per slot where it fits
    out.rows.reserve(listed);
    out.reach.reserve(listed);
    for (int k = 1; k <= list(who, 0); ++k) {
        const int x = list(who, k), left = d_.Items(ItemLeft, x), g = d_.Items(ItemGroup, x);
        if (left <= 0 || g <= 0) continue;
        const int p = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x), t = d_.Items(ItemType, x);
        const size_t at = fits.size();
        fits.resize(at + n, 0);
        int reach = 0;
        for (size_t s = 0; s < n; ++s) {
            const int h = daySlots[s];
            fits[at + s] = d_.TeacherOpen(p, h) != 0 && d_.GroupOpen(g, h) != 0 && d_.TypeFreeRooms(t, h) > 0 &&
                           (a == 0 || d_.RoomOpen(a, h) != 0);
            reach += fits[at + s];
        }
        if (reach == 0) {
            ++out.barred;
            fits.resize(at);
            continue;
        }
        const int places = std::min({left, std::max(d_.ItemDay(x, 0) - d_.ItemDay(x, day), 0), reach});
        placeRow.insert(placeRow.end(), static_cast<size_t>(std::max(places, 0)), static_cast<int>(out.rows.size()));
        out.rows.push_back(x);
        out.reach.push_back(reach);
    }
    const auto fitsAt = [&](size_t q, size_t s) { return fits[static_cast<size_t>(placeRow[q]) * n + s] != 0; };
    // Augmenting paths from each slot to a free place: at most a day's daySlots, each over the day's places.
    std::vector<int> holder(placeRow.size(), -1);
    std::vector<char> seen;
    const auto augment = [&](const auto& self, int s) -> bool {
        for (size_t q = 0; q < placeRow.size(); ++q) {
            if (seen[q] || !fitsAt(q, static_cast<size_t>(s))) continue;
            seen[q] = 1;
            if (holder[q] < 0 || self(self, holder[q])) {
                holder[q] = s;
                return true;
            }
        }
        return false;
    };
    // A first free place for each slot, then augmenting paths from the slots left without one: a maximum matching
    // has one size however it is reached, and most slots of a day find a free place at once.
    std::vector<char> matched(daySlots.size(), 0);
    for (size_t s = 0; s < daySlots.size(); ++s)
        for (size_t q = 0; q < placeRow.size() && !matched[s]; ++q)
            if (holder[q] < 0 && fitsAt(q, s)) {
                holder[q] = static_cast<int>(s);
                matched[s] = 1;
                ++out.most;
            }
    for (size_t s = 0; s < daySlots.size(); ++s) {
        if (matched[s]) continue;
        seen.assign(placeRow.size(), 0);
        out.most += augment(augment, static_cast<int>(s)) ? 1 : 0;
    }
    return out;
}

bool Builder::dayCapacities() {
    const int D = geo_.CycleDays;
    const auto dayText = [](int d) {
        const int weekday = (d - 1) % std::max(KolDn, 1), week = (d - 1) / std::max(KolDn, 1) + 1;
        QString text = DayNameByNum(weekday);
        if (KolNed > 1) text += u' ' + QString::number(week) + QStringLiteral("-й недели");
        return text;
    };
    int refused = 0;
    // One entity: its week's need against what its days can take; the lines when they cannot.
    const auto test = [&](int group, int teacher, int need) {
        if (need <= 0) return;
        std::vector<DayRoom> days(D + 1);
        int week = 0;
        // The days are counted only until they hold the need: the lines below, the only readers of every day, come
        // only when all of them together fall short.
        for (int d = 1; d <= D && week < need; ++d) week += (days[d] = dayRoom(group, teacher, d)).most;
        if (week >= need) return;
        if (++refused > 10) return;  // the first ten name the cause; the rest would only repeat it
        const QString who =
            group > 0 ? Term(QStringLiteral("группы")) + u' ' + GetNaim(ListGroups, d_.GroupIDG[group]).toString()
                      : Term(QStringLiteral("преподавателя")) + u' ' +
                            GetNaim(ListTeachers, d_.TeacherIDP[teacher]).toString();
        QStringList shortDays;
        for (int d = 1; d <= D; ++d)
            if (days[d].most < days[d].open)
                shortDays << dayText(d) + QStringLiteral(" - ") + QString::number(days[d].most) +
                                 QStringLiteral(" из ") +
                                 Counted(days[d].open, QStringLiteral("свободного занятия"),
                                         QStringLiteral("свободных занятий"), QStringLiteral("свободных занятий"));
        line(QStringLiteral("Для ") + who + QStringLiteral(" в нагрузке установлено ") +
             Counted(need, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) + u' ' +
             weeks_ + QStringLiteral(", по дням можно назначить не более ") + QString::number(week) +
             QStringLiteral(": ") + shortDays.join(QStringLiteral(", ")) + u'.');
        bool byLimit = false, byBans = false;
        for (int d = 1; d <= D; ++d) {
            const DayRoom& r = days[d];
            if (r.most >= r.open) continue;
            QStringList rows;
            for (size_t k = 0; k < r.rows.size(); ++k) {
                const int x = r.rows[k];
                const int cap = std::max(d_.ItemDay(x, 0) - d_.ItemDay(x, d), 0);
                const int most = std::min({cap, d_.Items(ItemLeft, x), r.reach[k]});
                if (cap < r.reach[k] && cap < d_.Items(ItemLeft, x)) byLimit = true;
                const QString subject = GetNaim(ListSubjects, d_.Items(ItemSubject, x)).toString();
                rows << (group > 0
                             ? subject + QStringLiteral(" (") +
                                   GetNaim(ListTeachers, d_.TeacherIDP[d_.Items(ItemTeacher, x)]).toString() + u')'
                             : GetNaim(ListGroups, d_.GroupIDG[d_.Items(ItemGroup, x)]).toString() +
                                   QStringLiteral(", ") + subject) +
                            QStringLiteral(" - не более ") + QString::number(most);
            }
            // The day's bans play their part unless every row could come at every open slot of the day.
            if (r.barred > 0 || std::any_of(r.reach.begin(), r.reach.end(), [&r](int n) { return n < r.open; }))
                byBans = true;
            QString text = dayText(d) + QStringLiteral(": ");
            text += rows.isEmpty() ? QStringLiteral("ни одна строка нагрузки не может быть назначена")
                                   : QStringLiteral("могут быть назначены только ") + rows.join(QStringLiteral(", "));
            if (r.barred > 0)
                text += QStringLiteral("; еще ") +
                        Counted(r.barred, QStringLiteral("строку"), QStringLiteral("строки"), QStringLiteral("строк")) +
                        QStringLiteral(" нагрузки в этот день не назначить из-за запретов");
            line(text + u'.');
        }
        QStringList causes, advice;
        if (byLimit) {
            causes << QStringLiteral("ограничение числа занятий одного предмета в день");
            advice << QStringLiteral(
                "увеличьте число занятий одного предмета в день (Сервис->Параметры->"
                "Расписание->Занятий в день одного предмета)");
        }
        if (byBans || !byLimit) {
            causes << QStringLiteral("запреты этого дня");
            advice << QStringLiteral("снимите запреты этого дня");
        }
        line(QStringLiteral("Причина: ") + causes.join(QStringLiteral(" и ")) + QStringLiteral(". Совет: ") +
             advice.join(QStringLiteral(" или ")) + u'.');
    };
    for (int g = 1; g <= d_.GroupCount; ++g) test(g, 0, std::max(d_.GroupDemand[g], groupSlotsNeeded(g)));
    for (int p = 1; p <= d_.TeacherCount; ++p) {
        int need = 0;
        for (int k = 1; k <= d_.TeacherItems(p, 0); ++k) {
            const int x = d_.TeacherItems(p, k);
            if (d_.Items(ItemGroup, x) > 0) need += std::max(d_.Items(ItemLeft, x), 0);
        }
        test(0, p, need);
    }
    if (refused > 10)
        line(QStringLiteral("Еще ") + QString::number(refused - 10) +
             QStringLiteral(" групп и преподавателей не укладываются по дням так же."));
    return refused == 0;
}

int Builder::groupSlotsNeeded(int g, SameTeacher* worst) const {
    // The search gives a group's slot one lesson, or a first-subgroup lesson with one partner: a lesson of its
    // subject from a further subgroup, taught by another teacher (one teacher cannot be in two places; the repair
    // keeps the same pairs). So every whole-group lesson takes a slot of its own, and the subgroup lessons of a
    // subject need at least as many slots as the larger side, first subgroup or further ones, and at least as many
    // as one teacher's lessons of the subject in the group: no two of those share a slot. Of these the largest is
    // reached by pairing the rest, so it is what the subject needs at least, and never more than any search needs.
    struct Subject {
        int first = 0, further = 0;
        std::map<int, int> byTeacher;  // teacher → its lessons of the subject in the group's subgroups
    };
    int needed = 0;
    std::map<int, Subject> subjects;
    for (int k = 1; k <= d_.GroupItems(g, 0); ++k) {
        const int i = d_.GroupItems(g, k), left = std::max(d_.Items(ItemLeft, i), 0), sub = d_.Items(ItemSubgroup, i);
        if (sub == 0) {
            needed += left;
            continue;
        }
        Subject& s = subjects[d_.Items(ItemSubject, i)];
        (sub == 1 ? s.first : s.further) += left;
        s.byTeacher[d_.Items(ItemTeacher, i)] += left;
    }
    if (worst) *worst = SameTeacher{};
    for (const auto& [subject, s] : subjects) {
        int one = 0, teacher = 0;
        for (const auto& [t, lessons] : s.byTeacher)
            if (lessons > one) one = lessons, teacher = t;
        const int sides = std::max(s.first, s.further);
        needed += std::max(sides, one);
        // The subject whose one teacher takes the most slots beyond what its sides need, for the refusal's line.
        if (worst && one - sides > worst->beyond) *worst = SameTeacher{subject, teacher, one, one - sides};
    }
    return needed;
}

RunEnd Builder::failureExit() {
    FailureReport();
    line(kBreak + QStringLiteral("Рекомендации по исправлению: ") + kBreak + recommendation(1) + kBreak +
         recommendation(2) + kBreak + recommendation(3));
    host_.Ask(QStringLiteral("Невозможно составить расписание.") + kBreak +
                  QStringLiteral("Рекомендации по исправлению: ") + kBreak + recommendation(1) + kBreak +
                  recommendation(2) + kBreak + recommendation(3) + kBreak +
                  QStringLiteral("После изменения повторите операцию."),
              ui::vbExclamation);
    return RunEnd::Impossible;
}

void Builder::ShortRowsReport() {
    int rows = 0, lessons = 0;
    for (int i = 1; i <= d_.ItemCount; ++i)
        if (d_.Items(ItemGroup, i) > 0 && d_.Items(ItemLeft, i) > 0) ++rows, lessons += d_.Items(ItemLeft, i);
    if (rows == 0) return;
    line(QStringLiteral("Не назначено ") +
         Counted(lessons, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) +
         QStringLiteral(" по ") +
         Counted(rows, QStringLiteral("строке"), QStringLiteral("строкам"), QStringLiteral("строкам")) +
         QStringLiteral(" нагрузки:"));
    constexpr int kNamed = 30;  // a longer list is the journal of unassigned lessons' to give
    int named = 0;
    for (int i = 1; i <= d_.ItemCount && named < kNamed; ++i) {
        const int left = d_.Items(ItemLeft, i), g = d_.Items(ItemGroup, i);
        if (g <= 0 || left <= 0) continue;
        ++named;
        const int sub = d_.Items(ItemSubgroup, i);
        line(GetNaim(ListGroups, d_.GroupIDG[g]).toString() +
             (sub > 0 ? QStringLiteral(" (") + QString::number(sub) + QStringLiteral(" подгр.)") : QString()) +
             QStringLiteral(", ") + GetNaim(ListSubjects, d_.Items(ItemSubject, i)).toString() + QStringLiteral(", ") +
             GetNaim(ListTeachers, d_.TeacherIDP[d_.Items(ItemTeacher, i)]).toString() +
             QStringLiteral(" - не назначено ") +
             Counted(left, QStringLiteral("занятие"), QStringLiteral("занятия"), QStringLiteral("занятий")) + u'.');
    }
    if (rows > named)
        line(QStringLiteral("И еще ") +
             Counted(rows - named, QStringLiteral("строка"), QStringLiteral("строки"), QStringLiteral("строк")) +
             QStringLiteral(" нагрузки: см. Журнал неназначенных занятий."));
}

void Builder::FailureReport() {
    const auto worst = [](std::vector<double>& fails, int count, const std::function<int(int)>& left,
                          const std::function<QString(int, int, double)>& text,
                          const std::function<void(const QString&)>& out) {
        for (int pick = 0; pick < 3; ++pick) {
            double best = 0;
            int pos = 0;
            for (int i = 1; i <= count; ++i)
                if (fails[i] > best) {
                    best = fails[i];
                    pos = i;
                }
            if (pos < 1) continue;
            if (left(pos) > 0) out(text(pos, left(pos), best));
            fails[pos] = 0;
        }
    };
    const auto out = [this](const QString& s) { line(s); };
    const auto tail = [](int left, double count) {
        return QString::number(left) + QStringLiteral(" занятий - ") + QString::number(static_cast<qint64>(count)) +
               QStringLiteral(" случаев.");
    };
    worst(
        d_.ItemFails, d_.ItemCount, [this](int i) { return d_.Items(ItemLeft, i); },
        [&](int i, int left, double c) {
            return QStringLiteral("Не уложилась по норме в день нагрузка: ") +
                   GetNaim(ListGroups, d_.GroupIDG[d_.Items(ItemGroup, i)]).toString() + QStringLiteral(", ") +
                   GetNaim(ListTeachers, d_.TeacherIDP[d_.Items(ItemTeacher, i)]).toString() + QStringLiteral(", ") +
                   GetNaim(ListSubjects, d_.Items(ItemSubject, i)).toString() + QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.TeacherFails, d_.TeacherCount, [this](int p) { return d_.TeacherDemand[p]; },
        [&](int p, int left, double c) {
            return Term(QStringLiteral("Не уложился в график преподаватель: ")) +
                   GetNaim(ListTeachers, d_.TeacherIDP[p]).toString() + QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.RoomFails, d_.RoomCount, [this](int a) { return d_.RoomDemand[a]; },
        [&](int a, int left, double c) {
            return QStringLiteral("Не уложилась в график аудитория: ") + GetNaim(ListRooms, d_.RoomIDA[a]).toString() +
                   QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.TypeFails, d_.TypeCount, [this](int t) { return d_.TypeDemand[t]; },
        [&](int t, int left, double c) {
            return QStringLiteral("Не уложился в график тип аудитории: ") +
                   GetNaim(ListRoomTypes, d_.TypeIDT[t]).toString() + QStringLiteral(", ") + tail(left, c);
        },
        out);
}

}  // namespace planner
