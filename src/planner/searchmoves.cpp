// The moves of the placement search's walk (the walk itself is in search.cpp): placing a lesson at a
// position and removing it again, with the demands and the slots still needed that follow each; whether a
// subgroup lesson takes its group's slot and where its partners stand; and the look-ahead's scan for a group
// left with no lesson that fits an open slot.
#include <algorithm>
#include <bit>
#include <limits>

#include "data/journal.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {
enum Lowered : int { LoweredTeacher = 1, LoweredType = 2, LoweredRoom = 4, LoweredGroup = 8 };
}  // namespace

// Defined inline, before the placement and the removal that follow every lesson with it.
inline void Builder::needLeftChanged(int x, int before, int after) {
    if (static_cast<size_t>(x) >= needGroup_.size() || needGroup_[x] == 0) return;
    const int change = std::max(after, 0) - std::max(before, 0), g = needGroup_[x], b = needBlock_[x];
    if (b < 0) {
        needSum_[g] += change;
        return;
    }
    const int was = std::max(blockFirst_[b], blockHigher_[b]);
    (needFirst_[x] ? blockFirst_ : blockHigher_)[b] += change;
    needSum_[g] += std::max(blockFirst_[b], blockHigher_[b]) - was;
}

inline void Builder::witnessesTaken(int t, int type, int a, int h) {
    // A group in a set is marked even when its known fit has changed since: it is only asked once more.
    // The two tables and the words per set read once: the loop's writes could otherwise be to any of them.
    quint64* const unsure = strandUnsure_.data();
    quint64* const sets = watchers_.data();
    const size_t words = groupWords_;
    const auto taken = [unsure, sets, words](int w) {
        quint64* set = sets + static_cast<size_t>(w) * words;
        for (size_t i = 0; i < words; ++i) {
            unsure[i] |= set[i];
            set[i] = 0;
        }
    };
    taken(t);
    if (d_.TypeFreeRooms(type, h) <= 0) taken(d_.TeacherCount + 1 + type);
    if (a > 0) taken(d_.TeacherCount + d_.TypeCount + 2 + a);
}

void Builder::placeAt(int g, int h, int x, int p, int line) {
    const int t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x), sub = d_.Items(ItemSubgroup, x);
    const auto lower = [](int& demand) {
        if (demand <= 0) return false;
        --demand;
        return true;
    };
    // The cells written, found before the first write: after a write to one table the compiler cannot know that the
    // others' sizes stayed, and would find each of them again.
    int& cell = d_.groupSlot(g, h, line);
    int& teacherAt = d_.TeacherSlot(t, h);
    int& freeRooms = d_.TypeFreeRooms(type, h);
    int& left = d_.Items(ItemLeft, x);
    int& onDay = d_.ItemDay(x, geo_.CurDay);
    int& lowered = lowered_[&cell - d_.GroupSlot.data()];
    int low = 0;
    noteOrderChange(h, x);
    if (h != strandSlot_) strandSlot_ = 0;
    teacherAt = x;
    cell = p;
    freeRooms -= 1;
    if (a > 0) {
        d_.RoomSlot(a, h) = x;
        if (lower(d_.RoomDemand[a])) low |= LoweredRoom;
    }
    if (strandSlot_ != 0) witnessesTaken(t, type, a, h);
    left -= 1;
    needLeftChanged(x, left + 1, left);
    onDay += 1;
    if (lower(d_.TeacherDemand[t])) low |= LoweredTeacher;
    if (lower(d_.TypeDemand[type])) low |= LoweredType;
    if ((sub == 0 || takesGroupSlot(g, x, p)) && lower(d_.GroupDemand[g])) low |= LoweredGroup;
    lowered = low;
    ++counts_.placements;
    ++placedNow_;
}

