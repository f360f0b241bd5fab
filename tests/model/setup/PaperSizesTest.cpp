// The paper type a page frame's size names, at the frame's own resolution.

#include "model/setup/PaperSizes.h"

#include <gtest/gtest.h>

#include <array>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {
namespace {

// Fields other than these three stay 0. Sizes are stored as signed 16-bit words, so they must stay
// below 32768.
std::array<std::uint8_t, layout::frame::kSize> Frame(int resolution, int width, int height) {
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    fld::SetI16(frame, layout::frame::kResolution, static_cast<std::int16_t>(resolution));
    fld::SetI16(frame, layout::frame::kWidth, static_cast<std::int16_t>(width));
    fld::SetI16(frame, layout::frame::kHeight, static_cast<std::int16_t>(height));
    return frame;
}

TEST(PaperSizesTest, APageSizeNamesItsPaperAtTheFramesResolution) {
    struct Case {
        int resolution, width, height, type;
        const char* why;
    };
    // 2550 / 300 = 8.5 inches names Letter, but at 600 the same width is only 4.25 inches and
    // matches nothing. Type 4 is the answer for a size that matches none of the papers. Being 5
    // units short in width and 6 in height is already enough to miss A4, and width and height are
    // not swapped to find a match.
    const Case cases[] = {
        {300, 2550, 3300, 1, "Letter"},
        {300, 2485, 3514, 2, "A4 as the table measures it (8.284 x 11.716 in.)"},
        {300, 2480, 3508, 4, "A4 measured from real paper is not the table's"},
        {300, 2550, 4200, 3, "Legal"},
        {600, 5100, 6600, 1, "Letter at 600 dpi"},
        {600, 2550, 3300, 4, "Letter's 300 dpi size at 600 dpi"},
        {300, 3300, 2550, 4, "a landscape page is compared as it stands"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageTypeFromSize(Frame(c.resolution, c.width, c.height)), c.type) << c.why;
}

}  // namespace
}  // namespace lyr
