#pragma once
// The printed words of an engraved text page (its .words file: every word
// with its ink box at 300 dpi) and where such a box lies on a copy of the
// page.

#include <string>
#include <vector>

#include "tests/recognition/support/PageVariants.h"

namespace lyr::test {

// A box in page pixels, right and bottom inclusive.
struct WordBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct PrintedWord {
    std::string text;
    WordBox box;
};

// The words of tests/data/recognition/<name>.words; empty when it cannot be read.
std::vector<PrintedWord> PrintedWordsOf(const std::string& name);

// The box around the placed corners of `box` on a copy of its page.
WordBox PlacedBox(const WordBox& box, const PagePlacement& placement);

// The box around the placed black pixels of `page` inside `box`: where the
// word's ink lies on a turned copy. On a turn the box around the placed
// corners of the word's box reaches past its ink (a tall word turned 2° by
// several pixels below its first letters), as the ink of a word does not fill
// the corners of its box. The box around the placed corners when `box` holds
// no ink.
WordBox PlacedInkBox(const ImageObject& page, const WordBox& box, const PagePlacement& placement);

// The pixels two boxes share.
double SharedArea(const WordBox& a, const WordBox& b);

}  // namespace lyr::test
