// The note entries of one stem and the boxes and direction derived from them.

#include <algorithm>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

void CLocNote::Init(int step, const RECT& head) {
    Reset();
    m_bKeep = 1;
    m_rcHead = head;
    m_nStep = step;
}

void CLocNote::SetSign(int code, const RECT& box, int taken) {
    m_nSign = code;
    m_rcSign = box;
    m_bSignTaken = taken;
}

void CLocNote::ClearSign() {
    SetRectEmpty(m_rcSign);
    m_nSign = -1;
    m_bSignTaken = 0;
}

// Answers -1 and keeps this note's own sign when the other has none. The taken flag is not copied.
int CLocNote::CopySignFrom(const CLocNote& other) {
    if (other.m_nSign == -1) return -1;
    m_nSign = other.m_nSign;
    m_rcSign = other.m_rcSign;
    return m_nSign;
}

void CLocNote::SetDots(int count, const RECT& box) {
    m_nDotCount = count;
    m_rcDots = box;
}

// The limit is the size of the array, not the number of notes taken, so an entry beyond m_nNotes
// can be reached.
CLocNote& CLocStem::GetNote(int i) {
    if (i < 0 || i >= kNoteEntries) throw CLocExc_BadNumNote(i);
    return m_notes[static_cast<std::size_t>(i)];
}

// The entry is handed out as it stands; AddNote clears it through Init.
CLocNote& CLocStem::TakeNote() {
    if (m_nNotes < 0 || m_nNotes >= kNotesTaken) throw CLocExc_NoEmptyNote();
    return m_notes[static_cast<std::size_t>(m_nNotes++)];
}

int CLocStem::ReleaseNote() {
    if (m_nNotes <= 0) throw CLocExc_NoTakenNote();
    return --m_nNotes;
}

// Heads, stem and chord all become the union of the heads added so far, so a stem box set earlier
// is lost. The first head replaces the chord box instead of joining it, which keeps old bounds
// out.
CLocNote& CLocStem::AddNote(int step, const RECT& head) {
    CLocNote& note = TakeNote();
    note.Init(step, head);
    m_bAddedNotes = 1;
    if (m_nNotes == 1) {
        m_rcChord = head;
    } else {
        UnionRect(m_rcChord, m_rcChord, head);
    }
    m_rcHeads = m_rcStem = m_rcChord;
    m_bValid = 1;
    return note;
}

void CLocStem::AddTry(const RECT& box, int step, int side) {
    if (m_nTries < 0 || m_nTries >= kHeadTries) throw CLocExc_NoEmptyNoteTry();
    m_tries[static_cast<std::size_t>(m_nTries++)] = CLocHeadTry{box, side, step};
}

// Later notes move down one slot: removing entry 1 of 4 shifts 2 and 3 to 1 and 2 and resets slot
// 3. Pointers in m_pSorted and references held by callers then name other notes, and the boxes are
// not updated, so callers must see to both.
void CLocStem::RemoveEntry(int i) {
    CLocNote& gone = m_notes[static_cast<std::size_t>(i)];
    int& sideCount = gone.m_bLeft ? m_nLeftHeads : m_nRightHeads;
    if (sideCount > 0) --sideCount;
    std::move(m_notes.begin() + i + 1, m_notes.begin() + m_nNotes, m_notes.begin() + i);
    --m_nNotes;
    m_notes[static_cast<std::size_t>(m_nNotes)].Reset();
}

void CLocStem::RemoveNote(int i) {
    if (i < 0 || i >= m_nNotes) throw CLocExc_BadNumNote(i);
    RemoveEntry(i);
}

void CLocStem::RemoveNotesByKind(int open) {
    const int black = open ? 0 : 1;
    bool removed = false;
    // Backwards, because RemoveEntry shifts the later notes into the freed slot.
    for (int i = m_nNotes - 1; i >= 0; --i) {
        if (m_notes[static_cast<std::size_t>(i)].m_bBlack == black) {
            RemoveEntry(i);
            removed = true;
        }
    }
    if (removed) UpdateBounds(1);
}

// Relies on current side counts, since a count of 0 returns before any note is looked at.
void CLocStem::RemoveSide(int side) {
    int& sideCount = side == 0 ? m_nLeftHeads : m_nRightHeads;
    if (sideCount == 0) return;
    const int leftKept = side == 0 ? 0 : 1;
    int kept = 0;
    for (int i = 0; i < m_nNotes; ++i) {
        if (m_notes[static_cast<std::size_t>(i)].m_bLeft == leftKept)
            m_notes[static_cast<std::size_t>(kept++)] = m_notes[static_cast<std::size_t>(i)];
    }
    for (int i = kept; i < m_nNotes; ++i) m_notes[static_cast<std::size_t>(i)].Reset();
    m_nNotes = kept;
    sideCount = 0;
    m_pSorted.fill(nullptr);
    // The pointers are rebuilt in array order, which is not a sort by step.
    for (int i = 0; i < kept; ++i) m_pSorted[static_cast<std::size_t>(i)] = &m_notes[static_cast<std::size_t>(i)];
    if (kept > 0) {
        UpdateHeadBounds();
    } else {
        // UpdateHeadBounds returns early without notes, so the head boxes have to be emptied here
        // before the chord is rebuilt.
        SetRectEmpty(m_rcHeads);
        SetRectEmpty(m_rcHeadsSigns);
    }
    UpdateBounds(0);
}

