// The open-head tests of the dot and hole search: the white hole inside a
// box is traced row by row and judged by its size, its place in the box, its
// closure, its sides and its tilt.

#include "recognition/notes/HoleSearch.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ShapeScores.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"

namespace lyr {
namespace {

// The rows of a traced hole as the trace left them in a buffer: per row the
// first white column and one past the last.
struct HoleRows {
    std::span<std::int16_t> runs;
    int count = 0;
    int Left(int i) const { return runs[static_cast<std::size_t>(2 * i)]; }
    int Right(int i) const { return runs[static_cast<std::size_t>(2 * i + 1)]; }
    int Width(int i) const { return Right(i) - Left(i); }
    void Set(int i, int left, int right) {
        runs[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(left);
        runs[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(right);
    }
};

// The white rows traced in `inner`, with the leak rule against `box`: a row
// reaching past both sides by more than (w + 4) / 8 rejects the hole, a row
// past one side takes that edge from the row before. No rows when rejected.
HoleRows TraceHole(const AnalysisPage& runs, const CShortRect& box, const CShortRect& inner, int rowLimit,
                   std::span<std::int16_t> buffer, int& first, int& last) {
    const int w = box.right - box.left;
    HoleRows rows{buffer, TraceRegionRows(runs, inner, false, rowLimit, (w + 1) / 2, buffer, first, last)};
    int leaking = 0;
    for (int i = 0; i < rows.count; ++i) {
        int left = rows.Left(i), right = rows.Right(i);
        const int pastLeft = box.left - left, pastRight = right - box.right;
        if (pastLeft > (w + 4) / 8 && pastRight > (w + 4) / 8) return HoleRows{buffer, 0};
        if (pastLeft <= 0 && pastRight <= 0) continue;
        ++leaking;
        if (pastLeft > 0) left = i > 0 ? rows.Left(i - 1) : box.left;
        if (pastRight > 0) right = i > 0 ? rows.Right(i - 1) : box.right;
        rows.Set(i, left, right);
    }
    if (leaking > (rows.count + 2) / 4) return HoleRows{buffer, 0};
    return rows;
}

// Edge moves to the left and to the right between consecutive rows, both
// edges counted.
void CountMoves(const HoleRows& rows, int& toLeft, int& toRight) {
    for (int i = 1; i < rows.count; ++i) {
        for (const int move : {rows.Left(i) - rows.Left(i - 1), rows.Right(i) - rows.Right(i - 1)}) {
            if (move < 0) ++toLeft;
            if (move > 0) ++toRight;
        }
    }
}

long CentreSum(const HoleRows& rows, int from, int to) {
    long sum = 0;
    for (int i = from; i < to; ++i) sum += rows.Left(i) + rows.Right(i);
    return sum;
}

// The tilt: a hole whose upper half does not lie right of its lower half
// answers the width shifted by 8 bits, one leaning right the width.
int Tilt(int w, int count, long upper, long lower, int toLeft, int toRight) {
    if (upper <= lower) return toLeft <= (count + 1) / 2 && toRight >= count / 2 ? w << 8 : 0;
    return toRight <= (count + 1) / 2 && toLeft >= (count + 1) / 2 ? w : 0;
}

int WhiteArea(const HoleRows& rows) {
    int area = 0;
    for (int i = 0; i < rows.count; ++i) area += rows.Width(i);
    return area;
}

bool AreaEnough(int area, int w, int h) { return (w + 8) / 16 == 0 ? area >= h : area >= (w + 8) / 16 * h; }

CShortRect Inner(const CShortRect& box) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    CShortRect inner{};
    inner.Set(box.left + (w + 2) / 4, box.top + (h + 2) / 4, box.right - (w + 2) / 4, box.bottom - (h + 2) / 4);
    return inner;
}

}  // namespace

int TestOpenHead(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || unit <= 0) return 0;
    int first = 0, last = 0;
    const HoleRows rows = TraceHole(runs, box, Inner(box), unit, buffer, first, last);
    const int n = rows.count;
    if (n <= 2 || n >= unit || 4 * n < unit) return 0;
    if (first < box.top - (h + 2) / 4 || first > box.top + (h + 1) / 2) return 0;
    if (last < box.bottom - (h + 1) / 2 || last > box.bottom + (h + 2) / 4) return 0;
    if (!AreaEnough(WhiteArea(rows), w, h)) return 0;
    // Straight sides: a long hole whose mean edge lies in the box's outer
    // quarter and that nearly every row shares.
    if (n > 8) {
        long sumL = 0, sumR = 0;
        for (int i = 0; i < n; ++i) {
            sumL += rows.Left(i);
            sumR += rows.Right(i);
        }
        const int meanL = static_cast<int>(sumL / n), meanR = static_cast<int>(sumR / n);
        const int allowed = n - ((n + 2) / 8 + 2);
        int onL = 0, onR = 0;
        for (int i = 0; i < n; ++i) {
            onL += std::abs(rows.Left(i) - meanL) <= 1;
            onR += std::abs(rows.Right(i) - meanR) <= 1;
        }
        if (meanL < box.left + w / 4 && onL >= allowed) return 0;
        if (meanR > box.right - w / 4 && onR >= allowed) return 0;
    }
    if (n >= 7) {
        const int mean = WhiteArea(rows) / n;
        if (rows.Width(1) > mean + 1 || rows.Width(n - 1) > mean + 1) return 0;
    }
    // The ring is closed above and below the hole in its centre column.
    const int cx = (rows.Left(n / 2) + rows.Right(n / 2)) / 2;
    const PixelRun above = ColumnRunAt(runs, cx, first - 1), below = ColumnRunAt(runs, cx, last + 1);
    if (above.white && above.Length() > unit / 4) return 0;
    if (below.white && below.Length() > unit / 4) return 0;
    int toLeft = 0, toRight = 0;
    CountMoves(rows, toLeft, toRight);
    return Tilt(w, n, CentreSum(rows, 0, n / 2), CentreSum(rows, n - n / 2, n), toLeft, toRight);
}

int TestSplitOpenHead(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || unit <= 0) return 0;
    const CShortRect inner = Inner(box);
    const int mid = (box.top + box.bottom) / 2;
    CShortRect upperBox = inner, lowerBox = inner;
    upperBox.bottom = static_cast<std::int16_t>(mid);
    lowerBox.top = static_cast<std::int16_t>(mid + 1);
    // The two halves are traced into the two halves of the buffer.
    const std::size_t half = buffer.size() / 2;
    int first = 0, last = 0;
    const HoleRows upper = TraceHole(runs, box, upperBox, 2 * unit, buffer.first(half), first, last);
    const HoleRows lower = TraceHole(runs, box, lowerBox, 2 * unit, buffer.subspan(half, half), first, last);
    if (upper.count < 2 || lower.count < 2) return 0;
    if (!AreaEnough(WhiteArea(upper) + WhiteArea(lower), w, h)) return 0;
    int toLeft = 0, toRight = 0;
    CountMoves(upper, toLeft, toRight);
    CountMoves(lower, toLeft, toRight);
    return Tilt(w, upper.count + lower.count, CentreSum(upper, 0, upper.count) * lower.count,
                CentreSum(lower, 0, lower.count) * upper.count, toLeft, toRight);
}

