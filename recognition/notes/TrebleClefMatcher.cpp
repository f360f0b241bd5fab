// The G-clef matcher: a tall glyph rising above the staff, the white loop
// of its upper part, its upright stroke and the round bowl below.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/PageHeader.h"
#include "recognition/notes/ClefMatchers.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// Geometry shared by the three shape measures. Columns (gl, gr, box) are page columns, while rows
// count from originY, so a page lookup needs originY + row. The box keeps its untrimmed sides even
// after gl and gr move inwards.
struct TrebleGlyph {
    CShortRect box;    // the candidate box
    int originY = 0;   // page row of row 0 of the widened box
    int staffTop = 0;  // rows from the widened box's top
    int h = 0, w = 0;
    int gl = 0, gr = 0, gt = 0, gb = 0;  // gt, gb rows of the widened box
    std::span<const std::int16_t> marks;
    // Marked rows are the staff line rows. The measures skip them because ink there says nothing
    // about the glyph's own outline.
    bool Marked(int row) const { return ProfileAt(marks, row) != 0; }
};

// Finds the first row near the glyph top where a narrow white gap lies between two strokes, then
// follows that gap down by its centre column. The result is the net count of rows inside the gap
// over the glyph height.
double LoopInterior(const AnalysisPage& runs, const TrebleGlyph& g) {
    const int gw = g.gr - g.gl, gh = g.gb - g.gt;
    if (gh <= 0) return Unmeasured(kTrebleClefRules[6]);
    int markRow = -1, c = 0;
    // Starts true so that the first unmarked row cannot open the loop; the row before the accepted
    // one must already hold ink.
    bool aboveBlank = true;
    for (int r = g.gt; r <= g.gb && markRow < 0; ++r) {
        if (g.Marked(r)) continue;
        const int y = g.originY + r;
        int n = 0, x = g.box.left + 1, candidate = -1;
        bool late = false, marks = false;
        const PixelRun firstRun = RowRunAt(runs, x, y);
        const bool blank = firstRun.white && firstRun.end >= g.gr;
        for (int tries = 0; tries < 6; ++tries) {
            const PixelRun run = RowRunAt(runs, x, y);
            if (run.Length() <= 0) break;
            // The gap is the third run when the row starts white (white, ink, white) and the
            // fourth when it starts with ink. A gap wider than a third of the glyph is taken as
            // margin instead: n drops by 2, so the search for a stroke and a gap begins again
            // behind it.
            if (run.white && (n == 2 || n == 3)) {
                if (run.Length() > (gw + 2) / 3) {
                    n -= 2;
                } else {
                    candidate = (run.start + run.end) / 2;
                    late = n == 3;
                }
            }
            ++n;
            // The gap counts only once the ink run on its right has been passed too, which brings
            // n to 4, or to 5 for a row that started with ink.
            if (candidate >= 0 && n >= (late ? 5 : 4) && !aboveBlank) {
                marks = true;
                break;
            }
            if (run.end >= g.gr) break;
            x = run.end;
        }
        aboveBlank = blank;
        if (marks) {
            markRow = r;
            c = candidate;
        }
    }
    // A loop that is missing, not right of the glyph's middle or begins below the top quarter gets
    // the token value of one row. With gh 80 the gap must open within 20 rows of gt.
    if (markRow < 0 || c <= (g.gl + g.gr) / 2 || markRow > g.gt + (gh + 2) / 4) return 1.0 / gh;
    int hits = 1, misses = 0, missRun = 0;
    bool afterMarked = false;
    for (int r = markRow + 1; r <= g.gb && missRun < 3; ++r) {
        if (g.Marked(r)) {
            afterMarked = true;
            continue;
        }
        const int y = g.originY + r;
        const PixelRun run = RowRunAt(runs, c, y);
        if (run.white && run.start > g.box.left && run.end < g.box.right) {
            ++hits;
            missRun = 0;
            c = (run.start + run.end) / 2;
        } else {
            ++misses;
            ++missRun;
            // Behind a skipped staff line the slanting gap may have moved left, leaving c just
            // inside its right stroke. The centre then jumps to the white run left of that stroke,
            // though the row still counts as a miss.
            if (!run.white && afterMarked && run.start >= c - 2) {
                const PixelRun left = RowRunAt(runs, run.start - 1, y);
                if (left.white && left.start > g.box.left) c = (left.start + left.end) / 2;
            }
        }
        afterMarked = false;
    }
    // The 3 cancels the three misses in a row that end the walk. With 20 hits, those three misses
    // and gh 80 the value is 20 / 80 = 0.25.
    return static_cast<double>(hits - misses + 3) / gh;
}

