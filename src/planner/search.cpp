// The placement search's walk: a depth-first walk over the positions (group, slot) in visit order, with
// chronological steps back, back-jumps at the end of a day and for a teacher short of slots, and a
// look-ahead after every position. It tries each position's choices in the weekly rotation of the group's
// list; when that gets stuck or fails it walks again with the choices in the order of tightest.cpp. The moves
// the walk makes (placing and removing a lesson, the fit checks, the look-ahead's scan for a stranded group)
// are in searchmoves.cpp; the rank of a choice in a group's list, which every step back asks, stays here with
// the walk so that it is inlined into the loop.
#include <algorithm>
#include <bit>
#include <limits>

#include "data/journal.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {
constexpr qint64 kMinute = 60 * 1000;
}  // namespace

bool Builder::timeRanOut() {
    if (host_.Ask(QStringLiteral("Затруднительно составить расписание. Продолжить расчет?"),
                  ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1) == ui::vbYes) {
        AskRound = std::min(AskRound + 1, 7);
        Deadline = host_.Clock() + (static_cast<qint64>(AskRound) * AskRound + 1) * kMinute;
        return true;
    }
    PartialSave = true;
    // Saved or not, the failure report speaks of the fullest placement reached, and a saved one is that.
    if (start_) restoreBest(*start_);
    FailureReport();
    ShortRowsReport();
    StopReport();
    if (host_.Ask(QStringLiteral("Сохранить частично составленное расписание?"),
                  ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton1) == ui::vbYes) {
        stopEnd_ = RunEnd::Placed;
        return false;
    }
    line(QStringLiteral("Расписание не было сохранено."));
    ref_forms();
    stopEnd_ = RunEnd::NotSaved;
    return false;
}

// Inline: every step back asks it.
inline int Builder::listChoice(int g, int h, int p) const {
    if (pass_ == 2) {
        const int* order = storedOrder(g, h);
        return static_cast<int>(std::find(order, order + d_.GroupItems(g, 0) + 1, p) - order) + 1;
    }
    return positionChoice(p, d_.GroupItems(g, 0), firstWeekBase(g, h));
}

bool Builder::takesAfterJump(int pos, int g, int h) const {
    const int x = d_.GroupItems(g, pos), t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x), n = d_.GroupItems(g, 0);
    const auto cell = [this](int gg, int hh, int line) {
        const int p = d_.groupSlot(gg, hh, line);
        return p > 0 ? d_.GroupItems(gg, p) : 0;
    };
    // What stays where it is: the positions of the groups before g at slot h, and every earlier slot.
    if (d_.Items(ItemLeft, x) <= 0 || d_.TeacherOpen(t, h) == 0 || heldBefore(d_, d_.TeacherSlot(t, h), g))
        return false;
    if (a > 0 && (d_.RoomOpen(a, h) == 0 || heldBefore(d_, d_.RoomSlot(a, h), g))) return false;
    int rooms = d_.TypeFreeRooms(type, h);
    for (int gg = g; gg <= d_.GroupCount && rooms <= 0; ++gg)
        for (int line = 0; line <= 1; ++line) {
            const int y = cell(gg, h, line);
            if (y != 0 && d_.Items(ItemType, y) == type) ++rooms;
        }
    if (rooms <= 0) return false;
    // The day's cap, less x's lessons from slot h to the end of its day, which the jump clears.
    const int day = dayOfSlot(geo_, h);
    int onDay = d_.ItemDay(x, day);
    for (int hh = h; hh <= day * geo_.DayLessons; ++hh)
        for (int line = 0; line <= 1; ++line) onDay -= cell(g, hh, line) == x ? 1 : 0;
    if (onDay >= d_.ItemDay(x, 0)) return false;
    // The choices resume behind the one the position holds: an item its order has passed is not tried again.
    const int held = d_.groupSlot(g, h, 0);
    return listChoice(g, h, pos) > listChoice(g, h, held == 0 ? n + 1 : held);
}

