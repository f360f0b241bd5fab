/*
 * Shows at most four tag bytes as text, or as 0x with two hex digits a byte once one lies outside
 * 0x20 to 0x7E; an empty tag gives an empty text.
 */
#include "model/vov/ChunkTag.h"

#include <algorithm>

namespace lyr {

std::string ChunkTagText(std::span<const std::uint8_t> tag) {
    const auto four = tag.first(std::min<std::size_t>(tag.size(), 4));
    if (std::all_of(four.begin(), four.end(), [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
        return std::string(four.begin(), four.end());
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (const std::uint8_t c : four) {
        text += kDigits[c >> 4];
        text += kDigits[c & 0x0F];
    }
    return text;
}

}  // namespace lyr
