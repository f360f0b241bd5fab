/*
 * Supplies the fallback keyboard and the slot through which the keyboard drawing is reached.
 * DrawKeyboard turns the clip into a range of key rows and lets shared CKeyBoardKey objects paint
 * themselves and make their items.
 */
#include "midi/sequencer/items/KeyBoardSeam.h"

#include <algorithm>
#include <vector>

#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

namespace {

constexpr int kFirstKey = 12;  // row 0
// The label font's height: 85/128 of a row, at most a fifth of the lane's width.
constexpr std::int32_t kLabelRowPart = 85;

// The keys of the fallback keyboard, made on first use.
std::vector<CKeyBoardKey>& PlainKeys() {
    // The keys' items store key addresses, so this vector must not grow or shrink once built.
    static std::vector<CKeyBoardKey> keys = [] {
        std::vector<CKeyBoardKey> made;
        made.reserve(kLastKeyRow + 1);
        for (int row = 0; row <= kLastKeyRow; ++row) made.emplace_back(row + kFirstKey);
        return made;
    }();
    return keys;
}

}  // namespace

std::int32_t KeyBoardSeam::DrawKeyboard(const CMidiTrack* /*track*/, MidiView& view, CCoordMap& dc,
                                        CMidItemList* items, const RECT& clip,
                                        const std::array<RECT, 4>& /*extents*/, int namingRow) {
    if (!dc.DC() || view.KeybWidth <= 0) return 0;
    const std::int32_t left = view.KeyboardLeft(), right = left + view.KeybWidth;
    const std::int32_t y0 = dc.DPtoLPY(clip.top), y1 = dc.DPtoLPY(clip.bottom);
    // One row is added at each end because white keys reach beyond their own row; the range is
    // then held to the keys that exist.
    const int first = std::max(MidiView::PitchRowFromY(std::min(y0, y1)) - 1, 0);
    const int last = std::min(MidiView::PitchRowFromY(std::max(y0, y1)) + 1, kLastKeyRow);
    const std::int32_t rowHeight = std::abs(dc.LPtoDPHeight(kLabelRowPart));
    const FontDesc font{"Arial", -std::max<std::int32_t>(1, std::min(rowHeight, view.KeybWidth / 5)), 600};
    std::vector<CKeyBoardKey>& keys = PlainKeys();
    // Two passes, white then black, so that no white key paints over a black one.
    for (const int black : {0, 1}) {
        for (int row = first; row <= last; ++row) {
            CKeyBoardKey& key = keys[static_cast<std::size_t>(row)];
            if (key.m_black == black) key.Draw(view, dc, items, font, clip, left, right, namingRow);
        }
    }
    return 1;
}

HookSlot<KeyBoardSeam>& KeyBoardSeamSlot() {
    // Declared before the slot that points to it, and so destroyed after it.
    static KeyBoardSeam plain;
    static HookSlot<KeyBoardSeam> slot(&plain);
    return slot;
}

}  // namespace lyr
