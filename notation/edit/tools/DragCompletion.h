#pragma once
// The end of a drag in Edit Shape mode or with a drag tool: the dragged
// record's insertion or layout is run again on its new place, and a moved
// chord is laid out, the slurs and ties touching it reshaped and the chord
// put in its place in the x order of the staff stream.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
struct ZoomRatio;

// Makes the drag of the score's dragged record final. 0 when no record is
// being dragged (the pending undo step stays open), else 1; the pending undo
// step is closed as kept unless the low byte of `keepUndoOpen` is set.
// `rect` receives the area to repaint for the tools that insert again.
int ToolDragEnd(CEMFEditScore& score, RECT* rect, int keepUndoOpen, const ZoomRatio* zoom);

// The moved chord at `chordOffset` of row 0's staff laid out, kept right of
// the staff's leading clef, key and time signature, its slurs and ties
// reshaped and its records moved into x order; `chordOffset` follows the
// chord. 1, or 0 when the offset names no chord or a layout or shaping
// step fails.
int FinishChordDrag(CEMFEditScore& score, int& chordOffset);

// FinishChordDrag on the dragged record.
int FinishDraggedChord(CEMFEditScore& score);

}  // namespace lyr
