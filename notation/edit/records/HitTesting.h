#pragma once
// Which record lies under a point of a staff, with a fixed priority among
// overlapping symbols; which chords a rectangle spans; and how the score view
// treats a mouse press for the current palette tool (the hit mode).

#include <cstdint>

#include "platform/core/Geometry.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;

// Flags of a hit mode, read by the score view for one press.
inline constexpr int kHitRubberBand = 0x01;      // a rectangle starts at the press point
inline constexpr int kHitSelectWhileMoving = 0x02;
inline constexpr int kHitSelectAtRelease = 0x04;
inline constexpr int kHitAssignVoice = 0x20;     // the current voice goes to the symbol under the point

// The record whose box holds the point (left and top edges inside, right and
// bottom outside) on the row's staff; -1 when none. Among overlapping
// records, any record not in the priority list (chord, stem, clef, text ...)
// beats the listed ones ('guch' before 'temk' ... before 'beam'), and for
// equal ranks the later one in the stream wins. The point comes in page
// coordinates and is left in staff coordinates, hit or not.
int HitTestSymbol(CEMFScore& score, int row, POINT* point);

// The barline whose box holds the page point on any staff of row 0's
// system, row 0's own staff first: its offset, with row 0 put on its staff;
// -1 when none (row 0 stays where it was).
int BarlineAcrossSystem(CEMFScore& score, int x, int y);

// The chords ("vrte", "grcn") of the row's staff whose boxes meet the
// rectangle (staff coordinates, edges included): the last one's offset in
// the high 16 bits, the first one's in the low; 0xFFFFFFFF when none.
std::uint32_t ChordSpanInRect(CEMFScore& score, int row, const CShortRect* rect);

// The hit mode of a press with the palette tool in the current edit mode
// (0, 3, 9, 15, 17 or 32).
int HitModeForTool(int tool);

}  // namespace lyr
