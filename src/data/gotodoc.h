#pragma once
// Opening a timetable board at the lesson of a journal row: the board's per-user view settings are
// written so that they describe the lesson (its object, week or date, lesson row and subgroup line),
// and the main window is asked for a new board, which reads them while it loads.
class QTreeWidget;

// The main window's command that opens a new board; set by the shell at start-up. Unset, no board opens.
inline void (*LoadNewDocHook)() = nullptr;

// For the selected row of a journal list (sub-items: 2 date or " Нед" label, 3 lesson, 4 teacher,
// 5 group, 6 subgroup, 8 classroom). Does nothing for an empty list or when no row is selected; when the
// object list cannot be read nothing is written and no board is asked for.
void GoToDoc(QTreeWidget* lv);
