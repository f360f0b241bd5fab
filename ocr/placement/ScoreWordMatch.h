#pragma once
// A word of the page matched against the score words: alone, or as the
// first word of a phrase ("d.c." "al" "fine", "To" "Coda"); tempo and repeat
// words are written into the score as tempo words and repeat signs.

#include <string_view>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

enum class MatchMode {
    Known = 1,   // a match whose score word is longer than 3 letters; the cursor then leaves the phrase
    ToCoda = 2,  // the match is "To Coda"
    Place = 3,   // every match: tempo and repeat words written, the phrase's words removed
};

// The text context's cursor stands just after the word (as a forward step
// leaves it); `text` is the word's text or a part of it, `box` its box,
// extended over a phrase's words. Uses cursor slot 0. Writes on `row`'s
// current staff (row 0 is set on it). 1 for a match in the mode, else 0.
int MatchScoreWord(ScoreData data, int row, std::string_view text, RECT& box, MatchMode mode);

}  // namespace lyr
