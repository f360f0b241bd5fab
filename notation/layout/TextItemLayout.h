#pragma once
// Measuring "text" records: the box of a text item from its lines and its
// style's font, measured with a client device context of the editing view
// (ScoreEditState's provider). A text whose stored y is still a baseline
// (word 6 bit 0x01) gets its top and bottom from the font; one anchored at
// its bottom (bit 0x02) grows upward; a style whose name has ' ' at byte 7
// fits the text to its box by changing the style's character width.

#include <string>

namespace lyr {

class CEMFEditScore;
class CStringItem;

// The offset, or -1 for offset -1 or when the score has no view to measure with.
int LayoutTextItem(CEMFEditScore& score, int row, int offset);
// Every "text" record of the score, walked with cursor row 3 (put back afterwards).
void LayoutAllTextItems(CEMFEditScore& score);

// The texts of a run string's runs one after the other (a text item's lines as drawn).
std::string AllLines(const CStringItem& item);

}  // namespace lyr
