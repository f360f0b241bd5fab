#pragma once
// Small reads of the records the staff passes look at: a stem's direction
// and note count (its byte 18) and a record's bytes at an offset of a row.

#include <cstdint>
#include <span>

#include "model/elements/ScoreElement.h"

namespace lyr {

// Bits 2-3 of a stem's byte 18: the direction, which flipping toggles.
inline int StemDirectionBits(std::span<const std::uint8_t> stem) { return (stem[18] >> 2) & 0x03; }
// Bits 4-7 of a stem's byte 18: its notes.
inline int StemNoteCount(std::span<const std::uint8_t> stem) { return (stem[18] >> 4) & 0x0F; }

// The record at an offset of the row's staff (empty when there is none).
inline std::span<std::uint8_t> PassRecordAt(CEMFScore& score, int row, int offset) {
    return RecordSpanOf(CScoreElement(&score, row, offset).GetData());
}

}  // namespace lyr
