// The beam tracer: a beam's outer edge followed column by column from a stem
// end, the beams stacked under it counted and measured, and a line fitted to
// the edge.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/localizer/LocArithmetic.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemPart.h"

namespace lyr {
namespace {

// The edge's next y in column x, searched from `from`: the first black beyond
// a white gap toward the body, or the outer edge of the black run there. A
// thin run (a staff line) before the body is stepped over once.
int EdgeCandidate(const AnalysisPage& runs, int x, int from, bool downward, int minRun, int pageHeight) {
    int pos = from;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PixelRun run = ColumnRunAt(runs, x, pos);
        const bool retry = attempt == 0;
        if (run.white) {
            const int candidate = downward ? run.end : run.start - 1;
            if (retry && candidate > 0 && candidate < pageHeight - 1) {
                const PixelRun black = ColumnRunAt(runs, x, candidate);
                if (black.Length() < minRun) {
                    pos = downward ? black.end : black.start - 1;
                    continue;
                }
            }
            return candidate;
        }
        const int candidate = downward ? run.start : run.end - 1;
        if (retry && candidate > 0 && candidate < pageHeight - 1 && run.Length() < minRun) {
            const PixelRun gap = ColumnRunAt(runs, x, downward ? run.end : run.start - 1);
            const int far = downward ? gap.end : gap.start - 1;
            if (far > 0 && far < pageHeight - 1) {
                pos = far;
                continue;
            }
        }
        return candidate;
    }
    return -1;
}

// A stroke crossing the beam where the edge jumps at column x: the columns
// from x on, at most about two line thicknesses of them, black on the row
// the edge heads for, after which the edge goes on within half a jump of
// that row. The number of the stroke's columns; 0 when the edge does not
// go on past it.
int StrokeAcrossEdge(const AnalysisPage& runs, int x, int dx, int lastY, int dy, bool downward, int minRun,
                     const CStaveParams& params) {
    const int width = PageWidthOf(params);
    const int height = PageHeightOf(params);
    const int jumpMax = (params.m_nStaffHeight + 4) / 8;
    const int widest = std::max((2 * LineStrokeOf(params) + 2) / 5, 2);
    for (int k = 0; k <= widest; ++k) {
        const int cx = x + k * dx;
        const int want = lastY + (k + 1) * dy;
        if (cx < 0 || cx >= width || want < 0 || want >= height) return 0;
        if (ColumnRunAt(runs, cx, want).white) return 0;
        if (k == 0) continue;
        const int next = EdgeCandidate(runs, cx, want, downward, minRun, height);
        if (next >= 0 && std::abs(next - want) <= jumpMax / 2) return k;
    }
    return 0;
}

}  // namespace

void TraceBeamEdge(int x, int y, int dx, bool downward, int& count, std::uint16_t* ys, const CStaveParams& params) {
    const int width = PageWidthOf(params);
    const int height = PageHeightOf(params);
    const int staff = params.m_nStaffHeight;
    const int jumpMax = (staff + 4) / 8;
    const int minRun =
        std::max({(3 * LineStrokeOf(params) + 5) / 10, (staff + 8) / 16, (params.m_nBeamThickness + 1) / 2});
    if (x < 0 || x >= width || y < 0 || y >= height) return;

    // A start on white moves to the nearer black above or below (ties below).
    int first = y;
    const PixelRun start = ColumnRunAt(params.PageRuns(), x, y);
    if (start.white) first = y - start.start < start.end - y ? start.start - 1 : start.end;
    if (first < 0 || first >= height) return;
    ys[count++] = static_cast<std::uint16_t>(first);

    int lastY = first;
    int yPrev = y;  // the first jump is measured from the given start
    int dyPrev = 0;
    for (int cx = x + dx; cx >= 0 && cx < width; cx += dx) {
        const int candidate = EdgeCandidate(params.PageRuns(), cx, lastY, downward, minRun, height);
        if (candidate < 0 || candidate >= height) break;
        if (count >= 2 && std::abs(candidate - yPrev) > jumpMax) {
            const int across = StrokeAcrossEdge(params.PageRuns(), cx, dx, lastY, dyPrev, downward, minRun, params);
            if (across > 0) {
                for (int k = 1; k <= across; ++k) ys[count++] = static_cast<std::uint16_t>(lastY + k * dyPrev);
                cx += (across - 1) * dx;
                lastY = yPrev = lastY + across * dyPrev;
                continue;
            }
        }
        if (std::abs(candidate - yPrev) > jumpMax) break;
        if (count >= 2 && std::abs(lastY + dyPrev - candidate) > jumpMax) break;  // the slope turns too fast
        dyPrev = candidate - lastY;
        ys[count++] = static_cast<std::uint16_t>(candidate);
        lastY = yPrev = candidate;
    }
}