bool Builder::takesGroupSlot(int g, int x, int p) const {
    const int sub = d_.Items(ItemSubgroup, x);
    if (sub == 0) return true;
    // x's parallel run: the entries of subgroups 1..MaxPgg in a row around it, of its subject and other teachers.
    // A run needs as many of the group's slots as its largest count of lessons left, so a lesson takes one only
    // when it lowers that largest count: when x (its count already lowered) has at least as many left as every
    // partner. Counting one for every place in the run without a partner would take up to MaxPgg + 1 of the
    // group's slots for one lesson, and the look-ahead would stop seeing a group that runs short.
    const int left = d_.Items(ItemLeft, x);
    if (keepLookAheadParts_ && static_cast<size_t>(x) + 1 < runFrom_.size()) {
        for (int k = runFrom_[x]; k < runFrom_[x + 1]; ++k)
            if (left < d_.Items(ItemLeft, runPartners_[k])) return false;
        return true;
    }
    for (const int y : runPartners(g, x, p))
        if (left < d_.Items(ItemLeft, y)) return false;
    return true;
}

int Builder::partnerPosition(int g, int x, int p) const {
    // Line 1 takes only the partner found: another subgroup, not the whole group, same subject, another teacher (a
    // teacher's own further subgroup could never sit beside x, and would keep x from one that can).
    for (int q = p + 1; q <= std::min(p + d_.MaxPgg, d_.GroupItems(g, 0)); ++q) {
        const int y = d_.GroupItems(g, q);
        if (d_.mayPartner(x, y)) return q;
    }
    return 0;
}

int Builder::partnerAt(int g, int x, int p, int h) const {
    if (!anyPartner_) {
        const int q = partnerPosition(g, x, p);
        return q > 0 && fits(d_.GroupItems(g, q), h) ? q : 0;
    }
    // Of the further subgroups of x's subject, the one with the most lessons left: what they do not share with a
    // subgroup-1 lesson needs slots of their own.
    int best = 0;
    for (int q = p + 1; q <= std::min(p + d_.MaxPgg, d_.GroupItems(g, 0)); ++q) {
        const int y = d_.GroupItems(g, q);
        if (!d_.mayPartner(x, y) || !fits(y, h)) continue;
        if (best == 0 || d_.Items(ItemLeft, y) > d_.Items(ItemLeft, d_.GroupItems(g, best))) best = q;
    }
    return best;
}

void Builder::removeAt(int g, int h, int line) {
    if (placedNow_ > bestPlaced_) keepSearchBest();
    --placedNow_;
    int& cell = d_.groupSlot(g, h, line);
    int& low = lowered_[&cell - d_.GroupSlot.data()];
    const int x = d_.GroupItems(g, cell), t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x);
    // As in place: the cells written, found before the first write.
    int& teacherAt = d_.TeacherSlot(t, h);
    int& freeRooms = d_.TypeFreeRooms(type, h);
    int& left = d_.Items(ItemLeft, x);
    int& onDay = d_.ItemDay(x, geo_.CurDay);
    noteOrderChange(h, x);
    if (h != strandSlot_) strandSlot_ = 0;
    cell = 0;
    teacherAt = 0;
    freeRooms += 1;
    if (a > 0) {
        d_.RoomSlot(a, h) = 0;
        if (low & LoweredRoom) d_.RoomDemand[a] += 1;
    }
    left += 1;
    needLeftChanged(x, left - 1, left);
    onDay -= 1;
    // Exactly what the placement lowered comes back: an unguarded increase would let a demand drift above
    // what is left and fail a feasible look-ahead.
    if (low & LoweredTeacher) d_.TeacherDemand[t] += 1;
    if (low & LoweredType) d_.TypeDemand[type] += 1;
    if (low & LoweredGroup) d_.GroupDemand[g] += 1;
    low = 0;
}

// The four below are asked for every group the scan of strandedGroup comes to: defined inline before it.
inline int Builder::nextUnsure(int g) const {
    size_t word = static_cast<size_t>(g + 1) >> 6;
    if (word >= strandUnsure_.size()) return 0;
    quint64 bits = strandUnsure_[word] & (~quint64{0} << ((g + 1) & 63));
    while (bits == 0) {
        if (++word == strandUnsure_.size()) return 0;
        bits = strandUnsure_[word];
    }
    return static_cast<int>(word * 64 + std::countr_zero(bits));
}

