// The look-ahead's tables, made when the search starts from the lists and counts the preparation left, which do not
// change while it runs: each teacher's later items, the slots open after each slot, each group's teachers, classrooms
// and classroom types per slot, the partners of each item's parallel run, each item's cells in the tables of slots,
// and the parts of each group's need (which place and remove then keep). The search that reads them is in search.cpp
// and searchmoves.cpp.
#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "planner/builder.h"
#include "planner/steps.h"

namespace planner {

std::vector<int> Builder::runPartners(int g, int x, int p) const {
    std::vector<int> partners;
    const int sub = d_.Items(ItemSubgroup, x);
    if (sub == 0) return partners;
    // Subgroup s of the run stands at list position first + s - 1: only those within the list are asked.
    const int first = p - (sub - 1);
    for (int s = std::max(1, 2 - first), last = std::min(d_.MaxPgg, d_.GroupItems(g, 0) - first + 1); s <= last; ++s) {
        const int q = first + s - 1;
        if (s == sub) continue;
        const int y = d_.GroupItems(g, q);
        if (d_.Items(ItemSubgroup, y) == s && d_.Items(ItemSubject, y) == d_.Items(ItemSubject, x) &&
            d_.Items(ItemTeacher, y) != d_.Items(ItemTeacher, x))
            partners.push_back(y);
    }
    return partners;
}

void Builder::makeRunPartners() {
    // An item stands at one place of one group's list, and the lists stay as they are while the search runs.
    std::vector<std::vector<int>> of(d_.ItemCount + 1);
    for (int g = 1; g <= d_.GroupCount; ++g)
        for (int p = 1; p <= d_.GroupItems(g, 0); ++p)
            if (const int x = d_.GroupItems(g, p); x >= 1 && x <= d_.ItemCount) of[x] = runPartners(g, x, p);
    runFrom_.assign(d_.ItemCount + 2, 0);
    runPartners_.clear();
    for (int x = 1; x <= d_.ItemCount; ++x) {
        runFrom_[x] = static_cast<int>(runPartners_.size());
        runPartners_.insert(runPartners_.end(), of[x].begin(), of[x].end());
    }
    runFrom_[d_.ItemCount + 1] = static_cast<int>(runPartners_.size());
}

void Builder::makeGroupNeed() {
    needGroup_.assign(d_.ItemCount + 1, 0);
    needBlock_.assign(d_.ItemCount + 1, -1);
    needFirst_.assign(d_.ItemCount + 1, 0);
    needBlocks_.assign(d_.GroupCount + 1, 0);
    int blocks = 0;
    std::vector<int> subjects;
    for (int g = 1; g <= d_.GroupCount; ++g) {
        subjects.clear();
        for (int k = 1; k <= d_.GroupItems(g, 0); ++k) {
            const int x = d_.GroupItems(g, k), sub = d_.Items(ItemSubgroup, x);
            needGroup_[x] = g;
            if (sub == 0) continue;
            const int subject = d_.Items(ItemSubject, x);
            auto it = std::find(subjects.begin(), subjects.end(), subject);
            if (it == subjects.end()) it = subjects.insert(subjects.end(), subject);
            needBlock_[x] = blocks + static_cast<int>(it - subjects.begin());
            needFirst_[x] = sub == 1;
        }
        needBlocks_[g] = static_cast<int>(subjects.size());
        blocks += needBlocks_[g];
        // A group without subgroups needs exactly its demand: its items are not counted.
        if (needBlocks_[g] == 0)
            for (int k = 1; k <= d_.GroupItems(g, 0); ++k) needGroup_[d_.GroupItems(g, k)] = 0;
    }
    blockFirst_.assign(blocks, 0);
    blockHigher_.assign(blocks, 0);
    recountNeed();
}

void Builder::recountNeed() {
    if (needGroup_.empty()) return;
    std::fill(blockFirst_.begin(), blockFirst_.end(), 0);
    std::fill(blockHigher_.begin(), blockHigher_.end(), 0);
    needSum_.assign(d_.GroupCount + 1, 0);
    for (int x = 1; x < static_cast<int>(needGroup_.size()); ++x) {
        const int g = needGroup_[x], left = std::max(d_.Items(ItemLeft, x), 0);
        if (g == 0) continue;
        if (needBlock_[x] < 0)
            needSum_[g] += left;
        else
            (needFirst_[x] ? blockFirst_ : blockHigher_)[needBlock_[x]] += left;
    }
    for (int g = 1, b = 0; g < static_cast<int>(needBlocks_.size()); ++g) {
        if (needBlocks_[g] == 0) needSum_[g] = std::numeric_limits<int>::min();
        for (const int end = b + needBlocks_[g]; b < end; ++b) needSum_[g] += std::max(blockFirst_[b], blockHigher_[b]);
    }
}

void Builder::makeItemCells() {
    itemCells_.clear();
    const int width = d_.TeacherSlot.cols();
    if (!leanWalk_ || d_.TeacherOpen.cols() != width || d_.TypeFreeRooms.cols() != width ||
        d_.RoomSlot.cols() != width || d_.RoomOpen.cols() != width)
        return;
    itemCells_.resize(static_cast<size_t>(d_.ItemCount) + 1);
    for (int x = 1; x <= d_.ItemCount; ++x)
        itemCells_[x] = {d_.Items(ItemTeacher, x) * width, d_.Items(ItemType, x) * width, d_.Items(ItemRoom, x) * width,
                         x * d_.ItemDay.cols()};
}

void Builder::makeLaterItems() {
    laterItems_.clear();
    laterAt_.assign(d_.TeacherCount + 2, 0);
    for (int t = 1; t <= d_.TeacherCount; ++t) {
        laterAt_[t] = static_cast<int>(laterItems_.size());
        for (int j = 1; j <= d_.TeacherItems(t, 0); ++j) {
            const int y = d_.TeacherItems(t, j), gy = d_.Items(ItemGroup, y);
            if (gy >= 1 && gy <= d_.GroupCount) laterItems_.emplace_back(gy, y);
        }
        std::sort(laterItems_.begin() + laterAt_[t], laterItems_.end(), std::greater<>());
    }
    laterAt_[d_.TeacherCount + 1] = static_cast<int>(laterItems_.size());
}

void Builder::makeLookTables() {
    const int S = geo_.CycleSlots;
    const auto after = [&](AfterSlot& table, const Grid& ahead, int count) {
        table.width = static_cast<size_t>(count) + 1;
        table.open.assign(static_cast<size_t>(S + 1) * table.width, 0);
        for (int h = 1; h <= S; ++h) {
            const int next = nextSlot(geo_, h);
            for (int e = 1; e <= count; ++e) table.open[static_cast<size_t>(h) * table.width + e] = ahead(e, next);
        }
    };
    after(groupAfter_, d_.GroupAhead, d_.GroupCount);
    after(teacherAfter_, d_.TeacherAhead, d_.TeacherCount);
    after(roomAfter_, d_.RoomAhead, d_.RoomCount);
    after(typeAfter_, d_.TypeAhead, d_.TypeCount);
    groupLists_.clear();
    listAt_.assign(static_cast<size_t>(d_.GroupCount + 1) * 3 + 1, 0);
    for (int g = 0; g <= d_.GroupCount; ++g) {
        int part = 0;
        for (const Grid* list : {&d_.GroupTeachers, &d_.GroupRooms, &d_.GroupTypes}) {
            listAt_[static_cast<size_t>(g) * 3 + part++] = static_cast<int>(groupLists_.size());
            if (g == 0) continue;
            for (int j = 1; j <= (*list)(g, 0); ++j) groupLists_.push_back((*list)(g, j));
        }
    }
    listAt_.back() = static_cast<int>(groupLists_.size());
    // A demand only falls from what it is when the search starts, and comes back at most to it: whoever has room for
    // that much after slot h never runs short at h. Each one's first rank in the visit order without that room; a
    // group's list at a slot holds those whose first rank is not later than the slot's. The lists only grow along the
    // visit order, so a group has one for each of its members' first ranks, and each slot names the group's list.
    std::vector<int> slotAt(S + 1, 0);
    for (int r = 1, h = 1; r <= S; ++r, h = nextSlot(geo_, h)) slotAt[r] = h;
    const auto firstRanks = [&](const AfterSlot& after, const std::vector<int>& demand, int count) {
        std::vector<int> first(count + 1, S + 1);
        for (int e = 1; e <= count; ++e)
            for (int r = 1; r <= S; ++r)
                if (demand[e] > after.row(slotAt[r])[e]) {
                    first[e] = r;
                    break;
                }
        return first;
    };
    const std::vector<int> firsts[3] = {firstRanks(teacherAfter_, d_.TeacherDemand, d_.TeacherCount),
                                        firstRanks(roomAfter_, d_.RoomDemand, d_.RoomCount),
                                        firstRanks(typeAfter_, d_.TypeDemand, d_.TypeCount)};
    const size_t across = static_cast<size_t>(S) + 1;
    slotLists_.clear();
    std::vector<int> versionAt;
    slotListAt_.assign(static_cast<size_t>(d_.GroupCount + 1) * across * 4, 0);
    std::vector<int> ranks;
    for (int g = 1; g <= d_.GroupCount; ++g) {
        const auto firstOf = [&](int part, int k) { return firsts[part][groupLists_[k]]; };
        ranks.assign(1, 0);
        for (int part = 0; part < 3; ++part)
            for (int k = listAt_[static_cast<size_t>(g) * 3 + part]; k < listAt_[static_cast<size_t>(g) * 3 + part + 1];
                 ++k)
                if (firstOf(part, k) <= S) ranks.push_back(firstOf(part, k));
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        const int version = static_cast<int>(versionAt.size() / 4);
        for (const int rank : ranks) {
            for (int part = 0; part < 3; ++part) {
                versionAt.push_back(static_cast<int>(slotLists_.size()));
                for (int k = listAt_[static_cast<size_t>(g) * 3 + part];
                     k < listAt_[static_cast<size_t>(g) * 3 + part + 1]; ++k)
                    if (firstOf(part, k) <= rank) slotLists_.push_back(groupLists_[k]);
            }
            versionAt.push_back(static_cast<int>(slotLists_.size()));
        }
        for (int r = 1, v = 0; r <= S; ++r) {
            while (static_cast<size_t>(v) + 1 < ranks.size() && ranks[v + 1] <= r) ++v;
            std::copy_n(
                versionAt.begin() + static_cast<ptrdiff_t>(version + v) * 4, 4,
                slotListAt_.begin() + static_cast<ptrdiff_t>((static_cast<size_t>(g) * across + slotAt[r]) * 4));
        }
    }
}

void Builder::makeDayShortLists() {
    const size_t days = static_cast<size_t>(geo_.CycleDays) + 2;
    dayShort_.clear();
    dayShortAt_.assign(static_cast<size_t>(d_.GroupCount + 1) * days + 1, 0);
    for (int g = 0; g <= d_.GroupCount; ++g)
        for (size_t e = 0; e < days; ++e) {
            dayShortAt_[static_cast<size_t>(g) * days + e] = static_cast<int>(dayShort_.size());
            if (g == 0 || e == 0) continue;
            for (int i = 1; i <= d_.GroupItems(g, 0); ++i)
                if (const int x = d_.GroupItems(g, i); d_.Items(ItemLeft, x) > d_.ItemDayAhead(x, static_cast<int>(e)))
                    dayShort_.push_back(i);
        }
    dayShortAt_.back() = static_cast<int>(dayShort_.size());
}

}  // namespace planner
