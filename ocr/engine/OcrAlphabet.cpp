/*
 * Holds the symbols in one ordered string and builds the reverse table, from character code to
 * position, out of it at compile time, so the two lookups agree.
 */
#include "ocr/engine/OcrAlphabet.h"

#include <array>

#include "ocr/engine/CharResult.h"

namespace lyr {

namespace {

constexpr char kSymbols[] =
    "!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "\xE0\xE2\xE7\xE8\xE9\xEA\xEB\xF4\xF6\xF9\xFB\xEE\xEF\x9C";
// The subtracted 1 is the literal's terminating zero.
static_assert(sizeof kSymbols - 1 == kOcrSymbolCount);

constexpr std::array<std::uint8_t, 256> MakeIndex() {
    std::array<std::uint8_t, 256> index{};
    for (auto& entry : index) entry = 255;
    // Without the unsigned cast, accented codes such as \xE0 would be negative indices where char
    // is signed.
    for (int k = 0; k < kOcrSymbolCount; ++k) index[static_cast<std::uint8_t>(kSymbols[k])] = static_cast<std::uint8_t>(k);
    return index;
}

constexpr std::array<std::uint8_t, 256> kIndex = MakeIndex();

}  // namespace

std::string_view OcrAlphabet() { return {kSymbols, kOcrSymbolCount}; }

int OcrSymbolIndex(std::uint8_t code) { return kIndex[code]; }

}  // namespace lyr
