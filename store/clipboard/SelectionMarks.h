#pragma once
// Selection marks: bit 7 of the flag byte of a score part, page, system or
// staff block, and bit 0 of a record's flags byte. A page's bit 6 tells that
// it holds selected systems. The marks live in the blocks themselves and
// travel with snapshots and clipboard images.
//
// Every function takes the score data block (null: the active one of the
// current score); cursor row 0 is the user's position unless a row is given.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

inline constexpr std::uint8_t kBlockSelected = 0x80;
inline constexpr std::uint8_t kPageHoldsSelectedSystems = 0x40;

// One flag per voice 0..3; a non-zero entry takes the voice.
using VoiceMask = std::array<std::int32_t, 4>;

// Sets (`set` non-zero) or clears the marks of everything below a level of
// row 0's position: 16 the whole score, 32 its score part, 64 its page, 128
// its system, 256 its staff; 4 the staves and pages from its system to the end
// of the score part (no system block marked). Staves take their records with
// them. Answers the result of putting row 0 back, or row 0's depth (nothing
// changed) when the row is not deep enough or the level is none of these.
int EmfSetSelectionBelow(ScoreData data, int level, int set);

// Sets or clears the selected bit of the records whose offsets lie in
// [from, to] of a staff block's stream: stems of the voices the mask takes
// (every stem without a mask) with their chord and the beam, tuplet and tie
// records after them; other records only when `others` is non-zero. The
// staff's mark is set when marking counted a record, else cleared. Answers
// the records counted; 0 on a zero-length record, the staff mark untouched.
int EmfSelectStaffRange(std::span<std::uint8_t> staffBlock, int from, int to, const VoiceMask* voiceMask,
                        int others, int set);

// 1 when a stem of row 0's score part is selected or stands in a selected
// system, else 0. Row 0 is not moved.
int EmfPartHasSelectedStems(ScoreData data);
int EmfHasSelectedStems(ScoreData data);

// Sets (`flag` non-zero) or clears the selected bit of every record of a
// staff block's stream, up to a record whose length byte is 0; the records
// changed.
int EmfSetStaffSelection(std::span<std::uint8_t> staffBlock, int flag);

// The first selected record of a staff block's stream, or -1.
int EmfFirstSelectedRecord(std::span<const std::uint8_t> staffBlock);

// The kind of the first selection found from score part 0: 5 a score part, 4
// a page, 3 a system (`point` its rectangle's left and top), 1 staves holding
// selected records (`point` the leftmost such record's page x and the middle
// of the first marked staff; row 3 ends on the last marked staff), 0 none.
// Points are packed as PackStaffPoint packs them.
int EmfSelectionKind(ScoreData data, std::int32_t& point);

// System ordinals counted over every page of every score part.
int EmfGotoSystemOrdinal(ScoreData data, int n);
int EmfCurSystemOrdinal(ScoreData data);
// `how` 0: page 0, system 0 of the row's score part; kSeekNext: the next
// system, across a page end. 0 at the end of the score part, on a row
// without the levels needed or for any other `how`.
int EmfStepSystem(ScoreData data, int row, int how);

}  // namespace lyr
