#pragma once
// Exact quarter and half turns of bilevel and gray images.
//
// A positive turn moves the content counter-clockwise on screen. For a W × H
// source (the target of a quarter turn is H wide and W high):
//   Rotate90:       source pixel (x, y) goes to (y, W − 1 − x); placement 0, W, π/2
//   RotateMinus90:  (H − 1 − y, x);                             placement H, 0, −π/2
//   Rotate180:      (W − 1 − x, H − 1 − y);                     placement W, H, π
// The result keeps the source's resolutions (whole dpi, never exchanged).
// Another type than bilevel or gray: trace "Rotate" and −4; else 0 or the error
// of ImgAlloc. `dest` is filled only on success.

#include "imaging/library/ImageObject.h"

namespace lyr {

int Rotate90(ImageObject* dest, const ImageObject* source);
int RotateMinus90(ImageObject* dest, const ImageObject* source);
int Rotate180(ImageObject* dest, const ImageObject* source);

// The turn by `quarters` × 90 degrees (−1, 1 or 2; 0 copies).
int RotateQuarters(ImageObject* dest, const ImageObject* source, int quarters);

}  // namespace lyr
