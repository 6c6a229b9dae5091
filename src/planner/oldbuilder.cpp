#include "planner/oldbuilder.h"

namespace planner {

OldBuilder::OldBuilder(int DoSost, int VerOsR, const Scope& scope, Host& host) : Builder(DoSost, VerOsR, scope, host) {
    // A second subgroup takes line 1 beside the first; there is no third line.
    subgroupLimit_ = 2;
    subgroupsFirst_ = false;
}

RunEnd OldBuilder::afterPreparation() {
    Availability();
    const RunEnd capacities = Capacities();
    if (capacities != RunEnd::Prepared) return capacities;
    line(QStringLiteral("Подготовка данных успешно завершена."));
    line(QStringLiteral("Идет расчет основного расписания."));
    return Placement();
}

RunEnd OldBuilder::Placement() { return RunEnd::Prepared; }

RunEnd s3_old(int DoSost, int VerOsR, const Scope& scope, Host& host) {
    OldBuilder b(DoSost, VerOsR, scope, host);
    return b.Run();
}

}  // namespace planner
