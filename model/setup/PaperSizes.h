#pragma once
// The paper sizes of the page frames: width and height in inches by paper
// type (1 Letter, 2 A4, 3 Legal, 4 custom, which is sized as Letter); other
// types measure 0.

#include <cstdint>
#include <span>

namespace lyr {

double PageSizeWidthInches(int type);
double PageSizeHeightInches(int type);
// The same at `resolution` dots per inch, truncated toward zero.
int PageSizeWidth(int type, int resolution);
int PageSizeHeight(int type, int resolution);
// The paper type of a page frame record: 1 Letter, 2 A4 or 3 Legal when its
// width and height are that paper's at its own resolution, else 4 custom.
int PageTypeFromSize(std::span<const std::uint8_t> frame);

}  // namespace lyr
