#pragma once
// Copies of a page as a scanner might deliver it: turned by a small angle,
// resampled to another resolution, with speckle noise; and where a point of
// the original page lies on such a copy.

#include "imaging/library/ImageObject.h"

namespace lyr::test {

// Where a copy's pixels lie relative to its original: the point (x, y) of the
// original (pixel indices, y downward) lies at scale × (R(angle)·(x, y) + (dx, dy)).
struct PagePlacement {
    double angle = 0.0;  // radians, as the imaging library's placement
    double dx = 0.0;
    double dy = 0.0;
    double scale = 1.0;
};

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

PagePoint PlacePoint(const PagePlacement& placement, double x, double y);

// A bilevel copy of the page turned by `degrees` (counter-clockwise on screen
// for a positive angle) on white, by the imaging library's rotation; the copy
// grows to hold the whole turned page. False when the rotation failed.
bool TurnPage(ImageObject& dest, const ImageObject& page, double degrees, PagePlacement& placement);

// A bilevel copy at `dpi`: the page reduced to gray by the library's box
// average and thresholded at mid-gray. False on failure.
bool ResamplePage(ImageObject& dest, const ImageObject& page, int dpi, PagePlacement& placement);

// A copy as the engraved page tests scan it: turned by `degrees`, resampled
// to 200 dpi and speckled (1 in 1000 either way, the same specks every time).
// `turned` keeps the turned page; false when a step failed. `placement`,
// when given, gets where the page's points lie on the copy.
bool ScannedCopy(ImageObject& copy, ImageObject& turned, const ImageObject& page, double degrees,
                 PagePlacement* placement = nullptr);

// Speckles: every pixel turns black with probability `black` and every black
// pixel white with probability `white` (the same specks for the same seed).
void AddSpeckles(ImageObject& page, double black, double white, unsigned seed);

}  // namespace lyr::test
