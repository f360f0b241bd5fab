#pragma once
// The sequencer's container: a doubly linked list whose nodes live in one
// movable block and are addressed by node indices.
//
// A node index is the stable handle of an item while the item stays in the
// list: tracks, undo records and views keep node indices instead of pointers,
// and undo puts a deleted object back at its old index (SetAt, then
// MoveAfter). Index 0 (kNoNode) means none. Indices are 32-bit, so a list
// holds far more than the 65,533 objects a 16-bit index allowed; a full list
// still refuses an insertion with kNoNode (docs/midi-nodes.md).
//
// The list does not own its items: its owner takes them off and frees them
// before it frees the list. Items are never null; a null item marks a free
// node. Freed nodes are reused, the one freed last first, before the list
// grows; freeing the highest node lowers the top instead.
//
// Every operation works whether or not the caller holds the block locked. A
// caller that walks a long list locks it once (Lock/Unlock nest, and growth
// keeps the lock at the block's new address).

#include <compare>
#include <cstdint>
#include <cstring>

#include "platform/core/MemBlock.h"

namespace lyr {

class CMidiObject;

// A node index: its own type, so that a bare number (such as the 0xFFFF a
// 16-bit list used for "no node") cannot be passed where a node is meant.
// The named constants below are the only ways to say "none" or "the end".
class MidiNode {
public:
    constexpr MidiNode() noexcept = default;
    constexpr explicit MidiNode(std::uint32_t index) noexcept : m_index(index) {}
    constexpr std::uint32_t Index() const noexcept { return m_index; }
    constexpr explicit operator bool() const noexcept { return m_index != 0; }
    friend constexpr bool operator==(MidiNode, MidiNode) noexcept = default;
    friend constexpr auto operator<=>(MidiNode, MidiNode) noexcept = default;

private:
    std::uint32_t m_index = 0;
};
inline constexpr MidiNode kNoNode{};
// "No start node" for the operations that take one (besides kNoNode): the list's end.
inline constexpr MidiNode kEndNode{0xFFFFFFFFu};

class CHandleList {
public:
    static constexpr std::uint32_t kInitialCapacity = 1000;
    // Slots of the largest block, node 0 included (a 256 MiB block).
    static constexpr std::uint32_t kMaxCapacity = std::uint32_t{1} << 24;

    // `maxCapacity` caps the slots (node 0 included); tests use a small cap.
    explicit CHandleList(std::uint32_t maxCapacity = kMaxCapacity);
    ~CHandleList();
    CHandleList(const CHandleList&) = delete;
    CHandleList& operator=(const CHandleList&) = delete;

    // Back to the empty state without a block. Init expects a list without a
    // block (construction); RemoveAll and Release free the block first.
    void Init();
    void RemoveAll();
    // The owner's destructor path; the same as RemoveAll, so that a released
    // list never keeps a pointer to a freed block.
    void Release();

    // Pins the block (nesting); the new lock depth, 0 when there is no block.
    int Lock();
    // One level less; the block is unpinned at depth 0. The depth, 0 without block.
    int Unlock();

    // Start positions of a forward and a backward walk.
    MidiNode Head() const { return MidiNode(m_nHead); }
    MidiNode Tail() const { return MidiNode(m_nTail); }
    std::uint32_t Count() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    std::uint32_t Capacity() const { return m_nCapacity; }
    MidiNode Top() const { return MidiNode(m_nTop); }
    MidiNode FreeHead() const { return MidiNode(m_nFreeHead); }
    std::uint32_t FreeCount() const { return m_nFreeCount; }
    int LockCount() const { return m_nLockCount; }
    bool IsLocked() const { return m_pNodes != nullptr; }
    MemBlock Block() const { return m_hBlock; }
    std::uint32_t MaxCapacity() const { return m_nMaxCapacity; }

    CMidiObject* GetHead() const;
    CMidiObject* GetTail() const;
    // The item at `pos`, moving `pos` to the next (forward) or previous node,
    // 0 past the end. A position of 0, above the top or on a free node gives
    // null and leaves `pos` as it is.
    CMidiObject* Step(MidiNode& pos, bool forward) const {
        // A pinned list is stepped here; walks over long tracks pin theirs.
        const Slot at = pos.Index();
        if (!m_pNodes || at == 0 || at > m_nTop) return StepPinning(pos, forward);
        CMidiObject* item = ItemOf(at);
        if (item) pos = MidiNode(forward ? NextOf(at) : PrevOf(at));
        return item;
    }
    CMidiObject* GetAt(MidiNode node) const {
        MidiNode pos = node;
        return Step(pos, true);
    }

