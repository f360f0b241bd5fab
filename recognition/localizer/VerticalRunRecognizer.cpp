/*
 * Finds open, stemless note heads in a box by cutting it into equal slots and testing each slot,
 * then testing the places beside a slot that passed. A candidate is first fitted to the ink around
 * it, then measured, and is kept only if every measure lies in its range, given in units of the
 * staff's line spacing. The stave has to be set first, since slot height, spacing and staff step
 * are read from it. Measures pass between the steps through member fields, so the order inside the
 * head test matters: whether a line runs through the head decides how the hole, the step and the
 * crossings are read. Heads and their steps collect in two parallel fixed arrays, and the running
 * mean width of accepted heads feeds back into the fitting of later boxes.
 */
#include "recognition/localizer/VerticalRunRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/StaffSteps.h"
#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/MomentImage.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/notes/HeadTries.h"

namespace lyr {
namespace {

bool IsBlack(const AnalysisPage& runs, int x, int y) { return !RowRunAt(runs, x, y).white; }

// Length of the column run through (x, y) clipped to [top, bottom); 0 when white.
int ColumnBlackRun(const AnalysisPage& runs, int x, int y, int top, int bottom) {
    const PixelRun run = ColumnRunAt(runs, x, y);
    if (run.white) return 0;
    // The run may lie wholly above or below the window, which makes the difference negative; the
    // floor of 0 turns that into no ink.
    return std::max(0, std::min(run.end, bottom) - std::max(run.start, top));
}

}  // namespace

// The page runs, the stave table and the profile buffer are kept by reference, not owned, so all
// three must outlive the recogniser. The buffer is scratch space: each profile taken overwrites
// the one before.
CVerticalRunRecognizer::CVerticalRunRecognizer(RecPageContext*, const AnalysisPage& runs, const PageStaveTable* staves,
                                               std::span<std::int16_t> profile)
    : m_pRuns(&runs), m_pStaves(staves), m_pProfile(profile) {}

CVerticalRunRecognizer::CVerticalRunRecognizer(const AnalysisPage& runs, const PageStaveTable* staves,
                                               std::span<std::int16_t> profile)
    : CVerticalRunRecognizer(nullptr, runs, staves, profile) {}

// The column goes into the sample before the call, because the line positions are worked out for
// that x.
StaveSample CVerticalRunRecognizer::LinesAt(int x) const {
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, m_stave);
    return lines;
}

// The stave entry is copied, so later steps don't go back to the table. A slot is nine tenths of a
// spacing tall and the count is cut down: a box of 40 rows at spacing 20 gives 40 / 18, so 2
// slots. An unknown spacing gives 0 slots and still returns true; Classify checks the count
// itself.
bool CVerticalRunRecognizer::SetStave(const RECT& box, int staff) {
    if (!m_pStaves || staff < 0 || staff >= kMaxPageStaves) return false;
    m_stave = m_pStaves->m_aEntries[staff];
    m_nSlots = m_stave.m_nSpacing > 0
                   ? static_cast<std::int16_t>((box.bottom - box.top) / (0.9 * m_stave.m_nSpacing))
                   : 0;
    return true;
}

