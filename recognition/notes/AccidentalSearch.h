#pragma once
// The accidentals in front of the heads of one chord, found on the run-length
// page image. Boxes are 16-bit page boxes (right and bottom exclusive); scores
// are thousandths. H is the stave height at the stave entry's first sample.

#include <cstdint>
#include <span>

#include "recognition/analysis/PageStaveTable.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// Accidental codes as the note record stores them.
inline constexpr int kNaturalCode = 0x08;
inline constexpr int kFlatCode = 0x20;
inline constexpr int kDoubleFlatCode = 0x30;
inline constexpr int kSharpCode = 0x80;
inline constexpr int kDoubleSharpCode = 0xC0;

// A sharp whose shape score is below this counts as no sharp.
inline constexpr int kSharpScoreFloor = 150;

// The search over the n (below 16) heads of a chord in sorted order: boxes[i]
// is the head box (left edge = where the search starts), steps[i] its staff
// step. On return boxes[i] is the accidental's box and steps[i] its code, 0
// for none. 1 when any head got one. `buffer` must hold four entries per
// pixel of the page's longer side.
int FindChordAccidentals(const AnalysisPage& runs, CShortRect* boxes, int* steps, int n, std::span<std::int16_t> buffer,
                         const PageStaveEntry& stave);

// The candidate tests: the score (0 for none) and the box found; the sharp or
// natural test also gives its code. A flat's bowl ends at the head's left
// edge, or at `bowlRight` when that is given (a flat left of another).
int TestDoubleSharp(const AnalysisPage& runs, int headLeft, int step, int cy, int h, CShortRect& box,
                    std::span<std::int16_t> buffer, const StaveSample& lines);
int TestFlat(const AnalysisPage& runs, int headLeft, int step, int cy, int h, CShortRect& box,
             std::span<std::int16_t> buffer, const StaveSample& lines, int bowlRight = 0);
int TestSharpOrNatural(const AnalysisPage& runs, int headLeft, int step, int cy, int h, CShortRect& box, int& code,
                       std::span<std::int16_t> buffer, const StaveSample& lines);

// The sign the two shape scores of one box make: a sharp (scored below the
// floor it counts as 0) unless the natural scores higher; 0 when neither
// scores. `score` gets the winner's score.
int SharpOrNatural(int sharpScore, int naturalScore, int& score);

// Overlap area of a and b × 1000 / area of a; 0 when they do not overlap.
int AccidentalOverlap(const CShortRect& a, const CShortRect& b);
// 1 when the point lies in the box, edges included.
int PointInBox16(int x, int y, const CShortRect& box);
// 1 when the tallest column of b is lower than the tallest column of a.
int CompareColumnMax(const CShortRect& a, const CShortRect& b, std::span<std::int16_t> buffer);
// Per column x1 … x2 − 1 the black column run through the line from p1 to p2
// (direction 1) or from the bottom-left to the top-right corner of their box
// (direction −1); 0 for a white point. The longest run.
int ColumnDepthsAlongLine(const AnalysisPage& runs, int x1, int y1, int x2, int y2, std::span<std::int16_t> depths,
                          int direction);

}  // namespace lyr
