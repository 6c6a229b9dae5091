// The board's keys on the model alone: the cursor and the selection's far corner moved by the arrows, the scroll at
// the edges, and the hot keys passed to BoardKeyOps. What those keys start is the window's (frmDocument.cpp).
#include "board/boardkeys.h"

#include "data/utils.h"

namespace board {
namespace {

bool Shown(const BoardModel& m, int idx) { return idx >= 0 && CellLine(idx) < m.kolPgr() && m.cell(idx).visible; }

void SetBar(BoardModel& m, int value) {
    // Raised even when the value turns out unchanged, so a key pressed at the end of the scroll
    // range still marks the move as a keyboard one.
    m.KeyScroll = true;
    if (value == m.barValue) return;
    m.Полоса_Change(value);
}

void SetVert(BoardModel& m, int value) {
    if (value == m.vertValue) return;
    m.Верт_Change(value);
}

void CursorRight(BoardModel& m) {
    const int col = CellColumn(m.nv), row = CellRow(m.nv), line = CellLine(m.nv);
    // The second line of a cell is a stop of its own only when it is shown; otherwise the cursor
    // goes straight to the next column.
    if (line < m.kolPgr() - 1 && Shown(m, m.nv + 1)) {
        m.nv += 1;
        return;
    }
    if (col + 1 < m.vkd) {
        m.nv = (col + 1) * 100 + row * 10;
    } else {
        m.nv = col * 100 + row * 10;
        SetBar(m, m.barValue < m.barMax ? m.barValue + 1 : m.barMax);
    }
}

void CursorLeft(BoardModel& m) {
    const int col = CellColumn(m.nv), line = CellLine(m.nv);
    if (line > 0) {
        m.nv -= 1;
    } else if (col >= 1) {
        m.nv = Shown(m, m.nv - 99) ? m.nv - 100 + m.kolPgr() - 1 : m.nv - 100;
    } else {
        m.KeyScroll = true;
        if (m.barValue > 0) {
            SetBar(m, m.barValue - 1);
            // Tested after the scroll, so that it reads the cells as the scroll left them.
            if (Shown(m, m.nv + m.kolPgr() - 1)) m.nv += m.kolPgr() - 1;
        }
    }
}

void CursorVertical(BoardModel& m, int step) {
    const int row = CellRow(m.nv);
    if (step < 0 ? row >= 1 : row < m.UrVid - 1) {
        m.nv += 10 * step;
        // The line is kept across rows where possible: 131 moves down to 141, or to 140 when that
        // line is hidden.
        if (!Shown(m, m.nv)) m.nv -= m.nv % 10;
    } else if (step < 0) {
        if (m.vertValue > m.vertMin) SetVert(m, m.vertValue - 1);
    } else if (m.vertValue < m.vertMax) {
        SetVert(m, m.vertValue + 1);
    }
}

// Moves only the selection's far corner; nv stays as the anchor, and unlike the cursor the corner
// stops at the edges without scrolling.
void CornerMove(BoardModel& m, int keyCode) {
    int& e = m.SelEnd;
    const int col = CellColumn(e), row = CellRow(e), line = CellLine(e);
    switch (keyCode) {
        case 39:
            if (line < m.kolPgr() - 1) {
                e += 1;
                if (!Shown(m, e)) e = col + 1 < m.vkd ? (col + 1) * 100 + row * 10 : col * 100 + row * 10;
            } else if (col + 1 < m.vkd) {
                e = (col + 1) * 100 + row * 10;
            }
            break;
        case 37:
            if (line > 0)
                e -= 1;
            else if (col >= 1)
                e = Shown(m, e - 99) ? e - 100 + m.kolPgr() - 1 : e - 100;
            break;
        case 38:
        case 40:
            if (keyCode == 38 && row >= 1) e -= 10;
            if (keyCode == 40 && row < m.UrVid - 1) e += 10;
            if (!Shown(m, e)) e -= e % 10;
            break;
        default: break;
    }
}

void Call(const std::function<void()>& f) {
    if (f) SkipOnError(f);
}

}  // namespace

void BoardKeyDown(BoardModel& m, int keyCode, int shift, const BoardKeyOps& ops) {
    // A modifier pressed alone must not reach the code below, which would change SelAdd and apply
    // the selection again.
    if (m.nv < 0 || keyCode == 16 || keyCode == 17 || keyCode == 18) return;
    bool reselect = true;
    m.SelAdd = (shift & kCtrlBit) != 0;
    if (shift == 0) {
        switch (keyCode) {
            // The digits 1 to 4 of the main row give 0 to 3; keypad digits arrive as 96 and up and
            // do not match.
            case 49:
            case 50:
            case 51:
            case 52:
                if (ops.occupancy) SkipOnError([&] { ops.occupancy(keyCode - 49); });
                reselect = false;
                break;
            case 33: SetBar(m, m.barValue - m.barLarge > 0 ? m.barValue - m.barLarge : 0); break;
            case 34: SetBar(m, m.barValue + m.barLarge < m.barMax ? m.barValue + m.barLarge : m.barMax); break;
            case 36: SetBar(m, 0); break;
            case 35: SetBar(m, m.barMax); break;
            case 39:
            case 37:
            case 38:
            case 40:
                if (keyCode == 39) CursorRight(m);
                if (keyCode == 37) CursorLeft(m);
                if (keyCode == 38) CursorVertical(m, -1);
                if (keyCode == 40) CursorVertical(m, 1);
                // A plain arrow collapses the selection to the cursor cell.
                m.SelEnd = m.nv;
                break;
            case 13:
                Call(ops.focusWorkload);
                reselect = false;
                break;
            case 46:
                Call(ops.Otmn);
                reselect = false;
                break;
            case 45:
                Call(ops.zapr);
                reselect = false;
                break;
            case 119:
                Call(ops.voss);
                reselect = false;
                break;
            case 120:
                Call(ops.Jurnal);
                reselect = false;
                break;
            default: break;
        }
    }
    if (shift & kShiftBit) {
        if (keyCode == 13) {
            Call(ops.ChAu);
            reselect = false;
        } else {
            CornerMove(m, keyCode);
        }
    }
    const bool replaced = (shift & kCtrlBit) && keyCode == 13;
    if (replaced) Call(ops.ChPr);
    if (reselect) {
        // After the teacher replacement the selection is applied again, but the status bar keeps its outcome.
        if (replaced)
            m.SelectCellsQuietly(m.nv, m.SelEnd);
        else
            m.SelectCells(m.nv, m.SelEnd);
        if (m.showCounts) SkipOnError([&] { m.showCounts(m); });
        if (m.restartNagrTimer) SkipOnError(m.restartNagrTimer);
    }
    // Escape has already reapplied the selection above; the focus moves last, to the header of the
    // cursor's column.
    if (keyCode == 27 && shift == 0 && ops.focusHeader) SkipOnError([&] { ops.focusHeader(CellColumn(m.nv)); });
}

void SelectColumnTop(BoardModel& m, int column) {
    m.nv = m.SelEnd = column * 100;
    // The flags are cleared directly, without SelectCells, so every slot of every column is
    // visited, including those not shown.
    for (int c = 0; c < kMaxColumns; ++c)
        for (int i = 0; i < 100; ++i) m.cell(c * 100 + i).CellSel = false;
    m.cell(m.nv).CellSel = true;
    m.OneCell = true;
    if (m.restartNagrTimer) SkipOnError(m.restartNagrTimer);
}

}  // namespace board
