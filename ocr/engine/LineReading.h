#pragma once
// The lines of one area: the cleaned components cut into text lines, each
// measured, the lines of one paragraph made alike, characters reaching into
// a neighbouring line cut at its boundary, lines that are not text set
// aside, and every text line read word by word into the output stream with
// the decision whether its end continues a paragraph.

#include <memory>
#include <vector>

#include "ocr/engine/LineOutput.h"
#include "ocr/engine/Shapes.h"
#include "ocr/engine/TextLine.h"

namespace lyr {

using OwnedTextLine = std::unique_ptr<TextLine>;

// Left and right edges, mean size, top and bottom lines, pitch.
void PrepareLine(TextLine* line);

// Classifies the line's characters (dropping dust) and sets its size and word
// gap. 1 when the line is not text, else 0. dpi is the vertical resolution.
int ClassifyLine(TextLine* line, int dpi);

// Cuts the line into words, reads them and sends them out (without the line
// end, which is the area's decision).
void RecognizeLine(TextLine* line, const std::vector<DetectedRule>& rules, int lineEnd);

// Lines of one paragraph (alike in size) get the paragraph's means.
void GroupParagraphLines(std::vector<OwnedTextLine>& lines);

// Components of a line reaching into the next line's band are cut there.
void CutTouchingLines(std::vector<OwnedTextLine>& lines);

// True when the lines' left and right edges (all but the last line) line up.
bool IsParagraphMode(const std::vector<OwnedTextLine>& lines, double* meanWidth);

// Reads the area's components (taken from `shapes`) as lines, reporting
// progress in from … to; meanHeight is the area's mean character height. Answers 0,
// 1 when the progress receiver cancelled, −1 when the line table could not
// be made (reported).
int ReadAreaLines(ShapeList* shapes, int meanHeight, const std::vector<DetectedRule>& rules, int dpi,
                  int from, int to);

}  // namespace lyr
