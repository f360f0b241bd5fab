// Crescendo and decrescendo hairpins from the long runs of the curve scan:
// the first line followed down to the apex, the second line followed away
// from it, the staff chosen between the staves, and the wedge's inside
// checked column by column.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/score/OpenScores.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// Recognizes a wedge from its upper side, writes it to the score and serves both directions with
// one mirrored path. TestHairpin follows a run down to the apex, FollowFromApex follows the lower
// side down and away from it, and the two sides become straight lines stored left to right. The
// box is built from those lines; AssignHairpinStaff then picks the staff, and CheckHairpinShape
// compares the lines with the pixels before the candidate joins m_aCurves. For a crescendo m_line1
// is the upper side, for a decrescendo the lower one, so code reading the lines must know the
// direction.
int LineY(const int (&line)[4], int x) {
    if (line[2] == line[0]) return line[1];
    return line[1] + (line[3] - line[1]) * (x - line[0]) / (line[2] - line[0]);
}

void SetLine(int (&line)[4], double& length, POINT left, POINT right) {
    line[0] = left.x, line[1] = left.y, line[2] = right.x, line[3] = right.y;
    length = PointDistance(left, right);
}

}  // namespace

int CCurveCandidate::LineAt1(int x) const { return LineY(m_line1, x); }
int CCurveCandidate::LineAt2(int x) const { return LineY(m_line2, x); }

// The staff takes part in the comparison, so it must be assigned before a candidate is compared.
// The side lines do not: two finds with equal boxes count as one.
bool CCurveCandidate::SameHairpin(const CCurveCandidate& other) const {
    const RECT& a = m_rcBox;
    const RECT& b = other.m_rcBox;
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && m_nStaff == other.m_nStaff && m_nKind == other.m_nKind;
}

bool CCurveFinder::Black(const AnalysisPage& runs, int x, int y) { return !RowRunAt(runs, x, y).white; }

// Runs of one stretch that stand still at an end are a vertical stroke or a
// blob, no line; `leftEnd` tracks the run's left end (a line falling left).
bool CCurveFinder::FollowLineDown(POINT& start, POINT& end, bool leftEnd) const {
    // One tolerance serves for breaks and for sideways movement: W = 20 gives 4 pixels.
    const int t = static_cast<int>(0.2 * W());
    // The right-hand limit is an integer division: with T = 9 a line falling left may stand still
    // for 5 rows (limit 5.4), one falling right for 4.
    const double blob = leftEnd ? 0.6 * T() : T() / 2;
    PixelRun cur = RowRunAt(Runs(), leftEnd ? start.x : end.x - 1, start.y);
    if (cur.white) return false;
    PixelRun prev = cur, ref = cur;
    int count = 0, rows = 0;
    const int height = Rows().m_page.height;
    for (int y = start.y + 1; y < height; ++y) {
        // Run ends are exclusive, so the last black pixel on the right is end - 1. The next row is
        // probed straight below this outer pixel.
        const int x = leftEnd ? cur.start : cur.end - 1;
        PixelRun run = RowRunAt(Runs(), x, y);
        if (!run.white) {
            // Small breaks on the outer side are bridged.
            for (;;) {
                // Repeats until the gap is t wide or more, or touches the page edge, so several
                // small breaks in one row are joined into one run.
                const PixelRun gap = RowRunAt(Runs(), leftEnd ? run.start - 1 : run.end, y);
                if (!gap.white || gap.Length() >= t || (leftEnd ? gap.start <= 0 : gap.end >= Rows().m_page.width))
                    break;
                const PixelRun beyond = RowRunAt(Runs(), leftEnd ? gap.start - 1 : gap.end, y);
                if (beyond.white) break;
                (leftEnd ? run.start : run.end) = leftEnd ? beyond.start : beyond.end;
            }
        } else {
            // White below the outer pixel: the distance back to black on the inner side decides.
            // With x = 100, white up to 103 and t = 4, the reach is 3 and the line goes on from
            // 103; a reach of 4 ends it.
            const int reach = leftEnd ? run.end - x : x - run.start + 1;
            if (reach >= t) return rows > 0;
            run = RowRunAt(Runs(), leftEnd ? run.end : run.start - 1, y);
            if (run.white) return rows > 0;
        }
        const bool nearPrev = std::abs(run.end - prev.end) <= t || std::abs(run.start - prev.start) <= t;
        if (nearPrev) {
            // Compared with ref, the run where the present stretch began, not with the previous
            // row, so a slow drift still adds up to movement.
            const bool startNear = std::abs(run.start - ref.start) <= t;
            const bool endNear = std::abs(run.end - ref.end) <= t;
            if (startNear || endNear) {
                ++count;
                // A narrow run with both ends in place is taken for a vertical stroke at once:
                // with t = 4, a run from 100 to 107 followed by one from 99 to 106 is 7 wide,
                // under 8, and fails.
                if (run.Length() < 2 * t && startNear && endNear) return false;
                if (count > blob) return false;
            } else {
                ref = run;
                count = 0;
            }
        } else {
            ref = run;
            count = 0;
        }
        prev = cur = run;
        // The caller's points move with each accepted row and keep the last one even when the
        // result is false, so they may be used after a true result alone.
        start = POINT{run.start, y};
        end = POINT{run.end, y};
        ++rows;
    }
    return rows > 0;
}