inline bool Builder::candidateFits(int gy, int h) const {
    StrandCandidates& candidates = strandCandidates_[gy];
    if (candidates.mark != strandEpoch_) listCandidates(gy, h);
    const int *teachers = d_.TeacherSlot.row(0), *freeRooms = d_.TypeFreeRooms.row(0), *rooms = d_.RoomSlot.row(0);
    for (const StrandCandidate& c : candidates.items)
        if (teachers[c.teacherCell] == 0 && freeRooms[c.typeCell] > 0 && rooms[c.roomCell] == 0) {
            fitting_[gy] = c.item;
            knownFit_[gy] = fitOf(c.item);
            return true;
        }
    return false;
}

inline bool Builder::groupFitsAt(int gy, int h) const {
    // Mostly the group's known fit is still free at h, where groupFitsAfresh answers at once: that case is asked here.
    // Where it is not, while the search stays at the slot, its kept candidates are asked (as groupFitsAfresh would).
    const int known = fitting_[gy];
    const KnownFit& fit = knownFit_[gy];
    if (known != 0 && fit.mark == strandEpoch_ && fit.item == known) {
        if (freeAt(fit, h)) return true;
        if (keepLookAheadParts_ && strandTurns_ > d_.GroupCount) return candidateFits(gy, h);
    }
    return groupFitsAfresh(gy, h);
}

inline void Builder::watchFit(int gy) const {
    const KnownFit& fit = knownFit_[gy];
    const auto watch = [this, gy](int w) {
        watchers_[static_cast<size_t>(w) * groupWords_ + (static_cast<size_t>(gy) >> 6)] |= quint64{1} << (gy & 63);
    };
    watch(fit.teacher);
    watch(d_.TeacherCount + 1 + fit.type);
    if (fit.room != 0) watch(d_.TeacherCount + d_.TypeCount + 2 + fit.room);
}

int Builder::strandedGroup(int g, int h) const {
    // A later group whose lessons left fill every slot it has open from h on must take a lesson at h. Nothing
    // that the groups between g and it place at h frees a teacher, a classroom or a room of a type, and its own
    // items stay as they are until its turn; so when none of its items fits at h now, none will at its turn,
    // and every way on from the current position fails at that group's look-ahead.
    // Whether a later group must take a lesson at h depends only on its own lessons placed before h, as at the
    // later positions of the slot nothing is placed yet: it is kept while the search stays at h, as the second
    // pass's order keeps its parts.
    if (strandSlot_ != h || !keepOrderParts_ || knownFit_.size() != static_cast<size_t>(d_.GroupCount) + 1) {
        strandSlot_ = h;
        if (++strandEpoch_ == std::numeric_limits<int>::max() ||
            knownFit_.size() != static_cast<size_t>(d_.GroupCount) + 1 ||
            laterFit_.size() != static_cast<size_t>(d_.TeacherCount) + 1) {
            strandEpoch_ = 1;
            knownFit_.assign(d_.GroupCount + 1, {});
            laterFit_.assign(d_.TeacherCount + 1, {});
            strandCandidates_.assign(d_.GroupCount + 1, {});
        }
        mustTakeFrom_ = d_.GroupCount + 1;
        mustTakeList_.clear();
        forgetWitnesses();
        strandTurns_ = 0;
    }
    ++strandTurns_;
    // The groups from g + 1 on not known yet are asked now: each of them has nothing placed at h, as when a later
    // turn at h would ask it, so asking it before its place in the scan below comes tells the same. Each is asked
    // for a fit when the scan comes to it.
    if (g + 1 < mustTakeFrom_) {
        const int next = nextSlot(geo_, h);
        for (int gy = mustTakeFrom_ - 1; gy > g; --gy)
            if (d_.GroupOpen(gy, h) != 0 && groupNeed(gy) > d_.GroupAhead(gy, next)) {
                mustTakeList_.push_back(gy);
                markUnsure(gy);
            }
        mustTakeFrom_ = g + 1;
    }
    if (!keepLookAheadParts_)
        for (const int gy : mustTakeList_) markUnsure(gy);
    // The marked groups after g in ascending order, as the groups that must take a lesson here would be asked one by
    // one: every unmarked one still has its known fit, so the first that fits nowhere is the first marked one that
    // does not.
    for (int gy = nextUnsure(g); gy != 0; gy = nextUnsure(gy)) {
        if (!groupFitsAt(gy, h)) return gy;
        strandUnsure_[static_cast<size_t>(gy) >> 6] &= ~(quint64{1} << (gy & 63));
        watchFit(gy);
    }
    return 0;
}

