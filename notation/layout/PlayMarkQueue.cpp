/*
 * Keeps the notes playback reported in a ring and, beside it, one mark for each score part and
 * staff. The ring's head and tail are running counters reduced modulo the ring size only on
 * access, so their difference is the number of entries held, holes included. Adding or deleting an
 * entry also retires an outdated mark from its slot into a single last taken mark, which stays
 * until it is collected or replaced by the next.
 */
#include "notation/layout/PlayMarkQueue.h"

namespace lyr {

namespace {

bool SameNote(const PlayMarkEntry& a, const PlayMarkEntry& b) {
    return a.recordOffset == b.recordOffset && a.packedPos == b.packedPos;
}

// Gives Slot something to refer to when the part or staff is out of range.
const PlayMark kNoMark{};

}  // namespace

void PlayMarkQueue::Init() {
    Reset();
    m_entries.fill(PlayMarkEntry{});
}

void PlayMarkQueue::Reset() {
    m_nHead = 0;
    m_nTail = 0;
    for (auto& part : m_slots) part.fill(PlayMark{});
    m_lastTaken = PlayMark{};
}

PlayMark* PlayMarkQueue::SlotOf(const PlayMarkEntry& entry) {
    // The part is the top byte of the position: 0x02010003 belongs to part 2. A negative position
    // gives a negative part and so no slot.
    const int part = entry.packedPos >> 24;
    if (part < 0 || part >= kParts || entry.staff < 0 || entry.staff >= kStaves) return nullptr;
    return &m_slots[static_cast<std::size_t>(part)][static_cast<std::size_t>(entry.staff)];
}

const PlayMark* PlayMarkQueue::SlotOf(const PlayMarkEntry& entry) const {
    return const_cast<PlayMarkQueue*>(this)->SlotOf(entry);
}

const PlayMark& PlayMarkQueue::Slot(int part, int staff) const {
    if (part < 0 || part >= kParts || staff < 0 || staff >= kStaves) return kNoMark;
    return m_slots[static_cast<std::size_t>(part)][static_cast<std::size_t>(staff)];
}

int PlayMarkQueue::Update(const PlayMarkEntry& entry, bool add) {
    int changed = 0;
    if (add) {
        // Only the newest entry is compared, so a note may be queued again once another has
        // followed it.
        if (m_nTail < m_nHead && SameNote(At(m_nHead - 1), entry)) {
            changed = 0;
        } else {
            At(m_nHead) = entry;
            ++m_nHead;
            // The new entry has just overwritten the oldest one, so the tail steps past it.
            if (m_nHead - m_nTail > kRingSize) ++m_nTail;
            // The counters only matter modulo the ring; keep them far from overflowing.
            if (m_nHead >= (1 << 30)) {
                // The shift is a multiple of 64, so each entry keeps its array place. Head
                // 1073741824 and tail 1073741814 become 64 and 54.
                const std::int32_t shift = m_nTail / kRingSize * kRingSize;
                m_nHead -= shift;
                m_nTail -= shift;
            }
            changed = 1;
        }
    } else {
        for (std::int32_t n = m_nTail; n < m_nHead; ++n) {
            if (!SameNote(At(n), entry)) continue;
            // A deleted entry stays as a hole so that nothing has to move; the loops below trim
            // holes only at the two ends.
            At(n).recordOffset = 0;
            changed = 1;
            break;
        }
        while (m_nTail < m_nHead && At(m_nTail).recordOffset == 0) ++m_nTail;
        while (m_nHead > m_nTail && At(m_nHead - 1).recordOffset == 0) --m_nHead;
    }
    if (PlayMark* slot = SlotOf(entry); slot && slot->key != -1) {
        // Positions compare as plain numbers because part, page, system and staff are packed from
        // the high byte down; the key decides between equal positions.
        const bool older = slot->packedPos < entry.packedPos || (slot->packedPos == entry.packedPos && slot->key < entry.key);
        const bool same = slot->packedPos == entry.packedPos && slot->key == entry.key;
        if (older || (!add && same)) {
            m_lastTaken = *slot;
            *slot = PlayMark{};
        }
    }
    return changed;
}

int PlayMarkQueue::Pop(PlayMarkEntry* out) {
    while (m_nTail < m_nHead) {
        const PlayMarkEntry& entry = At(m_nTail++);
        // Holes between live entries are passed over here.
        if (entry.recordOffset == 0) continue;
        if (out) *out = entry;
        return 1;
    }
    return 0;
}

int PlayMarkQueue::IsQueued(const PlayMarkEntry& entry) const {
    for (std::int32_t n = m_nTail; n < m_nHead; ++n) {
        if (At(n).recordOffset != 0 && SameNote(At(n), entry)) return 1;
    }
    return 0;
}

// Closes the gaps in place. The write index never passes the read index, so no unread entry is
// overwritten, and old holes vanish too.
void PlayMarkQueue::RemovePosition(std::int32_t packedPos) {
    std::int32_t kept = m_nTail;
    for (std::int32_t n = m_nTail; n < m_nHead; ++n) {
        const PlayMarkEntry entry = At(n);
        if (entry.recordOffset == 0 || entry.packedPos == packedPos) continue;
        At(kept++) = entry;
    }
    m_nHead = kept;
}

void PlayMarkQueue::SetSlot(const PlayMarkEntry& entry, std::int16_t value) {
    PlayMark* slot = SlotOf(entry);
    if (!slot) return;
    // A mark with another key is retired; one with the same key is simply overwritten.
    if (slot->key != -1 && slot->key != entry.key) {
        m_lastTaken = *slot;
        *slot = PlayMark{};
    }
    *slot = PlayMark{entry.key, entry.packedPos, value};
}

void PlayMarkQueue::ClearSlot(int part, int staff) {
    if (part < 0 || part >= kParts || staff < 0 || staff >= kStaves) return;
    PlayMark& slot = m_slots[static_cast<std::size_t>(part)][static_cast<std::size_t>(staff)];
    m_lastTaken = slot;
    slot = PlayMark{};
}

int PlayMarkQueue::GetSlotValue(const PlayMarkEntry& entry) const {
    const PlayMark* slot = SlotOf(entry);
    return slot && slot->key == entry.key ? slot->value : -1;
}

int PlayMarkQueue::TakeLast(PlayMarkEntry* out) {
    // The value, not the key, tells whether a mark is there, so a mark set with value -1 is not
    // reported.
    if (m_lastTaken.value == -1) return 0;
    if (out) {
        out->key = m_lastTaken.key;
        out->packedPos = m_lastTaken.packedPos;
    }
    m_lastTaken = PlayMark{};
    return 1;
}

}  // namespace lyr
