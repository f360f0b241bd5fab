/*
 * Lets the user move, resize or draw a rectangle with the mouse, and draws the feedback for it.
 * HitTest turns a point into a grip code, Begin stores the code and takes the capture, Track
 * applies each mouse position, and EndTrack releases the capture and can put the edges in order.
 * During a drag the edges may cross, so the drawing code copes with reversed rectangles. The
 * frames are drawn by inversion: drawing the same one a second time removes it.
 */
#include "platform/ui/widgets/RectTracker.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

RECT Ordered(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The right and bottom edges are outside, so rectangles that touch share no point.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

RectTracker::RectTracker(const RECT* source) {
    if (source != nullptr) rect = *source;
}

// While a drag is under way the stored code is the answer wherever the mouse is, so the grip does
// not change midway. Otherwise the grips reach kBand outside and inside each edge. With edges 0
// and 100 and a band of 16, x from -16 to 16 grips the left side and x from 84 to 115 the right.
int RectTracker::HitTest(int x, int y) const {
    if (hitCode != kNone) return hitCode;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return kNone;
    const RECT outer{rect.left - kBand, rect.top - kBand, rect.right + kBand, rect.bottom + kBand};
    if (!Contains(outer, x, y)) return kNone;
    // The inner rectangle's own left and top edges belong to the bands, as
    // its right and bottom ones do: x = left + 16 grips the left side.
    const RECT inner{rect.left + kBand, rect.top + kBand, rect.right - kBand, rect.bottom - kBand};
    if (x > inner.left && x < inner.right && y > inner.top && y < inner.bottom) return kMove;
    // In a rectangle narrower than two bands the inner edges cross and both side tests can match.
    // The right side is tested first and wins, so a small rectangle can still be enlarged.
    if (x >= inner.right) return y >= inner.bottom ? kBottomRight : (y < inner.top ? kTopRight : kRight);
    if (x <= inner.left) return y >= inner.bottom ? kBottomLeft : (y < inner.top ? kTopLeft : kLeft);
    return y >= inner.bottom ? kBottom : kTop;
}

// With kNone the drag starts a new, empty rectangle at the point and pulls its bottom-right
// corner. A code above kBottomLeft also starts from an empty rectangle but is stored unchanged.
// The other codes work on the rectangle already held.
int RectTracker::Begin(int x, int y, CWnd* owner, int code, int reservedWord) {
    if (code == kNone) {
        rect = RECT{x, y, x, y};
        code = kBottomRight;
    } else if (code > kBottomLeft) {
        rect = RECT{x, y, x, y};
    }
    hitCode = code;
    anchorX = x;
    anchorY = y;
    reserved = reservedWord;
    if (owner != nullptr) owner->SetCapture();
    return hitCode;
}

void RectTracker::Track(int x, int y) {
    switch (hitCode) {
        case kNone: return;
        case kMove:
            // The anchor is the previous mouse position, not the start of the drag, so each call
            // adds only the latest step: from anchor 10, x = 13 shifts both sides by 3. The
            // resizing cases put the edge on the mouse itself.
            rect.left += x - anchorX;
            rect.right += x - anchorX;
            rect.top += y - anchorY;
            rect.bottom += y - anchorY;
            break;
        case kLeft: rect.left = x; break;
        case kRight: rect.right = x; break;
        case kTop: rect.top = y; break;
        case kBottom: rect.bottom = y; break;
        case kTopLeft: rect.left = x, rect.top = y; break;
        case kTopRight: rect.right = x, rect.top = y; break;
        case kBottomLeft: rect.left = x, rect.bottom = y; break;
        default: rect.right = x, rect.bottom = y; break;  // the bottom-right corner and a new rectangle
    }
    anchorX = x;
    anchorY = y;
}

// Answers 1 when a rectangle remains. Without normalising it is always 1 and the corners keep
// their direction. With it, left 50 and right 20 become 20 and 50, and a rectangle without width
// or height collapses to its top-left point and answers 0.
int RectTracker::EndTrack(bool normalise) {
    hitCode = kNone;
    CWnd::ReleaseCapture();
    if (!normalise) return 1;
    rect = Ordered(rect);
    if (rect.right > rect.left && rect.bottom > rect.top) return 1;
    rect.right = rect.left;
    rect.bottom = rect.top;
    return 0;
}

void RectTracker::DrawXor(DeviceContext* dc, const RECT* clip, bool atWindowOrigin) const {
    // Tests for equality only, so a rectangle dragged past its opposite edge is still drawn.
    if (dc == nullptr || rect.right == rect.left || rect.bottom == rect.top) return;
    const int oldMix = dc->SetROP2(gdi::R2_NOTXORPEN);
    const POINT oldOrigin = dc->GetViewportOrg();
    if (atWindowOrigin) dc->SetViewportOrg(0, 0);
    if (clip == nullptr) {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom);
        dc->LineTo(rect.left, rect.bottom);
        dc->LineTo(rect.left, rect.top);
    } else {
        // Only the sides that lie on the border of the clip (grown by one):
        // a side continuing past the clip is drawn one pixel further so that
        // the segments of two clipped drawings meet.
        const RECT grown{clip->left - 1, clip->top - 1, clip->right + 1, clip->bottom + 1};
        const RECT c{std::max(grown.left, rect.left), std::max(grown.top, rect.top), std::min(grown.right, rect.right),
                     std::min(grown.bottom, rect.bottom)};
        // A side is drawn only if its coordinate survived the clamping. With a clip from 0 to 100
        // and a rectangle from 20 to 150, c.right is 101: the top runs from 20 to 102, and the
        // right side at 150 is left out.
        if (c.top == rect.top) {
            dc->MoveTo(c.left, rect.top);
            dc->LineTo(c.right + (c.right != rect.right ? 1 : 0), rect.top);
        }
        if (c.right == rect.right) {
            dc->MoveTo(rect.right, c.top);
            dc->LineTo(rect.right, c.bottom + (c.bottom != rect.bottom ? 1 : 0));
        }
        if (c.bottom == rect.bottom) {
            dc->MoveTo(c.right, rect.bottom);
            dc->LineTo(c.left - (c.left != rect.left ? 1 : 0), rect.bottom);
        }
        if (c.left == rect.left) {
            dc->MoveTo(rect.left, c.bottom);
            dc->LineTo(rect.left, c.top - (c.top != rect.top ? 1 : 0));
        }
    }
    if (atWindowOrigin) dc->SetViewportOrg(oldOrigin.x, oldOrigin.y);
    dc->SetROP2(oldMix);
}

