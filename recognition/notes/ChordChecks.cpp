// The checks a chord passes before it is kept: heads that contradict the
// stem's direction dropped, stems that cannot carry a chord refused, the
// stem clipped to its root head, and its marks found.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/LocRect.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
// Heads that do not fit the stem's direction are removed, then the stem is measured against the
// staff height and either refused with 1 or trimmed and searched for marks. Validate drives this:
// it drops heads before measuring, because the outermost sorted heads must be ones that stay.
// TestChordMarks follows the clipping, since it measures from the stem and head boxes, and
// DropMarksOnLedger follows it in turn, since TestChordMarks rebuilds the mark bits.
int CLocStem::DropInconsistentNotes(const int* protect) {
    if (m_nNotes <= 0) return 0;
    const int natural = m_bDown ? 0 : 1;  // m_bLeft of a head on the stem's natural side
    if (m_nNotes == 1) {
        if (m_notes[0].m_bLeft == natural) return 0;
        // A zero in protect shields the head at that index; a null protect shields none.
        if (protect && protect[0] == 0) return 0;
        RemoveNote(0);
        UpdateBounds(1);
        UpdateDirection();
        return 1;
    }
    SortNotes();
    std::array<bool, kNoteEntries> dropped{};
    const CLocNote* kept = nullptr;
    for (int k = 0; k < m_nNotes; ++k) {
        // From the root end: the lowest head of a stem up, the highest of a stem down.
        CLocNote* note = m_pSorted[static_cast<std::size_t>(m_bDown ? k : m_nNotes - 1 - k)];
        // protect and dropped go by position in m_notes, not by sorted order.
        const std::size_t at = static_cast<std::size_t>(note - m_notes.data());
        bool drop = false;
        if (!kept) {
            drop = note->m_bLeft != natural;
        } else if (note->m_nStep == kept->m_nStep) {
            drop = true;
        } else if (std::abs(note->m_nStep - kept->m_nStep) == 1) {
            // Neighbouring steps must sit on opposite sides. On an up stem, steps 130, 131, 132
            // with m_bLeft 1, 0, 1 all stay; with 1, 1, 1 head 131 goes, and 132 is then measured
            // against 130 and stays.
            drop = note->m_bLeft == kept->m_bLeft;
        } else {
            drop = note->m_bLeft != natural;
        }
        if (drop && protect && protect[at] == 0) drop = false;
        dropped[at] = drop;
        if (!drop) kept = note;
    }
    bool any = false;
    // Removal waits until the walk through m_pSorted is over, and runs downward so that entries
    // moved into a freed slot have been visited already.
    for (int i = m_nNotes - 1; i >= 0; --i) {
        if (!dropped[static_cast<std::size_t>(i)]) continue;
        RemoveNote(i);
        any = true;
    }
    if (!any) return 0;
    m_pSorted.fill(nullptr);
    UpdateBounds(1);
    UpdateDirection();
    return 1;
}

int CLocStem::DropMarksOnLedger(const RECT& ledger, const CStaveParams& params) {
    if (!(m_dwMarks & (kMarkTenutoAbove | kMarkTenutoBelow))) return 0;
    const int grow = (params.m_nStaffHeight + 5) / 10;
    const RECT wide{ledger.left, ledger.top - grow, ledger.right, ledger.bottom + grow};
    int result = 0;
    // Box 9 belongs to bit 0x200 and box 8 to 0x100; only the bit is cleared, the box keeps its
    // contents.
    if ((m_dwMarks & kMarkTenutoBelow) && RectsMeet(m_rcMarks[9], wide)) {
        m_dwMarks &= ~kMarkTenutoBelow;
        result = 1;
    }
    if ((m_dwMarks & kMarkTenutoAbove) && RectsMeet(m_rcMarks[8], wide)) {
        m_dwMarks &= ~kMarkTenutoAbove;
        result = 1;
    }
    return result;
}

int CLocStem::Validate(CStaveParams& params) {
    const int h = params.m_nStaffHeight;
    UpdateDirection();
    DropInconsistentNotes(nullptr);
    if (m_nNotes <= 0) return 1;
    bool filled = false, open = false;
    for (int i = 0; i < m_nNotes; ++i) (m_notes[static_cast<std::size_t>(i)].m_bBlack ? filled : open) = true;
    if (filled && open) RemoveNotesByKind(1);
    SortNotes();
    const RECT& top = m_pSorted[0]->m_rcHead;
    const RECT& bottom = m_pSorted[static_cast<std::size_t>(m_nNotes - 1)]->m_rcHead;
    const int height = m_rcStem.bottom - m_rcStem.top;
    // With h = 40 a stem under 30 rows must reach at least as far past the heads at its free end
    // as at its root.
    if (height < (3 * h + 2) / 4) {
        const int gapTop = top.top - m_rcStem.top, gapBottom = m_rcStem.bottom - bottom.bottom;
        if ((!m_bDown && gapTop < gapBottom) || (m_bDown && gapTop > gapBottom)) return 1;
    }
    if (m_nNotes == 1) {
        // A lone head needs a quarter staff of stem beyond it, 10 rows for h = 40.
        const int q = (h + 2) / 4;
        if (!m_bDown && top.top - m_rcStem.top < q) return 1;
        if (m_bDown && top.bottom > m_rcStem.bottom - q) return 1;
    }
    m_bFilled = filled ? 1 : 0;
    if (height <= (3 * h + 4) / 8) return 1;
    CountDots();
    if (m_nHooks > 0) {
        for (int i = m_nNotes - 1; i >= 0 && m_nNotes > 1; --i) {
            const CLocNote& note = m_notes[static_cast<std::size_t>(i)];
            if (!note.m_bBlack) continue;
            const RECT& head = note.m_rcHead;
            const int hh = head.bottom - head.top;
            RECT overlap{};
            // A black head mostly inside the hooks' box and near the free end is taken for part of
            // the hooks. For a head 10 rows high that means 6 shared rows and a gap under 15; the
            // last head is never removed.
            if (!IntersectRect(overlap, head, m_rcHooks) || 2 * (overlap.bottom - overlap.top) <= hh) continue;
            const bool nearFree = m_bDown ? 2 * (m_rcStem.bottom - head.bottom) < 3 * hh
                                          : 2 * (head.top - m_rcStem.top) < 3 * hh;
            if (nearFree) RemoveNote(i);
        }
        m_pSorted.fill(nullptr);
        UpdateBounds(1);
    }
    // The stem ends at its root head.
    if (!m_bDown && m_rcStem.bottom > m_rcHeads.bottom) m_rcStem.bottom = m_rcHeads.bottom;
    if (m_bDown && m_rcStem.top < m_rcHeads.top) m_rcStem.top = m_rcHeads.top;
    UpdateBounds(0);
    TestChordMarks(params);
    if ((m_dwMarks & (kMarkTenutoAbove | kMarkTenutoBelow)) && m_nLedgerLines > 0) DropMarksOnLedger(m_rcLedger, params);
    return 0;
}

}  // namespace lyr