// Returns false without collecting when the stave is unknown or the box is too low for one slot.
// The pointer to params stays set after the call, so params must live as long as ledger lines may
// still be counted.
bool CVerticalRunRecognizer::Classify(const RECT& box, int staff, int& /*value*/, float& score,
                                      CStaveParams& params) {
    score = 0;
    m_pParams = &params;
    if (!SetStave(box, staff) || m_nSlots <= 0) return false;
    RECT work = box;
    // Every profile goes into the zone buffer: no side may be longer.
    const int limit = static_cast<int>(m_pProfile.size());
    work.bottom = std::min(work.bottom, work.top + limit);
    work.right = std::min(work.right, work.left + limit);
    while (work.top < work.bottom && RowBlackIn(*m_pRuns, work.top, work.left, work.right) == 0) ++work.top;
    // The slot count comes from the full box but the slot height from the box less its blank top
    // rows, so slots shrink a little instead of running past the bottom. With 2 slots and 37 rows
    // left, g is 18 and the last row belongs to no slot.
    const int g = (work.bottom - work.top) / m_nSlots;
    m_nHeads = 0;
    if (g <= 0) return false;
    for (int t = 0; t < m_nSlots; ++t) {
        const RECT slot{work.left, work.top + t * g, work.right, work.top + (t + 1) * g};
        // The test fits its box in place even when it fails, so it works on a copy. The slot's own
        // rows are needed again for the second try below.
        RECT tried = slot;
        if (TestAndAdd(tried)) {
            TestNeighbours(tried);
            continue;
        }
        if (tried.right - tried.left <= 2) continue;
        // Second try for a slot that failed: the box restarts just right of the first column with
        // the least ink, which leaves behind whatever stood to its left. If that is column 5 of a
        // box starting at 100, the new left is 106.
        const BoxProfile columns = ColumnProfileInto(*m_pRuns, m_pProfile, tried);
        int c = 0;
        while (c < columns.count && m_pProfile[static_cast<std::size_t>(c)] != columns.min) ++c;
        if (c >= columns.count) continue;
        RECT moved{tried.left + c + 1, slot.top, slot.right, slot.bottom};
        if (TestAndAdd(moved)) TestNeighbours(moved);
    }
    return m_nHeads > 0;
}

// The box comes back fitted whatever the outcome, and callers go on with the fitted box. Once the
// arrays are full a passing head is no longer stored, yet the result is still true.
bool CVerticalRunRecognizer::TestAndAdd(RECT& box) {
    if (!NormalizeBox(box) || !TestHead(box)) return false;
    if (m_nHeads < kMaxVerticalRunHeads) {
        m_heads[static_cast<std::size_t>(m_nHeads)] = box;
        m_steps[static_cast<std::size_t>(m_nHeads)] = m_nStep;
        ++m_nHeads;
    }
    return true;
}

// The neighbours of a second sit half a head lower or higher, on either side. Each place is tried
// a full width away and then, if that fails, at 0.7 of the width, for heads that overlap: a head
// over columns 100 to 130 is probed to the left at 70 to 100, then at 79 to 109. Probes call
// TestAndAdd and not this method, so the search doesn't spread from neighbour to neighbour.
bool CVerticalRunRecognizer::TestNeighbours(const RECT& box) {
    const int w = box.right - box.left;
    const int half = (box.bottom - box.top) / 2;
    const int leftLess = static_cast<int>(box.left - 0.7 * w), rightLess = static_cast<int>(box.right - 0.7 * w);
    const int leftMore = static_cast<int>(box.left + 0.7 * w), rightMore = static_cast<int>(box.right + 0.7 * w);
    const auto probe = [&](int l, int t, int r, int b) {
        RECT p{l, t, r, b};
        return TestAndAdd(p);
    };
    if (!probe(box.left - w, box.top + half, box.left, box.bottom + half))
        probe(leftLess, box.top + half, rightLess, box.bottom + half);
    if (!probe(box.right, box.top + half, box.right + w, box.bottom + half))
        probe(leftMore, box.top + half, rightMore, box.bottom + half);
    // The upper left is tried only after a head was found at the upper right, and the result
    // speaks for the upper places alone.
    if (!probe(box.right, box.top - half, box.right + w, box.bottom - half) &&
        !probe(leftMore, box.top - half, rightMore, box.bottom - half))
        return false;
    if (probe(box.left - w, box.top - half, box.left, box.bottom - half)) return true;
    return probe(leftLess, box.top - half, rightLess, box.bottom - half);
}

