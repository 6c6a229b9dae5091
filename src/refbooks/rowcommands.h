#pragma once
// The reference book window's commands that change rows of the database: deleting the selected rows under
// the rules of the table, linking workload rows into a stream or unlinking them, and copying workload rows or
// lesson times to other groups. Each works on the list it is handed (Спр or Спр2) as it stands, asks its
// questions through platform/ui and writes in one transaction per deleted row, per link or unlink and per
// copy run, so a failure or a kill leaves the database as it was before that step.
#include <QList>
#include <optional>

class frmSPRAV;
class QTreeWidget;

// Deletes the selected rows of `list` (the Delete key and keyDel).
void DelRows(frmSPRAV& w, QTreeWidget* list);
// Links the selected workload rows into one stream, or detaches them from theirs (Ctrl+Delete, keyNagrLock).
void LinkNagr(frmSPRAV& w, QTreeWidget* list);
// Copies the selected workload rows or lesson times to the groups or subgroups chosen in the multi-level
// chooser (keyCopyTo).
void CopyToGroups(frmSPRAV& w, QTreeWidget* list);

// ---- The copy itself, without chooser or questions ----

// Appends copies of the workload rows `keys` for the choice (`tip` 1 specialties, 2 groups, 3 subgroup
// numbers; ids in elements 1..kol), each row skipping its own group or subgroup; with `link` each source and
// its copies share one stream. Copies start with no placed or done figures; each target group's practice
// days and planned lessons are recounted once, after its rows. Returns the rows written. Throws on a
// database error; the caller holds the transaction.
int CopyWorkloadRows(const QList<qint32>& keys, int tip, qint32 kol, const QList<qint32>& ids, bool link);
// Copies the lesson times `lessons` of `group` to the chosen groups (levels 1 and 2): a group that has the
// lesson number gets its time text overwritten, another gets a new row. Returns the rows written or
// overwritten; none without a group. Throws on a database error; the caller holds the transaction.
int CopyLessonTimes(const QList<qint32>& lessons, std::optional<qint32> group, int tip, qint32 kol,
                    const QList<qint32>& ids);

// A number for a new stream: the first candidate that no workload row carries as its stream number, else one
// above every row key and stream number in use.
qint32 FreeStreamNumber(const QList<qint32>& candidates);

// Plugs the commands into the reference book window's hooks.
void InstallRowCommands();
