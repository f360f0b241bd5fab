// Tie, slur, bracket and ending candidates of the curve finder.

#include "recognition/localizer/CurveCandidates.h"

#include <algorithm>
#include <cmath>

#include "recognition/localizer/LocRect.h"

namespace lyr {

double PointDistance(int x1, int y1, int x2, int y2) {
    // Converted before subtracting, so the difference cannot overflow an int.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// m_nWritten is left out on purpose of the copy: a new copy starts at 0 and an assigned one keeps
// its own. A field added to the class must be added here as well.
void CCurveCandidate::CopyValues(const CCurveCandidate& other) {
    m_rcBox = other.m_rcBox;
    m_nStaff = other.m_nStaff;
    m_nKind = other.m_nKind;
    std::copy(std::begin(other.m_line1), std::end(other.m_line1), std::begin(m_line1));
    m_dLength1 = other.m_dLength1;
    std::copy(std::begin(other.m_line2), std::end(other.m_line2), std::begin(m_line2));
    m_dLength2 = other.m_dLength2;
    m_ptStart = other.m_ptStart;
    m_ptEnd = other.m_ptEnd;
    m_rcCurve = other.m_rcCurve;
    m_bCup = other.m_bCup;
}

// Needs the box, both end points and the shape set first, with the start left of the end, since
// nothing is exchanged. A cup with ends at y 50 and 56 and a box bottom of 70 gets rows 50 to 70.
void CCurveCandidate::RecomputeCurveBox() {
    m_rcCurve.left = m_ptStart.x;
    m_rcCurve.right = m_ptEnd.x;
    if (m_bCup) {
        m_rcCurve.top = std::min(m_ptStart.y, m_ptEnd.y);
        m_rcCurve.bottom = m_rcBox.bottom;
    } else {
        m_rcCurve.top = m_rcBox.top;
        m_rcCurve.bottom = std::max(m_ptStart.y, m_ptEnd.y);
    }
}

namespace {

void GrowBracketBox(RECT& box, const RECT& part, bool left) {
    if (IsRectEmpty(box)) {
        box = part;
        return;
    }
    // Rows only ever grow, but the side is replaced, so a later part can also move it inward.
    box.top = std::min(box.top, part.top);
    box.bottom = std::max(box.bottom, part.bottom);
    if (left)
        box.left = part.left;
    else
        box.right = part.right;
}

}  // namespace

void CBracketCandidate::SetLeft(const RECT& part) {
    m_rcLeft = part;
    GrowBracketBox(m_rcBox, part, true);
}

void CBracketCandidate::SetRight(const RECT& part) {
    m_rcRight = part;
    GrowBracketBox(m_rcBox, part, false);
}

bool CBracketCandidate::IsComplete() const { return !IsRectEmpty(m_rcLeft) && !IsRectEmpty(m_rcRight); }

// The inner maximum keeps the upper bound from falling below 0, which std::clamp does not allow;
// without staves the result is 0.
void CBracketCandidate::SetStaff(int staff, int staves) { m_nStaff = std::clamp(staff, 0, std::max(staves - 1, 0)); }

}  // namespace lyr
