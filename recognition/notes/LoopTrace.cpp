// The hole of a loop digit's half followed row by row through the row
// runs: where it opens, and which of its two strokes is the thinner.

#include <algorithm>
#include <array>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {
namespace {

constexpr int kMaxTraceRows = 128;

struct HoleRow {
    int lo = 0, li = 0, ri = 0, ro = 0;
};

// The white run of a hole's row through x, whole across the specks in it.
PixelRun HoleRunAt(const AnalysisPage& runs, int x, int y) {
    PixelRun run = RowRunAt(runs, x, y);
    if (!run.white) {
        if (!LoneBlackPixel(runs, x, y) || !RowRunAt(runs, x - 1, y).white || !RowRunAt(runs, x + 1, y).white)
            return run;
        run = {RowRunAt(runs, x - 1, y).start, RowRunAt(runs, x + 1, y).end, true};
    }
    while (LoneBlackPixel(runs, run.end, y) && RowRunAt(runs, run.end + 1, y).white)
        run.end = RowRunAt(runs, run.end + 1, y).end;
    while (LoneBlackPixel(runs, run.start - 1, y) && RowRunAt(runs, run.start - 2, y).white)
        run.start = RowRunAt(runs, run.start - 2, y).start;
    return run;
}

// The hole column of step 1, or -1.
int HoleColumn(const AnalysisPage& runs, const CShortRect& half, int row, int upper) {
    const int mid = (half.left + half.right) / 2;
    const PixelRun run = RowRunAt(runs, mid, row);
    if (run.white) return mid;
    if (run.start <= half.left + 1 && run.end - 1 >= half.right - 1) return -1;
    if (run.start > half.left + 1) {
        const PixelRun before = RowRunAt(runs, run.start - 1, row);
        if (before.start > half.left) return (before.start + before.end) / 2;
    }
    if (run.end - 1 < half.right - 1) {
        const PixelRun after = RowRunAt(runs, run.end, row);
        if (after.end < half.right) return (after.start + after.end) / 2;
        // White on both sides of a stroke across the row: below the middle
        // the tail of a 9 under its loop, the hole opening to the left;
        // above it a 6's upper stroke falling from the top right to its
        // left side, the hole opening to the right.
        if (upper) return (run.end + half.right) / 2;
        if (run.start > half.left + 1) return (half.left + run.start) / 2;
    }
    return -1;
}

// The width code of step 4 over the compared rows.
int WidthCode(const std::array<HoleRow, kMaxTraceRows>& rows, int k, int upper) {
    const int half = k / 2;
    const int from = upper ? std::max(half - 1, 0) : 0;
    const int to = upper ? k - 1 : std::min(half + 1, k - 1);
    int sumL = 0, sumR = 0, minL = 1 << 30, minR = 1 << 30;
    for (int i = from; i <= to; ++i) {
        const HoleRow& r = rows[static_cast<std::size_t>(i)];
        sumL += r.li - r.lo;
        sumR += r.ro - r.ri;
        minL = std::min(minL, r.li - r.lo);
        minR = std::min(minR, r.ro - r.ri);
        if (i == from) continue;
        const HoleRow& p = rows[static_cast<std::size_t>(i - 1)];
        minL = std::min(minL, upper ? p.li - r.lo : r.li - p.lo);
        minR = std::min(minR, upper ? r.ro - p.ri : p.ro - r.ri);
    }
    const int n = to - from + 1;
    const int a = (sumL + n / 2) / n, b = (sumR + n / 2) / n;
    const int d = std::max(2, ((a + b) / 2 + 1) / 3);
    if (minL < minR - d || a <= b - d) return 0x200;
    if (minR < minL - d || b <= a - d) return 2;
    return 0;
}

// The trace from column x upwards from startRow. A staff line crossing a
// loop can cut a sliver of a few rows off its hole; when the hole found is
// such a sliver, the trace starts again at the stroke above it (once).
int TraceHoleFrom(const AnalysisPage& runs, const CShortRect& half, int x, int startRow, int upper, bool retry) {
    const int hh = half.bottom - half.top;

    // The hole's top: up to the stroke below the hole, through it, then up the hole.
    int y = startRow;
    for (int i = 0; i <= hh / 4; ++i) {
        if (!RowRunAt(runs, x, startRow - i).white) {
            y = startRow - i;
            break;
        }
    }
    while (y > half.top - hh && !RowRunAt(runs, x, y).white) --y;
    // That stroke may be the staff line under the digit, with a row or two
    // of white between it and the digit's foot (a scanned 3 thickened into
    // the line): a white row running out of the box with ink again just
    // above it is that gap, and the walk goes on through the foot.
    if (y < startRow) {
        const PixelRun gap = RowRunAt(runs, x, y);
        int above = y - 1;
        if (RowRunAt(runs, x, above).white) --above;
        if ((gap.start < half.left || gap.end > half.right) && !RowRunAt(runs, x, above).white) {
            y = above;
            while (y > half.top - hh && !RowRunAt(runs, x, y).white) --y;
        }
    }
    for (;; --y) {
        if (y < half.top - hh || y < 0) return kTraceFailed;
        const PixelRun run = HoleRunAt(runs, x, y);
        if (!run.white) break;
        if (run.start < half.left) return kTraceOpenLeft;
        if (run.end > half.right) return kTraceOpenRight;
        x = (run.start + run.end) / 2;
    }
    const int top = y + 1;

    std::array<HoleRow, kMaxTraceRows> rows{};
    int k = 0, clipped = 0;
    for (int row = top; row < half.bottom && k < kMaxTraceRows; ++row) {
        const PixelRun hole = HoleRunAt(runs, x, row);
        if (!hole.white) {
            // The stroke under the hole's middle may leave white beside it
            // that the hole's last row runs into: the hole goes on there
            // and opens where that white leaves the box (the 200-dpi 3's
            // upper hook, a row clear of the middle line).
            if (k > 0) {
                const HoleRow& last = rows[static_cast<std::size_t>(k - 1)];
                for (int c = last.li; c < last.ri;) {
                    const PixelRun below = RowRunAt(runs, c, row);
                    if (below.white && below.start <= half.left) return kTraceOpenLeft;
                    if (below.white && below.end >= half.right) return kTraceOpenRight;
                    c = std::max(below.end, c + 1);
                }
            }
            break;
        }
        if (hole.start <= half.left) return kTraceOpenLeft;
        if (hole.end >= half.right) return kTraceOpenRight;
        HoleRow r;
        r.li = hole.start;
        const PixelRun leftStroke = RowRunAt(runs, hole.start - 1, row);
        r.lo = leftStroke.start;
        const PixelRun leftGap = RowRunAt(runs, leftStroke.start - 1, row);
        if (leftGap.start > half.left) r.lo = RowRunAt(runs, leftGap.start - 1, row).start;
        if (r.lo < half.left) {
            r.lo = half.left;
            ++clipped;
        }
        r.ri = hole.end;
        const PixelRun rightStroke = RowRunAt(runs, hole.end, row);
        r.ro = rightStroke.end;
        const PixelRun rightGap = RowRunAt(runs, rightStroke.end, row);
        if (rightGap.end < half.right) r.ro = RowRunAt(runs, rightGap.end, row).end;
        r.ro = std::min<int>(r.ro, half.right);
        rows[static_cast<std::size_t>(k++)] = r;
        x = (hole.start + hole.end) / 2;
    }
    if (k <= 3 && retry && top - 1 > half.top) return TraceHoleFrom(runs, half, x, top - 1, upper, false);
    if (k <= 3 || clipped >= k) return kTraceFailed;
    const int code = WidthCode(rows, k, upper);

    // The hole must widen above its middle and narrow below it.
    int forMoves = 0, against = 0;
    for (int i = 0; i + 1 < k; ++i) {
        const HoleRow& a = rows[static_cast<std::size_t>(i)];
        const HoleRow& b = rows[static_cast<std::size_t>(i + 1)];
        const int sign = i < k / 2 ? 1 : -1;
        for (int move : {a.lo - b.lo, a.li - b.li, b.ri - a.ri, b.ro - a.ro}) {
            forMoves += sign * move > 0;
            against += sign * move < 0;
        }
    }
    return against > forMoves ? kTraceFailed : code;
}

}  // namespace

