/*
 * Five tracers look in a zone for small marks by shape alone. The fermata, V and accent tracers
 * take the black runs of the zone's middle column in turn, walk from a run to the shape's apex,
 * trace two strokes back from there and test how they open. The down-bow and tenuto tracers
 * instead find dark bands from ink per row, then a band's ends from ink per column. The caller's
 * two buffers hold the strokes or the profiles, so a new trace overwrites the last. Boxes and
 * widths are written only when a tracer returns true.
 */
#include "recognition/notes/MarkTracers.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/MarkSearches.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// A view of a caller's buffer as left and right pairs, run i at words 2i and 2i + 1, right
// exclusive. It owns nothing and copies share the words, so what TraceSide stores through its own
// copy shows in Sides.
struct RunPair {
    std::span<std::int16_t> words;
    int Left(int i) const { return words[static_cast<std::size_t>(2 * i)]; }
    int Right(int i) const { return words[static_cast<std::size_t>(2 * i + 1)]; }
    void Store(int i, int left, int right) {
        words[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(left);
        words[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(right);
    }
    int Capacity() const { return static_cast<int>(words.size() / 2); }
};

// What side tracing found for one candidate: the tip row and centre, the
// two sides row by row and the even length both share.
struct Sides {
    int tip = 0;
    int centre = 0;
    int tipWidth = 0;
    RunPair left;
    RunPair right;
    int n = 0;
};

// One side from the tip outward: per row the run at x, x then steered into
// the outer third of the run.
int TraceSide(const AnalysisPage& runs, const CShortRect& zone, int N, int tip, int centre, int apexDown, bool leftSide,
              RunPair out) {
    const int limit = zone.bottom - zone.top;
    int x = centre, count = 0, prevLeft = 0, prevRight = 0;
    for (int i = 0; i <= limit && count < out.Capacity(); ++i) {
        const int y = apexDown ? tip - i : tip + i;
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.white) break;
        int left = run.start, right = run.end;
        // A row wider than 2 * N is taken for a line crossing the stroke, and the previous row's
        // edges stand in so the trace survives it. The tip has no previous row, so there the side
        // stays empty.
        if (right - left > 2 * N) {
            if (i == 0) break;
            left = prevLeft;
            right = prevRight;
        }
        out.Store(count++, left, right);
        prevLeft = left;
        prevRight = right;
        const int w = right - left;
        // The next row is read at x, so x moves to the outer-third column with most ink ahead,
        // ties going outward. A run from 10 to 19 searches 10 to 13 for the left side and 16 to 18
        // for the right, which separates the traces once the shape forks.
        if (leftSide) {
            x = apexDown ? ColumnOfDeepestAbove(runs, left, left + w / 3, y, -1, 3 * N)
                         : ColumnOfDeepestBelow(runs, left, left + w / 3, y, -1, 3 * N);
        } else {
            x = apexDown ? ColumnOfDeepestAbove(runs, left + 2 * w / 3, right - 1, y, 1, 3 * N)
                         : ColumnOfDeepestBelow(runs, left + 2 * w / 3, right - 1, y, 1, 3 * N);
        }
    }
    return count;
}

// Walks the zone's middle column run by run from its top and hands each
// black run to `candidate` until it takes one; false at the page's end.
bool WalkMiddleColumn(const AnalysisPage& runs, const CShortRect& zone,
                      const std::function<bool(const PixelRun&)>& candidate) {
    const int xm = (zone.left + zone.right) / 2;
    int y = zone.top;
    while (y < zone.bottom) {
        const PixelRun column = ColumnRunAt(runs, xm, y);
        // An empty run marks the end of the page; without this test y would stop advancing and the
        // walk would never end.
        if (column.start == column.end) return false;
        y = column.end;
        if (!column.white && candidate(column)) return true;
    }
    return false;
}

// Walks the zone's middle column run by run; at each black run climbs to the
// tip, traces both sides and hands the candidate to `accept`.
bool TraceSides(const CShortRect& zone, int N, MarkBuffers buffers, int apexDown, int tipLimit,
                const std::function<bool(Sides&)>& accept) {
    const int xm = (zone.left + zone.right) / 2;
    return WalkMiddleColumn(*buffers.runs, zone, [&](const PixelRun& column) {
        // Start at the run's end on the apex side and step back over rows at least 3 * N wide,
        // since a staff line touching the shape there would hide its tip. A run with no narrower
        // row is refused.
        int row = apexDown ? column.end - 1 : column.start;
        bool inside = false;
        while (row >= column.start && row < column.end) {
            const PixelRun across = RowRunAt(*buffers.runs, xm, row);
            if (across.white) break;
            if (across.Length() < 3 * N) {
                inside = true;
                break;
            }
            row += apexDown ? -1 : 1;
        }
        if (!inside) return false;
        int x = xm;
        // Climb to the tip row by row through the column with most ink ahead, until the next row
        // is white or wider than 3 * N. Mode 0 favours columns near the run's middle.
        for (;;) {
            const PixelRun across = RowRunAt(*buffers.runs, x, row);
            x = apexDown ? ColumnOfDeepestBelow(*buffers.runs, across.start, across.end - 1, row, 0, 3 * N)
                         : ColumnOfDeepestAbove(*buffers.runs, across.start, across.end - 1, row, 0, 3 * N);
            const int next = apexDown ? row + 1 : row - 1;
            const PixelRun further = RowRunAt(*buffers.runs, x, next);
            if (further.white || further.Length() > 3 * N) break;
            row = next;
        }
        const PixelRun tipRun = RowRunAt(*buffers.runs, x, row);
        Sides sides;
        sides.tip = row;
        sides.centre = (tipRun.start + tipRun.end) / 2;
        sides.tipWidth = tipRun.Length();
        if (sides.tipWidth > tipLimit || sides.centre < zone.left || sides.centre > zone.right) return false;
        sides.left = RunPair{buffers.first};
        sides.right = RunPair{buffers.second};
        const int nl = TraceSide(*buffers.runs, zone, N, sides.tip, sides.centre, apexDown, true, sides.left);
        const int nr = TraceSide(*buffers.runs, zone, N, sides.tip, sides.centre, apexDown, false, sides.right);
        // The shorter side needs two thirds of the longer one's rows: 12 and 8 pass, 12 and 7 do
        // not. Two empty sides pass too, so an accept callback has to refuse n below 2 before it
        // reads row n - 1.
        if (3 * nr < 2 * nl || 3 * nl < 2 * nr) return false;
        sides.n = std::min(nl, nr) & ~1;
        if (accept(sides)) return true;
        return false;
    });
}

// 8 per pixel an edge moves outward, 1 per unchanged row, -10 per pixel inward.
int EdgeScore(const Sides& s, bool leftSide) {
    int score = 0;
    for (int i = 1; i < s.n; ++i) {
        const int moved = leftSide ? s.left.Left(i - 1) - s.left.Left(i) : s.right.Right(i) - s.right.Right(i - 1);
        score += moved > 0 ? 8 * moved : moved == 0 ? 1 : 10 * moved;
    }
    return score;
}

// The stored coordinates that differ between the sides, and the row where
// they first part (n when never).
int Divergence(const Sides& s, int& firstRow) {
    int count = 0;
    firstRow = s.n;
    for (int k = 0; k < 2 * s.n; ++k) {
        const int i = k / 2;
        const bool differs = (k % 2 == 0) ? s.left.Left(i) != s.right.Left(i) : s.left.Right(i) != s.right.Right(i);
        if (!differs) continue;
        if (count == 0) firstRow = k / 2;
        ++count;
    }
    return count;
}

int MeanWidth(const RunPair& side, int from, int to) {
    const int count = to - from;
    if (count <= 0) return 0;
    int sum = 0;
    for (int i = from; i < to; ++i) sum += side.Right(i) - side.Left(i);
    return (2 * sum + 1) / (2 * count);
}

// A row counts when its outer edges lie on opposite sides of middle and neither distance is twice
// the other: 5 and 9 count, 5 and 10 do not. A minority of damaged rows is tolerated.
bool Symmetric(const Sides& s, int middle) {
    int rows = 0;
    for (int i = 0; i < s.n; ++i) {
        const int dl = middle - s.left.Left(i), dr = s.right.Right(i) - middle;
        if (dl < 2 * dr && dr < 2 * dl) ++rows;
    }
    return 2 * rows > s.n;
}

bool MiddleInZone(const Sides& s, const CShortRect& zone, int apexDown) {
    const int middle = apexDown ? s.tip - s.n / 2 : s.tip + s.n / 2;
    return middle >= zone.top && middle < zone.bottom;
}

// Rows (or columns) where the straight line from the tip centre to the
// arm's far point falls inside the arm's run.
int StraightRows(const RunPair& arm, int n, int centre) {
    // The far point averages the centres of the last two runs, so n must be at least 2. With
    // centre 50, far 30 and n = 10, the line crosses row 5 at 40.
    const int far = ((arm.Left(n - 2) + arm.Right(n - 2)) / 2 + (arm.Left(n - 1) + arm.Right(n - 1)) / 2) / 2;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int x = centre + (far - centre) * i / n;
        if (x >= arm.Left(i) && x < arm.Right(i)) ++count;
    }
    return count;
}

}  // namespace

