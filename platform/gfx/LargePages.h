#pragma once
// Memory for pixel buffers of many megabytes, in the system's large pages
// where it has them. The first write to a freshly mapped buffer costs one
// page fault per 4 KB page; for a window-sized back buffer on a virtual
// machine that took far longer than the writing itself. Smaller blocks come
// from the ordinary heap.

#include <cstddef>

namespace lyr {

// Bytes from which a block is placed in large pages.
inline constexpr std::size_t kLargePageBlock = std::size_t{4} << 20;

// Throws std::bad_alloc as operator new does; give the block back with the
// same byte count.
void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* memory, std::size_t bytes);

// The allocator of containers that hold pixels.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocatePixelMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { FreePixelMemory(memory, count * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

}  // namespace lyr