// Follows the main stroke down from near the staff top to two thirds of the glyph height, and
// rewards a stroke whose centre drifts left from row to row. The result is hits minus misses over
// the glyph width.
double UprightStroke(const AnalysisPage& runs, const TrebleGlyph& g) {
    const int gl = g.gl, gr = g.gr, gw = gr - gl, gh = g.gb - g.gt;
    if (gw <= 0) return Unmeasured(kTrebleClefRules[7]);
    const int middle = (gl + gr) / 2;
    int hits = 0, misses = 0, s = -1, lastUnmarked = -1;
    bool early = false;
    const int from = std::max(g.staffTop + g.h / 8 - 1, g.gt + (gh + 3) / 6 + 1);
    for (int r = from; r < g.gt + 2 * gh / 3; ++r) {
        const int y = g.originY + r;
        if (s < 0) {
            if (g.Marked(r)) continue;
            lastUnmarked = r;
            // The search comes from the right: it takes the white margin at the glyph's right
            // edge, looking one column beyond the edge if ink touches it, and then the ink run
            // that bounds this margin.
            PixelRun probe = RowRunAt(runs, gr - 1, y);
            if (!probe.white) probe = RowRunAt(runs, gr + 1, y);
            if (probe.white && probe.start > gl) {
                // The stroke reaches the box's middle, a column of slack: on
                // a page turned and levelled again the upper part may lean
                // a column left of the bowl the box is centred on.
                const PixelRun stroke = RowRunAt(runs, probe.start - 1, y);
                if (!stroke.white && stroke.start > gl && stroke.end + 1 >= middle) {
                    s = (stroke.start + stroke.end) / 2;
                    // Ink within the last sixth of the width may not be the stroke. The four runs
                    // to its left are white, ink, white, ink; if the farthest still starts right
                    // of the first quarter, the nearer ink run is followed instead.
                    if (stroke.start > gr - gw / 6) {
                        PixelRun leftRuns[4];
                        int x = stroke.start - 1;
                        for (auto& run : leftRuns) {
                            run = RowRunAt(runs, x, y);
                            x = run.start - 1;
                        }
                        if (leftRuns[3].start >= gl + gw / 4) s = (leftRuns[1].start + leftRuns[1].end) / 2;
                    }
                    // A stroke centred in the left quarter ends the measure: clearing hits and
                    // setting misses to -1 makes the result exactly 1 / gw, whatever was counted
                    // before.
                    if (s < gl + (gw + 2) / 4) {
                        hits = 0;
                        misses = -1;
                        early = true;
                        break;
                    }
                    continue;
                }
            }
            ++misses;
            continue;
        }
        if (g.Marked(r)) {
            // The column cannot be read on a staff line, so the expected leftward slant is carried
            // on at one column for every two rows.
            if (r % 2 == 0) --s;
            continue;
        }
        const int since = lastUnmarked < 0 ? 1 : r - lastUnmarked;
        lastUnmarked = r;
        const PixelRun run = RowRunAt(runs, s, y);
        if (!run.white) {
            // A run that sticks out past the glyph's sides is neither hit nor miss, and s stays
            // where it was.
            if (run.start < gl || run.end > gr) continue;
            const int centre = (run.start + run.end) / 2;
            if (run.Length() <= (gw + 1) / 2 + 2) {
                // Equal centres score nothing, so a perfectly vertical line earns no hits. A run
                // wider than about half the glyph is a miss, but s still moves to its centre.
                if (centre < s) ++hits;
                if (centre > s) ++misses;
            } else {
                ++misses;
            }
            s = centre;
        } else {
            ++misses;
            const PixelRun left = RowRunAt(runs, run.start - 1, y);
            // When s has slipped off the stroke, the ink to its left is picked up again if it is
            // no farther away than the rows passed since the last readable one, so a thick staff
            // line allows a longer jump.
            if (!left.white && s - left.end <= since) s = (left.start + left.end) / 2;
        }
    }
    // A nearly faultless stroke gets a bonus. With gw 70, 10 hits and no miss become 14, and the
    // value rises from 0.14 to 0.2.
    if ((misses < 2 || early) && hits >= std::max(gw / 7, 7)) hits += (gw + 10) / 20;
    return static_cast<double>(hits - misses) / gw;
}

