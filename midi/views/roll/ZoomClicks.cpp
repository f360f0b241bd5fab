/*
 * Scales the window extents of the axes an area stands for and picks the cursor for that area;
 * other areas leave the extents as they are.
 */
#include "midi/views/roll/ZoomClicks.h"

namespace lyr {
namespace {

// Halving rounds up, so 5 becomes 3 and 1 stays 1: a positive extent never reaches 0.
std::int32_t Zoomed(std::int32_t extent, bool zoomIn) { return zoomIn ? (extent + 1) / 2 : extent * 2; }

}  // namespace

WindowExtents ZoomClickExtents(int area, bool zoomIn, WindowExtents extents) {
    if (area == kZoomAreaNotes || area == kZoomAreaRuler) extents.x = Zoomed(extents.x, zoomIn);
    if (area == kZoomAreaNotes || area == kZoomAreaKeyboard) extents.y = Zoomed(extents.y, zoomIn);
    return extents;
}

int ZoomCursorOfArea(int area) {
    switch (area) {
        case kZoomAreaNotes: return 20603;
        case kZoomAreaKeyboard: return 20605;
        case kZoomAreaRuler: return 20606;
        default: return 0;
    }
}

}  // namespace lyr
