#pragma once
// Run and profile reads of the page that the dynamics and pedal tests share.
// Boxes are page pixels with right and bottom inclusive.

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {

struct PageStaveEntry;

// The pixels top … bottom of column x (left … right of row y) are all white.
bool ColumnWhite(const AnalysisPage& runs, int x, int top, int bottom);
bool RowWhite(const AnalysisPage& runs, int y, int left, int right);
// Ink per row (per column) of the box.
std::vector<int> RowProfileOf(const AnalysisPage& runs, const RECT& box);
std::vector<int> ColumnProfileOf(const AnalysisPage& runs, const RECT& box);
// The y of line 1 and line 5 of the stave at x.
void StaveTopBottomAt(const PageStaveEntry& stave, int x, int& top, int& bottom);

}  // namespace lyr
