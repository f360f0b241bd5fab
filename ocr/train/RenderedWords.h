#pragma once
// Words set on a line as a printed page shows them, for measuring the word
// reading on faces the tables were not trained on: the glyphs of a face drawn
// by the renderer on one base line, and the way back from such a page image
// to the line's words, each a list of classified shapes.

#include <string>
#include <vector>

#include "ocr/engine/Shapes.h"
#include "ocr/train/GlyphRenderer.h"

namespace lyr {

// A bilevel image of the words (Windows-1252) on one line in the renderer's
// face, with a margin of white; null when nothing could be drawn.
ImageObject* RenderWordLine(GlyphRenderer& renderer, const std::vector<std::string>& words, int points, int dpi);

// The words of a line image left to right: shapes of at least 3 pixels, the
// marks above a letter united with it, each shape classified in the line's
// band. pitch and height are the line's mean character width and height.
struct PreparedLine {
    std::vector<OwnedShapeList> words;
    int pitch = 0;
    int height = 0;
};
bool PrepareWordLine(const ImageObject* image, PreparedLine& out);

}  // namespace lyr
