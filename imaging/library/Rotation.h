#pragma once
// Rotation of bilevel and gray images by any angle.
//
// Angles are degrees. A positive angle turns the content counter-clockwise on
// screen, whatever the image type: the target offset from the target's centre
// is R(θ) × the source offset from the source's centre, with
// R(θ)(u, v) = (u cos θ + v sin θ, −u sin θ + v cos θ) in y-down pixels.
// Every rotation makes a new image with the source's resolutions (whole dpi)
// and a placement that maps source points into it (ImageObject.h).
// `dest` is filled only on success.

#include "imaging/library/ImageObject.h"

namespace lyr {

// The angle is brought into (−180, 180]; an exact quarter or half turn goes
// to QuarterTurns.h and 0 to ImgCopy; otherwise a bilevel source on white goes
// to RotateBilevelForward and every other case to RotateResample.
// 0; −4 for a type other than bilevel and gray; the errors of ImgAlloc.
int Rotate(ImageObject* dest, const ImageObject* source, double degrees, int whiteFill);

// Bilevel source, white background. Whole quarter turns are made exactly and
// only the remainder (at most 45 degrees) is turned by moving each black
// pixel forward (no interpolation). A remainder that would move no pixel by
// half a pixel or more is not applied.
int RotateBilevelForward(ImageObject* dest, const ImageObject* source, double degrees);

// Bilevel or gray source, any angle: every target pixel takes the nearest
// source pixel. Parts no source pixel covers are white with `whiteFill`,
// black without.
int RotateResample(int whiteFill, ImageObject* dest, const ImageObject* source, double degrees);

// In place on white, by whole degrees; a page turned sideways exchanges its
// horizontal and vertical dpi. 0 or −1 (the image is unchanged on failure).
int ImgRotate(ImageObject* image, int degrees);

// The target size of a turn: (trunc(H |sin θ| + W |cos θ| + 0.5), trunc(W |sin θ| + H |cos θ| + 0.5)).
void RotatedSize(int width, int height, double radians, int* widthOut, int* heightOut);

}  // namespace lyr
