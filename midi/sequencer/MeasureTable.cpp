/*
 * Holds a song's measures as consecutive records and answers questions about them by index or by
 * tick. SetAt writes or appends one record, and Extend lengthens the table by repeating the last
 * one until a tick or a count is reached. Searches by tick walk the records in order, so starts
 * must ascend. The records also hold items made for painting, which are released before records
 * move in memory or are removed. Indexes outside the table read as a default, unplaced record.
 */
#include "midi/sequencer/MeasureTable.h"

#include <cstdint>
#include <new>

namespace lyr {

CMeasureEvent::CMeasureEvent(std::int32_t start, std::uint32_t length, std::uint16_t timerRate, std::uint8_t beats,
                             std::uint8_t meter)
    : m_nStart(start), m_wLength(length), m_wTimerRate(timerRate), m_byBeats(beats), m_byMeter(meter) {}

// Goes through CopyFieldsFrom, so assigning a record to itself does nothing.
CMeasureEvent& CMeasureEvent::operator=(const CMeasureEvent& other) {
    CopyFieldsFrom(other);
    return *this;
}

// A pass of 0 lets the jump apply on every entry; otherwise the entry count must match. A taken
// jump stays off until ResetRepeatState clears its mark.
bool CMeasureEvent::JumpApplies(std::uint8_t entryCount) const {
    return (m_wJump & kJumpTaken) == 0 && (m_wJumpPass == 0 || m_wJumpPass == entryCount);
}

// The first step recovers the ticks of a whole note from length and meter: 288 ticks of 6/8 give 8
// * 288 / 6 = 384. At 192 ticks a second, 384 * 250000 / 192 is 500,000 microseconds, the 250000
// being a million over the four quarters.
std::uint32_t CMeasureEvent::MicrosecondsPerQuarter() const {
    if (m_byBeats == 0 || m_wTimerRate == 0) return 0;
    const std::uint64_t beat = (std::uint64_t{1} << (m_byMeter & 7)) * m_wLength / m_byBeats;
    return static_cast<std::uint32_t>(beat * 250000 / m_wTimerRate);
}

std::uint32_t CMeasureEvent::BeatsPerMinute() const {
    const std::uint32_t micros = MicrosecondsPerQuarter();
    // Adding half the divisor rounds to the nearest whole beat instead of down.
    return micros == 0 ? 0 : (micros / 2 + 60000000) / micros;
}

// Answers null when memory is short; the caller owns the copy.
CMidiObject* CMeasureEvent::NewCopy() const { return new (std::nothrow) CMeasureEvent(*this); }

// A source of another type is ignored. A field added to the record must be added here as well, or
// assignments will drop it.
void CMeasureEvent::CopyFieldsFrom(const CMidiObject& source) {
    const auto* other = dynamic_cast<const CMeasureEvent*>(&source);
    if (!other || other == this) return;
    m_nStart = other->m_nStart;
    m_wLength = other->m_wLength;
    m_wTimerRate = other->m_wTimerRate;
    m_byBeats = other->m_byBeats;
    m_byMeter = other->m_byMeter;
    m_byFlags = other->m_byFlags;
    m_nKeySignature = other->m_nKeySignature;
    m_dwEndingPasses = other->m_dwEndingPasses;
    m_byRepeatCount = other->m_byRepeatCount;
    m_byEntryCount = other->m_byEntryCount;
    m_wStopMask = other->m_wStopMask;
    m_wJumpPass = other->m_wJumpPass;
    m_wJump = other->m_wJump;
    m_byPassCount = other->m_byPassCount;
}

// The table.

CMeasureEvent CMeasureTable::GetMeasure(int index) const {
    const CMeasureEvent* record = MeasureAt(index);
    return record ? *record : CMeasureEvent();
}

CMeasureEvent* CMeasureTable::MeasureAt(int index) {
    return index >= 0 && index < GetCount() ? &m_records[static_cast<std::size_t>(index)] : nullptr;
}

const CMeasureEvent* CMeasureTable::MeasureAt(int index) const {
    return index >= 0 && index < GetCount() ? &m_records[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t CMeasureTable::GetMeasureStart(int index) const { return GetMeasure(index).m_nStart; }

std::int32_t CMeasureTable::GetMeasureEnd(int index) const {
    const CMeasureEvent* record = MeasureAt(index);
    // The default record is not placed: its end stays "not placed" too.
    return record ? record->End() : CMeasureEvent().m_nStart;
}

std::int32_t CMeasureTable::GetMeasureLength(int index) const {
    return static_cast<std::int32_t>(GetMeasure(index).m_wLength);
}

std::int32_t CMeasureTable::GetMeasureBeats(int index) const { return GetMeasure(index).m_byBeats; }

// A measure includes its start but not its end: with measures at 0 and 384, tick 384 belongs to
// the second. The answer is -1 past the last measure or before the start of the one reached.
// `first` skips earlier records and must not lie beyond the wanted measure.
int CMeasureTable::FindMeasure(std::int32_t tick, int first) const {
    int i = first < 0 ? 0 : first;
    while (i < GetCount() && tick >= m_records[static_cast<std::size_t>(i)].End()) ++i;
    if (i >= GetCount() || tick < m_records[static_cast<std::size_t>(i)].m_nStart) return -1;
    return i;
}

// A tick in no measure answers the song end.
std::int32_t CMeasureTable::MeasureStartAt(std::int32_t tick) const {
    const int index = FindMeasure(tick);
    return index < 0 ? m_nSongEnd : m_records[static_cast<std::size_t>(index)].m_nStart;
}

int CMeasureTable::FindFlagged(std::uint8_t mask) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_records[static_cast<std::size_t>(i)].m_byFlags & mask) return i;
    }
    return -1;
}

