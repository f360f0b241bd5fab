#pragma once
// The sharp and flat tests of a key signature, sign by sign: the sign is
// placed on the current stave from its staff step, its strokes are found in
// the candidate box, shapes too narrow, too wide or joined to tall strokes
// are rejected, and the refined box goes to the sharp or flat shape score.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffSteps.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// Signs are placed for staff steps 120 … 144.

// The y of staff step t on a stave whose five line y are `lines` (top first).
int StaffStepY(int step, const StaveSample& lines);

// The right edge of a sharp from the right ends of its upper and lower
// bands: the smaller, except that ends less than 3 apart give the larger;
// `spread` receives their difference then, else 0.
int SharpRightEdge(int upperRight, int lowerRight, int& spread);

// Both read the current stave of the page stave table at the middle of the
// box, measure the sign on the page's run images and answer the shape score's confidence (0 when rejected), which on
// acceptance writes the refined box into `box`. KeyFlatScore leaves the
// box's left edge moved left by resolution / 64 even when it rejects.
std::int16_t KeySharpScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step,
                           std::span<std::int16_t> profile);
// The key sharp test for a sign the key's even spacing already places: at
// 200 dpi one stroke of a sharp may lose half its rows, which costs it the
// points of two strokes alike, and it passes a few points short.
std::int16_t KeySharpInRowScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step,
                                std::span<std::int16_t> profile);
std::int16_t KeyFlatScore(const AnalysisPage& runs, CShortRect& box, std::int16_t step,
                          std::span<std::int16_t> profile);

}  // namespace lyr
