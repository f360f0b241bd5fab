// A recognised chord painted out of the page, and accidentals two
// overlapping stems both claim.

#include <algorithm>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/SymbolEraser.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

// The boxes a chord covers are handed to the eraser, and an accidental claimed by two stems is
// taken from one of them. EraseChord leaves the chord unchanged and returns its note count, not
// the number of boxes marked; with signsOnly it marks just the signs flagged m_bSignTaken.
// RemoveSignsSharedWith clears signs on the stem it is called on and never on the other, so the
// caller's choice of stem decides which one keeps the sign.
int CLocStem::EraseChord(CSymbolEraser& eraser, int signsOnly, const CStaveParams& params) const {
    const int unit = SizeUnit();
    if (!signsOnly) {
        // The box grows by the stem's own width on each side, at least 2: columns 10 to 13 become
        // 7 to 16.
        const int grow = std::max<int>(m_rcStem.right - m_rcStem.left, 2);
        eraser.MarkBox(RECT{m_rcStem.left - grow, m_rcStem.top - unit / 4, m_rcStem.right + grow,
                            m_rcStem.bottom + unit / 4});
        if (m_nHooks > 0) eraser.MarkBox(m_rcHooks);
    }
    for (int i = 0; i < m_nNotes; ++i) {
        const CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        const bool hasSign = note.m_nSign != -1;
        if (signsOnly) {
            if (hasSign && note.m_bSignTaken) eraser.MarkBox(note.m_rcSign);
            continue;
        }
        RECT head = note.m_rcHead;
        const int quarter = (head.bottom - head.top) / 4;
        head.top -= quarter;
        head.bottom += quarter;
        // A staff line just inside the widened box stays out of it, so that
        // the eraser's line bands are left whole.
        if (params.m_pStave) {
            StaveSample lines{};
            lines.m_nX = (note.m_rcHead.left + note.m_rcHead.right) / 2;
            StaveLinesAtX(lines, *params.m_pStave);
            for (const int y : lines.m_aY) {
                // Only a line less than unit / 4 inside the edge moves it. With unit 16 and a
                // bottom of 104, a line at 102 pulls the bottom up to 102, while one at 100
                // changes nothing.
                if (y < head.bottom && y > head.bottom - unit / 4) head.bottom = y;
                if (y > head.top && y < head.top + unit / 4) head.top = y;
            }
        }
        eraser.MarkBox(head);
        if (hasSign) eraser.MarkBox(note.m_rcSign);
    }
    return m_nNotes;
}

int CLocStem::RemoveSignsSharedWith(const CLocStem& other, const CStaveParams& params) {
    const int h = params.m_nStaffHeight;
    bool cleared = false;
    for (int i = 0; i < m_nNotes; ++i) {
        CLocNote& note = m_notes[static_cast<std::size_t>(i)];
        if (note.m_nSign == -1) continue;
        for (int k = 0; k < other.m_nNotes; ++k) {
            const CLocNote& theirs = other.m_notes[static_cast<std::size_t>(k)];
            if (theirs.m_nSign == -1) continue;
            RECT overlap{};
            if (!IntersectRect(overlap, note.m_rcSign, theirs.m_rcSign)) continue;
            // For h = 40 the boxes must share 5 columns and 10 rows; signs that merely touch at
            // the edges both stay.
            if (overlap.right - overlap.left >= h / 8 && overlap.bottom - overlap.top >= h / 4) {
                note.ClearSign();
                cleared = true;
                break;
            }
        }
    }
    if (cleared) UpdateBounds(1);
    return cleared ? 1 : 0;
}

}  // namespace lyr
