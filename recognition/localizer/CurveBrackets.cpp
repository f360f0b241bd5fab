// Tuplet brackets: a line outside the staff with a hook at each end and the
// number 3 between its halves, a half found alone until its other half
// turns up, a flat curve that is really such a bracket, and the groups of
// three beamed stems.

#include <algorithm>
#include <cstdlib>

#include "model/score/OpenScores.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CandidateList.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/BeamGroupSet.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

// With both parts present the width is ignored and the columns between them are taken; with one
// part a width of 0 or less gives an empty region. The rows double the box on one side: a box from
// 40 to 50 gives 40 to 60 for side +1 and 30 to 50 otherwise.
RECT CBracketCandidate::NumberRegion(int width) const {
    RECT region{};
    if (!IsRectEmpty(m_rcLeft) && !IsRectEmpty(m_rcRight)) {
        region.left = m_rcLeft.right + 1;
        region.right = m_rcRight.left;
    } else if (width <= 0) {
        return RECT{};
    } else if (!IsRectEmpty(m_rcLeft)) {
        region.left = m_rcLeft.right + 1;
        region.right = region.left + width;
    } else {
        region.right = m_rcRight.left;
        region.left = region.right - width;
    }
    const int rows = m_rcBox.bottom - m_rcBox.top;
    region.top = m_nSide > 0 ? m_rcBox.top : m_rcBox.top - rows;
    region.bottom = m_nSide > 0 ? m_rcBox.bottom + rows : m_rcBox.bottom;
    return region;
}

// Joins two halves only when each has the part the other lacks and they lie in the right order.
// The part is set first, because NumberRegion needs both, and is taken back if no number is found.
// A bracket without a finder pointer never joins.
bool CBracketCandidate::TakeOtherPart(const CBracketCandidate& half) {
    if (!m_pFinder || half.m_nSide != m_nSide) return false;
    const CCurveFinder& finder = *m_pFinder;
    const int t = finder.Params().m_nBeamThickness;
    const int w = finder.Params().m_nHeadWidthB;
    const int centre = (m_rcBox.top + m_rcBox.bottom) / 2;
    const int halfCentre = (half.m_rcBox.top + half.m_rcBox.bottom) / 2;
    // At most one of the two differences is positive, so this is the free distance between the
    // boxes, and negative when they share columns.
    const int gap = std::max(half.m_rcBox.left - m_rcBox.right, m_rcBox.left - half.m_rcBox.right);
    if (std::abs(centre - halfCentre) >= 2 * t || gap >= 3 * w) return false;
    const RECT savedBox = m_rcBox;
    const bool halfLeftOfThis = half.m_rcBox.left + half.m_rcBox.right < m_rcBox.left + m_rcBox.right;
    bool tookLeft = false;
    if (IsRectEmpty(m_rcLeft) && IsRectEmpty(half.m_rcRight) && halfLeftOfThis) {
        SetLeft(half.m_rcLeft);
        tookLeft = true;
    } else if (IsRectEmpty(m_rcRight) && IsRectEmpty(half.m_rcLeft) && !halfLeftOfThis) {
        SetRight(half.m_rcRight);
    } else {
        return false;
    }
    if (CCurveFinder::FindTupletNumber(finder.Runs(), NumberRegion(0), m_nSide > 0 ? 1 : 0, &finder.Params(), false))
        return true;
    // No number between them: this bracket stays the half it was.
    (tookLeft ? m_rcLeft : m_rcRight) = RECT{};
    // Setting the part also grew the box, so the box has to go back together with the part.
    m_rcBox = savedBox;
    return false;
}

