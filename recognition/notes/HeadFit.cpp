// A head fitted at one try beside a stem: its width measured on a smoothed
// column profile, then the open-head and the filled-head matchers.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/localizer/LocArithmetic.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

// The profile read from the stem side: position 0 is the column at the stem.
class StemSideProfile {
public:
    StemSideProfile(const std::uint16_t* v, int n, bool fromRight) : m_v(v), m_n(n), m_bFromRight(fromRight) {}
    int operator[](int pos) const { return m_v[m_bFromRight ? m_n - 1 - pos : pos]; }
    int RoundedMean() const {
        int sum = 0;
        for (int i = 0; i < m_n; ++i) sum += m_v[i];
        return RoundedDivide(sum, m_n);
    }

private:
    const std::uint16_t* m_v;
    int m_n;
    bool m_bFromRight;
};

// Takes off the smoothed column profile v of `wide` the ink of the rows a
// line runs through, from the try box's stem side to at least 2 columns
// past its far side (a head's own rows end at its edge), and smooths it
// again. With `raggedEdges`, a row next to such a line's whose run across
// the far side ends where the line's does (its far end) goes too: on a page
// turned and levelled again the line's edge row steps into the head and
// joins its wall there. False when no row holds such a line.
bool TakeLineOffProfile(const AnalysisPage& runs, const RECT& box, const RECT& wide, bool left, bool raggedEdges,
                        std::uint16_t* v) {
    const int stemSide = left ? box.right - 1 : box.left;
    const int farSide = left ? box.left : box.right - 1;
    const int rows = box.bottom - box.top;
    if (rows <= 0) return false;  // a try box clipped to no rows holds no line
    std::vector<PixelRun> lines(static_cast<std::size_t>(rows));  // white where the row holds no line
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        const PixelRun run = RowRunAt(runs, farSide, box.top + r);
        const bool line = !run.white && run.start <= std::min(stemSide, farSide) &&
                          run.end > std::max(stemSide, farSide) &&
                          (left ? run.start <= farSide - 2 : run.end >= farSide + 3);
        if (!line) continue;
        lines[static_cast<std::size_t>(r)] = run;
        any = true;
    }
    if (!any) return false;
    if (raggedEdges) {
        const std::vector<PixelRun> lineRows = lines;
        for (int r = 0; r < rows; ++r) {
            if (!lines[static_cast<std::size_t>(r)].white) continue;
            const PixelRun run = RowRunAt(runs, farSide, box.top + r);
            if (run.white) continue;
            for (const int next : {r - 1, r + 1}) {
                if (next < 0 || next >= rows) continue;
                const PixelRun& line = lineRows[static_cast<std::size_t>(next)];
                if (line.white || (left ? run.start != line.start : run.end != line.end)) continue;
                lines[static_cast<std::size_t>(r)] = run;
                break;
            }
        }
    }
    const int n = wide.right - wide.left;
    for (int i = 0; i < n; ++i) {
        const int x = wide.left + i;
        // The column's ink over the box's rows, less that of the rows whose line crosses it.
        int black = ColumnBlackIn(runs, x, box.top, box.top + rows);
        for (int r = 0; r < rows; ++r) {
            const PixelRun& line = lines[static_cast<std::size_t>(r)];
            if (!line.white && x >= line.start && x < line.end && !ColumnRunAt(runs, x, box.top + r).white) --black;
        }
        v[i] = static_cast<std::uint16_t>(i == 0 ? black : (v[i - 1] + black) / 2);
    }
    return true;
}

// A head width a try box of width w can hold.
bool PlausibleHeadWidth(int width, int w) { return width > w / 2 && width <= (3 * w - 1) / 2 + 1; }

