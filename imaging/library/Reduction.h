#pragma once
// Bilevel pages reduced (or enlarged) into gray: the fast halving through a
// lookup table, and the general box average.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Builds the 65,536-entry table of ImgReduce2 (once per process; later calls do nothing).
void BuildReduceTable();

// Fills `dest` with a gray image of width / 2 × height / 2: each pixel from a
// 2 × 2 block, (255 × white pixels) >> 2. Resolution kept (whole dpi). 0, −4
// for a source that is not 1 bit per pixel or too small, −1.
int ImgReduce2(ImageObject* dest, const ImageObject* bilevel);

// Fills `dest` with a gray image of the given size by box averaging:
// 255 − black × 255 / pixels of each block. Exactly half the source size goes
// through ImgReduce2. Resolution kept (whole dpi). 0, −4, −1.
int ImgScaleToGray(ImageObject* dest, const ImageObject* bilevel, int width, int height);

// New gray images; null on failure. ImgHalfSize halves each resolution (integer division).
ImageObject* ImgScaleToGrayNew(const ImageObject* bilevel, int width, int height);
ImageObject* ImgHalfSize(const ImageObject* bilevel);

}  // namespace lyr
