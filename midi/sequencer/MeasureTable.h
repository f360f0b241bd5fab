#pragma once
// The bars of a song: one record per measure with its start tick, length,
// timer rate, meter, key, and the repeat, ending, jump and marker settings,
// plus the counters the event iterator keeps while it plays repeats.
//
// The MIDI document owns one table and refills it from the song's tempo and
// meter; everything that thinks in bars asks it. Records are kept in index
// order; an index outside the table reads as the default record.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "midi/sequencer/MidiItemOwner.h"

namespace lyr {

class CCoordMap;
class CMidItemList;
class MidiView;

class CMeasureEvent : public CMidiItemOwner {
public:
    // flags
    static constexpr std::uint8_t kRepeatStart = 1;
    static constexpr std::uint8_t kRepeatEnd = 2;
    static constexpr std::uint8_t kEndingStart = 4;
    static constexpr std::uint8_t kEndingEnd = 8;
    static constexpr std::uint8_t kFine = 16;  // on the measure after the fine bar
    static constexpr std::uint8_t kSegno = 32;
    static constexpr std::uint8_t kCoda = 64;
    // meter
    static constexpr std::uint8_t kMinorKey = 0x20;
    // jump
    static constexpr std::uint16_t kNoJump = 0xFFFF;
    static constexpr std::uint16_t kJumpTaken = 0x8000;  // taken in this play
    static constexpr std::uint16_t kJumpDaCapo = 0x7FFE;
    static constexpr std::uint16_t kJumpFine = 0x7FFD;
    static constexpr std::uint16_t kJumpSegno = 0x7FFC;
    static constexpr std::uint16_t kJumpCoda = 0x7FFB;

    CMeasureEvent() = default;
    CMeasureEvent(std::int32_t start, std::uint32_t length, std::uint16_t timerRate, std::uint8_t beats,
                  std::uint8_t meter);
    CMeasureEvent(const CMeasureEvent& other) : CMidiItemOwner(other) { CopyFieldsFrom(other); }
    CMeasureEvent& operator=(const CMeasureEvent& other);

    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

    std::int32_t m_nStart = 2147483647;  // not placed
    // 32 bits: a long measure of a fine division (18/1 at 960 ticks a quarter
    // is 69,120 ticks) does not fit 16. The record is never written to a file.
    std::uint32_t m_wLength = 96;
    std::uint16_t m_wTimerRate = 192;  // ticks per second at this measure
    std::uint8_t m_byBeats = 3;
    std::uint8_t m_byMeter = 0;  // bits 0-2 denominator power, kMinorKey
    std::uint8_t m_byFlags = 0;
    std::int8_t m_nKeySignature = 0;
    std::uint32_t m_dwEndingPasses = 0;  // with kEndingStart: bit p-1 = played on pass p
    std::uint8_t m_byRepeatCount = 0;    // with kRepeatStart: passes
    std::uint8_t m_byEntryCount = 0;     // entries in the current play
    std::uint16_t m_wStopMask = 0;       // flags at which playing ends after the jump
    std::uint16_t m_wJumpPass = 0;       // entry count the jump is taken on (0: every)
    std::uint16_t m_wJump = kNoJump;
    std::uint8_t m_byPassCount = 0;  // passes counted by the iterator

    // Saturates: a record not placed yet (start INT_MAX) ends at INT_MAX
    // instead of overflowing, so a lookup never finds a tick inside it.
    std::int32_t End() const {
        const std::int64_t end = std::int64_t{m_nStart} + m_wLength;
        return static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
    }

