#pragma once
// The 8-connected components of black pixels of an image, in the raster order
// of their first pixel: one pass over the rows with a 16-bit label table,
// labels merged as soon as they meet.

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

// Shapes never exceed this many in one pass; fewer on small images
// (a quarter of the pixels of an image of at least 2 × 2).
inline constexpr int kMaxBlobShapes = 20000;

// A bilevel image, or an 8-bit gray one made bilevel at 127 (darker is black).
// Coordinates are the image's (column, row from the top). Null for another
// type (reported), a null image or exhausted memory; an empty list for a white
// image. Past the shape limit the pass stops with a trace and answers the
// shapes found so far.
ShapeList* Blobify(const ImageObject* image);
ShapeList* BlobifyBINARY(const ImageObject* image);

}  // namespace lyr
