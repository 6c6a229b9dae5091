// The small pure steps of the placement: slot and day stepping, the weekly rotation of a position's choices, a
// group list's order and the per-day cap. The search that uses them is in search.cpp.
#include "planner/steps.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace planner {

void h_plus(Geometry& geo) { geo.CurSlot = nextSlot(geo, geo.CurSlot); }

void h_minus(Geometry& geo) { geo.CurSlot = previousSlot(geo, geo.CurSlot); }

int previousDay(const Geometry& geo, int d) {
    const int kn = weeksOf(geo), dn = geo.CycleDays / kn;
    if (kn == 1) return d - 1;
    return d > dn ? d - dn : d + dn * (kn - 1) - 1;
}

void OrderGroupList(WorkData& d, int g) {
    const int n = d.GroupItems(g, 0), P = d.MaxPgg;
    const auto item = [&](int k) -> int& { return d.GroupItems(g, k); };
    // Subgroup runs: every subgroup but the last as it comes; the last one only behind an entry of the
    // same subject, unless the attempt before found nothing.
    int pos = 1, m = 0, s0 = 0;
    if (P > 0) {
        do {
            for (int s = 1; s <= P; ++s) {
                ++m;
                for (int k = pos; k <= n; ++k) {
                    const int x = item(k);
                    if (d.Items(ItemSubgroup, x) != s) continue;
                    if (!(s < P || d.Items(ItemSubject, x) == s0 || m > 1)) continue;
                    std::swap(item(k), item(pos));
                    s0 = d.Items(ItemSubject, x);
                    ++pos;
                    m = 0;
                    break;
                }
            }
        } while (m < P + 1);
    }
    // The search pairs a subgroup-1 entry only with an entry of its subject that follows it within P places. When
    // a subject is taught to subgroup 1 and to several further subgroups, the runs above can put a further
    // subgroup's entry ahead of its subject's subgroup-1 entry or out of its reach, and such lessons never share a
    // slot. Then the subgroup entries are put in subject order instead: each subject where it first comes, its
    // subgroup-1 entries first, the further subgroups behind them in subgroup order.
    const auto reachable = [&]() {
        for (int k = 1; k < pos; ++k) {
            const int x = item(k);
            if (d.Items(ItemSubgroup, x) < 2) continue;
            bool first = false, reached = false;
            for (int j = 1; j < pos && !reached; ++j) {
                const int y = item(j);
                if (d.Items(ItemSubgroup, y) != 1 || d.Items(ItemSubject, y) != d.Items(ItemSubject, x)) continue;
                first = true;
                reached = j < k && k <= j + P;
            }
            if (first && !reached) return false;
        }
        return true;
    };
    if (pos > 2 && !reachable()) {
        std::vector<int> subjects;
        for (int k = 1; k < pos; ++k)
            if (const int s = d.Items(ItemSubject, item(k));
                std::find(subjects.begin(), subjects.end(), s) == subjects.end())
                subjects.push_back(s);
        const auto rank = [&](int x) {
            return std::make_pair(
                std::find(subjects.begin(), subjects.end(), d.Items(ItemSubject, x)) - subjects.begin(),
                d.Items(ItemSubgroup, x));
        };
        std::stable_sort(&item(1), &item(1) + (pos - 1), [&](int a, int b) { return rank(a) < rank(b); });
    }
    // The rest by the teacher's demand, largest first; equal demands keep their order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = pos; k < n; ++k)
            if (d.TeacherDemand[d.Items(ItemTeacher, item(k))] < d.TeacherDemand[d.Items(ItemTeacher, item(k + 1))]) {
                std::swap(item(k), item(k + 1));
                swapped = true;
            }
    }
}

int DayCap(int spread, int dayLessons, int urprDay) {
    int cap = spread;
    if (urprDay > 0) cap = urprDay < 4 ? cap + urprDay : dayLessons;
    return std::min(cap, dayLessons);
}

}  // namespace planner
