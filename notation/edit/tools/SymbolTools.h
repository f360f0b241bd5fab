#pragma once
// The line symbols (ottava, ritenuto, accelerando and decelerando, the
// crescendo and decrescendo text lines) and the glyph symbols (bowings,
// breath, pedal marks, fingerings) of the palette: their placing, and
// their drawing for the staff renderer.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

// The word of a line symbol's begin record that holds its kind code.
inline constexpr int kLineKindWord = 20;

// The begin record of a line symbol at `offset` of row 0's staff above the
// staff (5 to 3 spacings over its top line), or below it (7 to 9 spacings
// under the top line) when `rect` was drawn upwards; the extra word 0. The
// offset, -1 when the record is no line symbol.
int PlaceLineSymbol(CEMFScore& score, int offset, const RECT& rect);

// The glyph symbol's box sized to its glyph, half the glyph's width in the
// word at byte 6. The offset, -1 when (tag, byte 16) names no glyph symbol.
int PlaceGlyphSymbol(CEMFScore& score, int row, std::uint32_t tag, int offset);

// The staff renderer's calls: 1 when drawn or outside the clip area, 0 when
// the record cannot be drawn (a line symbol without its end record, a glyph
// symbol of no known kind).
int DrawLineSymbol(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& geometry);
int DrawGlyphSymbol(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& geometry);
// A tempo mark ("temk") drawn by its handle in its zoomed page box.
int DrawTempoMarkRecord(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& geometry);

}  // namespace lyr
