#pragma once
// The score view's twelve zoom steps and the zoom ratio of each.

#include <array>
#include <cstdint>

#include "notation/layout/ZoomRatio.h"

namespace lyr {

inline constexpr std::array<int, 12> kScoreZoomPercents = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
inline constexpr int kDefaultScoreZoomIndex = 6;  // 25 %

// A stored zoom index (byte 1 of "ImageView") kept inside the table.
constexpr int ZoomIndexFromByte(std::uint8_t stored) { return stored > 11 ? 11 : stored; }
constexpr ZoomRatio ScoreZoomRatio(int index) {
    const int percent = kScoreZoomPercents[static_cast<std::size_t>(index < 0 ? 0 : (index > 11 ? 11 : index))];
    return ZoomRatio{percent < 1 ? 1 : percent, 100};
}

}  // namespace lyr
