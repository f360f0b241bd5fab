// Node management of the handle list: the block, growth and the free list.

#include <algorithm>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/HandleListPin.h"

namespace lyr {

// The first block, of `slots` slots (capped). A failed allocation is tried once more (the movable heap
// of old compacted itself in between; ours may simply have had a bad moment).
// The new block is pinned; the operation's pin releases it.
bool CHandleList::GetBlock(std::uint32_t slots) {
    if (m_hBlock) return true;
    const std::uint32_t capacity = std::min(slots, m_nMaxCapacity);
    MemBlock block = MemBlock::Alloc(std::size_t{capacity} * kNodeSize);
    if (!block) block = MemBlock::Alloc(std::size_t{capacity} * kNodeSize);
    if (!block) return false;
    m_hBlock = block;
    m_nCapacity = capacity;
    m_pNodes = block.Lock();
    return true;
}

// Grows (or shrinks) the block keeping its nodes (new slots are zero); a
// pinned block is pinned again at its new address. On failure nothing changes.
bool CHandleList::ResizeTo(std::uint32_t capacity) {
    const bool pinned = m_pNodes != nullptr;
    if (pinned) {
        m_hBlock.Unlock();
        m_pNodes = nullptr;
    }
    const std::size_t bytes = std::size_t{capacity} * kNodeSize;
    const bool resized = m_hBlock.Resize(bytes) || m_hBlock.Resize(bytes);
    if (pinned) m_pNodes = m_hBlock.Lock();
    if (resized) m_nCapacity = capacity;
    return resized;
}

bool CHandleList::Reserve(std::uint32_t count) {
    const std::uint64_t wanted = std::min<std::uint64_t>(
        std::max<std::uint64_t>(std::uint64_t{count} + 1, kInitialCapacity), m_nMaxCapacity);
    if (wanted <= m_nCapacity) return true;
    Pin pin(*this);
    if (!m_hBlock) return GetBlock(static_cast<std::uint32_t>(wanted));
    return ResizeTo(static_cast<std::uint32_t>(wanted));
}

void CHandleList::ReleaseSpare() {
    const std::uint32_t used = std::max(m_nTop + 1, std::min(kInitialCapacity, m_nMaxCapacity));
    if (!m_hBlock || m_nCapacity / 2 <= used) return;
    ResizeTo(used);  // a block that cannot shrink just keeps its room
}

// capacity x 1.5, capped: 1,000, 1,500, 2,250, 3,375, 5,062, 7,593, ...
std::uint32_t CHandleList::GrownCapacity(std::uint32_t capacity) const {
    std::uint64_t grown = std::uint64_t{capacity} * 150 / 100;
    if (grown <= capacity) grown = std::uint64_t{capacity} + 1;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, m_nMaxCapacity));
}

CHandleList::Slot CHandleList::NewNode() {
    if (!GetBlock()) return 0;
    Slot node;
    if (m_nFreeHead) {
        node = TakeFreeNode(0);
    } else {
        if (m_nTop + 1 >= m_nCapacity) {
            if (m_nCapacity >= m_nMaxCapacity) return 0;
            if (!ResizeTo(GrownCapacity(m_nCapacity))) return 0;
        }
        node = ++m_nTop;  // slots above the top are zero
    }
    ++m_nCount;
    return node;
}

CHandleList::Slot CHandleList::NewNodeAt(Slot node) {
    if (node == 0 || node >= m_nMaxCapacity) return 0;
    if (!GetBlock()) return 0;
    if (node <= m_nTop) {
        if (ItemOf(node) != nullptr) return 0;  // in use
        TakeFreeNode(node);
    } else {
        if (node >= m_nCapacity) {
            std::uint32_t capacity = m_nCapacity;
            while (capacity <= node) capacity = GrownCapacity(capacity);
            if (!ResizeTo(capacity)) return 0;
        }
        for (Slot slot = m_nTop + 1; slot < node; ++slot) PushFreeNode(slot);
        m_nTop = node;
    }
    ++m_nCount;
    return node;
}

// The top slot is trimmed together with the free slots below it, so slots
// above the top stay zero; any other slot goes to the front of the free list.
void CHandleList::FreeNode(Slot node) {
    if (node == m_nTop) {
        ClearSlot(node);
        --m_nTop;
        while (m_nTop != 0 && ItemOf(m_nTop) == nullptr) {
            TakeFreeNode(m_nTop);
            ClearSlot(m_nTop);
            --m_nTop;
        }
    } else {
        PushFreeNode(node);
    }
    --m_nCount;
}

CHandleList::Slot CHandleList::TakeFreeNode(Slot node) {
    if (node == 0) node = m_nFreeHead;
    if (node == 0) return 0;
    const Slot prev = PrevOf(node);
    const Slot next = NextOf(node);
    if (prev) SetNext(prev, next);
    else m_nFreeHead = next;
    if (next) SetPrev(next, prev);
    SetNext(node, 0);
    SetPrev(node, 0);
    --m_nFreeCount;
    return node;
}

void CHandleList::PushFreeNode(Slot node) {
    SetItem(node, nullptr);
    SetNext(node, m_nFreeHead);
    SetPrev(node, 0);
    if (m_nFreeHead) SetPrev(m_nFreeHead, node);
    m_nFreeHead = node;
    ++m_nFreeCount;
}

}  // namespace lyr
