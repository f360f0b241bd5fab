#include "recognition/localizer/RestRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/localizer/BoxProfiles.h"

namespace lyr {

CRestRecognizer::CRestRecognizer(RecPageContext* context, const AnalysisPage& runs, const PageStaveTable* staves,
                                 std::span<std::int16_t> profile)
    : m_pRuns(&runs), m_pStaves(staves), m_pContext(context), m_pProfile(profile) {}

CRestRecognizer::CRestRecognizer(const AnalysisPage& runs, const PageStaveTable* staves,
                                 std::span<std::int16_t> profile)
    : CRestRecognizer(nullptr, runs, staves, profile) {}

void CRestRecognizer::GetClassName(int code, std::string& text) {
    switch (code) {
    case kRestQuarter: text = "Rest 1/4"; break;
    case kRestEighth: text = "Rest 1/8"; break;
    case kRestSixteenth: text = "Rest 1/16"; break;
    default: text = "Other class"; break;
    }
}

bool CRestRecognizer::SetStave(const RECT& box, int staff) {
    if (!m_pStaves || staff < 0 || staff >= kMaxPageStaves) return false;
    m_stave = m_pStaves->m_aEntries[staff];
    m_nHeight = box.bottom - box.top;
    m_nWidth = box.right - box.left;
    m_nThinUnit = m_stave.m_nPlainColumnBlack / 5;
    m_nReach = m_stave.m_nPlainColumnBlack + 4 * m_stave.m_nSpacing;
    return true;
}

StaveSample CRestRecognizer::LinesAt(int x) const {
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, m_stave);
    return lines;
}

bool CRestRecognizer::NearLine(int y, const StaveSample& lines) const {
    int nearest = m_nReach;
    for (int k = 0; k < 5; ++k) nearest = std::min(nearest, std::abs(y - lines.m_aY[k]));
    return nearest < 0.3 * Spacing();
}

void CRestRecognizer::ClearResults() {
    m_dWholeHalf = 0;
    m_bHangs = m_bSits = 0;
    m_dBlockHeight = m_dBlockWidth = m_dBlockFill = 0;
    m_quarter = {};
    m_eighth = {};
    m_sixteenth = {};
    m_thirtySecond = {};
    m_sixtyFourth = {};
    m_rcRestStem = m_rcFlagLow = m_rcFlagMid = m_rcFlagHigh = m_rcFlagThird = m_rcDashedStem = RECT{};
    m_aEighthTopRows = {};
}

bool CRestRecognizer::Classify(RECT& box, int staff, int& restClass, int& score) {
    restClass = 0;
    score = 0;
    ClearResults();
    RECT work = box;
    // Every profile of a box goes into the zone buffer: no side may be longer.
    const int limit = static_cast<int>(m_pProfile.size());
    work.bottom = std::min(work.bottom, work.top + limit);
    work.right = std::min(work.right, work.left + limit);
    if (!SetStave(work, staff)) return false;

    if (TestWholeHalf(work)) {
        restClass = m_bHangs ? kRestWhole : kRestHalf;
        return true;
    }
    RefineBox(work);
    RefineBox(work);
    TrimStaffColumns(work);
    // The dashes of a hairline stem (see DashedStemBelow) belong to the rest.
    m_rcDashedStem = DashedStemBelow(work);
    if (m_rcDashedStem.bottom > m_rcDashedStem.top) work.bottom = m_rcDashedStem.bottom;
    SetStave(work, staff);

    const StaveSample lines = LinesAt((work.left + work.right) / 2);
    const double s = Spacing();
    if (work.bottom < lines.m_aY[0] - 4 * s || work.top > lines.m_aY[4] + 4 * s) return false;
    if (m_nWidth >= m_nReach || m_nHeight <= s || m_nWidth <= 0.5 * s) return false;
    // A sixty-fourth rest's four flags and stem reach as far as the reach or
    // up to a spacing beyond it; only its own scorer sees a box that tall.
    const bool tall = m_nHeight >= m_nReach;
    if (tall && m_nHeight >= m_nReach + s) return false;

    struct Scorer {
        bool (CRestRecognizer::*score)(RECT&, int&);
        int cls;
    };
    for (const Scorer& scorer : {Scorer{&CRestRecognizer::ScoreEighth, kRestEighth},
                                 Scorer{&CRestRecognizer::ScoreSixteenth, kRestSixteenth},
                                 Scorer{&CRestRecognizer::ScoreThirtySecond, kRestThirtySecond},
                                 Scorer{&CRestRecognizer::ScoreSixtyFourth, kRestSixtyFourth},
                                 Scorer{&CRestRecognizer::ScoreQuarter, kRestQuarter}}) {
        if (tall && scorer.cls != kRestSixtyFourth) continue;
        RECT trial = work;
        SetStave(work, staff);
        if ((this->*scorer.score)(trial, score)) {
            restClass = scorer.cls;
            box = trial;
            return true;
        }
    }
    return false;
}

