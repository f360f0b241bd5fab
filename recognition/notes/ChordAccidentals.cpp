// The accidentals of a chord's heads, found by the chord accidental search.

#include <algorithm>
#include <array>

#include "recognition/notes/AccidentalSearch.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WorkBuffers.h"

namespace lyr {

// Heads are taken in sorted order, and index i ties a box and a code to m_pSorted[i] before and
// after the search. Returns how many heads received a sign; heads past kNotesTaken get none.
int CLocStem::FindAccidentals(CStaveParams& params, int taken) {
    if (m_nNotes <= 0 || !params.m_pStave) return 0;
    SortNotes();
    const int n = std::min(m_nNotes, kNotesTaken);
    std::array<CShortRect, kNoteEntries> boxes{};
    std::array<int, kNoteEntries> codes{};
    for (int i = 0; i < n; ++i) {
        const CLocNote& note = *m_pSorted[static_cast<std::size_t>(i)];
        RECT head = note.m_rcHead;
        if (!note.m_bLeft) head.left = m_rcStem.left;  // a head right of the stem looks left of the stem
        boxes[static_cast<std::size_t>(i)].FromRect(&head);
        // `codes` carries each head's step into the search and comes back with its accidental
        // code, 0 for none; `boxes` likewise turns from head boxes into sign boxes.
        codes[static_cast<std::size_t>(i)] = note.m_nStep;
    }
    if (FindChordAccidentals(params.PageRuns(), boxes.data(), codes.data(), n, WorkBuffer(params, 5),
                             *params.m_pStave) == 0)
        return 0;
    int signed_ = 0;
    for (int i = 0; i < n; ++i) {
        const int code = codes[static_cast<std::size_t>(i)];
        if (code == 0) continue;
        RECT box{};
        boxes[static_cast<std::size_t>(i)].ToRect(&box);
        m_pSorted[static_cast<std::size_t>(i)]->SetSign(code, box, taken);
        // The chord box grows left, up and down only; its right edge is left alone.
        m_rcChord.left = std::min(m_rcChord.left, box.left);
        m_rcChord.top = std::min(m_rcChord.top, box.top);
        m_rcChord.bottom = std::max(m_rcChord.bottom, box.bottom);
        ++signed_;
    }
    return signed_;
}

}  // namespace lyr
