#pragma once
// The Transpose command's option block ("Transp", 8 bytes), kept between runs
// of the command and between starts of the program. The application loads
// and saves it with the other settings blocks; until then, and in tests, it
// is all zero unless a caller fills it.

#include <cstddef>
#include <cstdint>

#include "platform/core/SettingsBlock.h"

namespace lyr {

// Transp (8 bytes): a 16-bit flag word and five signed option bytes at 2 to 6;
// flag 0x8000 is "not set". Byte 7 is never written.
namespace transpblock {
inline constexpr std::size_t kSize = 8;
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kMode = 2;
inline constexpr std::size_t kDirection = 3;
inline constexpr std::size_t kHalfSteps = 4;
inline constexpr std::size_t kOctaves = 5;
inline constexpr std::size_t kStrategy = 6;
inline constexpr std::uint16_t kNotSet = 0x8000;
inline constexpr std::uint16_t kEnharmonic = 0x01;
inline constexpr std::uint16_t kAdjustStems = 0x02;
inline constexpr std::uint16_t kTransposeSymbols = 0x04;
inline constexpr std::uint16_t kAskChord = 0x08;
inline constexpr std::uint16_t kMoveRests = 0x10;
}  // namespace transpblock

using TranspBlock = SettingsBlock<transpblock::kSize>;

// The block in force (user-interface thread).
TranspBlock& TranspSettings();

}  // namespace lyr
