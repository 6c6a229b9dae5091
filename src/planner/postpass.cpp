// The subgroup post-pass over the run's arrays: parallel subgroups moved side by side, the gaps and late first
// lessons of a day closed, and the measure of the days' shape. Nothing here reads or writes the database.
#include "planner/postpass.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "planner/steps.h"

namespace planner {

namespace {

// Whether the lessons set in `bits` (not none) leave a lesson out between the first and the last: shifted down to the
// first, a run without a gap is all ones, and adding one carries through all of it.
bool hasGap(std::uint64_t bits) {
    const std::uint64_t run = bits >> std::countr_zero(bits);
    return (run & (run + 1)) != 0;
}

// One group's timetable during the post-pass, with the moves that keep every array in step.
class GroupMoves {
public:
    GroupMoves(WorkData& d, const Geometry& geo, int g) : d_(d), geo_(geo), g_(g) {}

    int item(int h, int line) const {
        const int k = d_.groupSlot(g_, h, line);
        return k > 0 ? d_.GroupItems(g_, k) : 0;
    }
    bool occupied(int h) const {
        const int day = dayOfSlot(geo_, h);
        return occupied(day, h - (day - 1) * geo_.DayLessons);
    }
    // Whether lesson i of the day holds lessons.
    bool occupied(int day, int i) const {
        if (held_ != nullptr) return (heldDays()[day] >> i & 1) != 0;
        return holds((day - 1) * geo_.DayLessons + i);
    }
    // The day's last lesson that holds lessons, 0 for none.
    int lastHeld(int day) const {
        if (held_ != nullptr) {
            const std::uint64_t held = heldDays()[day];
            return held == 0 ? 0 : 63 - std::countl_zero(held);
        }
        int last = 0;
        for (int i = 1; i <= geo_.DayLessons; ++i)
            if (holds((day - 1) * geo_.DayLessons + i)) last = i;
        return last;
    }
    // The group's slots that hold lessons, day by day (bit i of `days[day]` for the day's lesson i): every look at
    // the shape of a day asks it of each of the day's slots, and an empty slot answers only after all its lines.
    // Kept, they are read off the slots at the first look and set again by enter and leave, the only writes that
    // fill or empty a slot (closeUp and arrange move lessons within one); the days need fewer than 64 lessons. A
    // pass that never looks (pairing a group without subgroups) never reads them.
    struct HeldDays {
        bool made = false;
        std::vector<std::uint64_t> days;
    };
    void keepHeld(HeldDays& held) {
        if (geo_.DayLessons < 64) held_ = &held;
    }
    bool closedUp(int h) const {
        for (int line = 1; line <= d_.MaxPgg; ++line)
            if (d_.groupSlot(g_, h, line) != 0 && d_.groupSlot(g_, h, line - 1) == 0) return false;
        return true;
    }
    bool aloneOnLine0(int h) const {
        if (d_.groupSlot(g_, h, 0) == 0) return false;
        for (int line = 1; line <= d_.MaxPgg; ++line)
            if (d_.groupSlot(g_, h, line) != 0) return false;
        return true;
    }

    // Whether item x, now on day `fromDay`, may take slot h: its teacher free and available, its day's cap
    // not reached (a move within the day keeps the count), its mandatory classroom free and available, and
    // a classroom of its type left.
    bool fits(int x, int h, int fromDay) const {
        const int p = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x), day = dayOfSlot(geo_, h);
        if (d_.TeacherSlot(p, h) != 0 || d_.TeacherOpen(p, h) == 0) return false;
        if (fromDay != day && d_.ItemDay(x, day) >= d_.ItemDay(x, 0)) return false;
        if (a > 0 && (d_.RoomSlot(a, h) != 0 || d_.RoomOpen(a, h) == 0)) return false;
        return d_.TypeFreeRooms(d_.Items(ItemType, x), h) > 0;
    }