// A box narrower than 1.3 spacings is first widened to the mean width of accepted heads, or to two
// spacings while there are none: at spacing 20 a width of 24 becomes 40. The fitting steps repeat
// because each depends on the others: new columns change which rows count as half white, and new
// rows move the middle row that FitColumns measures along.
bool CVerticalRunRecognizer::NormalizeBox(RECT& box) {
    const double s = Spacing();
    if (box.right - box.left < 1.3 * s)
        box.right = box.left + (m_nAccepted > 0 ? static_cast<int>(m_dMeanWidth) : static_cast<int>(2 * s));
    TrimHalfWhiteRows(box);
    FitColumns(box);
    TrimHalfWhiteRows(box);
    ExtendShortBox(box);
    FitColumns(box);
    return box.bottom - box.top > 0.5 * s && box.right - box.left > 0.5 * s;
}

// Cuts rows at the top and bottom where white reaches in from one side over more than half the
// width. At most half the height goes from each end, so the box can become empty but never
// inverted; the size check in NormalizeBox then turns it down.
void CVerticalRunRecognizer::TrimHalfWhiteRows(RECT& box) {
    const int w = box.right - box.left;
    const int half = (box.bottom - box.top) / 2;
    if (w <= 0 || half <= 0) return;
    const auto whiteFromLeft = [&](int y) {
        const PixelRun run = RowRunAt(*m_pRuns, box.left, y);
        return run.white && 2 * (run.end - box.left) > w;
    };
    const auto whiteFromRight = [&](int y) {
        const PixelRun run = RowRunAt(*m_pRuns, box.right - 1, y);
        return run.white && 2 * (box.right - run.start) > w;
    };
    // The farthest half-white row of each half, counted from its edge.
    const auto deepest = [&](auto rowAt, auto test) {
        // The last matching row wins, so inked rows nearer the edge go with it: matches at rows 0,
        // 1 and 4 cut five rows.
        int count = 0;
        for (int i = 0; i < half; ++i)
            if (test(rowAt(i))) count = i + 1;
        return count;
    };
    const auto fromTop = [&](int i) { return box.top + i; };
    const auto fromBottom = [&](int i) { return box.bottom - 1 - i; };
    // The right side is consulted only when the left side gave nothing. Both cuts are measured
    // before either is applied, since the row helpers read the box as it stands.
    int top = deepest(fromTop, whiteFromLeft);
    if (top == 0) top = deepest(fromTop, whiteFromRight);
    int bottom = deepest(fromBottom, whiteFromLeft);
    if (bottom == 0) bottom = deepest(fromBottom, whiteFromRight);
    box.top += top;
    box.bottom -= bottom;
}

// Moves the left and right edges to where the ink along the middle row tapers off. Column lengths
// on the left are those of the whole black run, even beyond the box; the outward walk on the right
// clips them to the box.
void CVerticalRunRecognizer::FitColumns(RECT& box) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    const double s = Spacing();
    const int mid = (box.top + box.bottom) / 2;
    const auto len = [&](int x) {
        const PixelRun run = ColumnRunAt(*m_pRuns, x, mid);
        return run.white ? 0 : run.Length();
    };
    const int thin = static_cast<int>(std::ceil(0.4 * s));
    const int jump = std::max(2, static_cast<int>(0.1 * s));

    // Walks left while the column runs don't grow. A longer run means that other ink begins, and
    // two equal columns in a row followed by one no shorter mean a level stroke. The length must
    // therefore fall at least every second column, which ends the walk.
    for (int previous = box.right - box.left;;) {
        const int here = len(box.left);
        if (here == 0 || here > previous) break;
        if (here == previous && len(box.left - 1) >= here) break;
        previous = here;
        --box.left;
    }
    while (box.left < box.right && len(box.left) == 0) ++box.left;
    // Thin columns are trimmed back unless the ink swells quickly over two steps. At spacing 20,
    // thin is 8 and jump is 2, so runs of 3, 6 and 10 stop the trimming at the 3.
    while (box.left < box.right - 1 && len(box.left) <= thin) {
        const int here = len(box.left), next = len(box.left + 1), after = len(box.left + 2);
        if (next > here + jump && after > next + jump) break;  // a stem joining
        ++box.left;
    }

    // Counts short columns of equal length in a row, the mark of a staff or ledger line running
    // on. If columns 130 to 134 all hold 4 black rows, the fourth repeat comes at 134 with the
    // right edge at 134, and taking off 3 leaves it at 131: only the first of the level columns
    // stays.
    int repeats = 0;
    for (int previous = box.bottom - box.top, x = box.right;; ++x) {
        const int here = ColumnBlackRun(*m_pRuns, x, mid, box.top, box.bottom);
        if (here == 0 || here > previous) break;
        if (here == previous && here < 0.5 * s) {
            if (++repeats >= 4) {
                // A horizontal line going on.
                box.right -= repeats - 1;
                break;
            }
        } else {
            repeats = 0;
        }
        previous = here;
        box.right = x + 1;
    }
    while (box.right - 1 > box.left && len(box.right - 1) == 0) --box.right;
    // The same trimming as on the left, mirrored: the swell is looked for towards the inside of
    // the box.
    while (box.right - 1 > box.left && len(box.right - 1) <= thin) {
        const int here = len(box.right - 1), next = len(box.right - 2), after = len(box.right - 3);
        if (next > here + jump && after > next + jump) break;
        --box.right;
    }
}

