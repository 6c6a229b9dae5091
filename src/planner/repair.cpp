// The repair search: where the passes in a fixed order keep running into dead ends that stepping back cannot
// leave (a week full for every group, teachers and classroom types with no slot to spare), the lessons are
// placed by repairing a timetable instead. Each step takes a lesson not yet placed, puts it in the slot where
// it displaces the least (a clash of teacher, classroom, group, room of its type or the day's cap of its row),
// and takes those out to be placed again. What it displaces is weighed by how often each displaced row has
// waited already, so that the rows that are hard to place keep their slots and the others make way. The same rules hold
// as in the passes: a group's slot holds one lesson, or a first-subgroup lesson with its parallel partner; bans, the
// classrooms of a type and the per-day caps. The state is always a clash-free partial timetable, so a stopped search
// can keep it.
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <span>

#include "planner/builder.h"
#include "planner/steps.h"

namespace planner {

struct Repair {
    struct Lesson {
        int item = 0, type = 0;  // type: the item's classroom type, which the slot walk asks of each clash
        // Where the rows of its item's group, teacher, classroom (none: classroom 0's) and classroom type start in
        // the (who, h) tables: placing, taking out and a step's walk find them here, not through the item.
        int groupRow = 0, teacherRow = 0, roomRow = 0, typeRow = 0;
    };
    // The lessons that placing one lesson displaces, in the order found: at most the two of its group's slot, its
    // teacher's, its classroom's, one of its classroom type and one of its row on the day. A step finds such a list
    // at every slot, so it lives in place, without the heap, and a lesson found twice is told by comparing with the
    // few before it.
    struct Displaced {
        std::array<int, 6> v{};
        int n = 0;
        void clear() { n = 0; }
        bool has(int u) const {
            for (int i = 0; i < n; ++i)
                if (v[i] == u) return true;
            return false;
        }
        void add(int u) {
            if (u != 0 && !has(u)) v[n++] = u;
        }
        const int* begin() const { return v.data(); }
        const int* end() const { return v.data() + n; }
        size_t size() const { return static_cast<size_t>(n); }
        bool empty() const { return n == 0; }
        int operator[](size_t i) const { return v[i]; }
    };
    int S = 0, D = 0;
    std::vector<Lesson> lessons;                // 1..count; 0 unused
    // u → its slot, 0 unplaced: apart from the lessons' fields, so that the fullest placement is kept in one copy.
    std::vector<int> slotOf;
    std::vector<int> unplaced;                  // lessons without a slot
    std::vector<int> whereUnplaced;             // lesson → index in unplaced, -1 when placed
    std::vector<std::array<int, 2>> groupCell;  // (g, h): the lessons in the group's slot
    std::vector<int> teacherCell, roomCell;     // (t, h), (a, h): the lesson there; classroom 0's row stays empty
    std::vector<char> groupShut, teacherShut, roomShut;
    // (type, h): the classrooms of the type free before the search, how many lessons of the type are there, and
    // the first and last of them in the order they came (0 none), which the type pick draws in; typeNext and
    // typePrev chain them, lesson by lesson. A step reads the count beside the cap; a lesson comes at the end and
    // leaves its place without moving the others.
    struct TypeAt {
        int cap = 0, used = 0, first = 0, last = 0;
    };
    std::vector<TypeAt> typeAt;
    std::vector<int> typeSpare;  // (type, h): its classrooms left, cap - used: a step's walk asks this at every slot
    std::vector<int> typeNext, typePrev;
    // u → when it was last placed, counting every placing: the lessons of a type at a slot in the order they came
    // are those there by this count (for a test to compare with the chain, see Builder::repairKept_).
    std::vector<qint64> cameAt;
    qint64 placings = 0;
    std::vector<int> dayCount;                  // (x, d)
    // (x, d): its lessons on the day before the repair, which no step takes out; those above are the repair's.
    std::vector<int> dayBefore;
    std::vector<std::vector<int>> itemLessons;  // x → its lessons
    std::vector<int> partner, position;         // x → its parallel partner's item (0 none), its list position
    std::vector<char> mayPair;                  // x → whether a lesson of it may share a group's slot at all
    std::vector<int> weight;                    // x → how often a lesson of it waited to be placed
    // u → its item's weight (0: lesson 0, none), raised with it: a step weighs the lessons at every slot it walks,
    // and reads each one's weight here, not through its item.
    std::vector<int> lessonWeight;
    std::vector<std::pair<int, int>> tabu;      // recent (lesson's item, slot) choices that displaced others
    size_t tabuNext = 0;
    std::vector<unsigned char> tabuHeld;        // (x, h): how many entries of the tabu list hold it
    // x → the slots where its lessons may go at all (its group, teacher and own classroom free before the search, a
    // classroom of its type left, a lesson a day allowed): openSlots[openFrom[x] .. openFrom[x + 1]), ascending.
    // None of it changes during the search, so a step walks that list and not every slot of the cycle.
    std::vector<int> openFrom, openSlots;
    std::vector<int> everySlot;  // 1..S
    Displaced conflicts;
    std::vector<int> dayOf;  // slot → its day
    bool anyPartner = false;  // a subgroup-1 lesson beside any further subgroup of its subject, else its partner
    quint64 seed = 20261213;
    qint64 steps = 0;

