// A stem line that carries two voices split in two: the upper voice keeps
// the stem up, the lower voice gets a new stem down.

#include <algorithm>
#include <functional>
#include <vector>

#include "recognition/localizer/LocRect.h"
#include "recognition/notes/StemGap.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
// Two heads are the minimum. Beams at both ends settle it; otherwise heads are needed on both
// sides, with the stem reaching three eighths of the staff height past them both ways, 12 pixels
// for a height of 32.
int CLocStem::CanSplit(const CStaveParams& params) {
    if (m_nNotes <= 1) return 0;
    if (EndHasBeams(0) && EndHasBeams(1)) return 1;
    SortNotes();
    const int reach = 3 * params.m_nStaffHeight / 8;
    if (m_nLeftHeads > 0 && m_nRightHeads > 0 && m_rcHeads.top - m_rcStem.top >= reach &&
        m_rcStem.bottom - m_rcHeads.bottom >= reach)
        return 1;
    return 0;
}

// This stem keeps its top end and stops at y; `out` starts at outTop and takes over the beam end
// and part at the bottom. `moves` is called between removals, so it must not rely on positions in
// m_notes. Without `whole` a moved head is built anew from its step and box.
void CLocStem::SplitAt(CLocStem& out, int y, int outTop, const std::function<bool(const CLocNote&)>& moves,
                       bool whole) {
    out.Reset();
    out.m_bValid = 1;
    out.m_bShared = m_bShared;
    out.m_rcStem = out.m_rcChord = m_rcStem;
    out.m_rcStem.top = outTop;
    m_rcStem.bottom = y;
    out.m_ends[1] = m_ends[1];
    out.m_parts[1] = m_parts[1];
    m_ends[1] = CLocBeamEnd{};
    m_parts[1] = CLocStemPart{};
    for (int i = 0; i < m_nNotes;) {
        const CLocNote note = m_notes[static_cast<std::size_t>(i)];
        if (!moves(note)) {
            ++i;
            continue;
        }
        if (whole) {
            out.TakeNote() = note;
        } else {
            out.AddNote(note.m_nStep, note.m_rcHead);
        }
        // The next head moves into index i, so i does not advance after a removal.
        RemoveNote(i);
    }
    m_pSorted.fill(nullptr);
    if (m_nNotes > 0) UpdateHeadBounds();
    if (out.m_nNotes > 0) out.UpdateHeadBounds();
    m_bDown = 0;
    out.m_bDown = 1;
    SortNotes();
    out.SortNotes();
}

void CLocStem::SplitByGap(const AnalysisPage& runs, CLocStem& out, bool whole) {
    if (m_nNotes <= 0) return;
    std::vector<int> centres;
    for (int i = 0; i < m_nNotes; ++i) centres.push_back(RectCentreY(m_notes[static_cast<std::size_t>(i)].m_rcHead));
    std::sort(centres.begin(), centres.end());
    int y = 0, gapStart = -1, gapEnd = -1;
    if (FindStemGap(runs, 1, m_rcHeads.top, m_rcHeads.bottom, m_rcStem.left, m_rcStem.right, gapStart, gapEnd)) {
        y = (gapStart + gapEnd) / 2;
        // Heads centred below y move, so y is pulled in between the outermost centres; where these
        // differ, both stems get a head.
        if (centres.front() > y) y = centres.front() + 1;
        if (centres.back() <= y) y = centres.back() - 1;
    } else if (centres.size() == 2) {
        y = (centres[1] + 1 + centres[0]) / 2;
    } else {
        std::size_t at = 0;
        for (std::size_t k = 1; k + 1 < centres.size(); ++k)
            if (centres[k + 1] - centres[k] < centres[at + 1] - centres[at]) at = k;
        y = (centres[at] + centres[at + 1]) / 2;
    }
    SplitAt(out, y, y + 1, [y](const CLocNote& n) { return RectCentreY(n.m_rcHead) > y; }, whole);
}

void CLocStem::SplitAtGap(const AnalysisPage& runs, CLocStem& out) { SplitByGap(runs, out, false); }

