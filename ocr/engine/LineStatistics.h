#pragma once
// The measurements of a text line: which shapes make the next line, their
// size, the top and bottom lines, the character pitch (fixed or proportional)
// and the gap from which neighbours belong to different words.

#include "ocr/engine/Shapes.h"
#include "ocr/engine/TextLine.h"

namespace lyr {

// Moves the shapes of the next line in reading order out of `shapes` into a
// new list; `height` is the caller's estimate of the character height. Null
// when the list is empty or no shape qualifies.
ShapeList* ExtractTextLine(ShapeList* shapes, int height);

// The leftmost shape whose vertical centre is at most y; −1 when none.
int LeftmostShapeAbove(const ShapeList* shapes, int y);

// Central means and variances of the widths and heights of the shapes larger
// than 3 × 3 pixels (of all shapes when none is). Any result may be null.
void ComputeStats(const ShapeList* line, double* meanWidth, double* meanHeight, double* widthVariance,
                  double* heightVariance);

// From the line's shapes and mean height: its slope and intercepts.
void FitBaselines(TextLine* line);

// 1 for a fixed-pitch line, else 0 (always for a line of a few letters); the
// pitch and its deviation.
int EstimatePitch(const TextLine* line, double meanWidth, double* pitch, double* deviation);

// The horizontal extent of a shape's ink as gaps are measured: the right edge
// of a recognised comma, period, 1, j, 3, 5 or f is moved by its shape.
int InkLeft(const Shapestruct* shape);
int InkRight(const Shapestruct* shape);

// The gap from which two neighbours belong to different words, for a
// proportional and for a fixed-pitch line; 0 for fewer than 2 shapes. On a
// proportional line with no gap below the small-gap limit, a run of loosely
// set letters keeps its narrowest gap as the letter gap.
int EstimateWordGap(const TextLine* line, double meanWidth, double bandHeight);
int EstimateWordGapFixed(const TextLine* line, double pitch);

}  // namespace lyr
