#pragma once
// Bilevel and colour images to gray.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with a gray image: black 0, white 255. Resolution kept (whole
// dpi). 0, −4 for a source that is not 1 bit per pixel, or the error of ImgAlloc.
int ImgBilevelToGray(ImageObject* dest, const ImageObject* bilevel);

// Fills `dest` with a gray image, (first + second + third byte) / 3 per pixel.
// Resolution kept (whole dpi). 0, −4 for a source that is not 24 bits per pixel, or the error of ImgAlloc.
int ImgRgbToGray(ImageObject* dest, const ImageObject* rgb);

}  // namespace lyr