// Accepts an arc with a dot inside it. The dot search comes last because it is handed the same
// buffers that hold the sides, so the edges and mean widths have to be read from s before it.
bool TraceFermata(const CShortRect& zone, int L, int N, MarkBuffers buffers, int apexDown, CShortRect& box,
                  int& widthLeft, int& widthRight) {
    if (zone.right <= zone.left || zone.bottom <= zone.top || N <= 0) return false;
    return TraceSides(zone, N, buffers, apexDown, N, [&](Sides& s) {
        const int n = s.n;
        if (n < L / 2 || n < 2) return false;
        const int outerLeft = s.left.Left(n - 1), outerRight = s.right.Right(n - 1);
        const int w = outerRight - outerLeft;
        if (w < N || w > 4 * N || s.centre <= outerLeft || s.centre >= outerRight) return false;
        if (!MiddleInZone(s, zone, apexDown)) return false;
        if (!Symmetric(s, (outerLeft + outerRight) / 2)) return false;
        // Upright edges fail here: with n = 10, nine unchanged rows score 9 against the 20 needed,
        // while two one-pixel moves outward and seven unchanged rows score 23.
        if (EdgeScore(s, true) < 2 * n || EdgeScore(s, false) < 2 * n) return false;
        int j0 = 0;
        // Both traces read the same runs while the ink is one piece. At n = 10, at least 6 of the
        // 20 stored coordinates must differ. The mean widths start at the first parted row, to
        // leave most shared runs out.
        if (5 * Divergence(s, j0) < 3 * n) return false;
        const int wl = MeanWidth(s.left, j0, n), wr = MeanWidth(s.right, j0, n);
        if (wl > 2 * wr || wr > 2 * wl) return false;
        CShortRect arc{};
        arc.left = static_cast<std::int16_t>(outerLeft);
        arc.right = static_cast<std::int16_t>(outerRight);
        arc.top = static_cast<std::int16_t>(apexDown ? s.tip - n : s.tip);
        arc.bottom = static_cast<std::int16_t>(apexDown ? s.tip : s.tip + n);
        // The dot: about three quarters into the arc, between its inner edges.
        const int q = ((n / 2 + 1) & ~1) / 2;
        // For n = 12, q is 3 and the inner edges are read at row 8. The search box then starts at
        // the arc's middle row and runs n rows toward the open side, so it also covers n / 2 rows
        // past the arc's ends.
        const int r1 = std::min(n / 2 + q - 1, n - 1);
        const int middle = (arc.top + arc.bottom) / 2;
        CShortRect inside{};
        inside.left = static_cast<std::int16_t>(s.left.Right(r1));
        inside.right = static_cast<std::int16_t>(s.right.Left(r1));
        inside.top = static_cast<std::int16_t>(apexDown ? middle - n : middle);
        inside.bottom = static_cast<std::int16_t>(apexDown ? middle : middle + n);
        CShortRect clipped{};
        if (!ClipRect16(&clipped, &inside)) return false;
        CShortRect dot{};
        if (FindCompactBlob(*buffers.runs, clipped, buffers.first, buffers.second, 2, w, 0, dot) == 0) return false;
        arc.bottom = std::max(arc.bottom, dot.bottom);
        box = arc;
        widthLeft = wl;
        widthRight = wr;
        return true;
    });
}

