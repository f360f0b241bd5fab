#pragma once
// The ruler's items: a measure's box, whose right edge zooms the view
// horizontally (the tick at the box's left edge stays on its pixel), and the
// whole ruler, whose bottom edge sets the ruler's height. A double click on a
// measure's box opens its Measure Settings.

#include <cstdint>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

// A measure's box resizes at its right edge, the ruler at its bottom edge.
inline constexpr std::uint16_t kMeasureBoxFlags = 8;
inline constexpr std::uint16_t kWholeRulerFlags = 16;

class CMeasureRulerItem : public CMidItem {
public:
    using CMidItem::CMidItem;
    int MinWidth() const override { return 5; }
    int MinHeight() const override { return 2; }

    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) override;

    // After a release that ended a drag: the ruler takes the outline's
    // height and the measure's box its width (the view's x scale changes);
    // 0 while the view suspends drawing, 1 after a drag, else the answer given.
    int ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view);

    // The index of the item's measure in the document's table; -1 for the
    // whole ruler or a measure no longer in the table.
    int MeasureIndex() const;
};

}  // namespace lyr