    static constexpr quint64 kMul = 6364136223846793005ULL, kAdd = 1442695040888963407ULL;
    int below(int n) {
        seed = seed * kMul + kAdd;
        return static_cast<int>((seed >> 33) % static_cast<quint64>(n));
    }
    // n draws whose values nobody reads, in one step: seed · kMul^n + the sum of kAdd · kMul^i (i < n), modulo 2^64.
    std::vector<std::pair<quint64, quint64>> skipBy{{1, 0}};
    void skip(int n) {
        if (n == 0) return;
        if (static_cast<int>(skipBy.size()) <= n) skipUpTo(n);
        seed = seed * skipBy[n].first + skipBy[n].second;
    }
    // The steps of skipBy up to n, made once (out of line: passing over a slot skips, and stays short).
    [[gnu::noinline]] void skipUpTo(int n) {
        while (static_cast<int>(skipBy.size()) <= n) {
            const auto [mul, add] = skipBy.back();
            skipBy.push_back({mul * kMul, add * kMul + kAdd});
        }
    }
    size_t at(int who, int h) const { return static_cast<size_t>(who) * (S + 1) + h; }

    // The slots a step walks for a lesson of item x: those open to it, or (`open` false) every slot.
    std::span<const int> slotsOf(int x, bool open) const {
        if (!open) return everySlot;
        return std::span<const int>(openSlots).subspan(openFrom[x], openFrom[x + 1] - openFrom[x]);
    }
    // Whether (x, h) is on the tabu list, by reading the list; a step reads its count in tabuHeld instead.
    bool listedTabu(int x, int h) const {
        return std::find(tabu.begin(), tabu.end(), std::make_pair(x, h)) != tabu.end();
    }
    void pushTabu(int x, int h) {
        auto& entry = tabu[tabuNext];
        tabuHeld[at(entry.first, entry.second)] -= 1;
        entry = {x, h};
        tabuHeld[at(x, h)] += 1;
        tabuNext = (tabuNext + 1) % tabu.size();
    }
};

namespace {

void markUnplaced(Repair& r, int u) {
    r.whereUnplaced[u] = static_cast<int>(r.unplaced.size());
    r.unplaced.push_back(u);
}
void markPlaced(Repair& r, int u) {
    const int i = r.whereUnplaced[u];
    r.whereUnplaced[r.unplaced.back()] = i;
    r.unplaced[i] = r.unplaced.back();
    r.unplaced.pop_back();
    r.whereUnplaced[u] = -1;
}

// Whether a lesson of item x may go at slot h at all, by the repair's tables that stay as the search found them.
bool openTo(const Repair& r, const WorkData& s, int x, int h) {
    const int a = s.Items(ItemRoom, x);
    return !r.groupShut[r.at(s.Items(ItemGroup, x), h)] && !r.teacherShut[r.at(s.Items(ItemTeacher, x), h)] &&
           r.typeAt[r.at(s.Items(ItemType, x), h)].cap > 0 && (a == 0 || !r.roomShut[r.at(a, h)]) &&
           s.ItemDay(x, 0) > 0;
}

// Lists the slots open to each item that has lessons to place.
void listOpenSlots(Repair& r, const WorkData& s) {
    r.everySlot.resize(r.S);
    for (int h = 1; h <= r.S; ++h) r.everySlot[h - 1] = h;
    r.openFrom.assign(s.ItemCount + 2, 0);
    r.openSlots.clear();
    for (int x = 1; x <= s.ItemCount; ++x) {
        r.openFrom[x] = static_cast<int>(r.openSlots.size());
        if (!r.itemLessons[x].empty())
            for (int h = 1; h <= r.S; ++h)
                if (openTo(r, s, x, h)) r.openSlots.push_back(h);
    }
    r.openFrom[s.ItemCount + 1] = static_cast<int>(r.openSlots.size());
}

}  // namespace

// Builds the repair's tables from the search's untouched ones: every lesson left unplaced.
std::shared_ptr<Repair> Builder::startRepair(const WorkData& s) {
    auto r = std::make_shared<Repair>();
    const int S = geo_.CycleSlots, D = geo_.CycleDays;
    r->S = S;
    r->D = D;
    r->dayOf.assign(S + 1, 0);
    for (int h = 1; h <= S; ++h) r->dayOf[h] = (h - 1) / (S / D) + 1;
    r->groupCell.assign(static_cast<size_t>(s.GroupCount + 1) * (S + 1), {0, 0});
    r->teacherCell.assign(static_cast<size_t>(s.TeacherCount + 1) * (S + 1), 0);
    r->roomCell.assign(static_cast<size_t>(s.RoomCount + 1) * (S + 1), 0);
    r->groupShut.assign(r->groupCell.size(), 1);
    r->teacherShut.assign(r->teacherCell.size(), 1);
    r->roomShut.assign(r->roomCell.size(), 1);
    r->typeAt.assign(static_cast<size_t>(s.TypeCount + 1) * (S + 1), {});
    r->dayCount.assign(static_cast<size_t>(s.ItemCount + 1) * (D + 1), 0);
    r->itemLessons.assign(s.ItemCount + 1, {});
    r->partner.assign(s.ItemCount + 1, 0);
    r->position.assign(s.ItemCount + 1, 0);
    r->weight.assign(s.ItemCount + 1, 1);
    r->weight[0] = 0;  // of lesson 0, which stands for none in the sums of a slot's clashes
    r->anyPartner = anyPartner_;
    for (int h = 1; h <= S; ++h) {
        for (int g = 1; g <= s.GroupCount; ++g)
            r->groupShut[r->at(g, h)] = s.GroupOpen(g, h) == 0 || s.groupSlot(g, h, 0) != 0;
        for (int t = 1; t <= s.TeacherCount; ++t)
            r->teacherShut[r->at(t, h)] = s.TeacherOpen(t, h) == 0 || s.TeacherSlot(t, h) != 0;
        for (int a = 1; a <= s.RoomCount; ++a)
            r->roomShut[r->at(a, h)] = s.RoomOpen(a, h) == 0 || s.RoomSlot(a, h) != 0;
        for (int t = 1; t <= s.TypeCount; ++t) r->typeAt[r->at(t, h)].cap = std::max(s.TypeFreeRooms(t, h), 0);
    }
    r->typeSpare.resize(r->typeAt.size());
    for (size_t i = 0; i < r->typeAt.size(); ++i) r->typeSpare[i] = r->typeAt[i].cap;
    for (int x = 1; x <= s.ItemCount; ++x)
        for (int d = 1; d <= D; ++d) r->dayCount[static_cast<size_t>(x) * (D + 1) + d] = s.ItemDay(x, d);
    r->dayBefore = r->dayCount;
    r->lessons.push_back({});
    for (int g = 1; g <= s.GroupCount; ++g)
        for (int p = 1; p <= s.GroupItems(g, 0); ++p) {
            const int x = s.GroupItems(g, p);
            r->position[x] = p;
            if (s.Items(ItemSubgroup, x) == 1)
                if (const int q = partnerPosition(g, x, p); q > 0) r->partner[x] = s.GroupItems(g, q);
            for (int k = 0; k < s.Items(ItemLeft, x); ++k) {
                r->itemLessons[x].push_back(static_cast<int>(r->lessons.size()));
                const int type = s.Items(ItemType, x);
                r->lessons.push_back({x, type, static_cast<int>(r->at(s.Items(ItemGroup, x), 0)),
                                      static_cast<int>(r->at(s.Items(ItemTeacher, x), 0)),
                                      static_cast<int>(r->at(s.Items(ItemRoom, x), 0)),
                                      static_cast<int>(r->at(type, 0))});
            }
        }
    // A whole-group lesson never shares its slot; without any partner, only a subgroup-1 item and its partner do.
    r->mayPair.assign(s.ItemCount + 1, 0);
    for (int x = 1; x <= s.ItemCount; ++x) {
        if (anyPartner_ ? s.Items(ItemSubgroup, x) != 0 : r->partner[x] != 0) r->mayPair[x] = 1;
        if (!anyPartner_ && r->partner[x] != 0) r->mayPair[r->partner[x]] = 1;
    }
    r->slotOf.assign(r->lessons.size(), 0);
    r->cameAt.assign(r->lessons.size(), 0);
    r->typeNext.assign(r->lessons.size(), 0);
    r->typePrev.assign(r->lessons.size(), 0);
    r->lessonWeight.assign(r->lessons.size(), 1);
    r->lessonWeight[0] = 0;
    r->whereUnplaced.assign(r->lessons.size(), -1);
    for (int u = 1; u < static_cast<int>(r->lessons.size()); ++u) markUnplaced(*r, u);
    r->tabu.assign(16, {0, 0});
    r->tabuHeld.assign(static_cast<size_t>(s.ItemCount + 1) * (S + 1), 0);
    r->tabuHeld[r->at(0, 0)] = static_cast<unsigned char>(r->tabu.size());
    listOpenSlots(*r, s);
    return r;
}

namespace {

struct Cells {
    Repair& r;
    const WorkData& s;
    bool kept;  // Builder::repairKept_
    int day(int h) const { return r.dayOf[h]; }
    int& count(int x, int d) { return r.dayCount[static_cast<size_t>(x) * (r.D + 1) + d]; }

