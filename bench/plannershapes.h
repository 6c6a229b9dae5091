#pragma once
// Institutions shaped like real ones for the builders, each with a timetable known to exist. The maker plants a
// clash-free main timetable slot by slot (whole-group lessons, subgroup pairs of one subject, lessons of the
// further subgroups alone, mandatory classrooms, around bans) and derives the workload from it; then it closes
// by bans what the planted timetable leaves unused where a shape asks for a resource at 100 %: a group's slots,
// the busiest teachers' slots, the classrooms of one type. Every planted lesson keeps to the builders' rules: a
// group's slot holds one lesson, or a subgroup-1 lesson with one lesson of the same subject of subgroup 2; each
// row at most once a day. Pure data, written to a database by the benchmark and by the planner tests alike.
#include <QDate>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <numeric>
#include <vector>

#include "data/globals.h"
#include "platform/db/db.h"

namespace plannershapes {

struct Size {
    int groups = 10, teachers = 20, types = 3, roomsPerType = 6;
    // Classrooms of each type when the types differ in size (types and roomsPerType are then not used): a row's type
    // is drawn in proportion, as most lessons of a real institution are held in ordinary classrooms and a few in
    // its laboratories, workshops or gyms.
    std::vector<int> typeRooms;
    int weeks = 1, days = 5, lessons = 6;  // KN, DN and lessons 1..lessons
    int fillPercent = 95;                  // of each group's free slots; at 100 a slot nothing fits is banned
    int wholeRows = 12;                    // whole-group rows per group
    // Subjects taught to subgroups 1 and 2 side by side. With more than two subgroups the builders' list order can
    // put a subgroup-2 row ahead of its subgroup-1 partner once a group has several such subjects, and the search
    // then never pairs them; the shapes with further subgroups keep to one.
    int pairSubjects = 0;
    int subgroupsMin = 0, subgroupsMax = 0;  // groups with subgroups 3..S: each further subgroup has rows alone
    int subgroupGroups = -1;                 // how many groups have subgroups; -1 all
    int loneRows = 2;                        // rows of each further subgroup (each its own subject)
    int pairPercent = 15, lonePercent = 20;  // how often a slot tries a pair, a further subgroup's lesson
    int groupBanPercent = 0;                 // group bans before planting, per cent of a group's slots
    int thirdBanned = 0;                     // teachers with a third of their week banned before planting
    int fullTeachers = 0;                    // busiest teachers banned wherever they teach nothing
    bool fullType = false;                   // type 1's idle classrooms banned at every slot
    bool ownRooms = false;                   // each subgroup's lessons in its own classroom (a type of its own)
    int impossibleGroup = 0;  // this group loses a planted slot to its teachers' bans: no timetable exists
    // The first whole-group row of each of this many groups, from the first, is held in one classroom, the first of
    // the last shared type, as its mandatory one: groups and teachers apart meet in one room.
    int sharedRoomGroups = 0;
    quint64 seed = 1;
};

struct Row {
    int teacher = 0, group = 0, type = 0, room = 0, subject = 0, subgroup = 0;
    int planted = 0;
};
struct Ban {
    int day = 0, ur = 0, teacher = 0, group = 0, room = 0;  // ur 255 the whole day
};

struct Shape {
    Size size;
    int types = 0, rooms = 0, subjects = 0, maxSubgroup = 0;
    std::vector<int> roomType;  // 1..rooms
    std::vector<Row> rows;      // rows with planted lessons only
    std::vector<Ban> bans;
    int lessons = 0;         // planted (a pair counts two)
    int groupSlots = 0;      // group slots the planted timetable fills
    int freeGroupSlots = 0;  // group slots left open by the bans
};

class Lcg {
public:
    explicit Lcg(quint64 seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 20261213) {}
    int below(int n) {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s_ >> 33) % static_cast<quint64>(n));
    }

private:
    quint64 s_;
};

// The ban rows of the banned slots: a teacher's whole day as one row (lesson 255), else a row a lesson; a group's
// row a lesson. Counts the group slots left open.
inline void AddBans(Shape& out, const std::vector<std::vector<char>>& teacherBanned,
                    const std::vector<std::vector<char>>& groupBanned, int D, int L) {
    for (size_t p = 1; p < teacherBanned.size(); ++p)
        for (int d = 1; d <= D; ++d) {
            int n = 0;
            for (int u = 1; u <= L; ++u) n += teacherBanned[p][(d - 1) * L + u];
            if (n == L)
                out.bans.push_back({d, 255, static_cast<int>(p), 0, 0});
            else
                for (int u = 1; u <= L; ++u)
                    if (teacherBanned[p][(d - 1) * L + u]) out.bans.push_back({d, u, static_cast<int>(p), 0, 0});
        }
    for (size_t g = 1; g < groupBanned.size(); ++g)
        for (int h = 1; h <= D * L; ++h) {
            if (groupBanned[g][h])
                out.bans.push_back({(h - 1) / L + 1, (h - 1) % L + 1, 0, static_cast<int>(g), 0});
            else
                ++out.freeGroupSlots;
        }
}

