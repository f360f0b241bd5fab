// The letter checks of the dynamics lists: the p (a stem with a bowl on its
// right), the m (three arches) and the f (a stroke with a hook at the top
// right), and the splits of fp and sfz into their letters.

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/MarkRuns.h"

namespace lyr {
namespace {

// An empty profile gives 0, which the callers read as a blank row or column.
int MinOf(const std::vector<int>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
int MaxOf(const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
// Reads 0 outside the profile, so a peak near either end is not turned down for a missing
// neighbour.
int At(const std::vector<int>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0;
}
// Equal neighbours pass, so each column of a flat top is a maximum. The callers' minimum distance
// between peaks keeps one wide stroke from counting twice. j itself must lie inside v.
bool IsLocalMax(const std::vector<int>& v, int j, bool leftOnly) {
    if (v[j] < At(v, j - 1) || v[j] < At(v, j - 2)) return false;
    return leftOnly || (v[j] >= At(v, j + 1) && v[j] >= At(v, j + 2));
}

// The first ink row of column x from y down to bottom; bottom + 1 when none.
int FirstInkDown(const AnalysisPage& runs, int x, int y, int bottom) {
    while (y <= bottom) {
        const PixelRun run = ColumnRunAt(runs, x, y);
        if (!run.white) return y;
        // A run that does not reach past y would keep the loop on the same row for ever.
        if (run.end <= y) break;
        y = run.end;
    }
    return bottom + 1;
}

// The first ink column of row y from x rightwards up to right; right + 1 when none.
int FirstInkRight(const AnalysisPage& runs, int x, int y, int right) {
    while (x <= right) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (!run.white) return x;
        if (run.end <= x) break;
        x = run.end;
    }
    return right + 1;
}

}  // namespace

// Finds a p in three steps: two peaks in the column profile, a right stroke that ends well above
// the foot of the box, and a white hole between the strokes that can be climbed without leaking
// out. The box's right edge may be pulled in at the first empty column, and stays so even when the
// answer is false.
bool CDynamicsList::HasTwoStrokes(const AnalysisPage& runs, RECT& box, int stave) const {
    const double s = Spacing(stave);
    if (box.right - box.left < 6 || box.bottom - box.top < 4) return false;
    int k = static_cast<int>(0.8 * s);
    std::vector<int> v = ColumnProfileOf(runs, RECT{box.left + 2, box.top, box.right, box.bottom});
    const int top = MaxOf(v);
    // An empty column ends the letter. The profile starts two columns inside the box, so it is cut
    // to match the new right edge: an empty entry at 10 gives right = left + 10 and leaves 9
    // entries.
    if (MinOf(v) == 0) {
        const int empty = static_cast<int>(std::find(v.begin(), v.end(), 0) - v.begin());
        box.right = box.left + empty;
        v.resize(static_cast<std::size_t>(std::max(0, box.right - box.left - 1)));
    }
    const int n = static_cast<int>(v.size());
    int first = -1, second = -1, last = -1;
    // The first peak must be the tallest column and reach 0.8 of the spacing; the bar then drops
    // to 0.8 of that. At spacing 20 the first needs 16 pixels and the second 12, more than 10
    // columns further on. A third such peak returns false and ends the search.
    auto consider = [&](int j, bool leftOnly) {
        if (first < 0) {
            if (v[j] == top && v[j] >= k) {
                first = last = j;
                k = static_cast<int>(0.8 * k);
            }
            return true;
        }
        if (!IsLocalMax(v, j, leftOnly) || v[j] < k || j - last <= 0.5 * s) return true;
        if (v[j] > v[first] || second >= 0) return false;
        second = last = j;
        return true;
    };
    for (int j = 2; j <= n - 3; ++j)
        if (!consider(j, false)) return false;
    // The last two columns lack a full pair of right neighbours, so only their left ones are
    // compared.
    for (int j = std::max(n - 2, 2); j < n; ++j)
        if (!consider(j, true)) return false;
    if (second < 0) return false;
    const int h = box.bottom - box.top;
    const int middle = (box.top + box.bottom) / 2;
    const int x = box.left + second;
    // The right stroke may be missed at mid-height, in which case the ink just above is taken. Its
    // end may lie at most a quarter of the height below the middle, and the white under it must
    // come within 0.3 of the spacing of the bottom: only the stem goes down to the foot.
    PixelRun run = ColumnRunAt(runs, x, middle);
    if (run.white) run = ColumnRunAt(runs, x, run.start - 1);
    if (run.white) return false;
    const int e = run.end;
    if (e > middle + h / 4) return false;
    const PixelRun below = ColumnRunAt(runs, x, e);
    if (!below.white || below.end < box.bottom - 0.3 * s) return false;

    // The white between the strokes, in the row halfway up to the stroke's end.
    const int y = (box.top + e) / 2;
    const int firstX = box.left + first, secondX = box.left + second;
    int cx = (firstX + secondX) / 2;
    PixelRun gap = RowRunAt(runs, cx, y);
    // Ink halfway between the strokes belongs to one of them. The white is then taken on its far
    // side from the nearer stroke, towards the other one.
    if (!gap.white) {
        const int centre = (gap.start + gap.end) / 2;
        gap = std::abs(centre - firstX) < std::abs(centre - secondX) ? RowRunAt(runs, gap.end, y)
                                                                     : RowRunAt(runs, gap.start - 1, y);
    }
    if (!gap.white || gap.start <= firstX || gap.end - 1 > box.right) return false;

    // Climb the bowl's hole from the stroke's end upwards.
    cx = (gap.start + gap.end) / 2;
    // cx follows the centre of the white upwards, so a slanted hole is not lost. Ink after three
    // or more white rows is the top of the hole; ink earlier restarts the width mean but not
    // climbed or nested.
    int climbed = 0, whiteRun = 0, nested = 0;
    double widthSum = 0;
    int widths = 0;
    PixelRun previous = gap;
    for (int row = e; row > box.top; --row) {
        const PixelRun r = RowRunAt(runs, cx, row);
        if (!r.white) {
            if (whiteRun >= 3) break;
            whiteRun = 0;
            widthSum = 0;
            widths = 0;
            continue;
        }
        if (r.start < box.left) return false;
        ++whiteRun;
        ++climbed;
        // Counts rows whose white covers that of the row before. Too many mean a hole that does
        // not close towards the top; at spacing 20 the thirteenth fails.
        if (r.start <= previous.start && r.end >= previous.end && ++nested > 0.6 * s) return false;
        const int width = r.end - r.start;
        // From the fifth white row on, a sudden widening over the mean means the white has run out
        // through a break in the bowl.
        if (whiteRun >= 5 && widths > 0 && width > widthSum / widths + 3.3) return false;
        widthSum += width;
        ++widths;
        previous = r;
        cx = (r.start + r.end) / 2;
        if (climbed > 0.8 * s) break;
    }
    if (widths == 0 || widthSum == 0 || climbed <= 3) return false;
    // Below the middle, the left edge of the ink may step to the right in only a few rows, four at
    // spacing 20. A row without ink yields right + 1 and so counts as a step when the row before
    // had ink.
    int moves = 0;
    int previousInk = FirstInkRight(runs, box.left, middle, box.right);
    for (int row = middle + 1; row <= box.bottom; ++row) {
        const int ink = FirstInkRight(runs, box.left, row, box.right);
        if (ink > previousInk && ++moves > 0.2 * s) return false;
        previousInk = ink;
    }
    return true;
}

// Tests the right half for a p. Only the right edge is handed back, also on failure, so the
// caller's box keeps its left half.
bool CDynamicsList::HasTwoStrokesRightHalf(const AnalysisPage& runs, RECT& box, int stave) const {
    RECT half{(box.left + box.right) / 2, box.top, box.right, box.bottom};
    const bool result = HasTwoStrokes(runs, half, stave);
    box.right = half.right;
    return result;
}

// Cuts the box between two letters before testing the left one. The cut is the emptiest column
// between the middle and three quarters of the width, judged on the upper three quarters of the
// height: for columns 0 to 80 it is sought from 40 to 60. The box stays cut when the test fails.
bool CDynamicsList::HasTwoStrokesLeftPart(const AnalysisPage& runs, RECT& box, int stave) const {
    const int mid = (box.left + box.right) / 2;
    const RECT part{mid, box.top, (mid + box.right) / 2, (box.bottom + (box.top + box.bottom) / 2) / 2};
    if (part.right <= part.left || part.bottom <= part.top) return false;
    const std::vector<int> v = ColumnProfileOf(runs, part);
    const int at = static_cast<int>(std::min_element(v.begin(), v.end()) - v.begin());
    box.right = part.left + at;
    return HasTwoStrokes(runs, box, stave);
}

// Looks for the m in the left half only: exactly three peaks at least 0.8 of the spacing tall and
// more than 0.3 of it apart, with no empty column between them. The box is not changed.
bool CDynamicsList::HasThreeArches(const AnalysisPage& runs, RECT& box, int stave) const {
    const double s = Spacing(stave);
    const int mid = (box.left + box.right) / 2;
    const std::vector<int> v = ColumnProfileOf(runs, RECT{box.left, box.top, mid + 1, box.bottom});
    const int k = static_cast<int>(0.8 * s);
    const int half = (box.right - box.left) / 2;
    if (half <= 2) return false;
    int peaks = 0, last = -1, t0 = 0;
    for (int i = 2; i <= half - 1 && i < static_cast<int>(v.size()); ++i) {
        if ((peaks == 1 || peaks == 2) && v[i] == 0) return false;
        if (!IsLocalMax(v, i, false) || v[i] < k || (peaks > 0 && i - last <= 0.3 * s)) continue;
        if (++peaks > 3) return false;
        if (peaks == 1) {
            t0 = FirstInkDown(runs, box.left + i, box.top, box.bottom);
        } else {
            // Halfway between two peaks the ink must begin within 0.3 of the spacing below the top
            // of the first one, 6 rows at spacing 20. Without that joining arch these are separate
            // strokes.
            const int arch = FirstInkDown(runs, box.left + (i + last) / 2, t0, box.bottom);
            if (arch - t0 > 0.3 * s) return false;
        }
        last = i;
    }
    return peaks == 3;
}

// Leaves out the left quarter and asks for ink in every remaining row, a clear space left of the
// hook near the top, and a stroke of enough width. The box is not changed.
bool CDynamicsList::HasForteStroke(const AnalysisPage& runs, RECT& box, int stave) const {
    const double s = Spacing(stave);
    const int w = box.right - box.left;
    const RECT part{box.left + w / 4, box.top, box.right, box.bottom};
    const std::vector<int> rows = RowProfileOf(runs, part);
    if (rows.empty() || MinOf(rows) == 0) return false;
    const int mid = (box.left + box.right) / 2;
    int bad = 0;
    // In the top half-spacing a row is good when white reaches past the middle, with at most a
    // thin piece of ink before it. At spacing 20, six bad rows are forgiven and the seventh fails.
    for (int y = box.top; y <= box.top + 0.5 * s && y <= box.bottom; ++y) {
        const PixelRun edge = RowRunAt(runs, part.left, y);
        bool good = false;
        if (!edge.white) {
            const PixelRun after = RowRunAt(runs, edge.end, y);
            good = edge.end - part.left < 0.3 * s && after.white && after.end > mid;
        } else if (edge.end > mid) {
            good = true;
        } else {
            const PixelRun ink = RowRunAt(runs, edge.end, y);
            const PixelRun after = RowRunAt(runs, ink.end, y);
            good = !ink.white && ink.end - ink.start < 0.3 * s && after.white && after.end > mid &&
                   after.end < box.right - 0.5 * s;
        }
        if (!good && ++bad > 0.3 * s) return false;
    }
    // Rows that all hold this much ink need no tracing of the stroke.
    if (MinOf(rows) >= 0.3 * s) return true;
    // Follow the ink down from the top right corner.
    int x = box.right, previousMiddle = box.right;
    // Each row is entered at the centre of the ink found in the row above, or failing that at the
    // column used for that row, so the trace follows the slant. At spacing 20 the mean width must
    // reach 6 and the widest row 8.
    int widest = 0, sum = 0, count = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        PixelRun r = RowRunAt(runs, x, y);
        if (r.white) r = RowRunAt(runs, previousMiddle, y);
        if (r.white) break;
        const int width = std::min(r.end, box.right + 1) - std::max(r.start, part.left);
        widest = std::max(widest, width);
        sum += width;
        ++count;
        previousMiddle = x;
        x = (std::max(r.start, part.left) + std::min(r.end, box.right + 1) - 1) / 2;
    }
    return count > 0 && sum / static_cast<double>(count) >= std::floor(0.3 * s) && widest >= std::floor(0.4 * s);
}

// The f leans, so a column inked over the full height rules it out. At spacing 20 the widest row
// must hold 10 pixels, and at most 20 rows may hold fewer than 4.
bool CDynamicsList::HasForteProfile(const AnalysisPage& runs, const RECT& box, int stave) const {
    const double s = Spacing(stave);
    const int height = box.bottom - box.top + 1;
    for (int c : ColumnProfileOf(runs, box))
        if (c >= height) return false;
    const std::vector<int> rows = RowProfileOf(runs, box);
    if (rows.empty() || MinOf(rows) == 0 || MaxOf(rows) < 0.5 * s) return false;
    const auto thin = std::count_if(rows.begin(), rows.end(), [&](int r) { return r < 0.2 * s; });
    return thin <= s;
}

bool CDynamicsList::HasFortePianoSplit(const AnalysisPage& runs, const RECT& box, int stave) const {
    const double s = Spacing(stave);
    const int m = (box.left + box.right) / 2;
    // White at the centre just above the foot is the space between the letters, so the p begins
    // where it ends. Otherwise the box is split at the centre.
    const PixelRun run = RowRunAt(runs, m, box.bottom - 1);
    const int x0 = run.white && run.end - 1 < box.right ? run.end : m;
    RECT p{x0, box.top, box.right, box.bottom};
    // The p starts at the first row whose ink comes within a tenth of the spacing of the right
    // edge; rows above it belong to the f alone.
    for (int y = box.top; y <= box.bottom; ++y) {
        const PixelRun edge = RowRunAt(runs, box.right, y);
        if (!edge.white || box.right + 1 - std::max(edge.start, x0) < 0.1 * s) {
            p.top = y;
            break;
        }
    }
    while (p.bottom > p.top && RowWhite(runs, p.bottom, p.left, p.right)) --p.bottom;
    if (!HasTwoStrokes(runs, p, stave)) return false;
    if (x0 <= box.left) return true;
    // The first letter must not contain an upright stem, which would show as a jump of more than
    // one spacing between neighbouring columns.
    const std::vector<int> v = ColumnProfileOf(runs, RECT{box.left, box.top, x0 - 1, box.bottom});
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] - v[i - 1] > s) return false;
    return true;
}

