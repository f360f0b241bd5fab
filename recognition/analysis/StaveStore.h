#pragma once
// Writing the staves of the page stave table into the current page of the
// score: staff types, one system per group of joined staves, one staff per
// stave with its type, distances and group flags, the page frame's margins
// and the system rectangles.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct BarlineTable;

// Works on cursor row 0, which stands on the new page. 1 when staves were
// written, 0 when the table holds no stave. A stave whose lines cannot be
// repaired is removed from the table, its slots of the page's two barline
// tables with it, first.
int RecApplyStaveTable(ScoreData data, PageStaveTable& table, BarlineTable& pageBars, BarlineTable& spaceBars);

// Adds a five-line staff type for every cluster of stave heights that no
// type covers yet (at most 16 types). Sets every stave's spacing word from
// its height. Answers 1.
int AddStaveStaffTypes(ScoreData data, PageStaveTable& table);

// The index of the staff type whose size is nearest the height (the first
// on a tie).
std::uint8_t NearestStaffType(int height, std::span<const std::uint8_t> types);

// Checks the four line gaps of every sample against the spacing: one
// irregular gap is repaired by moving the line below it (never line 1); two
// or more make the stave unusable (false).
bool RepairStaveLines(PageStaveEntry& entry);

}  // namespace lyr
