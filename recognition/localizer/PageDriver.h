#pragma once
// The page driver: turns the staves, systems and barlines page analysis found
// on one page into music symbols in the score, in a fixed order of sixteen
// steps, with progress, and leaves the localizer empty.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct BarlineTable;
struct PageStaveTable;
struct RecPageContext;

// Score data whose cursor row 0 stands on the new page; the page's tables
// (the barline rows are changed in place). 1 when the page was recognised,
// 0 when memory ran out or the user cancelled.
int RecognizePage(ScoreData data, PageStaveTable& staves, BarlineTable& barlines, RecPageContext& page);

// Page analysis calls this before it hands the page's first barline over:
// whatever a page cut short left in the localizer goes.
void LocStartPage();

}  // namespace lyr
