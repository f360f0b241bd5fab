#pragma once
// The small records that stand directly behind a stem record and tie stems
// together by a shared 16-bit id: beams ("beam" on the first stem of a beam
// group, "bea~" on every further one) and tuplets ("tupl" on the first stem,
// "tup~" on every further one). The record inserted last stands first.
//
// Inserting and removing them moves bytes inside the staff block; every
// cursor row locked on that block keeps naming the same records (its six
// per-staff offsets and its record position move along).
//
// Fields (the numbers are the arguments of EmfSetBeamOrTupletFields):
//   "beam": id at 16; byte 18 = b (member count); low nibble of byte 19 =
//           d - 3 (the high nibble is kept);
//   "bea~": id at 8; byte 10 = b (member count); byte 11 = c (position);
//   "tupl": id at 16; byte 18 = b (stems of the tuplet); bytes 20-23 and
//           26-29 zero; byte 24 the tuplet number, byte 25 the normal number;
//   "tup~": id at 8; byte 10 = b (stems of the tuplet); byte 11 = c (index
//           of this stem, 1 for the second); byte 12 the tuplet number, byte
//           13 the normal number; bytes 14-15 zero.
// For both tuplet types d carries the tuplet number in its low byte and the
// normal number in the next (TupletNumbers).

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

constexpr bool IsBeamOrTupletType(int type) {
    return type == kTypeBeam || type == kTypeBeaMember || type == kTypeTupl || type == kTypeTupMember;
}

// The d argument of the tuplet types.
constexpr int TupletNumbers(int tuplet, int normal) { return (tuplet & 0xFF) | (normal & 0xFF) << 8; }

// Inserts a record of `type` directly behind the stem at `stem` of the row's
// staff and fills it; a beam or beam member sets the stem's beamed bit (bit 1
// of its stem bits) and a "beam" gets the stem's box with its right edge 50
// further, cut to the quarter of the stem's height at the stem's end (the top
// quarter for an up stem). The new record's offset, or 0xFFFF when the record
// at `stem` is not a stem, `type` is none of the four or the block is full.
int EmfAddBeamOrTuplet(ScoreData data, int row, int stem, int type, int id, int b, int c, int d);

// Removes the record of `type` at `record` (behind the stem at `stem`); a
// beam or beam member clears the stem's beamed bit. 1 when removed, 0 when
// the record there is not of `type` or `type` is none of the four.
int EmfRemoveBeamOrTuplet(ScoreData data, int row, int stem, int record, int type);

// Stores the id and values of the record of `type` at `offset` of the staff
// block's stream; false, writing nothing, when no such record stands there.
bool EmfSetBeamOrTupletFields(std::span<std::uint8_t> staffBlock, int offset, int type, int id, int b, int c, int d);

// The same on the row's staff: rewrites the id, counts, index and value of
// the record of `type` at `record`. 1 when written, 0 when no such record
// stands there.
int EmfUpdateBeamOrTuplet(ScoreData data, int row, int record, int type, int id, int b, int c, int d);

// The id of the record of `type` at `offset`, or -1 when no such record stands there.
int EmfBeamOrTupletId(std::span<const std::uint8_t> staffBlock, int offset, int type);

}  // namespace lyr
