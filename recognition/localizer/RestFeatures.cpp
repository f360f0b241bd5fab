// The measures of a rest candidate the class scorers compare with their
// rule tables: size and fill, the zigzag of the quarter rest, the steady
// vertical stroke a quarter rest lacks, and the flag blobs and slanted stem
// of the eighth, sixteenth and thirty-second rests.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/RestRecognizer.h"

namespace lyr {
namespace {

// The black run of row y through the middle of `previous`, falling back to
// the run at `left` and the black run after it; white when there is none.
PixelRun FollowRun(const AnalysisPage& runs, const PixelRun& previous, int y, int left, int right) {
    PixelRun run = RowRunAt(runs, (previous.start + previous.end) / 2, y);
    if (!run.white) return run;
    run = RowRunAt(runs, left, y);
    if (!run.white) return run;
    return FirstBlackRunFrom(runs, run.end, y, right);
}

// Width of the black run through (x, y) clipped to [left, right); 0 when white.
int ClippedRowRun(const AnalysisPage& runs, int x, int y, int left, int right) {
    const PixelRun run = RowRunAt(runs, x, y);
    if (run.white) return 0;
    return std::max(0, std::min(run.end, right) - std::max(run.start, left));
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void CRestRecognizer::SetHeightFeatures() {
    const double s = Spacing();
    m_quarter.H = m_nHeight / (2.55 * QuarterUnit());
    m_sixteenth.H = m_nHeight / (2.55 * s);
    m_eighth.H = m_nHeight / (1.7 * s);
    m_thirtySecond.H = m_nHeight / (3.4 * s);
    m_sixtyFourth.H = m_nHeight / (4.25 * s);
}

void CRestRecognizer::SetAspectFeatures() {
    const auto aspect = [&](double unit) {
        const double x = m_nWidth / unit * 0.8928571428571428;
        return x <= 1 ? x : 1 / x;
    };
    m_eighth.A = m_sixteenth.A = m_thirtySecond.A = m_sixtyFourth.A = aspect(Spacing());
    m_quarter.A = aspect(QuarterUnit());
}

void CRestRecognizer::ColumnFillFeature(const RECT& box) {
    const BoxProfile p = ColumnProfileInto(*m_pRuns, m_pProfile, box);
    int full = 0;
    for (int c = 0; c < std::min(m_nWidth, p.count); ++c)
        if (m_pProfile[static_cast<std::size_t>(c)] >= m_nHeight) ++full;
    const double cf = m_nWidth > 0 ? 1.0 - static_cast<double>(full) / m_nWidth : 0.0;
    m_quarter.CF = m_eighth.CF = m_sixteenth.CF = m_thirtySecond.CF = m_sixtyFourth.CF = cf;
}

void CRestRecognizer::RowFillFeature(const RECT& box) {
    double rf = 0;
    if (m_nHeight >= 1) {
        const StaveSample lines = LinesAt((box.left + box.right) / 2);
        const BoxProfile p = RowProfileInto(*m_pRuns, m_pProfile, box);
        int full = 0;
        for (int r = 0; r < std::min(m_nHeight, p.count); ++r) {
            if (m_pProfile[static_cast<std::size_t>(r)] < m_nWidth) continue;
            bool nearLine = false;
            for (int k = 0; k < 5; ++k) nearLine = nearLine || std::abs(box.top + r - lines.m_aY[k]) < 0.3 * Spacing();
            if (!nearLine) ++full;
        }
        rf = 1.0 - static_cast<double>(full) / m_nHeight;
    }
    m_quarter.RF = m_eighth.RF = m_sixteenth.RF = m_thirtySecond.RF = m_sixtyFourth.RF = rf;
}

bool CRestRecognizer::IsJaggedProfile(const RECT& box) {
    const BoxProfile p = ColumnProfileInto(*m_pRuns, m_pProfile, box);
    if (p.count < 2) return false;
    const int s = m_stave.m_nSpacing;
    const int f = static_cast<int>(0.3 * s);
    const int e = s >= 20 ? static_cast<int>(s * 3 * 0.25) : s;
    int rises = 0;
    bool rising = false;
    for (int c = 1; c < p.count; ++c) {
        const int step = m_pProfile[static_cast<std::size_t>(c)] - m_pProfile[static_cast<std::size_t>(c - 1)];
        if (std::abs(step) > e) return true;
        if (!rising && step > f) {
            rising = true;
            ++rises;
        } else if (rising && -step > f) {
            rising = false;
        }
    }
    return rises > 1;
}

void CRestRecognizer::QuarterRowFeatures(const RECT& box) {
    const double s = QuarterUnit();
    const int centre = (box.left + box.right) / 2;
    // Where the levelling turn steps a staff line by a row at the rest, the
    // stepped piece runs into the box from a side in the row next to the
    // line; counted with the zigzag's row it makes that row the widest. Such
    // rows are passed over like the line's own.
    const StaveSample lines = LinesAt(centre);
    const auto steppedLineRow = [&](int y) {
        return IsSteppedLineIntoBox(RowRunAt(*m_pRuns, box.left, y), y, box, lines) ||
               IsSteppedLineIntoBox(RowRunAt(*m_pRuns, box.right - 1, y), y, box, lines);
    };
    const RECT lower{box.left, box.top + static_cast<int>(1.5 * s), box.right, box.bottom};
    const BoxProfile low = RowProfileInto(*m_pRuns, m_pProfile, lower);
    if (low.count <= 0) return;
    int best = 0, taken = -1;
    for (int r = low.count - 1; r >= 0; --r) {
        const int v = m_pProfile[static_cast<std::size_t>(r)];
        if (v <= best) continue;
        const PixelRun run = RowRunAt(*m_pRuns, centre, lower.top + r);
        if ((!run.white && run.Length() >= 1.3 * s) || steppedLineRow(lower.top + r)) continue;
        best = v;
        taken = r;
    }
    if (taken < 0) return;
    m_quarter.Q1 = (low.count - taken) / (2 * s);
    m_quarter.Q2 = best / s;

    const int takenY = lower.top + taken;
    const RECT band{box.left, takenY - static_cast<int>(s), box.right, takenY};
    const BoxProfile mid = RowProfileInto(*m_pRuns, m_pProfile, band);
    if (mid.count > 0) {
        int first = 0;
        while (first < mid.count && m_pProfile[static_cast<std::size_t>(first)] != mid.min) ++first;
        m_quarter.Q5 = first / (2 * s);
        m_quarter.Q6 = mid.min / s;
    }
    const RECT upper{box.left, box.top + static_cast<int>(0.3 * s), box.right, band.top};
    const BoxProfile up = RowProfileInto(*m_pRuns, m_pProfile, upper);
    best = 0;
    taken = -1;
    for (int r = up.count - 1; r >= 0; --r) {
        const int v = m_pProfile[static_cast<std::size_t>(r)];
        if (v <= best) continue;
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, box.left, upper.top + r, box.right);
        if ((!run.white && run.Length() >= 1.3 * s) || steppedLineRow(upper.top + r)) continue;
        best = v;
        taken = r;
    }
    if (taken < 0) return;
    m_quarter.Q3 = (up.count - taken) / (2 * s);
    m_quarter.Q4 = best / s;
}

void CRestRecognizer::QuarterColumnFeatures(const RECT& box) {
    const BoxProfile p = ColumnProfileInto(*m_pRuns, m_pProfile, box);
    if (p.count <= 0) return;
    int last = 0;
    for (int c = 0; c < p.count; ++c)
        if (m_pProfile[static_cast<std::size_t>(c)] == p.max) last = c;
    m_quarter.C1 = last / QuarterUnit();
    m_quarter.C2 = p.max / (2 * QuarterUnit());
}

double CRestRecognizer::SteadyStrokeFeature(const RECT& box) {
    const double s = QuarterUnit();
    m_quarter.S = 0;
    PixelRun reference = FirstBlackRunFrom(*m_pRuns, box.left, box.top, box.right);
    if (reference.white) return 0;
    const double t = std::max(1.0, 0.05 * s);
    const int middle = (box.top + box.bottom) / 2;
    PixelRun previous = reference;
    int longest = 0, count = 0, first = box.top;
    bool running = false;
    for (int y = box.top + 1; y < box.bottom; ++y) {
        PixelRun run = FollowRun(*m_pRuns, previous, y, box.left, box.right);
        if (run.white || run.end <= box.left || run.start >= box.right) run = previous;
        if (std::abs(run.start - reference.start) > t && std::abs(run.end - reference.end) > t) {
            if (running && count >= longest && (first >= middle || y - 1 >= middle)) longest = count;
            reference = run;
            count = 0;
            running = false;
        } else if (running) {
            ++count;
        } else if (run.Length() <= 0.3 * s) {
            running = true;
            count = 1;
            first = y;
        }
        previous = run;
    }
    if (running && count >= longest) longest = count;
    m_quarter.S = longest / s;
    return m_quarter.S;
}

FlagFeatures CRestRecognizer::MeasureFlag(const RECT& flag, long sum) const {
    FlagFeatures f;
    if (IsEmpty(flag)) return f;
    const int rows = flag.bottom - flag.top, width = flag.right - flag.left;
    f.FH = rows / Spacing();
    f.FW = width / Spacing();
    f.FF = sum > 0 ? static_cast<double>(sum) / (static_cast<double>(rows) * width) : 0.0;
    return f;
}

// The right edge of a flag from its left edge: each row's run at the left
// edge, from the first row black there until the next row is white there or
// its run is more than 2 pixels wider.
int CRestRecognizer::FlagRightEdge(int left, int top, int bottom, int limit) const {
    // Rows white at the left edge above the blob's round side are passed over.
    while (top < bottom && RowRunAt(*m_pRuns, left, top).white) ++top;
    if (top >= bottom) return left;
    PixelRun run = RowRunAt(*m_pRuns, left, top);
    int right = run.end;
    for (int y = top + 1; y < bottom; ++y) {
        const PixelRun next = RowRunAt(*m_pRuns, left, y);
        if (next.white || next.end > run.end + 2) break;
        right = std::max(right, next.end);
        run = next;
    }
    return std::min(right, limit);
}

int CRestRecognizer::ShortRunMeanHeight(int left, int right, int row) const {
    long sum = 0;
    int n = 0;
    for (int x = left; x < right; ++x) {
        const PixelRun run = ColumnRunAt(*m_pRuns, x, row);
        if (run.white || run.Length() >= Spacing()) continue;
        sum += run.Length();
        ++n;
    }
    return n ? static_cast<int>(sum / n) : 0;
}

void CRestRecognizer::FindEighthFlag(const RECT& box) {
    const double s = Spacing();
    m_rcFlagLow = RECT{};
    m_eighth.flag = {};
    const int width = box.right - box.left;
    const RECT window{box.left, box.top, box.right - static_cast<int>(0.45 * width),
                      std::min<int>(box.bottom, box.top + static_cast<int>(0.7 * s))};
    if (window.right <= window.left || window.bottom <= window.top) return;
    const int lowered = window.top + static_cast<int>(0.35 * (window.bottom - window.top));
    const int midX = (window.left + window.right) / 2;
    const auto runWidth = [&](int y) { return ClippedRowRun(*m_pRuns, midX, y, window.left, window.right); };

    int y = window.bottom - static_cast<int>(0.45 * (window.bottom - lowered));
    int bottom = window.bottom;
    for (int previous = runWidth(y); y + 1 < window.bottom; ++y) {
        const int current = runWidth(y + 1);
        if (current > previous && runWidth(y + 2) > previous) {
            bottom = y + 1;
            break;
        }
        previous = current;
    }
    int top = lowered;
    while (top - 1 >= window.top && runWidth(top - 1) <= runWidth(top)) --top;
    if (bottom <= top) return;

    // An empty row cuts the flag; the part beyond it is dropped.
    const BoxProfile rows = RowProfileInto(*m_pRuns, m_pProfile, RECT{window.left, top, window.right, bottom});
    for (int r = 0; r < rows.count; ++r) {
        if (m_pProfile[static_cast<std::size_t>(r)] != 0) continue;
        if (r < rows.count / 2) {
            top += r + 1;
            break;
        }
        bottom = top + r;
        break;
    }
    if (bottom <= top) return;

    const int narrowedRight = window.right - static_cast<int>(0.2 * (window.right - window.left));
    int left = window.left + static_cast<int>(0.2 * (narrowedRight - window.left));
    const int midY = (top + bottom) / 2;
    const auto overlap = [&](int x) {
        const PixelRun run = ColumnRunAt(*m_pRuns, x, midY);
        if (run.white) return 0;
        return std::max(0, std::min(run.end, bottom) - std::max(run.start, top));
    };
    while (left - 1 >= box.left && overlap(left - 1) <= overlap(left)) {
        --left;
        if (narrowedRight - left > m_nReach) return;
    }
    int right = FlagRightEdge(left, top, bottom, box.right);
    if (right - left >= s) {
        for (int dx = 1; dx <= 2; ++dx) {
            const PixelRun run = FirstBlackRunFrom(*m_pRuns, left + dx, midY, box.right);
            if (!run.white && run.end != right) {
                right = run.end;
                break;
            }
        }
    }
    if (bottom - top > m_nReach / 2 || right - left > m_nReach / 2 || right <= left) return;
    if (right >= box.right) {
        // The flag has swallowed the stem.
        const int midCol = (left + right) / 2;
        if (top > box.top + 0.2 * s) {
            const PixelRun above = RowRunAt(*m_pRuns, midCol, top - 1);
            if (!above.white && above.start > left) right = above.start;
        } else {
            const BoxProfile cols = ColumnProfileInto(*m_pRuns, m_pProfile, RECT{left, top, right, bottom});
            for (int c = midCol - left; c < cols.count; ++c)
                if (m_pProfile[static_cast<std::size_t>(c)] == cols.min) {
                    right = left + c;
                    break;
                }
        }
        if (right <= left) return;
    }
    if (right - left >= s) {
        // Still a spacing wide: a blob whose thick arm merges with it lower
        // down (the jazz-style rest) shows apart from the arm in the flag's
        // top row, and the flag ends where the blob does there.
        const PixelRun blob = FirstBlackRunFrom(*m_pRuns, left, top, right);
        if (!blob.white && blob.end < right && !FirstBlackRunFrom(*m_pRuns, blob.end, top, right).white)
            right = blob.end;
    }
    m_rcFlagLow = RECT{left, top, right, bottom};
    const BoxProfile ink = RowProfileInto(*m_pRuns, m_pProfile, m_rcFlagLow);
    m_eighth.flag = MeasureFlag(m_rcFlagLow, ink.sum);
}

void CRestRecognizer::FindFlag(const RECT& box, Flag which) {
    const double s = Spacing();
    const bool upper = which == Flag::SixteenthUpper || which == Flag::ThirtySecondUpper || which == Flag::SixtyFourthUpper;
    // The sixty-fourth rest's inner flags are found as the thirty-second's
    // middle flag, its lower flag as that rest's lower flag.
    const bool lowest = which == Flag::ThirtySecondLower || which == Flag::SixtyFourthLower;
    int offset = 0;
    if (which == Flag::SixteenthLower || which == Flag::ThirtySecondMiddle || which == Flag::SixtyFourthSecond)
        offset = static_cast<int>(s);
    if (which == Flag::ThirtySecondLower || which == Flag::SixtyFourthThird) offset = static_cast<int>(2 * s);
    if (which == Flag::SixtyFourthLower) offset = static_cast<int>(3 * s);
    const int height = static_cast<int>((upper ? 0.7 : 0.6) * s);
    RECT* target = &m_rcFlagLow;
    FlagFeatures* features = &m_sixteenth.lower;
    const RECT* above = nullptr;
    switch (which) {
    case Flag::SixteenthUpper: target = &m_rcFlagHigh; features = &m_sixteenth.upper; break;
    case Flag::SixteenthLower: above = &m_rcFlagHigh; break;
    case Flag::ThirtySecondUpper: target = &m_rcFlagHigh; features = &m_thirtySecond.upper; break;
    case Flag::ThirtySecondMiddle:
        target = &m_rcFlagMid;
        features = &m_thirtySecond.middle;
        above = &m_rcFlagHigh;
        break;
    case Flag::ThirtySecondLower:
        features = &m_thirtySecond.lower;
        above = &m_rcFlagMid;
        break;
    case Flag::SixtyFourthUpper: target = &m_rcFlagHigh; features = &m_sixtyFourth.upper; break;
    case Flag::SixtyFourthSecond:
        target = &m_rcFlagMid;
        features = &m_sixtyFourth.second;
        above = &m_rcFlagHigh;
        break;
    case Flag::SixtyFourthThird:
        target = &m_rcFlagThird;
        features = &m_sixtyFourth.third;
        above = &m_rcFlagMid;
        break;
    case Flag::SixtyFourthLower:
        features = &m_sixtyFourth.lower;
        above = &m_rcFlagThird;
        break;
    }
    *target = RECT{};
    *features = {};

    RECT window{box.left, box.top + offset, box.right, box.top + offset + height};
    const int midX = (window.left + window.right) / 2;
    FitBoxVertically(window, window.left, midX);
    if (above && !IsEmpty(*above) && window.top == above->top) {
        window.top = box.top + offset + static_cast<int>(s);
        window.bottom = window.top + static_cast<int>(0.6 * s);
        FitBoxVertically(window, window.left, midX);
    }
    const PixelRun first = RowRunAt(*m_pRuns, window.left, window.top);
    if (first.white && first.end > midX) ++window.top;
    int top = window.top, bottom = window.bottom;
    if (bottom <= top) return;
    int left = window.left;
    if (which != Flag::SixteenthLower && !lowest) {
        const BoxProfile cols = ColumnProfileInto(*m_pRuns, m_pProfile, window);
        int c = 0;
        for (; c < cols.count; ++c)
            if (2 * m_pProfile[static_cast<std::size_t>(c)] >= bottom - top) break;
        if (c < cols.count) left = window.left + c;
    }
    if (lowest) {
        const int reach = static_cast<int>(0.15 * (window.right - window.left));
        while (bottom - 1 > top) {
            const PixelRun run = RowRunAt(*m_pRuns, window.left, bottom - 1);
            if (run.white || run.end < window.left + reach) break;
            --bottom;
        }
    }
    int right = FlagRightEdge(left, top, bottom, box.right);
    if (right - left >= s) {
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, left + 1, (top + bottom) / 2, box.right);
        if (!run.white) right = run.end;
    }
    if (bottom - top > m_nReach || right - left > m_nReach || right <= left) return;

