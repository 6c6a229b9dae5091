// The choice order of the search's second pass. A group's choices at a slot are tried in the order that
// serves the tightest entities first: a lesson that no later day can take when the group has no slot of the
// day to spare, then the lessons of the teacher that a matching of the slot's groups to its free teachers
// gives the group, then — for a group the matching leaves out while it has slots to spare — no lesson, and
// then the rest in the weekly rotation. The matching takes the groups with the least slack first and then
// gives each free teacher, least slack first, a group where it can without taking one from a group or from
// a tighter teacher. Filling a slot group by group in list order lets the first groups take the teachers
// that the later ones need, so the later groups and the busiest teachers lose their spare slots early and
// the search runs into dead ends days later, where stepping back cannot reach the cause.
#include <algorithm>
#include <bit>
#include <limits>

#include "planner/builder.h"
#include "planner/steps.h"

namespace planner {

namespace {
constexpr int kPlenty = std::numeric_limits<int>::max() / 2;
// A (rank, who) pair as one number whose order is the pairs' order: who is never negative.
qint64 ranked(int rank, int who) { return static_cast<qint64>(rank) * (qint64(1) << 32) + who; }
int whoOf(qint64 key) { return static_cast<int>(key & 0xffffffff); }
int rankOf(qint64 key) { return static_cast<int>(key >> 32); }

// Puts the keys from `sorted` on (come in any order) among those before it, which are sorted: the keys are distinct,
// so the result is the one that inserting each in place as it came gives. A few keys (a teacher or two met when a
// group is listed anew) are moved into place one by one; more (every group and teacher of a new slot) are sorted
// and merged, `scratch` taking the merge.
void settle(std::vector<qint64>& order, size_t sorted, std::vector<qint64>& scratch) {
    if (sorted > 0 && order.size() - sorted <= 4) {
        for (auto it = order.begin() + static_cast<std::ptrdiff_t>(sorted); it != order.end(); ++it) {
            const qint64 key = *it;
            const auto at = std::upper_bound(order.begin(), it, key);
            std::move_backward(at, it, it + 1);
            *at = key;
        }
        return;
    }
    const auto mid = order.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::sort(mid, order.end());
    if (sorted == 0 || *(mid - 1) < *mid) return;
    scratch.resize(order.size());
    std::merge(order.begin(), mid, mid, order.end(), scratch.begin());
    order.swap(scratch);
}
}  // namespace

bool Builder::dueToday(int x, int h) const {
    return d_.Items(ItemLeft, x) > d_.ItemDayAhead(x, nextDay(geo_, dayOfSlot(geo_, h)));
}

int Builder::daySlack(int g, int h) const {
    // The lessons of a subgroup run share a slot: a subject taught to subgroups (one of groupNeed's blocks) counts its
    // largest due number.
    const int e = nextDay(geo_, dayOfSlot(geo_, h));
    if (blockDue_.size() != blockFirst_.size()) blockDue_.assign(blockFirst_.size(), 0);
    // The tables are read through pointers held here: the loop writes only to the scratch of the blocks.
    const int* const list = d_.GroupItems.row(g);
    const int* const left = d_.Items.row(ItemLeft);
    const int* const ahead = d_.ItemDayAhead.row(0) + e;
    const size_t stride = static_cast<size_t>(d_.ItemDayAhead.cols());
    const int* const blockOf = needBlock_.data();
    int* const most = blockDue_.data();
    int due = 0;
    blocksDue_.clear();
    for (int j = 1, n = list[0]; j <= n; ++j) {
        const int x = list[j];
        const int missing = left[x] - ahead[static_cast<size_t>(x) * stride];
        if (missing <= 0) continue;
        const int b = blockOf[x];
        if (b < 0) {
            due += missing;
            continue;
        }
        if (most[b] == 0) blocksDue_.push_back(b);
        most[b] = std::max(most[b], missing);
    }
    for (const int b : blocksDue_) due += most[b], most[b] = 0;
    if (due == 0) return kPlenty;
    // The slots open to the group from h to the end of its day are those open ahead of h less those ahead of the next
    // day: a day's slots follow one another in the visit order.
    const int open = d_.GroupAhead(g, h) - d_.GroupAhead(g, nextSlot(geo_, dayOfSlot(geo_, h) * geo_.DayLessons));
    return open - due;
}

int Builder::teacherSlack(int t, int h) const {
    int slack = d_.TeacherAhead(t, h) - d_.TeacherDemand[t];
    const int e = nextDay(geo_, dayOfSlot(geo_, h));
    const int* const list = d_.TeacherItems.row(t);
    const int* const left = d_.Items.row(ItemLeft);
    const int* const ahead = d_.ItemDayAhead.row(0) + e;
    const size_t stride = static_cast<size_t>(d_.ItemDayAhead.cols());
    int due = 0;
    for (int j = 1, n = list[0]; j <= n; ++j) {
        const int x = list[j];
        due += std::max(0, left[x] - ahead[static_cast<size_t>(x) * stride]);
    }
    if (due == 0) return slack;
    const int* const open = d_.TeacherOpen.row(t);
    const int* const taken = d_.TeacherSlot.row(t);
    int free = 0;
    for (int hh = h, last = dayOfSlot(geo_, h) * geo_.DayLessons; hh <= last; ++hh)
        free += open[hh] != 0 && taken[hh] == 0 ? 1 : 0;
    return std::min(slack, free - due);
}

bool Builder::matchGroupDeep(int g) {
    for (const int t : groupTeachers_[g]) {
        if (teacherMatch_[t].seen == stamp_) continue;
        teacherMatch_[t].seen = stamp_;
        if (teacherMatch_[t].group == 0 || matchGroupDeep(teacherMatch_[t].group)) {
            teacherMatch_[t].group = g;
            teacherOfGroup_[g] = t;
            return true;
        }
    }
    return false;
}

bool Builder::matchTeacher(int t, int slack) {
    // The same search walked as a loop, as the group's: the teachers waiting on a deeper search held in teacherPath_,
    // each with the group that led on and what of its list is left in that group's word. A teacher's list is a set of
    // groups, walked in ascending order from the turn's group on; the groups whose teacher a search has entered since
    // the phase's last success are masked out of it (seenGroups_: a matched teacher is entered only through its one
    // group), so that the walk goes from one group still to be asked to the next, with no test of each it passes over.
    TeacherMatch* const match = teacherMatch_.data();
    int* const teacherOf = teacherOfGroup_.data();
    // The sets are read through a pointer held here, as the stores into the matching's tables could be taken to move
    // them.
    const quint64* const bits = teacherBits_.data();
    const size_t words = orderWords_;
    quint64* const seen = seenGroups_.data();
    const int* const slackOf = teacherSlack_.data();
    TeacherStep* const base = teacherPath_.data();
    TeacherStep* top = base;
    const size_t fromWord = static_cast<size_t>(orderFrom_) >> 6;
    const quint64 fromMask = ~quint64{0} << (orderFrom_ & 63);
    const quint64* row = bits + static_cast<size_t>(t) * words;
    size_t w = fromWord;
    quint64 rest = row[w] & fromMask;
    for (;;) {
        quint64 open = rest & ~seen[w];
        while (open == 0 && ++w < words) rest = row[w], open = rest & ~seen[w];
        if (open == 0) {
            if (top == base) return false;
            --top;
            t = top->teacher, w = top->word, rest = top->rest;
            row = bits + static_cast<size_t>(t) * words;
            continue;
        }
        const quint64 bit = open & (~open + 1);
        const int gy = static_cast<int>(w * 64) + std::countr_zero(open);
        rest = open & (open - 1);
        if (const int other = teacherOf[gy]; other != 0) {
            seen[w] |= bit;
            // A teacher with more slack gives the group up; a tighter one must find another group first.
            if (slackOf[other] <= slack) {
                *top++ = {t, gy, w, rest};
                t = other;
                row = bits + static_cast<size_t>(t) * words;
                w = fromWord;
                rest = row[w] & fromMask;
                continue;
            }
            match[other].group = 0;
        }
        match[t].group = gy;
        teacherOf[gy] = t;
        while (top != base) {
            --top;
            match[top->teacher].group = top->group;
            teacherOf[top->group] = top->teacher;
        }
        return true;
    }
}

bool Builder::matchTeacherDeep(int t, int slack) {
    for (int g = orderFrom_; g <= d_.GroupCount; ++g) {
        if (!listsGroup(t, g)) continue;
        const int other = teacherOfGroup_[g];
        bool take = other == 0;
        if (!take && teacherMatch_[other].seen != stamp_) {
            teacherMatch_[other].seen = stamp_;
            // A teacher with more slack gives the group up; a tighter one must find another group first.
            if (teacherSlack_[other] > slack)
                teacherMatch_[other].group = 0, take = true;
            else
                take = matchTeacherDeep(other, slack);
        }
        if (take) {
            teacherMatch_[t].group = g;
            teacherOfGroup_[g] = t;
            return true;
        }
    }
    return false;
}

// Defined before knowGroup, which calls them for each of its candidates and teachers.
inline bool Builder::watch(std::vector<int>& users, int gy, std::vector<int>& watched, int who) {
    // The candidates come together for each group: the group is listed once for each of them. True for the first
    // group: the slot's tables are seen from now on for this teacher, type or classroom, as they are now, when the
    // group's list is made from them.
    if (!users.empty() && users.back() == gy) return false;
    users.push_back(gy);
    if (users.size() > 1) return false;
    watched.push_back(who);
    return true;
}

inline void Builder::knowTeacher(int t, int h) {
    teacherKnown_[t] = orderEpoch_;
    teacherSlack_[t] = teacherSlack(t, h);
    teacherOrder_.push_back(ranked(teacherSlack_[t], t));
}

inline void Builder::joinTeacher(int t, int gy, int h) {
    // A teacher's slack is the same whenever it is free at the slot: it is counted when a group first lists it.
    if (teacherKnown_[t] != orderEpoch_) knowTeacher(t, h);
    teacherRow(t)[gy >> 6] |= quint64{1} << (gy & 63);
}

void Builder::knowGroup(int gy, int h) {
    groupKnown_[gy] = orderEpoch_;
    const int today = groupDaySlack_[gy] = daySlack(gy, h);
    groupRank_[gy] = std::min(d_.GroupAhead(gy, h) - groupNeed(gy), today);
    groupOrder_.push_back(ranked(groupRank_[gy], gy));
    // What of fits() stays as it is while the search is at this slot: the item's lessons left and day's cap, its
    // teacher's and classroom's bans. What the groups before it take at the slot is asked at each turn.
    std::vector<Candidate>& items = groupCandidates_[gy];
    items.clear();
    for (int j = 1; j <= d_.GroupItems(gy, 0); ++j) {
        const int x = d_.GroupItems(gy, j), t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x);
        if (d_.Items(ItemLeft, x) <= 0 || d_.TeacherOpen(t, h) == 0 || d_.ItemDay(x, geo_.CurDay) >= d_.ItemDay(x, 0) ||
            (a != 0 && d_.RoomOpen(a, h) == 0) || (today <= 0 && !dueToday(x, h)))
            continue;
        items.push_back({t, d_.Items(ItemType, x), a});
        const int type = items.back().type;
        if (watch(teacherUsers_[t], gy, teachersWatched_, t)) teacherBusy_[t] = d_.TeacherSlot(t, h) != 0;
        if (watch(typeUsers_[type], gy, typesWatched_, type)) typeFull_[type] = d_.TypeFreeRooms(type, h) <= 0;
        if (a != 0 && watch(roomUsers_[a], gy, roomsWatched_, a)) roomBusy_[a] = d_.RoomSlot(a, h) != 0;
    }
    listTeachers(gy, h);
    for (const int t : groupTeachers_[gy]) joinTeacher(t, gy, h);
}

