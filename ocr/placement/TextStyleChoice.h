#pragma once
// The text style of a text read on a page: the first style of the score whose
// font is the text's (the lyric style never), else a new style "StyleNN".
// Long texts (paragraphs) get styles of their own, marked by a space after the
// style's number and holding the text's average character width.

#include <cstdint>
#include <string_view>

namespace lyr {

class CTextStyleLib;

struct ReadTextFont {
    int size = 0;             // points
    std::int16_t style = 0;   // the word style bits of ocr/TextWord.h
    int length = 0;           // characters
    int words = 0;
    int width = 0;            // of the text's box, pixels
};

// Whether a style name is that of a long text's style: "Style", its number
// and a space.
bool IsLongTextStyleName(std::string_view name);

// The index of the style for the text, added to the library when none matches.
int ChooseTextStyle(CTextStyleLib& styles, const ReadTextFont& font);

}  // namespace lyr
