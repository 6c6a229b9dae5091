// The placement search: a depth-first walk over the positions (group, slot) in visit order, with
// chronological steps back, back-jumps at the end of a day and for a teacher short of slots, and a
// look-ahead after every position. It tries each position's choices in the weekly rotation of the group's
// list; when that gets stuck or fails it walks again with the choices in the order of tightest.cpp.
#include <algorithm>
#include <limits>

#include "data/journal.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {
constexpr qint64 kMinute = 60 * 1000;
enum Lowered : int { LoweredTeacher = 1, LoweredType = 2, LoweredRoom = 4, LoweredGroup = 8 };
}  // namespace

bool Builder::TimeCheck() {
    if (host_.Clock() < Deadline) return true;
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

bool Builder::fits(int x, int h) const {
    const int t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x);
    return d_.Items(ItemLeft, x) > 0 && d_.TeacherSlot(t, h) == 0 && d_.TeacherOpen(t, h) != 0 &&
           d_.ItemDay(x, geo_.CurDay) < d_.ItemDay(x, 0) && d_.TypeFreeRooms(d_.Items(ItemType, x), h) > 0 &&
           (a == 0 || (d_.RoomSlot(a, h) == 0 && d_.RoomOpen(a, h) != 0));
}

int Builder::firstWeekBase(int g, int h) const {
    return h <= geo_.WeekSlots ? 1 : d_.groupSlot(g, h - geo_.WeekSlots, 0);
}

int Builder::choiceList(int g, int h, int k) const {
    if (pass_ == 2) return storedOrder(g, h)[k - 1];
    return choicePosition(k, d_.GroupItems(g, 0), firstWeekBase(g, h));
}

int Builder::listChoice(int g, int h, int p) const {
    if (pass_ == 2) {
        const int* order = storedOrder(g, h);
        return static_cast<int>(std::find(order, order + d_.GroupItems(g, 0) + 1, p) - order) + 1;
    }
    return positionChoice(p, d_.GroupItems(g, 0), firstWeekBase(g, h));
}

void Builder::place(int x, int p, int line) {
    const int g = geo_.CurGroup, h = geo_.CurSlot, t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x);
    const auto lower = [](int& demand) {
        if (demand <= 0) return false;
        --demand;
        return true;
    };
    int low = 0;
    if (h != orderSlot_) orderSlot_ = 0;
    if (h != strandSlot_) strandSlot_ = 0;
    d_.TeacherSlot(t, h) = x;
    d_.groupSlot(g, h, line) = p;
    d_.TypeFreeRooms(type, h) -= 1;
    if (a > 0) {
        d_.RoomSlot(a, h) = x;
        if (lower(d_.RoomDemand[a])) low |= LoweredRoom;
    }
    d_.Items(ItemLeft, x) -= 1;
    needLeftChanged(x, d_.Items(ItemLeft, x) + 1, d_.Items(ItemLeft, x));
    d_.ItemDay(x, geo_.CurDay) += 1;
    if (lower(d_.TeacherDemand[t])) low |= LoweredTeacher;
    if (lower(d_.TypeDemand[type])) low |= LoweredType;
    if (takesGroupSlot(g, x, p) && lower(d_.GroupDemand[g])) low |= LoweredGroup;
    lowered_[&d_.groupSlot(g, h, line) - d_.GroupSlot.data()] = low;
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
    const int first = p - (sub - 1);
    for (int s = 1; s <= d_.MaxPgg; ++s) {
        const int q = first + s - 1;
        if (s == sub || q < 1 || q > d_.GroupItems(g, 0)) continue;
        const int y = d_.GroupItems(g, q);
        const bool partner = d_.Items(ItemSubgroup, y) == s && d_.Items(ItemSubject, y) == d_.Items(ItemSubject, x) &&
                             d_.Items(ItemTeacher, y) != d_.Items(ItemTeacher, x);
        if (partner && d_.Items(ItemLeft, x) < d_.Items(ItemLeft, y)) return false;
    }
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