bool CCurveFinder::FollowLineDownLeft(POINT& start, POINT& end) const { return FollowLineDown(start, end, true); }
bool CCurveFinder::FollowLineDownRight(POINT& start, POINT& end) const { return FollowLineDown(start, end, false); }

// The second line of a wedge from its apex column: the follow from the rows
// of the apex's vertical run that reaches furthest, else one from two rows
// below the apex. False when there is none.
bool CCurveFinder::FollowFromApex(POINT apex, bool rightward, int wideSpan, POINT& from, POINT& to) const {
    const PixelRun column = ColumnRunAt(Runs(), apex.x, apex.y);
    int best = -1;
    // Limits how far from the apex row the second side may begin, as a thick apex covers several
    // rows.
    const double near = 0.8 * T();
    if (!column.white) {
        for (int r = column.start; r < column.end && std::abs(r - apex.y) <= near; ++r) {
            const PixelRun row = RowRunAt(Runs(), apex.x, r);
            if (row.white) continue;
            POINT s{row.start, r}, e{row.end, r};
            if (!(rightward ? FollowLineDownRight(s, e) : FollowLineDownLeft(s, e))) continue;
            const int reach = rightward ? e.x - apex.x : apex.x - s.x;
            // Strictly greater, so of two rows reaching equally far the upper one is kept.
            if (reach > best) {
                best = reach;
                // The side is made to start in the apex column, not at the end of the row's run,
                // so both lines of the wedge meet at the same x.
                from = POINT{apex.x, r};
                to = rightward ? e : s;
            }
        }
    }
    if (best >= 0) return true;
    // The fallback is for a second side separated from the apex. It is refused when black in the
    // apex column goes deeper than one row below it, or when the first side spans no more than 3W.
    if (column.end - 1 > apex.y + 1 || wideSpan <= 3 * W()) return false;
    const int y = apex.y + 2;
    PixelRun row = RowRunAt(Runs(), apex.x, y);
    // When the apex column is white in that row, the search steps to the next black run on the
    // open side; its far end must lie within W of the apex.
    if (row.white) row = RowRunAt(Runs(), rightward ? row.end : row.start - 1, y);
    if (row.white) return false;
    if (rightward ? row.end - apex.x > W() : apex.x - row.start > W()) return false;
    POINT s{row.start, y}, e{row.end, y};
    if (!(rightward ? FollowLineDownRight(s, e) : FollowLineDownLeft(s, e))) return false;
    from = POINT{apex.x, y};
    to = rightward ? e : s;
    return true;
}