// Acts only on a box lower than one spacing, such as one that holds just the top of a ring. Growth
// follows a run that must lie strictly inside the box, because white open to a side is not a hole.
void CVerticalRunRecognizer::ExtendShortBox(RECT& box) {
    const double s = Spacing();
    if (s <= 0 || static_cast<int>((box.bottom - box.top) / s) != 0) return;
    const auto inside = [&](const PixelRun& run) { return run.start > box.left && run.end < box.right; };
    // Below the page's last row the run lookup answers an empty white run at
    // the left edge, which a box reaching past that edge takes for a run
    // inside it: the box must not grow past the last row.
    const int height = m_pRuns->rowRuns.m_page.height;
    int x = (box.left + box.right) / 2;
    // Downwards the box takes in the white rows of the hole first and then the black rows that
    // close it. The column is recentred on each run so that it follows a slanted hole.
    for (bool wantWhite : {true, false}) {
        for (;;) {
            if (box.bottom >= height) break;
            const PixelRun run = RowRunAt(*m_pRuns, x, box.bottom);
            if (run.white != wantWhite || !inside(run)) break;
            ++box.bottom;
            x = (run.start + run.end) / 2;
        }
    }
    // The box grows upwards only if it is still lower than one spacing, and then through white
    // rows alone.
    if (static_cast<int>((box.bottom - box.top) / s) != 0) return;
    x = (box.left + box.right) / 2;
    for (;;) {
        const PixelRun run = RowRunAt(*m_pRuns, x, box.top - 1);
        if (!run.white || !inside(run) || box.top <= 0) break;
        --box.top;
        x = (run.start + run.end) / 2;
    }
}

