#pragma once
// The store's calls into the score object, answered by the score objects of
// the open documents: packed positions, the matching staff of the next
// system, and the box of a new hairpin. Installed at start-up
// (app/CompositionRoot.cpp).

#include "store/hooks/ScoreObjectHooks.h"

namespace lyr {

ScoreObjectHooks& OpenScoreObjects();

// The box of a hairpin's start and end records on row 0's staff: the start
// record's left and right; top and bottom -5 and -3 line spacings when
// above, 7 and 9 below the staff's top line; anchor 0. 1, or 0 when row 0
// holds no staff or an offset no boxed record.
int PlaceHairpinBox(ScoreData data, int above, int startOffset, int endOffset);

}  // namespace lyr