// The search's walk: the position it stands at (its group and slot, held by the walk itself and given to geo_ before a
// call that may read it there), the next choice to try there, the target of a back-jump, and the turns of the two
// passes and the repair. Each step moves the walk and names the step
// that follows; the steps are defined here, in the search's own file, so that the compiler can inline them into
// the loop.
struct Builder::SearchWalk {
    enum class Go { Top, LookAhead, Advance, Try, Back, Jump, Fail, Stop, End };

    SearchWalk(Builder& builder, const WorkData& startTables)
        : b(builder),
          d(builder.d_),
          geo(builder.geo_),
          counts(builder.counts_),
          start(startTables),
          G(d.GroupCount),
          S(geo.CycleSlots),
          L(geo.DayLessons),
          g(geo.CurGroup),
          h(geo.CurSlot),
          firstPassLimit(b.firstPassLimit_ >= 0 ? b.firstPassLimit_ : 10LL * G * S),
          repairAfter(b.repairAfter_ >= 0 ? b.repairAfter_ : 10LL * G * S),
          stepsPerReading(std::max<qint64>(b.walkStepsPerReading_, 1)) {}

    RunEnd run() {
        // A position mostly goes from its start through the look-ahead and the advance to the next one's choices: each
        // of those steps goes on to the next one directly, without coming back to the switch.
        for (Go go = Go::Top;;) {
            switch (go) {
                case Go::Top:
                    if ((go = top()) != Go::LookAhead) break;
                    [[fallthrough]];
                case Go::LookAhead:
                    if ((go = lookAhead()) != Go::Advance) break;
                    [[fallthrough]];
                case Go::Advance:
                    if ((go = advance()) != Go::Try) break;
                    [[fallthrough]];
                case Go::Try: go = tryFrom(); break;
                case Go::Back: go = stepBack(); break;
                case Go::Jump: go = jumpBack(); break;
                case Go::Fail: go = fail(); break;
                case Go::Stop: return b.stopEnd_;
                case Go::End: return end;
            }
        }
    }

private:
    Builder& b;
    WorkData& d;
    Geometry& geo;
    SearchCounts& counts;
    const WorkData& start;
    const int G, S, L;
    // The walk's position. Held here rather than read through geo_: every write to a table of ints could be one to
    // geo_'s, so the compiler would read them again from memory after each. The placement and the removal are given
    // them; keepPosition() writes them to geo_ before the calls that may read them there or leave geo_ as the end.
    int g;
    int h;
    int k = 1, jumpSlot = 0, jumpGroup = 0;
    // The first pass tries each position's choices in the weekly rotation. Where the lists' order leads it into
    // dead ends that stepping back cannot get out of, it gives up after its share of positions and the search
    // starts over from the tables as they were, trying at every position first what the tightest groups and
    // teachers need. The same happens when the first pass ends at the failure exit: its jumps clear positions
    // without trying their other choices, and the end of a day may find no slot to go back to, so a failure in
    // one order does not prove that the other fails too. The second pass steps back and jumps as the first; it
    // changes only the order of each position's choices. The failure counters go on counting over both.
    const qint64 firstPassLimit;
    // When the second pass gets stuck as well, the repair search (repair.cpp) takes turns with it: a turn of
    // steps, then as many positions of the second pass as before, then a turn twice as long, and so on. The
    // second pass alone can end at the failure exit; before it does, the repair has one more turn.
    const qint64 repairAfter;
    qint64 repairAt = -1, repairBudget = 0;
    // The count of positions, placements and steps back from which the next time check reads the clock.
    const qint64 stepsPerReading;
    qint64 readAt = 0;
    // The rows of the slots open after slot `afterSlot` (the look-ahead's tables, made before the walk starts and the
    // same while it runs), found again only when the look-ahead comes to another slot.
    int afterSlot = 0;
    const int *groupAfter = nullptr, *teacherAfter = nullptr, *roomAfter = nullptr, *typeAfter = nullptr;
    // Where fitsHere reads the cells of slot `fitSlot` (0 none found): each table's first row from that slot's cell on,
    // found again only when the walk tries choices at another slot. Starting over and the repair's turns put the tables
    // back wholesale, elsewhere in memory: after them the cells are found afresh.
    int fitSlot = 0;
    const ItemCells* cells = nullptr;
    const int *lessons = nullptr, *itemDays = nullptr, *teacherAt = nullptr, *teacherOpen = nullptr,
              *freeRooms = nullptr, *roomAt = nullptr, *roomOpen = nullptr;
    RunEnd repaired = RunEnd::Placed;
    RunEnd end = RunEnd::Placed;  // how the search ends at Go::End