// Accepts two nearly straight strokes opening from a tip at most N / 2 wide. Symmetry is measured
// from the tip's centre, not from the middle of the open end as in TraceFermata, so a V leaning
// far over fails.
bool TraceVMark(const CShortRect& zone, int L, int N, MarkBuffers buffers, int apexDown, CShortRect& box,
                int& widthLeft, int& widthRight) {
    if (zone.right <= zone.left || zone.bottom <= zone.top || N <= 0) return false;
    return TraceSides(zone, N, buffers, apexDown, N / 2, [&](Sides& s) {
        const int n = s.n;
        if (n < L || n < 2) return false;
        const int outerLeft = s.left.Left(n - 1), outerRight = s.right.Right(n - 1);
        const int w = outerRight - outerLeft;
        if (2 * w < N || w > 3 * N || s.centre <= outerLeft || s.centre >= outerRight) return false;
        if (!MiddleInZone(s, zone, apexDown)) return false;
        if (!Symmetric(s, s.centre)) return false;
        if (EdgeScore(s, true) < 2 * n || EdgeScore(s, false) < 2 * n) return false;
        if (3 * StraightRows(s.left, n, s.centre) < 2 * n || 3 * StraightRows(s.right, n, s.centre) < 2 * n)
            return false;
        if (2 * w > 3 * (zone.right - zone.left)) return false;
        box.left = static_cast<std::int16_t>(outerLeft);
        box.right = static_cast<std::int16_t>(outerRight);
        box.top = static_cast<std::int16_t>(apexDown ? s.tip - n : s.tip);
        box.bottom = static_cast<std::int16_t>(apexDown ? s.tip : s.tip + n);
        int j0 = 0;
        // Traces that hardly part leave no two strokes to measure. Unlike in TraceFermata the mark
        // is still accepted, and both widths become -1 to tell the caller so.
        if (5 * Divergence(s, j0) < 3 * n) {
            widthLeft = widthRight = -1;
        } else {
            widthLeft = MeanWidth(s.left, j0, n);
            widthRight = MeanWidth(s.right, j0, n);
        }
        return true;
    });
}

