// The tests of a printed 4 (a crossbar below the middle line and a diagonal
// running down to the left) and of a 1 (heavier above the middle line than
// below, its lower rows all alike).

#include <algorithm>

#include "recognition/notes/RunLookup.h"
#include "recognition/notes/TimeDigitTests.h"

namespace lyr {
namespace {

constexpr int kMaxRecord = 128;

}  // namespace

bool FourRowsTest(const SignatureProfile& p, const DigitSize& d) {
    const int w = d.w, h = d.h, b = d.b, e = (h + 4) / 8;
    if (!(ProfileMean(p, b + e, h - e - 1) >= (h + 2) / 4 || ProfileMean(p, b, b + e - 1) >= (h + 1) / 2))
        return false;
    const int foot[] = {ProfileMean(p, 7 * h / 8, 11 * h / 12), ProfileMean(p, 5 * h / 6, 7 * h / 8),
                        ProfileMinValue(p, h - 5, h - 1)};
    const bool footOk = std::any_of(std::begin(foot), std::end(foot),
                                    [w](int v) { return v > (w + 4) / 8 && v <= (3 * w + 2) / 4; });
    return footOk && ProfileMaxValue(p, b + e, h - e - 1) >= (5 * w + 4) / 9;
}

bool FourUprightTest(const SignatureProfile& k, const DigitSize& d) {
    return ProfileMax(k, 0, d.w - 1) >= d.w / 3;
}

namespace {

// A 4's upright: columns inked over seven eighths of the digit's height,
// an eighth of its width of them or more.
bool UprightColumn(int inked, const DigitSize& d) { return inked >= (7 * d.h) / 8; }
bool UprightWide(int columns, const DigitSize& d) { return columns >= (d.w + 4) / 8; }

}  // namespace

bool FourFullUprightTest(const SignatureProfile& k, const DigitSize& d) {
    const int tall = static_cast<int>(
        std::count_if(k.values.begin(), k.values.end(), [&d](std::int16_t v) { return UprightColumn(v, d); }));
    return UprightWide(tall, d);
}

bool UnbrokenUprightTest(const AnalysisPage& runs, const CShortRect& box, const SignatureProfile& k,
                         const DigitSize& d) {
    int tall = 0;
    for (int i = d.w / 2; i < d.w; ++i) {
        if (!UprightColumn(k.At(i), d)) continue;
        const PixelRun run = ColumnRunAt(runs, box.left + i, box.top + (3 * d.h) / 4);
        tall += !run.white && run.start <= box.top + d.b;
    }
    return UprightWide(tall, d);
}

bool FourEmptyLowerLeftTest(const SignatureProfile& rlq, const DigitSize& d) {
    const int e = (d.h + 4) / 8;
    return ProfileMean(rlq, d.h - 1 - e, d.h - 2) < ((d.w / 4) + 1) / 2;
}

bool OneRowsTest(const SignatureProfile& p, const DigitSize& d, int u) {
    const int h = d.h, b = d.b, e = (h + 5) / 10;
    const int above = ProfileMean(p, e, b - e), below = ProfileMean(p, b + e, h - e - 1);
    return above >= (h + 4) / 8 && below >= (h + 4) / 8 && above - below > u / 2 &&
           ProfileMaxValue(p, b + e, h - e - 1) - ProfileMinValue(p, b + e, h - e - 1) <= d.w / 8;
}

int TraceFourDiagonal(const AnalysisPage& runs, const CShortRect& box, int middleLineY) {
    const int left = box.left, right = box.right, top = box.top;
    const int w = right - left, h = box.bottom - top, m = middleLineY;
    const int inner = left + (3 * w + 4) / 8;

    // 1: the row whose white run at the right edge reaches furthest left.
    int start = top, bestStart = right;
    for (int y = top; y <= top + (h + 5) / 10; ++y) {
        const PixelRun run = RowRunAt(runs, right - 1, y);
        if (!run.white) continue;
        if (run.start > bestStart) break;
        if (run.end >= right - 1 && run.start < bestStart) {
            bestStart = run.start;
            start = y;
        }
    }
    // 2: down the right edge to the first row inked right of the inner column.
    int stop = start;
    for (;; ++stop) {
        if (stop >= m) return 0;
        PixelRun run = RowRunAt(runs, right - 1, stop);
        if (!run.white && run.start > inner) {
            if (run.end > right + (w + 2) / 4) continue;
            run = RowRunAt(runs, run.start - 1, stop);
        }
        if (run.start > inner) break;
    }
    // 3: past the upright's top at three quarters of the width.
    const int column = left + (3 * w + 2) / 4;
    int y = stop + 1;
    for (;; ++y) {
        if (y >= m) return 0;
        const PixelRun run = RowRunAt(runs, column, y);
        const bool spans = run.start <= left && run.end >= right;
        const bool reaches = run.start <= left - w / 4 || run.end >= right + w / 4;
        if (!(spans || (!run.white && reaches))) break;
    }
    const int first = y > stop + 1 ? y : stop;

    // 4 and 5: the diagonal's left edge followed down, and the white run from the left edge.
    int n1 = 0, n2 = 0, leftMoves = 0, rightMoves = 0;
    int x = right - 1, previous1 = 0, beforePrevious1 = 0, previous2 = 0;
    bool previousAtEdge = false;
    for (int row = first; row < m && n1 < kMaxRecord; ++row) {
        PixelRun run = RowRunAt(runs, x, row);
        if (!run.white) {
            const bool nearStart = x - run.start < run.end - x;
            const PixelRun lhs = RowRunAt(runs, run.start - 1, row), rhs = RowRunAt(runs, run.end, row);
            if (x - run.start >= (w + 2) / 4 && run.end - x >= (w + 2) / 4) break;
            run = nearStart ? lhs : rhs;
        }
        const int entry = std::max<int>(run.start, left);
        if (n1 > 0) {
            const int compare = previousAtEdge ? beforePrevious1 : previous1;
            if (entry == left || entry > compare) {
                ++rightMoves;
            } else {
                ++leftMoves;
            }
        }
        previousAtEdge = entry == left && n1 > 0;
        beforePrevious1 = previous1;
        previous1 = entry;
        if (run.start >= left) x = entry;
        ++n1;
    }
    for (int row = first; row < m && n2 < kMaxRecord; ++row) {
        const PixelRun run = RowRunAt(runs, left, row);
        const int entry = !run.white || run.end >= right ? right : run.end;
        if (n2 > 0) {
            leftMoves += entry < previous2;
            rightMoves += entry > previous2;
        }
        previous2 = entry;
        ++n2;
    }
    const int n = n1 + n2;
    if (n1 <= 3) return 0;
    return leftMoves > (n + 4) / 8 && rightMoves < (n + 2) / 4 && leftMoves >= rightMoves + std::max(2, (n + 8) / 16)
               ? 4
               : 0;
}

}  // namespace lyr