// Measures the s at the left from its top, bottom and right edge, then checks its stroke widths
// and size; the f is checked on the whole box.
bool CDynamicsList::HasSforzatoSplit(const AnalysisPage& runs, const RECT& box, int stave) const {
    const double s = Spacing(stave);
    const int L = box.left, T = box.top, R = box.right, Bm = box.bottom;
    const int mid = (L + R) / 2, q = (L + mid) / 2;
    // The top of the s.
    const std::vector<int> left = RowProfileOf(runs, RECT{L, T, mid, Bm});
    // Takes the first row with enough ink in the left half that also begins within the left
    // quarter, so the overhang of the f is passed over.
    int st = -1;
    for (int i = 0; i < static_cast<int>(left.size()); ++i) {
        if (left[static_cast<std::size_t>(i)] <= 0.2 * s) continue;
        const PixelRun r = RowRunAt(runs, L, T + i);
        if (!r.white || r.end <= q) {
            st = T + i;
            break;
        }
    }
    if (st < 0) return false;
    // The bottom of the s.
    int sb = -1, farthest = -1, farthestRow = st;
    // Below the s its ink no longer begins in the left quarter. If no such row comes, the row
    // whose ink begins farthest right stands for the bottom.
    for (int y = st + static_cast<int>(0.5 * s); y <= Bm; ++y) {
        const PixelRun r = RowRunAt(runs, L, y);
        const int reach = r.white ? r.end : L;
        if (reach > q) {
            if (y - st < 0.2 * s) continue;
            sb = y;
            break;
        }
        if (reach > farthest) {
            farthest = reach;
            farthestRow = y;
        }
    }
    if (sb < 0) sb = farthestRow;
    if (sb <= st) return false;
    // The right edge of the s.
    const int from = static_cast<int>(mid - 0.3 * s);
    int xr = mid;
    if (from < mid) {
        const std::vector<int> v = ColumnProfileOf(runs, RECT{from, st, mid, Bm});
        const int m = MinOf(v);
        // Settles on the left end of the rightmost group of emptiest columns: counts 5 3 3 6 from
        // column 40 give 41.
        for (int i = static_cast<int>(v.size()) - 1; i >= 0; --i) {
            if (v[static_cast<std::size_t>(i)] != m) continue;
            xr = from + i;
            if (i > 0 && v[static_cast<std::size_t>(i - 1)] > m) break;
        }
    }
    if ((L + xr) / 2 < xr) {
        const int start = (L + xr) / 2;
        const std::vector<int> v = ColumnProfileOf(runs, RECT{start, st, xr, Bm});
        // An empty column nearer the s is a better cut, unless a column before it holds as much
        // ink as the s is high, which is a stem.
        if (MinOf(v) == 0) {
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i] == sb - st) return false;
                if (v[i] == 0) {
                    xr = start + static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // The left edge of the s.
    int xl = L;
    while (xr - xl <= 2 * s && !ColumnWhite(runs, xl - 1, st, sb)) --xl;
    // Stroke widths: the top and bottom bands must be the widest.
    int x = FirstInkRight(runs, xl, st, xr);
    int wt = 0, wb = 0, wm = 0;
    // With the s 24 rows high at spacing 20, rows 0 to 5 are the top band, 6 to 18 the middle and
    // 19 to 23 the bottom. Ink running on past the right edge is accepted only once the bottom
    // band has been measured.
    for (int y = st; y < sb; ++y) {
        PixelRun r = RowRunAt(runs, x, y);
        if (r.white) r = RowRunAt(runs, r.end, y);
        if (r.white) continue;
        x = r.start;
        if (r.end > xr + 0.2 * s) {
            if (wb > 0) break;
            return false;
        }
        const int width = r.end - r.start;
        if (y - st < 0.3 * s) {
            wt = std::max(wt, width);
        } else if (sb - y < 0.3 * s) {
            wb = std::max(wb, width);
        } else {
            wm = std::max(wm, width);
            if (width >= wt) return false;
        }
    }
    // HasForteStroke takes a box it may write to, so it gets a copy.
    RECT whole = box;
    return wb > 0 && wm < wb && HasForteStroke(runs, whole, stave) && xr - xl >= 0.8 * s && xr - xl <= 1.4 * s &&
           sb - st >= 0.8 * s && sb - st <= 1.5 * s;
}

}  // namespace lyr