namespace {

// One arm of an accent, column by column leftward from the apex: per column
// the run (top, bottom) found from the previous column's upper or lower half.
// -1 when the arm runs through every column allowed.
int TraceAccentArm(const AnalysisPage& runs, int xa, PixelRun last, int zw, int zh, bool upper, RunPair out) {
    int count = 0;
    PixelRun previous = last;
    for (int k = 0; k <= 2 * zw; ++k) {
        if (count >= out.Capacity()) return count;
        const int x = xa - k;
        // The upper arm searches the upper half of the previous run and takes the topmost of equal
        // rows, the lower arm the lower half and the bottommost. From the apex run they share,
        // this leads them apart where the shape forks.
        const int mid = (previous.start + previous.end) / 2;
        const int row = upper ? RowOfFarthestLeft(runs, x, previous.start, mid, 0, 2 * zh)
                              : RowOfFarthestLeft(runs, x, mid, previous.end - 1, 1, 2 * zh);
        const PixelRun run = ColumnRunAt(runs, x, row);
        if (run.white || 2 * run.Length() >= zh) return count;
        out.Store(count++, run.start, run.end);
        previous = run;
    }
    return -1;
}

// Rewards an arm that opens leftward, its outer edge moving away from the other arm. TraceAccent
// wants more than 3 * n: with n = 12, two one-pixel rises and nine level columns give the upper
// arm 24 + 18 = 42 against 36, but one rise and ten level only 32.
int ArmScore(const RunPair& arm, int n, bool upper) {
    int score = 0;
    for (int k = 1; k < n; ++k) {
        const int moved = upper ? arm.Left(k - 1) - arm.Left(k) : arm.Right(k) - arm.Right(k - 1);
        score += moved > 0 ? (upper ? 12 : 11) * moved : moved == 0 ? 2 : (upper ? 14 : 12) * moved;
    }
    return score;
}

}  // namespace