int CBracketCandidate::Write(ScoreData data, int row, const CCurveFinder& finder) const {
    if (!IsComplete()) return 0;
    CEMFScore* score = GetScoreOfData(data);
    const PageStaveTable* staves = finder.Staves();
    if (!score || !staves || m_nStaff >= std::min(staves->m_nStaves, kMaxPageStaves)) return 0;
    if (!SeekPageStaff(data, row, m_nStaff)) return 0;
    const StaveSample& lines = staves->m_aEntries[m_nStaff].m_aSamples[0];
    const int h = lines.m_aY[4] - lines.m_aY[0];
    RECT rect = m_rcBox;
    if (m_nSide > 0) {
        // Under the notes: top below bottom tells the insertion so.
        std::swap(rect.top, rect.bottom);
        // After the exchange, bottom is the upper edge, so subtracting moves it toward the notes.
        // With a staff height of 40, a box from 300 to 320 becomes top 320, bottom 280; above the
        // staff, 100 to 120 becomes 100 to 140.
        rect.bottom -= h / 2;
    } else {
        rect.bottom += h / 2;
    }
    return RecognitionCalls().TupletToolClick(*score, tool::kTriplet, rect) > 0 ? 1 : 0;
}

bool CCurveFinder::MeetsBracket(const RECT& box, bool completeOnly) const {
    for (const auto& b : m_aBrackets)
        if ((!completeOnly || b->IsComplete()) && BoxesTouch(b->m_rcBox, box)) return true;
    return false;
}

// A half is dropped when it touches any bracket, is used up by the first known bracket that
// accepts it, and otherwise waits in the list. A complete bracket gives way only to another
// complete one, so halves it touches stay listed until CompleteBrackets removes them.
void CCurveFinder::AddBracket(std::unique_ptr<CBracketCandidate> bracket, bool half) {
    if (half) {
        if (MeetsBracket(bracket->m_rcBox, false)) return;
        for (const auto& known : m_aBrackets)
            if (known->TakeOtherPart(*bracket)) return;
    } else if (MeetsBracket(bracket->m_rcBox, true)) {
        return;
    }
    m_aBrackets.push_back(std::move(bracket));
}

void CCurveFinder::TestBracketRun(int x1, int y, int x2) {
    const int xm = (x1 + x2) / 2;
    if (y < Top(xm) || y > Bottom(xm)) TestBracketLine(x1, y, x2);
}

namespace {

// The longest vertical reach of the columns from the line at y: above (+1)
// or below (-1) it.
void BracketHookAt(const AnalysisPage& runs, int x, int y, int& direction, int& length) {
    if (!CCurveFinder::Black(runs, x, y)) return;
    const PixelRun column = ColumnRunAt(runs, x, y);
    // Direction and length carry over from column to column, so a whole scan leaves the longest
    // reach and its side. With y at 99 and a column from 90 to 101 (end exclusive), the reach is 9
    // above and 1 below, which gives direction 1 and length 9.
    if (y - column.start > length) length = y - column.start, direction = 1;
    if (column.end - 1 - y > length) length = column.end - 1 - y, direction = -1;
}

}  // namespace