inline Shape Make(const Size& size) {
    Lcg rnd(size.seed);
    Shape out;
    out.size = size;
    const int D = size.weeks * size.days, L = size.lessons, H = D * L;
    const int G = size.groups, P = size.teachers;
    // Classroom types 1..types are shared; with own classrooms every subgroup slot of a group gets a type of its
    // own holding that one classroom.
    const std::vector<int> typeRooms =
        size.typeRooms.empty() ? std::vector<int>(size.types, size.roomsPerType) : size.typeRooms;
    out.types = static_cast<int>(typeRooms.size());
    std::vector<int> firstRoom(out.types + 1, 1);  // type → its first classroom
    for (int t = 1; t <= out.types; ++t) {
        firstRoom[t] = static_cast<int>(out.roomType.size()) + 1;
        for (int k = 0; k < typeRooms[t - 1]; ++k) out.roomType.push_back(t);
    }
    const int sharedRooms = static_cast<int>(out.roomType.size()), sharedTypes = out.types;
    std::vector<int> subgroups(G + 1, 0);
    for (int g = 1; g <= G; ++g) {
        const bool has = size.subgroupsMax > 0 && (size.subgroupGroups < 0 || g <= size.subgroupGroups);
        if (has)
            subgroups[g] = size.subgroupsMin + rnd.below(size.subgroupsMax - size.subgroupsMin + 1);
        else if (size.pairSubjects > 0)
            subgroups[g] = 2;
        out.maxSubgroup = std::max(out.maxSubgroup, subgroups[g]);
    }
    std::vector<std::vector<int>> ownRoom(G + 1);  // (g, subgroup) → classroom
    if (size.ownRooms)
        for (int g = 1; g <= G; ++g) {
            ownRoom[g].assign(subgroups[g] + 1, 0);
            for (int s = 1; s <= subgroups[g]; ++s) {
                out.roomType.push_back(++out.types);
                ownRoom[g][s] = static_cast<int>(out.roomType.size());
            }
        }
    out.rooms = static_cast<int>(out.roomType.size());
    out.roomType.insert(out.roomType.begin(), 0);

    // Rows of each group: whole-group rows, pairs (subgroup 1 then 2, one subject), then each further
    // subgroup's rows alone.
    struct Plan {
        Row row;
        std::vector<char> onDay;
    };
    std::vector<std::vector<Plan>> rows(G + 1);
    int subject = 0;
    const auto add = [&](int g, int sub, int subj, bool sharedType) {
        Plan p;
        p.row.group = g;
        p.row.subgroup = sub;
        p.row.subject = subj;
        p.row.teacher = 1 + rnd.below(P);
        p.row.type = size.typeRooms.empty() ? 1 + rnd.below(size.types) : out.roomType[1 + rnd.below(sharedRooms)];
        if (size.ownRooms && sub > 0 && !sharedType) {
            p.row.room = ownRoom[g][sub];
            p.row.type = out.roomType[p.row.room];
        } else if (rnd.below(25) == 0 && sharedTypes > 0 && !(size.fullType && p.row.type == 1)) {
            p.row.room = firstRoom[p.row.type] + rnd.below(typeRooms[p.row.type - 1]);
        }
        p.onDay.assign(D + 1, 0);
        rows[g].push_back(p);
    };
    for (int g = 1; g <= G; ++g) {
        for (int k = 0; k < size.wholeRows; ++k) add(g, 0, ++subject, true);
        if (subgroups[g] >= 2)
            for (int k = 0; k < size.pairSubjects; ++k) {
                add(g, 1, ++subject, false);
                add(g, 2, subject, false);
                while (rows[g].back().row.teacher == rows[g][rows[g].size() - 2].row.teacher)
                    rows[g].back().row.teacher = 1 + rnd.below(P);
            }
        for (int s = 3; s <= subgroups[g]; ++s)
            for (int k = 0; k < size.loneRows; ++k) add(g, s, ++subject, false);
    }
    if (size.sharedRoomGroups > 0 && sharedTypes > 0 && !(size.fullType && sharedTypes == 1))
        for (int g = 1; g <= std::min(G, size.sharedRoomGroups); ++g)
            for (Plan& p : rows[g])
                if (p.row.subgroup == 0) {
                    p.row.type = sharedTypes;
                    p.row.room = firstRoom[sharedTypes];
                    break;
                }
    out.subjects = subject;

    std::vector<std::vector<char>> teacherBusy(P + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> teacherBanned(P + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> groupBanned(G + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> groupBusy(G + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> roomBusy(out.rooms + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<int>> typeFree(out.types + 1, std::vector<int>(H + 1, 0));
    for (int a = 1; a <= out.rooms; ++a)
        for (int h = 1; h <= H; ++h) typeFree[out.roomType[a]][h] += 1;
    const auto dayOf = [L](int h) { return (h - 1) / L + 1; };
    const auto urOf = [L](int h) { return (h - 1) % L + 1; };

    // Bans before planting: a third of some teachers' weeks (a few whole days and single lessons), a share of
    // the groups' slots.
    for (int k = 0; k < size.thirdBanned && k < P; ++k) {
        const int p = 1 + (k * 7919) % P;
        int banned = 0;
        while (banned < H / 3) {
            const int h = 1 + rnd.below(H);
            if (teacherBanned[p][h]) continue;
            teacherBanned[p][h] = 1;
            ++banned;
        }
    }
    for (int g = 1; g <= G; ++g)
        for (int h = 1; h <= H; ++h)
            if (rnd.below(100) < size.groupBanPercent) groupBanned[g][h] = 1;

    std::vector<int> order(G);
    std::iota(order.begin(), order.end(), 1);
    for (int h = 1; h <= H; ++h) {
        const int day = dayOf(h);
        for (int i = G - 1; i > 0; --i) std::swap(order[i], order[rnd.below(i + 1)]);
        for (const int g : order) {
            if (groupBanned[g][h]) continue;
            if (rnd.below(100) >= size.fillPercent) continue;
            std::vector<Plan>& list = rows[g];
            const int n = static_cast<int>(list.size());
            const auto fits = [&](const Row& r, const std::vector<char>& onDay) {
                return !onDay[day] && !teacherBusy[r.teacher][h] && !teacherBanned[r.teacher][h] &&
                       typeFree[r.type][h] > 0 && (r.room == 0 || !roomBusy[r.room][h]);
            };
            const auto take = [&](Plan& p) {
                p.onDay[day] = 1;
                ++p.row.planted;
                teacherBusy[p.row.teacher][h] = 1;
                typeFree[p.row.type][h] -= 1;
                if (p.row.room) roomBusy[p.row.room][h] = 1;
                ++out.lessons;
            };
            // The row of the kind asked for with the fewest lessons so far among those that fit, from a random
            // start, so that the rows' lessons per cycle stay even.
            const int start = rnd.below(n);
            const auto choose = [&](int kind) {  // 0 whole group, 1 a pair, 2 a further subgroup
                int best = -1;
                for (int step = 0; step < n; ++step) {
                    const int k = (start + step) % n;
                    const Row& r = list[k].row;
                    const int rk = r.subgroup == 0 ? 0 : r.subgroup <= 2 ? 1 : 2;
                    if (rk != kind || r.subgroup == 2 || !fits(r, list[k].onDay)) continue;
                    if (r.subgroup == 1) {
                        const Row& q = list[k + 1].row;
                        if ((q.type == r.type && typeFree[r.type][h] < 2) || (q.room != 0 && q.room == r.room) ||
                            !fits(q, list[k + 1].onDay))
                            continue;
                    }
                    if (best < 0 || r.planted < list[best].row.planted) best = k;
                }
                return best;
            };
            const int roll = rnd.below(100);
            int kinds[3] = {0, 1, 2};
            if (roll < size.pairPercent)
                kinds[0] = 1, kinds[1] = 2, kinds[2] = 0;
            else if (roll < size.pairPercent + size.lonePercent)
                kinds[0] = 2, kinds[1] = 1, kinds[2] = 0;
            int k = -1;
            for (const int kind : kinds)
                if ((k = choose(kind)) >= 0) break;
            if (k < 0) {
                // Nothing fits: at 100 % the group's slot is banned, so that its week stays full.
                if (size.fillPercent >= 100) groupBanned[g][h] = 1;
                continue;
            }
            take(list[k]);
            if (list[k].row.subgroup == 1) take(list[k + 1]);
            groupBusy[g][h] = 1;
            ++out.groupSlots;
        }
    }

    // No timetable: the group is banned at the last slot where it has a lesson, so it keeps one lesson more than
    // its free slots.
    if (size.impossibleGroup > 0 && size.impossibleGroup <= G) {
        const int g = size.impossibleGroup;
        for (int h = H; h >= 1; --h)
            if (groupBusy[g][h]) {
                groupBanned[g][h] = 1;
                break;
            }
    }
    // Teachers at 100 %: the busiest are banned wherever they teach nothing.
    {
        std::vector<int> load(P + 1, 0), byLoad(P);
        for (int g = 1; g <= G; ++g)
            for (const Plan& p : rows[g]) load[p.row.teacher] += p.row.planted;
        std::iota(byLoad.begin(), byLoad.end(), 1);
        std::stable_sort(byLoad.begin(), byLoad.end(), [&](int a, int b) { return load[a] > load[b]; });
        for (int k = 0; k < size.fullTeachers && k < P; ++k)
            for (int h = 1; h <= H; ++h)
                if (!teacherBusy[byLoad[k]][h]) teacherBanned[byLoad[k]][h] = 1;
    }
    AddBans(out, teacherBanned, groupBanned, D, L);
    // Type 1 at 100 %: the classrooms its lessons leave idle at a slot are banned there (none of them is
    // mandatory for a row).
    if (size.fullType)
        for (int h = 1; h <= H; ++h)
            for (int a = 1, idle = typeFree[1][h]; a <= out.rooms && idle > 0; ++a)
                if (out.roomType[a] == 1) {
                    out.bans.push_back({dayOf(h), urOf(h), 0, 0, a});
                    --idle;
                }
    for (int g = 1; g <= G; ++g)
        for (const Plan& p : rows[g])
            if (p.row.planted > 0) out.rows.push_back(p.row);
    return out;
}

// The shapes of real institutions, each small or full size. Seeds change the planting, not the shape.
enum class Kind {
    FullWeeks,         // 6 days × 11 lessons, 36 groups without subgroups, every group's week full, many bans
    TwoWeekSubgroups,  // 2 weeks × 6 × 6, 14 groups with 3 to 5 subgroups, a teacher at 100 %, bans
    LongDays,          // 2 weeks × 5 × 22, 12 groups, 7 with 3 to 8 subgroups, 58 teachers, group bans
    AllFull,           // 6 × 10, 19 groups and the busiest teachers at 100 %, a classroom type at 100 %
    OwnRooms,          // 5 × 7, 3 groups of 6 to 7 subgroups, each subgroup in its own classroom, teachers 100 %
    Light,             // 6 × 6, 21 groups, 37 teachers, few bans
    NoTimetable,       // FullWeeks with one group banned at a slot of its planted timetable
    // The size of a real college: 60 to 80 groups, 1,000 to 1,400 lessons, each teacher teaching about ten groups,
    // classrooms of five kinds (ordinary ones, laboratories, computer rooms, workshops, gyms) in unequal numbers.
    College,           // 6 × 5, 72 groups, 56 teachers, group and teacher bans
    CollegeFull,       // 6 × 4, 64 groups at 100 % of their open slots, the busiest teachers at 100 %
    CollegeSubgroups,  // 5 × 6, 66 groups with two subgroups taught side by side in two subjects
};

inline Size SizeOf(Kind kind, quint64 seed, bool small = false) {
    Size s;
    s.seed = seed;
    const auto scale = [small](int full, int few) { return small ? few : full; };
    switch (kind) {
        case Kind::FullWeeks:
        case Kind::NoTimetable:
            s.days = 6, s.lessons = scale(11, 5), s.groups = scale(36, 6), s.teachers = scale(70, 12);
            s.fillPercent = 100, s.wholeRows = scale(16, 8), s.groupBanPercent = 30, s.thirdBanned = scale(20, 3);
            s.roomsPerType = scale(14, 3);
            if (kind == Kind::NoTimetable) s.impossibleGroup = s.groups / 2 + 1;
            break;
        case Kind::TwoWeekSubgroups:
            s.weeks = 2, s.days = 6, s.lessons = scale(6, 4), s.groups = scale(14, 4), s.teachers = scale(30, 8);
            s.fillPercent = 95, s.wholeRows = scale(14, 7), s.pairSubjects = 1, s.subgroupsMin = 3;
            s.subgroupsMax = 5, s.fullTeachers = 1, s.thirdBanned = scale(8, 2), s.groupBanPercent = 10;
            s.roomsPerType = scale(8, 3);
            break;
        case Kind::LongDays:
            s.weeks = 2, s.days = 5, s.lessons = scale(22, 8), s.groups = scale(12, 4), s.teachers = scale(58, 14);
            s.fillPercent = 90, s.wholeRows = scale(28, 10), s.pairSubjects = 1, s.subgroupsMin = 3;
            s.subgroupsMax = 8, s.subgroupGroups = scale(7, 2), s.groupBanPercent = 25, s.roomsPerType = scale(8, 3);
            break;
        case Kind::AllFull:
            s.days = 6, s.lessons = scale(10, 5), s.groups = scale(19, 5), s.teachers = scale(40, 10);
            s.fillPercent = 100, s.wholeRows = scale(14, 7), s.pairSubjects = 2, s.fullTeachers = scale(3, 1);
            s.fullType = true, s.thirdBanned = scale(6, 2), s.groupBanPercent = 12, s.roomsPerType = scale(8, 3);
            break;
        case Kind::OwnRooms:
            s.days = 5, s.lessons = 7, s.groups = scale(3, 2), s.teachers = scale(40, 16);
            s.fillPercent = 100, s.wholeRows = 8, s.pairSubjects = 1, s.subgroupsMin = 6, s.subgroupsMax = 7;
            s.loneRows = 2, s.pairPercent = 25, s.lonePercent = 40, s.fullTeachers = scale(6, 2);
            s.ownRooms = true, s.roomsPerType = 4;
            if (small) s.subgroupsMin = 3, s.subgroupsMax = 4;
            break;
        case Kind::Light:
            s.days = 6, s.lessons = 6, s.groups = scale(21, 5), s.teachers = scale(37, 9);
            s.fillPercent = 75, s.wholeRows = 12, s.pairSubjects = 2, s.thirdBanned = scale(4, 1);
            s.roomsPerType = scale(10, 3);
            break;
        case Kind::College:
            s.days = 6, s.lessons = 5, s.groups = scale(72, 8), s.teachers = scale(56, 8);
            s.fillPercent = 75, s.wholeRows = 9, s.groupBanPercent = 25, s.thirdBanned = scale(10, 2);
            s.typeRooms = small ? std::vector<int>{5, 2, 2} : std::vector<int>{32, 10, 8, 5, 4};
            break;
        case Kind::CollegeFull:
            s.days = 6, s.lessons = 4, s.groups = scale(64, 8), s.teachers = scale(50, 8);
            s.fillPercent = 100, s.wholeRows = 8, s.groupBanPercent = 25, s.thirdBanned = scale(12, 2);
            s.fullTeachers = scale(4, 1);
            s.typeRooms = small ? std::vector<int>{5, 2, 2} : std::vector<int>{32, 10, 8, 5, 4};
            break;
        case Kind::CollegeSubgroups:
            s.days = 5, s.lessons = 6, s.groups = scale(66, 8), s.teachers = scale(60, 10);
            s.fillPercent = 70, s.wholeRows = 8, s.pairSubjects = 2, s.groupBanPercent = 20;
            s.thirdBanned = scale(10, 2);
            s.typeRooms = small ? std::vector<int>{6, 3, 2} : std::vector<int>{34, 12, 10, 6, 4};
            break;
    }
    return s;
}

inline const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::FullWeeks: return "full_weeks";
        case Kind::TwoWeekSubgroups: return "two_week_subgroups";
        case Kind::LongDays: return "long_days";
        case Kind::AllFull: return "all_full";
        case Kind::OwnRooms: return "own_rooms";
        case Kind::Light: return "light";
        case Kind::NoTimetable: return "no_timetable";
        case Kind::College: return "college";
        case Kind::CollegeFull: return "college_full";
        case Kind::CollegeSubgroups: return "college_subgroups";
    }
    return "?";
}

// An institution with no complete timetable that no count of the capacity test shows: the all-full shape (full
// weeks, every group and the busiest teachers at 100 % of their open slots, heavy bans, the per-day limit of each
// row), in which one new teacher takes over a row of one group and a row of another, and is banned at every slot
// the first group has open but one fewer than that row's lessons. The teacher and both groups keep as many open
// slots as lessons, so the preparation passes; the first row can never have all its lessons. `first` and `second`
// are the two rows taken over (indexes into the shape's rows), the first the one that cannot be finished.
struct Overbooked {
    Shape shape;
    int first = -1, second = -1;
};

inline Overbooked MakeOverbooked(quint64 seed, bool small = false) {
    Overbooked out;
    Shape& shape = out.shape;
    shape = Make(SizeOf(Kind::AllFull, seed, small));
    const Size& size = shape.size;
    const int L = size.lessons, H = size.weeks * size.days * L, G = size.groups;
    std::vector<std::vector<char>> open(G + 1, std::vector<char>(H + 1, 1));
    for (const Ban& b : shape.bans)
        if (b.group > 0) open[b.group][(b.day - 1) * L + b.ur] = 0;
    const int n = static_cast<int>(shape.rows.size());
    // The first row: a whole-group row of group 1 with the most lessons, no mandatory classroom. The second: the
    // whole-group row of another group with the fewest lessons that the slots the first group has closed can hold.
    for (int k = 0; k < n; ++k) {
        const Row& r = shape.rows[k];
        if (r.group == 1 && r.subgroup == 0 && r.room == 0 &&
            (out.first < 0 || r.planted > shape.rows[out.first].planted))
            out.first = k;
    }
    if (out.first < 0) return out;
    const Row& first = shape.rows[out.first];
    for (int k = 0; k < n; ++k) {
        const Row& r = shape.rows[k];
        if (r.group == 1 || r.subgroup != 0 || r.room != 0) continue;
        int apart = 0;
        for (int h = 1; h <= H; ++h) apart += open[r.group][h] && !open[1][h];
        if (apart > r.planted && (out.second < 0 || r.planted < shape.rows[out.second].planted)) out.second = k;
    }
    if (out.second < 0) return out;
    const int teacher = ++shape.size.teachers;
    shape.rows[out.first].teacher = teacher;
    shape.rows[out.second].teacher = teacher;
    // The slots kept open to the teacher in the first group are spread over its week.
    std::vector<int> open1;
    for (int h = 1; h <= H; ++h)
        if (open[1][h]) open1.push_back(h);
    const int m = static_cast<int>(open1.size()), keep = first.planted - 1;
    std::vector<char> kept(m, 0);
    for (int i = 0; i < keep; ++i) kept[static_cast<size_t>(i) * m / keep] = 1;
    for (int i = 0; i < m; ++i)
        if (!kept[i]) shape.bans.push_back({(open1[i] - 1) / L + 1, (open1[i] - 1) % L + 1, teacher, 0, 0});
    return out;
}

// A week that real data has overconstrained: 6 days × 10 lessons, 19 groups without subgroups, every group and the
// busiest teachers at 100 % of their open slots, heavy bans, the per-day limit of each row (its lessons spread over
// the days, at most ceil(lessons / days) a day). Planted like the other shapes; then teachers ask for days off one
// after another, as a timetable office receives them: each wish closes one whole day where the teacher has open
// slots, and a teacher who would be left short of slots gets as many of his banned slots on other days back. No
// count of a single teacher, group or row changes, so the preparation and its counts pass; but on some day a
// group at 100 % can no longer fill its open slots with rows that each come at most their limit a day and whose
// teachers are free there. Wishes are taken until at least `shortDays` such group-days exist; `ShortGroupDays`
// finds them (a matching of the day's open slots to the rows, which a complete timetable would give), so each seed
// is known to have no complete timetable; the builder's per-day test finds such days before its search.
struct OverconstrainedSize {
    int groups = 19, teachers = 42, days = 6, lessons = 10, wholeRows = 10;
    int groupBanPercent = 26, thirdBanned = 8, fullTeachers = 5, roomsPerType = 8;
    int shortDays = 4;    // group-days proven short before the wishes stop
    int maxWishes = 80;   // the wishes one seed may take
    int maxTries = 4000;  // the wishes one seed may consider, taken or refused
    quint64 seed = 1;
};

inline OverconstrainedSize OverconstrainedSizeOf(quint64 seed, bool small = false) {
    OverconstrainedSize s;
    s.seed = seed;
    if (small) s.groups = 5, s.teachers = 11, s.lessons = 5, s.wholeRows = 6, s.thirdBanned = 2, s.fullTeachers = 1;
    if (small) s.roomsPerType = 3, s.shortDays = 1;
    return s;
}

// The days of group `g` that cannot be filled: the group has as many lessons as open slots, so each open slot of
// the day needs a row whose teacher is open there, each row at most `cap(row)` times a day. `rowsOf` gives the
// group's rows as (teacher, cap); `open(who, h)` with who > 0 a teacher, who < 0 the group −who. Augmenting paths
// over the day's slots (at most a day's lessons) against the rows' places.
template <typename Open>
inline std::vector<int> ShortDaysOfGroup(int g, int days, int lessons, const std::vector<std::pair<int, int>>& rowsOf,
                                         const Open& open) {
    std::vector<int> out;
    std::vector<int> placeRow;  // a row for each of its per-day places
    for (size_t r = 0; r < rowsOf.size(); ++r)
        for (int k = 0; k < rowsOf[r].second; ++k) placeRow.push_back(static_cast<int>(r));
    for (int d = 1; d <= days; ++d) {
        std::vector<int> daySlots;
        for (int u = 1; u <= lessons; ++u)
            if (open(-g, (d - 1) * lessons + u)) daySlots.push_back((d - 1) * lessons + u);
        std::vector<int> holder(placeRow.size(), -1);  // slot index holding each place
        int matched = 0;
        for (size_t i = 0; i < daySlots.size(); ++i) {
            std::vector<char> seen(placeRow.size(), 0);
            const auto augment = [&](const auto& self, int si) -> bool {
                for (size_t q = 0; q < placeRow.size(); ++q) {
                    if (seen[q] || !open(rowsOf[placeRow[q]].first, daySlots[si])) continue;
                    seen[q] = 1;
                    if (holder[q] < 0 || self(self, holder[q])) {
                        holder[q] = si;
                        return true;
                    }
                }
                return false;
            };
            matched += augment(augment, static_cast<int>(i)) ? 1 : 0;
        }
        if (matched < static_cast<int>(daySlots.size())) out.push_back(d);
    }
    return out;
}

// The same on a builder's tables after its capacity stage (`Work` a planner::WorkData, `teacherColumn` its
// teacher column): the group-days that no complete timetable under the builder's own per-day caps and open slots
// can fill. More than none proves that the run can only end short.
template <typename Work>
inline int ShortGroupDays(const Work& d, int teacherColumn, int days, int lessons) {
    int n = 0;
    for (int g = 1; g <= d.GroupCount; ++g) {
        if (d.GroupDemand[g] < d.GroupAhead(g, 1)) continue;
        std::vector<std::pair<int, int>> rows;
        for (int k = 1; k <= d.GroupItems(g, 0); ++k) {
            const int x = d.GroupItems(g, k);
            rows.push_back({d.Items(teacherColumn, x), d.ItemDay(x, 0)});
        }
        const auto open = [&](int who, int h) {
            return who > 0 ? d.TeacherOpen(who, h) != 0 : d.GroupOpen(-who, h) != 0;
        };
        n += static_cast<int>(ShortDaysOfGroup(g, days, lessons, rows, open).size());
    }
    return n;
}

struct Overconstrained {
    Shape shape;
    int wishes = 0;     // days off taken
    int shortDays = 0;  // group-days that cannot be filled, by the caps the maker assumes
};

inline Overconstrained MakeOverconstrained(const OverconstrainedSize& os);
inline Overconstrained MakeOverconstrained(quint64 seed, bool small = false) {
    return MakeOverconstrained(OverconstrainedSizeOf(seed, small));
}

// One short day: 6 days × 9 lessons, 23 groups without subgroups, every group and the busiest teachers at 100 % of
// their open slots, the per-day limit of each row; teachers' days off are taken until one group has a day whose open
// slots its rows cannot all fill at their limit (for instance 5 slots open on a Saturday and only 4 rows with
// a teacher free, each limited to 1 lesson a day). No complete timetable exists; the per-day test is to say so
// before the search. With the limit raised by one the same institution has room on that day again.
inline OverconstrainedSize ShortDaySizeOf(quint64 seed, bool small = false) {
    OverconstrainedSize s = OverconstrainedSizeOf(seed, small);
    s.shortDays = 1;
    if (!small) s.groups = 23, s.teachers = 48, s.days = 6, s.lessons = 9, s.wholeRows = 9, s.fullTeachers = 6;
    return s;
}

inline Overconstrained MakeOverconstrained(const OverconstrainedSize& os) {
    const quint64 seed = os.seed;
    Size s;
    s.seed = seed;
    s.days = os.days, s.lessons = os.lessons, s.groups = os.groups, s.teachers = os.teachers;
    s.fillPercent = 100, s.wholeRows = os.wholeRows, s.groupBanPercent = os.groupBanPercent;
    s.thirdBanned = os.thirdBanned, s.fullTeachers = os.fullTeachers, s.roomsPerType = os.roomsPerType;
    Overconstrained out;
    Shape& shape = out.shape;
    shape = Make(s);
    Lcg rnd(seed * 7 + 3);
    const int D = os.days, L = os.lessons, H = D * L, G = os.groups, P = os.teachers;
    std::vector<std::vector<char>> teacherBanned(P + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> groupBanned(G + 1, std::vector<char>(H + 1, 0));
    for (const Ban& b : shape.bans)
        for (int u = 1; u <= L; ++u) {
            if (b.ur != 255 && b.ur != u) continue;
            const int h = (b.day - 1) * L + u;
            if (b.teacher > 0) teacherBanned[b.teacher][h] = 1;
            if (b.group > 0) groupBanned[b.group][h] = 1;
        }
    std::vector<int> load(P + 1, 0);
    std::vector<std::vector<std::pair<int, int>>> rowsOf(G + 1);
    for (const Row& r : shape.rows) {
        load[r.teacher] += r.planted;
        rowsOf[r.group].push_back({r.teacher, (r.planted + D - 1) / D});
    }
    const auto open = [&](int who, int h) { return who > 0 ? !teacherBanned[who][h] : !groupBanned[-who][h]; };
    const auto countShort = [&]() {
        int n = 0;
        for (int g = 1; g <= G; ++g) n += static_cast<int>(ShortDaysOfGroup(g, D, L, rowsOf[g], open).size());
        return n;
    };
    for (int tries = 0;
         (out.shortDays = countShort()) < os.shortDays && out.wishes < os.maxWishes && tries < os.maxTries; ++tries) {
        const int p = 1 + rnd.below(P), d = 1 + rnd.below(D);
        std::vector<int> closing, reopenable;
        for (int h = (d - 1) * L + 1; h <= d * L; ++h)
            if (!teacherBanned[p][h]) closing.push_back(h);
        if (closing.empty()) continue;
        int free = 0;
        for (int h = 1; h <= H; ++h) {
            free += !teacherBanned[p][h];
            if (teacherBanned[p][h] && (h - 1) / L + 1 != d) reopenable.push_back(h);
        }
        const int lack = load[p] - (free - static_cast<int>(closing.size()));
        if (lack > static_cast<int>(reopenable.size())) continue;
        const std::vector<char> before = teacherBanned[p];
        for (const int h : closing) teacherBanned[p][h] = 1;
        for (int k = 0; k < lack; ++k) {
            const int i = rnd.below(static_cast<int>(reopenable.size()));
            teacherBanned[p][reopenable[i]] = 0;
            reopenable.erase(reopenable.begin() + i);
        }
        // A wish that leaves one of the teacher's rows fewer days than its lessons need at its limit is refused:
        // such a row alone shows that the week cannot be done, and the search finds it at once.
        bool rowsFit = true;
        for (const Row& r : shape.rows) {
            if (r.teacher != p) continue;
            const int cap = (r.planted + D - 1) / D;
            int room = 0;
            for (int dd = 1; dd <= D; ++dd) {
                int common = 0;
                for (int h = (dd - 1) * L + 1; h <= dd * L; ++h)
                    common += !teacherBanned[p][h] && !groupBanned[r.group][h];
                room += std::min(common, cap);
            }
            rowsFit = rowsFit && room >= r.planted;
        }
        if (!rowsFit) {
            teacherBanned[p] = before;
            continue;
        }
        ++out.wishes;
    }
    // The ban rows again: the teachers' as the wishes left them, the groups' as planted.
    shape.bans.clear();
    shape.freeGroupSlots = 0;
    AddBans(shape, teacherBanned, groupBanned, D, L);
    return out;
}

// An institution short by its pairs: 5 days × 7 lessons, 17 groups with two subgroups each, every group's week
// full; in group 1 the subgroups 1 and 2 of one subject are given one teacher, so they can never sit side by side
// and the group needs as many slots more as that pair had lessons side by side. No timetable exists; the capacity
// test is to say so before the search.
inline Shape MakeShortByPairs(quint64 seed) {
    Size s;
    s.seed = seed;
    s.days = 5, s.lessons = 7, s.groups = 17, s.teachers = 40, s.fillPercent = 100, s.wholeRows = 10;
    s.pairSubjects = 2, s.pairPercent = 30, s.groupBanPercent = 5, s.roomsPerType = 8;
    Shape shape = Make(s);
    for (size_t k = 0; k + 1 < shape.rows.size(); ++k) {
        Row& first = shape.rows[k];
        Row& second = shape.rows[k + 1];
        if (first.group == 1 && first.subgroup == 1 && second.subgroup == 2 && second.subject == first.subject) {
            second.teacher = first.teacher;
            break;
        }
    }
    return shape;
}

// A group whose teachers together cannot fit: 5 days × 7 lessons, a generated institution and one more group at
// 100 % of its 35 slots, taught by seven teachers of its own. Four of them (A to D) are banned at the same 12 slots
// (lessons 6 and 7 every day, lesson 5 on Monday and Tuesday) and teach it 24 lessons that cannot share a slot:
// A and B 5 whole-group lessons each, C 5 lessons of subgroup 1 and 2 of subgroup 2 of one subject, D 4 whole-group
// lessons and 3 of subgroup 1 of another subject, whose subgroup 2 (3 lessons) E teaches beside him; F and G teach
// 6 and 5 whole-group lessons. The group (35 lessons in 35 slots), each teacher and each day fit, but the four
// teachers' 24 lessons have 23 slots: no complete timetable exists. With `spare`, lesson 5 of Tuesday is open to the
// four, and the group has one.
inline Shape MakeShortByTeachersAt(const Size& s, bool spare = false);
inline Shape MakeShortByTeachers(quint64 seed, bool small = false, bool spare = false) {
    Size s;
    s.seed = seed;
    s.days = 5, s.lessons = 7, s.groups = small ? 3 : 17, s.teachers = small ? 10 : 40, s.fillPercent = 90;
    s.wholeRows = small ? 6 : 10, s.pairSubjects = 1, s.groupBanPercent = 5, s.roomsPerType = small ? 4 : 10;
    return MakeShortByTeachersAt(s, spare);
}

// The same group beside a large, lightly loaded institution: 5 days × 7 lessons, 252 groups of about six lessons a
// week each with 200 teachers, and the group of seven teachers at 100 %: 253 groups and about 1,600 lessons, the size
// of a real institution refused for one group's teachers taken together. The refusal needs only the workload and
// the open slots, so it is to come at once, whatever the size of the rest.
inline Size ManyGroupsSizeOf(quint64 seed) {
    Size s;
    s.seed = seed;
    s.days = 5, s.lessons = 7, s.groups = 252, s.teachers = 200, s.fillPercent = 18, s.wholeRows = 5;
    s.pairSubjects = 1, s.groupBanPercent = 5, s.roomsPerType = 40;
    return s;
}

// The group whose four teachers cannot fit together, added to the institution `s` makes.
inline Shape MakeShortByTeachersAt(const Size& s, bool spare) {
    Shape shape = Make(s);
    const int g = ++shape.size.groups, P = shape.size.teachers, T = shape.size.types;
    const int first = shape.subjects + 1;
    shape.subjects += 7;
    const auto row = [&](int teacher, int subject, int subgroup, int lessons) {
        shape.rows.push_back({P + teacher, g, 1 + (subject - first) % T, 0, subject, subgroup, lessons});
        shape.lessons += lessons;
    };
    row(1, first, 0, 5);
    row(2, first + 1, 0, 5);
    row(3, first + 2, 1, 5);
    row(3, first + 2, 2, 2);
    row(4, first + 3, 0, 4);
    row(4, first + 4, 1, 3);
    row(5, first + 4, 2, 3);
    row(6, first + 5, 0, 6);
    row(7, first + 6, 0, 5);
    shape.size.teachers = P + 7;
    for (int p = P + 1; p <= P + 4; ++p)
        for (int day = 1; day <= s.days; ++day)
            for (int ur = day <= (spare ? 1 : 2) ? 5 : 6; ur <= s.lessons; ++ur)
                shape.bans.push_back({day, ur, p, 0, 0});
    if (spare) shape.rows.back().planted -= 1, shape.lessons -= 1;
    shape.groupSlots += spare ? 34 : 35;
    shape.freeGroupSlots += 35;
    shape.maxSubgroup = std::max(shape.maxSubgroup, 2);
    return shape;
}

// A two-subgroup builder's list that reaches the wrong partner: 5 days × 7 lessons, 19 groups split into two or
// three subgroups (each subject of subgroups 1 and 2 taught side by side, subgroup 3 alone), and one more group
// at 100 % of its 35 slots: 28 whole-group lessons and one subject whose subgroup 1 has one row of 5 lessons and
// subgroup 2 two rows of 2 and 3 lessons, each with a teacher of its own. The group's week is full only when the
// subgroup-1 row shares 3 slots with the 3-lesson row; the rows in key order put the 2-lesson row behind it.
inline Shape MakeUnreachedPartner(quint64 seed, bool small = false) {
    Size s;
    s.seed = seed;
    s.days = 5, s.lessons = 7, s.groups = small ? 3 : 19, s.teachers = small ? 10 : 40, s.fillPercent = 100;
    s.wholeRows = small ? 6 : 8, s.pairSubjects = 1, s.subgroupsMin = 2, s.subgroupsMax = 3, s.loneRows = 1;
    s.groupBanPercent = 5, s.roomsPerType = small ? 4 : 10;
    Shape shape = Make(s);
    const int g = ++shape.size.groups, P = shape.size.teachers, subject = ++shape.subjects;
    shape.rows.push_back({P + 1, g, 1, 0, subject, 1, 5});
    shape.rows.push_back({P + 2, g, 1, 0, subject, 2, 2});
    shape.rows.push_back({P + 3, g, 1, 0, subject, 2, 3});
    for (int k = 0; k < 7; ++k)
        shape.rows.push_back({P + 4 + k, g, 1 + k % shape.size.types, 0, ++shape.subjects, 0, 4});
    shape.size.teachers = P + 10;
    shape.lessons += 38;
    shape.groupSlots += 35;
    shape.freeGroupSlots += 35;
    shape.maxSubgroup = std::max(shape.maxSubgroup, 2);
    return shape;
}

// The cycle of a generated institution (weeks, days, lessons 1..lessons a day, subgroups) and the builder's
// settings for it (project 1, the any-subgroup builder, classrooms by group size) into the settings row and the
// program's values.
inline void StoreCycle(int weeks, int days, int lessons, int subgroups) {
    rsRasp->MoveFirst();
    rsRasp->Edit();
    rsRasp->setValue("KN", weeks);
    rsRasp->setValue("DN", days);
    rsRasp->setValue("MinAv", 1);
    rsRasp->setValue("MaxAv", lessons);
    rsRasp->setValue("MaxPgg", subgroups);
    rsRasp->setValue("URPR_DAY", 0);
    rsRasp->setValue("VEROS", 1);
    rsRasp->setValue("NewRaspMetod", true);
    rsRasp->setValue("AUD_GR", true);
    rsRasp->Update();
    KolNed = weeks;
    KolDn = days;
    AvtoUrS = 1;
    AvtoUrPo = lessons;
}

// Writes the shape into the open database, whose reference books, workload and timetable are empty: project 1
// over the given term, the bans as its bans, every row's lessons per cycle as planted (NO_CALC), and the cycle,
// lessons and subgroups into the settings.
inline void Store(const Shape& shape, const QDate& termStart, const QDate& termEnd) {
    const Size& size = shape.size;
    DB->BeginTrans();
    for (int p = 1; p <= size.teachers; ++p)
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?);", {p, QStringLiteral("Преподаватель %1").arg(p)});
    for (int g = 1; g <= size.groups; ++g)
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO, kolStud) VALUES (?, ?, ?, 25);",
                    {g, QStringLiteral("Группа %1").arg(g), 1 + g % 8});
    for (int t = 1; t <= shape.types; ++t)
        DB->Execute("INSERT INTO SPAUD (IDT, NAIM) VALUES (?, ?);", {t, QStringLiteral("Тип %1").arg(t)});
    for (int a = 1; a <= shape.rooms; ++a)
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, IDT, KOL) VALUES (?, ?, ?, 30);",
                    {a, QString::number(100 + a), shape.roomType[a]});
    for (int d = 1; d <= shape.subjects; ++d)
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (?, ?);", {d, QStringLiteral("Дисциплина %1").arg(d)});
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW) VALUES (1, ?, ?, False, 0);", {termStart, termEnd});
    auto nagr = DB->OpenRecordset(QStringLiteral("SPNAGR"), dao::dbOpenTable);
    for (const Row& r : shape.rows) {
        nagr->AddNew();
        nagr->setValue("IDP", r.teacher);
        nagr->setValue("IDG", r.group);
        nagr->setValue("IDD", r.subject);
        nagr->setValue("IDT", r.type);
        nagr->setValue("IDA", r.room);
        nagr->setValue("IDGG", r.subgroup);
        nagr->setValue("CHSEM", r.planted * 8);
        nagr->setValue("CH", r.planted);
        nagr->setValue("NO_CALC", true);
        nagr->setValue("DATNN", termStart);
        nagr->setValue("DATKK", termEnd);
        nagr->setValue("Po_Zam", false);
        nagr->setValue("PRAKT", false);
        nagr->setValue("IDNN", 0);
        nagr->Update();
    }
    auto uroki = DB->OpenRecordset(QStringLiteral("UROKI"), dao::dbOpenTable);
    for (const Ban& b : shape.bans) {
        uroki->AddNew();
        uroki->setValue("DAT", QDate(1999, 9, 6).addDays(7 * ((b.day - 1) / size.days) + (b.day - 1) % size.days));
        uroki->setValue("UR", b.ur);
        uroki->setValue("IDP", b.teacher);
        uroki->setValue("IDG", b.group);
        uroki->setValue("IDA", b.room);
        uroki->setValue("IDR", 1);
        uroki->setValue("ZP", true);
        uroki->setValue("MORE", false);
        uroki->Update();
    }
    DB->CommitTrans();
    StoreCycle(size.weeks, size.days, size.lessons, std::max(shape.maxSubgroup, 2));
}

