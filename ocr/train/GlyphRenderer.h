#pragma once
// Draws one symbol of a face as a scanned page would show it: set on a
// line's base line, drawn with FreeType (hinting off) at four times the
// resolution, reduced to black and white at a threshold, turned a little,
// speckled, and handed over as a shape with the line's top and bottom. A
// scanned copy's drawing is made at a finer resolution, turned there, and
// resampled to the line's as the copies are: blocks of pixels averaged to
// gray and thresholded again, which breaks thin strokes or merges near ones.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ocr/engine/Shapes.h"

namespace lyr {

struct ShapeFree {
    void operator()(Shapestruct* shape) const { FreeShape(shape); }
};
using OwnedShape = std::unique_ptr<Shapestruct, ShapeFree>;

struct GlyphVariation {
    int points = 10;
    int dpi = 300;
    double threshold = 0.5;   // share of a pixel's area inked from which it is black
    double degrees = 0.0;     // the turn of the page
    double stretch = 1.0;     // the design drawn wider (above 1) or narrower
    double slant = 0.0;       // its verticals leaning right by this much a row
    double height = 1.0;      // the design drawn taller (above 1) or lower, from its base line
    double speckle = 0.0;     // chance that a pixel of the box flips
    int phaseX = 0;           // the pen's place within the pixel, in quarters
    int phaseY = 0;
    std::uint64_t seed = 1;   // of the speckle
    // y drawn as the face's u with the tail of its j under the right stem:
    // the design some italics have (a u with a tail) where most draw a v
    // with a tail.
    bool tailedY = false;
    // A scanned copy's drawing: drawn (and turned) at this resolution, then
    // brought to dpi by averaging blocks of pixels; 0 draws at dpi.
    int scannedDpi = 0;
    double resampleLevel = 0.5;  // share of a block's pixels black from which it is black
    int gridX = 0;               // blank columns and rows before the drawing:
    int gridY = 0;               // where the blocks' grid falls on the strokes
};

struct RenderedGlyph {
    OwnedShape shape;
    double top = 0.0;       // the line's top line: the top of its tallest small letters
    double bottom = 0.0;    // its base line: the lowest row of ink of letters standing on it
    double baseline = 0.0;  // the row of the shape's frame where the pen stood
};

class GlyphRenderer {
public:
    GlyphRenderer();
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Opens a face file; false (with the reason in error) when it cannot be read.
    bool Open(std::string_view path, std::string* error = nullptr);

    // Draws the symbol of a Windows-1252 code. False when the face has no
    // glyph for it or nothing of it is left black.
    bool Render(std::uint8_t code, const GlyphVariation& variation, RenderedGlyph& out);

    // "major.minor.patch" of the FreeType library.
    std::string FreeTypeVersion() const;

private:
    struct Library;
    std::unique_ptr<Library> m_library;
};

}  // namespace lyr
