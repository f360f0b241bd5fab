#pragma once
// Text recognition of a page: its zones in reading order, each straightened
// by its own skew and read as one area. An area's components are cleaned
// (frames, rules, stray lines, big objects), the pieces of broken characters
// fused, and the lettering, when big enough, read line by line. Every area
// ends with its end-of-area notification, also one abandoned after a
// failure; a cancel from the progress receiver ends the run at once.

#include "imaging/library/ImageObject.h"

namespace lyr {

// What reading an area (or a page) answers.
inline constexpr int kAreaDone = 0;       // read, or abandoned after a reported failure
inline constexpr int kAreaCancelled = 1;  // the progress receiver cancelled

// The zones of the page, read in turn, progress 5, 10 … 100.
int OcrRecognizeAreas(ImageObject* page);

// The image straightened by its skew (when at least 0.1°) and read as one
// area, progress from … to.
int FindSkewing(const ImageObject* image, int from, int to);

// The image read as one area, progress from … to.
int AreaOcr(const ImageObject* image, int from, int to);

}  // namespace lyr
