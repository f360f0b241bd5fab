/*
 * Widens 8-bit text to UTF-16 byte by byte, through a table for 0x80 to 0x9F and by plain value
 * elsewhere.
 */
#include "platform/gfx/AnsiText.h"

#include <array>

namespace lyr {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t AnsiCharToUnicode(unsigned char ch) {
    if (ch >= 0x80 && ch < 0xA0) return kHighControls[ch - 0x80];
    return ch;
}

std::u16string AnsiToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // The cast to unsigned char comes first because a signed char of 0x80 or more is negative;
    // byte 0x80 becomes 0x20AC.
    for (char c : text) out.push_back(static_cast<char16_t>(AnsiCharToUnicode(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace lyr