    // The measure from its start tick, its tempo in microseconds per whole
    // note (0: 500,000 a quarter), its meter and key, in the current
    // document's time base: length, timer rate, meter byte and key. A record
    // that starts or ends the document's play range keeps it attached: the
    // range follows the record's new start or end. Answers the length.
    std::int32_t SetMeter(std::int32_t start, std::uint32_t wholeNoteMicros, std::uint8_t beats,
                          std::uint8_t denominatorPower, std::int8_t keySignature, bool minor);
    // The jump is armed and due on this entry count.
    bool JumpApplies(std::uint8_t entryCount) const;
    // The tempo the measure plays at: microseconds per quarter note, and
    // quarter notes per minute rounded; 0 for a measure without beats or rate.
    std::uint32_t MicrosecondsPerQuarter() const;
    std::uint32_t BeatsPerMinute() const;

protected:
    CMidiObject* NewCopy() const override;
    void CopyFieldsFrom(const CMidiObject& source) override;
};

// The owner of the whole ruler's items (one per view).
class CMeasureRuler : public CMidiItemOwner {
public:
    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

protected:
    CMidiObject* NewCopy() const override { return nullptr; }
};

class CMeasureTable {
public:
    static constexpr std::size_t kInitialCapacity = 100;
    // The most measures a table holds: every one can be a jump's target (the
    // jump word's values from kJumpCoda on are codes). A file whose tempo
    // track puts a fine meter far out would otherwise ask for millions.
    static constexpr std::size_t kMaxCount = CMeasureEvent::kJumpCoda;

    CMeasureTable() = default;
    CMeasureTable(const CMeasureTable&) = delete;
    CMeasureTable& operator=(const CMeasureTable&) = delete;
    ~CMeasureTable() { Free(); }

    // A copy of the record; out of range: the default record.
    CMeasureEvent GetMeasure(int index) const;
    // The record in place, null out of range.
    CMeasureEvent* MeasureAt(int index);
    const CMeasureEvent* MeasureAt(int index) const;
    std::int32_t GetMeasureStart(int index) const;
    std::int32_t GetMeasureEnd(int index) const;
    std::int32_t GetMeasureLength(int index) const;
    std::int32_t GetMeasureBeats(int index) const;
    int GetCount() const { return static_cast<int>(m_records.size()); }
    // The end of the last measure, as extension or the rebuild set it.
    std::int32_t SongEnd() const { return m_nSongEnd; }
    void SetSongEnd(std::int32_t tick) { m_nSongEnd = tick; }

    // The measure holding the tick, looking from `first` on; -1 when the tick
    // lies before that measure or past the last one.
    int FindMeasure(std::int32_t tick, int first = 0) const;
    // The start of the measure holding the tick; SongEnd() when none.
    std::int32_t MeasureStartAt(std::int32_t tick) const;
    // The first measure whose flags share a bit with the mask; -1 when none.
    int FindFlagged(std::uint8_t mask) const;
    // A new play: entry counts cleared, every jump armed again.
    void ResetRepeatState();

    // Stores a copy (without view items) at the index (-1: appended); the
    // index, -1 past kMaxCount or when memory fails (the table then keeps
    // its records).
    int SetAt(const CMeasureEvent& record, int index = -1);
    void Compact();
    // Appends copies of the last measure until the last one starts at or
    // after the tick (until there are `count`); SongEnd() becomes the end of
    // the last measure. Nothing on an empty table. The new count, -1 when
    // memory fails.
    int ExtendToTick(std::int32_t tick);
    int ExtendToCount(int count);
    // Drops the measures from `first` on, releasing their view items.
    void Truncate(int first);
    void ReleaseAllItems();
    // The view's bar lines at measure starts from the extent's top to its
    // bottom, beat lines when a beat is wider than 7 pixels, and the line of
    // the current time (kNoTime: none); logical rectangles, top above bottom.
    // Nothing while the view suspends drawing.
    void DrawGrid(MidiView& view, CCoordMap& dc, const RECT& clip, const RECT& extent,
                  std::int32_t currentTime = 2147483647) const;
    // The ruler: a numbered box per visible measure with its item (its right
    // edge resizes), markers at the play range's ends, and the whole ruler's
    // item (its bottom edge resizes). Nothing while the view suspends drawing
    // or when the clip misses the ruler.
    void DrawRuler(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, const RECT& extent,
                   const RECT& ruler);
    CMeasureRuler& Ruler() { return m_ruler; }

    // Empties the table; `free` also gives back its memory.
    void RemoveAll(bool free);
    void Free() { RemoveAll(true); }

private:
    template <typename Done>
    int Extend(Done done);

    // The visible measures of an extent: first and last index.
    void VisibleRange(const RECT& extent, int& first, int& last) const;

    std::vector<CMeasureEvent> m_records;
    std::int32_t m_nSongEnd = 0;
    CMeasureRuler m_ruler;
};

}  // namespace lyr
