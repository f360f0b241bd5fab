#pragma once
// Deleting and changing chords at a page point, and the undo scope such a
// change needs.
//
// Undo scope codes: 512 one staff, 128 the system, 256 the system and the
// next one, 32 the whole score; -256 (the system and the previous one) is a
// working value that becomes 256 once the row is on the previous system.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

inline constexpr int kScopeWithPreviousSystem = -256;

// Which record a stem deletion or change looks for under the point.
inline constexpr int kSelectRest = 0;
inline constexpr int kSelectNoteStem = 1;
inline constexpr int kSelectChord = 0;
inline constexpr int kSelectGraceChord = 1;

// Mouse buttons held while a change is made.
inline constexpr int kLeftButton = 0x01;
inline constexpr int kRightButton = 0x02;

// Results hold a chord offset in the low 16 bits, 0xFFFF there on failure.

// Deletes (`remove` non-zero) or gives the code `code` to the multi-measure
// rests standing at the point's x on every staff of row 0's system; nothing
// changes unless every staff has one there. The measures are numbered again.
int EmfSetMultiRestColumn(ScoreData data, std::int32_t point, int code, int remove);

// Deletes the stem under the point of row 0's staff, with its chord when it
// is the chord's only stem (an empty slur around it goes too). The stem must
// be a note stem or a rest as `noteOrRest` says, of a chord or grace chord as
// `grace` says; a code with bit 0x80 deletes the multi-measure rest column.
// `fullRender` renders the staff again from its start. The chord offset, or
// for a beamed stem the first chord whose first stem carries that beam.
int EmfDeleteStemAtPoint(ScoreData data, std::int32_t point, int code, int dots, int stemBits, int noteOrRest,
                         int beamCounts, int grace, int fullRender);
// Deletes the note under the point, or its stem when that has one note.
int EmfDeleteNoteAtPoint(ScoreData data, std::int32_t point);
// With the right button held flips the stem under the point; otherwise gives
// it the duration, dots, stem bits and beam counts. A second chord to lay out
// (the stem's beam partner) may come in the high 16 bits.
int EmfChangeStemAtPoint(ScoreData data, std::int32_t point, int code, int dots, int stemBits, int noteOrRest,
                         int beamCounts, int grace, int buttons);
// The delete tool: the chord, stem or other record under the point goes,
// inside an undo step as large as the ties around it need. The chord offset
// or the deleting operation's result; -1 for a record that is not deleted
// this way, 0 when nothing is under the point.
int EmfDeleteObjectAtPoint(ScoreData data, std::int32_t point);

// The scope a change of a note needs, from its tie marks; 512 for anything
// that is not a whole "not~" record.
int EmfNoteUndoScope(std::span<const std::uint8_t> note);
// The scopes of the notes of the stem at `offset` of a staff block's stream,
// combined; 512 when the record there is not a stem.
int EmfStemUndoScope(std::span<const std::uint8_t> staffBlock, int offset);
// The notes of the selected stems of the row's system, combined from 128; the
// row ends where it started.
int EmfSelectedNotesUndoScope(ScoreData data, int row);
// `how` -1: staff 0 of the previous system (the last one of the previous page
// on a page's first); kSeekNext: of the next system. 1, or 0 at either end of
// the score part (the row is left as it was).
int EmfMoveToNeighbourSystem(ScoreData data, int row, int how);

}  // namespace lyr
