// Warming the heap before work that needs it: pages touched and handed back to the allocator, the top block kept
// so that they stay with the program. The caller chooses when (the splash) and how much.
#include "heapwarm.h"

#include <cstdlib>
#include <vector>

void WarmHeap(std::size_t bytes) {
    // Blocks well below the size the allocator maps on its own, so that they come from the heap itself.
    constexpr std::size_t kBlock = 64 * 1024 - 64;
    constexpr std::size_t kPage = 4096;  // the smallest page a system gives; a larger one is touched more than once
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t done = 0; done < bytes; done += kBlock) {
        void* block = std::malloc(kBlock);
        if (!block) break;
        // A write on every page: the system gives a page at its first write (a cleared allocation may be left
        // untouched, as fresh pages read zero).
        auto* written = static_cast<volatile unsigned char*>(block);
        for (std::size_t at = 0; at < kBlock; at += kPage) written[at] = 1;
        written[kBlock - 1] = 1;
        blocks.push_back(block);
    }
    if (blocks.empty()) return;
    // The last block lies at the top of the heap and stays taken: freed memory the allocator would otherwise give
    // back to the system from the top is kept below it for the allocations to come.
    static std::vector<void*> tops;
    tops.push_back(blocks.back());
    blocks.pop_back();
    for (void* block : blocks) std::free(block);
}
