// A new tie or slur against those already found: the same curve seen again,
// the longer of two overlapping, two pieces of one curve joined, or a piece
// cut short at an obstacle added to the curve it belongs to.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocRect.h"

namespace lyr {
namespace {

// An end counts as cut short when its trace gained almost nothing sideways. The box's right side
// is exclusive, so for a box from 100 to 140 a left end at 99 or 100 is cut, and a right end at
// 139, 140 or 141.
bool CutShortLeft(const CCurveCandidate& c) { return std::abs(c.m_ptStart.x - c.m_rcBox.left) <= 1; }
bool CutShortRight(const CCurveCandidate& c) { return std::abs(c.m_ptEnd.x - c.m_rcBox.right) <= 1; }
bool CutShort(const CCurveCandidate& c) { return CutShortLeft(c) || CutShortRight(c); }

double RectArea(const RECT& r) {
    return static_cast<double>(std::max(0, r.right - r.left)) * std::max(0, r.bottom - r.top);
}

double Share(const RECT& part, const RECT& whole) {
    const double area = RectArea(whole);
    return area > 0.0 ? RectArea(part) / area : 0.0;
}

bool BoxHoldsPoint(const RECT& b, int x, int y) { return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom; }

}  // namespace

// True tells the caller to drop n: it was either discarded or used to replace or extend a known
// curve. The first known curve that settles the matter ends the search, so the order of m_aCurves
// counts.
bool CCurveFinder::MergeConflicts(CCurveCandidate& n) {
    for (const auto& known : m_aCurves) {
        CCurveCandidate& k = *known;
        if (k.IsHairpin()) continue;
        RECT meet{};
        if (!IntersectRect(meet, n.m_rcCurve, k.m_rcCurve)) continue;
        if (n.m_ptStart == k.m_ptStart || n.m_ptEnd == k.m_ptEnd) return true;
        if (CutShort(n)) return true;
        // A cut n has already returned above, so n has both ends traced here and replaces the cut
        // curve whole.
        if (CutShort(k)) {
            k = n;
            return true;
        }
        // The shared area is the same for both, so the smaller share belongs to the larger box.
        // With 600 shared, n of 1500 and k of 1000 give 0.4 and 0.6, and n replaces k; equal
        // shares keep k.
        if (n.m_bCup != k.m_bCup) {
            const double shareN = Share(meet, n.m_rcCurve);
            const double shareK = Share(meet, k.m_rcCurve);
            if (std::max(shareN, shareK) > 0.5) {
                if (shareN < shareK) k = n;
                return true;
            }
        }
        // The limits scale with the known box: at a height of 20 the centres must lie less than 4
        // apart and the gap must stay under 6.
        const int height = k.m_rcBox.bottom - k.m_rcBox.top;
        if (std::abs(RectCentreY(n.m_rcBox) - RectCentreY(k.m_rcBox)) >= 0.2 * height) continue;
        const double gap = 0.3 * height;
        if (n.m_rcBox.left >= k.m_rcBox.right && n.m_rcBox.left - k.m_rcBox.right < gap) {
            k.m_rcBox.right = n.m_rcBox.right;
            k.m_ptEnd = n.m_ptEnd;
            k.RecomputeCurveBox();
            return true;
        }
        if (n.m_rcBox.right <= k.m_rcBox.left && k.m_rcBox.left - n.m_rcBox.right < gap) {
            k.m_rcBox.left = n.m_rcBox.left;
            k.m_ptStart = n.m_ptStart;
            k.RecomputeCurveBox();
            return true;
        }
    }
    return false;
}

// MergeConflicts has to run first; it drops a cut piece that overlaps a known curve, so only
// pieces lying clear of the others arrive here. True means n was absorbed.
bool CCurveFinder::JoinCutCurve(CCurveCandidate& n) {
    const bool cutLeft = CutShortLeft(n);
    const bool cutRight = CutShortRight(n);
    if (!cutLeft && !cutRight) return false;
    const int t = T();
    const double reach = 1.5 * W();
    for (const auto& known : m_aCurves) {
        CCurveCandidate& k = *known;
        if (k.IsHairpin()) continue;
        if (std::abs(k.m_ptStart.y - n.m_ptEnd.y) <= t && std::abs(k.m_ptStart.x - n.m_ptEnd.x) < reach) {
            k.m_ptStart = n.m_ptStart;
            k.RecomputeCurveBox();
            return true;
        }
        if (std::abs(k.m_ptEnd.y - n.m_ptStart.y) <= t && std::abs(k.m_ptEnd.x - n.m_ptStart.x) < reach) {
            k.m_ptEnd = n.m_ptEnd;
            k.RecomputeCurveBox();
            return true;
        }
    }
    const int middle = RectCentreY(n.m_rcBox);
    for (const auto& known : m_aCurves) {
        CCurveCandidate& k = *known;
        if (k.IsHairpin()) continue;
        // Probes the first pixel beyond the cut side: left - 1, but right itself, because that
        // side is exclusive.
        const bool holds = (cutLeft && BoxHoldsPoint(k.m_rcBox, n.m_rcBox.left - 1, middle)) ||
                           (cutRight && BoxHoldsPoint(k.m_rcBox, n.m_rcBox.right, middle));
        if (!holds) continue;
        k.m_rcBox.left = std::min(k.m_rcBox.left, n.m_rcBox.left);
        k.m_rcBox.right = std::max(k.m_rcBox.right, n.m_rcBox.right);
        if (n.m_ptStart.x < k.m_ptStart.x)
            k.m_ptStart = n.m_ptStart;
        else
            k.m_ptEnd = n.m_ptEnd;
        k.RecomputeCurveBox();
        return true;
    }
    return false;
}

}  // namespace lyr
