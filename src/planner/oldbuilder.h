#pragma once
// The two-subgroup builder, `s3_old`: the builder a new database uses. It places the lessons of the whole
// group and of subgroups 1 and 2 only; rows of a higher subgroup are no items, whatever the settings allow.
// Its run frame, numbering, calendar, bans, capacities, feasibility test and exits are those of the builder
// for any number of subgroups; its items are numbered in key order and it places them its own way: a
// subgroup-2 lesson joins a subgroup-1 lesson only when it stands right behind it in the list, a pair of
// subgroup lessons takes as many of the group's slots as the larger of them, and a teacher short of slots
// takes the search back to a group found in any turn of the target search. What follows the search (the
// subgroup post-pass, the classrooms and the one-transaction save) is the shared run's.
#include "planner/builder.h"

namespace planner {

class OldBuilder : public Builder {
public:
    OldBuilder(int DoSost, int VerOsR, const Scope& scope, Host& host);

protected:
    int partnerPosition(int g, int x, int p) const override;
    bool pairsFit() override;

private:
    // The slots group g needs at least by this builder's pairing: each subgroup-2 row shares slots only with the
    // subgroup-1 row right before it in the list, as many as the smaller of their lessons left.
    int ownSlotsNeeded(int g) const;
    // Puts group g's subgroup rows in the order that gives the most shared slots: the subgroup-1 rows in their
    // order, each followed by the subgroup-2 row of its subject (another teacher) that shares the most with it.
    void orderPairs(int g);
};

RunEnd s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host);

}  // namespace planner
