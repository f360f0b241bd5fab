#pragma once
// Clicks in zoom mode: the area under the mouse chooses which extents a
// left click halves (zoom in) and a right click doubles (zoom out).

#include <cstdint>

namespace lyr {

inline constexpr int kZoomAreaNone = 0;      // outside, the corner cell, beyond the used area
inline constexpr int kZoomAreaNotes = 1;     // time and pitch
inline constexpr int kZoomAreaKeyboard = 2;  // pitch only
inline constexpr int kZoomAreaRuler = 3;     // time only

struct WindowExtents {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The extents after a click in an area (the view then keeps them within its
// limits).
WindowExtents ZoomClickExtents(int area, bool zoomIn, WindowExtents extents);

// The zoom cursor shown over an area (0: the arrow).
int ZoomCursorOfArea(int area);

}  // namespace lyr
