#pragma once
// Pages that lie sideways or upside down: detection from the row and column
// profiles, and correction.

#include "imaging/library/ImageObject.h"

namespace lyr {

// The turn (in the sense of Rotate) that sets the page upright: 0, 90, −90 or
// 180; −1000 for another type than bilevel and gray or when memory fails.
// Sideways: fewer bands across the rows than across the columns, more than 5
// column bands and fewer than 10 row bands; 90 when the lower half holds less
// ink than the upper, else −90. Upside down: lower / upper + 2 × right / left
// above 300 % with right / left above 90 %.
int OrientationAngle(const ImageObject* image);

// Turns the image in place by its OrientationAngle on white (resolutions kept).
// 0 when nothing is to be done or it was turned; −1 when the angle cannot be
// found; the error of Rotate.
int FixOrientation(ImageObject* image);

}  // namespace lyr