// Measures the hooks in the outer 0.3 W at each end of the line, then decides by their lengths:
// one dominant hook makes a half, two similar ones a complete bracket that must also have its
// number near the middle. Hooks that reach up mean a bracket below its notes, so the hook
// direction serves as the side.
void CCurveFinder::TestBracketLine(int x1, int y, int x2) {
    const int w = W();
    if (x2 - x1 < w) return;
    int top = y;
    ExtendLine(x1, y, x2, false, top);
    const double inner = 0.3 * w;
    int leftDir = 0, leftLen = 0, rightDir = 0, rightLen = 0;
    for (int x = x1; x < x1 + inner; ++x) BracketHookAt(Runs(), x, y, leftDir, leftLen);
    for (int x = static_cast<int>(x1 + inner); x < x2 - inner; ++x) {
        const PixelRun column = ColumnRunAt(Runs(), x, y);
        // A long black column away from the ends means that something crosses or joins the line
        // there, so it is no plain bracket line.
        if (!column.white && column.Length() > 0.6 * D()) return;
    }
    for (int x = static_cast<int>(x2 - inner); x < x2 && Black(Runs(), x, y); ++x)
        BracketHookAt(Runs(), x, y, rightDir, rightLen);
    const int longer = std::max(leftLen, rightLen);
    if (longer > 1.5 * D() || longer <= 8) return;

    auto bracket = std::make_unique<CBracketCandidate>();
    bracket->m_pFinder = this;
    const auto partRows = [y](int direction, int length, RECT& part) {
        part.top = direction > 0 ? y - length : y;
        part.bottom = direction > 0 ? y + 1 : y + length + 1;
    };
    bool half = true;
    // Lengths of 20 and 6 make a left half, since 20 exceeds 12; 20 and 12 count as two hooks. A
    // half's part spans the whole line, as its other end is still to be found.
    if (leftLen > 2 * rightLen) {
        bracket->m_nSide = leftDir;
        RECT part{x1, 0, x2, 0};
        partRows(leftDir, leftLen, part);
        bracket->SetLeft(part);
    } else if (rightLen > 2 * leftLen) {
        bracket->m_nSide = rightDir;
        RECT part{x1, 0, x2, 0};
        partRows(rightDir, rightLen, part);
        bracket->SetRight(part);
    } else {
        // Two real hooks must point the same way.
        if (leftDir != rightDir) return;
        half = false;
        bracket->m_nSide = leftDir;
        const int xm = (x1 + x2) / 2;
        const int edge = L() / 5 + 2;
        RECT band{xm - w / 2, 0, xm - w / 2 + w, 0};
        band.top = leftDir < 0 ? y + edge : y - 2 * longer;
        band.bottom = leftDir < 0 ? y + 2 * longer : y - L() / 5 + 2;
        if (!FindTupletNumber(Runs(), band, leftDir > 0 ? 1 : 0, &m_params, true)) return;
        RECT left{x1, 0, band.left, 0}, right{band.right, 0, x2, 0};
        partRows(leftDir, longer, left);
        // Both parts get the longer hook's rows, so they are equally high even if one hook was
        // measured shorter.
        partRows(leftDir, longer, right);
        bracket->SetLeft(left);
        bracket->SetRight(right);
    }
    // The staff: a bracket hanging toward a neighbouring staff belongs to it.
    const int reference = half ? y : (bracket->m_nSide > 0 ? bracket->m_rcBox.top : bracket->m_rcBox.bottom);
    int staff = m_nStaff;
    // Hooks up with the line above this staff means that it hangs under the previous staff; hooks
    // down below this staff belongs to the next one. SetStaff turns a result of -1 into 0.
    if (bracket->m_nSide > 0 && reference < Top(x1)) staff = m_nStaff - 1;
    if (bracket->m_nSide < 0 && reference > Bottom(x1)) staff = std::min(m_nStaff + 1, m_nStaffCount - 1);
    bracket->SetStaff(staff, m_localizer.CountStaves());
    AddBracket(std::move(bracket), half);
}

