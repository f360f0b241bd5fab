/*
 * Keeps items in order by relinking numbered slots, so an item's index survives any move. The
 * public operations pin the block, check that the indices are in use, and only then touch links.
 * Insertions share one routine, moves unlink and link again, and removals unlink before the slot
 * is freed. Head, tail and top live outside the block and can be read without pinning it.
 */
#include "midi/sequencer/HandleList.h"

#include <cstring>

#include "midi/sequencer/HandleListPin.h"

namespace lyr {

// Slot 0 stands for "none", so 2 is the smallest cap that leaves room for an item: a request for 0
// becomes 2.
CHandleList::CHandleList(std::uint32_t maxCapacity)
    : m_nMaxCapacity(maxCapacity < 2 ? 2 : (maxCapacity > kMaxCapacity ? kMaxCapacity : maxCapacity)) {}

CHandleList::~CHandleList() { Release(); }

// Drops the handle without freeing it, so a block still held must be freed first. The cap is kept.
void CHandleList::Init() {
    m_hBlock = MemBlock();
    m_pNodes = nullptr;
    m_nHead = m_nTail = m_nFreeHead = 0;
    m_nCapacity = m_nCount = m_nFreeCount = 0;
    m_nTop = 0;
    m_nLockCount = 0;
}

void CHandleList::RemoveAll() {
    // One unlock is enough at any depth, since Lock pins the block only on the first level.
    if (m_pNodes) m_hBlock.Unlock();
    m_hBlock.Free();
    Init();
}

void CHandleList::Release() { RemoveAll(); }

int CHandleList::Lock() {
    if (!m_hBlock) return 0;
    if (!m_pNodes) m_pNodes = m_hBlock.Lock();
    return ++m_nLockCount;
}

int CHandleList::Unlock() {
    if (!m_hBlock) return 0;
    if (m_nLockCount > 0) --m_nLockCount;
    if (m_nLockCount == 0 && m_pNodes) {
        m_hBlock.Unlock();
        // The null pointer sends Step through StepPinning and makes InUse answer false until the
        // block is pinned again.
        m_pNodes = nullptr;
    }
    return m_nLockCount;
}

// Node fields. Only called while the block is pinned.

void CHandleList::ClearSlot(Slot node) { std::memset(m_pNodes + std::size_t{node} * kNodeSize, 0, kNodeSize); }

bool CHandleList::InUse(Slot node) const {
    // The range tests come first because ItemOf reads the slot unchecked.
    return node != 0 && node <= m_nTop && m_pNodes && ItemOf(node) != nullptr;
}

// Links.

void CHandleList::LinkAfter(Slot target, Slot node) {
    // Target 0 puts the node at the head. In an empty list next is 0 as well, so the node becomes
    // both head and tail.
    const Slot next = target ? NextOf(target) : m_nHead;
    SetNext(node, next);
    SetPrev(node, target);
    if (next) SetPrev(next, node);
    else m_nTail = node;
    if (target) SetNext(target, node);
    else m_nHead = node;
}

// Changes links only; the item stays in its slot, which lets the moves link the node again under
// the same index.
void CHandleList::Unlink(Slot node) {
    const Slot prev = PrevOf(node);
    const Slot next = NextOf(node);
    if (prev) SetNext(prev, next);
    else m_nHead = next;
    if (next) SetPrev(next, prev);
    else m_nTail = prev;
    SetNext(node, 0);
    SetPrev(node, 0);
}

// Reading.

CMidiObject* CHandleList::GetHead() const { return GetAt(Head()); }

CMidiObject* CHandleList::GetTail() const { return GetAt(Tail()); }

CMidiObject* CHandleList::StepPinning(MidiNode& pos, bool forward) const {
    const Slot at = pos.Index();
    if (at == 0 || at > m_nTop || !m_hBlock) return nullptr;
    Pin pin(*this);
    CMidiObject* item = ItemOf(at);
    if (!item) return nullptr;
    pos = MidiNode(forward ? NextOf(at) : PrevOf(at));
    return item;
}

// Insertions.

CHandleList::Slot CHandleList::Insert(Slot target, CMidiObject* item, bool after) {
    if (!item) return 0;
    Pin pin(*this);
    // A target must be a node in use; checked before a node is taken so that
    // a refused insertion leaves the list as it was.
    if (target != 0 && !InUse(target)) return 0;
    const Slot node = NewNode();
    if (!node) return 0;
    SetItem(node, item);
    if (after) LinkAfter(target, node);
    else LinkBefore(target, node);
    return node;
}

// Target 0 means the head when inserting after and the tail when inserting before.
MidiNode CHandleList::AddHead(CMidiObject* item) { return MidiNode(Insert(0, item, true)); }

MidiNode CHandleList::InsertAfter(MidiNode node, CMidiObject* item) { return MidiNode(Insert(node.Index(), item, true)); }

MidiNode CHandleList::SetAt(MidiNode at, CMidiObject* item) {
    const Slot node = at.Index();
    if (node == 0 || !item) return kNoNode;
    Pin pin(*this);
    if (InUse(node)) {
        // The node keeps its place in the order; the item it held is neither returned nor freed.
        SetItem(node, item);
        return at;
    }
    if (!NewNodeAt(node)) return kNoNode;
    SetItem(node, item);
    LinkBefore(0, node);
    return at;
}

// Moves.

MidiNode CHandleList::MoveBefore(MidiNode to, MidiNode moved) {
    const Slot target = to.Index();
    const Slot node = moved.Index();
    Pin pin(*this);
    if (!InUse(node)) return kNoNode;
    // Linking a node next to itself would leave it pointing at itself and cut off the rest of the
    // list.
    if (target == node) return moved;
    if (target != 0 && !InUse(target)) return kNoNode;
    // Already in place: in the order 1, 2, 3, moving 2 before 3 changes nothing.
    if ((target == 0 ? m_nTail : PrevOf(target)) == node) return moved;
    Unlink(node);
    LinkBefore(target, node);
    return moved;
}

MidiNode CHandleList::MoveAfter(MidiNode to, MidiNode moved) {
    const Slot target = to.Index();
    const Slot node = moved.Index();
    Pin pin(*this);
    if (!InUse(node)) return kNoNode;
    if (target == node) return moved;
    if (target != 0 && !InUse(target)) return kNoNode;
    if ((target == 0 ? m_nHead : NextOf(target)) == node) return moved;
    Unlink(node);
    LinkAfter(target, node);
    return moved;
}

// Removals.

void CHandleList::RemoveAt(MidiNode at) {
    const Slot node = at.Index();
    Pin pin(*this);
    if (!InUse(node)) return;
    // Unlink needs the node's own links to join its neighbours, so it runs before the slot is
    // given up.
    Unlink(node);
    FreeNode(node);
}

CMidiObject* CHandleList::RemoveHead() {
    Pin pin(*this);
    if (!InUse(m_nHead)) return nullptr;
    // Read before the removal, after which the slot no longer belongs to the item. On an empty
    // list the head is 0 and the test above has already returned null.
    CMidiObject* item = ItemOf(m_nHead);
    RemoveAt(Head());
    return item;
}

CMidiObject* CHandleList::RemoveTail() {
    Pin pin(*this);
    if (!InUse(m_nTail)) return nullptr;
    CMidiObject* item = ItemOf(m_nTail);
    RemoveAt(Tail());
    return item;
}

}  // namespace lyr