int Builder::nextTeacherMark() {
    if (teacherStamp_ > std::numeric_limits<int>::max() / 2) {
        std::fill(teacherMark_.begin(), teacherMark_.end(), 0);
        teacherStamp_ = 0;
    }
    return ++teacherStamp_;
}

void Builder::listTeachers(int gy, int h) {
    // A teacher comes where the first of its items that fits comes, as a group's items are asked in list order.
    std::vector<int>& mine = groupTeachers_[gy];
    mine.clear();
    const int mark = nextTeacherMark();
    for (const auto [t, type, a] : groupCandidates_[gy]) {
        if (teacherMark_[t] == mark || d_.TeacherSlot(t, h) != 0 || d_.TypeFreeRooms(type, h) <= 0 ||
            (a != 0 && d_.RoomSlot(a, h) != 0))
            continue;
        teacherMark_[t] = mark;
        mine.push_back(t);
    }
}

void Builder::leaveTeacher(int t, int gy) {
    teacherRow(t)[gy >> 6] &= ~(quint64{1} << (gy & 63));
}

bool Builder::listsGroup(int t, int gy) const { return (teacherRow(t)[gy >> 6] >> (gy & 63) & 1) != 0; }

inline bool Builder::listsFrom(int t, int g) const {
    const quint64* const row = teacherRow(t);
    size_t w = static_cast<size_t>(g) >> 6;
    if ((row[w] >> (g & 63)) != 0) return true;
    while (++w < orderWords_)
        if (row[w] != 0) return true;
    return false;
}

