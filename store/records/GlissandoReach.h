#pragma once
// Where the glissandi of a staff reach beyond it: an end whose start lies in
// the system before, a start whose end lies in the system after, and a
// glissando that runs over a barline of the staff. A stem's byte 28 marks a
// start (0x80) or an end (0xC0); a start and an end pair up in the same
// voice.

#include <cstdint>
#include <span>

namespace lyr {

inline constexpr std::uint8_t kGlissandoStartMark = 0x80;
inline constexpr std::uint8_t kGlissandoEndMark = 0xC0;

struct GlissandoReach {
    bool fromPreviousSystem = false;  // an end without a start before it
    bool intoNextSystem = false;      // a start without an end after it
    bool overBarline = false;         // a start and its end in different measures
};

GlissandoReach StaffGlissandoReach(std::span<const std::uint8_t> staffBlock);

}  // namespace lyr
