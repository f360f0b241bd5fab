// The augmentation dots of a chord: per head the dots right of the chord at
// the head's height, then one dot count for the whole chord.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WorkBuffers.h"

namespace lyr {
namespace {

// A dot stands free of strokes: no column of its box is part of a vertical
// run half as long again as the largest dot. The blob test takes for a dot
// a part of the next chord's accidental where a stroke meets a crossbar or
// a bowl (a natural's lower end, a flat's bowl at its stem).
bool StandsFreeOfStrokes(const AnalysisPage& runs, const RECT& dot, int maxSize) {
    for (int x = dot.left; x <= dot.right; ++x) {
        for (const int y : {dot.top, dot.bottom - 1}) {
            const PixelRun run = ColumnRunAt(runs, x, y);
            if (!run.white && 2 * run.Length() > 3 * maxSize) return false;
        }
    }
    return true;
}

// A small dot found only by taking rows of two pixels is kept when it is
// round (about as wide as high, three pixels or more one way) and stands
// where a dot of its head stands: at the head's middle for a head in a
// space, half a head higher or lower for a head on a line. A turned page
// leaves two-pixel bits of lines and stems beside heads that pass the blob
// test but not this.
bool SmallDotStandsBesideHead(const RECT& dot, const RECT& head, bool onLine) {
    // The dot search's box holds its last column and not its last row.
    const int w = dot.right - dot.left + 1, h = dot.bottom - dot.top;
    if (std::min(w, h) < 2 || std::max(w, h) < 3 || std::abs(w - h) > 1) return false;
    const int hh = head.bottom - head.top;
    const int off = std::abs((dot.top + dot.bottom) - (head.top + head.bottom)) / 2;
    const int want = onLine ? hh / 2 : 0;
    return std::abs(off - want) <= hh / 4;
}

}  // namespace

std::span<std::int16_t> WorkBuffer(const CStaveParams& params, int i) {
    return {reinterpret_cast<std::int16_t*>(params.GetTransferBuffer(i)),
            static_cast<std::size_t>(4 * std::max(page_units::PageW(params.PageRuns().rowRuns),
                                                  page_units::PageH(params.PageRuns().rowRuns)))};
}

void CLocStem::FindDots(CStaveParams& params) {
    try {
        const int b = m_bFilled ? params.m_nHeadWidthA : params.m_nHeadWidthB;
        const int f = b / 5, maxSize = 3 * b / 5 + 1, width = 3 * b / 2;
        // Where a dot is only two pixels across (PMX's at 200 dpi: rows of
        // 2, 3 and 2), a row of two may be part of it.
        const bool smallDots = f <= 2;
        if (f < 1 || m_nNotes <= 0 || !params.m_pStave) return;
        SortNotes();
        const std::span<std::int16_t> rows = WorkBuffer(params, 4), edges = WorkBuffer(params, 5);
        int yLimit = m_rcHeads.top - SizeUnit();
        for (int i = 0; i < m_nNotes; ++i) {
            CLocNote* note = m_pSorted[static_cast<std::size_t>(i)];
            if (!note) continue;
            const RECT& head = note->m_rcHead;
            const int hh = head.bottom - head.top;
            int top = head.top, bottom = head.bottom;
            if (note->OnLine()) {
                top -= hh / 2;
                bottom += hh / 2;
            } else if (note->Above134()) {
                top -= hh / 2;
            } else if (note->Below128()) {
                bottom += hh / 2;
            }
            top = std::max(top, yLimit);
            bottom = std::max(bottom, yLimit);
            // Dots stand right of the heads and of an up stem: a stem that a
            // turned page thickens reaches past the heads' right edge, and
            // with its columns in the band the dot beside it was not found.
            int left = std::max<int>(m_rcHeads.right, m_rcStem.right) + f;
            RECT dots{};
            int count = 0;
            for (; count < 3; ++count) {
                CShortRect band{}, found{};
                band.Set(left, top, left + width, bottom);
                bool small = false;
                if (FindCompactBlob(params.PageRuns(), band, rows, edges, f, maxSize, f, found, true) == 0) {
                    if (!smallDots ||
                        FindCompactBlob(params.PageRuns(), band, rows, edges, f, maxSize, f, found, true, 2) == 0)
                        break;
                    small = true;
                }
                RECT r{};
                found.ToRect(&r);
                if (small && !SmallDotStandsBesideHead(r, head, note->OnLine())) break;
                if (!StandsFreeOfStrokes(params.PageRuns(), r, maxSize)) break;
                if (count == 0) {
                    dots = r;
                } else {
                    UnionRect(dots, dots, r);
                }
                left = r.right + 1;
            }
            if (count > 0) {
                note->SetDots(count, dots);
                yLimit = dots.bottom;
            }
        }
    } catch (const CLocExc&) {
        // The dots found so far stay.
    }
    CountDots();
}

void CLocStem::CountDots() {
    std::array<int, 4> heads{};
    for (int i = 0; i < m_nNotes; ++i) {
        const int c = std::clamp(m_notes[static_cast<std::size_t>(i)].m_nDotCount, 0, 3);
        ++heads[static_cast<std::size_t>(c)];
    }
    int best = 0;
    for (int c = 1; c < 4; ++c) {
        if (heads[static_cast<std::size_t>(c)] > heads[static_cast<std::size_t>(best)]) best = c;
    }
    m_nDots = best;
    if (best == 0) return;
    int right = m_rcHeads.right;
    for (int i = 0; i < m_nNotes; ++i) {
        const CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        if (note.m_nDotCount == best) right = std::max(right, static_cast<int>(note.m_rcDots.right));
    }
    m_xDotsRight = right;
    m_rcChord.right = std::max(m_rcChord.right, static_cast<decltype(m_rcChord.right)>(right));
}

int CLocStem::TrimDots(const RECT& rect) {
    if (m_nDots == 0) return 0;
    bool changed = false;
    for (int i = 0; i < m_nNotes; ++i) {
        CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        if (note.m_nDotCount == 0) continue;
        RECT overlap{};
        if (!IntersectRect(overlap, note.m_rcDots, rect)) continue;
        const int dotsWidth = note.m_rcDots.right - note.m_rcDots.left;
        const int overlapWidth = overlap.right - overlap.left;
        if (note.m_nDotCount == 1 || 4 * overlapWidth > 3 * dotsWidth + 2) {
            note.SetDots(0, RECT{});
            changed = true;
            continue;
        }
        // The part of the dots box left or right of rect remains.
        RECT rest = note.m_rcDots;
        if (overlap.left > rest.left) {
            rest.right = overlap.left;
        } else {
            rest.left = overlap.right;
        }
        const int w = rest.right - rest.left, h = rest.bottom - rest.top;
        const int count = h > 0 ? ((w + h / 4) / ((h + 1) / 2) + 2) / 3 : 0;
        note.SetDots(std::min(count, note.m_nDotCount), rest);
        changed = true;
    }
    if (!changed) return 0;
    m_nDots = 0;
    CountDots();
    return 1;
}

}  // namespace lyr
