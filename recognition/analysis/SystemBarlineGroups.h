#pragma once
// Making the barlines of each system consistent across its staves before
// they become records of the score: the same number of barlines on every
// staff, at matching places, with matching classes.

#include <vector>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The staff counts of the page's systems, in order: the systems of the
// current page of cursor row 0 when it holds any, else the systems of the
// stave table (a stave and the staves after it while link bit 0x04 is set).
std::vector<int> PageSystemSizes(ScoreData data, const PageStaveTable& table);

// Per system: columns on too few staves are removed, columns missing on a
// few staves are added at the leftmost x (one unit wide), every stave keeps
// the system's smallest count and record k takes the most frequent class
// over the staves. Answers 1.
int GroupSystemBarlines(ScoreData data, const PageStaveTable& table, BarlineTable& bars);

}  // namespace lyr
