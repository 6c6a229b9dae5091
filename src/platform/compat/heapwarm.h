#pragma once

#include <cstddef>

// Touches about `bytes` of this thread's heap and hands it back to the allocator without it going back to the
// system: the allocations that follow find their pages already there instead of waiting for the system to give
// each one. For a wait the user sits through anyway (the splash), before work that will need that much.
void WarmHeap(std::size_t bytes);
