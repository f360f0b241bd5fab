#pragma once
// Text of the drawing layer and of the score files is 8-bit characters of
// Windows code page 1252; these turn it into Unicode.

#include <string>
#include <string_view>

namespace lyr {

// The Unicode character of a code page 1252 byte (the five bytes the code page
// leaves undefined stand for the C1 control of the same value).
char32_t AnsiCharToUnicode(unsigned char ch);
std::u16string AnsiToUtf16(std::string_view text);

}  // namespace lyr