    void put(int u, int h) {
        Repair::Lesson& l = r.lessons[u];
        auto& cell = r.groupCell[l.groupRow + h];
        (cell[0] == 0 ? cell[0] : cell[1]) = u;
        r.teacherCell[l.teacherRow + h] = u;
        if (l.roomRow > 0) r.roomCell[l.roomRow + h] = u;
        auto& of = r.typeAt[l.typeRow + h];
        r.typePrev[u] = of.last;
        r.typeNext[u] = 0;
        (of.last != 0 ? r.typeNext[of.last] : of.first) = u;
        of.last = u;
        of.used += 1;
        r.typeSpare[l.typeRow + h] -= 1;
        r.cameAt[u] = ++r.placings;
        count(l.item, day(h)) += 1;
        r.slotOf[u] = h;
        markPlaced(r, u);
    }
    void take(int u) {
        Repair::Lesson& l = r.lessons[u];
        const int h = r.slotOf[u];
        auto& cell = r.groupCell[l.groupRow + h];
        if (cell[0] == u) {
            cell[0] = cell[1];
            cell[1] = 0;
        } else {
            cell[1] = 0;
        }
        r.teacherCell[l.teacherRow + h] = 0;
        if (l.roomRow > 0) r.roomCell[l.roomRow + h] = 0;
        auto& of = r.typeAt[l.typeRow + h];
        const int before = r.typePrev[u], after = r.typeNext[u];
        (before != 0 ? r.typeNext[before] : of.first) = after;
        (after != 0 ? r.typePrev[after] : of.last) = before;
        of.used -= 1;
        r.typeSpare[l.typeRow + h] += 1;
        count(l.item, day(h)) -= 1;
        r.slotOf[u] = 0;
        markUnplaced(r, u);
    }

