// The end tracers of ties and slurs: from an end of the run a curve grew
// from, row by row outward (up for a cup, down for an arch) along the outer
// end of the curve's runs, until the curve ends, turns into a vertical
// stroke, or meets an obstacle that the tracer then tries to cross.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {

struct CCurveFinder::Trace {
    int step = -1;  // -1 a left tracer, +1 a right one
    int dy = -1;    // -1 upward (a cup), +1 downward (an arch)
    int startX = 0;
    int row = 0;
    PixelRun run;
    POINT end{};
    int Outer() const { return step < 0 ? run.start : run.end - 1; }
    int OuterOf(const PixelRun& r) const { return step < 0 ? r.start : r.end - 1; }
};

namespace {

bool CurvePixelBlack(const AnalysisPage& runs, int x, int y) { return !RowRunAt(runs, x, y).white; }

}  // namespace

void CCurveFinder::Limits(int x, int y, int& upper, int& lower) const {
    const int m = static_cast<int>(0.1 * D());
    if (y > Bottom(x)) {
        upper = Bottom(x) + m;
        lower = m_nStaff + 1 < m_nStaffCount ? StaffTop(m_nStaff + 1, x) - m : Rows().m_page.height;
    } else {
        upper = m_nStaff > 0 ? StaffBottom(m_nStaff - 1, x) + m : 0;
        lower = Top(x) - m;
    }
}

bool CCurveFinder::CrossObstacle(Trace& t, bool inStaff, bool first) const {
    const POINT from{(t.run.start + t.run.end - 1) / 2, t.row};
    const PixelRun column = ColumnRunAt(Runs(), t.Outer(), t.row);
    if (column.white) return false;
    const int ty = t.dy < 0 ? column.start : column.end - 1;
    const PixelRun there = RowRunAt(Runs(), t.Outer(), ty);
    int tx = (there.start + there.end - 1) / 2;
    if (first) tx = t.step < 0 ? std::min(tx, t.startX) : std::max(tx, t.startX);
    POINT reached = from;
    if (tx != from.x) {
        const int sx = tx > from.x ? 1 : -1;
        for (int x = from.x + sx;; x += sx) {
            const int y = from.y + static_cast<int>(std::lround(static_cast<double>(x - from.x) * (ty - from.y) /
                                                                (tx - from.x)));
            if (!CurvePixelBlack(Runs(), x, y)) break;
            reached = POINT{x, y};
            if (x == tx) break;
        }
    }
    if (std::abs(reached.x - from.x) < 2 || std::abs(reached.y - from.y) < 2) return false;
    const PixelRun at = RowRunAt(Runs(), reached.x, reached.y);
    if (inStaff) {
        if (at.Length() < W()) t.end = reached;
        return false;
    }
    t.end = reached;
    if (at.Length() >= W()) return false;
    t.run = at;
    t.row = reached.y;
    return true;
}

bool CCurveFinder::TraceEnd(int x, int y, int step, Shape shape, bool inStaff, POINT& end) const {
    const PixelRun first = RowRunAt(Runs(), x, y);
    if (first.white) return false;
    Trace t;
    t.step = step;
    t.dy = shape == Shape::Cup ? -1 : 1;
    t.startX = x;
    t.row = y;
    t.run = first;
    t.end = POINT{t.Outer(), y};
    int limit = 0;
    if (!inStaff) {
        int upper = 0, lower = 0;
        Limits(x, y, upper, lower);
        limit = t.dy < 0 ? upper : lower;
    }
    const int pageWidth = Rows().m_page.width;
    const int pageHeight = Rows().m_page.height;
    const int w = W();
    const double small = shape == Shape::Arch ? 1.5 * w : w;
    PixelRun reference;
    bool haveReference = false;
    int count = 0;
    bool crossed = false;
    for (int guard = 0; guard < pageHeight; ++guard) {
        const int next = t.row + t.dy;
        if (next < 0 || next >= pageHeight) break;
        const int tracked = t.Outer();
        PixelRun run = RowRunAt(Runs(), tracked, next);
        if (run.white) {
            // Outside the staff a gap of up to 3 pixels on the inner side is bridged.
            if (inStaff) break;
            if (step < 0 && run.end - tracked <= 3 && run.end < pageWidth)
                run = RowRunAt(Runs(), run.end, next);
            else if (step > 0 && tracked - run.start + 1 <= 3 && run.start > 0)
                run = RowRunAt(Runs(), run.start - 1, next);
            if (run.white) break;
        }
        const int previous = t.run.Length();
        bool obstacle = false;
        if (run.Length() > 2 * previous) {
            if (inStaff || previous < small || std::abs(next - limit) <= 2) obstacle = true;
        }
        if (!inStaff && run.Length() > 3 * w) {
            const int margin = L() / 5;
            if (t.dy < 0 ? next <= limit + margin : next >= limit - margin) obstacle = true;
        }
        if (obstacle) {
            if (!CrossObstacle(t, inStaff, !crossed)) break;
            crossed = true;
            haveReference = false;
            count = 0;
            continue;
        }
        // A run that keeps its place row after row is a vertical stroke, not the curve.
        if (std::abs(run.start - t.run.start) < 2 || std::abs(run.end - t.run.end) < 2) {
            if (haveReference && (std::abs(run.start - reference.start) < 2 || std::abs(run.end - reference.end) < 2)) {
                ++count;
            } else {
                reference = t.run;
                haveReference = true;
                count = 1;
            }
            if (count > T() / 2) {
                t.end = POINT{t.OuterOf(reference), next - t.dy * count};
                break;
            }
        }
        t.run = run;
        t.row = next;
        t.end = POINT{t.Outer(), next};
    }
    end = t.end;
    return true;
}

}  // namespace lyr
