/*
 * Serves pixel buffers from two sources, split by size: the ordinary heap below kLargePageBlock, 2
 * MB aligned blocks from there up.
 */
#include "platform/gfx/LargePages.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lyr {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Rounds up to whole large pages, so 5 MB becomes 6 MB and the size stays a multiple of the
// alignment.
std::size_t LargePageBytes(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

void* AllocatePixelMemory(std::size_t bytes) {
    if (bytes < kLargePageBlock) return ::operator new(bytes);
    void* memory = std::aligned_alloc(kLargePage, LargePageBytes(bytes));
    if (memory == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without large pages the block is used as it is.
    madvise(memory, LargePageBytes(bytes), MADV_HUGEPAGE);
#endif
    return memory;
}

// The byte count alone picks the release function, so it must match the one given at allocation.
void FreePixelMemory(void* memory, std::size_t bytes) {
    if (bytes < kLargePageBlock) {
        ::operator delete(memory);
    } else {
        std::free(memory);
    }
}

}  // namespace lyr