    int n(int gg) const { return d.GroupItems(gg, 0); }
    int left(int x) const { return d.Items(ItemLeft, x); }
    bool filled(int gg, int hh) const { return d.GroupOpen(gg, hh) != 0 && n(gg) >= 1; }
    // The item on line `ln` of position (gg, hh); 0 none.
    int item(int gg, int hh, int ln) const {
        const int p = d.groupSlot(gg, hh, ln);
        return p > 0 ? d.GroupItems(gg, p) : 0;
    }
    Go finish(RunEnd how) {
        end = how;
        return Go::End;
    }
    void keepPosition() {
        geo.CurGroup = g;
        geo.CurSlot = h;
    }
    // The walk checks the time limit at its dead ends, a few thousand instructions apart, where reading the clock
    // costs as much as a step: it reads it at the first check after walkStepsPerReading_ more positions, placements and
    // steps back than at its last reading. Those bound the work between two readings, so the limit is still met to
    // within a millisecond; a check that does not read answers as one in time.
    // The reading kept out of the loop: inlined at each check it would cost the walk's hot steps registers.
    bool timeCheck() { return counts.positions + counts.placements + counts.stepBacks < readAt || readClock(); }
    [[gnu::noinline]] bool readClock() {
        readAt = counts.positions + counts.placements + counts.stepBacks + stepsPerReading;
        keepPosition();
        return b.TimeCheck();
    }
    void place(int x, int p, int line) { b.placeAt(g, h, x, p, line); }
    // Whether item x can take slot hh now, as fits answers: through the item's cells where the search has them.
    bool fitsHere(int x) const {
        const ItemCells& c = cells[x];
        return lessons[x] > 0 && teacherAt[c.teacher] == 0 && teacherOpen[c.teacher] != 0 &&
               itemDays[c.day + geo.CurDay] < itemDays[c.day] && freeRooms[c.type] > 0 &&
               (c.room == 0 || (roomAt[c.room] == 0 && roomOpen[c.room] != 0));
    }
    [[gnu::noinline]] bool findCells(int hh) {
        if (!b.leanWalk_ || b.itemCells_.empty()) return false;
        fitSlot = hh;
        cells = b.itemCells_.data();
        lessons = d.Items.row(ItemLeft);
        itemDays = d.ItemDay.row(0);
        teacherAt = d.TeacherSlot.row(0) + hh;
        teacherOpen = d.TeacherOpen.row(0) + hh;
        freeRooms = d.TypeFreeRooms.row(0) + hh;
        roomAt = d.RoomSlot.row(0) + hh;
        roomOpen = d.RoomOpen.row(0) + hh;
        return true;
    }
    void remove(int line) { b.removeAt(g, h, line); }

    // The start of a position: the end of a day first looks for lessons that the days after it cannot take.
    Go top() { return g == 0 ? Go::Advance : h % L == 0 ? endOfDay() : Go::LookAhead; }

    // The second pass, from the tables as they were before the first.
    void startOver() {
        counts.startedOver = 1;
        counts.firstPass = counts.positions;
        b.restoreTables(start);
        fitSlot = 0;
        b.orders_.assign(static_cast<size_t>(G + 1) * (S + 1) * (d.MaxGroupRows + 1), 0);
        b.orderMadeFrom_.assign(static_cast<size_t>(G + 1) * (S + 1), 0);
        b.pass_ = 2;
        g = 0;
        h = 1;
        repairAt = counts.positions + repairAfter;
        for (int x = 1; x <= d.ItemCount; ++x) repairBudget += std::max(d.Items(ItemLeft, x), 0);
        repairBudget *= 20;
    }

