#pragma once
// One text line of an area: its shapes left to right and its measurements.

#include "ocr/engine/Shapes.h"

namespace lyr {

struct TextLine {
    OwnedShapeList shapes;
    int left = 0;                   // left edge of the first shape
    int right = 0;                  // right edge of the last shape
    double slope = 0.0;             // common slope of the top and bottom lines
    double bottomIntercept = 0.0;   // bottom line: y = slope · x + bottomIntercept
    double topIntercept = 0.0;      // top line: y = slope · x + topIntercept
    double meanWidth = 0.0;
    double meanHeight = 0.0;
    int fixedPitch = 0;             // 1 for a fixed-pitch face
    double pitch = 0.0;             // character spacing
    double pitchDeviation = 0.0;
    int size = 0;                   // text size in points, even
    int dpi = 300;                  // of the page the line was read on
    int wordGap = 0;                // from this gap on, neighbours belong to different words
};

}  // namespace lyr