int LoopTrace(const AnalysisPage& runs, const CShortRect& half, int startRow, int upper) {
    const int x = HoleColumn(runs, half, startRow - (half.bottom - half.top) / 2, upper);
    return x < 0 ? kTraceFailed : TraceHoleFrom(runs, half, x, startRow, upper, true);
}

int ClassifyLoopDigit(const AnalysisPage& runs, const CShortRect& box, bool& doubtful) {
    doubtful = false;
    const int mid = (box.top + box.bottom) / 2;
    CShortRect upperHalf = box, lowerHalf = box;
    upperHalf.bottom = static_cast<std::int16_t>(mid);
    lowerHalf.top = static_cast<std::int16_t>(mid + 1);
    const int up = LoopTrace(runs, upperHalf, mid - 1, 1);
    const int low = LoopTrace(runs, lowerHalf, box.bottom - 1, 0);
    if (up == kTraceFailed || low == kTraceFailed) return 0;
    const int uh = (up >> 8) & 3, ul = up & 3, lh = (low >> 8) & 3, ll = low & 3;
    // A closed upper hole whose left stroke is the thinner, over a lower
    // half open to the left, is a 9's loop with the tail's stem for its
    // right side (a copy turned and turned back thins abcm2ps's loop so);
    // a 3's upper half is open to the left, never closed.
    if (uh == 2 && lh == 3 && ul == 0 && ll == 0) {
        doubtful = true;
        return 9;
    }
    if (uh != 0 && lh != 0 && ul == 0 && ll == 0) {
        doubtful = uh == 3 && lh == 3;
        return 3;
    }
    if (uh == 3 && (lh & uh) == 0 && (ul & uh) == 0 && (ll & uh) == 0) return 3;
    if (up == 0 && low == 0) {
        doubtful = true;
        return 8;
    }
    if (ul == 2 && (low & 0x300) == 0x200 && uh == 0 && ll == 0) return 8;
    // A hand-drawn 8: the upper loop even, the lower one's right stroke the
    // thinner. The jazz-style 8's slant, scanned or turned, may thin the
    // upper loop's left stroke over a lower loop of either kind: both holes
    // closed, which no 3, 6 or 9 has.
    if ((up == 0 && low == 2) || (up == 0x200 && (low == 0 || low == 2))) {
        doubtful = true;
        return 8;
    }
    if (ul != 0 && uh != 3 && ll != 3 && (low & 0x300) != 0x300) {
        doubtful = ul == 3;
        return 6;
    }
    if (lh != 0 && ll == 0 && up == 0) {
        doubtful = lh == 3;
        return 9;
    }
    return 0;
}

}  // namespace lyr
