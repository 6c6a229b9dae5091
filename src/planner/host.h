#pragma once
// What an automatic timetabling engine needs of the window that runs it, and the group scope it works on.
// The engines are windowless: the main-timetable dialog passes its scope and itself as the host; a test
// passes a host of its own and scripts the questions through platform/ui.
#include <QList>
#include <QString>

namespace planner {

// The groups a run or a deletion is restricted to.
struct Scope {
    int ScopeKind = 0;       // 0 every group, 1 the groups of the chosen specialties, 2 the chosen groups
    int ScopeCount = 0;      // the number of chosen ids
    QList<qint32> ScopeIDs;  // the chosen ids in positions 1..ScopeCount; position 0 holds none

    // Whether a group of this key and specialty lies in the scope.
    bool covers(qint32 idg, qint32 ido) const;
};

class Host {
public:
    virtual ~Host() = default;
    // Appends one line to the run's protocol; a non-zero `useTerm` passes it through the terminology first.
    virtual void AddProtocolLine(const QString& line, int useTerm) = 0;
    // A message box or question of the run; returns the button pressed. Goes through platform/ui.
    virtual int Ask(const QString& text, int style);
    // Milliseconds on a clock that only moves forwards. Limits are measured on it as elapsed time, so a
    // run that passes midnight keeps them.
    virtual qint64 Clock();
};

}  // namespace planner