bool CCurveFinder::TestHairpin(int x1, int y, int x2, bool crescendo) {
    const int xm = (x1 + x2) / 2;
    // Measured at the middle of the run; a row exactly on an outer staff line passes this test.
    if (y > Top(xm) && y < Bottom(xm)) return false;
    const int w = W();
    POINT s{x1, y}, e{x2, y};
    if (!(crescendo ? FollowLineDownLeft(s, e) : FollowLineDownRight(s, e))) return false;
    // The apex pixel: the line's last left (right) end pixel.
    const POINT apex = crescendo ? s : POINT{e.x - 1, e.y};
    const int span = crescendo ? x2 - apex.x : apex.x - x1;
    // With W = 20 the first side must span at least 40 columns before the second is looked for.
    if (span < 2 * w) return false;
    POINT from{}, to{};
    if (!FollowFromApex(apex, crescendo, span, from, to)) return false;

    CCurveCandidate c;
    c.m_nKind = crescendo ? tool::kCrescendo : tool::kDecrescendo;
    if (crescendo) {
        // The apex comes first here because it is the left end of a crescendo; the decrescendo
        // branch passes its points the other way round to keep the left-to-right order.
        SetLine(c.m_line1, c.m_dLength1, apex, POINT{x2, y});
        SetLine(c.m_line2, c.m_dLength2, from, to);
    } else {
        SetLine(c.m_line2, c.m_dLength2, POINT{x1, y}, apex);
        SetLine(c.m_line1, c.m_dLength1, to, from);
    }
    // The box ends where the shorter side does, so the opening is measured on both lines within
    // their length: sides reaching 300 and 280 give 280 for a crescendo.
    const int wide = crescendo ? std::min(x2, to.x) : std::max(x1, to.x);
    // Repeats the width test because the second side may have cut the wedge short.
    if (std::abs(wide - apex.x) < 2 * w) return false;
    const int upper = crescendo ? c.LineAt1(wide) : c.LineAt2(wide);
    const int lower = crescendo ? c.LineAt2(wide) : c.LineAt1(wide);
    if (lower - upper < 0.6 * L()) return false;
    c.m_rcBox = crescendo ? RECT{apex.x, upper, wide, lower} : RECT{wide, upper, apex.x, lower};
    // True means refused here, the opposite of the shape checks below.
    if (c.AssignHairpinStaff(*this, m_nStaff, m_nStaffCount)) return false;
    const double shorter = std::min(c.m_dLength1, c.m_dLength2);
    // With W = 20 and a shorter side of 100 the lengths may differ by 40: 135 passes, 145 does
    // not.
    if (std::abs(c.m_dLength1 - c.m_dLength2) > std::max<double>(w, 0.4 * shorter)) return false;
    if (!(crescendo ? c.CheckCrescendoShape(*this) : c.CheckDecrescendoShape(*this))) return false;
    // A hairpin met again from another of its runs is kept once.
    for (const auto& known : m_aCurves)
        if (known->SameHairpin(c)) return true;
    m_aCurves.push_back(std::make_unique<CCurveCandidate>(c));
    return true;
}

bool CCurveFinder::TestCrescendo(int x1, int y, int x2) { return TestHairpin(x1, y, x2, true); }
bool CCurveFinder::TestDecrescendo(int x1, int y, int x2) { return TestHairpin(x1, y, x2, false); }

// Returns true when the box touches the working staff or the neighbour on its side, margin
// included; m_nStaff is then of no use to the caller. Otherwise the wedge goes to the nearer of
// the two staves.
bool CCurveCandidate::AssignHairpinStaff(const CCurveFinder& finder, int staff, int count) {
    const int xm = (m_rcBox.left + m_rcBox.right) / 2;
    const int margin = static_cast<int>(0.1 * (finder.Params().m_pStave ? finder.Params().m_pStave->m_nSpacing : 0));
    const int centre = (m_rcBox.top + m_rcBox.bottom) / 2;
    const int top = finder.Params().TopLineAt(xm);
    const int bottom = finder.Params().BottomLineAt(xm);
    // A box whose bottom is not below the bottom line is treated as standing above the staff, and
    // the test of own then refuses it if it reaches into the staff.
    if (m_rcBox.bottom > bottom) {
        const int own = bottom + margin;
        if (m_rcBox.top <= own) return true;
        m_nStaff = staff;
        if (staff + 1 < count) {
            const int next = finder.StaffTop(staff + 1, xm) - margin;
            if (m_rcBox.bottom >= next) return true;
            // A tie goes to the staff below, while the test further down keeps a tie on the
            // working staff. Both give the lower staff: between lines at 200 and 300 with margin
            // 2, a centre of 250 is 48 from 202 and from 298, whichever staff is being scanned.
            if (std::abs(centre - next) <= std::abs(centre - own)) m_nStaff = staff + 1;
        }
        return false;
    }
    const int own = top - margin;
    if (m_rcBox.bottom >= own) return true;
    m_nStaff = staff;
    if (staff > 0) {
        const int previous = finder.StaffBottom(staff - 1, xm) + margin;
        if (m_rcBox.top <= previous) return true;
        if (std::abs(centre - previous) < std::abs(centre - own)) m_nStaff = staff - 1;
    }
    return false;
}

