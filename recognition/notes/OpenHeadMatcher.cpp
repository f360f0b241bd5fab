// The open-head matcher: the head's outline first, then the hole inside it
// traced column by column, with its top and bottom contours.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/FuzzyScore.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

constexpr int kUnset = -1;  // no trace reached this value

// Per head column the hole's top row and bottom row (exclusive), kept in the
// head tests' second profile buffer.
class HoleColumns {
public:
    HoleColumns(std::uint16_t* buffer, int width) : m_p(reinterpret_cast<std::int16_t*>(buffer)), m_nWidth(width) {
        std::fill_n(m_p, 2 * width, static_cast<std::int16_t>(kUnset));
    }
    int Top(int k) const { return m_p[k]; }
    int Bottom(int k) const { return m_p[m_nWidth + k]; }
    void SetTop(int k, int y) { m_p[k] = static_cast<std::int16_t>(y); }
    void SetBottom(int k, int y) { m_p[m_nWidth + k] = static_cast<std::int16_t>(y); }

private:
    std::int16_t* m_p;
    int m_nWidth;
};

// Rows where the white around the probe point near the stem leaks out of
// the head or stops short inside it.
int CountLeaks(const AnalysisPage& runs, const RECT& head, bool leftOfStem) {
    const int width = head.right - head.left;
    const int inset = (width + 3) / 5;
    const int probe = leftOfStem ? head.right - 1 - inset : head.left + inset;
    const int farProbe = leftOfStem ? head.left + inset : head.right - 1 - inset;
    const int middle = (head.left + head.right) / 2;
    const int lowerHalf = (head.top + head.bottom) / 2;
    int events = 0;
    for (int y = head.top; y < head.bottom; ++y) {
        const PixelRun run = RowRunAt(runs, probe, y);
        if (!run.white) {
            if (!leftOfStem && y >= lowerHalf && run.start > head.left + 2) ++events;
            continue;
        }
        if (leftOfStem) {
            if (head.left - run.start > 2) ++events;
            if (run.end - head.right > 2 && run.start < middle) ++events;
            if (run.start > farProbe && RowRunAt(runs, run.start - 1, y).start > farProbe) ++events;
        } else {
            if (run.end - head.right > 2) ++events;
            if (head.left - run.start > 2 && run.end > middle) ++events;
            if (run.end <= farProbe && RowRunAt(runs, run.end, y).end <= farProbe) ++events;
        }
    }
    return events;
}

struct TraceEnd {
    int first = -1;  // the first column the trace found white
    int last = -1;   // the last column it reached
    int stepped = 0; // columns reached from its first one-row step on
};

// Follows the hole column by column from column `from` in direction dk,
// starting at row y and then at the middle of the last white run (kept in
// the head). A black point more than 2 rows from the centre on the side
// `stepToward` leads away from gets one row's step toward it. Black columns
// before the first white one are passed; after it a black point ends the
// trace. `visit` (column, run) takes every white run reached.
template <class Visit>
TraceEnd TraceHole(const AnalysisPage& runs, const RECT& head, int from, int dk, int y, int stepToward, Visit visit) {
    const int width = head.right - head.left;
    const int centre = (head.top + head.bottom) / 2;
    TraceEnd end;
    bool stepped = false;
    for (int k = from; k >= 0 && k < width; k += dk) {
        const int x = head.left + k;
        PixelRun run = ColumnRunAt(runs, x, y);
        if (!run.white && (y - centre) * -stepToward > 2) {
            const PixelRun next = ColumnRunAt(runs, x, y + stepToward);
            if (next.white) {
                run = next;
                stepped = true;
            }
        }
        if (!run.white) {
            if (end.first < 0) continue;
            break;
        }
        if (end.first < 0) end.first = k;
        end.last = k;
        if (stepped) ++end.stepped;
        visit(k, run);
        y = std::clamp((run.start + run.end) / 2, static_cast<int>(head.top), static_cast<int>(head.bottom) - 1);
    }
    return end;
}

