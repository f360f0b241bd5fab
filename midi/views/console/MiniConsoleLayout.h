#pragma once
// The Mini Console's geometry and rules, apart from its widgets: the wide
// and compact layouts (from the size of the bar's background picture), the
// layout chosen for the size a dock or a floating window offers, the speed
// word of the spring-loaded tempo slider, and the buttons' states for a
// transport state.

#include <cstdint>

#include "platform/ui/WinDefs.h"

namespace lyr {

// The bar's buttons are 29 x 21, at y 6, from x 5 two pixels apart.
inline constexpr int kMiniButtonWidth = 29;
inline constexpr int kMiniButtonHeight = 21;
inline constexpr int kMiniButtonTop = 6;
inline constexpr int kMiniButtonLeft = 5;
inline constexpr int kMiniButtonGap = 2;
inline constexpr int kMiniButtonCount = 4;
inline constexpr int kCompactHeight = 55;

// The tempo slider: its range, the centre it springs back to.
inline constexpr int kTempoSliderMin = 0;
inline constexpr int kTempoSliderMax = 100;
inline constexpr int kTempoSliderCentre = 50;

enum class MiniLayout { Wide = 1, Compact = 2 };

struct MiniConsoleGeometry {
    SIZE wide{};     // the background picture's size
    SIZE compact{};  // (compact width, 55)
    int compactWidth = 0;
    RECT wideSlider{};
    RECT compactSlider{};

    // From the background picture's size (219 x 32 gives a compact width
    // of 132 and the sliders (129, 6)-(216, 26) and (22, 31)-(109, 51)).
    static MiniConsoleGeometry FromBackground(SIZE background);
    RECT ButtonRect(int index) const;
    SIZE SizeOf(MiniLayout layout) const { return layout == MiniLayout::Wide ? wide : compact; }
    const RECT& SliderOf(MiniLayout layout) const { return layout == MiniLayout::Wide ? wideSlider : compactSlider; }
};

// What the size query knows of the place the bar is offered.
namespace mini_layout_mode {
inline constexpr unsigned kStretch = 0x01;     // docked: take the dock's whole length
inline constexpr unsigned kHorizontal = 0x02;  // the dock runs across
inline constexpr unsigned kLastWidth = 0x04;   // keep the layout last used
inline constexpr unsigned kHorzDock = 0x08;
inline constexpr unsigned kVertDock = 0x10;
inline constexpr unsigned kLengthY = 0x20;  // a floating window offers a height, else a width
inline constexpr unsigned kCommit = 0x40;   // a floating window's size is being fixed
}  // namespace mini_layout_mode

struct MiniLayoutChoice {
    MiniLayout layout = MiniLayout::Wide;
    SIZE size{};
};

// The layout for an offered `length` in `mode` (mini_layout_mode bits), the
// layout now shown being `current`. A floating bar offered a height above
// the wide height, or a width below the compact width, turns compact.
MiniLayoutChoice ChooseMiniLayout(const MiniConsoleGeometry& geometry, MiniLayout current, int length, unsigned mode);

// The speed word for a slider position: fast:slow percentages, from 100:300
// at the far left to 300:100 at the far right, 100:100 at the centre.
std::uint32_t TempoSliderWord(int position);

// The buttons' display states for a transport state: Stop lit while
// running or paused; Play/Pause 2 while running, 1 while paused; Record lit
// while armed.
struct MiniButtonStates {
    int stop = 0;
    int playPause = 0;
    int record = 0;
    friend bool operator==(const MiniButtonStates&, const MiniButtonStates&) = default;
};
MiniButtonStates ButtonStatesOf(bool running, bool paused, bool armed);

}  // namespace lyr
