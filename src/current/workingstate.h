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

// A file the user opened, at the start or by a file command: its working state loaded and the lessons beyond the
// norm flagged. The one way every opening loads a file.
void LoadOpenedFile();

// After the open file was closed and opened again under another name: rsRasp and rsLast (on its last row, what this
// run wrote still undoable) on the new connection, the settings limits read again; nothing is recounted.
void ReopenWorkingRecords();

// Flags the lessons beyond the norm of project 1 for every workload row the file holds (its keys need not run from 1
// without gaps, as they do in a freshly built sample).
void MarkBeyondNorm();
