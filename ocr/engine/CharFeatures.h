#pragma once
// What the character classifier sees of a shape: its aspect class (which of
// the four grids and networks it goes to), the darkness of the grid's cells
// and three numbers placing the shape in its text line.

#include <array>
#include <cstdint>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

inline constexpr int kAspectClassCount = 4;
// The most inputs a network reads (8 × 8 cells and three more).
inline constexpr int kMostCharInputs = 67;

struct CharGrid {
    int columns = 0;
    int rows = 0;
};

// Class of a box from height / width: 0 above 1.85, 1 above 1.25, 2 from
// 0.85 to 1.25, 3 below 0.85.
int AspectClass(int width, int height);
CharGrid AspectGrid(int aspectClass);
// Cells and the aspect, top and bottom numbers.
int CharInputCount(int aspectClass);

// How an image of width × height reaches a grid.
enum class LumPath {
    Pixels,        // the image is the grid
    AreaCoverage,  // too small for whole pixels a cell: exact overlap
    Halving,       // each cell one 2 × 2 block
    Shrink,        // whole-pixel cells of ShrinkToLum
};
LumPath LumPathFor(int aspectClass, int width, int height);

// The class's grid of darkness values (0 white to 1 black) of a bilevel
// image, row by row from the top. 0, or −1 when a work buffer cannot be made
// ("Out of Memory" under "ImgToLum" for the halving buffer).
int ImgToLum(int aspectClass, const ImageObject* image, double* out);

// Whole-pixel cells: column j spans ⌊j·W/columns⌋ … ⌊(j+1)·W/columns⌋ − 1 and
// row i likewise, each at least one pixel; value = (255 − ⌊255 × white /
// cell pixels⌋) / 255. −1 with the trace "Out of memory" when the column
// table cannot be made.
int ShrinkToLum(double* out, const ImageObject* image, int columns, int rows);

// The network inputs of a shape in per mille (truncated toward zero): the
// grid, then the aspect, the top position and the bottom position in the
// band top … bottom. Answers the class, or −1 when the shape's image or a
// work buffer cannot be made.
int CharInputs(Shapestruct* shape, double top, double bottom, std::array<std::int32_t, kMostCharInputs>& inputs);

}  // namespace lyr
