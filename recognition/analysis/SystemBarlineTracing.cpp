/*
 * Follows barline candidates down the staves of a system and records those that hold up as bars.
 * ResolveSystemBarlines finds the systems, TraceSystemBarlines runs through the candidates of one,
 * and TraceSystemBarline measures a candidate stave by stave, checks line-up and ends, and commits
 * it for the whole system or not at all. Until then the new record sits just past the slot's
 * count, so a refused one is overwritten by the next. The measurements share one profile buffer,
 * which holds the latest box alone. The end tests take their stave from the table's current index,
 * which must be set first.
 */
#include "recognition/analysis/SystemBarlineTracing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/BarlineWidthClasses.h"
#include "recognition/analysis/RunQueries.h"

namespace lyr {

namespace {

constexpr int kTracedHere = 0x02;
constexpr int kGroupStave = 0x10;
// Header words of the candidate being traced.
constexpr int kSlotMarkAbove = 3;
constexpr int kSlotMarkBelow = 4;

int Height(const CShortRect& box) { return box.bottom - box.top; }

// The longest column of the box (clipped), with the clipped box.
struct Longest {
    CShortRect box;
    ProfileStats stats;
    int h() const { return Height(box); }
};
Longest LongestColumn(int left, int top, int right, int bottom, std::span<std::int16_t> profile,
                      const AnalysisPage& runs) {
    Longest l;
    l.box = PageBox(left, top, right, bottom);
    l.stats = ColumnProfile(l.box, profile, runs);
    return l;
}

// The smallest row black length of the box: 0 when some row is white.
int SmallestRow(int left, int top, int right, int bottom, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const CShortRect box = PageBox(left, top, right, bottom);
    // A box clipped to nothing answers 0 like a white row, so rows off the page count as white in
    // the end tests.
    if (Height(box) <= 0 || box.right <= box.left) return 0;
    return RowProfile(box, profile, runs).min;
}

int SmallestColumn(int left, int top, int right, int bottom, std::span<std::int16_t> profile,
                   const AnalysisPage& runs) {
    const CShortRect box = PageBox(left, top, right, bottom);
    if (Height(box) <= 0 || box.right <= box.left) return 0;
    return ColumnProfile(box, profile, runs).min;
}

void ClearLinks(PageStaveTable& table, int first, int end) {
    for (int i = first; i < end; ++i) {
        // The 0x10 is kGroupStave, so the group mark goes with the links. m_nSystemLink stays,
        // since ResolveSystemBarlines still needs it to tell where a system ends.
        table.m_aEntries[i].m_nGroupA &= ~(0x10 | kJoinsPrevious | kJoinsNext);
        table.m_aEntries[i].m_nGapLink &= ~(kTracedHere | kJoinsPrevious | kJoinsNext);
    }
}

// Sets the stave that TestBarlineEndAbove and TestBarlineEndBelow look up for spacing and links; a
// loop over staves must call it before them.
PageStaveEntry& MakeCurrent(PageStaveTable& table, int stave) {
    table.m_nCurrent = stave;
    return table.m_aEntries[stave];
}

// The shift interpolation of a stave against the first stave of its system at x.
int ShiftAt(const PageStaveEntry& e, int x) {
    const int span = e.m_nRightX - e.m_nLeftX;
    if (span == 0) return 0;
    // Each end's shift is weighted by the distance to the other end. A stave from 100 to 1100 with
    // shifts 0 and 10 gives (0 * 500 + 10 * 500) / 1000 = 5 at x = 600. Beyond an end the far term
    // is held at 0.
    return static_cast<std::int16_t>((e.m_nLeftShift * std::max(0, e.m_nRightX - x) +
                                      e.m_nRightShift * std::max(0, x - e.m_nLeftX)) /
                                     span);
}

// The long-bar test of the end tests: the bar runs on over the rows given.
int LongBar(const CShortRect& bar, int top, int bottom, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const Longest l = LongestColumn(bar.left - u, top, bar.right + u, bottom, profile, runs);
    // One sixteenth may be white: a box of 80 rows needs a column with at least 75 black.
    return l.stats.max >= l.h() - l.h() / 16 ? 1 : 0;
}

// One of three boxes above or below the bar is at most half black.
bool HalfWhite(const CShortRect& bar, const std::array<std::array<int, 2>, 3>& rows, std::span<std::int16_t> profile,
               const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    for (const auto& r : rows) {
        const Longest l = LongestColumn(bar.left - u, r[0], bar.right + u, r[1], profile, runs);
        if (l.stats.max <= l.h() / 2) return true;
    }
    return false;
}

bool RunsThrough(int left, int right, int top, int bottom, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const Longest l = LongestColumn(left, top, right, bottom, profile, runs);
    const int h = l.h();
    // Roughly five eighths is enough: h = 80 asks for 80 - 10 - 20 = 50.
    return l.stats.max >= h - (h + 4) / 8 - (h + 2) / 4;
}

// The end test at 192 dpi or less: a white row in the rows given, or a box
// beyond the end at most a quarter black.
int LowResolutionEnd(const CShortRect& bar, int S, int rowTop, int rowBottom, int boxTop, int boxBottom,
                     std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    if (SmallestRow(bar.left - S, rowTop, bar.right + S, rowBottom, profile, runs) == 0) return 1;
    const Longest l = LongestColumn(bar.left - u, boxTop, bar.right + u, boxBottom, profile, runs);
    return l.stats.max <= l.h() / 4 ? 1 : 0;
}

// A stem beamed across the staves of a system, measured in the middle column
// of the candidate: its black run through the gap below the first stave runs on
// past the system's outer line at one end (into the beam) and ends in a head
// at the other, left of it at a lower end (stem up), right of it at an upper
// end (stem down). A barline of the system stops at the top line of its
// first stave and the bottom line of its last.
bool StemAcrossSystem(const PageStaveTable& table, int first, int last, int x, int w,
                      std::span<std::int16_t> profile, const AnalysisPage& runs) {
    if (last <= first) return false;
    StaveSample upper;
    upper.m_nX = x;
    StaveLinesAtX(upper, table.m_aEntries[first]);
    StaveSample lower;
    lower.m_nX = x;
    StaveLinesAtX(lower, table.m_aEntries[last]);
    StaveSample next;
    next.m_nX = x;
    StaveLinesAtX(next, table.m_aEntries[first + 1]);
    const int S = table.m_aEntries[first].m_nSpacing;
    // The search starts halfway between the first stave's bottom line and the next stave's top
    // line, where a stroke through the gap must be black. Afterwards top and end are read as the
    // two ends of that run.
    std::int16_t top = static_cast<std::int16_t>((upper.m_aY[4] + next.m_aY[0]) / 2);
    std::int16_t end = 0;
    if (GetColumnRun(runs.columnRuns, static_cast<std::int16_t>(x + w / 2), top, end) != 0) return false;
    // A head beside one end: every row of its upper half (lower end) or lower
    // half (upper end) half a space black or more.
    const auto head = [&](int left, int rowTop) {
        const CShortRect box = PageBox(left, rowTop, left + S, rowTop + S / 2);
        // A box shortened by the page edge fails the height test, so no head is claimed there.
        return Height(box) == S / 2 && RowProfile(box, profile, runs).min >= S / 2;
    };
    if (top <= upper.m_aY[0] - S) return head(x - S, end - S / 2);
    if (end >= lower.m_aY[4] + S) return head(x + w, top);
    return false;
}

}  // namespace

// Answers 1 when the bar may end at its top. Above 192 dpi, black over the bar with no white row
// near its end is accepted only if the bar runs on four spaces below. With white above, the bar
// passes at once unless the gap link joins the next stave; then it must also show itself running
// down into that gap.
int TestBarlineEndAbove(PageStaveTable& table, const CShortRect& bar, std::span<std::int16_t> profile,
                        const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const PageStaveEntry* e = CurrentStaveEntry(table);
    if (!e) return 0;
    const int S = e->m_nSpacing;
    const int x0 = bar.left, y0 = bar.top, x1 = bar.right, y1 = bar.bottom;
    if (AnalysisDpi() <= 192) return LowResolutionEnd(bar, S, y0 - 2 * u, y0, y0 - 2 * S - u, y0 - u, profile, runs);
    // Black above the bar: only a white row just over its end makes it clean.
    if (!HalfWhite(bar, {{{y0 - S, y0}, {y0 - 2 * S - u, y0 - u}, {y0 - 4 * S - u, y0 - u}}}, profile, runs) &&
        SmallestRow(x0 - S, y0 - 2 * u, x1 + S, y0 + 2 * u, profile, runs) != 0) {
        return LongBar(bar, y0 - u, y1 + 4 * S, profile, runs);
    }
    if (!(e->m_nGapLink & kJoinsNext)) return 1;
    if (RunsThrough(x0 - u, x1 + u, y0 + S, y1 + 3 * S, profile, runs)) return 1;
    const int mid = (x0 + x1) / 2;
    const int left = SmallestColumn(x0 - 2 * u, y0 - S / 2, mid, y1 + S / 2, profile, runs);
    const int right = SmallestColumn(mid, y0 - S / 2, x1 + 2 * u, y1 + S / 2, profile, runs);
    if (std::abs(left - right) > 4 * u) return 0;
    return LongBar(bar, y0 - u, y1 + 4 * S, profile, runs);
}

// Looks for white below the bar and, when the gap link joins the previous stave, for a run
// upwards. Unlike the test above it has no second white-row check and no comparison of the bar's
// two sides, so a change to one does not carry over to the other as it stands.
int TestBarlineEndBelow(PageStaveTable& table, const CShortRect& bar, std::span<std::int16_t> profile,
                        const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const PageStaveEntry* e = CurrentStaveEntry(table);
    if (!e) return 0;
    const int S = e->m_nSpacing;
    const int x0 = bar.left, y0 = bar.top, x1 = bar.right, y1 = bar.bottom;
    if (AnalysisDpi() <= 192) return LowResolutionEnd(bar, S, y1 + u, y1 + 2 * u, y1 + u, y1 + 2 * S + u, profile, runs);
    if (!HalfWhite(bar, {{{y1, y1 + S}, {y1 + u, y1 + 2 * S + u}, {y1 + u, y1 + 4 * S + u}}}, profile, runs)) {
        return LongBar(bar, y0 - 4 * S, y1 + u, profile, runs);
    }
    if (!(e->m_nGapLink & kJoinsPrevious)) return 1;
    if (RunsThrough(x0 - 2 * u, x1 + u, y0 - 3 * S, y1 - S, profile, runs)) return 1;
    return LongBar(bar, y0 - 4 * S, y1 + u, profile, runs);
}

// Answers 1 for a bar, 0 for none, -1 when both sides are much and evenly darker than the plain
// stave, -2 when they are slightly and unevenly darker. TestBarlineAgainstStem lets -2 go on,
// while the joined-stave branch of TraceSystemBarline accepts 1 alone.
int TestBarSides(const PageStaveEntry& stave, const CShortRect& bar, std::span<std::int16_t> profile,
                 const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const int S = stave.m_nSpacing;
    const int T = stave.m_nPlainColumnBlack;
    const int x0 = bar.left, y0 = bar.top, x1 = bar.right, y1 = bar.bottom;
    const int lm = SmallestColumn(x0 - 2 * u, y0 + u, x0, y1 - u, profile, runs);
    const int rm = SmallestColumn(x1, y0 + u, x1 + 2 * u, y1 - u, profile, runs);
    const int d = std::abs(lm - rm);
    const int darker = std::max(lm, rm);
    if (darker > T) {
        // Both sides a little darker alike are a tie or slur running through
        // the bar (at 200 dpi a pixel over the plain stave): the balance
        // below judges the bar.
        const bool slightly = darker < T + (T + 1) / 2;
        // With T = 15 and u = 3 the limit is 15 + 8 = 23. Sides of 16 and 20 answer -2, sides of
        // 29 and 30 answer -1, and sides of 18 and 19 go on to the balance.
        if (slightly && d >= u) return -2;
        if (!slightly && d < u) return -1;
    }
    if (d >= u) {
        // The lines stop at the stave's right end, so the two sides differ there even for a good
        // bar. Length alone decides: S = 20 and T = 15 ask for more than 20 + 15 + 7 = 42.
        if (stave.m_nRightX - x1 <= 2 * u) {
            const Longest l = LongestColumn(x0 - u / 2, y0, x1 + u / 2, y1, profile, runs);
            return l.stats.max > S + T + T / 2 ? 1 : 0;
        }
        if (d > u + u / 2 && darker > T - d / 4 - u) return 0;
    }
    const int mid = (y0 + y1) >> 1;
    // A turned copy levelled again can step the bar sideways by a column or
    // two partway down the stave: each half is weighed at its own columns.
    const auto halfShift = [&](int top, int bottom) {
        const CShortRect box = PageBox(x0 - u, top, x1 + u, bottom);
        ColumnProfile(box, profile, runs);
        int inside = 0;
        int outside = 0;
        int shift = 0;
        for (int x = box.left; x < box.right; ++x) {
            const int n = ProfileAt(profile, box.right - box.left, x - box.left);
            if (x >= x0 && x < x1) {
                inside = std::max(inside, n);
            } else if (n > outside) {
                outside = n;
                shift = x < x0 ? x - x0 : x - (x1 - 1);
            }
        }
        // A shift of 0 keeps the half at the bar's own columns. Otherwise it leads to the stronger
        // column outside: -1 is the one just left of the bar, 1 the one just right of it.
        return outside > inside ? shift : 0;
    };
    const int s1 = halfShift(y0, mid);
    const int a1 = SmallestColumn(x0 + s1 - u, y0, x0 + s1, mid, profile, runs);
    const int c1 = SmallestColumn(x1 + s1, y0, x1 + s1 + u, mid, profile, runs);
    const int b1 = LongestColumn(x0 + s1, y0, x1 + s1, mid, profile, runs).stats.max;
    // Sides may differ by up to 3u in the upper half. Past 2u the longest column must also be
    // within u of the stave height 4S: S = 20 and u = 3 accept 77 to 83.
    if (std::abs(a1 - c1) > 3 * u) return 0;
    if (std::abs(a1 - c1) > 2 * u) {
        const int l = LongestColumn(x0 - u / 2, y0 - 2 * u, x1 + u / 2, y1 + 2 * u, profile, runs).stats.max;
        if (std::abs(l - 4 * S) > u) return 0;
    }
    if (b1 - std::max(a1, c1) < 2 * u) return 0;
    const int s2 = halfShift(mid, y1);
    const int a2 = SmallestColumn(x0 + s2 - u, mid, x0 + s2, y1, profile, runs);
    const int c2 = SmallestColumn(x1 + s2, mid, x1 + s2 + u, y1, profile, runs);
    const int b2 = LongestColumn(x0 + s2, mid, x1 + s2, y1, profile, runs).stats.max;
    // The lower half is measured against T: with T = 15 the sides may differ by 7, and the bar
    // must exceed the darker one by more than 7.
    return std::abs(a2 - c2) <= T / 2 && b2 - std::max(a2, c2) > T / 2 ? 1 : 0;
}

// Answers 1 for a bar, -1 when no white row lies near one of the ends, 0 when a later test fails.
// The caller drops the find for 0 and -1 alike and puts the 1 into the kind. It suits staves that
// are not joined, since a bar running on into a gap would have no white row there.
int TestBarlineAgainstStem(const PageStaveEntry& stave, const CShortRect& bar, std::span<std::int16_t> profile,
                           const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const int S = stave.m_nSpacing;
    const int T = stave.m_nPlainColumnBlack;
    const int x0 = bar.left, y0 = bar.top, x1 = bar.right, y1 = bar.bottom;
    const int g = u > 3 ? u >> 1 : 2;
    if (SmallestRow(x0 - u, y0 - 8 * u, x1 + g, y0 + u, profile, runs) != 0 ||
        SmallestRow(x0 - u, y1 - u, x1 + g, y1 + 8 * u, profile, runs) != 0) {
        return -1;
    }
    if (AnalysisDpi() <= 192) return 1;

    const Longest above = LongestColumn(x0, y0 - u - S, x1, y0, profile, runs);
    const Longest below = LongestColumn(x0, y1, x1, y1 + S + u, profile, runs);
    // These are the rows the darkest column leaves white in a strip of one space and u beyond each
    // end. Both ends need more than u of them, or the stroke is taken to run on.
    const int whiteAbove = above.h() - above.stats.max;
    const int whiteBelow = below.h() - below.stats.max;
    if (std::min(whiteAbove, whiteBelow) <= u) return 0;

    const int sides = TestBarSides(stave, bar, profile, runs);
    if (sides == -1 || sides == 0) return 0;

    const int mid = (y0 + y1) >> 1;
    const int half = S >> 1;
    // A side much darker than the other must come from a symbol that ends
    // short of the bar's end, with a white row between.
    const auto sideMins = [&](int top, int bottom) {
        return std::abs(SmallestColumn(x0 - u, top, x0, bottom, profile, runs) -
                        SmallestColumn(x1, top, x1 + u, bottom, profile, runs));
    };
    if (sideMins(y0 - S, mid + half) > T + T / 2 && SmallestRow(x0 - u, y0 - half, x1 + u, y0 + u, profile, runs) != 0) {
        return 0;
    }
    if (sideMins(mid + half, y1 + S) > u && SmallestRow(x0 - u, y1, x1 + u, y1 + S, profile, runs) != 0) return 0;

    const int q = (y1 - y0) >> 2;
    int score = 0;
    for (const int top : {y1 - q, y0}) {
        // With q = 20 and u = 3, a whiteBelow of 14 or more has both quarters measured, and the
        // columns of each must then differ by at least u. With less white each quarter simply
        // scores q.
        if (q - whiteBelow <= 2 * u) {
            const ProfileStats quarter = ColumnProfile(x0 - (u >> 1), top, x1 + (u >> 1), top + q, profile, runs);
            const int spread = quarter.max - quarter.min;
            if (spread < u) return 0;
            score += spread;
        } else {
            score += q;
        }
    }
    // A side slightly darker than the plain stave passes when the rest holds.
    return score < u ? 0 : 1;
}

// Works in three passes: find and test the bar in each stave, check that the finds line up, then
// judge the ends and commit. The slots of the system must come in with equal counts, since the
// later passes read record p0 in every stave. A return before the commit leaves the counts as they
// were.
void TraceSystemBarline(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps, int a, int first,
                        int end, int yRef, int mode, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const BarlineSlot& merged = gaps.m_aSlots[first];
    const BarlineRecord m = merged.Record(a);
    const bool hasNext = a + 1 < merged.Count();
    const int u = AnalysisUnit();
    const int dpi = AnalysisDpi();
    const int width = AnalysisPageWidth();
    const int projection = table.m_aEntries[first].m_nProjectionMode;
    const int p0 = bars.m_aSlots[first].Count();
    if (p0 > kBarlineSlotRecords) return;

    std::array<int, kMaxPageStaves> drift{};
    int correction = 0;
    int modeBits = mode;
    bool stemInStave = false;
    for (int i = first; i < end; ++i) {
        PageStaveEntry& e = MakeCurrent(table, i);
        BarlineSlot& slot = bars.m_aSlots[i];
        const int P = slot.Count();
        if (P > kBarlineSlotRecords) continue;
        if (mode == 0) e.m_nGapLink |= kTracedHere;
        BarlineRecord& record = slot.Record(P);
        record = BarlineRecord{};
        const int S = e.m_nSpacing;

        StaveSample lines;
        lines.m_nX = m.m_nLeft;
        StaveLinesAtX(lines, e);
        const int xUsed = lines.m_nX;
        const int y1 = lines.m_aY[0];
        const int y5 = lines.m_aY[4];
        int K = m.m_nLeft;
        if (xUsed - e.m_nLeftX < S) {
            K = e.m_nLeftX;
        } else if (projection == kProjectionSlope) {
            const int s = e.m_nDrift;
            // m_nDrift is the number of rows per column of sideways drift, and half of it is added
            // for rounding. With s = 50 and a stave 400 rows below yRef, (25 + 400) / 50 = 8 puts
            // the expected x eight columns further left.
            if (s != 0) K = static_cast<std::int16_t>(m.m_nLeft - (std::abs(s >> 1) + (y1 - yRef)) / s);
        } else if (projection == kProjectionShift) {
            K = static_cast<std::int16_t>(m.m_nLeft + ShiftAt(e, xUsed));
        }

        // The window spans half a space either side of the expected place, moved by the deviation
        // of the last accepted find, and takes in the candidate itself. A candidate from 498 to
        // 502 with K = 500, correction 3 and S = 20 gives 493 to 517.
        int x0 = std::max(0, std::min<int>(m.m_nLeft, K + correction - S / 2));
        int x1 = std::min(width, std::max<int>(m.m_nRight, K + correction + S / 2 + (m.m_nRight - m.m_nLeft)));
        if (hasNext && x1 > merged.Record(a + 1).m_nLeft) {
            // Half the overlap, rounded up: a window reaching 9 columns over the next candidate
            // slides 5 to the left.
            const int move = (x1 - merged.Record(a + 1).m_nLeft + 1) / 2;
            x0 = std::max(0, x0 - move);
            x1 = std::max(0, x1 - move);
        } else if (a > 1 && x0 < merged.Record(a - 1).m_nRight) {
            const int previousRight = merged.Record(a - 1).m_nRight;
            x0 += (previousRight - x0 + 1) / 2;
            x1 = std::min(width, x1 + (previousRight - x0 + 1) / 2);
        }
        const CShortRect window = PageBox(x0, y1 - u, x1, y5 + u);
        // MeasureCentreBar and GrowSteppedBar read the profile filled here, so no other
        // measurement may come between.
        const ProfileStats stats = ColumnProfile(window, profile, runs);
        const int L = stats.max;
        const int tall = dpi > 192 ? 2 * S + S / 2 : 2 * S - S / 2;
        // A tall column sets its own threshold: L = 84 with S = 20 and u = 3 gives 84 - 5 - 3 =
        // 76. Otherwise it is one and a half spaces, here 30.
        const int threshold = L > tall ? L - (L >> 4) - u : S / 2 + S;
        std::int16_t barX = 0, barW = 0;
        int kind = MeasureCentreBar(window, threshold, barX, barW, profile);
        record.m_nKind = static_cast<std::int16_t>(kind);
        // Refused are an empty window, a thick bar under three and a half spaces, and a bar
        // already recorded for the previous candidate. The position stays 0, which keeps the stave
        // out of the line-up check.
        if (kind == 0 || (kind == kBarThick && L < 4 * S - S / 2) ||
            (P > 1 && std::abs(barX - slot.Record(P - 1).m_nLeft) <= u / 2)) {
            continue;
        }
        int x = barX;
        int w = barW;
        // The side tests weigh a bar that levelling stepped sideways at all
        // its columns, the step's beside the full ones.
        ProfileRun stepped{barX - window.left, barX - window.left + barW};
        GrowSteppedBar(profile, window.right - window.left, e.m_nPlainColumnBlack, u, stepped);
        int sidesLeft = window.left + stepped.e;
        int sidesRight = window.left + stepped.f;
        // A find more than u left of the stave's start is moved onto the start as a thin bar.
        if (x + u < e.m_nLeftX) {
            kind = kBarThin;
            x = e.m_nLeftX;
            w = std::max(u, 3);
            sidesLeft = x;
            sidesRight = x + w;
        }
        record.m_nLeft = static_cast<std::int16_t>(x);
        record.m_nTop = static_cast<std::int16_t>(y1 - u);
        record.m_nRight = static_cast<std::int16_t>(x + w);
        record.m_nBottom = static_cast<std::int16_t>(y5 + u);
        // In mode 1 the bit enters the kinds only until a stave joined to the one above turns up;
        // from there on it is 0 for the rest of the system.
        if (e.m_nSystemLink & kJoinsPrevious) modeBits = 0;
        kind |= modeBits;

        // The strips of the side tests are 2u wide, so a neighbour closer than that would darken
        // them; such a candidate is not treated as inside.
        const bool clearBefore = a == 1 || m.m_nLeft >= merged.Record(a - 1).m_nRight + 2 * u;
        const bool clearAfter = !hasNext || merged.Record(a + 1).m_nLeft >= m.m_nRight + 2 * u;
        const bool inside = x - e.m_nLeftX >= S && e.m_nRightX - w - x >= S && clearBefore && clearAfter;
        const bool joined = (e.m_nGroupA & (kJoinsNext | kJoinsPrevious)) != 0;
        if (!inside && joined && i == first && StemAcrossSystem(table, first, end - 1, x, w, profile, runs)) {
            // A close pair on joined staves skips the side tests, which its
            // neighbour would darken.
            record.m_nKind = 0;
            stemInStave = true;
            // The loop goes on although the candidate is lost, so that in mode 0 the remaining
            // staves still get kTracedHere.
            continue;
        }
        if (inside && !joined) {
            CShortRect bar{};
            bar.Set(sidesLeft, y1, sidesRight, y5);
            const int stem = TestBarlineAgainstStem(e, bar, profile, runs);
            if (stem <= 0) {
                // Only this stave's kind is cleared. The position stays, so the find still takes
                // part in the line-up and end checks.
                record.m_nKind = 0;
                continue;
            }
            kind |= stem;
        } else if (inside) {
            // Joined staves skip the stem test, whose ends must stop at the
            // stave; a stem through both staves and the gap (a lower
            // staff's note beamed in the upper staff) still shows its head
            // beside it, and a side test that finds one in any stave drops
            // the candidate for the whole system.
            CShortRect bar{};
            bar.Set(sidesLeft, y1, sidesRight, y5);
            if (TestBarSides(e, bar, profile, runs) != 1) {
                record.m_nKind = 0;
                stemInStave = true;
                continue;
            }
        }
        // This replaces the whole kind, mode and stem bits included, for a bar that starts less
        // than 2u into the stave.
        if (x - 2 * u < e.m_nLeftX && kind != 0) kind = kBarOpening;
        record.m_nKind = static_cast<std::int16_t>(kind);
        drift[static_cast<std::size_t>(i)] = x - K;
        correction = x - K;
    }

    if (stemInStave) return;
    // The bars must line up: each stave's position taken back into the first
    // stave's frame, less the mean drift.
    const BarlineRecord& r0 = bars.m_aSlots[first].Record(p0);
    const int n = end - first;
    int sum = 0;
    for (int i = first + 1; i < end; ++i) sum += drift[static_cast<std::size_t>(i)];
    const int mean = sum / n;
    int largest = 0;
    int lastS = table.m_aEntries[first].m_nSpacing;
    for (int i = first + 1; i < end; ++i) {
        const PageStaveEntry& e = table.m_aEntries[i];
        const BarlineSlot& slot = bars.m_aSlots[i];
        const BarlineRecord& r = slot.Record(p0);
        if (r.m_nLeft == 0) continue;
        int back = r.m_nLeft;
        if (projection == kProjectionSlope) {
            const int s = e.m_nDrift;
            // This undoes the slope step that gave K, with the same rounding; the two must change
            // together.
            if (s != 0) back += (std::abs(s >> 1) + (r.m_nTop - r0.m_nTop)) / s;
        } else if (projection == kProjectionShift) {
            back -= ShiftAt(e, r.m_nLeft);
        }
        largest = std::max(largest, std::abs(back - r0.m_nLeft - (drift[static_cast<std::size_t>(i)] - mean)));
        lastS = e.m_nSpacing;
    }
    // The limit is three quarters of a space: with S = 20 a deviation of 10 + 5 = 15 columns in
    // one stave drops the candidate for the whole system.
    if (largest >= (lastS >> 1) + (lastS >> 2)) return;

    int up = n / 4;
    int thick = n / 4;
    bool allConfirmed = true;
    for (int i = first; i < end; ++i) {
        PageStaveEntry& e = MakeCurrent(table, i);
        BarlineSlot& slot = bars.m_aSlots[i];
        if (p0 > kBarlineSlotRecords) continue;
        const BarlineRecord& r = slot.Record(p0);
        const int S = e.m_nSpacing;
        const int T = e.m_nPlainColumnBlack;
        const int gapT = T + T / 4;
        const int x0 = r.m_nLeft, y0 = r.m_nTop, x1 = r.m_nRight, y1 = r.m_nBottom;
        const auto bar = [&](int top, int bottom) { return LongestColumn(x0 - S / 2, top, x1 + S / 2, bottom, profile, runs); };
        // MeasureGapBar reads the profile of the box just measured, so this must follow bar()
        // directly; another measurement in between would have it judge the wrong columns.
        const auto gapClass = [&](const Longest& l) { return MeasureGapBar(l.box, gapT, l.stats.max, profile); };

        if (e.m_nGroupA & kGroupStave) {
            up = n / 2 + n / 4;
            const Longest own = bar(y0, y1);
            if (own.stats.max > own.h() - 2 * u && gapClass(own) == 0) --up;
        }
        if (std::abs(x0 - e.m_nLeftX) <= 2 * S) continue;

        // Exceptions to the gap-bar class: a bar near the stave's end, or the
        // second of a close pair.
        const bool exempt = e.m_nRightX - x0 < 4 * S ||
                            (p0 >= 3 && x0 <= slot.Record(p0 - 1).m_nRight + u);
        const auto openMark = [&](int top, int bottom) {
            const Longest l = bar(top, bottom);
            if (l.stats.max <= l.h() - (u + u / 2)) return 1;
            return gapClass(l) == 0 && !exempt ? 1 : 0;
        };
        // The marks wait in two header words and join the open counts only on commit, so a refused
        // candidate has no say when TraceSystemBarlines cuts links.
        slot.m_aHeader[kSlotMarkAbove] = static_cast<std::int16_t>(openMark(y0 - S, y1));
        slot.m_aHeader[kSlotMarkBelow] = static_cast<std::int16_t>(openMark(y0, y1 + S));

        const auto fullAndClean = [&](int top, int bottom) {
            const Longest l = bar(top, bottom);
            return l.stats.max > l.h() - (u + u / 2) && (gapClass(l) != 0 || exempt);
        };
        const auto bandEmpty = [&](int top, int bottom) { return bar(top, bottom).stats.max < u; };
        const int link = e.m_nGapLink;
        bool confirmed = false;
        // A linked side must show the bar running on, an unlinked side a band one space high with
        // less than u of black. With both sides linked the bar has to fill the box from S + u
        // above the record to S + u below it.
        if ((link & (kJoinsPrevious | kJoinsNext)) == (kJoinsPrevious | kJoinsNext)) {
            const Longest l = bar(y0 - S - u, y1 + S + u);
            confirmed = l.stats.max > l.h() - u && gapClass(l) != 0;
        } else {
            const bool emptyAbove = bandEmpty(y0 - u - S, y0 - u);
            const bool emptyBelow = bandEmpty(y1 + u, y1 + u + S);
            if (!(link & kJoinsPrevious) && emptyAbove) {
                confirmed = (link & kJoinsNext) ? fullAndClean(y0, y1 + S)
                                                : emptyBelow && fullAndClean(y0 - u, y1 + u);
            }
            if (!confirmed && !(link & kJoinsNext) && emptyBelow) {
                confirmed = (link & kJoinsPrevious) ? fullAndClean(y0 - S, y1)
                                                    : emptyAbove && fullAndClean(y0 - u, y1 + u);
            }
        }
        if (!confirmed) {
            CShortRect box{};
            box.Set(x0, y0, x1, y1);
            // A linked side is not tested for an end, since the bar is expected to go on there.
            // Both tests read the stave that MakeCurrent set at the top of this loop.
            const bool upper = (link & kJoinsPrevious) || TestBarlineEndAbove(table, box, profile, runs) == 1;
            const bool ends = (link & kJoinsNext) ? upper : upper && TestBarlineEndBelow(table, box, profile, runs) == 1;
            if (!ends) {
                --up;
                allConfirmed = false;
            }
        }
        if (AnalysisDpi() > 192) {
            const Longest l = LongestColumn(x0 - u, y0, x1 + u, y1, profile, runs);
            // With T = 15 and S = 20 a bar of 55 rows or less counts as short.
            if (l.stats.max <= T + 2 * S) --thick;
        }
    }

    // Up to n / 4 staves may hold a short bar: with four staves the second one brings thick to -1
    // and refuses the candidate, with fewer staves the first does.
    const bool commit = (allConfirmed || up >= 0) && thick >= 0;
    for (int i = first; i < end; ++i) {
        BarlineSlot& slot = bars.m_aSlots[i];
        if (commit && slot.Count() <= kBarlineSlotRecords) {
            // The counts rise together, staves with a zero kind included, so that index k keeps
            // meaning the same candidate in every stave of the system.
            slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(slot.Count() + 1);
            slot.m_aHeader[kSlotOpenAbove] = static_cast<std::int16_t>(slot.m_aHeader[kSlotOpenAbove] +
                                                                       slot.m_aHeader[kSlotMarkAbove]);
            slot.m_aHeader[kSlotOpenBelow] = static_cast<std::int16_t>(slot.m_aHeader[kSlotOpenBelow] +
                                                                       slot.m_aHeader[kSlotMarkBelow]);
        }
        slot.m_aHeader[kSlotMarkAbove] = 0;
        slot.m_aHeader[kSlotMarkBelow] = 0;
    }
}

// Takes the candidates in index order, because each is compared with the record committed before
// it. The open counts start at 0 and must be complete before links are cut. Width classes come
// last, once the records are settled.
void TraceSystemBarlines(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps, int first, int end,
                         int mode, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const BarlineSlot& merged = gaps.m_aSlots[first];
    const PageStaveEntry& firstStave = MakeCurrent(table, first);
    StaveSample lines;
    lines.m_nX = merged.Count() > 1 ? merged.Record(1).m_nLeft : firstStave.m_nLeftX;
    StaveLinesAtX(lines, firstStave);
    // Slope tracing measures how far down each stave lies from this one line, so it is fixed once
    // for all candidates.
    const int yRef = lines.m_aY[0];
    for (int i = first; i < end; ++i) {
        bars.m_aSlots[i].m_aHeader[kSlotOpenAbove] = 0;
        bars.m_aSlots[i].m_aHeader[kSlotOpenBelow] = 0;
    }
    for (int a = 1; a < merged.Count(); ++a) {
        if (merged.Record(a).m_nKind != 0) TraceSystemBarline(table, bars, gaps, a, first, end, yRef, mode, profile, runs);
    }

    // Links that most barlines of a stave contradict (they stop at its top or
    // bottom) are cut.
    if (table.m_aEntries[first].m_nGroupA & kGroupStave) {
        for (int i = first; i < end; ++i) {
            PageStaveEntry& e = table.m_aEntries[i];
            const BarlineSlot& slot = bars.m_aSlots[i];
            int n = slot.Count();
            if (e.m_nSystemLink != 0) {
                e.m_nSystemLink |= 0x02;
                --n;
            }
            if (e.m_nGroupA != 0) {
                e.m_nGroupA |= 0x02;
                --n;
            }
            // The count is one more than the number of barlines, and each nonzero link word takes
            // off another. With both words set, a single barline gives 2 - 2 = 0 and clears the
            // links of the whole system.
            if (n < 1) {
                ClearLinks(table, first, end);
                break;
            }
            n >>= 1;
            const auto cut = [&](int stave, int bit) {
                table.m_aEntries[stave].m_nGapLink &= ~bit;
                table.m_aEntries[stave].m_nGroupA &= ~bit;
            };
            // More than half must be open: a count of 9 with both link words set gives 7 >> 1 = 3,
            // so four open marks cut the link.
            if (slot.m_aHeader[kSlotOpenAbove] > n) {
                cut(i, kJoinsPrevious);
                // The neighbour loses its matching bit as well, so both staves agree about the gap
                // between them.
                if (i > first) cut(i - 1, kJoinsNext);
            }
            if (slot.m_aHeader[kSlotOpenBelow] > n) {
                cut(i, kJoinsNext);
                if (i + 1 < end) cut(i + 1, kJoinsPrevious);
            }
        }
    }
    ClassifyBarlineWidths(bars, first, end, table, profile, runs);
}

// Splits the staves into systems by their system links and sets their counts to 1, which means
// empty, before tracing. One gap link anywhere in a system is enough to trace it in mode 0. With
// fewer than two staves on the page nothing is touched.
void ResolveSystemBarlines(PageStaveTable& table, BarlineTable& bars, const BarlineTable& gaps,
                           std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    int first = 0;
    while (first < staves - 1) {
        bars.m_aSlots[first].m_aHeader[kSlotCount] = 1;
        int end = first + 1;
        int looked = first;
        bool linked = false;
        while (end < staves) {
            bars.m_aSlots[end].m_aHeader[kSlotCount] = 1;
            looked = end;
            if (!(table.m_aEntries[end].m_nSystemLink & kJoinsPrevious)) break;
            if (table.m_aEntries[end].m_nGapLink & kJoinsPrevious) linked = true;
            ++end;
        }
        if (linked) {
            TraceSystemBarlines(table, bars, gaps, first, end, 0, profile, runs);
        } else {
            ClearLinks(table, first, end);
            if (table.m_aEntries[looked].m_nSystemLink & kJoinsPrevious) TraceSystemBarlines(table, bars, gaps, first, end, 1, profile, runs);
        }
        first = end;
    }
}

}  // namespace lyr