// Answers 1 only when a head was removed, not when the stem was merely shortened.
int CLocStem::ClipStem(int yTop, int yBottom) {
    bool changed = false;
    if (m_rcStem.top < yTop) {
        m_rcStem.top = yTop;
        changed = true;
    }
    if (m_rcStem.bottom > yBottom) {
        m_rcStem.bottom = yBottom;
        changed = true;
    }
    if (!changed || m_nNotes == 0) return 0;
    bool removed = false;
    for (int i = m_nNotes - 1; i >= 0; --i) {
        const RECT& head = m_notes[static_cast<std::size_t>(i)].m_rcHead;
        // A head must overlap the stem by more than about a sixth of its height. A head from 40 to
        // 55 has d = 3, so it goes when the stem ends at 43 and stays when it ends at 44.
        const int d = (head.bottom - head.top + 3) / 6;
        if (head.top + d >= m_rcStem.bottom || m_rcStem.top >= head.bottom - d) {
            RemoveEntry(i);
            removed = true;
        }
    }
    if (removed && m_nNotes > 0) UpdateBounds(1);
    return removed ? 1 : 0;
}

// Merges the two sides from the highest step down, the right head first on equal steps: left 5, 1
// and right 5, 3 give right 5, left 5, right 3, left 1. Each side must already be stored in
// falling step order, as it is not sorted here. The side counts are recounted on the way.
void CLocStem::SortNotes() {
    std::array<CLocNote*, kNoteEntries> left{};
    std::array<CLocNote*, kNoteEntries> right{};
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < m_nNotes; ++i) {
        CLocNote* note = &m_notes[static_cast<std::size_t>(i)];
        if (note->m_bLeft) {
            left[static_cast<std::size_t>(nLeft++)] = note;
        } else {
            right[static_cast<std::size_t>(nRight++)] = note;
        }
    }
    m_nLeftHeads = nLeft;
    m_nRightHeads = nRight;
    m_pSorted.fill(nullptr);
    int l = 0, r = 0, out = 0;
    while (l < nLeft || r < nRight) {
        const bool takeRight =
            r < nRight && (l >= nLeft || right[static_cast<std::size_t>(r)]->m_nStep >= left[static_cast<std::size_t>(l)]->m_nStep);
        m_pSorted[static_cast<std::size_t>(out++)] =
            takeRight ? right[static_cast<std::size_t>(r++)] : left[static_cast<std::size_t>(l++)];
    }
}

// Orders the pointers by rising step, the reverse of SortNotes, and leaves the notes and side
// counts alone.
void CLocStem::SortNotesByStep() {
    m_pSorted.fill(nullptr);
    for (int i = 0; i < m_nNotes; ++i) m_pSorted[static_cast<std::size_t>(i)] = &m_notes[static_cast<std::size_t>(i)];
    for (int j = 0; j < m_nNotes; ++j) {
        int smallest = j;
        for (int k = j + 1; k < m_nNotes; ++k) {
            if (m_pSorted[static_cast<std::size_t>(k)]->m_nStep < m_pSorted[static_cast<std::size_t>(smallest)]->m_nStep)
                smallest = k;
        }
        std::swap(m_pSorted[static_cast<std::size_t>(j)], m_pSorted[static_cast<std::size_t>(smallest)]);
    }
}

void CLocStem::UpdateHeadBounds() {
    if (m_nNotes <= 0) return;
    SetRectEmpty(m_rcHeads);
    for (int i = 0; i < m_nNotes; ++i) UnionRect(m_rcHeads, m_rcHeads, m_notes[static_cast<std::size_t>(i)].m_rcHead);
    m_rcHeadsSigns = m_rcHeads;
    for (int i = 0; i < m_nNotes; ++i) {
        const CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        if (note.m_nSign != -1) UnionRect(m_rcHeadsSigns, m_rcHeadsSigns, note.m_rcSign);
    }
    // The chord box can only grow here; UpdateBounds is what builds it anew.
    UnionRect(m_rcChord, m_rcChord, m_rcHeadsSigns);
}

// The head boxes come first because the chord is rebuilt from them and the stem, which also lets
// it shrink after a removal.
void CLocStem::UpdateBounds(int withHeads) {
    if (withHeads && m_nNotes > 0) UpdateHeadBounds();
    UnionRect(m_rcChord, m_rcStem, m_rcHeadsSigns);
    if (m_nDots > 0 && m_xDotsRight > m_rcChord.right) m_rcChord.right = m_xDotsRight;
    UnionRect(m_rcChord, m_rcChord, m_rcMarks[0]);
    if (m_nHooks > 0) UnionRect(m_rcChord, m_rcChord, m_rcHooks);
}

// Beams decide before heads do. Without them the side counts must be current, and a stem without
// heads gets 1.
void CLocStem::UpdateDirection() {
    if (m_ends[0].HasBeams()) {
        m_bDown = 0;
    } else if (m_ends[1].HasBeams()) {
        m_bDown = 1;
    } else if (m_nLeftHeads == 0) {
        m_bDown = 1;
    } else if (m_nRightHeads == 0) {
        m_bDown = 0;
    } else {
        // With heads on both sides the longer free end decides: a stem from 10 to 80 with heads
        // from 15 to 40 leaves 5 above and 40 below, giving 1, as does a tie.
        m_bDown = (m_rcHeads.top - m_rcStem.top <= m_rcStem.bottom - m_rcHeads.bottom) ? 1 : 0;
    }
}

}  // namespace lyr
