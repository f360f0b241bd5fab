#pragma once
// Braces and brackets at the stave starts: the dark vertical strokes left of
// every stave's start and left of the gap between two staves of a system,
// tested for the curved profile of a brace and the straight narrow line of a
// bracket. Marks go into the page stave table: word 3 (m_nGroupB) for a
// bracket and word 5 (m_nGroupC) for a brace, 0x04 on the upper stave of the
// joined pair and 0x08 on the lower.

#include <array>
#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

inline constexpr int kBraceListWords = 10;

// Runs as (left edge, right edge) pairs from the top of the list down: the
// rightmost run in words 8 and 9, the next to its left in words 6 and 7, and
// so on. Words 0 and 1 are marks of the brace search.
using BraceRunList = std::array<std::int16_t, kBraceListWords>;

// Walks the profile of the box from the page column `start` leftward and
// stores the runs at or above `threshold` below word n (n is lowered by one
// per stored word), their edges moved out over the stroke's falling sides.
// When the walk reaches the box's left edge an empty pair (two words equal to
// the box's left edge) closes the list. Words 0 and 1 are never written.
void FindProfilePeaks(BraceRunList& list, std::span<const std::int16_t> profile, int& n, const CShortRect& box,
                      int start, int threshold);

// 1 when the level counts of a run (counts[k]: its columns at least k long,
// k < box height) fall like a brace's: along a line or an opening parabola.
// The gap form (for the area between two staves) takes slightly wider limits.
int TestBraceShape(const CShortRect& box, std::span<const std::int16_t> counts, bool gapForm);

// Zeroes words 3 to 6 of every stave of the page stave table and marks the
// bracketed and braced pairs of staves. `profile` is a column profile
// buffer at least a page width long, measured over the page's run images.
void FindStaveBraces(PageStaveTable& table, std::span<std::int16_t> profile, const AnalysisPage& runs);

}  // namespace lyr