void InvertFrame(DeviceContext* dc, const RECT& r, int thickness) {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (dc == nullptr || width <= 0 || height <= 0) return;
    // Limits the strips to the rectangle. With height 6 and thickness 4 the top strip takes 4
    // rows, the bottom one the remaining 2, and no middle is left for the sides.
    const int t = std::min({thickness, width, height});
    // Four strips that do not overlap, so every pixel of the frame is inverted once.
    dc->PatBlt(r.left, r.top, width, t, gdi::DSTINVERT);
    if (height > t) dc->PatBlt(r.left, r.bottom - std::min(t, height - t), width, std::min(t, height - t), gdi::DSTINVERT);
    const int middle = height - t - std::min(t, height - t);
    if (middle > 0) {
        dc->PatBlt(r.left, r.top + t, t, middle, gdi::DSTINVERT);
        if (width > t) dc->PatBlt(r.right - std::min(t, width - t), r.top + t, std::min(t, width - t), middle, gdi::DSTINVERT);
    }
}

// Inverts the frame at `last` to remove it, then inverts the one at the current position. `last`
// must be the rectangle drawn by the previous call, or null for the first, otherwise a stray frame
// stays behind.
void RectTracker::DrawDragFrame(DeviceContext* dc, const RECT* last) const {
    if (dc == nullptr) return;
    const auto toDevice = [dc](RECT r) {
        r = Ordered(r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        dc->AttributeDC()->LPtoDP(corners, 2);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    const POINT origin = dc->GetViewportOrg();
    // Converted while the viewport origin is still set, since LPtoDP includes it. The origin is
    // then zeroed so that it is not added a second time when the strips are drawn.
    const RECT now = toDevice(rect);
    const RECT before = last != nullptr ? toDevice(*last) : RECT{};
    dc->SetViewportOrg(0, 0);
    if (last != nullptr) InvertFrame(dc, before, 4);
    InvertFrame(dc, now, 4);
    dc->SetViewportOrg(origin.x, origin.y);
}

// Treats the rectangle as a line from its first corner to its second, without ordering them, so a
// line dragged up or to the left keeps its slope.
void RectTracker::DrawLine(DeviceContext* dc, int width, COLORREF colour, int drawMode) const {
    if (dc == nullptr) return;
    PenDesc pen;
    pen.style = gdi::PS_SOLID;
    pen.width = width;
    pen.colour = colour;
    const PenDesc oldPen = dc->SelectPen(pen);
    const int oldMix = dc->SetROP2(drawMode);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->SetROP2(oldMix);
    dc->SelectPen(oldPen);
}

}  // namespace lyr