// Walks the columns from the wide end toward the apex: the midpoint between
// the lines must stay white, the lines unbroken, until they meet.
bool CCurveCandidate::CheckHairpinShape(const CCurveFinder& finder, bool crescendo) const {
    const int w = finder.Params().m_nHeadWidthB;
    const int t = finder.Params().m_nBeamThickness;
    const int width = m_rcBox.right - m_rcBox.left;
    // Also ensures that the walk visits at least one column, so the share computed after it never
    // divides by zero.
    if (width <= 0) return false;
    const bool isLong = width > 3 * w;
    const int step = crescendo ? -1 : 1;
    const int first = crescendo ? m_rcBox.right - 1 : m_rcBox.left;
    const int last = crescendo ? m_rcBox.left : m_rcBox.right - 1;
    const auto upperAt = [&](int x) { return crescendo ? LineAt1(x) : LineAt2(x); };
    const auto lowerAt = [&](int x) { return crescendo ? LineAt2(x) : LineAt1(x); };
    int filled = 0, broken = 0, total = 0, columns = 0;
    bool clean = false;
    int x = first;
    for (; crescendo ? x >= last : x <= last; x += step) {
        const int upper = upperAt(x), lower = lowerAt(x);
        const PixelRun column = ColumnRunAt(finder.Runs(), x, (upper + lower) / 2);
        ++columns;
        // In a long wedge the lines may merge before the apex: with T = 9, a black midpoint where
        // they are 6 rows apart or less ends the walk. A clean column must have come first, so a
        // blob at the wide end does not pass for the meeting point.
        if (!column.white && clean && isLong && 3 * (lower - upper) <= 2 * t) break;
        if (!column.white) {
            total += broken;
            broken = 0;
            // A white midpoint resets filled, so this limits a single unbroken stretch of black to
            // W columns.
            if (++filled > w) return false;
            continue;
        }
        total += filled;
        filled = 0;
        // White reaching past a line by more than half the beam thickness means the line is
        // missing here: with T = 9, 4 rows beyond it are accepted and 5 are not.
        if (2 * (upper - column.start) > t || 2 * (column.end - 1 - lower) > t) {
            // Clean columns do not reset this count; it runs on until the next black midpoint, so
            // scattered breaks add up to the limit too.
            if (++broken > w) return false;
        } else {
            clean = true;
        }
    }
    const double limit = crescendo ? 0.45 : 0.25;
    // Streaks still open when the walk ends are added here. With 30 bad columns out of 100 a
    // crescendo passes and a decrescendo fails.
    if (static_cast<double>(total + filled + broken) / columns > limit) return false;
    while ((crescendo ? x >= last : x <= last) && lowerAt(x) - upperAt(x) >= 1) x += step;
    // The columns left between the point where the straight lines come within a row of each other
    // and the apex. For a width of 200 a crescendo may have 50 and a decrescendo 70; more means
    // the lines cross too far from the apex.
    const int rest = crescendo ? x - m_rcBox.left + 1 : m_rcBox.right - x;
    return rest <= (crescendo ? 0.25 : 0.35) * width;
}

bool CCurveCandidate::CheckCrescendoShape(const CCurveFinder& finder) const { return CheckHairpinShape(finder, true); }
bool CCurveCandidate::CheckDecrescendoShape(const CCurveFinder& finder) const {
    return CheckHairpinShape(finder, false);
}

int CCurveCandidate::WriteHairpin(ScoreData data, int row, const CCurveFinder& finder) {
    CEMFScore* score = GetScoreOfData(data);
    const PageStaveTable* staves = finder.Staves();
    if (!score || !staves || m_nStaff < 0 || m_nStaff >= std::min(staves->m_nStaves, kMaxPageStaves)) return 0;
    // Moves the cursor to the wedge's staff before anything is inserted; a failed seek writes
    // nothing.
    if (!SeekPageStaff(data, row, m_nStaff)) return 0;
    const PageStaveEntry& stave = staves->m_aEntries[m_nStaff];
    // Clamped so that samples - 1 is a valid index even when the table's count is zero or too
    // large.
    const int samples = std::clamp(stave.m_nSamples, 1, kMaxStaveSamples);
    const int first = stave.m_aSamples[0].m_aY[0];
    const int last = stave.m_aSamples[samples - 1].m_aY[0];
    // The mean height of the first line at both ends of the stave, plus half the staff height at
    // the first sample: 100 and 110 with the fifth line at 180 give 105 + 40 = 145.
    const int middle = (first + last) / 2 + (stave.m_aSamples[0].m_aY[4] - first) / 2;
    RECT rect = m_rcBox;
    // A wedge centred below the staff's middle is handed over with top greater than bottom, so the
    // rectangle must not be normalized on the way. The swap is made on a copy; m_rcBox keeps its
    // order.
    if ((rect.top + rect.bottom) / 2 > middle) std::swap(rect.top, rect.bottom);
    // Written once: the second pass offers only what is still unwritten.
    if (RecognitionCalls().InsertHairpin(*score, m_nKind, rect) > 0) m_nWritten = 1;
    // Returns the stored mark, not this call's outcome, so a candidate written earlier still
    // answers 1 if an insertion fails now.
    return m_nWritten;
}

}  // namespace lyr