    // Pairing looks, for each slot with a subgroup lesson and each subgroup missing there, through every slot of
    // the group for a lone lesson of that subgroup and subject, and mostly finds none. Kept, the lone lessons are
    // noted per slot and listed per subgroup and subject as the moves go: every write to the group's slots goes
    // through enter, leave, arrange and closeUp, which note their slot again, so a look at the notes gives what
    // aloneOnLine0 and item would give at that moment. The notes are made at the first look, as a group whose
    // subgroups all study side by side never looks.
    // The notes are the pairing pass's, not the object's: a GroupMoves with nothing but references and numbers is
    // one the compiler keeps in registers in the other passes' tight loops.
    struct LoneNotes {
        bool made = false;
        std::vector<int> slot;  // loneAt
        // (subgroup, subject): the slots whose lone lesson it is
        std::map<std::pair<int, int>, std::vector<int>> bySubject;
    };
    void keepLone(LoneNotes& notes) { lone_ = &notes; }
    // The item alone on line 0 of slot h, 0 when the slot is empty or holds more.
    int loneAt(int h) const {
        if (lone_ != nullptr && lone_->made) return lone_->slot[h];
        return aloneOnLine0(h) ? item(h, 0) : 0;
    }
    // Whether a slot may hold a lone lesson of the subgroup and subject: false only when none does.
    bool mayHoldLone(int subgroup, int subject) {
        if (lone_ == nullptr) return true;
        if (!lone_->made) {
            lone_->made = true;
            lone_->slot.assign(static_cast<size_t>(geo_.CycleSlots) + 1, 0);
            for (int h = 1; h <= geo_.CycleSlots; ++h) note(h);
        }
        const auto it = lone_->bySubject.find({subgroup, subject});
        return it != lone_->bySubject.end() && !it->second.empty();
    }
    // Kept, the slots whose lone lesson is of the subgroup and subject, in no order; null when not kept.
    const std::vector<int>* lonesOf(int subgroup, int subject) const {
        if (lone_ == nullptr || !lone_->made) return nullptr;
        static const std::vector<int> none;
        const auto it = lone_->bySubject.find({subgroup, subject});
        return it != lone_->bySubject.end() ? &it->second : &none;
    }

    // Puts list position k on a line of slot h, or takes the line's lesson away.
    void enter(int h, int line, int k) {
        const int x = d_.GroupItems(g_, k);
        d_.groupSlot(g_, h, line) = k;
        account(x, h, x, -1, +1);
        note(h);
        hold(h);
    }
    int leave(int h, int line) {
        int& cell = d_.groupSlot(g_, h, line);
        const int k = cell, x = d_.GroupItems(g_, k);
        cell = 0;
        account(x, h, 0, +1, -1);
        note(h);
        hold(h);
        return k;
    }
    // Moves the lessons of slot h to its first lines, in their order: what taking them all away and putting
    // them back line by line leaves, the other arrays as they were.
    void closeUp(int h) {
        int to = 0;
        for (int line = 0; line <= d_.MaxPgg; ++line) {
            const int k = d_.groupSlot(g_, h, line);
            if (k == 0) continue;
            d_.groupSlot(g_, h, line) = 0;
            d_.groupSlot(g_, h, to++) = k;
        }
        note(h);
    }

    // Lines in subgroup order from line 0, so that line 0 holds a lesson whenever the slot holds any.
    void arrange(int h) {
        std::vector<std::pair<int, int>> held;  // (subgroup, list position)
        for (int line = 0; line <= d_.MaxPgg; ++line) {
            int& cell = d_.groupSlot(g_, h, line);
            if (cell != 0) held.emplace_back(d_.Items(ItemSubgroup, d_.GroupItems(g_, cell)), cell);
            cell = 0;
        }
        std::stable_sort(held.begin(), held.end());
        for (size_t line = 0; line < held.size(); ++line)
            d_.groupSlot(g_, h, static_cast<int>(line)) = held[line].second;
        note(h);
    }

