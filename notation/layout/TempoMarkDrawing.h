#pragma once
// The drawing of a tempo mark ("temk": a beat-unit note, its dots and
// " = bpm") and the glyph placement it uses.

#include "model/elements/TaggedElements.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The point at which to draw the character so that its black box's top-left
// lands at (x, y - black-box height): (x - origin x, y + origin y - black-box
// height) when its metrics can be read (left in `metrics`), else (x, y).
POINT GlyphOriginOffset(DeviceContext* dc, int x, int y, unsigned char ch, GlyphMetrics* metrics);

// Draws the mark from the page box's left at its bottom line; the AND of every
// text output and font selection, 0 when the record has no beat unit or no bpm.
int Draw(const CTempoMarkElement& mark, DeviceContext* dc, const RECT& box, COLORREF colour, int bkMode);

}  // namespace lyr
