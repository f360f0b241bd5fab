/*
 * Computes the bar's rectangles, picks one of two layouts for an offered size, and encodes slider
 * positions and transport states, all from its arguments with no widget involved. FromBackground
 * prepares the geometry that ChooseMiniLayout then reads for each offer; the other functions stand
 * alone.
 */
#include "midi/views/console/MiniConsoleLayout.h"

#include <algorithm>

namespace lyr {

MiniConsoleGeometry MiniConsoleGeometry::FromBackground(SIZE background) {
    MiniConsoleGeometry geometry;
    geometry.wide = background;
    // The slider of the wide layout runs from past the fourth button to the
    // background's right edge; the compact layout puts it, as wide, under them.
    const int sliderWidth = background.cx - 132;
    // The last button ends at 5 + 3 * 31 + 29 = 127. A background 219 wide gives a slider of 87,
    // so the compact width is max(132, 87) = 132 and the slider starts at (132 - 87) / 2 = 22.
    const int lastButtonRight = geometry.ButtonRect(kMiniButtonCount - 1).right;
    geometry.compactWidth = std::max(lastButtonRight + 5, sliderWidth);
    geometry.compact = SIZE{geometry.compactWidth, kCompactHeight};
    geometry.wideSlider = RECT{129, 6, background.cx - 3, 26};
    const int left = (geometry.compactWidth - sliderWidth) / 2;
    geometry.compactSlider = RECT{left, 31, left + sliderWidth, 51};
    return geometry;
}

RECT MiniConsoleGeometry::ButtonRect(int index) const {
    const int left = kMiniButtonLeft + index * (kMiniButtonWidth + kMiniButtonGap);
    return RECT{left, kMiniButtonTop, left + kMiniButtonWidth, kMiniButtonTop + kMiniButtonHeight};
}

MiniLayoutChoice ChooseMiniLayout(const MiniConsoleGeometry& geometry, MiniLayout current, int length, unsigned mode) {
    using namespace mini_layout_mode;
    MiniLayoutChoice choice;
    if ((mode & (kHorzDock | kVertDock)) != 0) {
        if ((mode & kStretch) == 0) {
            choice.layout = current;
            choice.size = geometry.SizeOf(current);
        } else if ((mode & kHorizontal) != 0) {
            choice.layout = MiniLayout::Wide;
            // 32767 asks for as much length as the dock can give.
            choice.size = SIZE{32767, geometry.wide.cy};
        } else {
            choice.layout = MiniLayout::Compact;
            choice.size = SIZE{geometry.compactWidth, 32767};
        }
        // Only the layout is put back; the size stays as chosen above.
        if ((mode & kLastWidth) != 0) choice.layout = current;
        return choice;
    }
    if ((mode & (kCommit | kLastWidth)) != 0) {
        choice.layout = current;
    } else if ((mode & kLengthY) != 0) {
        choice.layout = length > geometry.wide.cy ? MiniLayout::Compact : MiniLayout::Wide;
    } else {
        // With a compact width of 132, an offer of 131 turns compact and 132 stays wide.
        choice.layout = length < geometry.compactWidth ? MiniLayout::Compact : MiniLayout::Wide;
    }
    choice.size = geometry.SizeOf(choice.layout);
    return choice;
}

std::uint32_t TempoSliderWord(int position) {
    const int fast = position > kTempoSliderCentre ? 100 + 4 * (position - kTempoSliderCentre) : 100;
    const int slow = position < kTempoSliderCentre ? 100 + 4 * (kTempoSliderCentre - position) : 100;
    // The fast percentage starts at bit 12 and the slow one fills the low 12 bits. Position 75
    // gives 100 + 4 * 25 = 200 fast and 100 slow, so 0x9D0C8064.
    return 0x9D000000u | static_cast<std::uint32_t>(fast) << 12 | static_cast<std::uint32_t>(slow);
}

MiniButtonStates ButtonStatesOf(bool running, bool paused, bool armed) {
    // Running is tested before paused, so it wins when both are set.
    return MiniButtonStates{running || paused ? 1 : 0, running ? 2 : paused ? 1 : 0, armed ? 1 : 0};
}

}  // namespace lyr
