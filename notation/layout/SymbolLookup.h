#pragma once
// Table look-ups of layout and drawing: word lists, column tables, and the
// small reads of stem, tuplet and time-signature values they need.

#include <cstdint>
#include <span>

namespace lyr {

using RecordBytes = std::span<const std::uint8_t>;

// Index of a value in a list of 16-bit values ending with 0; -1 when absent
// (or without a list).
int FindInWordList(int value, const std::uint16_t* list);
// A table is a null-terminated array of rows of 16-bit values; row 0 lists
// the keys, ending with 0. The key's column i (0 when the key is absent) is
// read from every further row, in row order, into `output`. Answers i.
int LookupColumn(int key, const std::uint16_t* const* table, std::int32_t* output);

// The small accidental drawn with an ornament: 95 for bit 0x02, else 97 for
// 0x04, else 99 for 0x08, else 0.
int OrnamentAccidentalGlyph(int bits);
// Flags or beams of a stem's note value (byte 16): 5 -> 1 .. 10 -> 6, else 0.
int StemFlagCount(RecordBytes stem);
// The larger of the beam counts on the two sides of a stem (byte 20's nibbles).
int StemMaxBeams(RecordBytes stem);
// False for the standard ratios (byte 25, byte 24) = (3, 2), (2, 3), (3, 4),
// (4, 5), (4, 6), (2, 7) of a "tupl" record.
bool TupletRatioIsCustom(RecordBytes tuplet);
// A packed time signature (numerator in bits 8-15, denominator code in the
// low four bits) that is 4/2.
bool IsFourTwoTime(int packed);

}  // namespace lyr
