/*
 * Unpacks a trill's setting byte into mode and value and packs it again.
 */
#include "tools/properties/TrillSetting.h"

namespace lyr {

namespace {
constexpr std::uint8_t kVariable = 0x80, kDivisions = 0x40, kValueBits = 0x3F;
}

TrillSetting ReadTrillSetting(std::uint8_t setting) {
    TrillSetting trill;
    // Bit 7 is tested first, so 0xC5 reads as variable duration with value 5.
    trill.mode = setting & kVariable ? kTrillVariableDuration : setting & kDivisions ? kTrillFixedDivisions : kTrillFixedDuration;
    trill.value = setting & kValueBits;
    return trill;
}

std::uint8_t TrillSettingByte(const TrillSetting& trill) {
    const int mode = trill.mode == kTrillVariableDuration ? kVariable : trill.mode == kTrillFixedDivisions ? kDivisions : 0;
    // Masking keeps a large value out of the mode bits.
    return static_cast<std::uint8_t>((trill.value & kValueBits) | mode);
}

}  // namespace lyr
