#pragma once
// Skew angles of bilevel and gray pages and their straightened versions.
//
// Angles are degrees in the sense of Rotate: turning the page by the measured
// angle makes its lines level, whatever its type.

#include "imaging/library/ImageObject.h"

namespace lyr {

// The value the angle functions answer on failure.
inline constexpr double kSkewFailed = -1000.0;

// Pages of 1001 × 101 pixels and more are measured at half size (each 2 × 2
// block holding a black pixel becomes black). 0 for a page without black
// pixels; −1000 on failure (traced "Deskew").
double SkewAngleBilevel(const ImageObject* image);

// The gray page thresholded at 127, then measured at full size.
double SkewAngleGray(const ImageObject* image);

// The one of the two for the image's type; another type: trace "Deskew" and −1000.
double ImgSkewAngle(const ImageObject* image);

// Fills `dest` with the image turned by its measured angle on white (an angle
// below 0.01 degrees is taken as 0: a copy). 0; −1 for another type than
// bilevel and gray or a failed measure; else the error of Rotate.
int Deskew(ImageObject* dest, const ImageObject* image);

// Deskew in place (the old pixels are freed). 0 or −1.
int ImgDeskew(ImageObject* image);

}  // namespace lyr