    // The turns of the passes and the repair, then the next position (the next group, or the first group of the
    // next slot), its choices from the first; the end when every slot is done.
    Go advance() {
        if (b.pass_ == 1 && counts.positions >= firstPassLimit) startOver();
        if (b.pass_ == 2 && counts.positions >= repairAt) {
            keepPosition();
            if (b.repairTurn(start, repairBudget, repaired)) return finish(repaired);
            fitSlot = 0;
            repairAt = counts.positions + repairAfter;
            repairBudget *= 2;
        }
        if (++g > G) {
            h = nextSlot(geo, h);
            g = 1;
        }
        if (h > S) {
            keepPosition();
            return finish(RunEnd::Placed);
        }
        geo.CurDay = dayOfSlot(geo, h);
        k = 1;
        ++counts.positions;
        if (b.pass_ == 2 && filled(g, h)) {
            b.tightestOrder(g, h, b.storedOrder(g, h), b.orderMadeFrom(g, h));
            b.orderStored(g, h);
        }
        return Go::Try;
    }

    // No way on: the first pass starts over in the second's order; the second gives the repair its last turn
    // before the failure exit.
    Go fail() {
        if (b.pass_ == 2) {
            keepPosition();
            if (b.repairTurn(start, repairBudget, repaired)) return finish(repaired);
            return finish(b.failureExit());
        }
        startOver();
        return Go::Advance;
    }

    // One position back (the previous group, or the last group of the previous slot); false before slot 1.
    bool previous() {
        if (--g >= 1) return true;
        if (h == 1) return false;
        Geometry before = geo;
        before.CurSlot = h;
        h_minus(before);
        h = before.CurSlot;
        g = G;
        return true;
    }

    // Clears a filled position; the list position that was on line 0, n + 1 when it was empty.
    int clear() {
        geo.CurDay = dayOfSlot(geo, h);
        if (d.groupSlot(g, h, 1) != 0) remove(1);
        const int p = d.groupSlot(g, h, 0);
        if (p == 0) return n(g) + 1;
        remove(0);
        return p;
    }

    // At the last slot of a day: the group's items whose lessons left the days after it cannot take send the
    // walk back to a slot where they could be given room.
    Go endOfDay() {
        geo.CurDay = dayOfSlot(geo, h);
        const int e = nextDay(geo, geo.CurDay);
        int shortfall = 0;
        if (!listShortItems(e, shortfall)) return Go::Stop;
        if (shortfall <= 0) return Go::LookAhead;
        jumpSlot = dayJumpSlot(e, shortfall);
        if (jumpSlot == 0) return Go::Fail;
        jumpGroup = g;
        ++counts.dayJumps;
        return Go::Jump;
    }

    // Lists in DeficitTeachers (and shortItems_) the teachers and list positions of group g's items with more
    // lessons left than the days from e on can take, adding up the lessons short; false when the user stopped
    // the search at the time-limit question.
    bool listShortItems(int e, int& shortfall) {
        d.DeficitTeachers[0] = 0;
        // The group's list, the lessons left and the days' room from e on read from their rows, found once: only a
        // short item writes anything, and the time check keeps the tables where they are unless the search stops.
        const int* list = d.GroupItems.row(g);
        const int* lessons = d.Items.row(ItemLeft);
        const int* room = d.ItemDayAhead.row(0) + e;
        const size_t stride = static_cast<size_t>(d.ItemDayAhead.cols());
        // Only the items that can run short from e on are asked: those dayShort_ lists, else every item.
        const int* asked = nullptr;
        int count = list[0];
        if (b.keepLookAheadParts_) {
            const int* at = b.dayShortAt_.data() + static_cast<size_t>(g) * (geo.CycleDays + 2) + e;
            asked = b.dayShort_.data() + at[0];
            count = at[1] - at[0];
        }
        for (int j = 0; j < count; ++j) {
            const int i = asked != nullptr ? asked[j] : j + 1, x = list[i];
            if (lessons[x] <= room[static_cast<size_t>(x) * stride]) continue;
            d.DeficitTeachers[++d.DeficitTeachers[0]] = d.Items(ItemTeacher, x);
            b.shortItems_[d.DeficitTeachers[0]] = i;
            shortfall += left(x) - d.ItemDayAhead(x, e);
            d.ItemFails[x] += 1;
            if (!timeCheck()) return false;
        }
        return true;
    }

