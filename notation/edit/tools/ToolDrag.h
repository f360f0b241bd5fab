#pragma once
// The press and the moves of a drag in Edit Shape mode: which record (or
// which grip of a curve) the press takes, and how the record or grip
// follows the mouse within its limits. The drag end (DragCompletion.h)
// commits the move through the insertion routine of the dragged kind.

#include "platform/core/Geometry.h"
#include "store/records/ToolIds.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;

// The palette tool standing for a dragged chord, slur, clef, ... where it is
// not the tool of the same name (the symbol dispatch's ids): the first tool
// of each kind.
namespace dragtool {
inline constexpr int kChord = tool::kFirstNote;
inline constexpr int kBeamEnd = tool::kLeftBeam;
inline constexpr int kSlur = tool::kLegato;
inline constexpr int kClef = tool::kTrebleClef;
inline constexpr int kTupletBody = tool::kDuplet;
inline constexpr int kTupletEnd = tool::kTriplet;
inline constexpr int kHairpin = tool::kCrescendo;
inline constexpr int kDynamic = tool::kDynamicPpp;
inline constexpr int kTempo = tool::kLento;
inline constexpr int kSymbol = tool::kPedal;  // glyph and line symbols, pedal lines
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