bool CRestRecognizer::TestWholeHalf(RECT box) {
    const double s = Spacing();
    if (box.bottom - box.top > 5 * s || box.bottom <= box.top || box.right <= box.left) return false;
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    m_bHangs = m_bSits = 0;
    const int c = (box.top + box.bottom) / 2;
    const int h = static_cast<int>(0.5 * s);
    const int t = (m_nThinUnit + 2) / 4;
    if (c - lines.m_aY[1] < h && c - lines.m_aY[1] > -t) m_bHangs = 1;
    if (lines.m_aY[2] - c < h && lines.m_aY[2] - c > -t) m_bSits = 1;

    // The block's columns are measured against the box's height without the
    // half-empty rows at its top and bottom (see below).
    RECT body = box;
    TrimSparseRows(body);
    const int height = body.bottom - body.top;
    for (;;) {
        const PixelRun run = ColumnRunAt(*m_pRuns, box.right, c);
        if (run.white || run.Length() <= 0.85 * height) break;
        ++box.right;
    }
    const int width = box.right - box.left;
    if (!m_bHangs && !m_bSits) {
        // A ledger line, or a staff line away from the usual places, touching the block.
        for (int d = static_cast<int>(-0.2 * s); d < 0.2 * s; ++d) {
            const PixelRun above = RowRunAt(*m_pRuns, box.left, box.top - d);
            if (!above.white && above.Length() > width + 0.5 * s) m_bHangs = 1;
            const PixelRun below = RowRunAt(*m_pRuns, box.left, box.bottom - 1 + d);
            if (!below.white && below.Length() > width + 0.5 * s) m_bSits = 1;
        }
        if (m_bHangs && m_bSits) return false;
    }
    // A speck on the line the block hangs from, the corner of a block turned
    // by a scanner, or a line stepping a row inside the block's columns is a
    // row at the box's top or bottom less than half black: no part of the
    // block, whose own rows are nearly full.
    TrimSparseRows(box);
    if (RunsOnPastRight(box)) return false;
    const BoxProfile rows = RowProfileInto(*m_pRuns, m_pProfile, box);
    if (rows.count <= 0 || width <= 0) return false;
    m_dBlockFill = static_cast<double>(rows.sum) / (static_cast<double>(rows.count) * width);
    m_dBlockHeight = rows.count / s;
    m_dBlockWidth = width / s;
    const auto term = [](double v, double low, double high, double ideal) {
        return v > low && v < high ? 1.0 - std::fabs(v - ideal) : 0.0;
    };
    // Engravers draw the block from 1.1 spaces wide (Bravura) to 1.5
    // (Emmentaler) and 1.9 (the jazz-style whole rest): any width between is
    // as good as any other; a narrower block (a head's middle) soon scores
    // nothing.
    const double widthScore = m_dBlockWidth > 0.923 && m_dBlockWidth < 1.96
                                  ? 1.0 - std::max({0.0, 4.0 * (1.05 - m_dBlockWidth), m_dBlockWidth - 1.9})
                                  : 0.0;
    m_dWholeHalf = (term(m_dBlockHeight, 0.44, 0.91, 0.65) + widthScore + term(m_dBlockFill, 0.89, 1.01, 1.0)) / 3.0;
    return m_dWholeHalf > 0.85 && (m_bHangs || m_bSits);
}

// Drops the box's top and bottom rows that are black over less than half
// its width.
void CRestRecognizer::TrimSparseRows(RECT& box) const {
    const auto sparse = [&](int y) { return 2 * RowBlackIn(*m_pRuns, y, box.left, box.right) < box.right - box.left; };
    while (box.bottom - box.top > 1 && sparse(box.top)) ++box.top;
    while (box.bottom - box.top > 1 && sparse(box.bottom - 1)) --box.bottom;
}

// Whether most of the box's rows that do not run on past its left edge (a
// line's) run on past its right edge by a quarter spacing: the end of a
// beam hanging from a line, its tapered rows dropped, whose rows go on where
// a rest's block stops.
bool CRestRecognizer::RunsOnPastRight(const RECT& box) const {
    const double s = Spacing();
    int body = 0, on = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const PixelRun run = RowRunAt(*m_pRuns, box.right - 1, y);
        if (run.white || run.start < box.left) continue;
        ++body;
        if (run.end > box.right + 0.25 * s) ++on;
    }
    return 2 * on > body;
}