    // The shape of one day of the group, as it would be with slot `fill` taken and slot `empty` vacated
    // (0 for neither): added to `shape` when the day has lessons.
    void tally(int day, int fill, int empty, DayShape& shape) const {
        if (held_ != nullptr) {
            const int base = (day - 1) * geo_.DayLessons;
            const auto bit = [base, this](int h) {
                return h > base && h <= base + geo_.DayLessons ? std::uint64_t{1} << (h - base) : 0;
            };
            // The filled slot counts even when it is the one emptied, as below.
            const std::uint64_t held = (heldDays()[day] & ~bit(empty)) | bit(fill);
            if (held == 0) return;
            ++shape.groupDays;
            if (hasGap(held)) ++shape.gapDays;
            if (std::countr_zero(held) > 1) ++shape.lateStarts;
            return;
        }
        int first = 0, last = 0, count = 0;
        for (int i = 1; i <= geo_.DayLessons; ++i) {
            const int h = (day - 1) * geo_.DayLessons + i;
            if (h != fill && (h == empty || !occupied(h))) continue;
            if (first == 0) first = i;
            last = i;
            ++count;
        }
        if (count == 0) return;
        ++shape.groupDays;
        if (last - first + 1 != count) ++shape.gapDays;
        if (first > 1) ++shape.lateStarts;
    }

    // Filling slot `to` (0 for none) and emptying slot `from` must not leave a day of the group with a gap
    // or a late first lesson that it did not have: the post-pass only ever tidies.
    bool keepsShape(int to, int from) const {
        const int dayTo = to > 0 ? dayOfSlot(geo_, to) : 0, dayFrom = dayOfSlot(geo_, from);
        DayShape before, after;
        tally(dayFrom, 0, 0, before);
        tally(dayFrom, to, from, after);
        if (dayTo > 0 && dayTo != dayFrom) {
            tally(dayTo, 0, 0, before);
            tally(dayTo, to, from, after);
        }
        return after.gapDays <= before.gapDays && after.lateStarts <= before.lateStarts;
    }

    // The shape of the group's days among `days` (repeats counted once), as they are now.
    DayShape shapeOf(std::initializer_list<int> days) const {
        DayShape shape;
        for (const int* day = days.begin(); day != days.end(); ++day)
            if (std::find(days.begin(), day, *day) == day) tally(*day, 0, 0, shape);
        return shape;
    }

    // Moves everything the group has at slot `from` to the empty slot `to`, line by line; false, with nothing
    // moved, when a lesson does not fit there.
    bool moveWhole(int from, int to) {
        const int fromDay = dayOfSlot(geo_, from);
        std::vector<int> put;
        for (int line = 0; line <= d_.MaxPgg; ++line) {
            const int k = d_.groupSlot(g_, from, line);
            if (k == 0) continue;
            if (!fits(d_.GroupItems(g_, k), to, fromDay)) {
                for (const int back : put) leave(to, back);
                return false;
            }
            enter(to, line, k);
            put.push_back(line);
        }
        for (const int line : put) leave(from, line);
        return true;
    }

    // Exchanges everything the group has at slots h1 and h2 of one day; false, with nothing changed, when a
    // lesson does not fit in the other slot.
    bool swapWhole(int h1, int h2) {
        std::vector<int> a, b;
        for (int line = 0; line <= d_.MaxPgg; ++line) {
            if (d_.groupSlot(g_, h1, line) != 0) a.push_back(leave(h1, line));
            if (d_.groupSlot(g_, h2, line) != 0) b.push_back(leave(h2, line));
        }
        const int day = dayOfSlot(geo_, h1);
        const auto putAll = [&](const std::vector<int>& ks, int h) {
            for (size_t i = 0; i < ks.size(); ++i) {
                if (!fits(d_.GroupItems(g_, ks[i]), h, day)) {
                    for (size_t j = 0; j < i; ++j) leave(h, static_cast<int>(j));
                    return false;
                }
                enter(h, static_cast<int>(i), ks[i]);
            }
            return true;
        };
        if (putAll(a, h2)) {
            if (putAll(b, h1)) return true;
            for (size_t j = 0; j < a.size(); ++j) leave(h2, static_cast<int>(j));
        }
        for (size_t i = 0; i < a.size(); ++i) enter(h1, static_cast<int>(i), a[i]);
        for (size_t i = 0; i < b.size(); ++i) enter(h2, static_cast<int>(i), b[i]);
        return false;
    }

