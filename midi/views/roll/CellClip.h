#pragma once
// What the MIDI views' painting shares: the cells cut by the update area,
// drawing under a clip, and the shade of a selected time range.

#include <algorithm>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

inline constexpr COLORREF kSelectedRangeShade = 0xC0C0C0;  // the stock light-grey brush

// The overlap of two device rectangles; false when it is empty.
inline bool IntersectCells(const RECT& a, const RECT& b, RECT& out) {
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// Draws under a device clip rectangle, the context's state restored after.
template <typename Draw>
void DrawClipped(DeviceContext& dc, const RECT& clip, Draw draw) {
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(clip);
    draw();
    dc.RestoreDC(saved);
}

}  // namespace lyr