    // The latest earlier slot from which the short lessons could be given room: a slot where a short item's
    // teacher is free, or teaches something that can wait. That slot may still be no use to the item: its
    // position may already have tried the item in its choices, or the teacher, a classroom or the day's cap
    // may stay taken by what the jump does not clear. Jumping there only walks through the position's other
    // choices and steps back one position at a time, so the slot where a short item can really go once the
    // jump has cleared the positions behind it is preferred; the first kind remains for when there is none.
    // 0 when there is neither.
    int dayJumpSlot(int e, int shortfall) const {
        int found = 0, anyShort = shortfall, anySlot = 0;
        for (int hh = h;; hh = previousSlot(geo, hh)) {
            const int x0 = item(g, hh, 0);
            if (d.GroupOpen(g, hh) != 0 && (x0 == 0 || left(x0) < d.ItemDayAhead(x0, e))) {
                bool any = false;
                for (int j = 1; j <= d.DeficitTeachers[0]; ++j) {
                    const int t = d.DeficitTeachers[j], y = d.TeacherSlot(t, hh);
                    if ((y != 0 && left(y) < d.ItemDayAhead(y, e)) || (y == 0 && d.TeacherOpen(t, hh) != 0)) {
                        if (!any && anySlot == 0 && --anyShort == 0) anySlot = hh;
                        any = true;
                        // A lesson of a group before g keeps the teacher there whatever the jump clears: the item
                        // cannot take the slot. Asked here, as it mostly decides, rather than through the call, whose
                        // first check asks it too (the every-item look-ahead leaves it to the call).
                        if (b.keepLookAheadParts_ && heldBefore(d, y, g)) continue;
                        if (b.takesAfterJump(b.shortItems_[j], g, hh)) {
                            if (--shortfall == 0) found = hh;
                            break;
                        }
                    }
                }
            }
            if (found != 0 || hh == 1) break;
        }
        return found != 0 ? found : anySlot;
    }

    // Teacher t is short of slots from `ahead` on: the walk jumps back to the latest group up to g whose lesson
    // at h keeps t or the classroom t needs from it, else steps back. Kept in the walk's loop: called, it has the
    // compiler keep fewer of the loop's values in registers.
    [[gnu::always_inline]] Go teacherJump(int t, int ahead) {
        jumpGroup = 0;
        jumpSlot = ahead;
        geo.CurDay = dayOfSlot(geo, h);
        const auto jump = [&] {
            jumpSlot = h;
            ++counts.teacherJumps;
            return Go::Jump;
        };
        if (b.keepLookAheadParts_) {
            // Only a group with an item of t blocks, so the walk down from g goes through t's own items, the latest
            // group first; the groups between two of them block nothing. The walk jumps at the first group no later
            // than the latest blocking group above it: one with an item of t, or any below the last of those. When
            // that last one is group 1 no group is left below it, and the setting for the last turn decides.
            const auto* it = b.laterItems_.data() + b.laterAt_[t];
            const auto* const end = b.laterItems_.data() + b.laterAt_[t + 1];
            it = std::partition_point(it, end, [this](const std::pair<int, int>& e) { return e.first > g; });
            int last = g + 1;
            while (it != end) {
                const int gg = it->first;
                if (jumpGroup >= gg) return jump();
                for (; it != end && it->first == gg; ++it) jumpGroup = std::max(jumpGroup, itemBlocker(it->second, gg));
                last = gg;
            }
            if (jumpGroup >= 1 && (last >= 2 || b.lastTurnTargets_)) return jump();
            ++g;
            return Go::Back;
        }
        for (int gg = g; gg >= 1; --gg) {
            if (jumpGroup >= gg) return jump();
            for (int j = 1; j <= n(gg); ++j)
                if (const int x = d.GroupItems(gg, j); d.Items(ItemTeacher, x) == t)
                    jumpGroup = std::max(jumpGroup, itemBlocker(x, gg));
        }
        if (b.lastTurnTargets_ && jumpGroup >= 1) return jump();
        ++g;
        return Go::Back;
    }

