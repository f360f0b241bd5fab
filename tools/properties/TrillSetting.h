#pragma once
// The trill setting byte ('tril' byte 19, and the remembered default of new
// trills): bits 0-5 the permutation value, bit 7 a variable duration, bit 6
// a fixed number of divisions, neither a fixed duration.

#include <cstddef>
#include <cstdint>

namespace lyr {

enum TrillMode : int {
    kTrillFixedDuration = 0,
    kTrillVariableDuration = 1,
    kTrillFixedDivisions = 2,
};

inline constexpr int kTrillValueLow = 1, kTrillValueHigh = 32;
inline constexpr std::uint8_t kTrillFactorySetting = 0x84;  // variable duration, value 4
// Where the document settings keep the setting of new trills.
inline constexpr std::size_t kTrillDefaultAt = 98;

struct TrillSetting {
    int mode = kTrillVariableDuration;
    int value = 4;
};

TrillSetting ReadTrillSetting(std::uint8_t setting);
std::uint8_t TrillSettingByte(const TrillSetting& trill);

}  // namespace lyr