void CMeasureTable::ResetRepeatState() {
    for (CMeasureEvent& record : m_records) {
        record.m_byEntryCount = 0;
        // The "no jump" value is left whole, since clearing a bit could change it into something
        // else.
        if (record.m_wJump != CMeasureEvent::kNoJump) record.m_wJump &= ~CMeasureEvent::kJumpTaken;
    }
}

// A negative index appends. An index past the end first fills the gap with default records.
// Answers the index written, or -1 at the size limit or when memory runs out.
int CMeasureTable::SetAt(const CMeasureEvent& record, int index) {
    const std::size_t at = index < 0 ? m_records.size() : static_cast<std::size_t>(index);
    if (at >= kMaxCount) return -1;
    try {
        if (at >= m_records.capacity()) {
            // The records move: their items go (the next paint makes them again).
            for (CMeasureEvent& moving : m_records) moving.ReleaseItems();
            // Grows by halves until the index fits: from 100, index 200 goes through 150 to 225.
            // The step of at least 1 keeps a capacity of 1 from looping forever.
            std::size_t capacity = m_records.capacity() == 0 ? kInitialCapacity : m_records.capacity();
            while (capacity <= at) capacity += capacity / 2 > 0 ? capacity / 2 : 1;
            m_records.reserve(capacity);
        }
        // The capacity already exceeds the index, so this cannot move the records again.
        if (at >= m_records.size()) m_records.resize(at + 1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    m_records[at] = record;
    return static_cast<int>(at);
}

// Returns early when there is no spare room, so the items are not dropped for nothing.
void CMeasureTable::Compact() {
    if (m_records.capacity() == m_records.size()) return;
    for (CMeasureEvent& moving : m_records) moving.ReleaseItems();
    m_records.shrink_to_fit();
}

template <typename Done>
int CMeasureTable::Extend(Done done) {
    if (m_records.empty()) return 0;
    // A copy, not a reference: SetAt may move the records while it still reads this one.
    CMeasureEvent next = m_records.back();
    // A measure without length would never reach the bound.
    if (next.m_wLength == 0) return GetCount();
    // Starts stay below the "not placed" tick.
    const std::int64_t length = next.m_wLength;
    // The margin of two lengths leaves room for the new start and its end: at length 384 the last
    // step is taken below 2147482879. Reaching it ends the loop even if the bound is not met.
    while (!done(next) && next.m_nStart < 2147483647 - 2 * length) {
        next.m_nStart += static_cast<std::int32_t>(length);
        if (SetAt(next) < 0) return -1;
    }
    m_nSongEnd = m_records.back().End();
    return GetCount();
}

// The last measure ends up starting at or after the tick: from start 768 with length 384, tick
// 1200 adds 1152 and 1536.
int CMeasureTable::ExtendToTick(std::int32_t tick) {
    return Extend([&](const CMeasureEvent& last) { return last.m_nStart >= tick; });
}

// Looks at the table's count, which each append raises, not at the record.
int CMeasureTable::ExtendToCount(int count) {
    return Extend([&](const CMeasureEvent&) { return GetCount() >= count; });
}

// A negative index empties the table; one at or past the count changes nothing.
void CMeasureTable::Truncate(int first) {
    if (first < 0) first = 0;
    if (first >= GetCount()) return;
    for (std::size_t i = static_cast<std::size_t>(first); i < m_records.size(); ++i) m_records[i].ReleaseItems();
    m_records.erase(m_records.begin() + first, m_records.end());
}

void CMeasureTable::ReleaseAllItems() {
    for (CMeasureEvent& record : m_records) record.ReleaseItems();
    m_ruler.ReleaseItems();
}

// An edge in no measure falls back to the table's first or last record. An empty table gives 0 and
// -1, so a loop from first to last does not run.
void CMeasureTable::VisibleRange(const RECT& extent, int& first, int& last) const {
    first = FindMeasure(extent.left);
    if (first < 0) first = 0;
    last = FindMeasure(extent.right, first);
    if (last < 0) last = GetCount() - 1;
}

// Without `free` the memory stays reserved for refilling the table.
void CMeasureTable::RemoveAll(bool free) {
    ReleaseAllItems();
    m_records.clear();
    if (free) m_records.shrink_to_fit();
}

}  // namespace lyr