    // For an item of group gg that could come at h but for a room of its type: the latest group up to gg holding a
    // lesson of that type at h; for one with a room free, gg itself when it is open at h. 0 none.
    int itemBlocker(int x, int gg) const {
        const int a = d.Items(ItemRoom, x), type = d.Items(ItemType, x);
        if (a > 0 && (d.RoomSlot(a, h) > 0 || d.RoomOpen(a, h) == 0)) return 0;
        if (d.TypeFreeRooms(type, h) > 0) return d.GroupOpen(gg, h) != 0 ? gg : 0;
        for (int other = gg; other >= 1; --other) {
            const int y0 = item(other, h, 0), y1 = item(other, h, 1);
            if ((y0 != 0 && d.Items(ItemType, y0) == type) || (y1 != 0 && d.Items(ItemType, y1) == type)) return other;
        }
        return 0;
    }

    // Lessons that the groups after g can still take at slot h among the items `of` selects, at most `cap`;
    // a group takes at most two (line 0 and its partner on line 1). Until those groups have had their turn the
    // slot is not lost to a teacher, classroom or type, so the look-ahead counts it; leaving it out would
    // demand that the first group at every slot take what a later group could, and throw away every
    // timetable in which a later group does.
    template <class Of>
    int laterAtSlot(const Of& of, int cap) const {
        int count = 0;
        for (int gy = g + 1; gy <= G && count < cap; ++gy) {
            if (d.GroupOpen(gy, h) == 0) continue;
            for (int j = 1, mine = 0; j <= n(gy) && mine < 2; ++j) {
                const int y = d.GroupItems(gy, j);
                if (!of(y) || !b.fits(y, h)) continue;
                ++mine;
                ++count;
            }
        }
        return std::min(count, cap);
    }
    static int oneIf(bool open) { return open ? 1 : 0; }

    // After a position is filled: whether the group, its teachers, classrooms and classroom types, and the
    // groups after it can still have their lessons in the slots from the next one on. Asked at every position: kept in
    // the walk's loop, where the compiler on its own would call it.
    [[gnu::always_inline]] Go lookAhead() {
        if (h != afterSlot) {
            afterSlot = h;
            groupAfter = b.groupAfter_.row(h);
            teacherAfter = b.teacherAfter_.row(h);
            roomAfter = b.roomAfter_.row(h);
            typeAfter = b.typeAfter_.row(h);
        }
        if (b.groupNeed(g) > groupAfter[g]) {
            ++g;
            return Go::Back;
        }
        const int* lists = b.slotLists_.data();
        const int* at = b.slotListAt_.data() + (static_cast<size_t>(g) * (S + 1) + h) * 4;
        if (const int t = shortTeacher(lists + at[0], lists + at[1]); t != 0) {
            d.TeacherFails[t] += 1;
            if (!timeCheck()) return Go::Stop;
            return teacherJump(t, nextSlot(geo, h));
        }
        if (const int a = shortRoom(lists + at[1], lists + at[2]); a != 0) {
            d.RoomFails[a] += 1;
            return timedStepBack();
        }
        if (const int t = shortType(lists + at[2], lists + at[3]); t != 0) {
            d.TypeFails[t] += 1;
            return timedStepBack();
        }
        // A later group left without a lesson it must take here: as when its own choices run out, the time
        // limit is checked before stepping back.
        if (b.strandedGroup(g, h) != 0) return timedStepBack();
        return Go::Advance;
    }
    Go timedStepBack() {
        if (!timeCheck()) return Go::Stop;
        ++g;
        return Go::Back;
    }