// Runs the measures in the order they depend on each other and returns 0 at the first that fails.
// A later measure is then not taken, so its field may still hold the value of an earlier box.
int CVerticalRunRecognizer::TestHead(const RECT& box) {
    const double s = Spacing();
    m_nResult = 0;
    FindLineThrough(box);
    const BoxProfile rows =
        RowProfileInto(*m_pRuns, m_pProfile, RECT{box.left, box.top + 1, box.right, box.bottom - 1});
    // A blank row inside the box means the ink is not one closed shape.
    if (rows.count <= 0 || rows.empty > 0) return 0;
    m_nHoleWidth = m_nHoleHeight = -1;
    MeasureHole(box);
    m_nStep = StaffStep(box);
    // One head per staff step: this keeps neighbouring slots and probes that settle on the same
    // head from adding it twice.
    for (int i = 0; i < m_nHeads; ++i)
        if (m_steps[static_cast<std::size_t>(i)] == m_nStep) return 0;
    m_nHeadHeight = static_cast<std::int16_t>(box.bottom - box.top);
    m_nHeadWidth = static_cast<std::int16_t>(box.right - box.left);
    m_nCrossings = CountCrossings(box);
    m_dInertia = m_dSpread = 0;

    // The range runs from 11 steps below the bottom line to 9 above the top line. CountCrossings
    // answers 9 for ink in the hole, which fails here as well.
    if (!(m_nStep >= 117 && m_nStep < 146 && m_nCrossings < 3)) return 0;
    // At spacing 20 this admits hole heights of 10 to 20 pixels; the tests below admit hole widths
    // of 5 to 18 and head heights of 10 to 30.
    if (!(m_nHoleHeight / s > 0.49 && m_nHoleHeight / s < 1.01)) return 0;
    if (!(m_dHoleRise < 0.4) || (!m_bOnLine && m_nHoleRowMean < 4)) return 0;
    if (!(m_nHoleWidth / s > 0.24 && m_nHoleWidth / s < 0.91)) return 0;
    const double width = m_nHeadWidth / s;
    if (!(width > (m_bOnLine ? 1.29 : 1.32) && width < 2.51)) return 0;
    if (!(m_nHeadHeight / s > 0.49 && m_nHeadHeight / s < 1.51)) return 0;

    CMomentImage moments(m_pRuns->columnRuns);
    moments.Compute(box.left, box.top, box.right, box.bottom);
    m_dInertia = moments.Inertia();
    m_dSpread = moments.Spread();
    if (!m_bOnLine) {
        if (!(m_dInertia > 0.31 && m_dInertia < 0.422 && m_dSpread > 0.02 && m_dSpread < 0.236)) return 0;
    } else {
        // The second spread range opens only once a head has been collected: a spread of 0.21
        // fails for the first head and passes for a later one.
        const bool spread = (m_dSpread > 0.06 && m_dSpread < 0.205) || (m_nHeads > 0 && m_dSpread > 0.2 && m_dSpread < 0.23);
        if (!(m_dInertia > 0.24 && m_dInertia < 0.37 && spread)) return 0;
    }
    m_nResult = static_cast<std::int16_t>(CheckLedgerLines(box));
    if (m_nResult) UpdateMeans(box);
    return m_nResult;
}

// Searches outwards from the middle row, up before down, over a quarter of the height each way,
// for a row that is black across the whole box. The thickness is followed only in the direction of
// the search, and the line's row is set halfway along it.
void CVerticalRunRecognizer::FindLineThrough(const RECT& box) {
    m_bOnLine = 0;
    m_yLine = 0;
    const int c = (box.top + box.bottom) / 2;
    const int n = (box.bottom - box.top) / 4;
    const auto covering = [&](int y) { return RowBlackOver(*m_pRuns, y, box.left, box.right); };
    for (int i = 0; i < n && !m_bOnLine; ++i) {
        for (int direction : {-1, 1}) {
            const int y = c + direction * i;
            if (!covering(y)) continue;
            int more = 0;
            while (more < box.bottom - box.top && covering(y + direction * (more + 1))) ++more;
            m_bOnLine = 1;
            m_yLine = y + direction * (more / 2);
            break;
        }
    }
    // A line nearer to the box's edge than to its middle is the rim of the head or a line touching
    // it. In a box from 40 to 60, black rows 54 to 61 give row 57, 7 from the middle but 3 from
    // the edge, so the head counts as off the line.
    if (m_bOnLine && std::min(m_yLine - box.top, box.bottom - m_yLine) < std::abs(m_yLine - c)) m_bOnLine = 0;
}

// Counts half spacings up from the bottom line; even steps are lines and odd ones spaces. The step
// must agree with whether a line runs through the head, and where it doesn't, the line finding
// wins over the measured height. With lines at 120 to 200 and the middle at 168, h is 3.2: without
// a line the step is 131, with one it becomes 132, the line at 160.
int CVerticalRunRecognizer::StaffStep(const RECT& box) const {
    const int c = (box.top + box.bottom) / 2;
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const double half = 0.5 * Spacing();
    if (half <= 0) return 0;
    const double h = (lines.m_aY[4] - c) / half;
    int t = static_cast<int>(h);
    if (h > 0 && h - t > 0.5) ++t;
    const bool odd = (t % 2) != 0;
    if (!m_bOnLine && odd) return 128 + t;
    if (m_bOnLine && !odd) return 128 + t;
    if (lines.m_aY[0] - half < c && c < lines.m_aY[4] + half) {
        if (m_bOnLine) {
            for (int k = 1; k <= 5; ++k)
                if (std::abs(c - lines.m_aY[k - 1]) < half) return 128 + 2 * (5 - k);
        } else {
            for (int k = 1; k <= 4; ++k)
                if (lines.m_aY[k - 1] < c && c < lines.m_aY[k]) return 128 + 9 - 2 * k;
        }
    }
    // Beyond the staff there is no line to compare with, so one step down restores the parity.
    return 128 + t - 1;
}

