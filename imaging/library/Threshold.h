#pragma once
// Gray pages to bilevel: thresholds, the automatic level, and the histogram it uses.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with a bilevel image of the gray image's size and whole-dpi
// resolution; a pixel below t (t taken modulo 256) becomes black. 0, −4 for a
// source that is not 8 bits per pixel, or the error of ImgAlloc.
int ImgThreshold(ImageObject* dest, const ImageObject* gray, int threshold);

// The level (20 to 254) that best correlates the page with its two-level
// version, plus 20.
int AutoThreshold(const ImageObject* gray);

// histogram[k] = share of the pixels having value k (row padding ignored).
void GrayHistogram(double histogram[256], const ImageObject* gray);

// In place: a bilevel image is left, a gray one is replaced by its threshold
// image (its old block freed); another type or a null image −1.
int ImgToBilevel(ImageObject* image, int threshold);

// New bilevel images of the given size: scaled to gray, then thresholded at
// the level (or at the AutoThreshold level of the gray step). Null on failure.
ImageObject* ImgScaleBilevel(const ImageObject* bilevel, int width, int height, int threshold);
ImageObject* ImgScaleBilevelAuto(const ImageObject* bilevel, int width, int height);

}  // namespace lyr