    // The subgroups of the group whose day has a gap or starts late: a subgroup is busy in a slot with a lesson
    // of its own or of the whole group.
    int subgroupGaps(int day, int subgroups) const {
        int n = 0;
        for (int s = 1; s <= subgroups; ++s) {
            int first = 0, last = 0, count = 0;
            for (int i = 1; i <= geo_.DayLessons; ++i) {
                const int h = (day - 1) * geo_.DayLessons + i;
                bool busy = false;
                for (int line = 0; line <= d_.MaxPgg && !busy; ++line) {
                    const int x = item(h, line);
                    busy = x != 0 && (d_.Items(ItemSubgroup, x) == 0 || d_.Items(ItemSubgroup, x) == s);
                }
                if (!busy) continue;
                if (first == 0) first = i;
                last = i;
                ++count;
            }
            if (count == 0) continue;
            n += (last - first + 1 != count ? 1 : 0) + (first > 1 ? 1 : 0);
        }
        return n;
    }

    // The subgroups busy at slot h as bits: bit 0 a lesson of the whole group, bit s one of subgroup s.
    std::uint64_t busyBits(int h) const {
        std::uint64_t bits = 0;
        for (int line = 0; line <= d_.MaxPgg; ++line) {
            const int x = item(h, line);
            if (x != 0) bits |= std::uint64_t{1} << d_.Items(ItemSubgroup, x);
        }
        return bits;
    }

private:
    bool holds(int h) const {
        for (int line = 0; line <= d_.MaxPgg; ++line)
            if (d_.groupSlot(g_, h, line) != 0) return true;
        return false;
    }
    const std::vector<std::uint64_t>& heldDays() const {
        if (!held_->made) [[unlikely]]
            makeHeld();
        return held_->days;
    }
    [[gnu::noinline]] void makeHeld() const {
        HeldDays& held = *held_;
        held.made = true;
        held.days.assign(static_cast<size_t>(geo_.CycleDays) + 1, 0);
        for (int day = 1; day <= geo_.CycleDays; ++day)
            for (int i = 1; i <= geo_.DayLessons; ++i)
                if (holds((day - 1) * geo_.DayLessons + i)) held.days[day] |= std::uint64_t{1} << i;
    }
    void hold(int h) {
        if (held_ == nullptr || !held_->made) return;
        const int day = dayOfSlot(geo_, h);
        const std::uint64_t bit = std::uint64_t{1} << (h - (day - 1) * geo_.DayLessons);
        held_->days[day] = holds(h) ? held_->days[day] | bit : held_->days[day] & ~bit;
    }

    void note(int h) {
        if (lone_ == nullptr || !lone_->made) return;
        const auto key = [&](int x) { return std::make_pair(d_.Items(ItemSubgroup, x), d_.Items(ItemSubject, x)); };
        int& x = lone_->slot[h];
        if (x != 0) std::erase(lone_->bySubject[key(x)], h);
        x = aloneOnLine0(h) ? item(h, 0) : 0;
        if (x != 0) lone_->bySubject[key(x)].push_back(h);
    }

