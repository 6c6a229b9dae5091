#pragma once
// The rules of the reference tables that the record editor's save runs after its generic checks: one table
// of rules per table kind (workload rows, students, groups, classrooms, timetable projects, holidays, lesson
// times), each rule showing its own message and putting the focus on its field when it refuses. After a
// workload row of a stream is stored, the stream's common fields go to its other rows.
class frmSD1;

// Hangs the rules into the editor's save.
void InstallRecordRules();

// The rules of the row's table in order; false when one of them has ended the save.
bool CheckRecordRules(frmSD1& ed);

// After a workload row is stored: when it was edited (not new, not a copy) and belongs to a stream, its
// common fields go to the stream's other rows, each recounted, all in one transaction; then the user is told.
void PropagateStream(frmSD1& ed, bool editing);