void Builder::needLeftChanged(int x, int before, int after) {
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

void Builder::remove(int line) {
    if (placedNow_ > bestPlaced_) keepSearchBest();
    --placedNow_;
    const int g = geo_.CurGroup, h = geo_.CurSlot;
    int& cell = d_.groupSlot(g, h, line);
    int& low = lowered_[&cell - d_.GroupSlot.data()];
    if (h != orderSlot_) orderSlot_ = 0;
    if (h != strandSlot_) strandSlot_ = 0;
    const int x = d_.GroupItems(g, cell), t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x);
    cell = 0;
    d_.TeacherSlot(t, h) = 0;
    d_.TypeFreeRooms(type, h) += 1;
    if (a > 0) {
        d_.RoomSlot(a, h) = 0;
        if (low & LoweredRoom) d_.RoomDemand[a] += 1;
    }
    d_.Items(ItemLeft, x) += 1;
    needLeftChanged(x, d_.Items(ItemLeft, x) - 1, d_.Items(ItemLeft, x));
    d_.ItemDay(x, geo_.CurDay) -= 1;
    // Exactly what the placement lowered comes back: an unguarded increase would let a demand drift above
    // what is left and fail a feasible look-ahead.
    if (low & LoweredTeacher) d_.TeacherDemand[t] += 1;
    if (low & LoweredType) d_.TypeDemand[type] += 1;
    if (low & LoweredGroup) d_.GroupDemand[g] += 1;
    low = 0;
}

