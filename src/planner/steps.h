#pragma once
// The pure steps of the placement: the visit order of the slots, the weekly rotation of a position's
// choices, the order of a group's list and the per-day cap. They work on the run's arrays only.
#include "planner/workdata.h"

namespace planner {

// The slot after and before `CurSlot` in the visit order: each weekday through all weeks of the cycle,
// then the next weekday. `h_minus` is the exact inverse of `h_plus`; from CycleSlots + 1 it comes back to
// the last slot.
void h_plus(Geometry& geo);
void h_minus(Geometry& geo);
// The weeks of the cycle.
inline int weeksOf(const Geometry& geo) { return geo.WeekSlots > 0 ? geo.CycleSlots / geo.WeekSlots : 1; }
// The slot after h, without moving the cursor. Inline, as nextDay: the second pass asks them for every group and
// teacher it counts.
inline int nextSlot(const Geometry& geo, int h) {
    const int kn = weeksOf(geo), L = geo.DayLessons, W = geo.WeekSlots, S = geo.CycleSlots;
    if (kn == 1 || h % L != 0 || h >= S) return h + 1;
    if (h <= (kn - 1) * W) return h + W - L + 1;
    return h + 1 - (kn - 1) * W;
}
// The slot before h, without moving the cursor: the inverse of nextSlot. Inline: a day jump's scan back asks it
// at every slot it passes.
inline int previousSlot(const Geometry& geo, int h) {
    const int kn = weeksOf(geo), L = geo.DayLessons, W = geo.WeekSlots, S = geo.CycleSlots;
    if (kn > 1 && (h - 1) % L == 0 && h <= S) return h > W ? h - W + L - 1 : h + (kn - 1) * W - 1;
    return h - 1;
}
// The day of slot h (1..CycleDays).
inline int dayOfSlot(const Geometry& geo, int h) { return (h - 1) / geo.DayLessons + 1; }
// The day that follows day d in the visit order; the last day of the cycle is followed by weekday 2 of
// week 1 (with one week: CycleDays + 1).
inline int nextDay(const Geometry& geo, int d) {
    const int kn = weeksOf(geo), dn = geo.CycleDays / kn;
    return d <= (kn - 1) * dn ? d + dn : d - (kn - 1) * dn + 1;
}
// The day before day d in the visit order.
int previousDay(const Geometry& geo, int d);

// The list position (1..n + 1, n + 1 the empty choice) that choice k tries, when the position had list
// position b (0 none) one week earlier; in the first week b is 1, so choice k tries position k.
// Both are asked at every position the search enters or steps back to: defined here, so that it inlines them.
inline int choicePosition(int k, int n, int b) {
    int p = k + b - 1;
    if (p > n + 1) p -= n + 1;
    if (p < 1) p += n + 1;
    return p;
}
// The choice that gives list position p: the inverse of choicePosition.
inline int positionChoice(int p, int n, int b) {
    int k = p - b + 1;
    if (k <= 0) k += n + 1;
    if (k > n + 1) k -= n + 1;
    return k;
}

// Puts group g's list in search order: subgroup runs first, then the whole-group items by their teacher's
// demand, largest first, ties in list order.
void OrderGroupList(WorkData& d, int g);

// The cap of lessons per day of an item whose lessons spread evenly give `spread` a day: raised by
// `urprDay` 1..3, the whole day from 4 on, never above the day.
int DayCap(int spread, int dayLessons, int urprDay);

}  // namespace planner
