#pragma once
// Helpers of the text-recognition engine tests: shapes and lists freed at the
// end of a scope, shapes drawn from text rows.

#include <memory>
#include <string>
#include <vector>

#include "ocr/engine/Shapes.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr::test {

using OwnedList = OwnedShapeList;

struct ShapeDeleter {
    void operator()(Shapestruct* shape) const { FreeShape(shape); }
};
using OwnedShape = std::unique_ptr<Shapestruct, ShapeDeleter>;

// A shape of the given pixels, added in order.
inline Shapestruct* ShapeOf(const std::vector<ShapePoint>& points) {
    Shapestruct* shape = NewShape();
    for (const ShapePoint& p : points) EXPECT_EQ(AddPoint(shape, p.x, p.y), 0);
    return shape;
}

// A filled rectangle shape.
inline Shapestruct* BoxShape(int left, int top, int width, int height) {
    Shapestruct* shape = NewShape();
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) AddPoint(shape, x, y);
    }
    return shape;
}

}  // namespace lyr::test
