#pragma once
// The press and the moves of a drag in Edit Shape mode: which record (or
// which grip of a curve) the press takes, and how the record or grip
// follows the mouse within its limits. The drag end (DragCompletion.h)
// commits the move through the insertion routine of the dragged kind.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;

// The palette tool standing for a dragged chord, tie, slur, ... (the
// symbol dispatch's ids).
namespace dragtool {
inline constexpr int kChord = 16400;
inline constexpr int kBeamEnd = 16412;
inline constexpr int kTie = 16414;
inline constexpr int kSlur = 16436;
inline constexpr int kTrill = 16440;
inline constexpr int kClef = 16447;
inline constexpr int kBarline = 16456;
inline constexpr int kRepeatSign = 16462;
inline constexpr int kTimeSignature = 16474;
inline constexpr int kKeySignature = 16482;
inline constexpr int kTupletBody = 16498;
inline constexpr int kTupletEnd = 16499;
inline constexpr int kHairpin = 16504;
inline constexpr int kDynamic = 16508;
inline constexpr int kTempo = 16518;
inline constexpr int kMetronomeMark = 16528;
inline constexpr int kText = 16529;
inline constexpr int kGuitarChord = 16531;
inline constexpr int kSymbol = 16534;  // glyph and line symbols, pedal lines
inline constexpr int kArpeggio = 16556;
}  // namespace dragtool

// The press at page (x, y) on row 0's staff, with the view's staff geometry
// (its zoom gives the grip tolerance: 3 view units). 1 when a record or grip
// was taken (the undo step is then open and the drag state 2 or 3), 0 when
// nothing was (or Edit Shape mode is off). `redraw` (may be null) grows by
// what changed.
int ToolDragBegin(CEMFEditScore& score, int x, int y, RECT* redraw, const CStaffGeometry& view);

// The mouse moved to page (x, y): the dragged record or grip follows.
// 1 when something moved; `limited` (may be null) is set when the move was
// corrected by the drag limits.
int ToolDragMove(CEMFEditScore& score, int x, int y, RECT* redraw, const CStaffGeometry& view, bool* limited);

// A record is being dragged or the view has a drag or in-place edit pending.
bool IsDragActive(const CEMFEditScore& score);

}  // namespace lyr
