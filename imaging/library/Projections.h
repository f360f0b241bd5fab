#pragma once
// Row and column projection profiles of bilevel and gray pages, and the bands
// of a profile (the lines or staves a page shows along one direction).

#include "imaging/library/ImageObject.h"

namespace lyr {

// A new array of height entries, entry y for row y from the top: bilevel: the
// row's black pixels; gray: the sum of its values. Null for another type
// (traced "VertHisto") or when memory fails.
int* VertHisto(const ImageObject* image);

// The same per column (width entries; traced "HorzHisto").
int* HorzHisto(const ImageObject* image);

// Frees a profile of the functions above (and of VertHistoAngle).
void HistoFree(int* profile);

// Bands: maximal runs of entries above 16 that are at least 8 entries long
// and reach 100 (a run still open at the end counts under the same rule).
int CountProfileBands(int length, const int* profile);

}  // namespace lyr