// The white run through the middle column over the rows of the hole: the
// widest, and the mean per row. Hole rows are those of the white column run
// through the middle, inside the box less its first and last row.
int CVerticalRunRecognizer::HoleWidth(const RECT& box, int middleRow, int middleColumn) {
    // Reset first, so that a middle point on ink leaves a mean of 0, which TestHead refuses for a
    // head off the line.
    m_nHoleRowMean = 0;
    const PixelRun column = ColumnRunAt(*m_pRuns, middleColumn, middleRow);
    if (!column.white) return 0;
    const int top = std::max(column.start, static_cast<int>(box.top) + 1);
    const int bottom = std::min(column.end, static_cast<int>(box.bottom) - 1);
    int widest = 0, thinWalls = 0, rows = 0;
    long sum = 0;
    for (int y = top; y < bottom; ++y) {
        const PixelRun run = RowRunAt(*m_pRuns, middleColumn, y);
        // White that reaches a side of the box is not closed in and doesn't count as hole.
        if (!run.white || run.start <= box.left || run.end >= box.right) continue;
        widest = std::max(widest, run.Length());
        sum += run.Length();
        ++rows;
        const PixelRun wall = RowRunAt(*m_pRuns, run.start - 1, y);
        if (!wall.white && wall.Length() < 5) ++thinWalls;
    }
    m_nHoleRowMean = rows ? static_cast<int>(sum / rows) : 0;
    // More than five rows with a left wall under 5 pixels void the width, as the outline is too
    // thin for a head.
    return thinWalls > 5 ? 0 : widest;
}

// Starts at the first white row at or below the middle and takes the tallest white column along
// that row. It also records the share of columns whose top lies higher than the one to their left;
// 4 out of 10 gives 0.4, which TestHead refuses.
int CVerticalRunRecognizer::HoleHeight(const RECT& box, int middleRow, int middleColumn) {
    int y = middleRow;
    while (y < box.bottom && IsBlack(*m_pRuns, middleColumn, y)) ++y;
    // Stays at 1 when no white is found, which fails the rise test.
    m_dHoleRise = 1;
    if (y >= box.bottom) return 0;
    const PixelRun row = RowRunAt(*m_pRuns, middleColumn, y);
    const int left = std::max<int>(row.start, box.left), right = std::min<int>(row.end, box.right);
    int tallest = 0, rises = 0, columns = 0, previousStart = 0;
    for (int x = left; x < right; ++x) {
        PixelRun run = ColumnRunAt(*m_pRuns, x, y);
        if (!run.white) continue;
        // A scanner's speck in the hole does not cut its column short.
        while (LoneBlackPixel(*m_pRuns, x, run.start - 1) && ColumnRunAt(*m_pRuns, x, run.start - 2).white)
            run.start = ColumnRunAt(*m_pRuns, x, run.start - 2).start;
        while (LoneBlackPixel(*m_pRuns, x, run.end) && ColumnRunAt(*m_pRuns, x, run.end + 1).white)
            run.end = ColumnRunAt(*m_pRuns, x, run.end + 1).end;
        const int start = std::max<int>(run.start, box.top);
        tallest = std::max(tallest, std::min<int>(run.end, box.bottom) - start);
        if (columns > 0 && start < previousStart) ++rises;
        previousStart = start;
        ++columns;
    }
    if (columns > 0) m_dHoleRise = static_cast<double>(rises) / columns;
    return tallest;
}

