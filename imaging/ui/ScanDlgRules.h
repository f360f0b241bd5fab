#pragma once
// The arithmetic of the Scan dialog: its value labels, resolution advice,
// scroll steps, crop frame and the crop rectangle's grab zones.

#include <string>

#include "platform/core/Geometry.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

// "+38 %", "-10 %", or "0".
std::string SignedPercentLabel(int value);
// The threshold shown on the −100..100 scale: MulDiv(201, threshold, 256) − 100.
std::string ThresholdLabel(int threshold);

// Advice from a prescan's staff spacing (pixels at 100 dpi): the resolution
// that gives 23-pixel spacing, 150 to 600; the resolution itself when no
// spacing was measured.
int AdvisedFromPrescan(int spacing, int resolution);
// Advice after a scan at `resolution`: 0 when the spacing is unmeasured or
// within 4 pixels of 23, else 150, 600 or the advised tens.
int AdvisedAfterScan(int spacing, int resolution);

// Scroll-bar steps: line, page and the limits of one bar.
enum class ScanBar { Resolution, Brightness, Contrast, Threshold };
enum class ScrollStep { LineDown, LineUp, PageDown, PageUp };
int ScrolledValue(ScanBar bar, int value, ScrollStep step);

// The crop rectangle (preview pixels) as a frame in inches on a 100-dpi
// prescan shown at pw × ph preview pixels of `factor` image pixels each.
struct InchFrame {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
InchFrame CropFrameInches(const RECT& crop, int pw, int ph, int factor);

// The edges (1 left, 2 top, 4 right, 8 bottom) whose grab zones hold the point.
int GrabbedEdges(const RECT& crop, POINT point, const RECT& client);

}  // namespace lyr