void Builder::relistGroup(int gy, int h) {
    // The list before is kept aside as it is (listTeachers makes the new one in the other buffer). A list made the
    // same again, as when a type full for none of its teachers' items changed, leaves the teachers' lists as they
    // are.
    std::vector<int>& before = listedBefore_;
    before.swap(groupTeachers_[gy]);
    listTeachers(gy, h);
    const std::vector<int>& now = groupTeachers_[gy];
    if (now == before) return;
    int mark = nextTeacherMark();
    for (const int t : now) teacherMark_[t] = mark;
    for (const int t : before)
        if (teacherMark_[t] != mark) leaveTeacher(t, gy);
    mark = nextTeacherMark();
    for (const int t : before) teacherMark_[t] = mark;
    for (const int t : now)
        if (teacherMark_[t] != mark) joinTeacher(t, gy, h);
}

void Builder::startOrderSlot(int h) {
    const int G = d_.GroupCount, T = d_.TeacherCount, Y = d_.TypeCount, A = d_.RoomCount;
    orderSlot_ = h;
    groupOrder_.clear();
    teacherOrder_.clear();
    groupsSorted_ = teachersSorted_ = 0;
    knownFrom_ = G + 1;
    if (++orderEpoch_ == std::numeric_limits<int>::max()) {
        orderEpoch_ = 1;
        groupKnown_.clear();
        teacherKnown_.clear();
    }
    if (!orderTablesFit() || !keepOrderParts_) {
        // Counted afresh, a turn's matching starts from tables in which no group has a teacher either, rather than
        // from the last matching taken back group by group.
        groupKnown_.assign(G + 1, 0);
        groupRank_.assign(G + 1, 0);
        groupDaySlack_.assign(G + 1, kPlenty);
        groupCandidates_.assign(G + 1, {});
        groupTeachers_.assign(G + 1, {});
        teacherOfGroup_.assign(G + 1, 0);
        teacherKnown_.assign(T + 1, 0);
        teacherSlack_.assign(T + 1, kPlenty);
        orderWords_ = (static_cast<size_t>(G) >> 6) + 1;
        teacherBits_.assign(static_cast<size_t>(T + 1) * orderWords_, 0);
        seenGroups_.assign(orderWords_, 0);
        teacherPath_.resize(static_cast<size_t>(G) + 1);
        teacherMatch_.assign(T + 1, {});
        stamp_ = 0;
        teacherMark_.assign(T + 1, 0);
        teacherStamp_ = 0;
        teacherUsers_.assign(T + 1, {});
        typeUsers_.assign(Y + 1, {});
        roomUsers_.assign(A + 1, {});
        teacherBusy_.assign(T + 1, 0);
        typeFull_.assign(Y + 1, 0);
        roomBusy_.assign(A + 1, 0);
        teachersWatched_.clear();
        typesWatched_.clear();
        roomsWatched_.clear();
        groupStale_.assign(G + 1, 0);
        staleGroups_.clear();
        matchedGroups_.clear();
        matchedCount_ = 0;
    }
    for (const int gy : staleGroups_) groupStale_[gy] = 0;
    staleGroups_.clear();
    lastStale_ = 0;
    orderChanges_.clear();
    orderChangesLost_ = false;
    // No group is known at the new slot: the lists by teacher and the groups asking for each start empty. Only a
    // teacher that a group asks for has a group listed.
    for (const int t : teachersWatched_) std::fill_n(teacherRow(t), orderWords_, 0), teacherUsers_[t].clear();
    for (const int y : typesWatched_) typeUsers_[y].clear();
    for (const int a : roomsWatched_) roomUsers_[a].clear();
    teachersWatched_.clear();
    typesWatched_.clear();
    roomsWatched_.clear();
}

