#pragma once
// The MIDI times of a staff's boundary records (barlines, system begin and
// end) and chords, and the walks between boundaries that find them.
//
// Stream functions take the bytes of a whole staff block; offsets are
// relative to its record stream and checked before they are followed.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The last barline, "sbeg" or "send" before `offset`; `offset` becomes its
// offset, or -1 when there is none. Answers the new `offset`.
int EmfFindOwnerRecord(std::span<const std::uint8_t> staffBlock, int& offset);

// A boundary record's time (the time of its anchor event in the MIDI
// rendering), a chord's time (`base`, the owning boundary's time, plus the
// chord's time field), or -1: for any other record, or a boundary without an
// anchor event. `record` holds the whole record.
std::int32_t EmfBoundaryTime(ScoreData data, std::span<const std::uint8_t> record, int part, int partNumber,
                             std::int32_t base);

// Steps `offset` to the next record and answers it; an offset outside the
// stream (negative, beyond its last record, or not on a record) restarts at
// the first record. Null past the last record, `offset` left on it.
const std::uint8_t* EmfStreamNextRecord(std::span<const std::uint8_t> staffBlock, int& offset);
// The same, stepping on to the next arpeggio, barline, "sbeg" or "send".
const std::uint8_t* EmfStreamNextBoundary(std::span<const std::uint8_t> staffBlock, int& offset);
// The next arpeggio, barline, "sbeg" or "send" after the record at `offset`,
// which must start a record (no restart from the stream's first record);
// `offset` becomes its offset. Null at the end, `offset` unchanged.
const std::uint8_t* EmfNextBoundaryRecord(std::span<const std::uint8_t> staffBlock, int& offset);

}  // namespace lyr
