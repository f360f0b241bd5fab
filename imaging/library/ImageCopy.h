#pragma once
// Whole copies and rectangular crops of images.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with a copy of `source`: same size and type, its palette (8 bits
// or fewer), pixels, placement and stretched flag, and both resolutions
// rounded to whole dpi. Errors of ImgAlloc.
int ImgCopy(ImageObject* dest, const ImageObject* source);

// Fills `dest` with the rectangle whose top-left pixel is (x, y), for bilevel
// and gray sources; resolution in whole dpi; the placement shifted by (−x, −y).
// −4 for another type, or a rectangle that is empty or not inside the image.
int ImgCropRect(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height);
int ImgCropBilevel(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height);
int ImgCropGray(ImageObject* dest, const ImageObject* image, int x, int y, int width, int height);

}  // namespace lyr