    // Whether lessons of items x and y may share a group's slot: a first-subgroup lesson and its partner.
    bool pair(int x, int y) const {
        if (!r.anyPartner) return r.partner[x] == y || r.partner[y] == x;
        return (s.Items(ItemSubgroup, x) == 1 && s.mayPartner(x, y)) ||
               (s.Items(ItemSubgroup, y) == 1 && s.mayPartner(y, x));
    }

    // The lesson displaced() last asked about, its item's fields and the rows of its group, teacher, classroom and
    // type across the slots: a step asks about one lesson at every slot. The tables are made once, at the start.
    int asked = 0, askedItem = 0, askedType = 0, askedDayCap = 0;
    bool askedRoom = false;    // whether its item has a classroom of its own
    bool askedMayPair = true;  // false: pair() is false whoever is in its group's slot
    const char *groupShut = nullptr, *teacherShut = nullptr, *roomShut = nullptr;
    const int *teacherCell = nullptr, *roomCell = nullptr;
    const std::array<int, 2>* groupCell = nullptr;
    const Repair::TypeAt* typeAt = nullptr;
    const int* typeSpare = nullptr;
    const int* askedDays = nullptr;            // its item's lessons on each day
    const int* askedDaysBefore = nullptr;      // of them, those there before the repair
    const unsigned char* askedTabu = nullptr;  // its item's tabu counts, slot by slot

    // The lessons that placing lesson u at h displaces, into r.conflicts; false when h is shut for it.
    bool displaced(int u, int h) {
        ask(u);
        if (shut(h)) return false;
        clashes(h);
        if (kept) {
            forTypeAndDay<true>(h, typeDraws<true>(h));
        } else {
            forTypeAndDay<false>(h, typeDraws<false>(h));
        }
        return true;
    }

    // The lesson the questions after it are about.
    void ask(int u) {
        if (u != asked) {
            asked = u;
            const Repair::Lesson& l = r.lessons[u];
            askedItem = l.item;
            askedRoom = l.roomRow > 0;  // classroom 0's row comes first
            askedType = l.type;
            askedDayCap = s.ItemDay(askedItem, 0);
            askedMayPair = !kept || r.mayPair[askedItem];
            groupShut = &r.groupShut[l.groupRow];
            groupCell = &r.groupCell[l.groupRow];
            teacherShut = &r.teacherShut[l.teacherRow];
            teacherCell = &r.teacherCell[l.teacherRow];
            roomShut = askedRoom ? &r.roomShut[l.roomRow] : nullptr;
            roomCell = &r.roomCell[l.roomRow];  // without a classroom of its own, the empty row
            typeAt = &r.typeAt[l.typeRow];
            typeSpare = &r.typeSpare[l.typeRow];
            askedDays = &count(askedItem, 0);
            askedDaysBefore = &r.dayBefore[static_cast<size_t>(askedItem) * (r.D + 1)];
            askedTabu = &r.tabuHeld[r.at(askedItem, 0)];
        }
    }

    // Whether h is shut for the lesson asked about (see openTo()).
    bool shut(int h) const {
        if (groupShut[h] || teacherShut[h] || typeAt[h].cap <= 0) return true;
        if (askedRoom && roomShut[h]) return true;
        return askedDayCap <= 0;
    }

    // The lessons in the way of the asked lesson's group, teacher and classroom at a slot, in that order, each
    // once (0: none there, or one named before). A step weighs them at every slot open to its lesson and lists them
    // only where the slot may be the best.
    struct Clash {
        int group0 = 0, group1 = 0, teacher = 0, room = 0;
    };
    Clash clashAt(int h) const {
        Clash k;
        const auto& cell = groupCell[h];
        if (cell[0] != 0 && (cell[1] != 0 || !askedMayPair || !pair(askedItem, r.lessons[cell[0]].item))) {
            k.group0 = cell[0];
            k.group1 = cell[1];
        }
        k.teacher = teacherCell[h];
        if (k.teacher == k.group0 || k.teacher == k.group1) k.teacher = 0;
        k.room = roomCell[h];
        if (k.room == k.group0 || k.room == k.group1 || k.room == k.teacher) k.room = 0;
        return k;
    }
    // The weight of lesson v, kept per lesson or (`Kept` false) read through its item: lesson 0 is of item 0,
    // whose weight is 0.
    template <bool Kept>
    int weightOf(int v) const {
        if constexpr (Kept) return r.lessonWeight[v];
        return r.weight[r.lessons[v].item];
    }
    // The first part of displaced(), at a slot open to the lesson asked about: the lessons in the way of its
    // group, teacher and classroom at h, into r.conflicts. What forTypeAndDay() adds only raises the cost.
    void clashes(int h) { list(clashAt(h), r.conflicts); }
    static void list(const Clash& k, Repair::Displaced& c) {
        c.clear();
        for (const int v : {k.group0, k.group1, k.teacher, k.room})
            if (v != 0) c.v[c.n++] = v;
    }

