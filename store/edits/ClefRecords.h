#pragma once
// Clef records ("clef") inserted, changed and deleted at a page point of
// cursor row 0's staff, with the MIDI rendering of the span they govern.
//
// Results hold the record offset in the low 16 bits, 0xFFFF on failure.
// Row 3 is scratch. Unless the score part's mode byte says otherwise the
// signatures of the system are aligned afterwards.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The clef kind of a palette tool (string id); kind 1 (treble) for any other id.
int ClefKindForTool(int toolId);

// A clef of `kind` at the point's x, which must lie within the staff's
// horizontal extent (both ends included). A percussion clef that would stand
// in mid-staff is taken out again and the insert fails.
int EmfInsertClef(ScoreData data, std::int32_t point, int kind);
// The clef hit by the point gets `kind` (the mid-staff bit is derived again).
int EmfSetClefAtPoint(ScoreData data, std::int32_t point, int kind);
// Deletes the clef hit by the point; the deleted record's former offset.
int EmfDeleteClefAtPoint(ScoreData data, std::int32_t point);

// Through `row`, from the start system and page to the end system and page
// of the row's score part: the staves above and below the staff of
// `partNumber` that its header marks as linked are rendered into MIDI again.
// The row's position and its 36 per-staff entries are restored afterwards.
void EmfRenderLinkedStaves(ScoreData data, int row, int startSystem, int startPage, int endSystem, int endPage,
                           int partNumber);

}  // namespace lyr
