/*
 * Decides from run-length ink data whether a tall box holds a vertical wavy line, and narrows the
 * box when it does. IsWavyLine runs cheap shape and gap tests first, then finds the line's
 * columns, reads the left and right ink edge of each row, and has FindWaves measure both edge
 * profiles. The two edges must then agree in swing and period. IsWavyLineBox supplies the limits
 * for callers with only a box, and a shared test object forwards to it.
 */
#include "recognition/notes/WavyLine.h"

#include <algorithm>
#include <vector>

#include "recognition/localizer/MarkRuns.h"
#include "recognition/notes/ProfileShapes.h"

namespace lyr {
namespace {

// The counts are distances between neighbouring peaks or valleys, so one less than the turning
// points found; the periods are the mean distances in rows.
struct Waves {
    int peakPeriod = 0;
    int peakCount = 0;
    int valleyPeriod = 0;
    int valleyCount = 0;
};

// Alternating peaks and valleys of an edge profile; false when the profile
// is too flat to have any.
bool FindWaves(const std::vector<int>& p, int range, Waves& waves) {
    // A range below 4 gives tolerance 0 and ends the search; from 4 on the tolerance is at least
    // 2, so one-pixel jitter does not count as a wave.
    int tolerance = range / 4;
    if (tolerance == 0) return false;
    tolerance = std::max(tolerance, 2);
    const int n = static_cast<int>(p.size());
    int at = 0, lastPeak = -1, lastValley = -1, peakSum = 0, valleySum = 0;
    for (;;) {
        const int peak = ProfileRiseEnd(p.data(), at, n, tolerance);
        if (peak < 0) break;
        // The first peak only sets the starting point. Peaks at rows 5, 25 and 47 add 20 and 22,
        // giving count 2 and period 21.
        if (lastPeak >= 0) {
            peakSum += peak - lastPeak;
            ++waves.peakCount;
        }
        lastPeak = peak;
        const int valley = ProfileFallEnd(p.data(), peak, n, tolerance);
        if (valley < 0) break;
        if (lastValley >= 0) {
            valleySum += valley - lastValley;
            ++waves.valleyCount;
        }
        lastValley = valley;
        at = valley;
    }
    // Two distances of each kind are needed, so at least three peaks and three valleys; this also
    // keeps the divisions below from dividing by zero.
    if (waves.peakCount <= 1 || waves.valleyCount <= 1) return false;
    waves.peakPeriod = peakSum / waves.peakCount;
    waves.valleyPeriod = valleySum / waves.valleyCount;
    return true;
}

// Symmetric ratio test without division: 10 and 20 pass, 10 and 21 fail.
bool WithinTwice(int a, int b) { return 2 * a >= b && 2 * b >= a; }

}  // namespace

bool IsWavyLine(const AnalysisPage& runs, RECT& box, int capacity, int periodLimit) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h < 2 * w) return false;
    // Half a width is left out at each end, where the line may taper off. With w 21 and h 100 the
    // 80 rows from 10 to 89 are tested, and one row without ink among them rejects the box.
    const int inner = h - 2 * (w / 2);
    if (inner > capacity) return false;
    const std::vector<int> rows =
        RowProfileOf(runs, RECT{box.left, box.top + w / 2, box.right - 1, box.bottom - w / 2 - 1});
    if (std::find(rows.begin(), rows.end(), 0) != rows.end()) return false;
    if (capacity < w) return false;

    // The line's columns: the core around the tallest column, widened by half.
    const std::vector<int> columns = ColumnProfileOf(runs, RECT{box.left, box.top, box.right - 1, box.bottom - 1});
    const int tallest = static_cast<int>(std::max_element(columns.begin(), columns.end()) - columns.begin());
    // A side on which no column falls to a third of the height or less keeps the box's own edge.
    int coreLeft = 0, coreRight = w - 1;
    for (int c = tallest - 1; c >= 0; --c)
        if (columns[static_cast<std::size_t>(c)] <= h / 3) {
            coreLeft = c + 1;
            break;
        }
    for (int c = tallest + 1; c < w; ++c)
        if (columns[static_cast<std::size_t>(c)] <= h / 3) {
            coreRight = c - 1;
            break;
        }
    // A core 6 columns wide gains 3 on each side and becomes 12, so l and r can lie outside the
    // box that came in.
    const int half = (coreRight - coreLeft + 1) / 2;
    const int l = box.left + coreLeft - half, r = box.left + coreRight + 1 + half;
    if (h < 3 * (r - l)) return false;

    // The search limits are set anew for each row because the same two variables carry them in and
    // bring the edges back.
    auto edges = [&](int row, int& left, int& right) {
        left = l;
        right = r;
        return RowEdgesAt(runs, left, right, row);
    };
    int first = box.top, last = box.bottom - 1, a = 0, b = 0;
    while (first <= last && !edges(first, a, b)) ++first;
    while (last >= first && !edges(last, a, b)) --last;
    const int n = last - first + 1;
    if (n < r - l || 2 * n > capacity) return false;
    std::vector<int> lefts(static_cast<std::size_t>(n)), rights(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        edges(first + i, a, b);
        lefts[static_cast<std::size_t>(i)] = a;
        rights[static_cast<std::size_t>(i)] = b;
    }
    RepairProfile(lefts.data(), n, 0, false);
    RepairProfile(rights.data(), n, 0, false);
    // A tenth of the rows at each end stays out of the range, so that ragged ends do not inflate
    // the swing.
    const int rangeLeft = ProfileRange(lefts.data(), n / 10, n - n / 10);
    const int rangeRight = ProfileRange(rights.data(), n / 10, n - n / 10);
    if (!WithinTwice(rangeLeft, rangeRight)) return false;
    Waves left, right;
    if (!FindWaves(lefts, rangeLeft, left) || !FindWaves(rights, rangeRight, right)) return false;
    // Only mean periods are compared, not the rows of the peaks, so a shift between the two edges
    // does no harm.
    if (!WithinTwice(left.peakPeriod, right.valleyPeriod) || !WithinTwice(left.valleyPeriod, right.peakPeriod))
        return false;
    for (const auto& [period, count] : {std::pair{left.peakPeriod, left.peakCount}, std::pair{left.valleyPeriod, left.valleyCount},
                                        std::pair{right.peakPeriod, right.peakCount},
                                        std::pair{right.valleyPeriod, right.valleyCount}}) {
        // The mean period may reach one and a half times the limit: with periodLimit 20, 30 passes
        // and 31 fails.
        if (2 * period > 3 * periodLimit) return false;
        // The waves, with two more allowed for the unfinished ends, must cover four fifths of the
        // rows. For n 100 and period 15, count 3 gives 375 against 400 and fails; count 4 gives
        // 450 and passes.
        if (5 * period * (count + 2) < 4 * n) return false;
    }
    box = RECT{l, first, r, last};
    return true;
}

// The narrowing done by IsWavyLine stays in the local copy, so the caller's box is unchanged.
std::uint8_t IsWavyLineBox(const AnalysisPage& runs, const CShortRect& box) {
    RECT r{box.left, box.top, box.right, box.bottom};
    const int height = r.bottom - r.top, width = r.right - r.left;
    if (height <= 0 || width <= 0) return 0;
    // Room for both edge profiles of every row and for the column profile.
    const int capacity = std::max(2 * height, width);
    return IsWavyLine(runs, r, capacity, height / 5) ? 1 : 0;
}

namespace {

class WavyLineTest final : public SolidShapeTest {
public:
    std::uint8_t BoxHoldsSolidShape(const AnalysisPage& runs, const CShortRect& box) override {
        return IsWavyLineBox(runs, box);
    }
};

}  // namespace

SolidShapeTest& WavyLineShapeTest() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the object holds no state.
    static WavyLineTest test;
    return test;
}

}  // namespace lyr
