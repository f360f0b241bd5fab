#pragma once
// The recognition options symbol recognition reads. The Recognition Options
// dialog keeps them in the document settings block: the option word at byte
// 42, the Fretboard Strings byte at 48 and the Heavy beams byte at 108.

#include <cstdint>

namespace lyr {

inline constexpr int kOptionEndings = 0x2;
inline constexpr int kOptionHymnalFonts = 0x8;
inline constexpr int kOptionText = 0x10;
inline constexpr int kOptionPedals = 0x20;
inline constexpr int kOptionTriplets = 0x80;
inline constexpr int kOptionBowings = 0x100;
inline constexpr int kOptionImplied = 0x200;

std::uint16_t RecognitionOptionWord();
bool RecognitionOption(int bit);
bool HeavyBeamsOption();
// Strings of chord diagrams, 0 for any number.
int FretboardStringsOption();

}  // namespace lyr
