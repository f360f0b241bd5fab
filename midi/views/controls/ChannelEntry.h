#pragma once
// How a channel picker draws one entry: the channel number right-aligned in
// three average character widths and, when the cell is wide enough, a
// swatch of the channel's colour beside it; entry 0 (no channel chosen)
// shows the picker's plug picture.

#include <cstdint>

#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The channels a picker lists.
inline constexpr int kPickerChannels = 16;

struct ChannelEntryRects {
    RECT text{};
    RECT swatch{};  // empty when the cell is narrower than four character widths
};

ChannelEntryRects LayoutChannelEntry(const RECT& cell, int charWidth);

struct ChannelEntryLook {
    int channel = 0;  // 1 to 16; 0 none
    COLORREF colour = 0;
    bool inverted = false;
    // The cell outlined with the current pen (the combo) or not (the list).
    bool outlined = true;
    // A list's chosen entry: white on pure blue.
    bool chosen = false;
    // The font of the window; null: an "Arial" the cell's size.
    const FontDesc* font = nullptr;
};

void DrawChannelEntry(DeviceContext& dc, const RECT& cell, const ChannelEntryLook& look);

}  // namespace lyr
