#pragma once
// The hours-by-type report's variant, handed by the main window to the report window it opens (and kept with the
// window, like the other hand-over values, for the database check to open it again as it was): 0 lesson types,
// 1 group types. The reference books' kind is TipSpr, a value of its own.

inline int TipPFT = 0;
