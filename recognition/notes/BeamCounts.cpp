// The beams stacked at a stem end: counted toward the heads from the first
// beam, or again outward from the end's outer edge.

#include <algorithm>
#include <cstdlib>

#include "recognition/notes/BeamProbes.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// One side of a stem end while its beams are counted.
struct BeamSide {
    int& count;
    int& inner;
    int xFrom;
    int xTo;
    int dx;
    bool active;
    int lastNear;  // the near edge of the side's last beam
};

}  // namespace

void CLocStem::CountBeamsAtEnd(int end, CStaveParams& params) {
    if (!EndHasBeams(end)) return;
    const bool top = end == 0;
    CLocBeamEnd& e = m_ends[top ? 0 : 1];
    // Counted before: start again from the first beam. A side without beams
    // keeps none (setting it to 1 as well would invent a beam there).
    if (e.m_nBeamsLeft > 1 || e.m_nBeamsRight > 1) {
        e.m_nBeamsLeft = std::min(e.m_nBeamsLeft, 1);
        e.m_nBeamsRight = std::min(e.m_nBeamsRight, 1);
    }
    const int staff = params.m_nStaffHeight;
    const int unit = SizeUnit();
    const int pageWidth = PageWidthOf(params);
    const int toward = top ? 1 : -1;  // toward the heads
    const int t = e.m_nThickness;

    // The outer edge: the last row near the end where the stem is white across.
    // The rows start at the end's own row, at the bottom the one just past the
    // stem, where an attached beam puts its lower edge.
    const int centre = (m_rcStem.left + m_rcStem.right) / 2;
    const int from = top ? m_rcStem.top : m_rcStem.bottom;
    for (int k = 0; k < (staff + 4) / 8; ++k) {
        const PixelRun run = RowRunAt(params.PageRuns(), centre, from + k * toward);
        if (run.white && run.start <= m_rcStem.left && run.end >= m_rcStem.right) e.m_yOuter = from + k * toward;
    }

    const int reach = std::min((staff + 3) / 6, unit);
    BeamSide sides[2] = {
        {e.m_nBeamsLeft, e.m_yInnerLeft, m_rcStem.left, std::max(m_rcStem.left - reach - 2, 0), -1,
         e.m_nBeamsLeft > 0, e.m_yOuter},
        {e.m_nBeamsRight, e.m_yInnerRight, m_rcStem.right, std::min(m_rcStem.right + reach + 2, pageWidth - 1), 1,
         e.m_nBeamsRight > 0, e.m_yOuter}};
    const int spacingSlack = (3 * std::abs(t) + 3) / 5;
    const int thicknessSlack = (4 * std::abs(t) + 3) / 5;
    const int pairSlack = (std::abs(t) + 2) / 3;
    const int followed = (3 * params.m_nHeadWidthA + 1) / 2;
    const auto nearOtherEnd = [&](int y) {
        return top ? y >= m_rcStem.bottom - unit : y <= m_rcStem.top + unit;
    };

    int expected = e.m_yOuter + 2 * t;
    while ((sides[0].active || sides[1].active) && !nearOtherEnd(expected)) {
        for (BeamSide& side : sides) {
            if (!side.active) continue;
            int y = expected - t, yOther = expected, yEnd = 0;
            if (!ProbeStackedBeam(y, yOther, yEnd, side.xFrom, side.xTo, e.m_dSlope, params) || nearOtherEnd(yEnd)) {
                side.active = false;
                continue;
            }
            // Where the next beam should start: half a beam past the first,
            // then one more spacing of those found so far.
            const int want = side.count == 1 ? side.inner + (t + 1) / 2
                                             : side.lastNear + (side.lastNear - e.m_yOuter) / (side.count - 1);
            // Beams found touching so far (a staff line filled their gap)
            // give a pitch no more than a beam's thickness, short of the
            // gap the next one stands past.
            const bool touching =
                side.count > 1 && std::abs(side.lastNear - e.m_yOuter) <= (side.count - 1) * std::abs(t);
            const bool offSpacing = std::abs(y - want) > spacingSlack + (touching ? (std::abs(t) + 1) / 2 : 0);
            const int height = std::abs(yEnd - y);
            const bool offThickness = std::abs(height - std::abs(t)) > thicknessSlack;
            // Two beams whose gap a staff line fills (packed beams at low
            // resolution) are one band as tall as both and the gap before them.
            const int gap = std::max(std::abs(y - side.inner), (std::abs(t) + 2) / 4);
            const bool pair = offThickness && !offSpacing && std::abs(height - 2 * std::abs(t) - gap) <= pairSlack;
            const int beside = side.dx < 0 ? m_rcStem.left - 1 : m_rcStem.right;
            if ((offSpacing || offThickness) && FollowBeam(beside, y, t, e.m_dSlope, side.dx, params) < followed) {
                side.active = false;
                continue;
            }
            side.count += pair ? 2 : 1;
            side.inner = yEnd;
            side.lastNear = pair ? yEnd - t : y;
        }
        int sum = 0, active = 0;
        for (const BeamSide& side : sides) {
            if (!side.active) continue;
            sum += side.inner;
            ++active;
        }
        if (active == 0) break;
        expected = sum / active + 2 * toward + t;
    }
}

void CLocStem::RecountEndBeams(int end, CStaveParams& params) {
    if (!EndHasBeams(end)) return;
    const bool top = end == 0;
    CLocBeamEnd& e = m_ends[top ? 0 : 1];
    const int reach = std::min((params.m_nStaffHeight + 5) / 6, SizeUnit());
    const int centre = (m_rcStem.left + m_rcStem.right) / 2;
    const int toLeft = std::max(m_rcStem.left - reach - 2, 0);
    const int toRight = std::min(m_rcStem.right + reach + 2, PageWidthOf(params) - 1);
    const int t = e.m_nThickness;
    const int toward = top ? 1 : -1;
    const int departs = (3 * std::abs(t) + 2) / 4;
    while (e.m_nBeamsLeft < 4 && e.m_nBeamsRight < 4) {
        // Looking outward: the band beyond the outer edge.
        int yl = e.m_yOuter, yl2 = e.m_yOuter - t, endLeft = 0;
        int yr = e.m_yOuter, yr2 = e.m_yOuter - t, endRight = 0;
        const bool left = ProbeStackedBeam(yl, yl2, endLeft, centre, toLeft, e.m_dSlope, params) != 0;
        const bool right = ProbeStackedBeam(yr, yr2, endRight, centre, toRight, e.m_dSlope, params) != 0;
        if (!left && !right) break;
        const int outer = left ? endLeft : endRight;
        if (e.m_nBeamsLeft >= 2 && left) {
            // The pitch of the left beams so far: one beam and one gap.
            const int pitch = (std::abs(e.m_yInnerLeft - e.m_yOuter) - std::abs(t)) / (e.m_nBeamsLeft - 1);
            if (std::abs(endLeft - (e.m_yOuter - toward * pitch)) >= departs) break;
        }
        if (e.m_nBeamsLeft > 0) ++e.m_nBeamsLeft;
        if (e.m_nBeamsRight > 0) ++e.m_nBeamsRight;
        e.m_yOuter = outer;
    }
}

}  // namespace lyr
