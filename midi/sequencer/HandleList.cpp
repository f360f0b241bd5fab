#include "midi/sequencer/HandleList.h"

#include <cstring>

#include "midi/sequencer/HandleListPin.h"

namespace lyr {

CHandleList::CHandleList(std::uint32_t maxCapacity)
    : m_nMaxCapacity(maxCapacity < 2 ? 2 : (maxCapacity > kMaxCapacity ? kMaxCapacity : maxCapacity)) {}

CHandleList::~CHandleList() { Release(); }

void CHandleList::Init() {
    m_hBlock = MemBlock();
    m_pNodes = nullptr;
    m_nHead = m_nTail = m_nFreeHead = 0;
    m_nCapacity = m_nCount = m_nFreeCount = 0;
    m_nTop = 0;
    m_nLockCount = 0;
}

void CHandleList::RemoveAll() {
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
        m_pNodes = nullptr;
    }
    return m_nLockCount;
}

// Node fields. Only called while the block is pinned.

CMidiObject* CHandleList::ItemOf(MidiNode node) const {
    CMidiObject* item = nullptr;
    std::memcpy(&item, m_pNodes + std::size_t{node} * kNodeSize, kItemBytes);
    return item;
}

MidiNode CHandleList::NextOf(MidiNode node) const {
    MidiNode next = 0;
    std::memcpy(&next, m_pNodes + std::size_t{node} * kNodeSize + kItemBytes, sizeof next);
    return next;
}

MidiNode CHandleList::PrevOf(MidiNode node) const {
    MidiNode prev = 0;
    std::memcpy(&prev, m_pNodes + std::size_t{node} * kNodeSize + kItemBytes + sizeof(MidiNode), sizeof prev);
    return prev;
}

void CHandleList::SetItem(MidiNode node, CMidiObject* item) {
    std::memcpy(m_pNodes + std::size_t{node} * kNodeSize, &item, kItemBytes);
}

void CHandleList::SetNext(MidiNode node, MidiNode next) {
    std::memcpy(m_pNodes + std::size_t{node} * kNodeSize + kItemBytes, &next, sizeof next);
}

void CHandleList::SetPrev(MidiNode node, MidiNode prev) {
    std::memcpy(m_pNodes + std::size_t{node} * kNodeSize + kItemBytes + sizeof(MidiNode), &prev, sizeof prev);
}

void CHandleList::ClearSlot(MidiNode node) { std::memset(m_pNodes + std::size_t{node} * kNodeSize, 0, kNodeSize); }

bool CHandleList::InUse(MidiNode node) const {
    return node != 0 && node <= m_nTop && m_pNodes && ItemOf(node) != nullptr;
}

// Links.

void CHandleList::LinkBefore(MidiNode target, MidiNode node) {
    const MidiNode prev = target ? PrevOf(target) : m_nTail;
    SetPrev(node, prev);
    SetNext(node, target);
    if (prev) SetNext(prev, node);
    else m_nHead = node;
    if (target) SetPrev(target, node);
    else m_nTail = node;
}

void CHandleList::LinkAfter(MidiNode target, MidiNode node) {
    const MidiNode next = target ? NextOf(target) : m_nHead;
    SetNext(node, next);
    SetPrev(node, target);
    if (next) SetPrev(next, node);
    else m_nTail = node;
    if (target) SetNext(target, node);
    else m_nHead = node;
}

void CHandleList::Unlink(MidiNode node) {
    const MidiNode prev = PrevOf(node);
    const MidiNode next = NextOf(node);
    if (prev) SetNext(prev, next);
    else m_nHead = next;
    if (next) SetPrev(next, prev);
    else m_nTail = prev;
    SetNext(node, 0);
    SetPrev(node, 0);
}

// Reading.

CMidiObject* CHandleList::GetHead() const { return GetAt(m_nHead); }

CMidiObject* CHandleList::GetTail() const { return GetAt(m_nTail); }

CMidiObject* CHandleList::Step(MidiNode& pos, bool forward) const {
    if (pos == 0 || pos > m_nTop || !m_hBlock) return nullptr;
    Pin pin(*this);
    CMidiObject* item = ItemOf(pos);
    if (!item) return nullptr;
    pos = forward ? NextOf(pos) : PrevOf(pos);
    return item;
}

CMidiObject* CHandleList::GetAt(MidiNode node) const {
    MidiNode pos = node;
    return Step(pos, true);
}

// Insertions.

MidiNode CHandleList::Insert(MidiNode target, CMidiObject* item, bool after) {
    if (!item) return 0;
    Pin pin(*this);
    // A target must be a node in use; checked before a node is taken so that
    // a refused insertion leaves the list as it was.
    if (target != 0 && !InUse(target)) return 0;
    const MidiNode node = NewNode();
    if (!node) return 0;
    SetItem(node, item);
    if (after) LinkAfter(target, node);
    else LinkBefore(target, node);
    return node;
}

MidiNode CHandleList::AddHead(CMidiObject* item) { return Insert(0, item, true); }

MidiNode CHandleList::AddTail(CMidiObject* item) { return Insert(0, item, false); }

MidiNode CHandleList::InsertBefore(MidiNode node, CMidiObject* item) { return Insert(node, item, false); }

MidiNode CHandleList::InsertAfter(MidiNode node, CMidiObject* item) { return Insert(node, item, true); }

MidiNode CHandleList::SetAt(MidiNode node, CMidiObject* item) {
    if (node == 0 || !item) return 0;
    Pin pin(*this);
    if (InUse(node)) {
        SetItem(node, item);
        return node;
    }
    if (!NewNodeAt(node)) return 0;
    SetItem(node, item);
    LinkBefore(0, node);
    return node;
}

// Moves.

MidiNode CHandleList::MoveBefore(MidiNode target, MidiNode node) {
    Pin pin(*this);
    if (!InUse(node)) return 0;
    if (target == node) return node;
    if (target != 0 && !InUse(target)) return 0;
    if ((target == 0 ? m_nTail : PrevOf(target)) == node) return node;
    Unlink(node);
    LinkBefore(target, node);
    return node;
}

MidiNode CHandleList::MoveAfter(MidiNode target, MidiNode node) {
    Pin pin(*this);
    if (!InUse(node)) return 0;
    if (target == node) return node;
    if (target != 0 && !InUse(target)) return 0;
    if ((target == 0 ? m_nHead : NextOf(target)) == node) return node;
    Unlink(node);
    LinkAfter(target, node);
    return node;
}

// Removals.

void CHandleList::RemoveAt(MidiNode node) {
    Pin pin(*this);
    if (!InUse(node)) return;
    Unlink(node);
    FreeNode(node);
}

CMidiObject* CHandleList::RemoveHead() {
    Pin pin(*this);
    if (!InUse(m_nHead)) return nullptr;
    CMidiObject* item = ItemOf(m_nHead);
    RemoveAt(m_nHead);
    return item;
}

CMidiObject* CHandleList::RemoveTail() {
    Pin pin(*this);
    if (!InUse(m_nTail)) return nullptr;
    CMidiObject* item = ItemOf(m_nTail);
    RemoveAt(m_nTail);
    return item;
}

}  // namespace lyr