struct BowlPoint {
    int row = 0, outer = 0, inner = 0;
    bool hasInner = false;
};

// Takes the widest row of the lower half as the diameter of a ring, then walks down both sides and
// compares their outer and inner edges with two circles. It returns the rule's unmeasured value
// when no plausible ring is found.
double BowlRoundness(const AnalysisPage& runs, const TrebleGlyph& g, std::span<std::int16_t> contours) {
    const double fallback = Unmeasured(kTrebleClefRules[8]);
    const int gl = g.gl, gr = g.gr, gw = gr - gl, gh = g.gb - g.gt;
    if (gw <= 4 || gh <= 0) return fallback;
    const int middle = (g.gt + g.gb) / 2;
    const int midCol = (gl + gr) / 2;
    auto leftContour = [&](int r) {
        const PixelRun run = RowRunAt(runs, gl, g.originY + r);
        return run.white ? run.end : gl;
    };
    auto rightContour = [&](int r) {
        const PixelRun run = RowRunAt(runs, gr - 1, g.originY + r);
        return run.white ? run.start - 1 : gr - 1;
    };
    // Widest row below the middle.
    int best = -1, bestWidth = -1, firstEqual = -1, lastRight = 0;
    for (int r = middle + 1; r <= g.gb; ++r) {
        if (g.Marked(r)) continue;
        const int lc = leftContour(r), rc = rightContour(r);
        const int width = rc - lc;
        // A row whose right edge jumps out by an eighth of the width or more against the row
        // before is not accepted as wider, which keeps touching foreign ink from setting the
        // diameter. The first candidate and the bottom row are exempt.
        if (width > bestWidth && (r == g.gb || best < 0 || rc - lastRight < gw / 8)) {
            best = r;
            bestWidth = width;
            firstEqual = -1;
        } else if (width == bestWidth && best >= 0) {
            if (firstEqual < 0) firstEqual = best;
            best = r;
        }
        lastRight = rc;
    }
    if (best < 0) return fallback;
    // Among equally wide rows the middle one is taken: a first row 40 and a last row 44 give 42.
    // That row may be a staff line, so the next loop moves to the nearest unmarked row, trying
    // below first.
    if (firstEqual >= 0) best = (firstEqual + 1 + best) / 2;
    for (int d = 0; d < gh && g.Marked(best); ++d) {
        if (!g.Marked(best + d)) {
            best += d;
            break;
        }
        if (!g.Marked(best - d)) {
            best -= d;
            break;
        }
    }
    const int y0 = g.originY + best;
    const int lc = leftContour(best), rc = rightContour(best);
    const PixelRun leftStroke = RowRunAt(runs, lc, y0);
    const PixelRun rightStroke = RowRunAt(runs, rc, y0);
    if (leftStroke.white || rightStroke.white) return fallback;
    int a = (std::max(leftStroke.start, gl) + std::min(leftStroke.end, gr)) / 2;
    int b = (std::max(rightStroke.start, gl) + std::min(rightStroke.end, gr)) / 2;
    const int halfLeft = a - lc, halfRight = rc - b;
    // The widest row must span about three quarters of the glyph, with strokes of similar
    // thickness on both sides, and must lie above the bottom quarter so that there are rows left
    // to follow.
    if (rc - lc < (3 * gw + 2) / 4 || std::abs(halfLeft - halfRight) >= (gw + 2) / 4) return fallback;
    if (halfLeft > 0 && halfRight > 0 && (halfLeft > 6 * halfRight || halfRight > 6 * halfLeft)) return fallback;
    if (best >= g.gb - gh / 4) return fallback;

    const long cx = (lc + rc) / 2, cy = best;
    const long ro = (rc - lc + 1) / 2;
    // The two half strokes together make one average stroke thickness. With lc 100, rc 160 and
    // halves of 4, the outer radius is 30 and the inner 22.
    const long ri = ro - halfLeft - halfRight;
    // The tolerance applies to squared distances, which avoids roots. With gw 62 it is 256, so
    // around an outer radius of 30 distances from 26 to 34 count as hits.
    const long t = static_cast<long>((gw + 2) / 4) * ((gw + 2) / 4);
    // Points of the two sides, kept in the scratch as row, outer, inner, flag.
    const std::size_t room = contours.size() / 8;
    std::span<std::int16_t> leftPoints = contours.subspan(0, room * 4);
    std::span<std::int16_t> rightPoints = contours.subspan(room * 4, room * 4);
    int nLeft = 0, nRight = 0, misses = 0, hits = 0, lastRow = best;
    auto put = [&](std::span<std::int16_t> points, int& n, const BowlPoint& p) {
        // Each side owns half of the scratch, four values to a point; points that no longer fit
        // are dropped.
        if (static_cast<std::size_t>(n + 1) * 4 > points.size()) return;
        std::int16_t* q = &points[static_cast<std::size_t>(n) * 4];
        q[0] = static_cast<std::int16_t>(p.row);
        q[1] = static_cast<std::int16_t>(p.outer);
        q[2] = static_cast<std::int16_t>(p.inner);
        q[3] = p.hasInner ? 1 : 0;
        ++n;
    };
    bool closed = false;
    int closedMisses = 0;
    const int limit = std::min<int>({best + (gw + 1) / 2 + 1, g.gb, g.box.bottom - g.originY});
    for (int r = best; r <= limit; ++r) {
        if (g.Marked(r)) continue;
        const int y = g.originY + r;
        lastRow = r;
        if (!closed) {
            PixelRun left = RowRunAt(runs, a, y);
            // Going down, the sides curve inwards, so the old centre may fall into the white
            // outside the ring. The lookup then moves on to the ink towards the middle; the right
            // side mirrors this.
            if (left.white && left.end < midCol) left = RowRunAt(runs, left.end, y);
            PixelRun right = RowRunAt(runs, b, y);
            if (right.white && right.start > midCol) right = RowRunAt(runs, right.start - 1, y);
            const bool leftOk = !left.white, rightOk = !right.white;
            if (!leftOk && !rightOk) break;
            if (leftOk) {
                put(leftPoints, nLeft, {r, left.start, left.end - 1, true});
                a = (left.start + left.end) / 2;
            } else {
                ++misses;
            }
            if (rightOk) {
                put(rightPoints, nRight, {r, right.end - 1, right.start, true});
                b = (right.start + right.end) / 2;
                if (leftOk && std::abs(right.Length() - left.Length()) > (gw + 2) / 4) ++misses;
            } else {
                ++misses;
            }
            // Both sides lying in one ink run means the ring has closed at the bottom. From here
            // only outer edges are recorded, and a second blank row in a row ends the walk.
            if (leftOk && rightOk && left.start == right.start) closed = true;
        } else {
            const PixelRun run = RowRunAt(runs, a, y);
            if (run.white) {
                if (++closedMisses >= 2) break;
                ++misses;
                continue;
            }
            closedMisses = 0;
            put(leftPoints, nLeft, {r, run.start, 0, false});
            put(rightPoints, nRight, {r, run.end - 1, 0, false});
        }
    }
    // Too few points for the rows walked cannot be judged; with no points at all, 0 >= 0 also
    // leads here.
    if (lastRow - cy >= 4L * std::max(nLeft, nRight)) return fallback;
    auto score = [&](std::span<std::int16_t> points, int n, int closing) {
        for (int i = 0; i < n; ++i) {
            const std::int16_t* p = &points[static_cast<std::size_t>(i) * 4];
            const long dy = p[0] - cy;
            const long dOuter = std::labs(dy * dy + (p[1] - cx) * (p[1] - cx) - ro * ro);
            if (dOuter <= t) ++hits;
            if (dOuter >= 3 * t / 2) ++misses;
            if (p[3]) {
                const long dist = dy * dy + (p[2] - cx) * (p[2] - cx);
                const long dInner = std::labs(dist - ri * ri);
                // Inner points outside the inner circle get a wider tolerance than points inside
                // it, where anything beyond t is already a miss.
                if (dist >= ri * ri) {
                    if (dInner <= 3 * t / 2) ++hits;
                    if (dInner >= 5 * t / 2) ++misses;
                } else {
                    if (dInner <= t) ++hits;
                    if (dInner > t) ++misses;
                }
            }
            if (i == 0) continue;
            const std::int16_t* before = p - 4;
            const int outerMove = (p[1] - before[1]) * closing;
            const int inner = p[3] ? p[2] : -1, innerBefore = before[3] ? before[2] : -1;
            // The sign makes movement towards the middle positive on both sides. On the first
            // closed row the inner value drops to -1, which gives a miss on the left and a hit on
            // the right, so the change cancels out.
            const int innerMove = (inner - innerBefore) * closing;
            hits += (outerMove > 0) + (innerMove > 0);
            misses += (outerMove < 0) + (innerMove < 0);
        }
    };
    score(leftPoints, nLeft, 1);
    score(rightPoints, nRight, -1);
    return static_cast<double>(hits - misses) / (gw / 2);
}

}  // namespace