    // The first of group g's teachers (classrooms, classroom types), listed from `it` to `end`, whose lessons left the
    // slots after h (and the later groups at h) cannot take; 0 none. Most have room enough after h: the count of the
    // later groups is asked only of one that has not.
    int shortTeacher(const int* it, const int* end) const {
        const int* demand = d.TeacherDemand.data();
        const int* ahead = teacherAfter;
        for (it = beyond(it, end, demand, ahead); it != end; it = beyond(it + 1, end, demand, ahead))
            if (const int t = *it; demand[t] > ahead[t] + laterForTeacher(t)) return t;
        return 0;
    }
    // The first from `it` on whose demand exceeds what it has open after h; `end` none. A loop of its own, so that the
    // compiler keeps the scan of those with room enough, nearly all, to a few registers.
    static const int* beyond(const int* it, const int* end, const int* demand, const int* ahead) {
        while (it != end && demand[*it] <= ahead[*it]) ++it;
        return it;
    }
    // A teacher free at h takes at most one lesson there: whether a later group can still give him one is asked
    // of his own items, not of every item of every later group.
    int laterForTeacher(int t) const {
        if (d.TeacherSlot(t, h) != 0) return 0;
        if (!b.keepLookAheadParts_) {
            for (int j = 1; j <= d.TeacherItems(t, 0); ++j) {
                const int y = d.TeacherItems(t, j), gy = d.Items(ItemGroup, y);
                if (gy > g && gy <= G && d.GroupOpen(gy, h) != 0 && b.fits(y, h)) return 1;
            }
            return 0;
        }
        // While the search stays at h (the strand's slot), the item that fitted when he was last asked about still
        // fits while its group comes after g and what the groups up to g take at h leaves it its room and a room of
        // its type: the later groups have nothing placed at h, and their lessons left stay as they are.
        KnownFit* known = b.strandSlot_ == h ? &b.laterFit_[t] : nullptr;
        if (known != nullptr && known->mark == b.strandEpoch_ && d.Items(ItemGroup, known->item) > g &&
            b.freeAt(*known, h))
            return 1;
        // Whether any item fits does not depend on the order asked: the latest groups first, up to the first of a
        // group not after g.
        const auto* end = b.laterItems_.data() + b.laterAt_[t + 1];
        for (const auto* it = b.laterItems_.data() + b.laterAt_[t]; it != end && it->first > g; ++it)
            if (d.GroupOpen(it->first, h) != 0 && b.fits(it->second, h)) {
                if (known != nullptr) *known = b.fitOf(it->second);
                return 1;
            }
        return 0;
    }
    int shortRoom(const int* it, const int* end) const {
        const int* demand = d.RoomDemand.data();
        const int* ahead = roomAfter;
        for (it = beyond(it, end, demand, ahead); it != end; it = beyond(it + 1, end, demand, ahead)) {
            const int a = *it;
            const auto inRoom = [&](int y) { return d.Items(ItemRoom, y) == a; };
            if (demand[a] > ahead[a] + laterAtSlot(inRoom, oneIf(d.RoomSlot(a, h) == 0))) return a;
        }
        return 0;
    }
    int shortType(const int* it, const int* end) const {
        const int* demand = d.TypeDemand.data();
        const int* ahead = typeAfter;
        for (it = beyond(it, end, demand, ahead); it != end; it = beyond(it + 1, end, demand, ahead)) {
            const int t = *it;
            const auto ofType = [&](int y) { return d.Items(ItemType, y) == t; };
            if (demand[t] > ahead[t] + laterAtSlot(ofType, d.TypeFreeRooms(t, h))) return t;
        }
        return 0;
    }