bool Builder::orderTablesFit() const {
    const auto fit = [](const auto& v, int count) { return v.size() == static_cast<size_t>(count) + 1; };
    return fit(groupKnown_, d_.GroupCount) && fit(teacherKnown_, d_.TeacherCount) && fit(typeFull_, d_.TypeCount) &&
           fit(roomBusy_, d_.RoomCount);
}

void Builder::markStale(const std::vector<int>& users) {
    for (const int gy : users)
        if (groupStale_[gy] == 0)
            groupStale_[gy] = 1, staleGroups_.push_back(gy), lastStale_ = std::max(lastStale_, gy);
}

// The follow functions are defined inline before followSlot, their one caller, which runs at every turn: its usual
// path follows each noted lesson with no call.
[[gnu::always_inline]] inline void Builder::followTeacher(int t, int g, int h) {
    const std::vector<int>& users = teacherUsers_[t];
    if (users.empty()) return;  // no known group asks for it: seen when one first does
    const char busy = d_.TeacherSlot(t, h) != 0;
    char& was = teacherBusy_[t];
    if (busy == was) return;
    was = busy;
    if (!busy) {
        // A teacher free again comes back into the lists of this turn's groups where its first item that fits
        // stands, the others keeping their order; a group already to be listed anew, or one before g (listed when a
        // turn before it comes), waits for that.
        const int from = keepFreedInPlace_ ? g : std::numeric_limits<int>::max();
        for (const int gy : users) {
            if (groupStale_[gy] != 0) continue;
            if (gy >= from) {
                putBack(t, gy, h);
            } else {
                groupStale_[gy] = 1;
                staleGroups_.push_back(gy);
                lastStale_ = std::max(lastStale_, gy);
            }
        }
        return;
    }
    // A teacher taken at h leaves every list; the order of the others stays. The lists are short: each is walked
    // from its end, the teachers after t moved down one as they are passed, and its last place dropped.
    quint64* const row = teacherRow(t);
    std::vector<int>* const lists = groupTeachers_.data();
    for (size_t w = 0; w < orderWords_; ++w) {
        for (quint64 left = row[w]; left != 0; left &= left - 1) {
            std::vector<int>& mine = lists[w * 64 + static_cast<size_t>(std::countr_zero(left))];
            int* at = mine.data() + mine.size() - 1;
            for (int moved = *at; moved != t; --at) std::swap(moved, at[-1]);
            mine.pop_back();
        }
        row[w] = 0;
    }
}

