#pragma once
// Single pixels of a bilevel image (a set bit is black, the leftmost pixel of
// a byte its high bit), rows counted from the top. Coordinates are not checked.

#include <cstdint>

#include "imaging/library/ImageObject.h"

namespace lyr {

inline bool BlackPixel(const ImageObject* image, int x, int y) {
    return (ImgGetRow(image, y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

inline void SetBlackPixel(ImageObject* image, int x, int y) {
    std::uint8_t* row = ImgGetRow(image, y);
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
}

}  // namespace lyr