// A mixture of filled and open heads decides first, then two heads on the same step, and last a
// gap in the stem. Moved heads keep their full data on these paths.
void CLocStem::SplitChord(const AnalysisPage& runs, CLocStem& out) {
    bool filled = false, open = false;
    for (int i = 0; i < m_nNotes; ++i) (m_notes[static_cast<std::size_t>(i)].m_bBlack ? filled : open) = true;
    if (filled && open) {
        SplitByKind(out);
        return;
    }
    for (int i = 0; i < m_nNotes; ++i) {
        for (int k = i + 1; k < m_nNotes; ++k) {
            const CLocNote& a = m_notes[static_cast<std::size_t>(i)];
            const CLocNote& b = m_notes[static_cast<std::size_t>(k)];
            if (a.m_nStep != b.m_nStep) continue;
            // A unison: the right-hand head of the pair belongs to the lower voice.
            const int sum = RectCentreY(a.m_rcHead) + RectCentreY(b.m_rcHead);
            const int y = (sum + 1) / 2;
            const CLocNote* right = a.m_bLeft ? &b : &a;
            // Copied out of the head because SplitAt removes entries from m_notes while the
            // predicate is in use, and `right` could then point at a different head.
            const int rightStep = right->m_nStep, rightLeft = right->m_rcHead.left;
            SplitAt(out, y, y + 1,
                    [&](const CLocNote& n) {
                        return RectCentreY(n.m_rcHead) > y || (n.m_nStep == rightStep && n.m_rcHead.left == rightLeft);
                    },
                    true);
            return;
        }
    }
    SplitByGap(runs, out, true);
}

void CLocStem::SplitAtStep(CLocStem& out, int step) {
    int y = 0;
    // The head on `step` stays, as its centre lies above its own bottom edge: rows 40 to 52 give y
    // = 52, so centre 46 stays and a head centred at 58 moves.
    for (int i = 0; i < m_nNotes; ++i)
        if (m_notes[static_cast<std::size_t>(i)].m_nStep == step) y = m_notes[static_cast<std::size_t>(i)].m_rcHead.bottom;
    SplitAt(out, y, y + 1, [y](const CLocNote& n) { return RectCentreY(n.m_rcHead) > y; }, false);
}

void CLocStem::SplitByKind(CLocStem& out) {
    int filledLeft = 0, filledRight = 0, openLeft = 0, openRight = 0, heights = 0;
    RECT filled{}, open{};
    for (int i = 0; i < m_nNotes; ++i) {
        const CLocNote& n = m_notes[static_cast<std::size_t>(i)];
        heights += n.m_rcHead.bottom - n.m_rcHead.top;
        if (n.m_bBlack) {
            (n.m_bLeft ? filledLeft : filledRight) += 1;
            UnionRect(filled, filled, n.m_rcHead);
        } else {
            (n.m_bLeft ? openLeft : openRight) += 1;
            UnionRect(open, open, n.m_rcHead);
        }
    }
    if (filledLeft + filledRight == 0 || openLeft + openRight == 0) return;
    const int m = (heights + m_nNotes / 2) / m_nNotes;
    bool filledDown = true;
    // Up stems carry heads on the left, down stems on the right. Filled heads stay up if none is
    // on the right or no open one is on the left; then the reverse is tried. Failing both, the
    // group reaching lower goes down, the filled one on a tie.
    if (filledRight == 0 || openLeft == 0) {
        filledDown = false;
    } else if (filledLeft == 0 || openRight == 0) {
        filledDown = true;
    } else {
        filledDown = filled.bottom >= open.bottom;
    }
    const RECT& stays = filledDown ? open : filled;
    const RECT& goes = filledDown ? filled : open;
    // The predicate compares this as an int, so m_bBlack must be exactly 0 or 1.
    const int goingBlack = filledDown ? 1 : 0;
    // Both stems end half a mean head height inside their outermost head: staying heads down to 60
    // and going heads from 50, with m = 12, give 54 and 56.
    SplitAt(out, stays.bottom - m / 2, goes.top + m / 2,
            [goingBlack](const CLocNote& n) { return n.m_bBlack == goingBlack; }, true);
}

}  // namespace lyr
