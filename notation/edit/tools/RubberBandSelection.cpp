/*
 * Turns a click or a dragged rectangle into a selection. A click goes to SelectSymbolAt, whose
 * count becomes a small answer code. A band clears the old selection if asked, picks systems or
 * records, then compares the cleared area with the selected one to find what to repaint.
 */
#include "notation/edit/tools/RubberBandSelection.h"

#include <algorithm>

#include "model/score/EMFScore.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/records/Selection.h"

namespace lyr {

int SelectSymbolAtPoint(CEMFScore& score, int x, int y, RECT* out) {
    RECT area{};
    // Read before SelectSymbolAt runs, so the answer rests on the flags as they stood before the
    // click.
    const bool marked = HasFlag(LevelFlags(score, 0, layout::kLevelPart), 0x40) &&
                        HasFlag(LevelFlags(score, 0, layout::kLevelPage), 0x40) &&
                        HasFlag(LevelFlags(score, 0, layout::kLevelStaff), 0x80);
    const int changed = SelectSymbolAt(score, x, y, &area);
    if (changed < 0) return -1;
    if (out) *out = area;
    if (marked) return changed > 0 ? 2 : 0;
    return 1;
}

namespace {

RECT Union(const RECT& a, const RECT& b) {
    // Empty means no width and no height together; a zero-width line with some height still
    // enlarges the union.
    const bool aEmpty = a.left >= a.right && a.top >= a.bottom;
    const bool bEmpty = b.left >= b.right && b.top >= b.bottom;
    if (aEmpty) return b;
    if (bEmpty) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

bool SelectInRect(CEMFScore& score, int row, RECT* rect, bool clearFirst, int option) {
    if (!rect) return false;
    RECT cleared{};
    int clearedCount = 0;
    // One comes off the answer and the result stops at 0, so 1, 0 and failures all count as
    // nothing cleared, while 4 gives 3.
    if (clearFirst) clearedCount = std::max(0, ClearSelection(score, row, &cleared) - 1);
    RECT selected = *rect;
    int selectedCount = 0;
    if (RectSpansSystems(score, row, rect)) {
        SelectSystemsInRect(score, row, &selected);
        selectedCount = score.m_nSelected;
    } else {
        selectedCount = std::max(0, SelectRecordsInRect(score, row, &selected, static_cast<std::uint8_t>(option),
                                                        kAllVoices) - 1);
    }
    if (clearedCount == selectedCount && SameRect(cleared, selected)) {
        *rect = RECT{};
    } else {
        const RECT both = Union(cleared, selected);
        *rect = RECT{both.left - 100, both.top - 100, both.right + 100, both.bottom + 100};
    }
    return selectedCount > 0;
}

}  // namespace lyr
