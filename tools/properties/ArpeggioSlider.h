#pragma once
// The arpeggio dialog's five slider positions over the arpeggio setting byte:
// 0 no arpeggio, 64 half the duration, 128 the whole duration, in steps of 32.

namespace lyr {

inline constexpr int kArpeggioPositions = 5;
inline constexpr int kArpeggioFactorySetting = 64;

// The position of a setting; a value off the steps shows in the middle.
int ArpeggioSliderPosition(int setting);
// The setting of a position (clamped to the slider).
int ArpeggioSettingAt(int position);

}  // namespace lyr