    // The lessons of the asked lesson's type at h in the order they came, found among all the lessons and put in
    // that order (`kept` false; the kept form follows their chain). Out of line, as what follows from it.
    [[gnu::noinline]] std::vector<int> typeLessonsFound(int h) const {
        std::vector<int> there;
        for (int v = 1; v < static_cast<int>(r.lessons.size()); ++v)
            if (r.slotOf[v] == h && r.lessons[v].type == askedType) there.push_back(v);
        std::sort(there.begin(), there.end(), [this](int v, int w) { return r.cameAt[v] < r.cameAt[w]; });
        return there;
    }
    [[gnu::noinline]] int typeUsedFound(int h) const { return static_cast<int>(typeLessonsFound(h).size()); }
    // How many there are: the count kept beside the cap, or (`kept` false) as many as are found.
    template <bool Kept>
    int typeUsed(int h) const {
        if constexpr (Kept) return typeAt[h].used;
        return typeUsedFound(h);
    }

    // The lessons of the asked lesson's classroom type at h that the type pick would draw among (those of the
    // clashes, `freed`, not counted), when the type has no classroom left for it; 0 when it has one. Every lesson
    // of the clashes is at h, so those of the type among them are those the pick passes over.
    template <bool Kept>
    int typeDraws(int h, int freed) const {
        const int there = typeUsed<Kept>(h), cap = typeAt[h].cap;
        const int draws = there - freed;
        return draws >= cap ? draws : 0;
    }
    // Fewer lessons of the type at h than its classrooms: one is left whatever the clashes free.
    template <bool Kept>
    bool typeRoomLeft(int h) const {
        return typeUsed<Kept>(h) < typeAt[h].cap;
    }
    template <bool Kept>
    int typeDraws(int h) const {
        if (typeRoomLeft<Kept>(h)) return 0;
        int freed = 0;
        for (const int v : r.conflicts) freed += r.lessons[v].type == askedType;
        return typeDraws<Kept>(h, freed);
    }

    // A slot whose clashes alone cost more than the best one so far is passed over; the type pick's draws are
    // made all the same, so that every later draw is the one it would have been. Out of line: the walk's loop
    // keeps its registers.
    template <bool Kept>
    [[gnu::noinline]] void passOver(int h, const Clash k) { r.skip(pickDraws<Kept>(h, k)); }
    // The type pick's draws at h where the clashes k go (see typeDraws()). A lesson of the asked lesson's type among
    // them frees its classroom, and the type's lessons at a slot never outnumber its classrooms: the pick does not
    // draw, whatever the other clashes are (lesson 0 is of no type).
    template <bool Kept>
    int pickDraws(int h, const Clash& k) const {
        if (typeRoomLeft<Kept>(h)) return 0;
        const int type = askedType;
        for (const int v : {k.group0, k.group1, k.teacher, k.room})
            if (r.lessons[v].type == type) return 0;
        return typeDraws<Kept>(h, 0);
    }

    // The type pick among the lessons found there (`kept` false).
    [[gnu::noinline]] int typePickFound(int h) {
        int pick = 0, seen = 0;
        for (const int v : typeLessonsFound(h))
            if (!r.conflicts.has(v) && r.below(++seen) == 0) pick = v;
        return pick;
    }

    // The rest of displaced() after clashes(): a lesson of u's classroom type when the type has no classroom left
    // (its pick's draws, `typeDraws`, above 0), and one of u's row on the day when its cap is reached.
    template <bool Kept>
    void forTypeAndDay(int h, int typeDraws) {
        const int x = askedItem;
        auto& c = r.conflicts;
        // A classroom of the type: when none is left besides those freed already, one more lesson of it goes.
        if (typeDraws > 0) {
            int pick = 0;
            if constexpr (Kept) {
                // Without a lesson of the type among the clashes, every one there is drawn among, unasked: always
                // so where the pick draws, as the type's lessons at a slot never outnumber its classrooms.
                int seen = 0;
                if (typeDraws == typeAt[h].used) {
                    for (int v = typeAt[h].first; v != 0; v = r.typeNext[v])
                        if (r.below(++seen) == 0) pick = v;
                } else {
                    for (int v = typeAt[h].first; v != 0; v = r.typeNext[v])
                        if (!c.has(v) && r.below(++seen) == 0) pick = v;
                }
            } else {
                pick = typePickFound(h);
            }
            c.add(pick);
        }
        // The row's cap on the day: one of its lessons there goes. Those going already are not counted; they are
        // all at h, so on the day, and below the cap their count needs no reading (`kept` false: each one's day is
        // read and compared).
        const int d = day(h);
        int onDay = askedDays[d];
        if constexpr (Kept) {
            if (onDay < askedDayCap) return;
            for (const int v : c) onDay -= r.lessons[v].item == x;
        } else {
            for (const int v : c) onDay -= r.lessons[v].item == x && day(r.slotOf[v]) == d;
        }
        if (onDay >= askedDayCap)
            for (const int v : r.itemLessons[x])
                if (r.slotOf[v] != 0 && day(r.slotOf[v]) == d && !c.has(v)) {
                    c.add(v);
                    break;
                }
    }

    // What a step's walk has found so far: the best cost (-1: no slot yet), the slots that tied it, the cost above
    // which a slot is passed over (with passing over the best cost, else the most), the best slot and what it
    // displaces: listed, or (`clashed`) its clashes alone, listed when the walk ends, as many slots are drawn and
    // then beaten.
    struct Found {
        int cost = -1, ties = 0, passAbove = std::numeric_limits<int>::max();
        int& slot;
        Repair::Displaced& conflicts;
        bool passing;
        bool clashed = false;
        Clash clash{};
    };

