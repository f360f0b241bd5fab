#pragma once
// The notifications of one recognised line and of the end of an area, in
// their fixed order: size and pitch verdict, then per word the closings of
// the previous word's styles, a space, the new confidence class, underline
// and italic, and the characters; the closings after the last word; the line
// end. Plain and window modes keep only the characters, spaces and ends.

#include <vector>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"
#include "ocr/engine/TextLine.h"

namespace lyr {

struct LineWord {
    const ShapeList* shapes = nullptr;  // the word's characters, recognised
    double score = 1.0;                 // exactly 0 ends the line's output
    int confidence = 0;                 // 0 sure, 1 no known word, 2 weak
    bool italic = false;
    bool underlined = false;            // lies on a detected rule
};

struct LineOutput {
    int size = 0;              // points, even
    bool proportional = true;
    std::vector<LineWord> words;
    int lineEnd = 0;           // kOcrParagraphLine, kOcrLineEnd, or 0 after the area's last line
};

void EmitLine(const LineOutput& line);

// After the area's last line: its pictures (full mode), then the area end.
void EmitAreaEnd(const std::vector<const ImageObject*>& pictures);

// h · 105 / dpi rounded to an even number of points: h the distance in pixels
// between the bottom and top lines at the line's left end.
int LineTextSize(double height, int dpi);

// A rule found in the area (an underline).
struct DetectedRule {
    int left = 0;
    int right = 0;
    int y = 0;
};

// The rule starts at most 8 pixels right of the word's first shape, ends at
// most 8 pixels left of its last shape's right edge, and lies from the line's
// bottom line at its left end to 10 pixels below.
bool WordLiesOnRule(const DetectedRule& rule, const ShapeList* word, const TextLine& line);

}  // namespace lyr