int CLocStemPart::Trace(int x, int y, int xToward, int yToward, CStaveParams& params) {
    m_bFound = 0;
    m_x1 = x;
    m_y1 = y;
    const int dx = x < xToward ? 1 : -1;
    const int dy = y < yToward ? 1 : -1;
    std::uint16_t* ys = params.GetTransferBuffer(4);
    // A piece shorter than a third of the staff height is no beam.
    const auto tooShort = [&params](int n) { return n < 1 || !IsLongEnough(n, params); };
    int count = 0;
    TraceBeamEdge(x, y, dx, dy > 0, count, ys, params);
    if (tooShort(count)) return 0;
    if (!MeasureBeams(x, dx, count, ys, params) || tooShort(count)) return 0;
    FitEdgeLine(x, dx, count, ys, params);
    if (tooShort(count)) return 0;
    if (count > params.m_nStaffHeight / 2) params.AddBeamThickness(m_nThick, m_nBeams);
    m_x2 = x + (count - 1) * dx;
    // The mean of the fitted and the traced end.
    m_y2 = (m_y1 + Rnd((count - 1) * m_dGradient * dx) + ys[count - 1] + 1) / 2;
    if (dy < 0) m_nThick = -m_nThick;
    m_bFound = 1;
    return 1;
}

int CLocStemPart::MeasureBeams(int x, int dx, int& count, const std::uint16_t* ys, const CStaveParams& params) {
    const int estimate = params.m_nBeamThickness;
    if (estimate <= 0) return 0;
    const int height = PageHeightOf(params);
    const int g = std::min((LineStrokeOf(params) + 3) / 5, 4);  // about one line's thickness
    const int bridge = (3 * g + 1) / 2;
    const int minThick = std::max((9 * g + 3) / 5, (2 * LineSpacingOf(params) + 3) / 5);
    int columns[5] = {};
    int sums[5] = {};
    int fails = 0;
    int run = 0;
    for (int j = 1; j < count; ++j) {
        const int cx = x + j * dx;
        const PixelRun black = ColumnRunAt(params.PageRuns(), cx, ys[j]);
        if (black.white) return 0;  // the edge left the ink
        int end = black.end;
        if (black.Length() < bridge && end < height) {
            const PixelRun gap = ColumnRunAt(params.PageRuns(), cx, end);
            if (gap.white && gap.Length() <= 2 && gap.end < height)
                end = ColumnRunAt(params.PageRuns(), cx, gap.end).end;
        }
        const int length = end - black.start;
        int n = 0;
        if (length >= minThick) {
            n = (length + (length < estimate ? estimate / 3 + 1 : estimate / 2)) / estimate;
            if (n > 2) n = (3 * estimate + 4 * length) / (5 * estimate);
        }
        if (n > 0) {
            if (n <= 4) {  // more than four beams is neither a beam nor a failure
                sums[n] += length;
                ++columns[n];
                run = 0;
            }
            continue;
        }
        ++fails;
        if (++run == 3) {  // three in a row end the beam and count once
            fails -= 2;
            count = j + 1;
            break;
        }
    }
    if (fails > count / 16) return 0;
    for (int n = 1; n <= 4; ++n) {
        if (columns[n] < 5) continue;
        m_nBeams = n;
        m_nThick = RoundedDivide(sums[n], columns[n]) / n;
        return 1;
    }
    return 0;
}

int CLocStemPart::FitEdgeLine(int x, int dx, int& count, const std::uint16_t* ys, const CStaveParams& params) {
    const int c = count;
    if (c <= 16) return 1;
    double first = 0.0, intercept = 0.0;
    FitLine(x + 2 * dx, dx, 5, ys + 2, first, intercept);
    double slopeSum = first, interceptSum = intercept;
    double lowest = first, highest = first;
    int windows = 1;
    int b = c - 7;
    int rejected = 0;
    for (int i = 2; i <= c - 12; i += 2) {
        double slope = 0.0, at = 0.0;
        FitLine(x + (i + 2) * dx, dx, 5, ys + i + 2, slope, at);
        if (std::fabs(slope - first) > 1.0 || std::fabs(slope - lowest) > 1.0 || std::fabs(slope - highest) > 1.0) {
            if (++rejected == 3) {
                b = i + 3;
                break;
            }
            continue;
        }
        slopeSum += slope;
        interceptSum += at;
        ++windows;
        rejected = 0;
        lowest = std::min(lowest, slope);
        highest = std::max(highest, slope);
    }
    m_dGradient = slopeSum / windows;
    m_dOffset = interceptSum / windows;
    // Cut the columns at the end that leave the fitted line.
    const int tolerance = (params.m_nBeamThickness + 1) / 2;
    count = b + 2;
    for (int k = 0; k <= 4; ++k) {
        const int m = b + 6 - k;
        if (std::abs(ys[2] + Rnd(m_dGradient * dx * (m - 2)) - ys[m]) <= tolerance) {
            count = b - k + 7;
            break;
        }
    }
    return 1;
}

void FitLine(int x0, int step, int n, const std::uint16_t* ys, double& slope, double& intercept) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const double px = x0 + i * step;
        const double py = ys[i];
        sx += px;
        sy += py;
        sxx += px * px;
        sxy += px * py;
    }
    const double d = n * sxx - sx * sx;
    if (n <= 0 || std::fabs(d) < 1e-6) {
        slope = intercept = 0.0;
        return;
    }
    slope = (n * sxy - sy * sx) / d;
    intercept = (sy * sxx - sxy * sx) / d;
}

}  // namespace lyr
