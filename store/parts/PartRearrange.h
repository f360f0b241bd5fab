#pragma once
// Rearranging the parts and voices of a score part: the structure dialogs
// reorder parts, reorder the voices of parts and open places in staff
// tables, and these operations carry the change through every table and
// every system at once (part names, voice MIDI entries, staff tables, staff
// blocks, stem voices and the staves' voice counters).
//
// Orders: a part order lists, for each new position k, the old part that goes
// there, ended by a negative entry (at most 36 entries); a voice order gives,
// for each new voice i, the old voice it takes (negative: voice i is not
// touched). The inverse of a voice order maps old voice to new voice.
//
// Results: 1 done, 0 a refused argument (nothing changed) or a block missing
// on the way (what was changed by then stays). The walking operations leave
// the row they are given on the last level they visited; the caller takes
// the undo snapshot before and redraws and renders the MIDI after.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

using VoiceOrder = std::array<int, 4>;
inline constexpr VoiceOrder kVoicesUnchanged = {-1, -1, -1, -1};

// Reorders the entries of a staff table: new entry i is old entry order[i].
// The part number (byte 1) stays with its position, and the last position
// keeps the old last entry's distance (an old last entry moved elsewhere
// takes the distance of the place it goes to). 0 for an entry naming a part
// at or beyond the count (positions written before stay).
int EmfPermuteStaffTable(std::span<std::uint8_t> table, std::span<const int> order);

// Reorders the parts of score part `scorePart` (the row is sought there):
// part entries, voice MIDI entries and staff table, then in every system the
// staves and the system's own staff table. The identity answers 1 at once;
// an order that is no permutation of all the parts answers 0.
int EmfReorderParts(ScoreData data, int row, int scorePart, std::span<const int> order);

// One part's four voice MIDI entries and voice instrument bytes in a part
// table (a score part block's table area) take the voice order.
int EmfReorderVoicesOf(std::span<std::uint8_t> partTable, int part, const VoiceOrder& order);
// The voice instrument bytes of staff `staff`'s entry in a system's own staff table.
int EmfReorderStaffVoices(std::span<std::uint8_t> systemBlock, int staff, const VoiceOrder& order);
// Moves every stem of a staff whose voice the inverse map sends elsewhere to
// its new voice (marked 0x40 as chosen); the voice counters follow. 0 when a
// record of unknown tag stops the walk.
int EmfRemapStemVoices(std::span<std::uint8_t> staffBlock, const VoiceOrder& inverse);
// Reorders the voices of every part of score part `scorePart` whose order is
// not the identity: part table, and on every staff of such a part its staff
// table entry and its stems. 0 for an old voice listed twice or a staff with
// a part number above 35.
int EmfReorderVoices(ScoreData data, int row, int scorePart, std::span<const VoiceOrder, 36> orders);

// After an entry was inserted at `position` of a staff table: the new entry
// becomes a member of barline group kind 0, and the first (at position 0) or
// last (later) bits of the groups move to it from its neighbour.
int EmfInsertGroupBits(std::span<std::uint8_t> table, int position);

}  // namespace lyr
