/*
 * Keeps byte blocks in one process-wide slot table and gives out 32-bit handles to them. Alloc
 * reuses a freed slot or appends one; the methods that reach a block turn its handle back into a
 * slot through Heap::Find. One mutex guards the table during each call, but not the bytes behind a
 * returned pointer. Lock counts are bookkeeping only: Resize and Free go ahead whatever the count
 * is.
 */
#include "platform/core/MemBlock.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace lyr {
namespace {

// A handle is a slot index in its low 24 bits and the slot's generation in the
// high 8, so that a handle kept after Free no longer reaches the slot's next block.
constexpr std::uint32_t kIndexBits = 24;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kMaxSlots = kIndexMask;  // slot 0 is never used: handle 0 is null

struct Slot {
    std::uint8_t* pData = nullptr;
    std::size_t size = 0;
    int lockCount = 0;
    std::uint8_t generation = 1;
    bool live = false;
};

struct Heap {
    std::mutex mutex;
    std::vector<Slot> slots = std::vector<Slot>(1);  // index 0 reserved
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    int failNext = 0;
    int passFirst = 0;  // allocations let through before the scripted failures

    // Consumes one scripted failure, if any is pending.
    bool ShouldFail() {
        if (failNext <= 0) return false;
        // With passFirst 2 and failNext 1, two requests pass, the third fails and the fourth is
        // served normally again.
        if (passFirst > 0) {
            --passFirst;
            return false;
        }
        --failNext;
        return true;
    }

    // The caller must hold the mutex, and the pointer lasts only until `slots` grows, which may
    // move the elements. The first block gets handle 0x01000001 (generation 1, index 1); once it
    // is freed, the slot is at generation 2 and that handle finds nothing.
    Slot* Find(std::uint32_t value) {
        const std::uint32_t index = value & kIndexMask;
        if (index == 0 || index >= slots.size()) return nullptr;
        Slot& slot = slots[index];
        if (!slot.live || slot.generation != (value >> kIndexBits)) return nullptr;
        return &slot;
    }
};

Heap& TheHeap() {
    static Heap heap;
    return heap;
}

// calloc/realloc of zero bytes may answer nullptr; keep one byte so a live
// block always has an address.
std::size_t StorageSize(std::size_t size) { return size == 0 ? 1 : size; }

}  // namespace

MemBlock MemBlock::Alloc(std::size_t size) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    // An oversized request is refused first and so uses up no scripted failure.
    if (size > kMaxSize || heap.ShouldFail()) return {};

    // The size counts the reserved slot 0, so the last index given out is kMaxSlots, the largest
    // that fits in 24 bits.
    if (heap.freeSlots.empty() && heap.slots.size() > kMaxSlots) return {};
    // The storage comes before the slot, so that a failure here leaves the table untouched.
    auto* pData = static_cast<std::uint8_t*>(std::calloc(StorageSize(size), 1));
    if (!pData) return {};

    std::uint32_t index;
    if (!heap.freeSlots.empty()) {
        index = heap.freeSlots.back();
        heap.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(heap.slots.size());
        heap.slots.emplace_back();
    }
    Slot& slot = heap.slots[index];
    slot.pData = pData;
    slot.size = size;
    slot.lockCount = 0;
    slot.live = true;
    ++heap.liveCount;
    return MemBlock((std::uint32_t{slot.generation} << kIndexBits) | index);
}

bool MemBlock::IsValid() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    return heap.Find(m_value) != nullptr;
}

std::uint8_t* MemBlock::Lock() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    if (!slot) return nullptr;
    ++slot->lockCount;
    return slot->pData;
}

void MemBlock::Unlock() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    // An unlock without a matching lock is ignored, so the count never drops below zero.
    if (slot && slot->lockCount > 0) --slot->lockCount;
}

int MemBlock::LockCount() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    return slot ? slot->lockCount : 0;
}

std::span<std::uint8_t> MemBlock::LockSpan() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    if (!slot) return {};
    ++slot->lockCount;
    return {slot->pData, slot->size};
}

std::span<std::uint8_t> MemBlock::Bytes() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    if (!slot) return {};
    return {slot->pData, slot->size};
}

std::size_t MemBlock::Size() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    return slot ? slot->size : 0;
}

bool MemBlock::Resize(std::size_t newSize) const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    if (!slot) return false;
    if (newSize == slot->size) return true;
    if (newSize > kMaxSize) return false;
    // Only growth can meet a scripted failure; shrinking does not use one up.
    if (newSize > slot->size && heap.ShouldFail()) return false;

    // When realloc fails, the old storage stays allocated, and the slot, not yet changed, still
    // describes it.
    auto* pData = static_cast<std::uint8_t*>(std::realloc(slot->pData, StorageSize(newSize)));
    if (!pData) return false;
    // realloc leaves added bytes undefined: growing from 4 to 10 clears bytes 4 to 9.
    if (newSize > slot->size) std::memset(pData + slot->size, 0, newSize - slot->size);
    slot->pData = pData;
    slot->size = newSize;
    return true;
}

void MemBlock::Free() const {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    Slot* slot = heap.Find(m_value);
    if (!slot) return;
    std::free(slot->pData);
    slot->pData = nullptr;
    slot->size = 0;
    slot->lockCount = 0;
    slot->live = false;
    ++slot->generation;  // wraps; the index alone keeps a handle distinct from null
    heap.freeSlots.push_back(m_value & kIndexMask);
    --heap.liveCount;
}

void MemFailNextAllocations(int count, int passFirst) {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    // Each call replaces the script before it, and a count of zero or less cancels it.
    heap.failNext = count < 0 ? 0 : count;
    heap.passFirst = passFirst < 0 ? 0 : passFirst;
}

std::size_t MemLiveBlockCount() {
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    return heap.liveCount;
}

}  // namespace lyr
