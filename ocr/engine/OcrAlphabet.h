#pragma once
// The 97 symbols the engine reads, in Windows-1252: punctuation, digits,
// capitals, small letters, thirteen accented small letters and œ.

#include <cstdint>
#include <string_view>

namespace lyr {

// The symbols in their fixed order (index 0 '!', 31 'A', 57 'a', 96 œ).
std::string_view OcrAlphabet();

// A character code's index in the alphabet, 255 for a code that is no symbol.
int OcrSymbolIndex(std::uint8_t code);

}  // namespace lyr
