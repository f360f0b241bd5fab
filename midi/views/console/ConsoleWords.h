#pragma once
// The timer-module words the playback console sends besides the channel
// table's own (midi/sequencer/ChannelWords.h): a device's volumes, every
// channel's transposition, the tempo, a channel key's move to another key
// and the reset after Default.

#include <cstdint>

namespace lyr {

inline constexpr std::uint32_t kLeftVolumeWord = 0x83000000u;
inline constexpr std::uint32_t kRightVolumeWord = 0x84000000u;
inline constexpr std::uint32_t kGeneralVolumeWord = 0x85000000u;
inline constexpr std::uint32_t kTempoResetWord = 0x98000000u;
// The tempo word's second argument while the player plays unpaused.
inline constexpr std::uint32_t kTempoNow = 0xFFFFFFFFu;

// 0x83, 0x84 or 0x85 with the output device in bits 12-23 and a percentage.
inline std::uint32_t DeviceVolumeWord(std::uint32_t command, int device, int percent) {
    return command | static_cast<std::uint32_t>(device & 0xFFF) << 12 | static_cast<std::uint32_t>(percent & 0xFFF);
}

// 0x89: microseconds per quarter note in the low 24 bits.
inline std::uint32_t TempoWord(std::uint32_t micros) { return 0x89000000u | (micros & 0xFFFFFFu); }

// The tempo word's second argument when it takes effect at a tick.
inline std::uint32_t TempoAtTick(std::int32_t tick) { return static_cast<std::uint32_t>(tick) | 0x80000000u; }

// 0x9C: the channel key a track slot left (bits 12-23) and the one it took.
inline std::uint32_t KeyMovedWord(int oldKey, int newKey) {
    return 0x9C000000u | static_cast<std::uint32_t>(oldKey & 0xFFF) << 12 | static_cast<std::uint32_t>(newKey & 0xFFF);
}

}  // namespace lyr