// Looks for the number on the hollow side of the curve's flat run: above the run for a cup, below
// it for an arch. The run, the whole curve and the distance from the staff are checked first, as
// they are cheaper than the number search.
bool CCurveFinder::BracketFromCurve(const CCurveCandidate& c) {
    const int w = W(), d = D();
    const RECT& run = c.m_rcBox;
    if (run.right - run.left > 2 * w) return false;
    const int side = c.m_bCup ? 1 : -1;
    const RECT band = c.m_bCup ? RECT{run.left, run.top - 2 * d, run.right, run.top}
                               : RECT{run.left, run.bottom, run.right, run.bottom + 2 * d};
    const int xm = (run.left + run.right) / 2;
    const int centre = (band.top + band.bottom) / 2;
    if (c.m_bCup ? centre <= Bottom(xm) : centre >= Top(xm)) return false;
    if (c.m_rcCurve.right - c.m_rcCurve.left > 10 * w) return false;
    if (!FindTupletNumber(Runs(), band, side > 0 ? 1 : 0, &m_params, false)) return false;
    auto bracket = std::make_unique<CBracketCandidate>();
    bracket->m_nSide = side;
    bracket->m_nStaff = c.m_nStaff;
    const int q = (Bottom(xm) - Top(xm)) / 4;
    const int wide = static_cast<int>(2.5 * w);
    // Each part reaches past the curve's end by W, or by 2.5 W when the flat run starts less than
    // a staff space from that end. With W 12 and a space of 10, a start at 100 and a run from 105
    // give a left edge of 70.
    const int leftX = c.m_ptStart.x - (run.left - c.m_ptStart.x < q ? wide : w);
    const int rightX = c.m_ptEnd.x + (c.m_ptEnd.x - run.right < q ? wide : w);
    bracket->SetLeft(RECT{leftX, c.m_rcCurve.top, run.left, c.m_rcCurve.bottom});
    bracket->SetRight(RECT{run.right, c.m_rcCurve.top, rightX, c.m_rcCurve.bottom});
    // The curve counts as a bracket even when a complete one already stands there, so the answer
    // is true either way.
    if (!MeetsBracket(bracket->m_rcBox, true)) m_aBrackets.push_back(std::move(bracket));
    return true;
}

