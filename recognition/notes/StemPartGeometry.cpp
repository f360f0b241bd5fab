// The geometry of a beam segment: its line, its ends, and the merging of two
// segments into one.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/localizer/LocArithmetic.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/notes/StemPart.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int LineYAt(int x, int px, int py, double slope) { return py + Rnd((x - px) * slope); }

bool SlopesAgree(double a, double b) { return std::fabs(a - b) < 0.9; }

bool IsLongEnough(int length, const CStaveParams& params) { return length >= params.m_nStaffHeight / 3; }

int VerticalGap(int px, int py, int qx, int qy, double slope) { return std::abs(LineYAt(px, qx, qy, slope) - py); }

int CLocStemPart::YAt(int x) const { return LineYAt(x, m_x1, m_y1, m_dGradient); }

// Two ends on the same x give no slope, so the gradient then stays as it was.
void CLocStemPart::UpdateSlope() {
    if (m_x2 != m_x1) m_dGradient = static_cast<double>(m_y2 - m_y1) / (m_x2 - m_x1);
}

// Both new y values are taken from the old first end, saved before it changes. From (10, 50) with
// gradient 0.5, ClipTo(20, 40) gives y 55 and 65; reading the changed m_y1 would make the second
// one 70.
void CLocStemPart::ClipTo(int xa, int xb) {
    const int x1 = m_x1;
    const int y1 = m_y1;
    if (xa != m_x1) m_y1 = LineYAt(xa, x1, y1, m_dGradient);
    if (xb != m_x2) m_y2 = LineYAt(xb, x1, y1, m_dGradient);
    m_x1 = xa;
    m_x2 = xb;
}

int CLocStemPart::Normalize() {
    if (m_x2 < m_x1) {
        std::swap(m_x1, m_x2);
        std::swap(m_y1, m_y2);
    }
    // A negative thickness means the stored edge is the lower one. A thickness of -6 moves y from
    // 50 to 44, after which the body lies below the edge.
    if (m_nThick < 0) {
        m_y1 = std::max(m_y1 + m_nThick, 0);
        m_y2 = std::max(m_y2 + m_nThick, 0);
        m_nThick = -m_nThick;
    }
    return m_nThick;
}

// A zero-length segment has no weight, and if both are zero the other's line is taken. Lengths 30
// and 10 with gradients 0.1 and 0.3 give 0.75 × 0.1 + 0.25 × 0.3 = 0.15.
void CLocStemPart::BlendSlope(const CLocStemPart& other) {
    const int a = std::abs(m_x2 - m_x1);
    const int b = std::abs(other.m_x2 - other.m_x1);
    const double w = a <= 0 ? 0.0 : (b <= 0 ? 1.0 : static_cast<double>(a) / (a + b));
    m_dGradient = w * m_dGradient + (1.0 - w) * other.m_dGradient;
    m_dOffset = w * m_dOffset + (1.0 - w) * other.m_dOffset;
}

// The result is reset first, so neither argument may be this object. If both pieces are found but
// disagree in slope, direction or side, m_bFound stays 0, though the blended gradient and offset
// may already be set.
int CLocStemPart::MergeEnds(const CLocStemPart& left, const CLocStemPart& right) {
    Reset();
    if (left.m_bFound && !right.m_bFound) {
        *this = left;
    } else if (right.m_bFound && !left.m_bFound) {
        *this = right;
    } else if (left.m_bFound && right.m_bFound && SlopesAgree(left.m_dGradient, right.m_dGradient)) {
        CLocStemPart blended = left;
        blended.BlendSlope(right);
        m_dGradient = blended.m_dGradient;
        m_dOffset = blended.m_dOffset;
        // One beam through the stem: from the far end of one piece to the far end of the other.
        if (left.m_x2 < left.m_x1 && right.m_x2 > right.m_x1 && Sign(left.m_nThick) == Sign(right.m_nThick)) {
            m_x1 = left.m_x2;
            m_y1 = left.m_y2;
            m_x2 = right.m_x2;
            m_y2 = right.m_y2;
            m_nThick = (left.m_nThick + right.m_nThick + 1) / 2;
            m_nBeams = std::max(left.m_nBeams, right.m_nBeams);
            m_bFound = 1;
        }
    }
    return m_bFound;
}

