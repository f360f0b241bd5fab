// The compact-blob test. A candidate is grown from a black run in the middle
// of a band of dark rows, trimmed of the staff-line runs that touch it, and
// its outline is scored: inward steps of the outline while it should still
// be widening (and outward ones while it should be narrowing) count as
// roughness R, the expected steps as growth G.

#include "recognition/notes/DotSearch.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

struct BlobRows {
    std::span<std::int16_t> edges;
    int first = 0;  // page row of entry 0
    int count = 0;
    int Left(int i) const { return edges[static_cast<std::size_t>(2 * i)]; }
    int Right(int i) const { return edges[static_cast<std::size_t>(2 * i + 1)]; }
    void Put(int i, int left, int right) {
        edges[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(left);
        edges[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(right);
    }
};

// One row of the growth from the extent [left, right]: the first black run
// of at least `least` pixels (3 unless the caller asks for less) and wider
// than n/2 accepts the row; a run of n … M becomes the extent.
bool GrowRow(const AnalysisPage& runs, int y, int& left, int& right, int n, int maxSize, int least) {
    for (int x = left; x <= right;) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.end <= x) return false;
        if (!run.white && run.Length() >= least) {
            if (run.Length() >= n && run.Length() <= maxSize) {
                left = run.start;
                right = run.end - 1;
            }
            if (run.Length() > n / 2) return true;
        }
        x = run.end;
    }
    return false;
}

// The last accepted row growing from ym in direction dy, or ym - dy when not
// even ym is accepted.
int Grow(const AnalysisPage& runs, int xc, int ym, int dy, int limit, int n, int maxSize, int least) {
    int left = xc, right = xc, last = ym - dy;
    for (int y = ym; dy < 0 ? y >= limit : y < limit; y += dy) {
        if (!GrowRow(runs, y, left, right, n, maxSize, least)) break;
        last = y;
    }
    return last;
}

// From `from` toward `to`: past the white rows at xc, then past the rows
// whose run at xc is wider than M. `skippedWhite` tells whether any white
// row was passed, `wideRows` how many wide ones.
int Trim(const AnalysisPage& runs, int xc, int from, int to, int maxSize, bool& skippedWhite, int& wideRows) {
    const int dy = to >= from ? 1 : -1;
    int y = from;
    skippedWhite = false;
    while (y != to && RowRunAt(runs, xc, y).white) {
        y += dy;
        skippedWhite = true;
    }
    const int wideFrom = y;
    while (y != to) {
        const PixelRun run = RowRunAt(runs, xc, y);
        if (run.white || run.Length() <= maxSize) break;
        y += dy;
    }
    wideRows = (y - wideFrom) * dy;
    return y;
}

// Second-smallest (second-largest with `largest`) of the stored edges.
int SecondEdge(const BlobRows& rows, bool largest) {
    int best = largest ? -32768 : 32767, second = best;
    for (int i = 0; i < rows.count; ++i) {
        const int v = largest ? rows.Right(i) : rows.Left(i);
        if (largest ? v > best : v < best) {
            second = best;
            best = v;
        } else if (largest ? v > second : v < second) {
            second = v;
        }
    }
    return rows.count < 2 ? best : second;
}

struct Outline {
    int roughness = 0;
    int growth = 0;
};

