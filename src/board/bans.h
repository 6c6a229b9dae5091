#pragma once
// The board's ban command: sets or lifts the bans of the selected cells (a lesson number or, for a whole-day reason,
// the whole day of a teacher, group or classroom), journalled as one command and recounting the hours figures the
// bans change.
#include <functional>

#include "board/boardmodel.h"
#include "board/lessonops.h"

namespace board {

// The ban command: sets bans on the selected cells of the board's focused selection (removing and writing again
// those already there) or, when every selected cell is banned or the reason picker says so, removes them. The
// picker behind `reasonPicker` is shown when the settings ask for ban reasons.
void zapr(BoardModel& m, const ReasonPicker& reasonPicker);

}  // namespace board