void CCurveFinder::CompleteBrackets() {
    // A half that a bracket completed before it took as its other part is
    // part of that bracket: it goes.
    const auto takenByComplete = [this](const CBracketCandidate* half) {
        for (const auto& other : m_aBrackets)
            if (other.get() != half && other->IsComplete() && BoxesTouch(other->m_rcBox, half->m_rcBox)) return true;
        return false;
    };
    for (std::size_t i = 0; i < m_aBrackets.size();) {
        CBracketCandidate* b = m_aBrackets[i].get();
        if (!b->IsComplete() && takenByComplete(b)) {
            m_aBrackets.erase(m_aBrackets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Advanced before the tests below, so that every later continue moves on to the next
        // bracket; only the erase above keeps the index.
        ++i;
        const bool missingRight = IsRectEmpty(b->m_rcRight);
        if (missingRight == IsRectEmpty(b->m_rcLeft)) continue;
        try {
            if (!SelectStaff(b->m_nStaff)) continue;
        } catch (const CLocExc&) {
            continue;
        }
        const int w = W();
        const RECT known = missingRight ? b->m_rcLeft : b->m_rcRight;
        bool done = false;
        for (int y = known.top; y < known.bottom && !done; ++y) {
            // The first long run beyond the open side, within 10 W.
            PixelRun run{};
            bool found = false;
            if (missingRight) {
                for (int x = known.right; x < known.right + 10 * w;) {
                    const PixelRun r = RowRunAt(Runs(), x, y);
                    // A run that does not get past x would keep this walk in place for ever.
                    if (r.end <= x) break;
                    // A run that began inside the known part is its own line going on, not the
                    // other half, so the start is checked too.
                    if (!r.white && r.start >= known.right && r.Length() > w) {
                        run = r, found = true;
                        break;
                    }
                    x = r.end;
                }
            } else {
                for (int x = known.left - 1; x > known.left - 10 * w && x >= 0;) {
                    const PixelRun r = RowRunAt(Runs(), x, y);
                    if (!r.white && r.end <= known.left && r.Length() > w) {
                        run = r, found = true;
                        break;
                    }
                    x = r.start - 1;
                }
            }
            if (!found) continue;
            int top = y;
            ExtendLine(run.start, y, run.end, false, top);
            const int gap = missingRight ? run.start - known.right : known.left - run.end;
            RECT figure{};
            if (!FindTupletNumber(Runs(), b->NumberRegion(gap), b->m_nSide > 0 ? 1 : 0, &m_params, false, &figure))
                continue;
            // The first row with a number settles the matter: if the spacing test below refuses
            // it, no further row is tried.
            done = true;
            const int g1 = missingRight ? figure.left - known.right : figure.left - run.end;
            const int g2 = missingRight ? run.start - 1 - figure.right : known.left - figure.right;
            const int smaller = std::min(g1, g2), larger = std::max(g1, g2);
            // The number must sit roughly centred. Gaps of 4 and 20 pass, as 16 is within 5 times
            // 4, while 4 and 30 fail with 26. When the smaller gap is 0 that rule would allow no
            // difference at all, so the larger one is held to 2 W instead.
            const bool take = smaller != 0 ? std::abs(g1 - g2) <= 5 * std::min(std::abs(g1), std::abs(g2))
                                           : larger <= 2 * w;
            if (!take) continue;
            if (missingRight)
                b->SetRight(RECT{run.start - 1, known.top, run.end, known.bottom});
            else
                b->SetLeft(RECT{run.start, known.top, run.end, known.bottom});
        }
    }
}

// Makes a bracket for a group of exactly three stems with a number beyond its beam; with the
// implied option no number is sought. An exception skips only the group that raised it.
void CCurveFinder::TupletsFromBeamGroups() {
    CLocBeamGroupSet& groups = m_localizer.BeamGroups();
    const bool implied = RecognitionOption(kOptionImplied);
    const int staves = m_localizer.CountStaves();
    for (int i = 0; i < groups.GetGroupCount(); ++i) {
        if (groups.GetGroupStemCount(i) != 3) continue;
        try {
            int end = 0;
            const int staff = std::clamp(groups.GetGroupStaffAndEnd(i, &end), 0, std::max(staves - 1, 0));
            POINT a{}, b{};
            if (groups.GetGroupStart(i, a) < 0 || groups.GetGroupEnd(i, b) < 0) continue;
            const CStaveParams& p = m_localizer.GetStaffStems(staff).Params();
            if (!p.m_pStave) continue;
            const int w = p.m_nHeadWidthB, d = p.m_pStave->m_nSpacing;
            const bool atBottom = end == 1;
            const int xm = (a.x + b.x) / 2;
            RECT band{xm - w / 2, 0, xm - w / 2 + w, 0};
            // The segment's end points lie on its beam's top edge; under a
            // beam at the bottom ends the band starts below that beam.
            const int beam = std::abs(groups.Group(i).m_segment.m_nThick);
            // With ends at y 100 and 108, a beam of 6 and a spacing of 10, the band is 114 to 134
            // under the beam or 80 to 100 above it.
            band.top = atBottom ? std::max(a.y, b.y) + beam : std::min(a.y, b.y) - 2 * d;
            band.bottom = band.top + 2 * d;
            if (!implied && !FindTupletNumber(Runs(), band, atBottom ? 1 : 0, &p, true)) {
                // A band reaching into the staff starts at its outer line instead.
                const int bx = (band.left + band.right) / 2;
                // A band already clear of the staff would only be searched again or moved nearer,
                // so the group is given up.
                if (atBottom ? band.top >= p.BottomLineAt(bx) : band.bottom <= p.TopLineAt(bx)) continue;
                band.top = atBottom ? p.BottomLineAt(bx) : p.TopLineAt(bx) - 2 * d;
                band.bottom = band.top + 2 * d;
                if (!FindTupletNumber(Runs(), band, atBottom ? 1 : 0, &p, true)) continue;
            }
            auto bracket = std::make_unique<CBracketCandidate>();
            bracket->m_nSide = atBottom ? 1 : -1;
            bracket->SetStaff(staff, staves);
            // Widened on the side where the heads stand: right of stems that point down, left of
            // stems that point up.
            const int first = std::min(a.x, b.x) - (atBottom ? 0 : w / 2);
            const int last = std::max(a.x, b.x) + (atBottom ? w / 2 : 0);
            bracket->SetLeft(RECT{first, band.top, band.left, band.bottom});
            bracket->SetRight(RECT{band.right, band.top, last, band.bottom});
            if (!MeetsBracket(bracket->m_rcBox, true)) m_aBrackets.push_back(std::move(bracket));
        } catch (const CLocExc&) {
        }
    }
}

}  // namespace lyr