inline void Builder::putBack(int t, int gy, int h) {
    // The list stands in the order of each teacher's first item that fits. Only a change of a type or a classroom
    // at h moves where that is, and it has the group listed anew within this turn (before which the list is only
    // an order for this walk): a listed teacher's first item here is its first whose type and classroom fit, taken
    // or not since.
    std::vector<int>& mine = groupTeachers_[gy];
    const int* const listed = mine.data();
    const size_t size = mine.size();
    size_t pos = 0;
    // Asked only of the items of t and of the next listed teacher. The tables are read through pointers held here.
    const int* const freeRooms = d_.TypeFreeRooms.row(0) + h;
    const int* const roomSlot = d_.RoomSlot.row(0) + h;
    const size_t typeStride = static_cast<size_t>(d_.TypeFreeRooms.cols());
    const size_t roomStride = static_cast<size_t>(d_.RoomSlot.cols());
    const auto fits = [&](int type, int a) {
        return freeRooms[static_cast<size_t>(type) * typeStride] > 0 &&
               (a == 0 || roomSlot[static_cast<size_t>(a) * roomStride] == 0);
    };
    for (const auto [u, type, a] : groupCandidates_[gy]) {
        if (u == t) {
            if (!fits(type, a)) continue;
            // Put in at pos, each teacher from there on carried up one place into the one after it.
            mine.push_back(t);
            int moved = t;
            for (int *at = mine.data() + pos, *const end = mine.data() + size + 1; at != end; ++at)
                std::swap(moved, *at);
            joinTeacher(t, gy, h);
            return;
        }
        if (pos < size && u == listed[pos] && fits(type, a)) ++pos;
    }
}

inline void Builder::followType(int y, int h) {
    if (typeUsers_[y].empty()) return;
    const char full = d_.TypeFreeRooms(y, h) <= 0;
    if (full != typeFull_[y]) typeFull_[y] = full, markStale(typeUsers_[y]);
}

inline void Builder::followRoom(int a, int h) {
    if (a == 0 || roomUsers_[a].empty()) return;
    const char busy = d_.RoomSlot(a, h) != 0;
    if (busy != roomBusy_[a]) roomBusy_[a] = busy, markStale(roomUsers_[a]);
}

void Builder::followSlot(int g, int h) {
    // A known group's teachers change only where a teacher, a classroom type or a classroom of its items changed at
    // h since the last turn: what the groups before the current one placed or took back there, each noted as it
    // was placed or taken back. What changed back since counts as unchanged.
    if (orderChangesLost_) {
        for (const int t : teachersWatched_) followTeacher(t, g, h);
        for (const int y : typesWatched_) followType(y, h);
        for (const int a : roomsWatched_) followRoom(a, h);
    } else {
        const int* const teacherOf = d_.Items.row(ItemTeacher);
        const int* const typeOf = d_.Items.row(ItemType);
        const int* const roomOf = d_.Items.row(ItemRoom);
        for (const int x : orderChanges_) {
            followTeacher(teacherOf[x], g, h);
            followType(typeOf[x], h);
            followRoom(roomOf[x], h);
        }
    }
    orderChanges_.clear();
    orderChangesLost_ = false;
    // This turn's groups are listed anew; a group before g is not asked until a turn before it comes, so its list
    // waits until then, however often its teachers change meanwhile. With all of them before g, as the search
    // going on group by group mostly leaves them, none is listed.
    // relistGroup leaves the stale groups as they are: the walk reads them through a pointer held here.
    if (lastStale_ < g) return;
    int* const stale = staleGroups_.data();
    const size_t count = staleGroups_.size();
    size_t waiting = 0;
    int last = 0;
    for (size_t i = 0; i < count; ++i) {
        const int gy = stale[i];
        if (gy < g) {
            stale[waiting++] = gy;
            last = std::max(last, gy);
            continue;
        }
        groupStale_[gy] = 0;
        relistGroup(gy, h);
    }
    lastStale_ = last;
    staleGroups_.resize(waiting);
}

inline bool Builder::matchGroup(int g, int stamp, const MatchTables& tables) {
    // The search for a free teacher down the matched teachers' groups, depth first: each group's teachers in list
    // order, a teacher marked as it is first come to and its group searched before the group's next teacher. Walked
    // as a loop, the groups waiting on a deeper search held in matchPath_, each with its list position after the
    // teacher that led on (a group is entered once a search, through its one teacher); a free teacher found gives
    // each of them that teacher. Defined before matchedTeacher, its one caller, so that it is inlined there and
    // keeps the caller's pointers to the tables in registers.
    TeacherMatch* const match = tables.match;
    int* const teacherOf = tables.teacherOf;
    const std::vector<int>* const lists = tables.lists;
    MatchStep* const base = tables.path;
    MatchStep* top = base;
    const int* at = lists[g].data();
    const int* end = at + lists[g].size();
    for (;;) {
        while (at != end && match[*at].seen == stamp) ++at;
        if (at == end) {
            if (top == base) return false;
            --top;
            g = top->group, at = top->at, end = top->end;
            continue;
        }
        // The teacher is read again from the list where it is taken, rather than kept through the walk.
        TeacherMatch& found = match[*at++];
        found.seen = stamp;
        const int other = found.group;
        if (other != 0) {
            *top++ = {g, at, end};
            g = other;
            at = lists[g].data();
            end = at + lists[g].size();
            continue;
        }
        found.group = g;
        teacherOf[g] = at[-1];
        while (top != base) {
            --top;
            const int ty = top->at[-1];
            match[ty].group = top->group;
            teacherOf[top->group] = ty;
        }
        return true;
    }
}

