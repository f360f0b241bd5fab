#pragma once
// The rubber-band rectangle a view lets the user draw, move or size with the
// mouse: the rectangle, the grip being dragged and the last pointer position.
// The owner decides what the rectangle means and when tracking starts and
// ends; the drawing calls invert pixels, so drawing twice takes the outline
// away again (owners draw into the view's feedback overlay).

#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CWnd;
class DeviceContext;

class RectTracker {
public:
    // Grips: HitTest answers them, Begin takes them, Track obeys them.
    enum Hit {
        kNone = 0,
        kMove = 1,
        kLeft = 2,
        kRight = 3,
        kTop = 4,
        kBottom = 5,
        kTopLeft = 6,
        kBottomRight = 7,
        kTopRight = 8,
        kBottomLeft = 9,
        kNew = 10,
    };
    // Width of the grip band on either side of each side, in the owner's logical units.
    static constexpr int kBand = 16;

    RectTracker() = default;
    explicit RectTracker(const RECT* rect);

    // The grip under a point; while tracking, the grip being dragged.
    int HitTest(int x, int y) const;
    // Starts tracking with a grip (0: a new rectangle grown from the point)
    // and captures the mouse for `owner`; answers the grip in force.
    int Begin(int x, int y, CWnd* owner, int code, int reserved);
    // The pointer moved to (x, y).
    void Track(int x, int y);
    // Ends tracking and releases the capture. With `normalise` the corners
    // are ordered; a rectangle without area then collapses onto its top-left
    // corner and 0 is answered.
    int EndTrack(bool normalise);

    // The outline in NOT XOR with the DC's pen; with `clip` only the parts of
    // the sides on the clip's border (grown by 1). With `atWindowOrigin` it
    // is drawn with the viewport origin at (0, 0).
    void DrawXor(DeviceContext* dc, const RECT* clip, bool atWindowOrigin) const;
    // A 4-pixel inverted frame of the rectangle, erasing that of `last` first.
    void DrawDragFrame(DeviceContext* dc, const RECT* last) const;
    // A line from the top-left to the bottom-right corner.
    void DrawLine(DeviceContext* dc, int width, COLORREF colour, int drawMode) const;

    RECT rect{};
    int anchorX = 0;
    int anchorY = 0;
    int hitCode = 0;
    int reserved = 0;
};

// A 4-pixel frame of `rect` (device coordinates), inverted on the DC.
void InvertFrame(DeviceContext* dc, const RECT& rect, int thickness);

}  // namespace lyr
