#pragma once
// The page driver: turns the staves, systems and barlines page analysis found
// on one page into music symbols in the score, in the order of the page
// driver's rows of recognition/RecognitionSteps.cpp (PageRun holds the
// steps), and leaves the localizer empty.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct BarlineTable;
struct PageStaveTable;
struct RecPageContext;

// The message when memory for the chords ran out during a page.
void ShowPageDriverNoMemory();

// Page analysis calls this before it hands the page's first barline over:
// whatever a page cut short left in the localizer goes.
void LocStartPage();

}  // namespace lyr