    // Places the first item that fits from choice k on (with its partner subgroup on line 1); none left steps back.
    // Kept in the walk's loop, where the compiler on its own would call it and find the position's tables again.
    [[gnu::always_inline]] Go tryFrom() {
        if (d.GroupOpen(g, h) == 0) return Go::Top;
        const int gg = g, hh = h, nn = n(gg);
        bool taken = false;
        const bool lean = hh == fitSlot || findCells(hh);
        if (k <= nn + 1) {
            // The list position that choice k tries: the order stored for the position in the second pass, the weekly
            // rotation from the group's base in the first. Neither changes while the choices are tried. The rotation
            // reaches n + 1, the empty choice, before it comes round to 1, so within one call it only counts up.
            const int* order = b.pass_ == 2 ? b.storedOrder(gg, hh) : nullptr;
            const int* list = d.GroupItems.row(gg);
            int kk = k, p = order != nullptr ? order[kk - 1] : choicePosition(kk, nn, b.firstWeekBase(gg, hh));
            for (;;) {
                if (p > nn) {
                    taken = true;
                    break;
                }
                const int x = list[p];
                if (lean ? fitsHere(x) : b.fits(x, hh)) {
                    place(x, p, 0);
                    taken = true;
                    if (const int q = d.Items(ItemSubgroup, x) == 1 ? b.partnerAt(gg, x, p, hh) : 0; q > 0)
                        place(d.GroupItems(gg, q), q, 1);
                    break;
                }
                if (++kk > nn + 1) break;
                p = order != nullptr ? order[kk - 1] : p + 1;
            }
            k = kk;
        }
        if (nn < 1 || taken) return Go::Top;
        if (!timeCheck()) return Go::Stop;
        return Go::Back;
    }

    // Back to the previous filled position: its partner taken away, or its item, to try its next choice.
    Go stepBack() {
        do {
            if (!previous()) return Go::Fail;
        } while (!filled(g, h));
        ++counts.stepBacks;
        geo.CurDay = dayOfSlot(geo, h);
        if (d.groupSlot(g, h, 1) != 0) {
            remove(1);
            return Go::Top;
        }
        int p = d.groupSlot(g, h, 0);
        if (p == 0)
            p = n(g) + 1;
        else
            remove(0);
        k = listChoice(p) + 1;
        return Go::Try;
    }

    // Clears every position back to the jump's target (jumpGroup, jumpSlot) and tries its next choice.
    Go jumpBack() {
        for (bool first = true;; first = false) {
            if (!first && !previous()) return Go::Fail;
            if (!filled(g, h)) continue;
            const int p = clear();
            if (h == jumpSlot && g == jumpGroup) {
                k = listChoice(p) + 1;
                return Go::Try;
            }
        }
    }
    int listChoice(int p) const { return b.listChoice(g, h, p); }
};

RunEnd Builder::Search() {
    line(QStringLiteral("Подготовка данных успешно завершена."));
    line(QStringLiteral("Идет расчет основного расписания."));
    resetSearch();
    const WorkData start = d_;
    start_ = &start;
    // The start tables live as long as this call: a question after it has nothing to put back.
    struct Forget {
        const WorkData*& start;
        ~Forget() { start = nullptr; }
    } forget{start_};
    return SearchWalk(*this, start).run();
}

void Builder::resetSearch() {
    lowered_.assign(d_.GroupSlot.size(), 0);
    shortItems_.assign(d_.DeficitTeachers.size(), 0);
    counts_ = SearchCounts{};
    makeGroupNeed();
    makeLaterItems();
    makeLookTables();
    makeDayShortLists();
    makeRunPartners();
    makeItemCells();
    fitting_.assign(d_.GroupCount + 1, 0);
    orderSlot_ = 0;
    strandSlot_ = 0;
    geo_.CurGroup = 0;
    geo_.CurSlot = 1;
    pass_ = 1;
    repair_.reset();
    placedNow_ = bestPlaced_ = 0;
    bestFrom_ = BestFrom::Tables;
    inRepair_ = false;
}

}  // namespace planner