    // The arrays besides GroupSlot: the teacher's slot, the free classrooms of the type, the mandatory
    // classroom and the item's count on the day.
    void account(int x, int h, int teacherItem, int freeRooms, int dayCount) {
        const int p = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x);
        d_.TeacherSlot(p, h) = teacherItem;
        d_.TypeFreeRooms(d_.Items(ItemType, x), h) += freeRooms;
        if (a > 0) d_.RoomSlot(a, h) = teacherItem;
        d_.ItemDay(x, dayOfSlot(geo_, h)) += dayCount;
    }

    WorkData& d_;
    const Geometry& geo_;
    int g_;
    LoneNotes* lone_ = nullptr;  // while kept
    HeldDays* held_ = nullptr;   // while kept
};

// The candidate slots for slot h: lesson numbers from the last down to `lowest`, and for each the days from
// h's own day on, cyclically. `take(h2)` returns true to end the search.
template <typename Take>
void forCandidates(const Geometry& geo, int h, int lowest, Take take) {
    const int L = geo.DayLessons, D = geo.CycleDays, day = dayOfSlot(geo, h);
    for (int i2 = L; i2 >= lowest; --i2)
        for (int step = 0; step < D; ++step) {
            const int d2 = (day - 1 + step) % D + 1;
            if (take((d2 - 1) * L + i2)) return;
        }
}

// Where slot h2 comes among the candidates for slot h, first 0.
int candidateRank(const Geometry& geo, int h, int h2) {
    const int L = geo.DayLessons, D = geo.CycleDays;
    return (L - ((h2 - 1) % L + 1)) * D + (dayOfSlot(geo, h2) - dayOfSlot(geo, h) + D) % D;
}

// Moves the lone lesson on line 0 of h2 beside the lessons of h. When that leaves a gap or a late first lesson in
// the group's day at h2, a slot of the group is moved whole into h2 to close it; the pair is formed only when the
// group's days end up with no more gaps and late starts than before.
bool pairInto(WorkData& d, const Geometry& geo, GroupMoves& m, int g, int h, int h2) {
    const int day = dayOfSlot(geo, h), day2 = dayOfSlot(geo, h2);
    const auto join = [&] {
        int line = 1;
        while (d.groupSlot(g, h, line) != 0) ++line;
        m.enter(h, line, m.leave(h2, 0));
        m.arrange(h);
    };
    if (m.keepsShape(0, h2)) {
        join();
        return true;
    }
    // The days as they are before the move, to compare with.
    std::vector<DayShape> was(geo.CycleDays + 1);
    for (int dd = 1; dd <= geo.CycleDays; ++dd) m.tally(dd, 0, 0, was[dd]);
    const int k = d.groupSlot(g, h2, 0);
    join();
    bool closed = false;
    forCandidates(geo, h2, 1, [&](int from) {
        if (from == h || from == h2 || d.groupSlot(g, from, 0) == 0) return false;
        const int fromDay = dayOfSlot(geo, from);
        if (!m.moveWhole(from, h2)) return false;
        DayShape before;
        const int days[] = {day, day2, fromDay};
        for (const int* dd = std::begin(days); dd != std::end(days); ++dd) {
            if (std::find(std::begin(days), dd, *dd) != dd) continue;
            before.gapDays += was[*dd].gapDays;
            before.lateStarts += was[*dd].lateStarts;
        }
        const DayShape after = m.shapeOf({day, day2, fromDay});
        if (after.gapDays <= before.gapDays && after.lateStarts <= before.lateStarts) return closed = true;
        m.moveWhole(h2, from);
        return false;
    });
    if (closed) return true;
    // No slot closes it: the lone lesson goes back.
    for (int line = 0; line <= d.MaxPgg; ++line)
        if (d.groupSlot(g, h, line) == k) {
            m.leave(h, line);
            break;
        }
    m.arrange(h);
    m.enter(h2, 0, k);
    return false;
}

