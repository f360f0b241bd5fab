#pragma once
// What the classifier stores in a shape: the chosen character, the line band
// it was classified with, and the score of every symbol of the alphabet.

#include <array>
#include <cstdint>

namespace lyr {

inline constexpr int kOcrSymbolCount = 97;

struct CharResult {
    std::uint8_t symbol = 0;  // chosen character code (Windows-1252)
    double top = 0.0;         // top-line estimate the shape was classified with
    double bottom = 0.0;      // bottom-line estimate
    double rawScore = 0.0;    // best score as the classifier found it
    double score = 0.0;       // current score of the chosen symbol
    std::array<double, kOcrSymbolCount> scores{};  // per symbol, in alphabet order
};

}  // namespace lyr
