#pragma once
// Undo and Redo over the change journal: each takes one group of journal rows back or applies it
// again, recounts the workload figures the lessons touched, and moves the journal position.

// Takes back the newest group still in effect.
void UndoLast();
// Applies again the group that follows the journal position.
void RedoLast();