void pairSlot(WorkData& d, const Geometry& geo, GroupMoves& m, int g, int h, bool kept) {
    const int first = m.item(h, 0);
    if (first == 0 || d.Items(ItemSubgroup, first) == 0) return;
    const int subject = d.Items(ItemSubject, first);
    // Kept, the subgroups slot h holds (as bits, while they fit in 64) and whether a line of it is free are read once
    // and again after each search, instead of at every subgroup: only a lesson paired into h changes them.
    const bool asBits = kept && d.MaxPgg < 64;
    std::uint64_t held = 0;
    bool freeLine = false;
    const auto look = [&] {
        held = 0;
        freeLine = false;
        for (int line = 0; line <= d.MaxPgg; ++line) {
            const int x = m.item(h, line), s = x != 0 ? d.Items(ItemSubgroup, x) : 0;
            if (x == 0) freeLine = true;
            if (x != 0 && s < 64) held |= std::uint64_t{1} << s;
        }
    };
    if (asBits) look();
    for (int k = 1; k <= d.MaxPgg; ++k) {
        bool present = false;
        if (asBits) {
            present = (held >> k & 1) != 0;
        } else {
            freeLine = false;
            for (int line = 0; line <= d.MaxPgg; ++line) {
                const int x = m.item(h, line);
                present = present || (x != 0 && d.Items(ItemSubgroup, x) == k);
                freeLine = freeLine || x == 0;
            }
        }
        if (present || !freeLine || !m.mayHoldLone(k, subject)) continue;
        const auto take = [&](int h2) {
            const int x = h2 == h ? 0 : m.loneAt(h2);
            if (x == 0 || d.Items(ItemSubgroup, x) != k || d.Items(ItemSubject, x) != subject) return false;
            if (!m.fits(x, h, dayOfSlot(geo, h2))) return false;
            return pairInto(d, geo, m, g, h, h2);
        };
        if (const std::vector<int>* lones = m.lonesOf(k, subject)) {
            // Kept, only the slots with such a lone lesson are tried, in the candidates' order: a pairing that fails
            // leaves every slot with the lessons it had, so no other slot comes to hold one during the search.
            std::vector<std::pair<int, int>> order;  // (rank, slot)
            order.reserve(lones->size());
            for (const int h2 : *lones) order.emplace_back(candidateRank(geo, h, h2), h2);
            std::sort(order.begin(), order.end());
            for (const auto& [rank, h2] : order)
                if (take(h2)) break;
        } else {
            forCandidates(geo, h, 1, take);
        }
        if (asBits) look();
    }
}

void compactSlot(WorkData& d, const Geometry& geo, GroupMoves& m, int g, int h, int i) {
    if (d.groupSlot(g, h, 0) != 0 || d.GroupOpen(g, h) == 0) return;
    std::vector<int> LineItems(d.MaxPgg + 1);
    forCandidates(geo, h, i + 1, [&](int h2) {
        if (d.groupSlot(g, h2, 0) == 0 || !m.keepsShape(h, h2)) return false;
        const int fromDay = dayOfSlot(geo, h2);
        std::vector<int> put;
        for (int line = 0; line <= d.MaxPgg; ++line) {
            LineItems[line] = d.groupSlot(g, h2, line);
            if (LineItems[line] == 0) continue;
            if (!m.fits(d.GroupItems(g, LineItems[line]), h, fromDay)) {
                for (const int back : put) m.leave(h, back);
                return false;
            }
            m.enter(h, line, LineItems[line]);
            put.push_back(line);
        }
        for (const int line : put) m.leave(h2, line);
        return true;
    });
}

}  // namespace

