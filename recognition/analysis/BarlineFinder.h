#pragma once
// The barline finder: the barlines of every stave of the page, which of them
// run through all the staves of a system, their width classes, close pairs
// with repeat dots, and the braces and brackets at the stave starts. Results
// go into the PageBarLines and SpaceBarLines tables and words 0 to 14 of the
// page stave table.

#include <string_view>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class PageAnalysisBuffers;
struct PageStaveTable;

inline constexpr std::string_view kGetBarlinesNoMemoryText = "Get barlines: Not enough memory";

// Runs every pass on the page whose tables and segment list `buffers` holds;
// the barline tables must be allocated and zeroed. 1 on success, 0 after a
// memory message. `data` goes on to the grouping of the systems' barlines.
int GetBarlines(PageAnalysisBuffers& buffers, ScoreData data);

// The box around stave i of the table over which its columns are measured.
CShortRect StaveBarlineBox(const PageStaveTable& table, int stave);

}  // namespace lyr
