#pragma once
// Library entries and "guch" records made from a chord's name and diagram.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "tools/libraries/ChordOrder.h"

namespace lyr::test {

inline constexpr std::uint8_t kC = 1, kD = 2, kE = 3, kF = 4, kG = 5, kA = 6, kB = 7;
inline constexpr std::uint8_t kSharp = 0x40, kFlat = 0x80;

struct ChordName {
    std::uint8_t root = kC;
    const char* tonality = "";
    const char* extension = "";
    const char* augmentation = "";
    std::uint8_t bass = 0;
};

// Six strings and five fret rows unless told; `items` from the lowest string.
inline GuitarChordEntry Chord(const ChordName& name, int position, std::initializer_list<std::uint16_t> items,
                              bool primary = false, std::uint8_t size = 0x65) {
    GuitarChordEntry entry{};
    entry[chord_entry::kRoot] = name.root;
    entry[chord_entry::kBass] = name.bass;
    std::strncpy(reinterpret_cast<char*>(&entry[chord_entry::kTonality]), name.tonality, 3);
    std::strncpy(reinterpret_cast<char*>(&entry[chord_entry::kExtension]), name.extension, 5);
    std::strncpy(reinterpret_cast<char*>(&entry[chord_entry::kAugmentation]), name.augmentation, 9);
    entry[chord_entry::kDiagramSize] = size;
    entry[chord_entry::kPosition] = static_cast<std::uint8_t>(position | (primary ? chord_entry::kPrimary : 0));
    int string = 0;
    for (std::uint16_t item : items) SetStringItem(entry, string++, item);
    return entry;
}

// A 72-byte record around the entry (its first 16 bytes a made-up header).
inline std::array<std::uint8_t, 72> Record(const GuitarChordEntry& entry) {
    std::array<std::uint8_t, 72> record{};
    std::memcpy(record.data(), "guch", 4);
    record[4] = 72;
    std::memcpy(record.data() + 16, entry.data(), entry.size());
    return record;
}

}  // namespace lyr::test