// Accepts a wedge with its apex to the right and two arms opening leftward. It has to cross the
// zone's middle column, from which the walk to the apex starts.
bool TraceAccent(const CShortRect& zone, int L, int N, MarkBuffers buffers, CShortRect& box) {
    const int zw = zone.right - zone.left, zh = zone.bottom - zone.top;
    if (zw <= 0 || zh <= 0 || N <= 0) return false;
    const int xm = (zone.left + zone.right) / 2;
    return WalkMiddleColumn(*buffers.runs, zone, [&](const PixelRun& column) {
        if (column.start < zone.top || column.end > zone.bottom + L ||
            RowRunAt(*buffers.runs, xm, column.start).Length() > 2 * zw)
            return false;
        // The apex: rightward along the shape, following the row that reaches farthest.
        int ym = (column.start + column.end) / 2, xa = xm;
        PixelRun last = column;
        // The walk stops at white, at the page's edge or on a row run longer than 2 * zw, which
        // could lead it away along a staff line. xa and last keep the last inked column.
        for (int x = xm;; ++x) {
            const PixelRun across = RowRunAt(*buffers.runs, x, ym);
            if ((!across.white && across.Length() > 2 * zw) || across.Length() == 0) break;
            const PixelRun down = ColumnRunAt(*buffers.runs, x, ym);
            if (down.white || down.Length() == 0) break;
            const int r0 = RowOfFarthestRight(*buffers.runs, x, down.start, down.end - 1, 0, 2 * zh);
            const int r1 = RowOfFarthestRight(*buffers.runs, x, down.start, down.end - 1, 1, 2 * zh);
            const int middle = (down.start + down.end) / 2;
            // Of the first and last rows that reach equally far, the one nearer the column's
            // middle is followed: for a run from 20 to 30 with r0 = 22 and r1 = 26, row 26 wins.
            ym = std::abs(r0 - middle) <= std::abs(r1 - middle) ? r0 : r1;
            xa = x;
            last = down;
        }
        const int yc = (last.start + last.end) / 2;
        RunPair upper{buffers.first}, lower{buffers.second};
        const int na = TraceAccentArm(*buffers.runs, xa, last, zw, zh, true, upper);
        const int nb = TraceAccentArm(*buffers.runs, xa, last, zw, zh, false, lower);
        if (na < 0 || nb < 0) return false;
        // One stroke traced twice gives arms of equal length with equal runs, so equal lengths
        // need proof of two strokes: at 12 columns, 8 of the 24 stored coordinates must differ.
        if (na == nb) {
            int differ = 0;
            for (int k = 0; k < na; ++k)
                differ += (upper.Left(k) != lower.Left(k)) + (upper.Right(k) != lower.Right(k));
            if (3 * differ < 2 * na) return false;
        }
        if (nb > 2 * na || na > 2 * nb) return false;
        const int n = std::min(na, nb) & ~1;
        if (n < N - N / 4 || n > 3 * N || n < 2) return false;
        if (xa - n > zone.right || xa - n / 2 < zone.left || xa - n / 2 > zone.right) return false;
        // Both halves of an arm have to open, so one that levels out after its middle is refused
        // whatever its score.
        if (!(upper.Left(n / 2) < upper.Left(0) && upper.Left(n / 2) > upper.Left(n - 1))) return false;
        if (!(lower.Right(n / 2) > lower.Right(0) && lower.Right(n / 2) < lower.Right(n - 1))) return false;
        if (ArmScore(upper, n, true) <= 3 * n || ArmScore(lower, n, false) <= 3 * n) return false;
        if (4 * StraightRows(upper, n, yc) < 3 * n || 4 * StraightRows(lower, n, yc) < 3 * n) return false;
        box.left = static_cast<std::int16_t>(xa - n);
        box.top = static_cast<std::int16_t>(upper.Left(n - 1));
        box.right = static_cast<std::int16_t>(xa);
        box.bottom = static_cast<std::int16_t>(lower.Right(n - 1));
        return true;
        return false;
    });
}

