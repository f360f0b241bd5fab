#pragma once
// Small editing primitives of the image interface layer: paste a bilevel
// image, fill a rectangle, crop to a rectangle. Rectangles are clipped to the
// image on all four sides; a part outside it is simply left out.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Copies every source pixel into the destination, source row 0 at row y and
// source column 0 at column x taken down to a multiple of 8 (so that source
// and destination bits line up). Both must be bilevel, else −1; else 0.
int ImgPasteBilevel(ImageObject* dest, const ImageObject* source, int x, int y);

// Sets (black, `set` non-zero) or clears (white) every pixel of the
// rectangle. −1 for an image that is not bilevel; else 0.
int ImgFillRect(ImageObject* image, int x, int y, int width, int height, int set);

// A new image of the rectangle (bilevel or gray images); null when nothing of
// it lies inside the image, for another type, or on failure.
ImageObject* ImgCrop(const ImageObject* image, int x, int y, int width, int height);

}  // namespace lyr