// The hole traced in columns from..from+n-1 of the head is the slit of a
// head drawn with thick walls: a third to a half of the head wide, three
// quarters of its height tall at its tallest column, and on the row through
// that column's middle ink runs from the slit's sides out to the head's
// edges (W/8 of slack). A sharp's hole has thin strokes for sides and is
// wider, a rest's flag loop is shorter.
bool IsThickWalledSlit(const AnalysisPage& runs, const RECT& head, const HoleColumns& hole, int from, int n) {
    const int width = head.right - head.left;
    const int height = head.bottom - head.top;
    if (3 * n < width || 2 * n > width) return false;
    int tallest = -1, tallestHeight = 0;
    for (int k = from; k < from + n; ++k) {
        if (hole.Top(k) == kUnset || hole.Bottom(k) == kUnset) continue;
        if (hole.Bottom(k) - hole.Top(k) > tallestHeight) {
            tallestHeight = hole.Bottom(k) - hole.Top(k);
            tallest = k;
        }
    }
    if (tallest < 0 || 4 * tallestHeight < 3 * height) return false;
    const int y = (hole.Top(tallest) + hole.Bottom(tallest)) / 2;
    const PixelRun slit = RowRunAt(runs, head.left + tallest, y);
    if (!slit.white || slit.start <= head.left || slit.end >= head.right) return false;
    const int slack = width / 8;
    return RowRunAt(runs, slit.start - 1, y).start <= head.left + slack &&
           RowRunAt(runs, slit.end, y).end >= head.right - slack;
}

// A head filling its space with a top wall a row thin (MusiXTeX's half note
// on a small staff) has that wall merged with the line above: its hole's top
// runs level a row under the head's top over at least a third of the hole,
// and the tilt shows in the hole's bottom, closed by the head's own wall and
// climbing steadily by a quarter of the head's height, and in the top's turn
// down into the last column, which then agrees. A white gap between signs
// under a line lies level below as well, or opens past the head.
template <class Top, class Bottom>
bool HoleLevelUnderLine(const RECT& head, int n, const Top& top, const Bottom& bottom) {
    const int height = head.bottom - head.top;
    int best = 0, run = 0;
    for (int j = 0; j < n; ++j) {
        if (bottom(j) == kUnset || bottom(j) >= head.bottom) return false;
        const bool level = top(j) == head.top + 2;
        run = level ? run + 1 : 0;
        best = std::max(best, run);
    }
    if (best == 0 || best < n / 3) return false;
    const int first = bottom(0), middle = bottom(n / 2), last = bottom(n - 1);
    return first - last >= height / 4 && first > middle && middle > last;
}

}  // namespace

