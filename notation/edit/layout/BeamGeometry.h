#pragma once
// The lines of beams and tuplet brackets. A beam is drawn as parallel thick
// lines along the line from its first to its last stem; its record keeps
// the bounding box and, once the user shaped it, the heights of its two
// ends (words 20 and 22; a stored 0 is written as -1). A tuplet bracket
// keeps its ends the same way. Lines are staff-relative: (left, top) is the
// left end, (right, bottom) the right end.

#include "platform/core/Geometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

// What beam and tuplet records share: byte 19's low nibble (the beam's
// lines) and high nibble (slope flags: 16 down to the right, 32 up; 0x20
// also exchanges a stored line's ends), the ends' heights (0 for none), and a
// tuplet's byte 29 (bit 7 below the notes, bits 0-6 its stacking level).
namespace beamrec {
inline constexpr RecordField kSlopeByte = rec::U8(19);
inline constexpr RecordField kLeftHeight = rec::S16(20);
inline constexpr RecordField kRightHeight = rec::S16(22);
inline constexpr RecordField kPlacement = rec::U8(29);
inline constexpr int kFallsLeft = 0x20;
inline constexpr int kBelow = 0x80;
inline constexpr int kLevelMask = 0x7F;
// Glyphs measured: the black and the grace note head, the tuplet digit.
inline constexpr int kBlackHead = 13;
inline constexpr int kGraceHead = 88;
inline constexpr int kDigit = 78;
}  // namespace beamrec

class CBeamScan;
class CEMFScore;
class CStaffGeometry;

// What BeamLine is asked and answers.
struct BeamLineRequest {
    const CStaffGeometry* geometry = nullptr;
    int zoomed = 0;  // 1: heights and the result in the view's zoomed units
    int row = kEditRow;
    int beam = -1;  // offset of the "beam" record
    RECT* result = nullptr;
    // Filled in.
    int chord = -1;
    int stem = -1;
    int direction = 0;  // the stem's bits 0x0C
    int thickness = 0;
    int gap = 0;
    int lines = 0;
    int flags = 0;  // in: bit 0 stores the end heights; out: bit 8 for grace chords
};
inline constexpr int kBeamLineStore = 0x01;
inline constexpr int kBeamLineGrace = 0x100;

// The line of the outermost beam: the stored end heights when the beam has
// them, else the box narrowed to that line (flattened when its slope is
// below 1/1024, ends exchanged when the beam falls to the left). The stem's
// direction bits; -1 when the record is no "beam" or has no stem before it.
int BeamLine(CEMFScore& score, BeamLineRequest& request);
int BeamLineAt(CEMFScore& score, int row, int beam, RECT* out, const CStaffGeometry* geometry, int zoomed, int store);
// The bracket line of the "tupl" at the offset: its stored ends, or ends
// derived from its box (level with the flat-bracket option), which are then
// stored. 0.
int TupletBracketLine(CEMFScore& score, int row, int offset, RECT* out, const CStaffGeometry* geometry);
// For the scan's stem when it is beamed: the line of the beam record that
// follows it (not stored) and the beam's slope flags (high nibble of byte
// 19); -1 when the stem is not beamed or no beam record follows it.
int BeamLevelOfStem(CEMFScore& score, CBeamScan& scan, RECT* out, const CStaffGeometry* geometry);
// Moves the beamed end of every stem of the beam that starts at the chord
// (row 0) onto the line, and its chord's box end with it; a vertical line
// puts every end at its second y. The chord offset, -1.
int ReslantBeam(CEMFScore& score, int chord, const RECT& line);

// The y of the line from (x0, y0) to (x1, y1) at x: y1 at x1, else y0 at x0
// and on a vertical line, else interpolated with integer division.
int LineYAt(int x0, int y0, int x1, int y1, int x);

}  // namespace lyr