void CVerticalRunRecognizer::MeasureHole(const RECT& box) {
    if (m_bOnLine) {
        MeasureSplitHole(box);
        return;
    }
    const int midRow = (box.top + box.bottom) / 2, midColumn = (box.left + box.right) / 2;
    m_nHoleWidth = static_cast<std::int16_t>(HoleWidth(box, midRow, midColumn));
    m_nHoleHeight = static_cast<std::int16_t>(HoleHeight(box, midRow, midColumn));
    const int w = box.right - box.left;
    // Near the top and bottom of the box the middle column should meet the ring's ink. A closed
    // white run there of more than 0.4 of the width, 13 pixels in a box 30 wide, voids the hole
    // through a width of -1.
    for (int y : {static_cast<int>(box.top) + 1, static_cast<int>(box.bottom) - 2}) {
        const PixelRun run = RowRunAt(*m_pRuns, midColumn, y);
        if (run.white && run.start > box.left && run.end < box.right && run.Length() > 0.4 * w) m_nHoleWidth = -1;
    }
}

// A line through the head splits the hole: each part is measured on its own.
void CVerticalRunRecognizer::MeasureSplitHole(const RECT& box) {
    const double s = Spacing();
    const int thin = m_stave.m_nPlainColumnBlack / 5;
    // The thickest run still taken for a line: a line's share of a plain staff column plus 2, but
    // at least 9. A share of 8 gives 10, a share of 4 gives 9.
    const int T = thin > 6 ? thin + 2 : 9;
    const int middle = (box.left + box.right) / 2;
    int x = -1;
    PixelRun line;
    // Looks from the middle outwards for a column where the line is thin and ends inside the box
    // both ways, so that the parts above and below it can be measured. If there is none, the zeros
    // set below make TestHead refuse the box.
    for (int d = 0; d < (box.right - box.left) / 2 && x < 0; ++d) {
        for (int candidate : {middle + d, middle - d}) {
            const PixelRun run = ColumnRunAt(*m_pRuns, candidate, m_yLine);
            if (run.white || run.Length() > T || run.start <= box.top || run.end >= box.bottom) continue;
            x = candidate;
            line = run;
            break;
        }
    }
    m_nHoleWidth = 0;
    m_nHoleHeight = 0;
    m_dHoleRise = 0;
    if (x < 0) return;
    const PixelRun upper = ColumnRunAt(*m_pRuns, x, line.start - 1);
    const PixelRun lower = ColumnRunAt(*m_pRuns, x, line.end);
    int total = 0, parts = 0;
    for (const PixelRun& part : {upper, lower}) {
        if (!part.white) continue;
        const int mid = (std::max<int>(part.start, box.top) + std::min<int>(part.end, box.bottom)) / 2;
        const int width = HoleWidth(box, mid, x);
        const int height = HoleHeight(box, mid, x);
        // A part without height, or taller than 0.8 of a spacing, is not half of a split hole; the
        // zero height refuses the head.
        if (height <= 0 || height > 0.8 * s) {
            m_nHoleHeight = 0;
            return;
        }
        const double rise = height < 0.3 * s ? 0.0 : m_dHoleRise;
        m_nHoleWidth = static_cast<std::int16_t>(std::max<int>(m_nHoleWidth, width));
        total += height;
        ++parts;
        m_dHoleRise = std::max(m_dHoleRise, rise);
    }
    // With both parts present the line's own thickness belongs to the hole: 6 above, 4 of line and
    // 6 below make 16.
    if (parts == 2) total += line.Length();
    m_nHoleHeight = static_cast<std::int16_t>(total);
}

