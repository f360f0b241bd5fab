/*
 * Converts between paper types and page sizes in dots through one table of inches. The reverse
 * lookup recomputes each size with the same truncating functions, so a frame filled from them is
 * recognised again at its own resolution.
 */
#include "model/setup/PaperSizes.h"

#include <iterator>

#include "model/score/FrameWords.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

struct PaperSize {
    double width, height;
};

// Indexed by paper type; the zero rows answer like a type outside the table.
constexpr PaperSize kPaperSizes[] = {{0, 0}, {8.5, 11.0}, {8.284, 11.716}, {8.5, 14.0}, {8.5, 11.0}, {0, 0}};

PaperSize PaperOf(int type) {
    return type >= 0 && type < static_cast<int>(std::size(kPaperSizes)) ? kPaperSizes[type] : PaperSize{0, 0};
}

}  // namespace

double PageSizeWidthInches(int type) { return PaperOf(type).width; }
double PageSizeHeightInches(int type) { return PaperOf(type).height; }
int PageSizeWidth(int type, int resolution) { return static_cast<int>(PageSizeWidthInches(type) * resolution); }
int PageSizeHeight(int type, int resolution) { return static_cast<int>(PageSizeHeightInches(type) * resolution); }

int PageTypeFromSize(std::span<const std::uint8_t> frame) {
    const int resolution = FrameWord(frame, layout::frame::kResolution);
    const int width = FrameWord(frame, layout::frame::kWidth);
    const int height = FrameWord(frame, layout::frame::kHeight);
    for (int type = 1; type <= 3; ++type) {
        // The match is exact and does not try swapped sides: at 300, 2550 by 3300 is type 1, but
        // 3300 by 2550 falls through to 4.
        if (width == PageSizeWidth(type, resolution) && height == PageSizeHeight(type, resolution)) return type;
    }
    return 4;
}

}  // namespace lyr