// Scores how well the box matches a G clef by filling ten fuzzy rules from profiles and the three
// shape measures. The box is replaced by the trimmed glyph box only when the end is reached; the
// early returns of 0.0 leave it untouched.
double MatchTrebleClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch, int mode) {
    const int h = box.bottom - box.top;
    const int w = box.right - box.left;
    const int q = h / 4;
    if (h <= 0 || w < q || w > 2 * h) return 0.0;
    TrebleGlyph g;
    g.box = box;
    g.h = h;
    g.w = w;
    const int pageHeight = AnalysisPageHeader().height;
    const int wideTop = std::max(0, box.top - q);
    const int wideBottom = std::min(pageHeight, box.bottom + q);
    g.originY = wideTop;
    // Less than a quarter of the height when the page edge cuts the widening: a box top at row 10
    // with h 80 gives wideTop 0 and staffTop 10.
    g.staffTop = box.top - wideTop;
    const int staffBottom = box.bottom - wideTop;
    const int split = box.left + w / 2;
    CShortRect leftHalf{}, rightHalf{};
    leftHalf.Set(box.left, wideTop, split, wideBottom);
    rightHalf.Set(split, wideTop, box.right, wideBottom);
    auto left = ClefScratch(scratch, 0);
    auto right = ClefScratch(scratch, 1);
    auto marks = ClefScratch(scratch, 2);
    const int rows = ClefRowProfile(runs, leftHalf, left);
    ClefRowProfile(runs, rightHalf, right);
    auto both = ClefScratch(scratch, 3);
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
        both[r] = static_cast<std::int16_t>(left[r] + right[r]);
    }
    MarkStaffLineRows(both, rows, (5 * w + 3) / 6, false, marks);
    g.marks = marks;

    // Glyph top and bottom, walking out from the middle row.
    const int middle = rows / 2;
    // Walks from the middle until two blank rows follow each other or, outside the staff, marked
    // rows have gone on for a sixth of its height. It reads slice 3, so it must run before that
    // slice is reused below.
    auto walk = [&](int step) {
        int lastUnmarked = middle;
        for (int r = middle + step; r >= 0 && r < rows; r += step) {
            if (ProfileAt(both, r) == 0 && ProfileAt(both, r - step) == 0 && r - step != middle) return r;
            const bool outside = step < 0 ? r < g.staffTop : r > staffBottom;
            if (g.Marked(r)) {
                if (outside && std::abs(lastUnmarked - r) >= (h + 3) / 6) return lastUnmarked;
            } else {
                lastUnmarked = r;
            }
        }
        return step < 0 ? 0 : rows - 1;
    };
    int gt = walk(-1);
    int gb = walk(1);
    if (gb - gt < q) return 0.0;

    // Columns at either side that belong to a neighbouring vertical line.
    const int half = (gt + gb) / 2;
    CShortRect upper{}, lower{};
    upper.Set(box.left, wideTop + gt, box.right, wideTop + half);
    lower.Set(box.left, wideTop + half + 1, box.right, wideTop + gb);
    auto up = ClefScratch(scratch, 3);
    auto lo = ClefScratch(scratch, 1);
    ClefColumnProfile(runs, upper, up);
    ClefColumnProfile(runs, lower, lo);
    // A column counts as a foreign vertical when ink fills about seven eighths of the glyph
    // height, or too much of one half alone. For a height of 160, T is 141 and T2 is 71.
    const int T = 7 * (gb - gt) / 8 + 1, T2 = (T + 1) / 2;
    int gl = box.left, gr = box.right;
    for (int k = 0; k <= (w + 3) / 6 && k < w; ++k) {
        const int u = ProfileAt(up, k), l = ProfileAt(lo, k);
        // Only the outer sixth of the width is tested, and the innermost hit wins. With w 60, a
        // full column 3 moves gl to left + 5, dropping one more column for ragged edges.
        if (u + l >= T || u > T2 || l > T2) gl = box.left + k + 2;
        const int u2 = ProfileAt(up, w - 1 - k), l2 = ProfileAt(lo, w - 1 - k);
        if (u2 + l2 >= T || u2 >= (15 * T2 + 8) / 16 || l2 > T2) gr = box.left + w - k - 3;
    }
    if (gr - gl < 1) return 0.0;
    // Rows with ink of the trimmed glyph; the half profiles are taken again.
    CShortRect trimmed{};
    trimmed.Set(gl, wideTop + gt, gr, wideTop + gb + 1);
    auto ink = ClefScratch(scratch, 3);
    const int inkRows = ClefRowProfile(runs, trimmed, ink);
    int first = 0, last = inkRows - 1;
    while (first < inkRows / 2 && ProfileAt(ink, first) == 0) ++first;
    while (last > inkRows / 2 && ProfileAt(ink, last) == 0) --last;
    // Both offsets count from the old gt, so gb has to be set before gt changes.
    gb = gt + last;
    gt = gt + first;
    // Slice 1 held the lower column profile in the meantime, so the right half is measured anew;
    // the left half in slice 0 was never overwritten.
    ClefRowProfile(runs, rightHalf, right);
    g.gl = gl;
    g.gr = gr;
    g.gt = gt;
    g.gb = gb;
    const int gh = gb - gt, gw = gr - gl;

    // Rounded mean ink per row, left and right, in the four quarters of the staff height. Staff
    // line rows are left out, and a quarter without usable rows stays 0.
    std::array<int, 4> L{}, R{};
    for (int k = 0; k < 4; ++k) {
        const int from = std::max(g.staffTop + k * h / 4, gt);
        const int to = std::min(g.staffTop + k * h / 4 + q - 1, gb);
        int sumL = 0, sumR = 0, n = 0;
        for (int r = from; r <= to; ++r) {
            if (g.Marked(r)) continue;
            sumL += ProfileAt(left, r);
            sumR += ProfileAt(right, r);
            ++n;
        }
        if (n > 0) {
            L[static_cast<std::size_t>(k)] = (sumL + n / 2) / n;
            R[static_cast<std::size_t>(k)] = (sumR + n / 2) / n;
        }
    }
    std::array<FuzzyRule, 10> rules = kTrebleClefRules;
    if (mode == kClefStaffStartMode) rules[0] = kTrebleClefStartTop;
    // Negative when the glyph rises above the staff: 20 rows above a staff of 80 give -0.25.
    rules[0].value = static_cast<double>(gt - g.staffTop) / h;
    rules[1].value = static_cast<double>(gh) / h;
    rules[2].value = static_cast<double>(gh) / gw;
    const int sumL = L[0] + L[1] + L[2] + L[3], sumR = R[0] + R[1] + R[2] + R[3];
    rules[3].value = static_cast<double>((sumL + 2) / 4 - (sumR + 2) / 4) / gw;
    rules[4].value = static_cast<double>(L[0] + R[0]) / gw;
    rules[5].value = static_cast<double>(L[2] + R[2]) / gw;
    rules[6].value = LoopInterior(runs, g);
    rules[7].value = UprightStroke(runs, g);
    // The bowl points may use slice 3 because the ink profile is finished with; slice 2 must stay
    // intact, since g.marks still views it.
    rules[8].value = BowlRoundness(runs, g, ClefScratch(scratch, 3));
    const double score = FuzzyTrapezoidScore(rules.data(), static_cast<int>(rules.size()));
    box = trimmed;
    box.top = static_cast<std::int16_t>(wideTop + gt);
    box.bottom = static_cast<std::int16_t>(wideTop + gb + 1);
    return score;
}

}  // namespace lyr
