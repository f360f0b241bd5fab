// The tries of the head search: a head box on every staff line and space
// beside the stem that the stem spans, on each side of the stem.

#include "recognition/notes/HeadTries.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/StaffSteps.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kMaxLedgerCapacity = 20;

struct Position {
    int y = 0;
    int step = 0;
    bool found = false;  // a ledger line seen in the profile
    int thickness = 0;
};

// The band's row profile reduced to its line-like peaks: rows that are local
// maxima (a flat top keeps its middle row) covering most of the band's width.
class LinePeaks {
public:
    LinePeaks(const RECT& band, int top, int bottom, int stroke, CStaveParams& params)
        : m_nTop(top), m_nRows(std::max(bottom - top, 0)) {
        if (m_nRows == 0) return;
        m_pValues = reinterpret_cast<std::int16_t*>(params.GetTransferBuffer(4));
        m_pRuns = reinterpret_cast<std::int16_t*>(params.GetTransferBuffer(5));
        CShortRect box;
        box.Set(band.left, top, band.right, bottom);
        int mean = 0;
        ZoneRowProfile(params.PageRuns(), box, params.GetTransferBuffer(4), mean);
        const int width = band.right - band.left;
        // Every row of a run of rows more than half black gets the run's height.
        for (int r = 0; r < m_nRows;) {
            int e = r;
            while (e < m_nRows && m_pValues[e] > width / 2) ++e;
            for (int i = r; i < e; ++i) m_pRuns[i] = static_cast<std::int16_t>(e - r);
            if (e == r) m_pRuns[r++] = 0;
            else r = e;
        }
        // Peaks, marked in the second half of the run buffer.
        std::int16_t* peak = m_pRuns + m_nRows;
        std::fill_n(peak, m_nRows, static_cast<std::int16_t>(0));
        const int full = (5 * width + 3) / 6;
        const int thin = full - (width + 3) / 6;
        for (int r = 0; r < m_nRows;) {
            int e = r;
            while (e + 1 < m_nRows && m_pValues[e + 1] == m_pValues[r]) ++e;
            const int before = r > 0 ? m_pValues[r - 1] : 0;
            const int after = e + 1 < m_nRows ? m_pValues[e + 1] : 0;
            const int v = m_pValues[r];
            if (v > before && v > after) {
                const int m = (r + e) / 2;
                const int least = m_pRuns[m] < (2 * stroke + 6) / 5 ? thin : full;
                if (v >= least) peak[m] = 1;
            }
            r = e + 1;
        }
    }

    // The strongest peak in rows lo … hi; false when there is none.
    bool Best(int lo, int hi, int expected, int& y, int& thickness) const {
        bool found = false;
        for (int row = std::max(lo, m_nTop); row <= hi && row < m_nTop + m_nRows; ++row) {
            const int r = row - m_nTop;
            if (!m_pRuns[m_nRows + r]) continue;
            if (!found || m_pValues[r] > m_pValues[y - m_nTop] ||
                (m_pValues[r] == m_pValues[y - m_nTop] && std::abs(row - expected) < std::abs(y - expected))) {
                y = row;
                thickness = m_pRuns[r];
                found = true;
            }
        }
        return found;
    }

private:
    int m_nTop;
    int m_nRows;
    std::int16_t* m_pValues = nullptr;
    std::int16_t* m_pRuns = nullptr;
};

}  // namespace