void GapClosingPass(WorkData& d, const Geometry& geo, bool kept) {
    const int L = geo.DayLessons;
    for (int g = 1; g <= d.GroupCount; ++g) {
        GroupMoves m(d, geo, g);
        GroupMoves::HeldDays held;
        if (kept) m.keepHeld(held);
        for (int day = 1; day <= geo.CycleDays; ++day) {
            const int last = m.lastHeld(day);
            for (int i = 1; i < last; ++i) {
                const int h = (day - 1) * L + i;
                if (m.occupied(day, i) || d.GroupOpen(g, h) == 0) continue;
                const DayShape here = m.shapeOf({day});
                if (here.gapDays == 0 && here.lateStarts == 0) break;
                forCandidates(geo, h, 1, [&](int from) {
                    if (from == h || !m.occupied(from)) return false;
                    const int fromDay = dayOfSlot(geo, from);
                    const DayShape before = m.shapeOf({day, fromDay});
                    if (!m.moveWhole(from, h)) return false;
                    const DayShape after = m.shapeOf({day, fromDay});
                    if (after.gapDays <= before.gapDays && after.lateStarts <= before.lateStarts &&
                        after.gapDays + after.lateStarts < before.gapDays + before.lateStarts)
                        return true;
                    m.moveWhole(h, from);
                    return false;
                });
            }
        }
    }
}

namespace {

// One subgroup's day as bits, bit i set when it is busy at lesson i: gaps and late starts as subgroupGaps counts
// them, from the first and last busy lesson and the count between.
int gapsOfDay(std::uint64_t busy) {
    if (busy == 0) return 0;
    const int first = std::countr_zero(busy);
    return (hasGap(busy) ? 1 : 0) + (first > 1 ? 1 : 0);
}

// The subgroups' days of a group's day, bit i of days[s] set when subgroup s is busy at lesson i (by a lesson of
// its own or of the whole group); subgroupGaps counted on them, with lessons i and j exchanged when i > 0.
// `held` and `closed` have bit i set when slot i holds lessons, and when they are on its first lines.
// The day's count `total` is kept with each subgroup's share of it, `own`: an exchange changes only the subgroups
// busy at one of the two lessons and not the other, and only theirs are counted again.
struct SubgroupDays {
    std::vector<std::uint64_t> days;
    std::vector<int> own;
    int total = 0;
    std::uint64_t held = 0, closed = 0;

    SubgroupDays(const GroupMoves& m, const Geometry& geo, int day, int subgroups)
        : days(subgroups + 1, 0), own(subgroups + 1, 0) {
        for (int i = 1; i <= geo.DayLessons; ++i) {
            const int h = (day - 1) * geo.DayLessons + i;
            if (m.occupied(h)) held |= std::uint64_t{1} << i;
            if (m.closedUp(h)) closed |= std::uint64_t{1} << i;
            const std::uint64_t slot = m.busyBits(h);
            for (int s = 1; s <= subgroups; ++s)
                if ((slot & (1 | std::uint64_t{1} << s)) != 0) days[s] |= std::uint64_t{1} << i;
        }
        for (int s = 1; s <= subgroups; ++s) total += own[s] = gapsOfDay(days[s]);
    }
    int gaps(int i = 0, int j = 0) const {
        if (i == 0) return total;
        int n = total;
        for (size_t s = 1; s < days.size(); ++s) {
            const std::uint64_t busy = days[s];
            if (((busy >> i ^ busy >> j) & 1) != 0)
                n += gapsOfDay(busy ^ (std::uint64_t{1} << i | std::uint64_t{1} << j)) - own[s];
        }
        return n;
    }
};

// The exchanges of one day of the group, judged before they are made: an exchange changes the subgroups' days
// only by exchanging two of their lessons, so the gaps it would leave are counted on the days so exchanged. One
// that would not leave fewer is not made; making it and taking it back would have left each slot's lessons on
// its first lines (closeUp), the rest as it was, and so would a failed one, which swapWhole undoes itself. Slots
// not exchanged keep what they hold; a slot closed up stays so.
void tidySubgroupDay(GroupMoves& m, const Geometry& geo, int day, int subgroups) {
    const int L = geo.DayLessons;
    const auto closeUp = [&](SubgroupDays& now, int i) {
        if ((now.closed >> i & 1) != 0) return;
        m.closeUp((day - 1) * L + i);
        now.closed |= std::uint64_t{1} << i;
    };
    for (bool better = true; better;) {
        better = false;
        SubgroupDays now(m, geo, day, subgroups);
        const int gaps = now.gaps();
        if (gaps == 0) break;
        for (int i = 1; i <= L && !better; ++i)
            for (int j = i + 1; j <= L && !better; ++j) {
                if ((now.held >> i & now.held >> j & 1) == 0) continue;
                if (now.gaps(i, j) < gaps) {
                    better = m.swapWhole((day - 1) * L + i, (day - 1) * L + j);
                } else {
                    closeUp(now, i);
                    closeUp(now, j);
                }
            }
    }
}

}  // namespace

