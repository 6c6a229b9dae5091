// The two-subgroup builder's own placement rules: pairing a subgroup-2 lesson with the subgroup-1 lesson before
// it, the slots a pair takes, and the entry `s3_old`. Everything else of its run is the shared builder's.
#include "planner/oldbuilder.h"

#include <algorithm>
#include <vector>

#include "data/lists.h"
#include "data/utils.h"

namespace planner {

OldBuilder::OldBuilder(int DoSost, int VerOsR, const Scope& scope, Host& host) : Builder(DoSost, VerOsR, scope, host) {
    // A second subgroup takes line 1 beside the first; there is no third line.
    subgroupLimit_ = 2;
    subgroupsFirst_ = false;
    lastTurnTargets_ = true;
    anyPartner_ = false;
}

int OldBuilder::partnerPosition(int g, int x, int p) const {
    const int q = p + 1;
    if (q > d_.GroupItems(g, 0)) return 0;
    const int y = d_.GroupItems(g, q);
    return d_.Items(ItemSubgroup, y) == 2 && d_.mayPartner(x, y) ? q : 0;
}

int OldBuilder::ownSlotsNeeded(int g) const {
    const int n = d_.GroupItems(g, 0);
    std::vector<char> paired(n + 2, 0);
    int needed = 0;
    for (int k = 1; k <= n; ++k) {
        const int x = d_.GroupItems(g, k), left = std::max(d_.Items(ItemLeft, x), 0);
        if (paired[k]) continue;
        if (d_.Items(ItemSubgroup, x) == 1)
            if (const int q = partnerPosition(g, x, k); q > 0) {
                paired[q] = 1;
                needed += std::max(left, std::max(d_.Items(ItemLeft, d_.GroupItems(g, q)), 0));
                continue;
            }
        needed += left;
    }
    return needed;
}

void OldBuilder::orderPairs(int g) {
    const int n = d_.GroupItems(g, 0);
    std::vector<int> positions, firsts, seconds;
    for (int k = 1; k <= n; ++k) {
        const int x = d_.GroupItems(g, k), sub = d_.Items(ItemSubgroup, x);
        if (sub == 0) continue;
        positions.push_back(k);
        (sub == 1 ? firsts : seconds).push_back(x);
    }
    const auto left = [this](int x) { return std::max(d_.Items(ItemLeft, x), 0); };
    // The pairs by what they share, largest first (ties in list order), each row in one pair at most.
    struct Pair {
        int shared, a, b;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < firsts.size(); ++i)
        for (size_t j = 0; j < seconds.size(); ++j)
            if (d_.mayPartner(firsts[i], seconds[j]) && d_.Items(ItemSubgroup, seconds[j]) == 2)
                if (const int shared = std::min(left(firsts[i]), left(seconds[j])); shared > 0)
                    pairs.push_back({shared, static_cast<int>(i), static_cast<int>(j)});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.shared > b.shared; });
    std::vector<int> partnerOf(firsts.size(), -1);
    std::vector<char> taken(seconds.size(), 0);
    for (const Pair& p : pairs)
        if (partnerOf[p.a] < 0 && !taken[p.b]) {
            partnerOf[p.a] = p.b;
            taken[p.b] = 1;
        }
    std::vector<int> order;
    for (size_t i = 0; i < firsts.size(); ++i) {
        order.push_back(firsts[i]);
        if (partnerOf[i] >= 0) order.push_back(seconds[partnerOf[i]]);
    }
    for (size_t j = 0; j < seconds.size(); ++j)
        if (!taken[j]) order.push_back(seconds[j]);
    for (size_t k = 0; k < positions.size(); ++k) d_.GroupItems(g, positions[k]) = order[k];
}

bool OldBuilder::pairsFit() {
    bool fit = true;
    for (int g = 1; g <= d_.GroupCount; ++g) {
        // A list that lets the group's lessons fit is kept as it is; only one that cannot is put in pair order.
        if (ownSlotsNeeded(g) <= d_.GroupAhead(g, 1)) continue;
        orderPairs(g);
        const int needed = ownSlotsNeeded(g);
        if (needed <= d_.GroupAhead(g, 1)) continue;
        line(QStringLiteral("Для ") + Term(QStringLiteral("группы")) + u' ' +
             GetNaim(ListGroups, d_.GroupIDG[g]).toString() + QStringLiteral(" в нагрузке установлено ") +
             QString::number(needed) + QStringLiteral(" занятий ") + weeksPhrase() +
             QStringLiteral(", с учетом выбранных параметров допустимо ") + QString::number(d_.GroupAhead(g, 1)) +
             QStringLiteral(" занятий."));
        line(Term(QStringLiteral("При составлении расписания по двум подгруппам занятие второй подгруппы проходит "
                                 "одновременно только с одной строкой нагрузки первой подгруппы того же предмета "
                                 "(у другого преподавателя). Объедините строки второй подгруппы по предмету или "
                                 "составляйте расписание по нескольким подгруппам: Сервис->Параметры->Расписание->"
                                 "Составлять расписание по нескольким подгруппам (>2)")));
        fit = false;
    }
    return fit;
}

RunEnd s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host) {
    OldBuilder b(DoSost, VerOsR, scope, host);
    return b.Run();
}

}  // namespace planner