int ScanLinePositions(const RECT& band, const StaveSample& lines, int* positions, int& count, int& topStep,
                      RECT& ledgers, int capacity, const RECT& beams, CStaveParams& params) {
    count = 0;
    topStep = 0;
    SetRectEmpty(ledgers);
    const int y1 = lines.m_aY[0];
    const int y5 = lines.m_aY[4];
    const int sp = (y5 - y1 + 2) / 4;
    if (band.right - band.left < 4 || band.bottom - band.top < 4 || sp < 2) return 0;
    const int quarter = (y5 - y1 + 2) / 16;
    // The profile reaches the staff's outer lines even when the band does not.
    const int top = std::max(std::min<int>(band.top, y5 + quarter), 0);
    const int bottom = std::min(std::max<int>(band.bottom, y1 - quarter), PageHeightOf(params));
    const LinePeaks peaks(band, top, bottom, LineStrokeOf(params), params);

    Position above[kLinePositions], staff[5], below[kLinePositions];
    int nAbove = 0, nStaff = 0, nBelow = 0;
    // Ledger positions upward from the top line and downward from the bottom
    // line, each walk ending at the first position outside the band, which
    // is not kept (unlike the staff lines, where the first line past the
    // band's bottom is still taken).
    for (int prev = y1, step = 138; nAbove < kLinePositions; step += 2) {
        Position p{prev - sp, step, false, 0};
        p.found = peaks.Best(prev - (4 * sp) / 3 - 1, prev - ((3 * sp + 2) / 4 - 1), prev - sp, p.y, p.thickness);
        if (p.y < band.top || p.y < 0) break;
        above[nAbove++] = p;
        prev = p.y;
    }
    for (int line = 0; line < 5; ++line) {
        const int y = lines.m_aY[line];
        if (y >= band.top) staff[nStaff++] = Position{y, 136 - 2 * line, false, 0};
        if (y > std::min<int>(y5 + 2, band.bottom - 1)) break;
    }
    for (int prev = y5, step = 126; nBelow < kLinePositions; step -= 2) {
        Position p{prev + sp, step, false, 0};
        p.found = peaks.Best(prev + ((3 * sp + 2) / 4 - 1), prev + (4 * sp) / 3 + 1, prev + sp, p.y, p.thickness);
        if (p.y > band.bottom) break;
        below[nBelow++] = p;
        prev = p.y;
    }

    int found = 0;
    const auto record = [&](const Position& p) {
        if (p.found && (p.y < beams.top || p.y > beams.bottom)) {
            ++found;
            const int h = std::max(p.thickness, 1);
            RECT line{band.left, p.y - h / 2, band.right, p.y - h / 2 + h};
            UnionRect(ledgers, ledgers, line);
        }
        if (count >= capacity) return;
        if (count == 0) topStep = p.step;
        positions[count++] = p.y;
    };
    for (int i = nAbove - 1; i >= 0; --i) record(above[i]);
    for (int i = 0; i < nStaff; ++i) record(staff[i]);
    for (int i = 0; i < nBelow; ++i) record(below[i]);
    return found;
}

int CountLedgerLinesBesideHead(int step, const RECT& box, const StaveSample& lines, CStaveParams& params) {
    if (step >= 128 && step <= 136) return 0;
    const bool above = step > 136;
    const double spacing = LineSpacingOf(params);
    const int widen = static_cast<int>(0.1 * (box.right - box.left));
    RECT band{box.left - widen, box.top, box.right + widen, box.bottom};
    if (above) {
        band.bottom = static_cast<int>(lines.m_aY[0] - 0.5 * spacing);
        band.top += static_cast<int>(0.3 * spacing);
    } else {
        band.top = static_cast<int>(lines.m_aY[4] + 0.5 * spacing);
        band.bottom -= static_cast<int>(0.3 * spacing);
    }
    int positions[kLinePositions] = {};
    int count = 0, topStep = 0;
    RECT ledgers{};
    const int capacity = std::min(LedgerLinesForStep(step) + 2, kMaxLedgerCapacity);
    const int found = ScanLinePositions(band, lines, positions, count, topStep, ledgers, capacity, RECT{}, params);
    if (found == 0) return 0;
    // A ledger position off the staff counts where a row within a line's
    // thickness of it runs black through the head's middle column past both
    // of the head's sides.
    const AnalysisPage& runs = params.PageRuns();
    const int x = (box.left + box.right) / 2;
    const int reach = std::max(1, LineStrokeOf(params));
    int past = 0;
    for (int i = 0; i < count; ++i) {
        const int y = positions[i];
        if (y > lines.m_aY[0] - spacing / 2 && y < lines.m_aY[4] + spacing / 2) continue;
        bool wide = false;
        for (int row = std::max(y - reach, 0); row <= y + reach && row < PageHeightOf(params) && !wide; ++row) {
            const PixelRun run = RowRunAt(runs, x, row);
            wide = !run.white && run.start < box.left && run.end > box.right;
        }
        if (wide) ++past;
    }
    return std::min(found, past);
}