// Steps 10 of the test: the outline walked by columns from the middle row.
void ScoreColumns(const BlobRows& rows, int mid, int sl, int sr, int xm, Outline& o) {
    auto column = [&](int x, bool leftHalf, int& top, int& bottom) {
        top = bottom = -1;
        for (int i = 0; i <= mid && top < 0; ++i) {
            if (leftHalf ? rows.Left(i) <= x : rows.Right(i) >= x) top = i;
        }
        for (int i = rows.count - 1; i > mid && bottom < 0; --i) {
            if (leftHalf ? rows.Left(i) <= x : rows.Right(i) >= x) bottom = i;
        }
        if (top < 0 && bottom < 0) return false;
        if (top < 0) top = bottom;
        if (bottom < 0) bottom = top;
        return true;
    };
    int prevTop = mid, prevBottom = mid;
    for (int x = sl; x <= sr; ++x) {
        const bool leftHalf = x <= xm;
        int top = 0, bottom = 0;
        if (!column(x, leftHalf, top, bottom)) {
            o.roughness += 2;
            continue;
        }
        // Left half: the top rises and the bottom sinks; the right half mirrors it.
        const int topMove = prevTop - top;        // > 0 rising
        const int bottomMove = bottom - prevBottom;  // > 0 sinking
        const int sense = leftHalf ? 1 : -1;
        for (const int move : {topMove * sense, bottomMove * sense}) {
            if (move > 0) {
                o.growth += 1;
            } else if (move < 0) {
                o.roughness += -move;
            }
        }
        prevTop = top;
        prevBottom = bottom;
    }
}

// Steps 4 to 11 for the candidate at (x, ym); the answer as FindCompactBlob's,
// 0 when rejected. `reached` gets the candidate's right edge once known.
int TestCandidate(const AnalysisPage& runs, const CShortRect& zone, int xc, int ym, std::span<std::int16_t> edges,
                  int n, int maxSize, int b, CShortRect& box, int& reached, int least) {
    const int zoneH = zone.bottom - zone.top;
    // Both growths start at ym with the extent [xc, xc]: the downward one
    // takes ym's run as its extent before it looks at the row below.
    const int t0 = Grow(runs, xc, ym, -1, zone.top - zoneH, n, maxSize, least);
    if (t0 > ym) return 0;
    const int bottom0 =
        Grow(runs, xc, ym, 1, std::min(zone.bottom + zoneH, page_units::PageH(runs.rowRuns)), n, maxSize, least);
    bool whiteTop = false, whiteBottom = false;
    int wideTop = 0, wideBottom = 0;
    const int t1 = Trim(runs, xc, t0, bottom0, maxSize, whiteTop, wideTop);
    const int b1 = Trim(runs, xc, bottom0, t1, maxSize, whiteBottom, wideBottom);
    const int h = b1 - t1 + 1;
    if (h < n) return 0;
    // A staff line trimmed off a dot is thinner than the dot; wide rows
    // running on for more than the blob's height make it the narrow end of a
    // bigger shape (the top of the next head beside a packed chord).
    if (wideTop > h || wideBottom > h) return 0;
    const int outerTop = whiteTop ? t0 : t1;
    const int outerBottom = whiteBottom ? bottom0 : b1;
    if (outerBottom - outerTop + 1 > h + h / 4) return 0;
    if (static_cast<int>(edges.size()) < 2 * h) return 0;

    BlobRows rows{edges, t1, 0};
    Outline o;
    const int m = t1 + (h - 1) / 2;
    int prevL = xc, prevR = xc, wide = 0;
    for (int y = t1; y <= std::max(m, b1 - 1); ++y) {
        const PixelRun run = RowRunAt(runs, xc, y);
        if (run.white) return 0;
        int left = run.start, right = run.end - 1;
        if (run.Length() > maxSize) {
            ++wide;
            left = prevL;
            right = prevR;
        } else {
            const int sense = y <= m ? 1 : -1;  // upper half widens, lower half narrows
            const int leftOut = (prevL - left) * sense, rightOut = (right - prevR) * sense;
            for (const int move : {leftOut, rightOut}) {
                if (move > 0) {
                    o.growth += 1;
                } else if (move < 0) {
                    o.roughness += -move;
                }
            }
        }
        rows.Put(rows.count++, left, right);
        prevL = left;
        prevR = right;
    }
    if (2 * wide >= h) return 0;

    const int sl = SecondEdge(rows, false), sr = SecondEdge(rows, true);
    reached = sr;
    const int w = sr - sl + 1;
    const int a = std::min(w, h), c = std::max(w, h);
    if (c >= 2 * a) return 0;
    const int xm = sl + (sr - sl) / 2;
    const int mid = m - t1;
    // The row's halves either side of xm; a dot's are even. A speck or a
    // turned page notches one row of a small dot by a pixel, a lopsided
    // half of one or two pixels, so the middle row or one beside it will do.
    const auto even = [&](int i) {
        const int dl = xm - rows.Left(i), dr = rows.Right(i) - xm;
        const int p = std::min(dl, dr), q = std::max(dl, dr);
        return q <= 2 * p && w < (p + q + 1) / 2 + p + q + 1;
    };
    if (!even(mid) && !(mid > 0 && even(mid - 1)) && !(mid + 1 < rows.count && even(mid + 1))) return 0;
    if (w < n || w > maxSize || h < n || h > maxSize) return 0;
    if (b > 0 && sr >= zone.right - b) return 0;

    ScoreColumns(rows, mid, sl, sr, xm, o);
    const int perimeter = 2 * ((sr - sl) + (b1 - t1)) + 4;
    const bool smooth = 10 * o.roughness <= 3 * perimeter && 100 * o.growth >= 16 * perimeter &&
                        100 * (o.growth - o.roughness) >= 5 * perimeter;
    if (o.roughness != 0 && !smooth) return 0;
    box.Set(sl, t1, sr, b1 + 1);
    int end = sr;
    for (int i = 0; i < rows.count; ++i) end = std::max(end, rows.Right(i));
    return end + 1;
}