int Builder::matchedTeacher(int g, int h) {
    // The parts of the matching that only the group's own lessons (or the teacher's) change are kept while the
    // search stays at slot h: between two turns at h only the groups before the current one place or take back
    // lessons there, and each group is back to its state whenever its own turn comes again. A lesson placed or taken
    // back at another slot, or the tables put back wholesale, has them all counted again.
    // So are the lists: a group's free teachers are made from its candidates, kept, and from which teachers and
    // classrooms are taken and which types are full at h, which only lessons placed or taken back at h change, each
    // noted as it is. A turn follows each one to the groups that ask for its teacher, type or classroom: a teacher
    // taken leaves the lists it is in, the others keeping their order (a teacher stands where its first item that
    // fits stands), and one free again comes back in place into this turn's; any other change has those groups
    // listed anew. The matching below thus runs on the lists and in the orders of groups and teachers that a count
    // afresh makes, and gives the same teacher.
    if (orderSlot_ != h || !keepOrderParts_ || !orderTablesFit()) startOrderSlot(h);
    orderFrom_ = g;
    followSlot(g, h);
    // The marks of the matching's searches: a fresh stamp for this turn, so that no earlier mark counts.
    if (stamp_ > std::numeric_limits<int>::max() / 2) {
        for (TeacherMatch& m : teacherMatch_) m.seen = 0;
        stamp_ = 0;
    }
    // Every teacher the last matching gave a group is that group's teacher.
    {
        TeacherMatch* const match = teacherMatch_.data();
        int* const teacherOf = teacherOfGroup_.data();
        const int* const matched = matchedGroups_.data();
        for (size_t i = 0; i < matchedCount_; ++i) {
            const int gy = matched[i];
            match[teacherOf[gy]].group = 0, teacherOf[gy] = 0;
        }
        matchedCount_ = 0;
    }
    // The groups still to take their turn at h, each with the teachers of its items that fit there; a group
    // that must take a due lesson now only with the teachers of those. A group with no teacher free for it here is
    // matched to none, whatever the others are matched to; the parts left uncounted are counted when a later turn
    // at this slot asks, from the same tables.
    const bool listed = d_.GroupOpen(g, h) != 0 && d_.GroupItems(g, 0) >= 1;
    if (listed) {
        if (groupKnown_[g] != orderEpoch_) knowGroup(g, h);
        if (groupTeachers_[g].empty()) return 0;
    }
    for (int gy = g + 1; gy < knownFrom_; ++gy)
        if (d_.GroupOpen(gy, h) != 0 && d_.GroupItems(gy, 0) >= 1 && groupKnown_[gy] != orderEpoch_) knowGroup(gy, h);
    knownFrom_ = std::min(knownFrom_, g + 1);
    // The groups and teachers met since the last turn are put in order now, once, rather than each as it came.
    // Most turns meet none.
    if (groupsSorted_ != groupOrder_.size())
        settle(groupOrder_, groupsSorted_, orderScratch_), groupsSorted_ = groupOrder_.size();
    if (teachersSorted_ != teacherOrder_.size())
        settle(teacherOrder_, teachersSorted_, orderScratch_), teachersSorted_ = teacherOrder_.size();
    if (matchPath_.size() < teacherOfGroup_.size()) matchPath_.resize(teacherOfGroup_.size());
    if (matchedGroups_.size() < groupOrder_.size()) matchedGroups_.resize(groupOrder_.size());
    // No table below changes size or place: the matching reads and writes them through pointers held here, and
    // its stamp in a local, which the stores into the tables cannot be taken to touch, so nothing is read again
    // after each store. stamp_ takes the stamp back before a search that reads it there.
    TeacherMatch* const match = teacherMatch_.data();
    int* const teacherOf = teacherOfGroup_.data();
    const std::vector<int>* const groupLists = groupTeachers_.data();
    const MatchTables tables{match, teacherOf, groupLists, matchPath_.data()};
    int* const matched = matchedGroups_.data();
    size_t matchedCount = 0;
    // The groups by rank: the ranks stay as they are while the search is at h, so the known groups are kept in
    // that order, and those of this turn (from g on, with a teacher) are the sort of this turn's groups.
    // What a search that found no way visited stays a dead end until the matching changes: the marks are
    // renewed only after a success.
    int stamp = stamp_ + 1;
    const bool lean = leanMatching_;
    // A group with one teacher listed has its answer once its own search is over. Left without a teacher, it stays
    // so: no later search reaches it (none comes to it through a teacher), and the matching of the groups is as
    // large as any, so no free teacher reaches it either. Matched, it stays matched, to one of its teachers: that
    // one. The rest of the matching then changes no answer asked of this turn, and the groups after g in the order
    // are left out.
    const qint64* const ranks = groupOrder_.data();
    const qint64* last = ranks + groupOrder_.size();
    const bool settledByItsOwn = lean && listed && groupTeachers_[g].size() == 1;
    if (settledByItsOwn) last = std::lower_bound(ranks, last, ranked(groupRank_[g], g)) + 1;
    for (const qint64* key = ranks; key != last; ++key) {
        const int gy = whoOf(*key);
        if (gy < g) continue;
        const std::vector<int>& teachers = groupLists[gy];
        if (teachers.empty()) continue;
        matched[matchedCount++] = gy;
        // Most groups find their first teacher free and take it, as the search would, without a call. A free teacher
        // carries no mark of this stamp: a search that came to one took it, and the stamp was renewed.
        const int first = teachers.front();
        if (match[first].group == 0) {
            match[first].group = gy;
            teacherOf[gy] = first;
            ++stamp;
        } else if (lean) {
            if (matchGroup(gy, stamp, tables)) ++stamp;
        } else {
            stamp_ = stamp;
            if (matchGroupDeep(gy)) ++stamp;
        }
    }
    matchedCount_ = matchedCount;
    if (settledByItsOwn) {
        stamp_ = stamp;
        return teacherOf[g];
    }
    // The same holds here: the teachers come by growing slack, and one that a search left in place has no more
    // slack than the teacher that searched, so no later search may take its group either. The slacks too stay as
    // they are at h; this turn's teachers are those listed by a group from g on (a bit of their set from g on).
    // The matching of the groups is as large as any: a free teacher reaches no free group, and a search of this
    // phase succeeds only through a matched teacher with more slack than its own. With none such left, none of the
    // teachers to come, each with no less slack, finds a way; a success puts the searching teacher in place of one
    // with more slack, so the largest matched slack never grows.
    // That slack is the one of the last matched teacher in the order, looked for from the end, and again from where
    // it was after a success. Any teacher from the first with that slack on would end the walk as the next to search,
    // so the walk goes no further; after a success the first to search with no less slack than the top ends it.
    ++stamp;
    if (!lean) {
        stamp_ = stamp;
        matchTeachersEveryOne(g);
        return teacherOf[g];
    }
    const qint64* const keys = teacherOrder_.data();
    size_t top = teacherOrder_.size();
    const auto lastMatched = [&] {
        while (top > 0 && match[whoOf(keys[top - 1])].group == 0) --top;
        return top == 0 ? std::numeric_limits<int>::min() : rankOf(keys[top - 1]);
    };
    int most = lastMatched();
    std::fill(seenGroups_.begin(), seenGroups_.end(), 0);
    // Most teachers walked are matched: the walk asks only that of them.
    const qint64* const stop = std::lower_bound(keys, keys + top, ranked(most, 0));
    for (const qint64* at = keys; at != stop; ++at) {
        if (match[whoOf(*at)].group != 0) continue;
        const qint64 key = *at;
        const int t = whoOf(key);
        if (!listsFrom(t, g)) continue;
        const int slack = rankOf(key);
        if (slack >= most) break;
        if (!matchTeacher(t, slack)) continue;
        // What a search that found no way entered stays a dead end until the matching changes.
        most = lastMatched();
        std::fill(seenGroups_.begin(), seenGroups_.end(), 0);
    }
    stamp_ = stamp;
    return teacherOf[g];
}