// How far the try box must move to stand against the stem where the stem
// meets the head. On a page turned level a stem can step a column or two
// sideways along its length, or be a column wider near its head, and its
// box then stands off the stem's edge beside the head. Measured in the
// nearest rows above or below the box, within the stem's rows and a line
// spacing, where the stem stands alone (a run no wider than the stem box);
// 0 when none is found.
int StemStepBesideTry(const AnalysisPage& runs, const RECT& box, const RECT& stem, bool left, int reach) {
    const int stemWidth = stem.right - stem.left;
    for (int d = 1; d <= reach; ++d) {
        for (const int y : {static_cast<int>(box.top) - d, static_cast<int>(box.bottom) - 1 + d}) {
            if (y < stem.top || y >= stem.bottom) continue;
            for (int x = stem.left; x < stem.right; ++x) {
                const PixelRun run = RowRunAt(runs, x, y);
                if (run.white) continue;
                if (run.Length() > stemWidth) break;
                // Toward the stem box up to two columns (the stem stepped
                // off the head), away from it one (the stem a column wider).
                const int step = left ? run.start - static_cast<int>(box.right) : run.end - static_cast<int>(box.left);
                const int toward = left ? step : -step;
                return toward <= 2 && toward >= -1 ? step : 0;
            }
        }
    }
    return 0;
}

}  // namespace

int CLocNote::MeasureWidthFilled(const std::uint16_t* profile, int n, int widthA, int boxHeight) const {
    if (n <= 0) return 0;
    const StemSideProfile v(profile, n, m_bLeft != 0);
    const int threshold = std::min(v.RoundedMean(), (boxHeight + 1) / 2 + 1);
    int pos = std::min((boxHeight + 2) / 4, n - 1);
    while (pos < n - 1 && v[pos] >= threshold) ++pos;
    const int width = pos + 1;
    if (width < 4 * widthA / 3) return width;
    // Too wide: a neighbouring head or a stroke joins it; cut at the first valley.
    for (int p = (3 * widthA + 2) / 4; p < std::min((5 * widthA + 2) / 4, n - 4); ++p) {
        int balance = 0;
        for (int d = 1; d <= 3; ++d) {
            for (const int q : {p - d, p + d}) {
                if (q < 0 || q >= n) continue;
                balance += v[q] > v[p] ? 1 : (v[q] < v[p] ? -1 : 0);
            }
        }
        if (balance > 3) return p + 1;
    }
    return width;
}

int CLocNote::MeasureWidthOpen(const std::uint16_t* profile, int n, int widthB) const {
    if (n <= 0) return 0;
    const StemSideProfile v(profile, n, m_bLeft != 0);
    const int threshold = v.RoundedMean() - 1;
    int latest = -1;
    int stop = std::max(n - 2, 0);  // a walk to the far end stops one before it
    for (int pos = 1; pos < n; ++pos) {
        if (v[pos] >= threshold || v[pos - 1] < threshold) continue;
        if (pos >= (3 * widthB + 3) / 5 && latest >= 0) {
            stop = pos;
            break;
        }
        latest = pos;
    }
    int width = stop;
    if (latest >= 0 && !(std::abs(stop - widthB) < std::abs(latest - widthB) - 1)) width = latest;
    if (width >= (3 * widthB - 1) / 2) {
        for (int pos = (3 * widthB + 2) / 4 + 1; pos < n; ++pos) {
            if (v[pos] > v[pos - 1]) {
                width = pos;
                break;
            }
        }
    }
    return width;
}

RECT CLocNote::StartTry(int left, int step, const RECT& box, CStaveParams& params, std::uint16_t* v) {
    m_bKeep = 0;
    m_bLeft = left ? 1 : 0;
    m_nStep = step;
    const int w = box.right - box.left;
    RECT wide = box;
    if (left) {
        wide.left = std::max(box.left - 3 * w / 4, 0);
    } else {
        wide.right = std::min(box.right + 3 * w / 4, PageWidthOf(params) - 1);
    }
    const int n = wide.right - wide.left;
    CShortRect columns;
    columns.Set(wide.left, wide.top, wide.right, wide.bottom);
    int mean = 0;
    ZoneColumnProfile(params.PageRuns(), columns, v, mean);
    for (int i = 1; i < n; ++i) v[i] = static_cast<std::uint16_t>((v[i - 1] + v[i]) / 2);
    return wide;
}