bool Builder::takesAfterJump(int pos, int g, int h) const {
    const int x = d_.GroupItems(g, pos), t = d_.Items(ItemTeacher, x), a = d_.Items(ItemRoom, x),
              type = d_.Items(ItemType, x), n = d_.GroupItems(g, 0);
    const auto cell = [this](int gg, int hh, int line) {
        const int p = d_.groupSlot(gg, hh, line);
        return p > 0 ? d_.GroupItems(gg, p) : 0;
    };
    // What stays where it is: the positions of the groups before g at slot h, and every earlier slot.
    const auto stays = [this, g](int y) { return y != 0 && d_.Items(ItemGroup, y) < g; };
    if (d_.Items(ItemLeft, x) <= 0 || d_.TeacherOpen(t, h) == 0 || stays(d_.TeacherSlot(t, h))) return false;
    if (a > 0 && (d_.RoomOpen(a, h) == 0 || stays(d_.RoomSlot(a, h)))) return false;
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

int Builder::strandedGroup(int g, int h) const {
    // A later group whose lessons left fill every slot it has open from h on must take a lesson at h. Nothing
    // that the groups between g and it place at h frees a teacher, a classroom or a room of a type, and its own
    // items stay as they are until its turn; so when none of its items fits at h now, none will at its turn,
    // and every way on from the current position fails at that group's look-ahead.
    // Whether a later group must take a lesson at h depends only on its own lessons placed before h, as at the
    // later positions of the slot nothing is placed yet: it is kept while the search stays at h, as the second
    // pass's order keeps its parts.
    if (strandSlot_ != h || !keepOrderParts_ || mustTakeKnown_.size() != static_cast<size_t>(d_.GroupCount) + 1) {
        strandSlot_ = h;
        if (++strandEpoch_ == std::numeric_limits<int>::max() ||
            mustTakeKnown_.size() != static_cast<size_t>(d_.GroupCount) + 1) {
            strandEpoch_ = 1;
            mustTakeKnown_.assign(d_.GroupCount + 1, 0);
            mustTake_.assign(d_.GroupCount + 1, 0);
        }
    }
    const int next = nextSlot(geo_, h);
    for (int gy = g + 1; gy <= d_.GroupCount; ++gy) {
        if (mustTakeKnown_[gy] != strandEpoch_) {
            mustTakeKnown_[gy] = strandEpoch_;
            mustTake_[gy] = d_.GroupOpen(gy, h) != 0 && groupNeed(gy) > d_.GroupAhead(gy, next);
        }
        if (!mustTake_[gy]) continue;
        // The item that fitted last time is asked first: as the groups before this one fill the slot it usually
        // still fits, and whether any item fits does not depend on which is asked first.
        int& known = fitting_[gy];
        bool any = known != 0 && fits(known, h);
        for (int j = 1; j <= d_.GroupItems(gy, 0) && !any; ++j)
            if (fits(d_.GroupItems(gy, j), h)) any = true, known = d_.GroupItems(gy, j);
        if (!any) return gy;
    }
    return 0;
}

RunEnd Builder::Search() {
    line(QStringLiteral("Подготовка данных успешно завершена."));
    line(QStringLiteral("Идет расчет основного расписания."));
    lowered_.assign(d_.GroupSlot.size(), 0);
    shortItems_.assign(d_.DeficitTeachers.size(), 0);
    counts_ = SearchCounts{};
    makeGroupNeed();
    fitting_.assign(d_.GroupCount + 1, 0);
    orderSlot_ = 0;
    strandSlot_ = 0;
    const int G = d_.GroupCount, S = geo_.CycleSlots, L = geo_.DayLessons;
    int& g = geo_.CurGroup;
    int& h = geo_.CurSlot;
    g = 0;
    h = 1;
    int k = 1, jumpSlot = 0, jumpGroup = 0;
    // The first pass tries each position's choices in the weekly rotation. Where the lists' order leads it into
    // dead ends that stepping back cannot get out of, it gives up after its share of positions and the search
    // starts over from the tables as they were, trying at every position first what the tightest groups and
    // teachers need. The same happens when the first pass ends at the failure exit: its jumps clear positions
    // without trying their other choices, and the end of a day may find no slot to go back to, so a failure in
    // one order does not prove that the other fails too. The second pass steps back and jumps as the first; it
    // changes only the order of each position's choices. The failure counters go on counting over both.
    pass_ = 1;
    const qint64 firstPassLimit = firstPassLimit_ >= 0 ? firstPassLimit_ : 10LL * G * S;
    // When the second pass gets stuck as well, the repair search (repair.cpp) takes turns with it: a turn of
    // steps, then as many positions of the second pass as before, then a turn twice as long, and so on. The
    // second pass alone can end at the failure exit; before it does, the repair has one more turn.
    const qint64 repairAfter = repairAfter_ >= 0 ? repairAfter_ : 10LL * G * S;
    qint64 repairAt = -1, repairBudget = 0;
    repair_.reset();
    const WorkData start = d_;
    start_ = &start;
    placedNow_ = bestPlaced_ = 0;
    bestFrom_ = BestFrom::Tables;
    inRepair_ = false;
    // The start tables live as long as this call: a question after it has nothing to put back.
    struct Forget {
        const WorkData*& start;
        ~Forget() { start = nullptr; }
    } forget{start_};
    const auto startOver = [&]() {
        counts_.startedOver = 1;
        counts_.firstPass = counts_.positions;
        restoreTables(start);
        orders_.assign(static_cast<size_t>(G + 1) * (S + 1) * (d_.MaxGroupRows + 1), 0);
        pass_ = 2;
        g = 0;
        h = 1;
        repairAt = counts_.positions + repairAfter;
        for (int x = 1; x <= d_.ItemCount; ++x) repairBudget += std::max(d_.Items(ItemLeft, x), 0);
        repairBudget *= 20;
    };
    RunEnd repaired = RunEnd::Placed;
    const auto n = [this](int gg) { return d_.GroupItems(gg, 0); };
    const auto left = [this](int x) { return d_.Items(ItemLeft, x); };
    const auto filled = [&](int gg, int hh) { return d_.GroupOpen(gg, hh) != 0 && n(gg) >= 1; };
    const auto item = [this](int gg, int hh, int ln) {
        const int p = d_.groupSlot(gg, hh, ln);
        return p > 0 ? d_.GroupItems(gg, p) : 0;
    };
    enum class Go { Top, LookAhead, Advance, Try, Back, Jump, Fail, Stop };
    // One position back (the previous group, or the last group of the previous slot); false before slot 1.
    const auto previous = [&]() {
        if (--g >= 1) return true;
        if (h == 1) return false;
        h_minus(geo_);
        g = G;
        return true;
    };
    // Clears a filled position; the list position that was on line 0, n + 1 when it was empty.
    const auto clear = [&]() {
        geo_.CurDay = dayOfSlot(geo_, h);
        if (d_.groupSlot(g, h, 1) != 0) remove(1);
        const int p = d_.groupSlot(g, h, 0);
        if (p == 0) return n(g) + 1;
        remove(0);
        return p;
    };

    const auto endOfDay = [&]() {
        geo_.CurDay = dayOfSlot(geo_, h);
        const int e = nextDay(geo_, geo_.CurDay);
        int shortfall = 0;
        d_.DeficitTeachers[0] = 0;
        for (int i = 1; i <= n(g); ++i) {
            const int x = d_.GroupItems(g, i);
            if (left(x) <= d_.ItemDayAhead(x, e)) continue;
            d_.DeficitTeachers[++d_.DeficitTeachers[0]] = d_.Items(ItemTeacher, x);
            shortItems_[d_.DeficitTeachers[0]] = i;
            shortfall += left(x) - d_.ItemDayAhead(x, e);
            d_.ItemFails[x] += 1;
            if (!TimeCheck()) return Go::Stop;
        }
        if (shortfall <= 0) return Go::LookAhead;
        // The latest earlier slot from which the short lessons could be given room: a slot where a short item's
        // teacher is free, or teaches something that can wait. That slot may still be no use to the item: its
        // position may already have tried the item in its choices, or the teacher, a classroom or the day's cap
        // may stay taken by what the jump does not clear. Jumping there only walks through the position's other
        // choices and steps back one position at a time, so the slot where a short item can really go once the
        // jump has cleared the positions behind it is preferred; the first kind remains for when there is none.
        Geometry scan = geo_;
        jumpSlot = 0;
        int anyShort = shortfall, anySlot = 0;
        for (;;) {
            const int hh = scan.CurSlot, x0 = item(g, hh, 0);
            if (d_.GroupOpen(g, hh) != 0 && (x0 == 0 || left(x0) < d_.ItemDayAhead(x0, e))) {
                bool any = false;
                for (int j = 1; j <= d_.DeficitTeachers[0]; ++j) {
                    const int t = d_.DeficitTeachers[j], y = d_.TeacherSlot(t, hh);
                    if ((y != 0 && left(y) < d_.ItemDayAhead(y, e)) || (y == 0 && d_.TeacherOpen(t, hh) != 0)) {
                        if (!any && anySlot == 0 && --anyShort == 0) anySlot = hh;
                        any = true;
                        if (takesAfterJump(shortItems_[j], g, hh)) {
                            if (--shortfall == 0) jumpSlot = hh;
                            break;
                        }
                    }
                }
            }
            if (jumpSlot != 0 || hh == 1) break;
            h_minus(scan);
        }
        if (jumpSlot == 0) jumpSlot = anySlot;
        if (jumpSlot == 0) return Go::Fail;
        jumpGroup = g;
        ++counts_.dayJumps;
        return Go::Jump;
    };

    const auto teacherJump = [&](int t, int ahead) {
        jumpGroup = 0;
        jumpSlot = ahead;
        geo_.CurDay = dayOfSlot(geo_, h);
        for (int gg = g; gg >= 1; --gg) {
            if (jumpGroup >= gg) {
                jumpSlot = h;
                ++counts_.teacherJumps;
                return Go::Jump;
            }
            for (int j = 1; j <= n(gg); ++j) {
                const int x = d_.GroupItems(gg, j), a = d_.Items(ItemRoom, x), type = d_.Items(ItemType, x);
                if (d_.Items(ItemTeacher, x) != t) continue;
                if (a > 0 && (d_.RoomSlot(a, h) > 0 || d_.RoomOpen(a, h) == 0)) continue;
                if (d_.TypeFreeRooms(type, h) > 0) {
                    if (d_.GroupOpen(gg, h) != 0) jumpGroup = std::max(jumpGroup, gg);
                    continue;
                }
                for (int other = gg; other >= 1; --other) {
                    const int y0 = item(other, h, 0), y1 = item(other, h, 1);
                    if ((y0 != 0 && d_.Items(ItemType, y0) == type) || (y1 != 0 && d_.Items(ItemType, y1) == type)) {
                        jumpGroup = std::max(jumpGroup, other);
                        break;
                    }
                }
            }
        }
        if (lastTurnTargets_ && jumpGroup >= 1) {
            jumpSlot = h;
            ++counts_.teacherJumps;
            return Go::Jump;
        }
        ++g;
        return Go::Back;
    };

    // Lessons that the groups after g can still take at slot h among the items `of` selects, at most `cap`;
    // a group takes at most two (line 0 and its partner on line 1). Until those groups have had their turn the
    // slot is not lost to a teacher, classroom or type, so the look-ahead counts it; leaving it out would
    // demand that the first group at every slot take what a later group could, and throw away every
    // timetable in which a later group does.
    const auto laterAtSlot = [&](const auto& of, int cap) {
        int count = 0;
        for (int gy = g + 1; gy <= G && count < cap; ++gy) {
            if (d_.GroupOpen(gy, h) == 0) continue;
            for (int j = 1, mine = 0; j <= n(gy) && mine < 2; ++j) {
                const int y = d_.GroupItems(gy, j);
                if (!of(y) || !fits(y, h)) continue;
                ++mine;
                ++count;
            }
        }
        return std::min(count, cap);
    };
    const auto oneIf = [](bool open) { return open ? 1 : 0; };

    const auto lookAhead = [&]() {
        const int next = nextSlot(geo_, h);
        if (groupNeed(g) > d_.GroupAhead(g, next)) {
            ++g;
            return Go::Back;
        }
        // A teacher free at h takes at most one lesson there: whether a later group can still give him one is
        // asked of his own items, not of every item of every later group.
        const auto laterForTeacher = [&](int t) {
            if (d_.TeacherSlot(t, h) != 0) return 0;
            for (int j = 1; j <= d_.TeacherItems(t, 0); ++j) {
                const int y = d_.TeacherItems(t, j), gy = d_.Items(ItemGroup, y);
                if (gy > g && gy <= G && d_.GroupOpen(gy, h) != 0 && fits(y, h)) return 1;
            }
            return 0;
        };
        for (int j = 1; j <= d_.GroupTeachers(g, 0); ++j) {
            const int t = d_.GroupTeachers(g, j);
            const int ahead = d_.TeacherAhead(t, next);
            if (d_.TeacherDemand[t] <= ahead || d_.TeacherDemand[t] <= ahead + laterForTeacher(t)) continue;
            d_.TeacherFails[t] += 1;
            if (!TimeCheck()) return Go::Stop;
            return teacherJump(t, next);
        }
        for (int j = 1; j <= d_.GroupRooms(g, 0); ++j) {
            const int a = d_.GroupRooms(g, j);
            const int ahead = d_.RoomAhead(a, next);
            const auto inRoom = [&](int y) { return d_.Items(ItemRoom, y) == a; };
            if (d_.RoomDemand[a] <= ahead ||
                d_.RoomDemand[a] <= ahead + laterAtSlot(inRoom, oneIf(d_.RoomSlot(a, h) == 0)))
                continue;
            d_.RoomFails[a] += 1;
            if (!TimeCheck()) return Go::Stop;
            ++g;
            return Go::Back;
        }
        for (int j = 1; j <= d_.GroupTypes(g, 0); ++j) {
            const int t = d_.GroupTypes(g, j);
            const int ahead = d_.TypeAhead(t, next);
            const auto ofType = [&](int y) { return d_.Items(ItemType, y) == t; };
            if (d_.TypeDemand[t] <= ahead || d_.TypeDemand[t] <= ahead + laterAtSlot(ofType, d_.TypeFreeRooms(t, h)))
                continue;
            d_.TypeFails[t] += 1;
            if (!TimeCheck()) return Go::Stop;
            ++g;
            return Go::Back;
        }
        // A later group left without a lesson it must take here: as when its own choices run out, the time
        // limit is checked before stepping back.
        if (strandedGroup(g, h) != 0) {
            if (!TimeCheck()) return Go::Stop;
            ++g;
            return Go::Back;
        }
        return Go::Advance;
    };

    const auto tryFrom = [&]() {
        if (d_.GroupOpen(g, h) == 0) return Go::Top;
        const int nn = n(g);
        bool taken = false;
        for (; k <= nn + 1; ++k) {
            const int p = choiceList(g, h, k);
            if (p > nn) {
                taken = true;
                break;
            }
            const int x = d_.GroupItems(g, p);
            if (!fits(x, h)) continue;
            place(x, p, 0);
            taken = true;
            if (const int q = d_.Items(ItemSubgroup, x) == 1 ? partnerAt(g, x, p, h) : 0; q > 0)
                place(d_.GroupItems(g, q), q, 1);
            break;
        }
        if (nn < 1 || taken) return Go::Top;
        if (!TimeCheck()) return Go::Stop;
        return Go::Back;
    };

    const auto stepBack = [&]() {
        do {
            if (!previous()) return Go::Fail;
        } while (!filled(g, h));
        ++counts_.stepBacks;
        geo_.CurDay = dayOfSlot(geo_, h);
        if (d_.groupSlot(g, h, 1) != 0) {
            remove(1);
            return Go::Top;
        }
        int p = d_.groupSlot(g, h, 0);
        if (p == 0)
            p = n(g) + 1;
        else
            remove(0);
        k = listChoice(g, h, p) + 1;
        return Go::Try;
    };

    const auto jumpBack = [&]() {
        for (bool first = true;; first = false) {
            if (!first && !previous()) return Go::Fail;
            if (!filled(g, h)) continue;
            const int p = clear();
            if (h == jumpSlot && g == jumpGroup) {
                k = listChoice(g, h, p) + 1;
                return Go::Try;
            }
        }
    };

    for (Go go = Go::Top;;) {
        switch (go) {
            case Go::Top: go = g == 0 ? Go::Advance : h % L == 0 ? endOfDay() : Go::LookAhead; break;
            case Go::LookAhead: go = lookAhead(); break;
            case Go::Advance:
                if (pass_ == 1 && counts_.positions >= firstPassLimit) startOver();
                if (pass_ == 2 && counts_.positions >= repairAt) {
                    if (repairTurn(start, repairBudget, repaired)) return repaired;
                    repairAt = counts_.positions + repairAfter;
                    repairBudget *= 2;
                }
                if (++g > G) {
                    h_plus(geo_);
                    g = 1;
                }
                if (h > S) return RunEnd::Placed;
                geo_.CurDay = dayOfSlot(geo_, h);
                k = 1;
                ++counts_.positions;
                if (pass_ == 2 && filled(g, h)) {
                    tightestOrder(g, h, storedOrder(g, h));
                    orderStored(g, h);
                }
                go = Go::Try;
                break;
            case Go::Try: go = tryFrom(); break;
            case Go::Back: go = stepBack(); break;
            case Go::Jump: go = jumpBack(); break;
            case Go::Fail:
                if (pass_ == 2) {
                    if (repairTurn(start, repairBudget, repaired)) return repaired;
                    return failureExit();
                }
                startOver();
                go = Go::Advance;
                break;
            case Go::Stop: return stopEnd_;
        }
    }
}

}  // namespace planner
