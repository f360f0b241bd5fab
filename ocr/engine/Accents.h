#pragma once
// Accented letters as a base letter followed by a mark, the way the French
// dictionary stores them: grave '`', acute '\'', circumflex '^', diaeresis
// '"', cedilla ','. Exactly à â ä ç è é ê ë î ï ô ö ù û ü are split; œ and
// every other character stay as they are.

#include <cstdint>
#include <string>
#include <string_view>

namespace lyr {

bool IsAccentMark(std::uint8_t c);
// a, c, e, i, o or u: the letters a mark may follow.
bool IsAccentableLetter(std::uint8_t c);

// Base letter and mark of a split letter; false for any other character.
bool SplitAccent(std::uint8_t letter, std::uint8_t* base, std::uint8_t* mark);
// The accented letter of a base and mark; 0 when the pair is none of the fifteen.
std::uint8_t JoinAccent(std::uint8_t base, std::uint8_t mark);

// Every split letter as base plus mark, and back.
std::string DecomposeAccents(std::string_view word);
std::string RecomposeAccents(std::string_view word);

}  // namespace lyr
