// The curve finder's scan: every staff zone row by row, downward for the
// arches and upward for the cups, each long black run tried as a curve; then
// the pairs of opposite curves that are one symbol seen twice go.

#include "recognition/localizer/CurveFinder.h"

#include <algorithm>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

// Keeps one working staff at a time and gathers candidates for the whole page. RunStage stores the
// page pointers, SelectStaff loads m_params and m_pStave, and the zone, the scan and the run tests
// read them from there. ScanStave passes long runs to TestRun, which tries the symbol kinds in
// order; accepted ones land in the member lists that later runs are checked against. RunStage adds
// to those lists without emptying them, which is RemoveAll's job. Removing duplicates waits until
// the last staff is scanned, so curves from neighbouring zones are compared too.
CCurveFinder::CCurveFinder(CLocalizer& localizer) : m_localizer(localizer) { m_params.Init(); }

CCurveFinder::~CCurveFinder() { RemoveAll(); }

void CCurveFinder::RemoveAll() {
    m_aCurves.clear();
    m_aBrackets.clear();
    m_aEndings.clear();
}

int CCurveFinder::L() const { return m_pStave ? m_pStave->m_nPlainColumnBlack : 0; }
int CCurveFinder::D() const { return m_pStave ? m_pStave->m_nSpacing : 0; }

// Asks the localizer rather than m_params, so a neighbour can be measured while the working staff
// stays selected. The index is not checked here; StaffZone compares it with 0 and m_nStaffCount
// first.
int CCurveFinder::StaffTop(int staff, int x) const {
    return m_localizer.GetStaffStems(staff).Params().TopLineAt(x);
}

int CCurveFinder::StaffBottom(int staff, int x) const {
    return m_localizer.GetStaffStems(staff).Params().BottomLineAt(x);
}

// The members change even when the answer is false, and m_pStave may then be null, so the zone and
// the scan must wait for a true result.
bool CCurveFinder::SelectStaff(int staff) {
    m_nStaff = staff;
    m_params = m_localizer.GetStaffStems(staff).Params();
    m_pStave = m_params.m_pStave;
    return m_params.m_bValid && m_pStave && m_params.m_nStaffHeight > 0;
}

RECT CCurveFinder::StaffZone() const {
    const int xL = m_pStave->m_nLeftX;
    const int h = H();
    const int pageHeight = Rows().m_page.height;
    RECT zone{xL, 0, m_pStave->m_nRightX, 0};
    // With the staff above ending at 300 and this one starting at 400, the zone starts at 350. The
    // upper staff computes its bottom the same way at its own left edge, so the two zones meet
    // instead of overlapping when the edges agree.
    zone.top = m_nStaff == 0 ? std::max(Top(xL) - 2 * h, 0) : (StaffBottom(m_nStaff - 1, xL) + Top(xL)) / 2;
    zone.bottom = m_nStaff + 1 >= m_nStaffCount ? std::min(Top(xL) + 3 * h, pageHeight)
                                                 : (Bottom(xL) + StaffTop(m_nStaff + 1, xL)) / 2;
    zone.left = std::max(zone.left, 0);
    zone.right = std::min<int>(zone.right, Rows().m_page.width);
    return zone;
}

void CCurveFinder::RunStage(RecPageContext* /*page*/, const AnalysisPage& runs, PageStaveTable* staves,
                            TransferBuffers* buffers) {
    m_pRuns = &runs;
    m_pStaves = staves;
    m_pBuffers = buffers;
    // The cap also bounds the neighbour lookups, which go no further than m_nStaffCount - 1.
    // Without a table the count is 0 and no staff is selected.
    m_nStaffCount = staves ? std::min(staves->m_nStaves, kLocalizerStaves) : 0;
    for (int s = 0; s < m_nStaffCount; ++s) {
        // A staff whose parameters or neighbours fail is left out; the
        // others are still scanned.
        try {
            if (SelectStaff(s)) ScanStave(StaffZone());
        } catch (const CLocExc&) {
        }
    }
    RemoveDuplicateCurves();
    if (RecognitionOption(kOptionTriplets)) {
        CompleteBrackets();
        TupletsFromBeamGroups();
    }
}