    // Insertions answer the new node, or 0 when no node could be had (no
    // memory, a full list, a null item, or a target that is not in the list).
    MidiNode AddHead(CMidiObject* item);
    MidiNode AddTail(CMidiObject* item) {
        // Appending to a pinned list with room and no freed node, what a
        // file reader does record after record, is done here.
        if (m_pNodes && item && m_nFreeHead == 0 && m_nTop + 1 < m_nCapacity) {
            const Slot node = ++m_nTop;  // slots above the top are zero
            ++m_nCount;
            SetItem(node, item);
            LinkBefore(0, node);
            return MidiNode(node);
        }
        return MidiNode(Insert(0, item, false));
    }
    // Before `node`; 0 appends at the tail.
    MidiNode InsertBefore(MidiNode node, CMidiObject* item) {
        return node ? MidiNode(Insert(node.Index(), item, false)) : AddTail(item);
    }
    // After `node`; 0 puts the item at the head.
    MidiNode InsertAfter(MidiNode node, CMidiObject* item);
    // Stores the item at exactly `node`: a free slot (or one above the top,
    // the slots in between becoming free) is appended at the tail; a slot in
    // use only gets the new item. `node`, or 0 when nothing was stored.
    MidiNode SetAt(MidiNode node, CMidiObject* item);

    // Relinks a node in use just before (after) `target`; target 0 means the
    // tail (the head). `node`, or 0 when either index is not in the list.
    MidiNode MoveBefore(MidiNode target, MidiNode node);
    MidiNode MoveAfter(MidiNode target, MidiNode node);

    // Room for `count` items in all without growing again (at most the
    // list's maximum): a reader that knows roughly how many items come takes
    // the block once instead of growing it step by step. False, with the
    // list as it was, when the block could not be had.
    bool Reserve(std::uint32_t count);
    // Gives back the room of a block that is less than half in use, keeping
    // the slots up to the top (a reader reserved for more than came).
    void ReleaseSpare();

    // Unlinks and frees a node; an index that is not in use is ignored.
    void RemoveAt(MidiNode node);
    CMidiObject* RemoveHead();
    CMidiObject* RemoveTail();

private:
    class Pin;
    // Node indices inside the block, where the links are stored as plain numbers.
    using Slot = std::uint32_t;

    // Node image: item pointer, next, prev.
    static constexpr std::size_t kItemBytes = sizeof(CMidiObject*);
    static constexpr std::size_t kNodeSize = kItemBytes + 2 * sizeof(Slot);

    CMidiObject* StepPinning(MidiNode& pos, bool forward) const;
    CMidiObject* ItemOf(Slot node) const {
        CMidiObject* item = nullptr;
        std::memcpy(&item, m_pNodes + std::size_t{node} * kNodeSize, kItemBytes);
        return item;
    }
    Slot NextOf(Slot node) const {
        Slot next = 0;
        std::memcpy(&next, m_pNodes + std::size_t{node} * kNodeSize + kItemBytes, sizeof next);
        return next;
    }
    Slot PrevOf(Slot node) const {
        Slot prev = 0;
        std::memcpy(&prev, m_pNodes + std::size_t{node} * kNodeSize + kItemBytes + sizeof(Slot), sizeof prev);
        return prev;
    }
    void SetItem(Slot node, CMidiObject* item) {
        std::memcpy(m_pNodes + std::size_t{node} * kNodeSize, &item, kItemBytes);
    }
    void SetNext(Slot node, Slot next) {
        std::memcpy(m_pNodes + std::size_t{node} * kNodeSize + kItemBytes, &next, sizeof next);
    }
    void SetPrev(Slot node, Slot prev) {
        std::memcpy(m_pNodes + std::size_t{node} * kNodeSize + kItemBytes + sizeof(Slot), &prev, sizeof prev);
    }
    void ClearSlot(Slot node);
    bool InUse(Slot node) const;

    void LinkBefore(Slot target, Slot node) {
        const Slot prev = target ? PrevOf(target) : m_nTail;
        SetPrev(node, prev);
        SetNext(node, target);
        if (prev) SetNext(prev, node);
        else m_nHead = node;
        if (target) SetPrev(target, node);
        else m_nTail = node;
    }
    void LinkAfter(Slot target, Slot node);
    void Unlink(Slot node);
    Slot Insert(Slot target, CMidiObject* item, bool after);

    // Node management.
    bool GetBlock(std::uint32_t slots = kInitialCapacity);
    bool ResizeTo(std::uint32_t capacity);
    std::uint32_t GrownCapacity(std::uint32_t capacity) const;
    Slot NewNode();
    Slot NewNodeAt(Slot node);
    void FreeNode(Slot node);
    // Takes `node` (0: the front) off the free list.
    Slot TakeFreeNode(Slot node);
    void PushFreeNode(Slot node);

    MemBlock m_hBlock;
    mutable std::uint8_t* m_pNodes = nullptr;
    Slot m_nHead = 0;
    Slot m_nTail = 0;
    Slot m_nFreeHead = 0;
    std::uint32_t m_nCapacity = 0;
    std::uint32_t m_nCount = 0;
    std::uint32_t m_nFreeCount = 0;
    Slot m_nTop = 0;
    int m_nLockCount = 0;
    std::uint32_t m_nMaxCapacity;
};

// Holds a list locked for a walk.
class HandleListLock {
public:
    explicit HandleListLock(CHandleList& list) : m_list(list), m_bLocked(list.Lock() > 0) {}
    ~HandleListLock() {
        if (m_bLocked) m_list.Unlock();
    }
    HandleListLock(const HandleListLock&) = delete;
    HandleListLock& operator=(const HandleListLock&) = delete;

private:
    CHandleList& m_list;
    bool m_bLocked;
};

}  // namespace lyr