// The segment is not changed until the tests have passed, so a 0 leaves it as it was. The pixel
// test comes last because it has to read the page.
int CLocStemPart::TryMerge(const CLocStemPart& other, int tolerance, const CStaveParams& params) {
    const int left = std::min(m_x1, m_x2), right = std::max(m_x1, m_x2);
    const int otherLeft = std::min(other.m_x1, other.m_x2), otherRight = std::max(other.m_x1, other.m_x2);
    if (otherRight < left - tolerance || right < otherLeft - tolerance) return 0;

    // Each band, from its higher end point down to its lower end point plus
    // its thickness, reaches the other's higher end point.
    const int high = std::min(m_y1, m_y2), otherHigh = std::min(other.m_y1, other.m_y2);
    const int low = std::max(m_y1, m_y2) + std::abs(m_nThick);
    const int otherLow = std::max(other.m_y1, other.m_y2) + std::abs(other.m_nThick);
    if (low < otherHigh || otherLow < high) return 0;

    const int thick = std::abs(m_nThick), otherThick = std::abs(other.m_nThick);
    // The thicknesses may differ by about a factor of two: 4 against 8 passes, 3 against 8 does
    // not.
    if (thick < otherThick / 2 || otherThick < thick / 2) return 0;
    if (!SlopesAgree(m_dGradient, other.m_dGradient)) return 0;

    const int near = 3 * thick / 4 + 1;
    // Both ends of each segment are checked against the other's line, because slopes that pass
    // SlopesAgree can still cross and lie close at one end alone. A thickness of 8 allows 7
    // pixels.
    if (VerticalGap(other.m_x1, other.m_y1, m_x1, m_y1, m_dGradient) > near ||
        VerticalGap(other.m_x2, other.m_y2, m_x1, m_y1, m_dGradient) > near ||
        VerticalGap(m_x1, m_y1, other.m_x1, other.m_y1, other.m_dGradient) > near ||
        VerticalGap(m_x2, m_y2, other.m_x1, other.m_y1, other.m_dGradient) > near)
        return 0;

    // Apart: the gap between the inner ends must be filled with the beam.
    if (otherLeft > right || left > otherRight) {
        const CLocStemPart& a = left <= otherLeft ? *this : other;  // the left segment
        const CLocStemPart& b = left <= otherLeft ? other : *this;
        const int ax = std::max(a.m_x1, a.m_x2), ay = a.m_x2 >= a.m_x1 ? a.m_y2 : a.m_y1;
        const int bx = std::min(b.m_x1, b.m_x2), by = b.m_x1 <= b.m_x2 ? b.m_y1 : b.m_y2;
        const int aTop = std::min(ay, ay + a.m_nThick), bTop = std::min(by, by + b.m_nThick);
        RECT gap{std::min(ax, bx), std::min(aTop, bTop), std::max(ax, bx) + 1,
                 std::max(aTop + std::abs(a.m_nThick), bTop + std::abs(b.m_nThick))};
        const int width = gap.right - gap.left;
        // IsFilledBox accepts a box under 3 pixels wide without looking, so a narrow gap is
        // widened by a pixel on both sides: 2 becomes 4, 3 becomes 5.
        if (width <= 3) {
            gap.left -= (5 - width) / 2;
            gap.right += (5 - width) / 2;
        }
        if (!IsFilledBox(params.PageRuns(), gap, params.GetTransferBuffer(5))) return 0;
    }

    // Blending weighs the segments by their lengths, so it has to come before the end points are
    // replaced.
    BlendSlope(other);
    const bool otherStartsLeft = otherLeft < left;
    const bool otherEndsRight = otherRight > right;
    const int y1 = m_x1 <= m_x2 ? m_y1 : m_y2, y2 = m_x1 <= m_x2 ? m_y2 : m_y1;
    const int oy1 = other.m_x1 <= other.m_x2 ? other.m_y1 : other.m_y2;
    const int oy2 = other.m_x1 <= other.m_x2 ? other.m_y2 : other.m_y1;
    m_x1 = otherStartsLeft ? otherLeft : left;
    m_y1 = otherStartsLeft ? oy1 : y1;
    m_x2 = otherEndsRight ? otherRight : right;
    m_y2 = otherEndsRight ? oy2 : y2;
    m_nThick = (m_nThick + other.m_nThick + 1) / 2;
    return 1;
}

// Changes the count by one at most and keeps the stack height. Three beams of 6 make 18; an
// estimate of 9 would make 27, more than 18 + 4, so the count falls to 2 and the thickness becomes
// (18 + 1) / 2 = 9.
void CLocStemPart::ReestimateBeams(const CStaveParams& params) {
    if (!m_bFound || m_nBeams < 2 || m_nThick == 0) return;
    const int estimate = params.m_nBeamThickness;
    const int n = m_nBeams;
    const int total = n * std::abs(m_nThick);
    int recounted = n;
    if (n * estimate > total + estimate / 2) {
        recounted = n - 1;
    } else if (n * estimate < total - estimate / 2) {
        recounted = n + 1;
    }
    if (recounted == n) return;
    m_nBeams = recounted;
    m_nThick = (total + recounted / 2) / recounted;
}

bool CLocStemPart::IsFilledBox(const AnalysisPage& runs, const RECT& box, std::uint16_t* buffer) {
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (width < 3 || height < 3) return true;
    CShortRect rows;
    rows.Set(box.left, box.top, box.right, box.bottom);
    int mean = 0;
    ZoneRowProfile(runs, rows, buffer, mean);
    long black = 0;
    const auto* profile = reinterpret_cast<const std::int16_t*>(buffer);
    for (int r = 0; r < height; ++r) black += profile[r];
    // Compared in whole numbers with the threshold rounded: a box of 10 by 8 needs 50 black pixels
    // out of 80.
    return black >= (5L * width * height + 4) / 8;
}

}  // namespace lyr
