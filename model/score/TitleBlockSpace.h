#pragma once
// The room the title block of a score part takes above its first system.

#include <string>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The space the header needs above the first system: 200 for a shown title,
// 100 for a shown composer, 100 more when either counted, 100 for a tempo
// above 0.
int HeaderSpace(const std::string& title, bool showTitle, const std::string& composer, bool showComposer, int tempo);

// Where the first system of the row's score part may start at the earliest
// so that the title block above it stays clear of it: the title position
// plus the header space; 0 when the score part draws no title block.
int TitleBlockBottom(ScoreData data, int row);

}  // namespace lyr
