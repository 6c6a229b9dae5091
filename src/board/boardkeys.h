#pragma once
// The board's keyboard: the cursor cell and the far corner of the selected range move with the arrows, the
// board scrolls at its edges, and hot keys start the lesson operations. The moves work on the model alone;
// what a key starts outside the model comes through BoardKeyOps, so that tests record it.
#include <functional>

#include "board/boardmodel.h"

namespace board {

// Shift-state bits of a key.
constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;

struct BoardKeyOps {
    std::function<void()> Otmn, zapr, voss, Jurnal, ChAu, ChPr;
    // Shows where the object of a kind (0 teacher, 1 group, 2 classroom, 3 type) of the cursor's lesson is busy.
    std::function<void(int kind)> occupancy;
    // The focus moves to the workload list.
    std::function<void()> focusWorkload;
    // The focus moves to the header control of a column (its date in the period view, else its object).
    std::function<void(int column)> focusHeader;
};

// Handles one key of the grid (virtual-key code, shift-state bits).
void BoardKeyDown(BoardModel& m, int keyCode, int shift, const BoardKeyOps& ops);
// Enter in a column's date picker: line 0 of row 0 of that column becomes the only selected cell.
void SelectColumnTop(BoardModel& m, int column);

}  // namespace board