bool Builder::groupFitsAfresh(int gy, int h) const {
    // The item that fitted last time is asked first: as the groups before this one fill the slot it usually
    // still fits, and whether any item fits does not depend on which is asked first.
    // Of that item, once it fitted at h, only what the groups before this one take at h is asked again: groupFitsAt
    // has asked it, and it is not free.
    int& known = fitting_[gy];
    KnownFit& fit = knownFit_[gy];
    if (known != 0 && (fit.mark != strandEpoch_ || fit.item != known) && fits(known, h)) {
        fit = fitOf(known);
        return true;
    }
    // A search that stays at the slot longer than a turn of every group asks the same groups again and again: from
    // then on over their items that can come there, counted once. A search passing by asks their items one by one.
    if (keepLookAheadParts_ && strandTurns_ > d_.GroupCount) return candidateFits(gy, h);
    for (int j = 1; j <= d_.GroupItems(gy, 0); ++j)
        if (const int x = d_.GroupItems(gy, j); fits(x, h)) {
            known = x;
            fit = fitOf(x);
            return true;
        }
    return false;
}

void Builder::listCandidates(int gy, int h) const {
    StrandCandidates& candidates = strandCandidates_[gy];
    candidates.mark = strandEpoch_;
    candidates.items.clear();
    const auto cell = [h](const Grid& grid, int row) { return row * grid.cols() + h; };
    const int noRoom = cell(d_.RoomSlot, 0);
    for (int j = 1; j <= d_.GroupItems(gy, 0); ++j) {
        const int x = d_.GroupItems(gy, j);
        if (!comesAt(x, h)) continue;
        const StrandCandidate c{cell(d_.TeacherSlot, d_.Items(ItemTeacher, x)),
                                cell(d_.TypeFreeRooms, d_.Items(ItemType, x)), cell(d_.RoomSlot, d_.Items(ItemRoom, x)),
                                x};
        if (std::none_of(candidates.items.begin(), candidates.items.end(), [&c, noRoom](const StrandCandidate& before) {
                return before.teacherCell == c.teacherCell && before.typeCell == c.typeCell &&
                       (before.roomCell == noRoom || before.roomCell == c.roomCell);
            }))
            candidates.items.push_back(c);
    }
}

bool Builder::comesAt(int x, int h) const {
    const int a = d_.Items(ItemRoom, x);
    return d_.Items(ItemLeft, x) > 0 && d_.TeacherOpen(d_.Items(ItemTeacher, x), h) != 0 &&
           d_.ItemDay(x, geo_.CurDay) < d_.ItemDay(x, 0) && (a == 0 || d_.RoomOpen(a, h) != 0);
}

void Builder::forgetWitnesses() const {
    groupWords_ = (static_cast<size_t>(d_.GroupCount) >> 6) + 1;
    strandUnsure_.assign(groupWords_, 0);
    watchers_.assign(static_cast<size_t>(d_.TeacherCount + d_.TypeCount + d_.RoomCount + 3) * groupWords_, 0);
}

}  // namespace planner
