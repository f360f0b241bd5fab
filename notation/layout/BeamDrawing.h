#pragma once
// The stems and beam levels of a beamed group, and the grips of a beam being
// shaped. Coordinates are zoomed and relative to the staff unless said.

#include <cstdint>
#include <span>

#include "notation/layout/StaffGeometry.h"

namespace lyr {

class DeviceContext;

// The line a beam follows, from one end to the other.
struct BeamLine {
    POINT from;
    POINT to;
};

// The y at x of the line through (x0, y0) and (x1, y1) (y0 for a vertical
// line); division truncating toward zero.
int LineYAtX(int x0, int y0, int x1, int y1, int x);
inline int LineYAtX(const BeamLine& line, int x) { return LineYAtX(line.from.x, line.from.y, line.to.x, line.to.y, x); }

// The stem of one note of a beamed group, a drawing unit wide from x, between
// its heads and the beam; `extra` lengthens it at the heads' end. Answers 1.
int DrawBeamedStem(DeviceContext* dc, int x, const BeamLine& line, std::span<const std::uint8_t> stem,
                   const CStaffGeometry& geometry, COLORREF colour, bool grace, int extra);
// Beam level `level` between x1 and x2 (moved by dx), as lines of the current
// pen stacked away from the line (downward or upward). Answers 1.
int DrawBeamSegment(DeviceContext* dc, int level, int x1, int x2, const BeamLine& line, bool downward,
                    const CStaffGeometry& geometry, bool grace, int dx);
// The two grips of a beam whose device rectangle is `rect`, with the DC's pen
// and brush.
void DrawBeamGrips(DeviceContext* dc, RECT rect);

}  // namespace lyr