namespace {

// The line distance of the current stave at x: a quarter of its line-1 to line-5 distance.
int LineDistanceAt(int x) {
    StaveSample lines{};
    lines.m_nX = static_cast<std::int16_t>(x);
    CurrentStaveLinesAtX(lines);
    return (lines.m_aY[4] - lines.m_aY[0]) / 4;
}

// The head within `zone`: its side walls are the outermost columns at least
// as dark as the column mean (which must reach (g + 4) / 8), and it must be
// `least` to `most` wide; then the open-head test runs on it.
int TestWalledHead(const AnalysisPage& runs, const CShortRect& zone, int g, int least, int most, int unit,
                   std::span<std::int16_t> buffer, bool split) {
    const BoxProfile p = TakeColumnProfile(runs, zone.left, zone.top, zone.right, zone.bottom, buffer);
    if (p.count == 0 || p.mean < (g + 4) / 8) return 0;
    int left = 0, right = p.count - 1;
    while (left < right && buffer[static_cast<std::size_t>(left)] < p.mean) ++left;
    while (right > left && buffer[static_cast<std::size_t>(right)] < p.mean) --right;
    const int width = right - left + 1;
    if (width < least || width > most) return 0;
    CShortRect head{};
    head.Set(zone.left + left, zone.top, zone.left + right + 1, zone.bottom);
    return split ? TestSplitOpenHead(runs, head, unit, buffer) : TestOpenHead(runs, head, unit, buffer);
}

// A head's height against the line distance g.
bool HeadHigh(int h, int g) { return g > 0 && h >= g - g / 4 && 2 * h <= 3 * g; }

}  // namespace

int TestOpenHeadInBox(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer,
                      bool split) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    const int g = LineDistanceAt(box.left);
    if (!HeadHigh(h, g) || 2 * w < unit || 2 * w > 5 * unit) return 0;
    const int widen = SizeUnit();
    CShortRect wide{};
    wide.Set(box.left - widen, box.top, box.right + widen, box.bottom);
    return TestWalledHead(runs, wide, g, (unit + 1) / 2, std::max(2 * unit, 2 * (g / 4 + g)), unit, buffer, split);
}

int TestOpenHeadAt(const AnalysisPage& runs, const CShortRect& box, int unit, int width, std::span<std::int16_t> buffer,
                   const CShortRect& beside, bool split) {
    if (width <= 0) return 0;
    // The side of the stem away from the box, one and a half head widths wide.
    const bool boxLeft = box.left + box.right <= beside.left + beside.right;
    const int reach = 3 * width / 2;
    CShortRect zone{};
    zone.Set(boxLeft ? beside.right : beside.left - reach, box.top, boxLeft ? beside.right + reach : beside.left,
             box.bottom);
    const int g = LineDistanceAt(zone.left);
    if (!HeadHigh(zone.bottom - zone.top, g)) return 0;
    return TestWalledHead(runs, zone, g, (width + 1) / 2, reach, unit, buffer, split);
}

}  // namespace lyr
