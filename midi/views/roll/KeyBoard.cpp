/*
 * Draws the row lines and piano keys for the rows a rectangle meets, and decides which track's
 * keyboard does the drawing. Both drawing paths turn their rectangle into a bounded row range
 * first, and that range is what keeps the indexing into the key vector valid. Callers reach a
 * keyboard through the track, which owns it; a null track falls back to one shared keyboard.
 */
#include "midi/views/roll/KeyBoard.h"

#include <algorithm>
#include <cstdlib>

#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/roll/MidView.h"

namespace lyr {

CKeyBoard::CKeyBoard() {
    m_keys.reserve(kKeyCount);
    for (int row = 0; row < kKeyCount; ++row) m_keys.emplace_back(row + kFirstNote);
}

void CKeyBoard::RowRange(const RECT& logical, int& first, int& last) {
    // The rectangle may arrive with either edge on top, so the edges are sorted first. Edges in
    // rows 10 and 20 give rows 9 to 21, while row 0 stays 0 because of the clamp.
    const std::int32_t low = std::min(logical.top, logical.bottom);
    const std::int32_t high = std::max(logical.top, logical.bottom);
    first = std::max(MidiView::PitchRowFromY(low) - 1, 0);
    last = std::min(MidiView::PitchRowFromY(high) + 1, kLastKeyRow);
}

std::int32_t CKeyBoard::LabelHeight(const CCoordMap& map, std::int32_t columnWidth) {
    const std::int32_t byRow = std::abs(map.LPtoDPHeight(kLabelRowPart));
    const std::int32_t byWidth = columnWidth / 5;
    // A column 100 wide allows at most 20 pixels, however tall the rows are. The floor of 1 keeps
    // a very flat zoom from asking for a font of height 0.
    return std::max<std::int32_t>(1, std::min(byRow, byWidth));
}

void CKeyBoard::DrawRowLines(CCoordMap& map, const RECT& logical) const {
    int first = 0, last = 0;
    RowRange(logical, first, last);
    const RECT clip = map.PaintRect();
    for (int row = first; row <= last; ++row)
        m_keys[static_cast<std::size_t>(row)].DrawRowLine(map, clip, logical.left, logical.right);
}

std::int32_t CKeyBoard::DrawKeyLabels(MidiView& view, CCoordMap& map, CMidItemList* items, const RECT& clip,
                                      int namingRow) {
    if (!map.DC() || view.KeybWidth <= 0) return 0;
    const std::int32_t left = view.KeyboardLeft(), right = left + view.KeybWidth;
    int first = 0, last = 0;
    RowRange(RECT{0, map.DPtoLPY(clip.top), 0, map.DPtoLPY(clip.bottom)}, first, last);
    const FontDesc font{"Arial", -LabelHeight(map, view.KeybWidth), 600};
    // Two passes over the same rows: black keys must come last or the neighbouring white keys
    // would paint over them.
    for (const int black : {0, 1}) {
        for (int row = first; row <= last; ++row) {
            CKeyBoardKey& key = m_keys[static_cast<std::size_t>(row)];
            if (key.m_black == black) key.Draw(view, map, items, font, clip, left, right, namingRow);
        }
    }
    return 1;
}

CKeyBoard& RollKeyBoards::KeyBoardOf(const CMidiTrack* track) {
    if (!track) return m_document;
    // The cast gives null both for a track without a keyboard state and for one holding another
    // type; in either case a new CKeyBoard replaces what was there.
    auto* keyboard = dynamic_cast<CKeyBoard*>(track->m_keyboard.get());
    if (!keyboard) {
        track->m_keyboard = std::make_unique<CKeyBoard>();
        keyboard = static_cast<CKeyBoard*>(track->m_keyboard.get());
    }
    return *keyboard;
}

std::int32_t RollKeyBoards::DrawKeyboard(const CMidiTrack* track, MidiView& view, CCoordMap& dc, CMidItemList* items,
                                         const RECT& clip, const std::array<RECT, 4>& /*extents*/, int namingRow) {
    return KeyBoardOf(track).DrawKeyLabels(view, dc, items, clip, namingRow);
}

RollKeyBoards& ProgramKeyBoards() {
    static RollKeyBoards keyboards;
    return keyboards;
}

void DrawRowLines(CMidView& view, CCoordMap& map, const RECT& logical) {
    ProgramKeyBoards().KeyBoardOf(view.CurrentTrack()).DrawRowLines(map, logical);
}

}  // namespace lyr
