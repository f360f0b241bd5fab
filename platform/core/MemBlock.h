#pragma once
// Movable memory blocks addressed by 32-bit handles.
//
// The engines keep their data in plain byte blocks that refer to each other by
// handle, and those handles are stored inside other blocks, so a handle is a
// 32-bit value with no pointer in it. A block is reached by locking it; the
// pointer stays valid until the block is resized or freed, after which the
// caller locks it again. Allocation failure is a value (a null handle or a
// false result), never an exception.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lyr {

class MemBlock {
public:
    // The largest block we hand out; a larger request fails like exhausted memory.
    static constexpr std::size_t kMaxSize = std::size_t{512} << 20;

    constexpr MemBlock() = default;

    // A new zero-filled block of `size` bytes, or a null handle on failure.
    static MemBlock Alloc(std::size_t size);

    // The handle as it is stored in other blocks, and back. Zero is null.
    static constexpr MemBlock FromValue(std::uint32_t value) { return MemBlock(value); }
    constexpr std::uint32_t Value() const { return m_value; }

    constexpr bool IsNull() const { return m_value == 0; }
    constexpr explicit operator bool() const { return m_value != 0; }
    friend constexpr bool operator==(MemBlock, MemBlock) = default;

    // True while the handle names a block that has not been freed.
    bool IsValid() const;

    // The block's bytes (nullptr for a null or freed handle); raises the lock count.
    std::uint8_t* Lock() const;
    // Lowers the lock count; the pointer from Lock may still be used until the
    // next resize or free (as with the movable blocks the engines were written for).
    void Unlock() const;
    int LockCount() const;

    // The locked bytes as a span of Size() bytes (empty for a bad handle).
    std::span<std::uint8_t> LockSpan() const;

    // The bytes of a block its owner keeps locked, without touching the lock
    // count: the engines lock a block once while a cursor holds it and reach
    // its bytes many times meanwhile. Valid until the next resize or free.
    std::span<std::uint8_t> Bytes() const;

    std::size_t Size() const;

    // Changes the size keeping the content; new bytes are zero. The handle stays
    // the same; the block may move. On failure the block is unchanged.
    bool Resize(std::size_t newSize) const;

    // Releases the block; the handle (and copies of it) become invalid.
    // Freeing a null or already freed handle does nothing.
    void Free() const;

private:
    constexpr explicit MemBlock(std::uint32_t value) : m_value(value) {}
    std::uint32_t m_value = 0;
};

// Test and diagnostics hooks.
// The next `count` allocations or growing resizes fail as if memory were
// exhausted, after `passFirst` of them have been let through.
void MemFailNextAllocations(int count, int passFirst = 0);
// How many blocks are allocated and not yet freed.
std::size_t MemLiveBlockCount();

// Locks a block for the lifetime of the guard.
class MemLock {
public:
    explicit MemLock(MemBlock block) : m_block(block), m_pData(block.Lock()) {}
    ~MemLock() { if (m_pData) m_block.Unlock(); }
    MemLock(const MemLock&) = delete;
    MemLock& operator=(const MemLock&) = delete;

    std::uint8_t* Data() const { return m_pData; }
    std::span<std::uint8_t> Span() const { return m_pData ? std::span(m_pData, m_block.Size()) : std::span<std::uint8_t>{}; }
    explicit operator bool() const { return m_pData != nullptr; }

private:
    MemBlock m_block;
    std::uint8_t* m_pData;
};

}  // namespace lyr