// Accepts a bar with a leg hanging near either end, scanning upward from the zone's bottom. The
// row profile in buffers.second must stay intact for the whole scan, since heavy reads it;
// buffers.first is refilled for each band.
bool TraceDownBow(const CShortRect& zone, int N, MarkBuffers buffers, CShortRect& box) {
    const int zw = zone.right - zone.left, zh = zone.bottom - zone.top;
    if (zw <= 0 || zh <= 0 || N <= 0 || static_cast<int>(buffers.second.size()) < zh) return false;
    std::int16_t lo = 0, hi = 0, mean = 0;
    RectRowProfile(zone, lo, hi, mean, buffers.second, buffers.runs->rowRuns);
    const auto heavy = [&](int row) { return 2 * buffers.second[static_cast<std::size_t>(row - zone.top)] >= zw; };
    int row = zone.bottom - 1;
    while (row >= zone.top) {
        if (!heavy(row)) {
            --row;
            continue;
        }
        int s = row;
        while (s - 1 >= zone.top && heavy(s - 1)) --s;
        // With f on the row above the band, t is the band's thickness: heavy rows 40 to 43 give f
        // = 39, g = 43 and t = 4. The scan resumes at s - 2 because row s - 1 was just found
        // light.
        const int f = s - 1 >= zone.top ? s - 1 : zone.top, g = row;
        const int next = s - 2;
        const int t = g - f;
        if (t <= 0) {
            row = next;
            continue;
        }
        CShortRect wide{static_cast<std::int16_t>(zone.left - zw / 3), static_cast<std::int16_t>(f),
                        static_cast<std::int16_t>(zone.right + zw / 3), static_cast<std::int16_t>(g)};
        CShortRect clipped{};
        const int width = wide.right - wide.left;
        if (!ClipRect16(&clipped, &wide) || static_cast<int>(buffers.first.size()) < width) return false;
        wide = clipped;
        RectColumnProfile(wide, lo, hi, mean, buffers.first, buffers.runs->columnRuns);
        const auto full = [&](int x) { return 2 * buffers.first[static_cast<std::size_t>(x - wide.left)] >= t; };
        const int mid = (wide.left + wide.right) / 2;
        int xl = mid, xr = mid;
        while (xl - 1 >= wide.left && full(xl - 1)) --xl;
        while (xr + 1 < wide.right && full(xr + 1)) ++xr;
        // A bar reaching the left edge of the widened box shows no end there and may be a line
        // running on.
        if (xl <= wide.left || xr - xl < N) {
            row = next;
            continue;
        }
        const int barMiddle = (f + g) / 2;
        // A leg is ink running from the bar's middle to well below it. With f = 39 and t = 4 the
        // run's end must exceed 47, so the bar alone, ending at 44, does not count.
        const auto leg = [&](int x) {
            const PixelRun run = ColumnRunAt(*buffers.runs, x, barMiddle);
            return !run.white && run.end > f + 2 * t ? run.end : -1;
        };
        int leftLeg = -1, leftEnd = -1, rightLeg = -1, rightEnd = -1;
        // Legs are sought in the bar's outer quarters, from the inside out: for xl = 20 and xr =
        // 40, columns 25 down to 20 and 35 up to 40.
        for (int x = xl + (xr - xl) / 4; x >= xl && leftLeg < 0; --x)
            if ((leftEnd = leg(x)) >= 0) leftLeg = x;
        for (int x = xl + (xr - xl) - (xr - xl) / 4; x <= xr && rightLeg < 0; ++x)
            if ((rightEnd = leg(x)) >= 0) rightLeg = x;
        bool ok = leftLeg >= 0 && rightLeg >= 0;
        // Between the legs, ink that hangs as low as a leg or starts more than t above f refuses
        // the band. White is allowed, so a broken bar can pass.
        for (int x = leftLeg + 1; ok && x < rightLeg; ++x) {
            const PixelRun run = ColumnRunAt(*buffers.runs, x, barMiddle);
            if (!run.white && (run.end > f + 2 * t || run.start < f - t)) ok = false;
        }
        if (ok) {
            box.left = static_cast<std::int16_t>(xl);
            box.top = static_cast<std::int16_t>(f);
            box.right = static_cast<std::int16_t>(xr);
            box.bottom = static_cast<std::int16_t>(std::max(leftEnd, rightEnd));
            return true;
        }
        row = next;
    }
    return false;
}

