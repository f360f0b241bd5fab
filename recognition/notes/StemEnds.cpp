// The beams at a stem's two ends: the pieces traced beside each end merged
// into the end's part, and a beam group's segment attached to an end.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemGap.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// The pieces traced from row y left and right of the stem, merged.
int TraceEndAt(CLocStemPart& part, const RECT& stem, int y, int yToward, int xLeft, int xRight,
               CStaveParams& params) {
    // Both sides start at the same row and run away from the stem, so a beam crossing it is found
    // as two pieces.
    CLocStemPart right, left;
    right.Trace(stem.right, y, xRight, yToward, params);
    left.Trace(stem.left, y, xLeft, yToward, params);
    // The reset clears what an earlier trace may have left in the part.
    if (!left.m_bFound && !right.m_bFound) {
        part.Reset();
        return 0;
    }
    return part.MergeEnds(left, right);
}

}  // namespace

int CLocStem::TraceEnds(CStaveParams& params) {
    const int pageWidth = PageWidthOf(params);
    const int widthA = params.m_nHeadWidthA;
    const int xRight = std::min<int>(m_rcStem.right + widthA, pageWidth);
    const int xLeft = std::max<int>(m_rcStem.left - widthA, 0);
    const int height = m_rcStem.bottom - m_rcStem.top;
    // Each trace may run over three quarters of the stem, so for a height of 80 it covers 60 rows
    // from its end. Both values keep the original height even if the top is moved below.
    const int h = 3 * height / 4;
    const int yTop = std::max<int>(m_rcStem.top, 0);
    const int yBottom = std::min<int>(m_rcStem.bottom, PageHeightOf(params));
    int gapStart = 0, gapEnd = 0;

    // A beam at the top end, or just below a short piece cut off by a gap.
    if (!TraceEndAt(m_parts[0], m_rcStem, yTop, yTop + h, xLeft, xRight, params) &&
        FindStemGap(params.PageRuns(), 1, m_rcStem.top, m_rcStem.bottom, m_rcStem.left, m_rcStem.right, gapStart,
                    gapEnd)) {
        // The cut-off piece must be longer than 3 rows and shorter than a third of the stem: 4 to
        // 25 rows for a height of 80. The stem is shortened only once the second trace has found
        // something, so a gap alone changes nothing.
        const int v = gapEnd;
        if (v - m_rcStem.top > 3 && v - m_rcStem.top < height / 3 &&
            TraceEndAt(m_parts[0], m_rcStem, v, v + h, xLeft, xRight, params))
            m_rcStem.top = v;
    }
    // The same at the bottom end.
    if (!TraceEndAt(m_parts[1], m_rcStem, yBottom, yBottom - h, xLeft, xRight, params) &&
        FindStemGap(params.PageRuns(), 1, m_rcStem.bottom, m_rcStem.top, m_rcStem.left, m_rcStem.right, gapStart,
                    gapEnd)) {
        // The walk goes upward here, so v is the topmost row of the gap, just under the part of
        // the stem that is kept.
        const int v = gapEnd;
        if (m_rcStem.bottom - v > 3 && m_rcStem.bottom - v < height / 3 &&
            TraceEndAt(m_parts[1], m_rcStem, v, v - h, xLeft, xRight, params))
            m_rcStem.bottom = v;
    }
    const bool found = m_parts[0].m_bFound || m_parts[1].m_bFound;
    if (found) {
        for (CLocStemPart& part : m_parts) {
            if (part.m_bFound) part.Normalize();
        }
    }
    return found ? 1 : 0;
}

// With d = 6, y = 100 and a stem top at 103, the distance 3 is within the limit of 4, so the outer
// row becomes 101 and the inner 107. At the bottom end the thickness is negative, which puts the
// inner row above the outer.
int CLocStem::SetBeamEnd(int y, int xLeft, int xRight, int d, double slope, int end) {
    const bool top = end == 0;
    CLocBeamEnd& e = m_ends[top ? 0 : 1];
    const int stemEnd = top ? m_rcStem.top : m_rcStem.bottom;
    int outer = top ? y : y + d;
    if (std::abs(outer - stemEnd) <= (2 * d + 2) / 3) outer = (outer + stemEnd) / 2;
    e.m_yOuter = outer;
    e.m_nThickness = top ? d : -d;
    e.m_yInnerLeft = e.m_yInnerRight = outer + e.m_nThickness;
    e.m_dSlope = slope;
    // A side counts as beamed when the segment reaches at least one and a half thicknesses past
    // the stem, 9 columns for d = 6.
    const int m = (3 * d + 1) / 2;
    e.m_nBeamsLeft = m_rcStem.left - xLeft >= m ? 1 : 0;
    e.m_nBeamsRight = xRight - m_rcStem.right >= m ? 1 : 0;
    // On this return the stem is unchanged, but the end's rows, thickness and slope have already
    // been overwritten.
    if (!e.HasBeams()) return 0;
    if (top) {
        m_rcStem.top = y;
    } else {
        m_rcStem.bottom = y + d;
    }
    return 1;
}

// Just the counts are cleared; they are what GetBeamSpan tests before it reads the rows left here.
void CLocStem::ClearBeamEnd(int end) {
    CLocBeamEnd& e = m_ends[end == 0 ? 0 : 1];
    e.m_nBeamsLeft = e.m_nBeamsRight = 0;
}

int CLocStem::GetBeamSpan(int end, int side, int& x, int& yFrom, int& yTo) const {
    const CLocBeamEnd& e = m_ends[end == 0 ? 0 : 1];
    if ((side == 0 ? e.m_nBeamsLeft : e.m_nBeamsRight) <= 0) return 0;
    x = side == 0 ? m_rcStem.left : m_rcStem.right;
    const int inner = side == 0 ? e.m_yInnerLeft : e.m_yInnerRight;
    // Ordering is needed because the inner row lies above the outer one at the bottom end. When
    // the answer is 0 the outs are untouched.
    yFrom = std::min(e.m_yOuter, inner);
    yTo = std::max(e.m_yOuter, inner);
    return 1;
}

CLocStemPart& CLocStem::GetPart(int i) {
    if (!IsPartUsed(i)) throw CLocExc_NotRecognizedBeam();
    return m_parts[static_cast<std::size_t>(i)];
}

void CLocStem::UpdatePart(const CStaveParams& params, int end) {
    if (!IsPartUsed(end)) return;
    CLocStemPart& part = m_parts[static_cast<std::size_t>(end)];
    if (part.m_nBeams >= 2) part.ReestimateBeams(params);
}

}  // namespace lyr
