/*
 * Tracks a rectangle that the mouse creates, moves or resizes. HitTest turns a press into a code,
 * Begin stores that code with the starting point, Track applies each mouse step to the sides it
 * names, and End closes the drag. During a drag the sides may cross, so m_rect can be inverted
 * until it is normalised. Code that needs ordered sides goes through Normalized.
 */
#include "imaging/ui/ImageTracker.h"

#include <algorithm>

namespace lyr {

RECT ImageTracker::Normalized() const {
    return RECT{std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
}

// A rectangle without width or height counts as empty, so a press and release at one point selects
// nothing.
bool ImageTracker::IsEmpty() const {
    const RECT r = Normalized();
    return r.left >= r.right || r.top >= r.bottom;
}

int ImageTracker::HitTest(POINT p) const {
    if (IsEmpty()) return kOutside;
    const RECT r = Normalized();
    // The bands reach kBand pixels to either side of an edge. For a left edge at 100, x from 84 to
    // 115 lies in the band, and the inner part starts at 116.
    if (p.x < r.left - kBand || p.x >= r.right + kBand || p.y < r.top - kBand || p.y >= r.bottom + kBand) {
        return kOutside;
    }
    if (p.x >= r.left + kBand && p.x < r.right - kBand && p.y >= r.top + kBand && p.y < r.bottom - kBand) {
        return kInside;
    }
    // Small rectangles have no inner part of their own: the nearest band decides.
    const bool left = p.x < r.left + kBand && p.x - r.left < r.right - p.x;
    // When the bands overlap, the nearer side wins. For a rectangle from 100 to 120, x = 105 is 5
    // from the left and 15 from the right, so it is left; x = 112 is 12 and 8 away, so it is
    // right.
    const bool right = !left && p.x >= r.right - kBand;
    const bool top = p.y < r.top + kBand && p.y - r.top < r.bottom - p.y;
    const bool bottom = !top && p.y >= r.bottom - kBand;
    // Corners come before sides, because a corner point also passes the test for each of its two
    // sides.
    if (top && left) return kTopLeft;
    if (bottom && right) return kBottomRight;
    if (top && right) return kTopRight;
    if (bottom && left) return kBottomLeft;
    if (left) return kLeft;
    if (right) return kRight;
    if (top) return kTop;
    if (bottom) return kBottom;
    return kInside;
}

void ImageTracker::Begin(POINT point, int hit) {
    m_nDrag = hit;
    m_bTracking = true;
    m_anchor = point;
    m_last = point;
    if (hit == kOutside) {
        m_rect = RECT{point.x, point.y, point.x, point.y};
    } else {
        // HitTest names the sides of the normalised rectangle, so m_rect must have the same order
        // before a side is dragged. Otherwise kLeft could move the right-hand side.
        m_rect = Normalized();
    }
}

// Moves and resizes add the step since the last point, which keeps the distance between the
// pointer and the grabbed side. A new rectangle takes the point itself as its free corner and may
// become inverted.
void ImageTracker::Track(POINT point) {
    if (!m_bTracking) return;
    const int dx = point.x - m_last.x;
    const int dy = point.y - m_last.y;
    m_last = point;
    switch (m_nDrag) {
    case kOutside:
        m_rect.right = point.x;
        m_rect.bottom = point.y;
        break;
    case kInside:
        m_rect = RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
        break;
    default:
        // A corner code passes two of these tests, one for each direction: kTopLeft moves left by
        // dx and top by dy.
        if (m_nDrag == kLeft || m_nDrag == kTopLeft || m_nDrag == kBottomLeft) m_rect.left += dx;
        if (m_nDrag == kRight || m_nDrag == kTopRight || m_nDrag == kBottomRight) m_rect.right += dx;
        if (m_nDrag == kTop || m_nDrag == kTopLeft || m_nDrag == kTopRight) m_rect.top += dy;
        if (m_nDrag == kBottom || m_nDrag == kBottomLeft || m_nDrag == kBottomRight) m_rect.bottom += dy;
        break;
    }
}

void ImageTracker::End(bool normalize) {
    m_bTracking = false;
    if (normalize) Normalize();
}

}  // namespace lyr
