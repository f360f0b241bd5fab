#include "recognition/analysis/LongestLine.h"

#include <algorithm>

#include "recognition/analysis/RunQueries.h"
#include "recognition/analysis/RunThresholds.h"

namespace lyr {

namespace {

// A run along a line: for rows the line is y and positions are x, for columns
// the line is x and positions are y. "Before" is the line above (left of) it.
struct Run {
    int start = 0;
    int end = 0;
    bool black = false;
    int Length() const { return end - start; }
};

class LineRuns {
public:
    LineRuns(const RlePageImage& image, bool columns) : m_image(image), m_bColumns(columns) {}

    Run At(int line, int pos) const {
        auto p = static_cast<std::int16_t>(pos);
        std::int16_t end = 0;
        const auto l = static_cast<std::int16_t>(line);
        const int result = m_bColumns ? GetColumnRunAny(m_image, l, p, end) : GetRowRun(m_image, p, end, l);
        return Run{p, end, result == 0};
    }

private:
    const RlePageImage& m_image;
    bool m_bColumns;
};

struct Line {
    int pos0 = 0;
    int line0 = 0;
    int pos1 = 0;
    int line1 = 0;
};

bool MostlyInBox(const Run& run, int from, int to) {
    if (run.start <= from && run.end >= to) return true;
    if (run.start > from && run.start < to && to - run.start > run.end - to) return true;
    return run.end > from && run.end < to && run.end - from > from - run.start;
}

// The longest black run over the lines [lineFrom, lineTo) of the box, each
// walked over [from, to).
Line LongestRun(const LineRuns& runs, int lineFrom, int lineTo, int from, int to, bool columns) {
    Line best;
    int bestLength = 0;
    for (int line = lineFrom; line < lineTo; ++line) {
        int pos = from;
        for (;;) {
            const Run run = runs.At(line, pos);
            // An empty column run: nothing left in the column. A walk that
            // makes no progress has reached the end of the page.
            if ((columns && run.end <= run.start) || run.end <= pos) break;
            if (run.black) {
                int end = run.end;
                if (columns && run.start > from && run.end > to) end = (to + run.end) / 2;
                if (end - run.start > bestLength && (!columns || MostlyInBox(run, from, to))) {
                    bestLength = end - run.start;
                    best = Line{run.start, line, end, line};
                }
            }
            if (run.end >= to) break;
            pos = run.end;
        }
    }
    return best;
}

void BridgeGaps(const LineRuns& runs, Line& l, int tolerance) {
    const int b = TraceBreakLength();
    const Run leftGap = runs.At(l.line0, l.pos0 - 1);
    if (!leftGap.black && leftGap.Length() < tolerance) {
        const Run beyond = runs.At(l.line0, leftGap.start - 1);
        if (beyond.black && beyond.Length() > std::max(l.pos1 - l.pos0, b) / 4) l.pos0 = beyond.start;
    }
    const Run rightGap = runs.At(l.line0, l.pos1);
    const int gap = rightGap.end - l.pos1;
    if (!rightGap.black && gap >= 1 && gap < tolerance) {
        const Run beyond = runs.At(l.line0, rightGap.end);
        if (beyond.black && beyond.Length() > std::max(l.pos1 - l.pos0, b) / 4) l.pos1 = beyond.end;
    }
}

struct Candidate {
    Run run;
    int distance = 0;  // signed: lines to step
};

// The candidate on one side (dir −1 before, +1 after) of `line` at `pos`:
// the run one line away, or the one two lines away when both are black and
// the farther reaches more than T further in the direction of the trace.
bool SideCandidate(const LineRuns& runs, int line, int pos, int dir, bool forward, int t, Candidate& out) {
    const Run near = runs.At(line + dir, pos);
    if (!near.black) return false;
    out = Candidate{near, dir};
    const Run far = runs.At(line + 2 * dir, pos);
    if (far.black && (forward ? far.end > near.end + t : far.start < near.start - t)) out = Candidate{far, 2 * dir};
    return true;
}

// One step of a trace from (pos, line); false when the trace stops.
bool TraceStep(const LineRuns& runs, int& pos, int& line, bool forward, int t) {
    const int probe = forward ? pos - 1 : pos;
    Candidate before, after;
    const bool hasBefore = SideCandidate(runs, line, probe, -1, forward, t, before);
    const bool hasAfter = SideCandidate(runs, line, probe, +1, forward, t, after);
    if (!hasBefore && !hasAfter) return false;
    const Candidate& c =
        hasBefore && (!hasAfter || before.run.Length() >= after.run.Length()) ? before : after;
    const int reach = t * std::abs(c.distance);
    if (c.run.Length() <= reach) return false;
    if (forward) {
        if (c.run.end <= pos || pos - c.run.start <= reach / 4) return false;
        pos = c.run.end;
    } else {
        if (c.run.start >= pos || c.run.end - pos <= reach / 4) return false;
        pos = c.run.start;
    }
    line += c.distance;
    return true;
}

Line FindLine(const RlePageImage& image, bool columns, int lineFrom, int lineTo, int from, int to, int tolerance) {
    const LineRuns runs(image, columns);
    Line l = LongestRun(runs, lineFrom, lineTo, from, to, columns);
    if (tolerance > 0) BridgeGaps(runs, l, tolerance);
    const int t = TraceStepLength();
    while (TraceStep(runs, l.pos0, l.line0, false, t)) {
    }
    while (TraceStep(runs, l.pos1, l.line1, true, t)) {
    }
    return l;
}

ShortPoint Point(int x, int y) { return ShortPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

}  // namespace

int FindLongestLineInRect(const RlePageImage& rows, const CShortRect& box, std::int16_t tolerance, ShortPoint& start,
                          ShortPoint& end) {
    const Line l = FindLine(rows, false, box.top, box.bottom, box.left, box.right, tolerance);
    start = Point(l.pos0, l.line0);
    end = Point(l.pos1, l.line1);
    return 1;
}

int FindLongestColumnLineInRect(const RlePageImage& columns, const CShortRect& box, std::int16_t tolerance,
                                ShortPoint& top, ShortPoint& bottom) {
    const Line l = FindLine(columns, true, box.left, box.right, box.top, box.bottom, tolerance);
    top = Point(l.line0, l.pos0);
    bottom = Point(l.line1, l.pos1);
    return 1;
}

}  // namespace lyr
