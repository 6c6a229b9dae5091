#pragma once
// The working state of an opened database file: what every window reads from the mirror and the long-lived record
// sets once a file is open.

// The settings dialog, shown modally when the per-user setting RD_Dial is 1. The settings window installs it; until
// then nothing is shown.
using OptionsDialogHook = void (*)();
void setOptionsDialogHook(OptionsDialogHook hook);

// On DB, already open: loads the settings limits into the mirror (with their clamps), opens rsRasp and rsLast (on its
// first row, nothing of an earlier run undoable), checks the working date, writes the start-up view settings of the
// first board, rebuilds the days off and recounts the workload figures, and shows the settings dialog on request.
// Throws the database's error when it fails.
void LoadWorkingState();

// The start's first window shows none of the current timetable's totals, and counting them is most of the loading
// of a large file: DeferTotalsOfNextLoad(true) makes the next LoadWorkingState leave them owed (each row's period
// is still given, for the hours per week), unless it shows the settings dialog. SettleOwedTotals counts what is
// owed (nothing when nothing is); the start calls it once the main window is painted, and whatever shows totals
// before then calls it first. DeferTotalsOfNextLoad(false) takes back a request no loading used.
void DeferTotalsOfNextLoad(bool defer);
bool TotalsOwed();
void SettleOwedTotals();

// A file the user opened, at the start or by a file command: its working state loaded and the lessons beyond the
// norm flagged. The one way every opening loads a file.
void LoadOpenedFile();

// After the open file was closed and opened again under another name: rsRasp and rsLast (on its last row, what this
// run wrote still undoable) on the new connection, the settings limits read again; nothing is recounted.
void ReopenWorkingRecords();

// Flags the lessons beyond the norm of project 1 for every workload row the file holds (its keys need not run from 1
// without gaps, as they do in a freshly built sample).
void MarkBeyondNorm();
