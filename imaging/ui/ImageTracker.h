#pragma once
// The rubber-band rectangle of the image tools: a rectangle in view pixels,
// the handle a press hit, and the drag that moves or sizes it.

#include "platform/core/Geometry.h"

namespace lyr {

class ImageTracker {
public:
    // Hit codes: outside, inside, then the edge and corner bands.
    enum Hit { kOutside = 0, kInside = 1, kLeft = 2, kRight = 3, kTop = 4, kBottom = 5, kTopLeft = 6,
               kBottomRight = 7, kTopRight = 8, kBottomLeft = 9 };
    // The width of the bands around the rectangle's sides.
    static constexpr int kBand = 16;

    RECT m_rect{};

    int HitTest(POINT point) const;
    bool IsEmpty() const;
    // The rectangle with left <= right and top <= bottom.
    RECT Normalized() const;
    void Normalize() { m_rect = Normalized(); }
    void SetEmpty() { m_rect = RECT{}; m_nDrag = kOutside; m_bTracking = false; }

    // A drag starts: a new rectangle at the point (hit kOutside), a move
    // (kInside) or a resize by an edge or corner.
    void Begin(POINT point, int hit);
    void Track(POINT point);
    // Ends the drag; normalises the rectangle when asked.
    void End(bool normalize);
    bool IsTracking() const { return m_bTracking; }
    bool IsMoving() const { return m_bTracking && m_nDrag == kInside; }
    // The point the drag started at.
    POINT Anchor() const { return m_anchor; }

private:
    int m_nDrag = kOutside;
    bool m_bTracking = false;
    POINT m_anchor{};
    POINT m_last{};
};

}  // namespace lyr