int CLocStem::PlanHeadTries(CStaveParams& params) {
    m_nTries = 0;
    if (!params.m_pStave) return 0;
    StaveSample lines;
    lines.m_nX = (m_rcStem.left + 1 + m_rcStem.right) / 2;
    StaveLinesAtX(lines, *params.m_pStave);
    const int y1 = lines.m_aY[0];
    const int y5 = lines.m_aY[4];
    const int w = params.m_nHeadWidthA * 9 / 8;
    const int hh = (y5 - y1 + 2) / 4 - 2;  // the expected head height
    if (!(w > 2 && hh > 2)) return 0;
    const int pageWidth = PageWidthOf(params);
    const int pageHeight = PageHeightOf(params);

    const int e = (params.m_nStaffHeight + 4) / 8;
    int yTop = std::max(m_rcStem.top - e, 0);
    int yBottom = std::min(m_rcStem.bottom + e, pageHeight - 1);

    // The rows of the beams at the stem's ends (inverted while there are none).
    RECT beams{m_rcStem.left, yBottom, m_rcStem.right, yTop};
    for (int end = 0; end < 2; ++end) {
        const CLocBeamEnd& be = m_ends[static_cast<std::size_t>(end)];
        for (const auto& [count, inner] : {std::pair{be.m_nBeamsLeft, be.m_yInnerLeft},
                                           std::pair{be.m_nBeamsRight, be.m_yInnerRight}}) {
            if (count <= 0) continue;
            beams.top = std::min<int>(beams.top, end == 0 ? be.m_yOuter : inner);
            beams.bottom = std::max<int>(beams.bottom, end == 0 ? inner : be.m_yOuter);
        }
    }

    // The line positions of the side with more ledger lines.
    const int xc = (m_rcStem.left + m_rcStem.right) / 2;
    const RECT band1{std::max(xc - (5 * w + 2) / 4 + 1, 0), yTop, std::min(xc + (w + 2) / 4 - 2, pageWidth - 1),
                     yBottom};
    const RECT band2{std::max(xc - (w + 2) / 4, 0), yTop, std::min(xc + (5 * w + 2) / 4, pageWidth - 1), yBottom};
    int p1[kLinePositions], p2[kLinePositions];
    int n1 = 0, n2 = 0, top1 = 0, top2 = 0;
    RECT ledger1{}, ledger2{};
    const int l1 = ScanLinePositions(band1, lines, p1, n1, top1, ledger1, kLinePositions, beams, params);
    const int l2 = ScanLinePositions(band2, lines, p2, n2, top2, ledger2, kLinePositions, beams, params);
    const bool first = l1 > l2 || (l1 == l2 && n1 <= n2);
    m_nLedgerLines = first ? l1 : l2;
    m_rcLedger = first ? ledger1 : ledger2;
    const int* p = first ? p1 : p2;
    const int n = first ? n1 : n2;
    const int topStep = first ? top1 : top2;

    // No try inside the beams: the range starts half a beam below their inner edge.
    for (int end = 0; end < 2; ++end) {
        const CLocBeamEnd& be = m_ends[static_cast<std::size_t>(end)];
        for (const auto& [count, inner] : {std::pair{be.m_nBeamsLeft, be.m_yInnerLeft},
                                           std::pair{be.m_nBeamsRight, be.m_yInnerRight}}) {
            if (count <= 0) continue;
            if (end == 0) yTop = std::max(yTop, inner + be.m_nThickness / 2);
            else yBottom = std::min(yBottom, inner + be.m_nThickness / 2);
        }
    }

    const int sp = (y5 - y1) / 4;
    const auto spacingAfter = [&](int i) { return i + 1 < n ? p[i + 1] - p[i] : (i > 0 ? p[i] - p[i - 1] : sp); };
    try {
        for (int side = 0; side < 2; ++side) {
            const int xl = side == 0 ? std::max(m_rcStem.left - w, 0) : m_rcStem.right;
            const int xr = side == 0 ? m_rcStem.left : std::min(m_rcStem.right + w, pageWidth);
            // A try centred on y; false when the box would reach the page bottom.
            const auto add = [&](int y, int height, int step) {
                const int top = y - height / 2;
                if (top + height >= pageHeight) return false;
                AddTry(RECT{xl, top, xr, top + height}, step, side);
                return true;
            };
            int step = topStep;
            int i = 0;
            for (; i < n && p[i] < yTop; ++i) step -= 2;
            if (i >= n) continue;
            int y = p[i];
            int height = (7 * spacingAfter(i) + 4) / 8;
            bool onLine = true;
            if (yTop < p[i] - (3 * sp) / 4) {
                // The space above the first position in range.
                const int s = i > 0 ? p[i] - p[i - 1] : sp;
                if (!add(p[i] - s / 2, i > 0 ? s - 2 : hh, step + 1)) continue;
            } else if (p[i] - sp / 4 <= yTop) {
                // The range starts on the line itself: begin in the space below it.
                const int s = spacingAfter(i);
                --step;
                height = (7 * s + 4) / 8;
                y = p[i] + s / 2;
                onLine = false;
            }
            while (y < yBottom - height / 4 && add(y, height, step)) {
                --step;
                if (onLine) {
                    if (i + 1 >= n) break;
                    y = p[i] + (p[i + 1] - p[i]) / 2;
                    onLine = false;
                } else {
                    if (++i >= n) break;
                    y = p[i];
                    height = (7 * spacingAfter(i) + 4) / 8;
                    onLine = true;
                }
            }
        }
    } catch (const CLocExc_NoEmptyNoteTry&) {
        // Planning ends with the tries made so far.
    }
    return m_nTries;
}

}  // namespace lyr