    // A step's walk over the slots for the lesson asked about (with `Kept`, those open to its item, see
    // Builder::repairKept_): the cheapest slot into `best` and what it displaces into `bestConflicts`, ties drawn at
    // random as they come; its cost, -1 when no slot is open to it. With `passing` a slot that cannot beat or tie
    // the best so far is passed over, drawing what its type pick would have drawn.
    // `MayPair` is the asked lesson's askedMayPair: false, whoever is in its group's slot is in its way. `OwnRoom`
    // is askedRoom: false, its classroom's row is classroom 0's, which stays empty, and is not read.
    template <bool Kept, bool MayPair, bool OwnRoom = true>
    int walk(bool passing, int& best, Repair::Displaced& bestConflicts) {
        Found found{.slot = best, .conflicts = bestConflicts, .passing = passing};
        const int x = askedItem;
        // The rows the walk reads, held here; most slots are passed over by them alone, and only the others are
        // weighed further (out of line, so that the loop keeps these in registers). The bound is held here too, and
        // read again only after a slot is weighed.
        const std::array<int, 2>* const groupRow = groupCell;
        const int *const teacherRow = teacherCell, *const roomRow = roomCell;
        const int* const spareRow = typeSpare;
        const int* const lessonWeight = r.lessonWeight.data();
        const auto weightOf = [&](unsigned v) { return Kept ? lessonWeight[v] : r.weight[r.lessons[v].item]; };
        int passAbove = found.passAbove;
        const std::span<const int> walked = r.slotsOf(x, Kept);
        for (const int *at = walked.data(), *const end = at + walked.size(); at != end; ++at) {
            const int h = *at;
            if (!Kept && shut(h)) continue;
            // The cost is twice the weights displaced, plus 1 for a late slot. Every weight is at least 1: what the
            // lateness, the type and the day add can only raise it, so the clashes alone may pass the slot over, and
            // those of the group alone where the type has a classroom left (passing over draws nothing there).
            // Lessons are numbered from 0 up: read as unsigned, they index without widening. A group's second
            // lesson is beside a first one, so an empty slot is (0, 0), weighing 0. Whether the lessons there are
            // in the way (a partner is not) is asked after their weights, which pass most slots over.
            // The slot's two lessons are read as one number and split: read apart, the compiler also keeps them
            // together, and splits them again at every slot.
            const quint64 both = std::bit_cast<quint64>(groupRow[h]);
            constexpr int firstAt = std::endian::native == std::endian::little ? 0 : 32;
            unsigned group0 = static_cast<unsigned>(both >> firstAt);
            unsigned group1 = static_cast<unsigned>(both >> (32 - firstAt));
            int weights = weightOf(group0) + weightOf(group1);
            const bool roomLeft = Kept ? spareRow[h] > 0 : typeUsedFound(h) < typeAt[h].cap;
            if (weights * 2 > passAbove && roomLeft) [[likely]] {
                if (!MayPair || group1 != 0 || !pair(x, r.lessons[group0].item)) continue;
                group0 = 0;
                weights = 0;
            } else if (MayPair && group0 != 0 && group1 == 0 && pair(x, r.lessons[group0].item)) {
                group0 = 0;
                weights = 0;
            }
            // The lessons in the way of the group, the teacher and the classroom, each once (see Clash).
            Clash k;
            k.group0 = static_cast<int>(group0);
            k.group1 = static_cast<int>(group1);
            k.teacher = teacherRow[h];
            if (k.teacher == k.group0 || k.teacher == k.group1) k.teacher = 0;
            weights += weightOf(k.teacher);
            if constexpr (OwnRoom) {
                k.room = roomRow[h];
                if (k.room == k.group0 || k.room == k.group1 || k.room == k.teacher) k.room = 0;
                weights += weightOf(k.room);
            }
            if (weights * 2 > passAbove) [[likely]] {
                if (!roomLeft) passOver<Kept>(h, k);
                continue;
            }
            if (Kept && roomLeft) {
                const int d = day(h);
                if (askedDays[d] < askedDayCap || !dayLessonGoes(d, k)) {
                    weighClashes(h, k, weights * 2, found);
                } else if (!dayLessonLoses(h, weights * 2, found)) {
                    weigh<Kept>(h, k, weights * 2, found);
                }
            } else {
                weigh<Kept>(h, k, weights * 2, found);
            }
            passAbove = found.passAbove;
        }
        if (found.clashed) list(found.clash, found.conflicts);
        return found.cost;
    }