// Counts the strokes met along the rows at a quarter, half and three quarters of the height and
// returns the largest count. A ring gives two, its left and right sides.
int CVerticalRunRecognizer::CountCrossings(const RECT& box) {
    const int c = (box.top + box.bottom) / 2;
    const int middle = (box.left + box.right) / 2;
    const int tall = static_cast<int>(0.2 * Spacing());
    int most = 0;
    for (int row : {(box.top + c) / 2, c, (box.bottom + c) / 2}) {
        int count = 0;
        for (int x = box.left; x < box.right;) {
            PixelRun run = FirstBlackRunFrom(*m_pRuns, x, row, box.right);
            if (run.white) break;
            // A white speck of one pixel, black all round (a scanner's), does
            // not split a stroke.
            for (PixelRun next = FirstBlackRunFrom(*m_pRuns, run.end, row, box.right);
                 !next.white && next.start == run.end + 1 && ColumnRunAt(*m_pRuns, run.end, row).Length() == 1;
                 next = FirstBlackRunFrom(*m_pRuns, run.end, row, box.right))
                run.end = next.end;
            x = std::max(run.end, x + 1);
            const int start = std::max<int>(run.start, box.left), end = std::min<int>(run.end, box.right);
            const int width = end - start;
            // Tells a stroke that runs down the page from a flat one, by the ink through the
            // middle of the run.
            const bool tallHere = ColumnRunAt(*m_pRuns, (start + end) / 2, row).Length() > tall;
            if (row != c) {
                // A thin run the box's edge cuts is a staff line's end that
                // steps into the box's corner on a page read unlevelled, not
                // a side of the head.
                const bool cut = run.start < box.left || run.end > box.right;
                if (width > 2 || (tallHere && !cut)) ++count;
                continue;
            }
            // With a line through the head, flat ink in the middle row is that line and not a
            // side.
            if (width <= 2 || (m_bOnLine && !tallHere)) continue;
            // Ink in the hole: a run ending nearer the middle column than the
            // edges, or one over the middle column whose ink there runs down
            // more than half the head (a filled head; a line through the
            // hole is only as thick as a line).
            const int outer = start > middle ? end : start;
            // In a box from 100 to 130 the middle is 115. A run from 108 to 112 ends 3 from the
            // middle and 12 from the left edge, so it lies in the hole; one from 100 to 105 is 10
            // from the middle and 5 from the edge, so it is a side.
            const bool filled = start <= middle && end > middle &&
                                2 * ColumnBlackRun(*m_pRuns, middle, row, box.top, box.bottom) > box.bottom - box.top;
            const bool inHole =
                filled || std::abs(outer - middle) < std::min(outer - box.left, box.right - outer);
            if (inHole) {
                count = 9;
                break;
            }
            ++count;
        }
        most = std::max(most, count);
        if (count > 2) break;
    }
    return most;
}

// Without stave parameters the count is 0, which lets only heads that need no ledger line pass.
int CVerticalRunRecognizer::CountLedgerLines(const RECT& box) {
    if (!m_pParams) return 0;
    return CountLedgerLinesBesideHead(m_nStep, box, LinesAt((box.left + box.right) / 2), *m_pParams);
}

// Steps 127 to 137, the staff and one step either side, pass whatever was counted. Farther out the
// count must match the step exactly, so one line too many refuses the head just as one too few
// does. The needed count stays -1 where it was not worked out.
int CVerticalRunRecognizer::CheckLedgerLines(const RECT& box) {
    m_nLedgerNeeded = -1;
    const int found = CountLedgerLines(box);
    m_nLedgerFound = static_cast<std::int16_t>(found);
    if (m_nStep >= 127 && m_nStep <= 137) return 1;
    if (found == 0) return 0;
    m_nLedgerNeeded = static_cast<std::int16_t>(LedgerLinesForStep(m_nStep));
    return found == m_nLedgerNeeded ? 1 : 0;
}

// Running means, with the new head already in n: widths of 30 and then 34 give 17 + 15 = 32.
// Classify doesn't reset them, so they carry over from box to box.
void CVerticalRunRecognizer::UpdateMeans(const RECT& box) {
    const int n = ++m_nAccepted;
    m_dMeanHeight = (box.bottom - box.top) / static_cast<double>(n) + (n - 1) / static_cast<double>(n) * m_dMeanHeight;
    m_dMeanWidth = (box.right - box.left) / static_cast<double>(n) + (n - 1) / static_cast<double>(n) * m_dMeanWidth;
}

}  // namespace lyr
