#include "planner/oldbuilder.h"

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

RunEnd s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host) {
    OldBuilder b(DoSost, VerOsR, scope, host);
    return b.Run();
}

}  // namespace planner