void SubgroupDaysPass(WorkData& d, const Geometry& geo, bool kept) {
    const int L = geo.DayLessons;
    for (int g = 1; g <= d.GroupCount; ++g) {
        int subgroups = 0;
        for (int k = 1; k <= d.GroupItems(g, 0); ++k)
            subgroups = std::max(subgroups, d.Items(ItemSubgroup, d.GroupItems(g, k)));
        if (subgroups == 0) continue;
        GroupMoves m(d, geo, g);
        GroupMoves::HeldDays held;
        if (kept) m.keepHeld(held);
        if (kept && subgroups < 64 && L < 64) {
            for (int day = 1; day <= geo.CycleDays; ++day) tidySubgroupDay(m, geo, day, subgroups);
            continue;
        }
        for (int day = 1; day <= geo.CycleDays; ++day)
            for (bool better = true; better;) {
                better = false;
                const int now = m.subgroupGaps(day, subgroups);
                if (now == 0) break;
                for (int i = 1; i <= L && !better; ++i)
                    for (int j = i + 1; j <= L && !better; ++j) {
                        const int h1 = (day - 1) * L + i, h2 = (day - 1) * L + j;
                        if (!m.occupied(h1) || !m.occupied(h2) || !m.swapWhole(h1, h2)) continue;
                        if (m.subgroupGaps(day, subgroups) < now) {
                            better = true;
                        } else {
                            m.swapWhole(h1, h2);
                        }
                    }
            }
    }
}

DayShape MeasureDays(const WorkData& d, const Geometry& geo) {
    DayShape s;
    for (int g = 1; g <= d.GroupCount; ++g) {
        const GroupMoves m(const_cast<WorkData&>(d), geo, g);
        for (int day = 1; day <= geo.CycleDays; ++day) m.tally(day, 0, 0, s);
    }
    return s;
}

void PairingPass(WorkData& d, const Geometry& geo, bool kept) {
    for (int g = 1; g <= d.GroupCount; ++g) {
        GroupMoves m(d, geo, g);
        GroupMoves::LoneNotes notes;
        GroupMoves::HeldDays held;
        if (kept) {
            m.keepLone(notes);
            m.keepHeld(held);
        }
        for (int i = 1; i <= geo.DayLessons; ++i)
            for (int day = 1; day <= geo.CycleDays; ++day) pairSlot(d, geo, m, g, (day - 1) * geo.DayLessons + i, kept);
    }
}

void CompactionPass(WorkData& d, const Geometry& geo, bool kept) {
    for (int g = 1; g <= d.GroupCount; ++g) {
        GroupMoves m(d, geo, g);
        GroupMoves::HeldDays held;
        if (kept) m.keepHeld(held);
        for (int i = 1; i <= geo.DayLessons - 1; ++i)
            for (int day = 1; day <= geo.CycleDays; ++day) compactSlot(d, geo, m, g, (day - 1) * geo.DayLessons + i, i);
    }
}

void PostPass(WorkData& d, const Geometry& geo, bool kept) {
    for (int round = 0; round < 3; ++round) {
        PairingPass(d, geo, kept);
        CompactionPass(d, geo, kept);
    }
    GapClosingPass(d, geo, kept);
    SubgroupDaysPass(d, geo, kept);
}

}  // namespace planner
