#pragma once
// Cropping a page to the bounding box of its ink.

#include "imaging/library/ImageObject.h"

namespace lyr {

// Fills `dest` with the image cut to its ink (placement shifted by the box's
// corner). 0; −4 for an image without ink, or of another type than bilevel
// and gray (traced "AutoCrop"); the errors of the crop.
int AutoCrop(ImageObject* dest, const ImageObject* image);

// Ink is a black bit.
int AutoCropBINARY(ImageObject* dest, const ImageObject* image);

// Ink is any value other than 255.
int AutoCropGRAY(ImageObject* dest, const ImageObject* image);

}  // namespace lyr