// The first candidate along row y of the zone that passes the test; 0 without.
int FindCandidateInRow(const AnalysisPage& runs, const CShortRect& zone, int y, std::span<std::int16_t> edges, int n,
                       int maxSize, int b, CShortRect& box, int least) {
    int lastStart = -1;
    for (int x = zone.left + n - 1; x < zone.right - n;) {
        const PixelRun run = RowRunAt(runs, x, y);
        const int start = std::max(run.start, static_cast<int>(zone.left));
        if (run.white || start == lastStart) {
            x += n;
            continue;
        }
        lastStart = start;
        const int xc = (start + std::min(run.end, static_cast<int>(zone.right))) / 2;
        int reached = x - 1;
        if (const int found = TestCandidate(runs, zone, xc, y, edges, n, maxSize, b, box, reached, least)) return found;
        x = (reached > x ? reached : x) + n;
    }
    return 0;
}

}  // namespace

int FindCompactBlob(const AnalysisPage& runs, const CShortRect& zone, std::span<std::int16_t> rows,
                    std::span<std::int16_t> edges, int n, int maxSize, int b, CShortRect& box, bool bandEnds,
                    int leastRun) {
    if (n < 1 || zone.right <= zone.left || zone.bottom <= zone.top) return 0;
    const int zoneH = zone.bottom - zone.top;
    if (static_cast<int>(rows.size()) < zoneH) return 0;
    std::int16_t lo = 0, hi = 0, mean = 0;
    if (RectRowProfile(zone, lo, hi, mean, rows, runs.rowRuns) == 0 && hi == 0) return 0;

    for (int y = 0; y < zoneH;) {
        if (rows[static_cast<std::size_t>(y)] < n) {
            ++y;
            continue;
        }
        int end = y;
        while (end < zoneH && rows[static_cast<std::size_t>(end)] >= n) ++end;
        const int ys = zone.top + y, ye = zone.top + end;
        y = end;
        if (ye - ys < n) continue;
        // The band's middle row; with bandEnds, in a band taller than a
        // blob the middles of a blob's height at both ends follow.
        const int ym = ys + (ye - ys) / 2;
        const int candidates[] = {ym, ys + maxSize / 2, ye - 1 - maxSize / 2};
        const int tried = bandEnds && ye - ys > maxSize ? 3 : 1;
        for (int k = 0; k < tried; ++k) {
            const int found = FindCandidateInRow(runs, zone, candidates[k], edges, n, maxSize, b, box, leastRun);
            if (found != 0) return found;
        }
    }
    return 0;
}

}  // namespace lyr
