#pragma once
// The vertical wavy line of an arpeggio: a tall box whose ink has a left
// and a right edge that swing to and fro with matching periods.

#include <cstdint>

#include "platform/core/Geometry.h"
#include "recognition/analysis/SolidShapeHook.h"

namespace lyr {

struct AnalysisPage;

// `box` in page pixels, right and bottom exclusive; `capacity` the number of
// profile values the caller allows; `periodLimit` the longest wave (rows)
// that still counts. On success the box is narrowed to the line.
bool IsWavyLine(const AnalysisPage& runs, RECT& box, int capacity, int periodLimit);

// The test page analysis asks of a box of its own (right and bottom
// exclusive): non-zero when it holds a wavy line whose waves are at most a
// fifth of the box height long. Its work room is sized from the box, so a
// box of any height is tested.
std::uint8_t IsWavyLineBox(const AnalysisPage& runs, const CShortRect& box);

// The gap classifier's solid-shape test answered by IsWavyLineBox; the
// recognition installs it.
SolidShapeTest& WavyLineShapeTest();

}  // namespace lyr
