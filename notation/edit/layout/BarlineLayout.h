#pragma once
// Barlines and alternative endings. A barline exists once per staff of its
// system; the copies share the key of word 18. These routines keep the
// copies alike: the box of every copy from the kind, the kind and the
// ending numbers written to every copy (and reported to the MIDI
// rendering), the endings of a score part numbered again, and the ending
// hook under a point. They read the barline on cursor row 0 and walk the
// system's staves with cursor row 3.

#include <cstdint>

namespace lyr {

class CEMFScore;

// The geometry of a barline kind (129..146; any other kind is a plain
// line) in drawing units u: total width, the line's offset from the box's
// left, the width the kind adds, and whether it has repeat dots before the
// line (set A, the repeat ends here) and after it (set B, a repeat starts).
struct BarlineShape {
    int width = 4;
    int lineOffset = 2;
    int extra = 0;
    bool dotsBefore = false;
    bool dotsAfter = false;
};
BarlineShape BarlineShapeOf(int kind);

// Lays out every copy of the barline at the offset of row 0: the line stays
// at its x (snapped to the staff's end when it lies within two spacings of
// it), each copy reaches down to the staff below and up to the staff above.
// The offset of the copy on the system's last staff (-1 when it has none),
// the offset given when the system has no staff, -1 for a negative offset.
int LayoutBarline(CEMFScore& score, int offset);
// Writes the ending byte (and the repeat count when above 0) into every copy
// of the barline with the key in row 0's system; the ending byte.
int SetBarlineEndings(CEMFScore& score, int key, int endings, int repeatCount);
// Writes the kind the ending byte asks for into every copy: a start only
// 129, the end of ending 1 137, the end of another 132, both 137. The kind
// written; 0 for an ending byte 0 (nothing written).
int SetBarlineKind(CEMFScore& score, int key, int endings);
// Numbers the alternative endings of row 0's score part again along the
// first staff of every system; row 0 is put back. The running number after
// the last barline.
int RenumberEndings(CEMFScore& score);
// The same after a barline column without an ending went in on row 0's
// system, skipped when no barline of the first staff from that system to
// the part's end carries an ending: the numbers before that system do not
// depend on what follows it, so the walk would only write again what the
// last numbering wrote. True when it numbered.
bool RenumberEndingsAfterInsert(CEMFScore& score);
// The last barline of row 0's page whose ending hook (a square of half a
// staff height at the box's right, standing on the first staff's top line)
// holds the page point: system index << 16 | barline offset; 0 when none.
// Row 0 is put back.
std::int32_t FindEndingAt(CEMFScore& score, int x, int y);

}  // namespace lyr