void Builder::matchTeachersEveryOne(int g) {
    // The same phase walking every teacher up to the first that may search: the top is looked for when a search is to
    // start, and the walk ends at a teacher with no less slack.
    size_t top = teacherOrder_.size();
    bool counted = false;
    for (size_t i = 0; i < teacherOrder_.size(); ++i) {
        const qint64 key = teacherOrder_[i];
        const int t = whoOf(key);
        if (!listsFrom(t, g) || teacherMatch_[t].group != 0) continue;
        if (!counted) {
            while (top > i && teacherMatch_[whoOf(teacherOrder_[top - 1])].group == 0) --top;
            counted = true;
        }
        const int slack = rankOf(key);
        if (top <= i || slack >= rankOf(teacherOrder_[top - 1])) break;
        teacherMatch_[t].seen = stamp_;
        if (matchTeacherDeep(t, slack)) ++stamp_, counted = false;
    }
}

void Builder::tightestOrder(int g, int h, int* out, qint64* madeFrom) {
    if (needBlocks_.size() != static_cast<size_t>(d_.GroupCount) + 1) makeGroupNeed();
    geo_.CurDay = dayOfSlot(geo_, h);
    const int n = d_.GroupItems(g, 0), b = firstWeekBase(g, h);
    const int teacher = matchedTeacher(g, h);
    const bool mustDue = groupDaySlack_[g] <= 0;
    // The weekly rotation runs from its first list position up to n + 1 (no lesson), then from 1 on: the base is a
    // list position or 0 (the slot a week before held no lesson). Each part of the order below takes its positions
    // in that order, so one walk of the rotation sorts every position into its part, and the parts are joined.
    const int first = choicePosition(1, n, b);
    // With a day to spare and a teacher matched the order is decided by the teacher and the rotation's first position:
    // the group's list and its items' teachers stay as they are through the search. With none to spare the lessons
    // left decide which are due, and with no teacher the lessons left whether no lesson comes first; that order is
    // the rotation, as cheap to write again as to tell apart.
    if (madeFrom != nullptr) {
        const qint64 made =
            mustDue || teacher == 0 ? 0 : static_cast<qint64>(teacher) << 32 | static_cast<qint64>(first);
        if (keepStoredOrders_ && made != 0 && *madeFrom == made) return;
        *madeFrom = made;
    }
    if (!orderInOneWalk_) return tightestOrderByParts(g, h, teacher, mustDue, first, out);
    const int* const list = d_.GroupItems.row(g);
    const int* const teacherOf = d_.Items.row(ItemTeacher);
    const size_t room = static_cast<size_t>(n) + 2;
    if (orderParts_.size() < 3 * room) orderParts_.resize(3 * room);
    int* const rest = orderParts_.data();
    int count = 0, rests = 0;
    if (!mustDue) {
        if (teacher == 0) {
            // No lesson comes first for a group the matching leaves out while it has slots to spare; the rest is the
            // rotation as it stands.
            const bool emptyFirst = groupNeed(g) < d_.GroupAhead(g, nextSlot(geo_, h));
            if (emptyFirst) out[count++] = n + 1;
            for (int p = first; p <= n; ++p) out[count++] = p;
            if (!emptyFirst) out[count++] = n + 1;
            for (int p = 1; p < first; ++p) out[count++] = p;
            return;
        }
        // The matched teacher's lessons at the front, the rest after them; each position is written to both and
        // kept by the one it belongs to.
        int* front = out;
        int* back = rest;
        const auto sort = [&](int p) {
            const bool mine = teacherOf[list[p]] == teacher;
            *front = p, *back = p;
            front += mine ? 1 : 0, back += mine ? 0 : 1;
        };
        for (int p = first; p <= n; ++p) sort(p);
        *back++ = n + 1;
        for (int p = 1; p < first; ++p) sort(p);
        std::copy(rest, back, front);
        return;
    }
    // No slot of the day to spare: the lessons due today first, the matched teacher's among them before the others,
    // then the teacher's other lessons, then the rest.
    const int e = nextDay(geo_, dayOfSlot(geo_, h));
    const int* const left = d_.Items.row(ItemLeft);
    const int* const ahead = d_.ItemDayAhead.row(0) + e;
    const size_t stride = static_cast<size_t>(d_.ItemDayAhead.cols());
    int* const due = rest + room;
    int* const mine = due + room;
    int dues = 0, mines = 0;
    const auto sort = [&](int p) {
        const int x = list[p];
        const bool teaches = teacherOf[x] == teacher;
        if (left[x] > ahead[static_cast<size_t>(x) * stride]) {
            if (teaches)
                out[count++] = p;
            else
                due[dues++] = p;
        } else if (teacher != 0 && teaches) {
            mine[mines++] = p;
        } else {
            rest[rests++] = p;
        }
    };
    for (int p = first; p <= n; ++p) sort(p);
    rest[rests++] = n + 1;
    for (int p = 1; p < first; ++p) sort(p);
    out = std::copy(due, due + dues, out + count);
    out = std::copy(mine, mine + mines, out);
    std::copy(rest, rest + rests, out);
}

