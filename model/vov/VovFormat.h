#pragma once
// Constants of the ".vov" layout shared by its writer and reader.

#include <array>
#include <cstddef>
#include <cstdint>

#include "store/parts/VoiceLayout.h"

namespace lyr::vov {

inline constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'O', 'V', ' '};
inline constexpr std::array<std::uint8_t, 4> kOldMagic = {'E', 'M', 'N', 'F'};

// Frames are stored from word 1 on; word 0 ("set") reads back as 1.
inline constexpr int kFrameWords = 11;
inline constexpr std::size_t kStyleSize = 132;
// Channel-use table: 32 ports x 16 channels, one byte each.
inline constexpr std::size_t kChannelTableSize = layout::kMidiPorts * layout::kMidiChannels;
// Voice MIDI entries of a score part: 36 parts x 4 voices (files 276..287: 32 parts).
inline constexpr std::size_t kVoiceEntriesSize =
    static_cast<std::size_t>(layout::kPartsPerScorePart) * layout::kVoicesPerPart * layout::voiceentry::kSize;
inline constexpr std::size_t kOldVoiceEntriesSize =
    std::size_t{32} * layout::kVoicesPerPart * layout::voiceentry::kSize;

// A 15-bit value with bit 15 telling whether a kind byte is non-zero
// (instrument own index, staff-table group flags).
constexpr std::uint16_t KindWord(std::uint16_t value, std::uint8_t kind) {
    return static_cast<std::uint16_t>((value & 0x7FFF) | (kind != 0 ? 0x8000 : 0));
}

// The score part's limit byte as a read leaves it: bit 7 (a refused note)
// stays, bit 2 is always set and the voice limit's other bits go. The writer
// stores the same value, so that a second save of a read file is the same.
constexpr std::uint8_t NormalisedPartLimit(std::uint8_t limit) {
    return static_cast<std::uint8_t>((limit & 0x84) | 0x04);
}

}  // namespace lyr::vov
