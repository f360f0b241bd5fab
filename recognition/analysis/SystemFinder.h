#pragma once
// Finishing the page stave table after the staff finder: line positions
// refitted to the image, systems joined by bars at their left ends, bracket
// and pair marks, growing sample x, and the page skew.

#include <cstdint>
#include <span>
#include <string_view>

#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

struct AnalysisPage;

inline constexpr std::string_view kGetSystemsNoMemoryText = "Get systems: Not enough memory.";

// Puts each sample's lines on the dark rows of the page's run images.
void RefitStaveSamples(PageStaveTable& table, const AnalysisPage& runs);
// Left ends, left bars and systems; 1 on success, 0 after a memory message.
int GetSystems(PageStaveTable& table, const AnalysisPage& runs);
void MarkStavePairs(PageStaveTable& table);
void CleanStaveSamples(PageStaveTable& table);
// The largest drift (pixels) of a stave that counts as level.
inline constexpr int kLevelDrift = 15;

// The skew measure, also stored in the table.
int MeasurePageSkew(PageStaveTable& table);

// The box's first x plus the last index at or above level, first x − 1 when none.
int LastIndexAtOrAbove(int level, int firstX, std::span<const std::int16_t> profile);

}  // namespace lyr