void Builder::tightestOrderByParts(int g, int h, int teacher, bool mustDue, int first, int* out) {
    const int n = d_.GroupItems(g, 0);
    const auto rotation = [&](const auto& take) {
        for (int k = 1, p = first; k <= n + 1; ++k, p = p > n ? 1 : p + 1) take(p, p > n ? 0 : d_.GroupItems(g, p));
    };
    orderWritten_.assign(static_cast<size_t>(n) + 2, 0);
    int count = 0;
    const auto add = [&](int p) {
        if (orderWritten_[p] == 0) orderWritten_[p] = 1, out[count++] = p;
    };
    const auto teaches = [&](int x) { return d_.Items(ItemTeacher, x) == teacher; };
    if (mustDue) {
        rotation([&](int p, int x) {
            if (x != 0 && dueToday(x, h) && teaches(x)) add(p);
        });
        rotation([&](int p, int x) {
            if (x != 0 && dueToday(x, h)) add(p);
        });
    }
    if (teacher != 0)
        rotation([&](int p, int x) {
            if (x != 0 && teaches(x)) add(p);
        });
    if (teacher == 0 && !mustDue && groupNeed(g) < d_.GroupAhead(g, nextSlot(geo_, h))) add(n + 1);
    rotation([&](int p, int) { add(p); });
}

}  // namespace planner