void CRestRecognizer::RefineBox(RECT& box) {
    FitBoxVertically(box, box.left, box.right);
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const int c = static_cast<int>(0.3 * Spacing());
    const int* y = lines.m_aY;
    if (box.bottom <= y[0] - c || box.top >= y[4] + c) {
        WidenToClearColumns(box, box.top, box.bottom);
    } else {
        const int top = box.top, bottom = box.bottom;
        if (top < y[0]) WidenToClearColumns(box, top, y[0] - c);
        for (int k = 0; k < 4; ++k) WidenToClearColumns(box, std::max(top, y[k] + c), std::min(bottom, y[k + 1] - c));
        if (bottom > y[4]) WidenToClearColumns(box, y[4] + c, bottom);
    }
    ++box.left;
}

bool CRestRecognizer::IsClearColumn(int x, int y0, int y1) const { return ColumnWhiteOver(*m_pRuns, x, y0, y1); }

void CRestRecognizer::WidenToClearColumns(RECT& box, int y0, int y1) {
    if (y0 >= y1) return;
    const int origin = box.left;
    int x = box.right;
    while (x < origin + m_nReach && !IsClearColumn(x, y0, y1)) ++x;
    box.right = std::min(x, origin + m_nReach);
    x = box.left;
    while (x > origin - m_nReach && !IsClearColumn(x, y0, y1)) --x;
    box.left = std::max(x, origin - m_nReach);
}

void CRestRecognizer::FitBoxVertically(RECT& box, int xa, int xb) {
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const auto spanRun = [&](int y) {
        const PixelRun run = RowRunAt(*m_pRuns, xa, y);
        return std::pair{run, RunCovers(run, xa, xb)};
    };
    // Bottom up over rows that are white, or black only along a line.
    int e = box.bottom - 1;
    while (e > box.top) {
        const auto [run, covers] = spanRun(e);
        bool keep;
        if (covers) {
            keep = run.white || NearLine(e, lines);
        } else {
            const PixelRun above = RowRunAt(*m_pRuns, xa, e - 1);
            keep = RunCovers(above, box.left, box.right) && (above.white || NearLine(e, lines));
        }
        if (!keep) break;
        --e;
    }
    box.bottom = e + 1;
    int i = box.top;
    while (i < box.bottom - 1) {
        const PixelRun run = RowRunAt(*m_pRuns, xa, i);
        bool keep;
        if (RunCovers(run, box.left, box.right)) {
            keep = run.white || NearLine(i, lines);
        } else {
            const auto [below, covers] = spanRun(i + 1);
            keep = covers && (below.white || NearLine(i, lines));
        }
        if (!keep) break;
        ++i;
    }
    box.top = i;
    // Grow over the mixed rows just outside.
    int last = box.bottom - 1;
    for (int y = box.bottom; y < box.top + m_nReach; ++y) {
        if (spanRun(y).second) break;
        last = y;
    }
    box.bottom = last + 1;
    for (int y = box.top - 1; y > box.bottom - m_nReach; --y) {
        if (spanRun(y).second) break;
        box.top = y;
    }
}

bool CRestRecognizer::ColumnClearBetweenLines(int x, const RECT& box, const StaveSample& lines, int d,
                                              bool strokeTest) const {
    const int* y = lines.m_aY;
    const auto white = [&](int y0, int y1) { return y0 >= y1 || ColumnWhiteOver(*m_pRuns, x, y0, y1); };
    if (box.bottom <= y[0] - d || box.top >= y[4] + d) return white(box.top, box.bottom);
    if (box.top < y[0] && !white(box.top, y[0] - d)) return false;
    for (int k = 0; k < 4; ++k) {
        if (!white(std::max<int>(box.top, y[k] + d), std::min<int>(box.bottom, y[k + 1] - d))) return false;
        if (!strokeTest) continue;
        const bool upperInside = y[k] + d >= box.top && y[k] + d < box.bottom;
        if (upperInside && y[k + 1] - d <= box.bottom) {
            // A stroke crossing the line, not the line itself.
            const PixelRun run = ColumnRunAt(*m_pRuns, x, y[k + 1]);
            if (!run.white && run.Length() > 10) return false;
        }
    }
    if (box.bottom > y[4] && !white(y[4] + d, box.bottom)) return false;
    return true;
}

void CRestRecognizer::TrimStaffColumns(RECT& box) {
    const int d = static_cast<int>(0.35 * Spacing());
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    while (box.left < box.right && ColumnClearBetweenLines(box.left, box, lines, d, true)) ++box.left;
    while (box.right - 1 > box.left && ColumnClearBetweenLines(box.right - 1, box, lines, d, false)) --box.right;
}

}  // namespace lyr
