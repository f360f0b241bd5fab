#pragma once
// Black profiles of a box of the page, row by row and column by column.
//
// A box is left, top, right, bottom in page pixels, right and bottom
// exclusive. The profile buffer is the caller's, one value per row (column);
// a buffer shorter than the box counts as an invalid box.

#include <cstdint>
#include <span>

#include "recognition/analysis/RlePageImage.h"
#include "store/records/Rect16.h"

namespace lyr {

// profile[r] = black pixels of row top + r within [left, right). min, max and
// mean (rounded, halves up) of those values; answers max − min. A box outside
// the page (0 <= top < bottom <= height, 0 <= left < right <= width) yields
// zeros and 0 and leaves the buffer untouched.
std::int16_t RectRowProfile(const CShortRect& box, std::int16_t& min, std::int16_t& max, std::int16_t& mean,
                            std::span<std::int16_t> profile, const RlePageImage& rowImage);

// The same per column from left to right − 1, over [top, bottom) of each column.
std::int16_t RectColumnProfile(const CShortRect& box, std::int16_t& min, std::int16_t& max, std::int16_t& mean,
                               std::span<std::int16_t> profile, const RlePageImage& columnImage);

}  // namespace lyr
