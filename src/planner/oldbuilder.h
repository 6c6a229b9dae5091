#pragma once
// The two-subgroup builder, `s3_old`: the builder a new database uses. It places the lessons of the whole
// group and of subgroups 1 and 2 only; rows of a higher subgroup are no items, whatever the settings allow.
// Its run frame, numbering, calendar, bans, capacities, feasibility test and exits are those of the builder
// for any number of subgroups; its items are numbered in key order and it places them its own way.
#include "planner/builder.h"

namespace planner {

class OldBuilder : public Builder {
public:
    OldBuilder(int DoSost, int VerOsR, const Scope& scope, Host& host);

    // The placement: the search over two lines per cell, the subgroup post-pass, the classrooms and the save.
    // Entered once the feasibility test has passed; until it is built the run ends here and nothing is
    // written.
    RunEnd Placement();

protected:
    RunEnd afterPreparation() override;
};

RunEnd s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host);

}  // namespace planner
