#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "platform/compat/heapwarm.h"

namespace {

// The pages the system has given this thread so far.
long pagesGiven() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt;
}

}  // namespace

// After the heap is readied, allocations of the kinds the start makes (a database page, a row's values, a large
// list) within that much memory find their pages there: the system gives hardly any of them anew.
TEST(WarmHeap, LaterAllocationsFindTheirPagesAlreadyGiven) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator keeps freed memory aside for a while and takes new blocks from its own
    // regions, so what the C library's heap keeps is not what these allocations find.
    GTEST_SKIP() << "the heap is the address sanitizer's own";
#endif
    constexpr std::size_t kWarmed = 8 * 1024 * 1024;
    constexpr std::size_t kUsed = 4 * 1024 * 1024;
    constexpr long kPages = kUsed / 4096;
    for (const std::size_t size : {std::size_t(4200), std::size_t(30000)}) {
        SCOPED_TRACE(size);
        WarmHeap(kWarmed);
        std::vector<void*> blocks;
        blocks.reserve(kUsed / size + 1);
        const long before = pagesGiven();
        for (std::size_t used = 0; used < kUsed; used += size) {
            auto* block = static_cast<volatile char*>(std::malloc(size));
            ASSERT_NE(block, nullptr);
            for (std::size_t at = 0; at < size; at += 512) block[at] = 1;
            blocks.push_back(const_cast<char*>(block));
        }
        const long given = pagesGiven() - before;
        for (void* block : blocks) std::free(block);
        EXPECT_LT(given, kPages / 10) << "of " << kPages << " pages touched";
    }
}