// Accepts a short flat bar, scanning down from the zone's top when below is set and up from its
// bottom otherwise. The row profile stays in buffers.second throughout, while buffers.first is
// refilled for each band; a band that fails sends the scan on.
bool TraceTenuto(const CShortRect& zone, int L, int N, MarkBuffers buffers, CShortRect& box, int below) {
    if (zone.right <= zone.left || zone.bottom <= zone.top || N <= 0) return false;
    const int j = N / 3 + 1;
    CShortRect wide{static_cast<std::int16_t>(zone.left - N / 2), zone.top, static_cast<std::int16_t>(zone.right + N / 2),
                    zone.bottom};
    CShortRect clipped{};
    if (!ClipRect16(&clipped, &wide)) return false;
    wide = clipped;
    const int ww = wide.right - wide.left, wh = wide.bottom - wide.top;
    if (static_cast<int>(buffers.second.size()) < wh || static_cast<int>(buffers.first.size()) < ww) return false;
    std::int16_t lo = 0, hi = 0, mean = 0;
    RectRowProfile(wide, lo, hi, mean, buffers.second, buffers.runs->rowRuns);
    const auto count = [&](int i) {
        const int c = buffers.second[static_cast<std::size_t>(i)];
        return c >= ww - 2 ? 0 : c;  // a staff line crossing the zone
    };
    const int thickest = 2 * L / 3;
    int i = 0;
    // A band opens at a row with more than N / 2 black pixels and lasts while rows have at least N
    // / 2. An opening row also satisfies the second loop, so i advances every round and rows is 0
    // only when the zone is used up.
    while (i < wh) {
        while (i < wh && 2 * count(below ? i : wh - 1 - i) <= N) ++i;
        const int first = i;
        while (i < wh && 2 * count(below ? i : wh - 1 - i) >= N) ++i;
        const int rows = i - first;
        if (rows == 0) break;
        if (rows < 2 || rows > thickest) continue;
        int top = below ? wide.top + first : wide.top + wh - i;
        if (below) --top;
        const int bottom = top + rows;
        CShortRect band{wide.left, static_cast<std::int16_t>(top), wide.right, static_cast<std::int16_t>(bottom)};
        RectColumnProfile(band, lo, hi, mean, buffers.first, buffers.runs->columnRuns);
        const auto col = [&](int x) { return static_cast<int>(buffers.first[static_cast<std::size_t>(x - band.left)]); };
        const int mid = (band.left + band.right) / 2;
        int at = -1;
        for (int k = 0; at < 0 && (mid - k >= band.left || mid + k < band.right); ++k) {
            if (mid - k >= band.left && col(mid - k) == hi) at = mid - k;
            else if (mid + k < band.right && col(mid + k) == hi) at = mid + k;
        }
        if (at < 0) continue;
        // The bar extends over columns above a quarter of the way from lo to hi: with hi = 4 and
        // lo = 0, those with at least 2 pixels.
        const int enough = (hi + 3 * lo) / 4;
        int xl = at, xr = at;
        while (xl - 1 >= band.left && col(xl - 1) > enough) --xl;
        while (xr + 1 < band.right && col(xr + 1) > enough) ++xr;
        if (xr - xl < N - N / 4 || xr - xl > 2 * N) continue;
        const int middle = (xl + xr) / 2;
        if (middle < zone.left || middle > zone.right) continue;
        const int overLeft = std::max(0, zone.left - xl), overRight = std::max(0, xr - zone.right);
        if (overLeft > j || overRight > j || overLeft + overRight > 2 * j) continue;
        bool ok = true;
        // White is ignored here, but a black run that is too long or pokes more than j past the
        // bar's ends shows the band to be part of something larger. The next loop tests the
        // columns likewise.
        for (int y = top; ok && y <= bottom; ++y) {
            const PixelRun run = RowRunAt(*buffers.runs, middle, y);
            if (!run.white && (run.Length() > 2 * N || run.start < xl - j || run.end > xr + j)) ok = false;
        }
        const int bandMiddle = (top + bottom) / 2;
        for (int x = xl; ok && x <= xr; ++x) {
            const PixelRun run = ColumnRunAt(*buffers.runs, x, bandMiddle);
            if (!run.white && (run.Length() > thickest || run.start < top - j || run.end > bottom + j)) ok = false;
        }
        // From a corner, the column's run is followed to its outermost row, and the row run there
        // may pass the bar's end by at most j. This catches ink leaving diagonally, which the
        // checks through the middle can miss.
        const auto endAt = [&](int x, int y, bool firstRow, bool leftEnd) {
            const PixelRun down = ColumnRunAt(*buffers.runs, x, y);
            if (down.white) return true;
            const PixelRun across = RowRunAt(*buffers.runs, x, firstRow ? down.start : down.end - 1);
            if (across.white) return true;
            return leftEnd ? across.start >= xl - j : across.end <= xr + j;
        };
        ok = ok && endAt(xl, top, true, true) && endAt(xr - 1, top, true, false) && endAt(xl, bottom - 1, false, true) &&
             endAt(xr - 1, bottom - 1, false, false);
        if (!ok) continue;
        int sum = 0;
        for (int x = xl; x < xr; ++x) sum += col(x);
        const int columns = std::max(xr - xl, 1);
        // More than two thirds of the bar's area must be black: 3 rows by 12 columns need at least
        // 25 of 36, since 24 gives 72 >= 72 and is refused.
        if (2 * rows * columns >= 3 * sum) continue;
        box = CShortRect{static_cast<std::int16_t>(xl), static_cast<std::int16_t>(top), static_cast<std::int16_t>(xr),
                         static_cast<std::int16_t>(bottom)};
        return true;
    }
    return false;
}

}  // namespace lyr
