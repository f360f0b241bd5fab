#include "recognition/analysis/GapSegments.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineCandidateTests.h"
#include "recognition/analysis/SolidShapeHook.h"

namespace lyr {

namespace {

// The y of line `line` (0 top … 4 bottom) of stave i of the table at x; 0
// for a stave outside the table.
int LineOfStaveAt(const PageStaveTable& table, int stave, int x, int line) {
    StaveSample lines{x, {}};
    if (stave >= 0 && stave < kMaxPageStaves) StaveLinesAtX(lines, table.m_aEntries[stave]);
    return lines.m_aY[line];
}

}  // namespace

int TestStaveConnection(const PageStaveEntry& entry, const CShortRect& area, int s, std::span<std::int16_t> profile,
                        const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const int S = entry.m_nSpacing;
    const int T = entry.m_nPlainColumnBlack;
    const CShortRect box = PageBox(area.left, area.top, area.right, area.bottom);
    const int n = box.right - box.left;
    if (n <= 0 || box.bottom <= box.top || profile.size() < static_cast<std::size_t>(n)) return 0;

    // The bar at the box's longest column, grown down to the mid level.
    const ProfileStats all = ColumnProfile(box, profile, runs);
    ProfileRun run;
    if (!CentreSearch(profile, n, all.max, n, 0, false, run)) {
        // The search gives up once one side is exhausted; the longest column
        // is then the first one of that length.
        const auto first = std::find(profile.begin(), profile.begin() + n, static_cast<std::int16_t>(all.max));
        run.e = static_cast<int>(first - profile.begin());
        run.f = run.e + 1;
    }
    GrowRun(profile, n, (all.max + all.mean + 1) / 2, run);
    const int barLeft = box.left + run.e;  // the bar's columns
    const int barRight = box.left + run.f;
    const int leftEdge = run.e > 0 ? barLeft - 1 : box.left;  // the first columns below the level
    const int rightEdge = barRight;

    // A bar at either end of the stave joins the staves.
    const int h = 2 * u + u / 2;
    for (const int v : {leftEdge, rightEdge, (leftEdge + rightEdge + 1) / 2}) {
        if (std::abs(v - entry.m_nRightX) < h || std::abs(v - entry.m_nLeftX) < u + u / 2) return 1;
    }

    // Both sides dark.
    const int Lm = ColumnProfile(barLeft - 2 * u, box.top + u, barLeft, box.bottom - u, profile, runs).min;
    const int Rm = ColumnProfile(barRight, box.top + u, barRight + 2 * u, box.bottom - u, profile, runs).min;
    const int darker = std::max(Lm, Rm);
    const int d = std::abs(Lm - Rm);
    if (darker > std::max(T, S) + u && d > (u + 1) / 2) return darker >= S + (S + 2) / 4 ? -1 : -2;

    // One side darker.
    if (d >= std::max(u, std::min(Lm, Rm)) && std::abs(rightEdge - entry.m_nRightX) < 2 * u) {
        const int bar = ColumnProfile(barLeft - u / 2, box.top, barRight + u / 2, box.bottom, profile, runs).max;
        return bar > S + S / 2 + s ? 1 : 0;
    }
    if (d > u + u / 2 && darker > S - d / 4 - u) return 0;

    // In both halves the bar stands out of even sides.
    const int middle = (box.top + box.bottom) / 2;
    for (const auto& [from, to] : {std::pair{static_cast<int>(box.top), middle}, std::pair{middle, static_cast<int>(box.bottom)}}) {
        const int l = ColumnProfile(barLeft - 4 * u, from, barLeft, to, profile, runs).min;
        const int b = ColumnProfile(barLeft, from, barRight, to, profile, runs).max;
        const int r = ColumnProfile(barRight, from, barRight + 4 * u, to, profile, runs).min;
        if (std::abs(l - r) > S / 2 || b - std::max(l, r) <= S / 2) return 0;
    }
    return 1;
}

int ClassifyGapSegment(const PageStaveTable& table, const BarSegmentList& list, int j, int S, BarlineRecord& record,
                       std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int lower = table.m_nCurrent;
    if (lower < 1 || lower >= kMaxPageStaves || !list.Has(j)) return kGapNone;
    const PageStaveEntry& lowerStave = table.m_aEntries[lower];
    const PageStaveEntry& upperStave = table.m_aEntries[lower - 1];
    const int u = AnalysisUnit();
    const int x = list.X(j);
    const int end = x + list.Width(j);

    // The window over the free gap at x.
    const ColumnRange columns = CandidateWindowColumns(list, j, S);
    const CShortRect window =
        PageBox(columns.first, LineOfStaveAt(table, lower - 1, x, 4) + u, columns.second,
                LineOfStaveAt(table, lower, x, 0) - u);

    // A segment standing alone must connect the staves.
    const bool freeBefore = !list.Has(j - 2) || x - list.End(j - 2) >= 3;
    const bool freeAfter = !list.Has(j + 2) || list.X(j + 2) - end >= 3;
    if (freeBefore && freeAfter &&
        TestStaveConnection(lowerStave, window, (S + upperStave.m_nSpacing) / 2, profile, runs) <= 0) {
        return kGapNone;
    }

    // The window's profile.
    const ProfileStats w = ColumnProfile(window, profile, runs);
    if (BoxHoldsSolidShape(runs, window) != 0) return kGapNone;
    const int m = w.min, L = w.max, a = w.mean;
    const int G = window.bottom - window.top;
    if (L < G / 4 || L / 2 < m || (2 * m < a && a > 3 * L / 4)) return kGapNone;
    if (AnalysisDpi() > 192 && L < G / 2 + G / 8) return kGapNone;

    const int n = window.right - window.left;
    const auto at = [&](int column) { return ProfileAt(profile, n, column - window.left); };
    int result = kGapNone;
    if (G - L < G / 4) {
        // A bar spanning the gap; its width at half its length.
        int width = 0;
        for (int c = x + 1; c < window.right && at(c) > L / 2; ++c) ++width;
        for (int c = x; c >= window.left && at(c) > L / 2; --c) ++width;
        const int g = u <= 1 ? 4 : 2 * u;
        if (width <= g) {
            result = kGapThinBar;
        } else if (width <= std::max(u, 3) + 2 * g) {
            result = kGapThickBar;
        }
    } else {
        // A shorter bar: its walked width, dark columns and core columns.
        if (L < 6 * u) return kGapNone;
        int walked = 0, dark = 0, core = 0;
        const auto walk = [&](int c, int step) {
            for (; c >= window.left && c < window.right; c += step) {
                const int v = at(c);
                if (v <= 2 * u) break;
                ++walked;
                if (v > L - 2 * u) {
                    ++dark;
                    ++core;
                } else if (v > L / 2) {
                    ++dark;
                }
            }
        };
        walk(x + 1, 1);
        walk(x, -1);
        const bool wide = end - x > 4 * u;
        if (walked - core > u || std::abs(core - dark) + std::abs(dark - walked) + std::abs(core - walked) > 2 * u) {
            result = kGapBlob;
        } else if (core > 2 * u) {
            const bool bar = dark > 2 * u && walked > 2 * u && core <= 4 * u && dark <= 4 * u && walked <= 4 * u;
            result = bar ? kGapThinBar + (wide ? 1 : 0) : kGapOther;
        } else {
            result = dark <= 2 * u && walked <= 2 * u ? kGapShortBar + (wide ? 2 : 0) : kGapOther;
        }
        // It reaches one of the staves (this reuses the profile buffer, so
        // it comes last); a stroke free of both, as the hook of an ending's
        // bracket above the lower stave, joins nothing. A stroke that
        // reaches a stave runs through the band next to it; a scanner's
        // speck there is no more than a few pixels of a column.
        const int reach = 2 * u;
        const int speck = reach / 2;
        if (ColumnProfile(PageBox(x, window.top, end, window.top + reach), profile, runs).max <= speck &&
            ColumnProfile(PageBox(x, window.bottom - reach, end, window.bottom), profile, runs).max <= speck)
            return kGapNone;
    }
    if (result != kGapNone) {
        record.m_nLeft = static_cast<std::int16_t>(x);
        record.m_nTop = window.top;
        record.m_nRight = static_cast<std::int16_t>(end);
        record.m_nBottom = static_cast<std::int16_t>(window.top + L);
    }
    return result;
}

}  // namespace lyr
