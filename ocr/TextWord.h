#pragma once
// A word read on a page: its characters, its box in page pixels (right and
// bottom exclusive), its face, size, line marks, baseline and confidence.

#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"

namespace lyr {

// Style bits.
inline constexpr std::int16_t kWordSerif = 0x01;
inline constexpr std::int16_t kWordItalic = 0x02;
inline constexpr std::int16_t kWordBold = 0x04;
inline constexpr std::int16_t kWordUnderline = 0x08;

// Line marks.
inline constexpr std::int16_t kFirstOfLine = 0x01;
inline constexpr std::int16_t kLastOfLine = 0x04;

struct TextWord {
    std::string text;  // a space may stand inside a word
    RECT box{};
    std::int16_t style = 0;
    std::int16_t size = 0;  // points
    std::int16_t lineMarks = kFirstOfLine;
    std::int16_t baseline = 0;
    std::int16_t confidence = 0;  // 0 to 100
    std::int32_t used = 0;        // 1 once placed into the score
};

}  // namespace lyr