void CCurveFinder::ScanStave(const RECT& zone) {
    if (!m_pBuffers || IsRectEmpty(zone)) return;
    const int w = W();
    const int rows = zone.bottom - zone.top;
    const int longer = std::max(Rows().m_page.width, Rows().m_page.height);
    std::int16_t* buffer = reinterpret_cast<std::int16_t*>((*m_pBuffers)[5]);
    // The raw pointer carries no length, so the row count is held against the page size before the
    // span is laid over it.
    if (!buffer || rows > 4 * longer) return;
    const std::span<std::int16_t> profile(buffer, static_cast<std::size_t>(rows));
    std::int16_t low = 0, high = 0, mean = 0;
    const CShortRect box{static_cast<std::int16_t>(zone.left), static_cast<std::int16_t>(zone.top),
                         static_cast<std::int16_t>(zone.right), static_cast<std::int16_t>(zone.bottom)};
    std::fill(profile.begin(), profile.end(), std::int16_t{0});
    RectRowProfile(box, low, high, mean, profile, Rows());

    const auto scanRow = [&](int y, bool downward) {
        // The profile spares walking the runs of a row that cannot hold one longer than W.
        if (profile[static_cast<std::size_t>(y - zone.top)] <= w) return;
        for (int x = zone.left; x < zone.right;) {
            std::int16_t start = static_cast<std::int16_t>(x);
            std::int16_t end = 0;
            const int white = GetRowRun(Rows(), start, end, static_cast<std::int16_t>(y));
            // A run that does not get past x would keep the loop on the same column, so the row is
            // given up.
            if (end <= x) break;
            if (white == 0 && end - start > w) {
                // Set afresh for each tried run, so a value changed while testing one does not
                // reach the next.
                m_nMinExtension = w / 2;
                TestRun(start, y, end, downward);
            }
            x = end;
        }
    };
    // The upward pass finds the downward pass's curves already in the list, and InKnownCurve drops
    // their runs there. The zone's top row is tried in the downward pass alone.
    for (int y = zone.top; y < zone.bottom; ++y) scanRow(y, true);
    for (int y = zone.bottom - 1; y > zone.top; --y) scanRow(y, false);
}

bool CCurveFinder::InKnownCurve(int x1, int y, int x2) const {
    for (const auto& c : m_aCurves) {
        const RECT& b = c->m_rcBox;
        // Touching edges count as inside: for a box from 100 to 200, a run starting at 200 is
        // known and one starting at 201 is not. Hairpins share this list, so their runs are
        // dropped as well.
        if (b.top <= y && y <= b.bottom && x1 <= b.right && x2 >= b.left) return true;
    }
    return false;
}

bool CCurveFinder::InCompleteBracket(const RECT& box) const {
    for (const auto& b : m_aBrackets) {
        if (!b->IsComplete()) continue;
        RECT wide = b->m_rcBox;
        InflateRect(wide, 10, 10);
        if (box.left >= wide.left && box.right <= wide.right && box.top >= wide.top && box.bottom <= wide.bottom)
            return true;
    }
    return false;
}

void CCurveFinder::TestRun(int x1, int y, int x2, bool downward) {
    StaveSample lines;
    lines.m_nX = (x1 + x2) / 2;
    StaveLinesAtX(lines, *m_pStave);
    // Keeps staff lines from being traced as symbols: with L = 20 the margin is (4 + 2) / 2 = 3
    // rows on either side of a line.
    const int near = (L() / 5 + 2) / 2;
    for (int line : lines.m_aY)
        if (std::abs(line - y) <= near) return;
    if (InKnownCurve(x1, y, x2)) return;
    // The results of these two tests are ignored, so a run taken for an ending or a bracket still
    // goes on to the hairpin and curve tests.
    if (downward) {
        if (RecognitionOption(kOptionEndings)) TestEnding(x1, y, x2);
        if (RecognitionOption(kOptionTriplets)) TestBracketRun(x1, y, x2);
    }
    if (TestCrescendo(x1, y, x2) || TestDecrescendo(x1, y, x2)) return;
    TestCurve(x1, y, x2, downward);
}

void CCurveFinder::RemoveDuplicateCurves() {
    // Finds the candidate by address, so indices need no care, but the object is destroyed and the
    // raw pointer must not be used afterwards.
    const auto erase = [this](const CCurveCandidate* c) {
        std::erase_if(m_aCurves, [c](const std::unique_ptr<CCurveCandidate>& p) { return p.get() == c; });
    };
    for (std::size_t i = 0; i < m_aCurves.size();) {
        CCurveCandidate* r = m_aCurves[i].get();
        if (r->IsHairpin()) {
            ++i;
            continue;
        }
        bool highCup = false;
        if (r->m_nStaff == 0 && r->m_bCup) {
            try {
                highCup = r->m_rcBox.bottom < StaffTop(0, r->m_rcBox.left);
            } catch (const CLocExc&) {
            }
        }
        bool rGone = false;
        for (std::size_t j = i + 1; j < m_aCurves.size();) {
            CCurveCandidate* s = m_aCurves[j].get();
            if (s->IsHairpin() || s->m_bCup == r->m_bCup) {
                ++j;
                continue;
            }
            // A cup wholly above the first staff takes with it the later arches that lie between
            // its ends and end higher than it does; it is itself erased after the inner loop.
            if (highCup) {
                if (s->m_rcBox.bottom < r->m_rcBox.bottom && s->m_rcBox.left > r->m_ptStart.x &&
                    s->m_rcBox.right < r->m_ptEnd.x) {
                    erase(s);
                    continue;
                }
                ++j;
                continue;
            }
            // Opposite curves sharing nearly the same start or end both go: 9 pixels apart is a
            // match, exactly 10 is not. Since r is destroyed here, rGone carries the news out of
            // the loop.
            if (PointDistance(r->m_ptStart, s->m_ptStart) < 10.0 || PointDistance(r->m_ptEnd, s->m_ptEnd) < 10.0) {
                erase(s);
                erase(r);
                rGone = true;
                break;
            }
            ++j;
        }
        if (highCup && !rGone) {
            erase(r);
            rGone = true;
        }
        // After an erase the next curve has moved into slot i, so stepping on would skip it.
        if (!rGone) ++i;
    }
}

}  // namespace lyr