int CLocNote::MatchOpenHead(const std::uint16_t* profile, CStaveParams& params) {
    const RECT head = m_rcHead;
    const int width = head.right - head.left;
    const int height = head.bottom - head.top;
    const int widthB = params.m_nHeadWidthB;
    m_dScore = 0.0;
    if (width <= 1 || height <= 1 || widthB <= 1) return 0;
    const bool onLine = m_nStep % 2 == 0;
    const bool leftOfStem = m_bLeft != 0;

    // The outline.
    const int lineShare = onLine ? (LineStrokeOf(params) + 3) / 10 : 0;
    double inner = 0.0;
    int innerColumns = 0;
    for (int c = width / 8; c < width - width / 8; ++c, ++innerColumns) inner += profile[c] - lineShare;
    const double fill = innerColumns > 0 ? inner / innerColumns / height : 0.0;
    double halves[2] = {0.0, 0.0};
    for (int c = 0; c < width; ++c) halves[c < width / 2 ? 0 : 1] += profile[c];
    halves[0] /= std::max(width / 2, 1);
    halves[1] /= std::max(width - width / 2, 1);
    const double balance = (halves[0] <= 0.0 || halves[1] <= 0.0)
                               ? 0.0
                               : std::min(halves[0], halves[1]) / std::max(halves[0], halves[1]);
    FuzzyRule rules[8] = {MakeFuzzyRule(1, 0.66, 0.75, 1.25, 1.5, static_cast<double>(width) / widthB),
                          MakeFuzzyRule(1, 0.2, 0.25, 0.75, 0.9, fill),
                          MakeFuzzyRule(1, 0.44, 0.66, 1.0, 1.0, balance),
                          MakeFuzzyRule(1, 0, 0, 0.25, 0.33,
                                        static_cast<double>(CountLeaks(params.PageRuns(), head, leftOfStem)) / height),
                          {},
                          {},
                          {},
                          {}};
    m_dScore = FuzzyTrapezoidScore(rules, 5);
    if (m_dScore < 0.75) return 0;

    // The hole.
    if (width < 4) return 0;
    HoleColumns hole(params.GetTransferBuffer(5), width);
    const int centre = (head.top + head.bottom) / 2;
    const TraceEnd lower =
        TraceHole(params.PageRuns(), head, 3, 1, head.bottom - height / 4, -1, [&](int k, const PixelRun& run) {
            hole.SetTop(k, run.start);
            hole.SetBottom(k, run.end);
        });
    if (lower.first < 0 || lower.first >= width / 2) return 0;
    int from = lower.first, to = lower.last;
    int corrections = 0;
    int filledBetween = 0;
    if (onLine) {
        // The line cuts the hole: the first trace ran below it, a second
        // one runs above it leftward from 4 pixels inside the head's last
        // column (as the first starts 3 inside its first).
        for (int k = lower.first; k <= lower.last; ++k) hole.SetTop(k, centre);
        const auto fillIn = [&](int k, const PixelRun& run) {
            hole.SetTop(k, run.start);
            if (hole.Bottom(k) == kUnset) hole.SetBottom(k, std::max(run.end, centre));
            ++corrections;
        };
        const TraceEnd upper = TraceHole(params.PageRuns(), head, width - 5, -1, head.top + height / 4 - 1, 1, fillIn);
        if (upper.first >= 0) {
            from = std::min(from, upper.last);
            to = std::max(to, upper.first);
            for (int k = lower.last + 1; k < upper.last; ++k) {
                if (hole.Bottom(k) != kUnset) continue;
                hole.SetBottom(k, centre);
                ++filledBetween;
            }
        }
    }
    const int n = to - from + 1;
    const auto top = [&](int j) { return hole.Top(from + j); };
    const auto bottom = [&](int j) { return hole.Bottom(from + j); };

    // Hole ends inside the head, 2 pixels of slack.
    int closed = 0;
    for (int j = 0; j < n; ++j) {
        if (top(j) != kUnset && top(j) >= head.top - 2) ++closed;
        if (bottom(j) != kUnset && bottom(j) <= head.bottom + 2) ++closed;
    }
    // A head drawn with thick walls (a jazz-style font) has only a narrow
    // slanted slit for a hole: its closure and contours are measured over
    // half the head instead of the whole, and the slit's rounder ends turn
    // over two columns.
    const bool thickWalls = closed == 2 * n && IsThickWalledSlit(params.PageRuns(), head, hole, from, n);
    const int span = thickWalls ? (width + 1) / 2 : width;
    double ends = closed / 2.0;
    if (onLine) ends += (width + 4) / 8;
    double closure = ends / span;
    if (onLine || thickWalls) closure = std::min(closure, 0.95);
    const int contourBase = thickWalls ? std::min(height, span) : height;

    // The contours rise to the right but for the last (first) few columns:
    // the hole of an open head is tilted. On a page turned and levelled
    // again a slit's round end may take a column more to turn, so the step
    // next to its two columns agrees whichever way it goes.
    const int k = thickWalls ? 2 : std::min(std::max(width / 20, 1), 2);
    const int turnStart = thickWalls ? k : -1;
    const int far = (3 * height + 4) / 8;
    const bool levelUnderLine = !onLine && !thickWalls && HoleLevelUnderLine(head, n, top, bottom);
    int agree = (corrections + 1) / 2, disagree = 0, out = 0;
    for (int j = n - 2; j >= 0; --j) {
        if (top(j) == kUnset) continue;
        if (top(j) < head.top - far) {
            ++out;
            continue;
        }
        if (top(j + 1) == kUnset || top(j + 1) == top(j)) continue;
        const bool rises = top(j + 1) < top(j);
        const bool lastTurn = levelUnderLine && j == n - 2 && !rises;
        ((j < n - k) == rises || j == n - 1 - turnStart || lastTurn ? agree : disagree) += 1;
    }
    if (onLine && disagree < 3) agree = std::min(agree - disagree + 3, n);
    // A hole wider than the head is tall can agree over more columns than
    // the head has rows (a head on a line gets three agreements more): such
    // a contour agrees all the way, as one over exactly the head's height
    // does, and is not taken for one past the rule's range.
    const double topContour = std::min((agree - disagree - 1.5 * out) / contourBase, 1.0);

    agree = (lower.stepped + filledBetween + 1) / 2;
    disagree = out = 0;
    for (int j = 1; j < n; ++j) {
        if (bottom(j) == kUnset) continue;
        if (bottom(j) > head.bottom + far) {
            ++out;
            continue;
        }
        if (bottom(j - 1) == kUnset || bottom(j) == bottom(j - 1)) continue;
        const bool rises = bottom(j) < bottom(j - 1);
        ((j >= k) == rises || j == turnStart ? agree : disagree) += 1;
    }
    const double bottomContour = std::min((agree - disagree - 1.5 * out) / contourBase, 1.0);

    rules[4] = MakeFuzzyRule(1, 0.33, 0.5, 0.95, 1.0, closure);
    rules[5] = MakeFuzzyRule(1, 0.1, 0.25, 1.0, 1.0, topContour);
    rules[6] = MakeFuzzyRule(1, 0.1, 0.25, 1.0, 1.0, bottomContour);
    m_dScore = FuzzyTrapezoidScore(rules, 8);
    if (m_dScore <= 0.9) return 0;
    m_bBlack = 0;
    return 1;
}

}  // namespace lyr