// The try box already stands against the stem; the stem box is read only
// where the stem steps sideways beside the try.
int CLocNote::FindHead(int left, int step, RECT& box, const RECT& stemBox, CStaveParams& params) {
    const int w = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    std::uint16_t* v = params.GetTransferBuffer(4);
    const RECT wide = StartTry(left, step, box, params, v);
    const int n = wide.right - wide.left;
    int widthA = MeasureWidthFilled(v, n, params.m_nHeadWidthA, boxHeight);
    const int widthB = MeasureWidthOpen(v, n, params.m_nHeadWidthB);
    const auto plausible = [w](int width) { return PlausibleHeadWidth(width, w); };
    if (!plausible(widthA)) widthA = widthB;

    // The head keeps its edge at the stem and takes the width.
    const auto attempt = [&](int width, bool open) {
        if (!plausible(width)) return false;
        RECT head = box;
        if (left) {
            head.left = box.right - width;
        } else {
            head.right = box.left + width;
        }
        m_rcHead = head;
        const std::uint16_t* first = v + (head.left - wide.left);
        return (open ? MatchOpenHead(first, params) : MatchFilledHead(first, params)) != 0;
    };
    bool found = attempt(widthB, true) || attempt(widthA, false) ||
                 (widthB - widthA > boxHeight / 6 && attempt(widthA, true));
    if (!found && step % 2 == 0 && TakeLineOffProfile(params.PageRuns(), box, wide, left != 0, false, v)) {
        // A ledger line drawn thicker than the staff lines and reaching
        // well past the head widens an open head to the line's end (the
        // filled head's measure stops at half the box's height): measured
        // again without the line's rows.
        found = attempt(MeasureWidthOpen(v, n, params.m_nHeadWidthB), true);
    }
    if (!found) {
        // Last, an open head a column narrower. The smoothing carries half of
        // the head's last column into the next one, so the open width can
        // stand a column past the far edge; on a page turned level a line's
        // row stepping into the box keeps that column up. The open head's
        // far-side tests (the leak probe, the slit reaching both edges, the
        // upper hole trace starting inside the far edge) then miss its wall.
        found = attempt(widthB - 1, true);
    }
    if (!found && step % 2 == 0) {
        // A ledger line reaching past the head whose edge row, on a page
        // turned and levelled again, steps into the head and joins its far
        // wall: the width is measured without the line's rows and that edge
        // row, and the head, as wide or a column narrower (the smoothing
        // carries the wall a column on), matched on the whole profile, as
        // the open head's outline expects a head on a line.
        StartTry(left, step, box, params, v);
        if (TakeLineOffProfile(params.PageRuns(), box, wide, left != 0, true, v)) {
            const int width = MeasureWidthOpen(v, n, params.m_nHeadWidthB);
            StartTry(left, step, box, params, v);
            found = width < widthB && (attempt(width, true) || attempt(width - 1, true));
        }
    }
    if (!found) {
        // Last, the box stood against the stem where the stem meets it.
        const int shift = StemStepBesideTry(params.PageRuns(), box, stemBox, left != 0, params.m_nStaffHeight / 4);
        if (shift == 0) return 0;
        RECT moved = box;
        moved.left += shift;
        moved.right += shift;
        if (FindHead(left, step, moved, RECT{}, params) == 0) return 0;  // no stem: no second move
        box = moved;
        return 1;
    }
    box = m_rcHead;
    m_bKeep = 1;
    return 1;
}

int CLocNote::FindFilledHeadAtStemEnd(int left, int step, RECT& box, int shift, CStaveParams& params) {
    RECT moved = box;
    moved.top += shift;
    moved.bottom += shift;
    const int w = moved.right - moved.left;
    std::uint16_t* v = params.GetTransferBuffer(4);
    const RECT wide = StartTry(left, step, moved, params, v);
    const int n = wide.right - wide.left;
    const int width = MeasureWidthFilled(v, n, params.m_nHeadWidthA, moved.bottom - moved.top);
    if (!PlausibleHeadWidth(width, w)) return 0;
    m_rcHead = moved;
    if (left) {
        m_rcHead.left = moved.right - width;
    } else {
        m_rcHead.right = moved.left + width;
    }
    if (MatchFilledHead(v + (m_rcHead.left - wide.left), params) == 0) return 0;
    // The moved box holds the head: down its middle column the ink goes no
    // further past the box's edge at the stem's end than a line would.
    const PixelRun middle = ColumnRunAt(params.PageRuns(), (m_rcHead.left + m_rcHead.right) / 2,
                                        (m_rcHead.top + m_rcHead.bottom) / 2);
    const int past = shift > 0 ? middle.end - m_rcHead.bottom : m_rcHead.top - middle.start;
    if (middle.white || past > (moved.bottom - moved.top + 2) / 4) return 0;
    box = m_rcHead;
    m_bKeep = 1;
    return 1;
}

}  // namespace lyr