// ---- Groups split into many subgroups, taught in pairs ----
// Institutions whose groups are split into many subgroups (up to 17 a group), each subject of the subgroups
// taught to subgroup 1 and one to three further subgroups by different teachers, so that at one time a group has
// a whole-group lesson, a subgroup-1 lesson beside one lesson of another subgroup of its subject, or one subgroup
// lesson alone. Every group's day is half closed by bans (a morning or an afternoon shift), each teacher teaches
// in a classroom of his own that one other teacher shares, teachers have days off and single banned lessons, and
// a few of the most divided groups fill every open slot of the planted timetable (a slot where nothing fits is
// banned to them as well).
struct PairedSize {
    int groups = 24, splitGroups = 18, subgroupTotal = 128, maxSubgroups = 17;
    int teachers = 76, days = 6, lessons = 12;
    int fullGroups = 4;    // the most divided groups, at 100 % of their open slots
    int fillPercent = 62;  // of the other groups' open slots
    int wholeRows = 8;     // whole-group rows of a group without subgroups; split groups have half
    int pairPercent = 55;  // how often a split group's slot tries a pair, and a subgroup lesson alone
    int lonePercent = 25;
    int dayOffPercent = 60;      // teachers with a whole day banned
    int teacherBanPercent = 20;  // single lessons banned to a teacher
    int subjectRounds = 1;       // how many times the further subgroups are cut into subjects
    quint64 seed = 1;
};