    // weigh() where the clashes are all that goes: the type has a classroom left at h, so that passing over draws
    // nothing, and the row's cap on the day makes none of its lessons go. In the walk's loop, without a call.
    [[gnu::always_inline]] void weighClashes(int h, const Clash& k, int cost, Found& found) {
        cost += late(h);
        if (cost > found.passAbove) return;
        if (found.cost >= 0 && cost > found.cost) return;
        if (cost > 0 && askedTabu[h] != 0) return;
        if (drawnAmongTies(cost, found)) {
            found.slot = h;
            found.clashed = true;
            found.clash = k;
        }
    }
    // Whether the row's cap on the day d makes one more of its lessons go where the clashes k go, at the cap as the
    // day stands: the row is still at the cap without those of the clashes (which are the repair's, at h), and one
    // of the repair's lessons of it is left on the day (those there before the repair stay).
    [[gnu::always_inline]] bool dayLessonGoes(int d, const Clash& k) const {
        const Repair::Lesson* const lessons = r.lessons.data();
        const int x = askedItem;
        const int going = (lessons[k.group0].item == x) + (lessons[k.group1].item == x) +
                          (lessons[k.teacher].item == x) + (lessons[k.room].item == x);
        return askedDays[d] - going >= askedDayCap && askedDays[d] - askedDaysBefore[d] > going;
    }
    // Whether a slot whose clashes `cost` and where the type has a classroom left (its pick draws nothing) surely
    // loses when one of the row's lessons on the day goes too (see dayLessonGoes()), which weighs as the asked one,
    // as every lesson of an item does: costing more than the best, or tabu, the slot is left as weigh() leaves it,
    // without listing what it displaces. False: weigh() decides.
    [[gnu::always_inline]] bool dayLessonLoses(int h, int cost, const Found& found) const {
        if (found.cost < 0) return false;
        cost += late(h) + 2 * r.lessonWeight[asked];
        return cost > found.cost || askedTabu[h] != 0;
    }
    // A slot costing `cost`, no more than the best so far: the new best, or one more of the ties; true when the draw
    // among the ties takes it.
    [[gnu::always_inline]] bool drawnAmongTies(int cost, Found& found) {
        if (cost < found.cost || found.cost < 0) {
            found.cost = cost;
            if (found.passing) found.passAbove = cost;
            found.ties = 0;
        }
        return r.below(++found.ties) == 0;
    }
    // Between equal costs, a slot that starts the day or follows a lesson of the group: the days stay closer to
    // what the post-pass can tidy. 1 for any other slot.
    int late(int h) const { return r.dayOf[h] != r.dayOf[h - 1] || groupCell[h - 1][0] != 0 ? 0 : 1; }

    // The rest of a step's walk at slot h, whose clashes k cost `cost`, no more than the best so far: passed over,
    // or weighed in full and drawn among the ties.
    template <bool Kept>
    [[gnu::noinline]] void weigh(int h, const Clash k, int cost, Found& found) {
        cost += late(h);
        if (cost > found.passAbove) {
            passOver<Kept>(h, k);
            return;
        }
        // Where the type has no classroom left for it, its pick displaces one more lesson. Every lesson in the
        // repair's slots was put there by a step, which first raised its item's weight: it weighs 2 at least, and
        // adds 4 at least. When that alone passes the best, the pick's draws are made in one and the slot is passed
        // over.
        const int draws = pickDraws<Kept>(h, k);
        if (draws > 0 && cost + 4 > found.passAbove) {
            r.skip(draws);
            return;
        }
        // With a classroom of the type left and the row below its cap on the day, the clashes are all that goes
        // (`Kept` false: the type's and the day's lessons are looked for all the same): they are listed only for
        // a slot that is drawn.
        const bool more = !Kept || draws > 0 || askedDays[day(h)] >= askedDayCap;
        if (more) {
            list(k, r.conflicts);
            const size_t clashed = r.conflicts.size();
            forTypeAndDay<Kept>(h, draws);
            for (size_t i = clashed; i < r.conflicts.size(); ++i) cost += 2 * weightOf<Kept>(r.conflicts[i]);
        }
        if (found.cost >= 0 && cost > found.cost) return;
        if (cost > 0 && (Kept ? askedTabu[h] != 0 : r.listedTabu(askedItem, h))) return;
        if (drawnAmongTies(cost, found)) {
            found.slot = h;
            found.clashed = !more;
            if (more) {
                found.conflicts = r.conflicts;
            } else {
                found.clash = k;
            }
        }
    }
};

}  // namespace

int Builder::repairSteps(Repair& r, const WorkData& s, qint64 budget) {
    const bool kept = repairKept_, passOver = repairPassOver_;
    Cells cells{r, s, kept};
    int best = 0;
    Repair::Displaced bestConflicts;
    for (qint64 step = 0; step < budget && !r.unplaced.empty(); ++step, ++r.steps) {
        if ((r.steps & 255) == 0 && !TimeCheck()) return 2;
        const int u = r.unplaced[r.below(static_cast<int>(r.unplaced.size()))];
        const int x = r.lessons[u].item;
        r.weight[x] += 1;
        for (const int v : r.itemLessons[x]) r.lessonWeight[v] += 1;
        cells.ask(u);
        const int bestCost = !kept ? cells.walk<false, true>(passOver, best, bestConflicts)
                             : cells.askedMayPair
                                 ? (cells.askedRoom ? cells.walk<true, true, true>(passOver, best, bestConflicts)
                                                    : cells.walk<true, true, false>(passOver, best, bestConflicts))
                                 : (cells.askedRoom ? cells.walk<true, false, true>(passOver, best, bestConflicts)
                                                    : cells.walk<true, false, false>(passOver, best, bestConflicts));
        // Now and then a slot at random among those open to the lesson, so that the search leaves a valley.
        if (bestCost > 0 && r.below(50) == 0) {
            const int h = 1 + r.below(r.S);
            if (cells.displaced(u, h)) {
                best = h;
                bestConflicts = r.conflicts;
            }
        }
        if (bestCost < 0) {
            repairStepped(u, 0, {});
            continue;
        }
        const int h = best;
        if (!bestConflicts.empty()) keepRepairBest(r);
        for (const int v : bestConflicts) cells.take(v);
        cells.put(u, h);
        if (!bestConflicts.empty()) r.pushTabu(x, h);
        repairStepped(u, h, std::span<const int>(bestConflicts.begin(), bestConflicts.size()));
    }
    return r.unplaced.empty() ? 1 : 0;
}

bool Builder::repairTurn(const WorkData& start, qint64 budget, RunEnd& end) {
    if (!repair_) repair_ = startRepair(start);
    const qint64 before = repair_->steps;
    inRepair_ = true;
    const int result = repairSteps(*repair_, start, budget);
    inRepair_ = false;
    counts_.repairSteps += repair_->steps - before;
    if (result == 0) return false;
    // Placed: the repair's lessons are what the run goes on with. Stopped: the fullest placement reached is in the
    // run's tables already.
    if (result == 1) installRepair(*repair_, start);
    counts_.repaired = result == 1 ? 1 : 0;
    end = result == 1 ? RunEnd::Placed : stopEnd_;
    return true;
}

void Builder::restoreTables(const WorkData& start) {
    if (placedNow_ > bestPlaced_) keepSearchBest();
    placedNow_ = 0;
    WorkData fresh = start;
    fresh.ItemFails.swap(d_.ItemFails);
    fresh.TeacherFails.swap(d_.TeacherFails);
    fresh.RoomFails.swap(d_.RoomFails);
    fresh.TypeFails.swap(d_.TypeFails);
    d_ = std::move(fresh);
    std::fill(lowered_.begin(), lowered_.end(), 0);
    recountNeed();
    orderSlot_ = 0;
    strandSlot_ = 0;
}

void Builder::installRepair(const Repair& r, const WorkData& s) {
    // The tables as before the search, then every lesson of the repair placed as the search places it, slot by
    // slot: a pair's first-subgroup lesson on line 0 and its partner on line 1.
    restoreTables(s);
    for (int h = 1; h <= geo_.CycleSlots; ++h)
        for (int g = 1; g <= d_.GroupCount; ++g) {
            const auto& cell = r.groupCell[r.at(g, h)];
            if (cell[0] == 0) continue;
            int first = r.lessons[cell[0]].item, second = cell[1] != 0 ? r.lessons[cell[1]].item : 0;
            if (second != 0 && d_.Items(ItemSubgroup, second) == 1) std::swap(first, second);
            geo_.CurGroup = g;
            geo_.CurSlot = h;
            geo_.CurDay = dayOfSlot(geo_, h);
            place(first, r.position[first], 0);
            if (second != 0) place(second, r.position[second], 1);
        }
}

}  // namespace planner

