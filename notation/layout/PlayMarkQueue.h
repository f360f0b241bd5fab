#pragma once
// The marks of notes being played: a ring of the last 64 notes playback
// reported (oldest first, deleted entries kept as holes) and one mark slot
// per score part and staff. The document score object carries one; playback
// following fills it, note drawing and the view's mark draining read it. What
// a mark's key and value mean is playback following's business.

#include <array>
#include <cstdint>

namespace lyr {

struct PlayMarkEntry {
    std::int16_t key = 0;
    std::int16_t recordOffset = 0;  // 0: deleted
    std::int32_t packedPos = 0;     // part << 24 | page << 16 | system << 8 | staff
    std::int16_t staff = 0;         // the slot column
};

struct PlayMark {
    std::int16_t key = -1;  // -1: empty
    std::int32_t packedPos = 0;
    std::int16_t value = -1;
};

class PlayMarkQueue {
public:
    static constexpr int kRingSize = 64;
    static constexpr int kParts = 32;
    static constexpr int kStaves = 36;

    PlayMarkQueue() { Init(); }

    // Reset, and every ring entry zeroed.
    void Init();
    // An empty ring, every slot and the last taken mark empty.
    void Reset();

    // Adds (add) or deletes an entry; 1 when the ring changed, else 0. Either
    // way a mark of the entry's slot that is older than the entry (or, when
    // deleting, the same mark) moves to the last taken mark.
    int Update(const PlayMarkEntry& entry, bool add);
    // The oldest live entry, skipped past; 0 when none is left.
    int Pop(PlayMarkEntry* out);
    // 1 when a live entry has the entry's record offset and position.
    int IsQueued(const PlayMarkEntry& entry) const;
    // Drops every live entry at the position; the others keep their order.
    void RemovePosition(std::int32_t packedPos);

    // Slots. An entry whose position names a score part beyond 31 or a staff
    // beyond 35 has no slot: setting does nothing, reading answers -1.
    void SetSlot(const PlayMarkEntry& entry, std::int16_t value);
    void ClearSlot(int part, int staff);
    int GetSlotValue(const PlayMarkEntry& entry) const;
    // The last mark moved out of a slot (key and position to `out`), then
    // forgotten; 0 when there is none.
    int TakeLast(PlayMarkEntry* out);

    int Head() const { return m_nHead; }
    int Tail() const { return m_nTail; }
    const PlayMark& Slot(int part, int staff) const;
    const PlayMark& LastTaken() const { return m_lastTaken; }

private:
    PlayMarkEntry& At(std::int32_t n) { return m_entries[static_cast<std::size_t>(n % kRingSize)]; }
    const PlayMarkEntry& At(std::int32_t n) const { return m_entries[static_cast<std::size_t>(n % kRingSize)]; }
    PlayMark* SlotOf(const PlayMarkEntry& entry);
    const PlayMark* SlotOf(const PlayMarkEntry& entry) const;

    std::int32_t m_nHead = 0;  // entries written so far
    std::int32_t m_nTail = 0;  // the first live entry
    std::array<PlayMarkEntry, kRingSize> m_entries{};
    PlayMark m_lastTaken;
    std::array<std::array<PlayMark, kStaves>, kParts> m_slots{};
};

}  // namespace lyr