    const int midCol = (left + right) / 2;
    const auto rowWiderThanSpacing = [&](int y) {
        const PixelRun run = RowRunAt(*m_pRuns, midCol, y);
        return !run.white && run.Length() > s;
    };
    switch (which) {
    case Flag::SixteenthUpper:
        while ((bottom - top) < 0.47 * s && top - 1 >= box.top && rowWiderThanSpacing(top - 1)) --top;
        break;
    case Flag::SixteenthLower: {
        if (bottom - top < 0.3 * s) bottom = top + std::max(1, ShortRunMeanHeight(left, right, bottom - 1));
        const BoxProfile rows = RowProfileInto(*m_pRuns, m_pProfile, RECT{left, top, right, bottom});
        for (int r = std::max(1, rows.count / 2); r < rows.count; ++r)
            if (m_pProfile[static_cast<std::size_t>(r)] * 2 > 3 * m_pProfile[static_cast<std::size_t>(r - 1)]) {
                bottom = top + r;
                break;
            }
        for (int r = 0; r < std::min(rows.count, bottom - top); ++r)
            if (m_pProfile[static_cast<std::size_t>(r)] == 0) {
                bottom = top + r;
                break;
            }
        while (bottom - top < 0.47 * s && bottom < box.bottom && rowWiderThanSpacing(bottom)) ++bottom;
        while (bottom - top < 0.47 * s && bottom < box.bottom) {
            const PixelRun run = RowRunAt(*m_pRuns, midCol, bottom);
            if (run.white || run.Length() > s) break;
            ++bottom;
        }
        break;
    }
    case Flag::ThirtySecondUpper:
    case Flag::SixtyFourthUpper: break;
    case Flag::ThirtySecondMiddle:
    case Flag::ThirtySecondLower:
    case Flag::SixtyFourthSecond:
    case Flag::SixtyFourthThird:
    case Flag::SixtyFourthLower: {
        if (bottom - top < 0.3 * s) bottom = top + std::max(1, ShortRunMeanHeight(left, right, bottom - 1));
        if (bottom - top > 10) {
            const BoxProfile rows = RowProfileInto(*m_pRuns, m_pProfile, RECT{left, top, right, bottom});
            for (int r = 10; r < rows.count; ++r)
                if (m_pProfile[static_cast<std::size_t>(r)] == 0) {
                    bottom = top + r;
                    break;
                }
        }
        break;
    }
    }
    if (bottom <= top) return;
    if (which == Flag::SixteenthUpper) {
        // Empty rows at the start of the upper half are left out.
        const int half = (bottom - top) / 2;
        while (top < bottom && half > 0 && RowBlackIn(*m_pRuns, top, left, right) == 0 && top < bottom - half) ++top;
    }
    *target = RECT{left, top, right, bottom};
    const BoxProfile ink = RowProfileInto(*m_pRuns, m_pProfile, *target);
    *features = MeasureFlag(*target, ink.sum);
}

// A staff line across a box: a run past both its sides, or, where a page
// turned and turned level again steps the line by a row inside the box, a
// run wider than the box in a staff line's rows.
bool CRestRecognizer::IsLineAcross(const PixelRun& run, int y, const RECT& box, const StaveSample& lines) const {
    if (run.white) return false;
    const int boxWidth = box.right - box.left;
    if (run.start < box.left && run.end > box.right && run.Length() > 2 * boxWidth) return true;
    return run.Length() > boxWidth && NearLine(y, lines);
}

// The levelling turn can also step a line by a row just at a sign: the
// stepped part is a short piece in a line's rows, lying against the line
// itself in the row next to it.
bool CRestRecognizer::IsSteppedLinePiece(const PixelRun& run, int y, const RECT& box, const StaveSample& lines) const {
    if (run.white || !NearLine(y, lines)) return false;
    for (const int next : {y - 1, y + 1}) {
        const PixelRun line = RowRunAt(*m_pRuns, run.start, next);
        if (RunCovers(line, run.start, run.end) && IsLineAcross(line, next, box, lines)) return true;
    }
    return false;
}

// A stepped piece of a line running into the box across a side: shorter than
// two spacings, its part outside the box longer than a line is thick (a
// sign's stroke the turns leave a pixel or two out of its box is shorter),
// and that part a single row against the line, the row on its other side
// white there (a stroke of the sign lying on the line goes on in that row).
bool CRestRecognizer::IsSteppedLineIntoBox(const PixelRun& run, int y, const RECT& box,
                                           const StaveSample& lines) const {
    if (run.white || run.Length() >= 2 * Spacing()) return false;
    int x0 = 0, x1 = 0;
    if (run.start < box.left && run.end > box.left) {
        x0 = run.start;
        x1 = box.left;
    } else if (run.start < box.right && run.end > box.right) {
        x0 = std::max<int>(run.start, box.right);
        x1 = run.end;
    } else {
        return false;
    }
    if (x1 - x0 <= m_nThinUnit || !IsSteppedLinePiece(run, y, box, lines)) return false;
    return RowBlackIn(*m_pRuns, y - 1, x0, x1) == 0 || RowBlackIn(*m_pRuns, y + 1, x0, x1) == 0;
}

void CRestRecognizer::TraceRestStem(const RECT& box, bool pastSteppedLines) {
    const double s = Spacing();
    const int thin = m_stave.m_nPlainColumnBlack / 5;
    const int W = thin > 2 ? thin + 2 : 5;
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const auto crossedByLine = [&](const PixelRun& run, int y) { return IsLineAcross(run, y, box, lines); };
    const auto steppedLine = [&](const PixelRun& run, int y) { return IsSteppedLinePiece(run, y, box, lines); };
    const auto clearStem = [&] {
        m_eighth.SL = m_eighth.SW = m_sixteenth.SL = m_sixteenth.SW = m_thirtySecond.SL = m_thirtySecond.SW = 0;
        m_sixtyFourth.SL = m_sixtyFourth.SW = 0;
        m_rcRestStem = RECT{};
    };
    clearStem();
    for (int y0 = box.bottom - 2; y0 >= box.bottom - 1 - W && y0 >= box.top; --y0) {
        for (int x = box.left; x < box.right;) {
            const PixelRun start = FirstBlackRunFrom(*m_pRuns, x, y0, box.right);
            if (start.white) break;
            x = std::max(start.end, x + 1);
            if (start.start <= box.left - 0.3 * s) continue;
            clearStem();
            long widthSum = start.Length();
            int rows = 1, strokeTop = y0;
            PixelRun previous = start;
            for (int y = y0 - 1; y >= box.top; --y) {
                const PixelRun run = FollowRun(*m_pRuns, previous, y, box.left, box.right);
                if (run.white) break;
                const int pw = previous.Length(), cw = run.Length();
                const double mean = static_cast<double>(widthSum) / rows;
                const bool widening = cw > pw + W || (pw > 1 && cw >= 2 * pw) || (pw > 4 && cw >= 1.6 * pw) ||
                                      (rows > 5 && pw >= 2 * mean);
                if (widening) {
                    if (run.end >= box.right) {
                        if (run.end - box.right < W) break;
                        continue;
                    }
                    const PixelRun next = FirstBlackRunFrom(*m_pRuns, run.end, y, box.right + m_nReach);
                    const PixelRun after =
                        next.white ? next : FirstBlackRunFrom(*m_pRuns, next.end, y, box.right + m_nReach);
                    if ((!next.white && next.Length() > W) || after.white || after.Length() <= 2 * W) break;
                    continue;
                }
                widthSum += cw;
                ++rows;
                strokeTop = y;
                previous = run;
            }
            const int mean = static_cast<int>((widthSum + rows - 1) / rows);
            const int flagMid = (m_rcFlagLow.top + m_rcFlagLow.bottom) / 2;
            if (box.bottom - strokeTop < 0.8 * s && !IsEmpty(m_rcFlagLow) && flagMid < strokeTop) {
                int weak = 0;
                for (int y = strokeTop - 1; y >= flagMid && y >= box.top; --y) {
                    const PixelRun run = FollowRun(*m_pRuns, previous, y, box.left, box.right);
                    if (run.white || (mean > 5 && run.Length() <= mean / 2)) {
                        if (++weak > 0.2 * s) break;
                        continue;
                    }
                    if (crossedByLine(run, y) || (pastSteppedLines && steppedLine(run, y))) {
                        strokeTop = y;
                        continue;
                    }
                    if (run.Length() > mean) break;
                    strokeTop = y;
                    previous = run;
                }
            }
            double sl = (box.bottom - strokeTop - 1) / s;
            if (sl >= 1.5) {
                while (strokeTop < box.bottom - 1 && crossedByLine(RowRunAt(*m_pRuns, box.left, strokeTop), strokeTop))
                    ++strokeTop;
                sl = (box.bottom - strokeTop - 1) / s;
            }
            const double sw = (static_cast<double>(widthSum) / rows) / s;
            m_eighth.SL = m_sixteenth.SL = m_thirtySecond.SL = m_sixtyFourth.SL = sl;
            m_eighth.SW = m_sixteenth.SW = m_thirtySecond.SW = m_sixtyFourth.SW = sw;
            if (sl > 0.4 && sw < 0.5) {
                m_rcRestStem = RECT{start.start, strokeTop, start.start + mean, box.bottom};
                return;
            }
        }
    }
    clearStem();
}

// abcm2ps draws the eighth rest's stem as a hairline, and at 200 dpi it
// breaks into dashes a row or two apart: the candidate box holds the blob and
// its hook only. The dashes are followed down from the hook's foot (the last
// black run of the box's lowest inked row), each thin and starting within a
// column or two of the one above (the stem slants down to the left), past
// short white gaps and the staff lines the stem crosses.
RECT CRestRecognizer::DashedStemBelow(const RECT& box) const {
    const double s = Spacing();
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const int thin = std::max(2, static_cast<int>(0.2 * s));
    const int longestGap = std::max(1, static_cast<int>(0.15 * s));
    int y = box.bottom - 1;
    while (y > box.top && RowBlackIn(*m_pRuns, y, box.left, box.right) == 0) --y;
    PixelRun last;
    for (int x = box.left;;) {
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, x, y, box.right);
        if (run.white) break;
        last = run;
        x = std::max(run.end, x + 1);
    }
    if (last.white || last.Length() > thin) return {};
    RECT stem{last.start, y, last.end, y + 1};
    // A dash begins after a gap or a line; the piece under the line the
    // stem leaves the box by is the first.
    int dashes = 0, rows = 1;
    long widthSum = last.Length();
    bool broken = false;
    for (int row = y + 1, gap = 0; row < box.bottom + m_nReach; ++row) {
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, last.start - 2, row, last.end + 1);
        if (run.white) {
            if (++gap > longestGap) break;
            broken = true;
            continue;
        }
        if (run.Length() > thin) {
            if (!NearLine(row, lines)) break;
            broken = true;
            continue;  // a staff line the stem crosses
        }
        if (broken) ++dashes;
        broken = false;
        gap = 0;
        last = run;
        widthSum += run.Length();
        ++rows;
        stem.left = std::min<int>(stem.left, run.start);
        stem.bottom = row + 1;
    }
    // Two dashes at least, reaching half a spacing below the box.
    if (dashes < 2 || stem.bottom - box.bottom < 0.5 * s) return {};
    // Its left edge and, as a traced stem's, its mean width.
    stem.right = stem.left + static_cast<int>((widthSum + rows - 1) / rows);
    return stem;
}

}  // namespace lyr