namespace planner {

void Builder::keepSearchBest() {
    // The search fills lines 0 and 1 only: those are kept, (g, h) by (g, h).
    bestPlaced_ = placedNow_;
    const int lines = d_.MaxPgg + 1;
    bestSlots_.resize(d_.GroupSlot.size() / lines * 2);
    for (size_t at = 0, k = 0; at < d_.GroupSlot.size(); at += lines, k += 2) {
        bestSlots_[k] = d_.GroupSlot[at];
        bestSlots_[k + 1] = lines > 1 ? d_.GroupSlot[at + 1] : 0;
    }
    bestFrom_ = BestFrom::Search;
}

namespace {
int placedIn(const Repair& r) { return static_cast<int>(r.lessons.size()) - 1 - static_cast<int>(r.unplaced.size()); }
}  // namespace

int Builder::repairHeld() const { return inRepair_ && repair_ ? placedIn(*repair_) : -1; }

void Builder::keepRepairBest(const Repair& r) {
    const int placed = placedIn(r);
    if (placed <= bestPlaced_ || placed <= placedNow_) return;
    bestPlaced_ = placed;
    bestRepair_ = r.slotOf;
    bestFrom_ = BestFrom::Repair;
}

void Builder::restoreBest(const WorkData& start) {
    // The states in hand compete too: the repair's, which stays in its own tables between its turns, and the
    // search's, which is in the run's tables.
    if (repair_) keepRepairBest(*repair_);
    if (placedNow_ >= bestPlaced_) return;
    if (bestFrom_ == BestFrom::Repair) {
        Repair r = *repair_;
        Cells cells{r, start, true};
        for (size_t u = 1; u < r.lessons.size(); ++u)
            if (r.slotOf[u] != 0) cells.take(static_cast<int>(u));
        for (size_t u = 1; u < r.lessons.size(); ++u)
            if (bestRepair_[u] != 0) cells.put(static_cast<int>(u), bestRepair_[u]);
        installRepair(r, start);
    } else if (bestFrom_ == BestFrom::Search) {
        const std::vector<int> kept = std::move(bestSlots_);
        restoreTables(start);
        const int lines = std::min(d_.MaxPgg + 1, 2);
        for (int h = 1; h <= geo_.CycleSlots; ++h)
            for (int g = 1; g <= d_.GroupCount; ++g)
                for (int line = 0; line < lines; ++line) {
                    const size_t at = (&d_.groupSlot(g, h, 0) - d_.GroupSlot.data()) / (d_.MaxPgg + 1) * 2 + line;
                    if (kept[at] == 0) continue;
                    geo_.CurGroup = g;
                    geo_.CurSlot = h;
                    geo_.CurDay = dayOfSlot(geo_, h);
                    place(d_.GroupItems(g, kept[at]), kept[at], line);
                }
    }
    bestFrom_ = BestFrom::Tables;
    bestPlaced_ = placedNow_;
}

}  // namespace planner
