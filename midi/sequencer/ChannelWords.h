#pragma once
// The words the channel table hands the timer module: a channel message on
// a channel key's port, and the commands that set a channel's flags byte
// and its transposition.

#include <cstdint>

namespace lyr {

// Status (channel from the key), data bytes, the key's port in bits 24-30.
inline std::uint32_t ChannelKeyWord(int key, std::uint32_t status, std::uint32_t first, std::uint32_t second) {
    return static_cast<std::uint32_t>(key >> 4 & 0x7F) << 24 | second << 16 | first << 8 | status |
           static_cast<std::uint32_t>(key & 0xF);
}

// Command 0x81: the key in bits 12-23, the flags byte (bit 7: muted) in bits 0-7.
inline std::uint32_t ChannelFlagsWord(int key, std::uint8_t flags) {
    return 0x81000000u | static_cast<std::uint32_t>(key & 0xFFF) << 12 | flags;
}

// Command 0x82: the key in bits 12-23 (0xFFF: every channel), the
// transposition in halftones in bits 0-7 (two's complement).
inline std::uint32_t ChannelTransposeWord(int key, int halftones) {
    return 0x82000000u | static_cast<std::uint32_t>(key & 0xFFF) << 12 | static_cast<std::uint8_t>(halftones);
}

}  // namespace lyr