// With `twoSubgroups` each split group has subgroups 1 and 2 only, taught three subjects side by side: the shape
// as the two-subgroup builder takes it.
inline PairedSize PairedSizeOf(quint64 seed, bool small = false, bool twoSubgroups = false) {
    PairedSize s;
    s.seed = seed;
    if (twoSubgroups) s.subgroupTotal = 2 * s.splitGroups, s.maxSubgroups = 2, s.subjectRounds = 3;
    if (small) {
        s.groups = 5, s.splitGroups = 4, s.subgroupTotal = 20, s.maxSubgroups = 7, s.teachers = 18;
        s.days = 5, s.lessons = 8, s.fullGroups = 2;
        if (twoSubgroups) s.subgroupTotal = 2 * s.splitGroups, s.maxSubgroups = 2;
    }
    return s;
}

inline Shape MakePaired(const PairedSize& ps) {
    Lcg rnd(ps.seed);
    Shape out;
    const int D = ps.days, L = ps.lessons, H = D * L, G = ps.groups, P = ps.teachers;
    out.size.groups = G, out.size.teachers = P, out.size.weeks = 1, out.size.days = D, out.size.lessons = L;
    out.size.fillPercent = ps.fillPercent, out.size.seed = ps.seed;
    // Classrooms: each teacher's own, shared with the teacher R places on; three types.
    const int R = std::max(1, P * 3 / 4);
    out.types = 3;
    out.size.types = 3;
    out.rooms = R;
    out.roomType.assign(R + 1, 0);
    for (int a = 1; a <= R; ++a) out.roomType[a] = 1 + a % 3;
    const auto roomOf = [R](int teacher) { return 1 + (teacher - 1) % R; };
    // Subgroups of the split groups: two each, the rest spread at random up to the most a group has, more of them
    // to the first groups.
    std::vector<int> subgroups(G + 1, 0);
    for (int g = 1; g <= ps.splitGroups && g <= G; ++g) subgroups[g] = 2;
    for (int left = ps.subgroupTotal - 2 * std::min(ps.splitGroups, G); left > 0;) {
        const int split = std::min(ps.splitGroups, G), g = 1 + std::min(rnd.below(split), rnd.below(split));
        if (subgroups[g] >= ps.maxSubgroups) continue;
        ++subgroups[g];
        --left;
    }
    for (int g = 1; g <= G; ++g) out.maxSubgroup = std::max(out.maxSubgroup, subgroups[g]);

    struct Plan {
        Row row;
        std::vector<char> onDay;
    };
    std::vector<std::vector<Plan>> rows(G + 1);
    int subject = 0;
    const auto add = [&](int g, int sub, int subj, int avoid) {
        Plan p;
        p.row.group = g, p.row.subgroup = sub, p.row.subject = subj;
        do p.row.teacher = 1 + rnd.below(P);
        while (p.row.teacher == avoid);
        p.row.room = roomOf(p.row.teacher);
        p.row.type = out.roomType[p.row.room];
        p.onDay.assign(D + 1, 0);
        rows[g].push_back(p);
    };
    for (int g = 1; g <= G; ++g) {
        const int S = subgroups[g];
        for (int k = 0; k < (S > 0 ? ps.wholeRows / 2 : ps.wholeRows); ++k) add(g, 0, ++subject, 0);
        // Subgroups 2..S shuffled and cut into runs of one to three; each run with subgroup 1 makes a subject,
        // every row of it taught by another teacher.
        std::vector<int> higher;
        for (int s = 2; s <= S; ++s) higher.push_back(s);
        for (int round = 0; round < ps.subjectRounds; ++round) {
            for (int i = static_cast<int>(higher.size()) - 1; i > 0; --i)
                std::swap(higher[i], higher[rnd.below(i + 1)]);
            for (size_t i = 0; i < higher.size();) {
                const size_t run = std::min(higher.size() - i, static_cast<size_t>(1 + rnd.below(3)));
                ++subject;
                std::vector<int> taken;
                const auto addNew = [&](int sub) {
                    for (;;) {
                        add(g, sub, subject, 0);
                        const int t = rows[g].back().row.teacher;
                        if (std::find(taken.begin(), taken.end(), t) == taken.end()) {
                            taken.push_back(t);
                            return;
                        }
                        rows[g].pop_back();
                    }
                };
                addNew(1);
                for (size_t j = 0; j < run; ++j) addNew(higher[i + j]);
                i += run;
            }
        }
    }
    out.subjects = subject;

    std::vector<std::vector<char>> teacherBusy(P + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> teacherBanned(P + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> groupBanned(G + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> roomBusy(R + 1, std::vector<char>(H + 1, 0));
    const auto dayOf = [L](int h) { return (h - 1) / L + 1; };
    // The groups' shifts: two thirds of the day open, from the first lesson or up to the last, day by day.
    const int open = L * 2 / 3;
    for (int g = 1; g <= G; ++g)
        for (int d = 1; d <= D; ++d) {
            const bool morning = rnd.below(2) == 0;
            for (int u = 1; u <= L; ++u)
                if (morning ? u > open : u <= L - open) groupBanned[g][(d - 1) * L + u] = 1;
        }
    for (int p = 1; p <= P; ++p) {
        if (rnd.below(100) < ps.dayOffPercent) {
            const int d = 1 + rnd.below(D);
            for (int u = 1; u <= L; ++u) teacherBanned[p][(d - 1) * L + u] = 1;
        }
        for (int h = 1; h <= H; ++h)
            if (rnd.below(100) < ps.teacherBanPercent) teacherBanned[p][h] = 1;
    }
    // The most divided groups fill every open slot.
    std::vector<int> byDivision(G);
    std::iota(byDivision.begin(), byDivision.end(), 1);
    std::stable_sort(byDivision.begin(), byDivision.end(), [&](int a, int b) { return subgroups[a] > subgroups[b]; });
    std::vector<char> full(G + 1, 0);
    for (int k = 0; k < ps.fullGroups && k < G; ++k) full[byDivision[k]] = 1;

    std::vector<int> order(G);
    std::iota(order.begin(), order.end(), 1);
    for (int h = 1; h <= H; ++h) {
        const int day = dayOf(h);
        for (int i = G - 1; i > 0; --i) std::swap(order[i], order[rnd.below(i + 1)]);
        // The full groups choose first, so that their slots find something free.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return full[a] > full[b]; });
        for (const int g : order) {
            if (groupBanned[g][h]) continue;
            if (!full[g] && rnd.below(100) >= ps.fillPercent) continue;
            std::vector<Plan>& list = rows[g];
            const int n = static_cast<int>(list.size());
            const auto fits = [&](const Plan& p) {
                return !p.onDay[day] && !teacherBusy[p.row.teacher][h] && !teacherBanned[p.row.teacher][h] &&
                       !roomBusy[p.row.room][h];
            };
            const auto take = [&](Plan& p) {
                p.onDay[day] = 1;
                ++p.row.planted;
                teacherBusy[p.row.teacher][h] = 1;
                roomBusy[p.row.room][h] = 1;
                ++out.lessons;
            };
            // The row of the kind asked for with the fewest lessons so far among those that fit, from a random
            // start; for a pair, the subgroup-1 row and the fewest-planted further row of its subject that fits.
            const int start = rnd.below(n);
            int partner = -1;
            const auto choose = [&](int kind) {  // 0 whole group, 1 a pair, 2 a subgroup alone
                int best = -1, bestPartner = -1;
                for (int step = 0; step < n; ++step) {
                    const int k = (start + step) % n;
                    const Row& r = list[k].row;
                    if ((kind == 0) != (r.subgroup == 0) || (kind == 1 && r.subgroup != 1) || !fits(list[k])) continue;
                    // A full group's subgroup-1 lessons come in pairs only: its slots are all it needs as the
                    // builders pair the lessons.
                    if (kind == 2 && full[g] && r.subgroup == 1) continue;
                    int q = -1;
                    if (kind == 1) {
                        for (int j = 0; j < n; ++j) {
                            const Row& y = list[j].row;
                            if (y.subgroup < 2 || y.subject != r.subject || y.room == r.room || !fits(list[j]))
                                continue;
                            if (q < 0 || y.planted < list[q].row.planted) q = j;
                        }
                        if (q < 0) continue;
                    }
                    const int weight = r.planted + (q >= 0 ? list[q].row.planted : 0);
                    const int bestWeight =
                        best < 0 ? 0 : list[best].row.planted + (bestPartner >= 0 ? list[bestPartner].row.planted : 0);
                    if (best < 0 || weight < bestWeight) best = k, bestPartner = q;
                }
                partner = bestPartner;
                return best;
            };
            const int roll = rnd.below(100);
            int kinds[3] = {0, 1, 2};
            if (subgroups[g] > 0 && roll < ps.pairPercent)
                kinds[0] = 1, kinds[1] = 2, kinds[2] = 0;
            else if (subgroups[g] > 0 && roll < ps.pairPercent + ps.lonePercent)
                kinds[0] = 2, kinds[1] = 1, kinds[2] = 0;
            int k = -1;
            for (const int kind : kinds)
                if ((k = choose(kind)) >= 0) break;
            if (k < 0) {
                if (full[g]) groupBanned[g][h] = 1;
                continue;
            }
            take(list[k]);
            if (partner >= 0) take(list[partner]);
            ++out.groupSlots;
        }
    }
    AddBans(out, teacherBanned, groupBanned, D, L);
    for (int g = 1; g <= G; ++g)
        for (const Plan& p : rows[g])
            if (p.row.planted > 0) out.rows.push_back(p.row);
    return out;
}

}  // namespace plannershapes
