/*
 * Checks the pure arithmetic behind drawing: which pixels a line covers, how a rectangle splits
 * into outline and inside, where a text cell lies, and how code page 1252 bytes become Unicode. No
 * device context is needed, since the functions take numbers and give back rectangles, points or
 * characters. Rectangles leave out their right and bottom edges, and the expected values depend on
 * that.
 */
#include "platform/gfx/GdiGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/AnsiText.h"

namespace lyr {
namespace {

// Bands that came out empty add 0, so the areas can simply be summed.
int Area(const RECT& r) { return IsEmptyRect(r) ? 0 : (r.right - r.left) * (r.bottom - r.top); }

// Collects the pixels in drawing order; the callback's third argument is not needed here.
std::vector<POINT> Pixels(int x0, int y0, int x1, int y1) {
    std::vector<POINT> out;
    ForEachLinePixel(x0, y0, x1, y1, [&out](int x, int y, int) { out.push_back(POINT{x, y}); });
    return out;
}

TEST(GdiGeometryTest, LinesLeaveOutTheirEndPixel) {
    EXPECT_EQ(Pixels(2, 3, 6, 3), (std::vector<POINT>{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    // Drawn upwards, the line still begins at its start point, and it is the end, row 3, that is
    // missing.
    EXPECT_EQ(Pixels(2, 6, 2, 3), (std::vector<POINT>{{2, 6}, {2, 5}, {2, 4}}));
    EXPECT_TRUE(Pixels(4, 4, 4, 4).empty());
    const auto diagonal = Pixels(0, 0, 10, 5);
    ASSERT_EQ(diagonal.size(), 10u);
    EXPECT_EQ(diagonal.front(), (POINT{0, 0}));
    EXPECT_EQ(diagonal.back().x, 9);
    EXPECT_EQ(LineBounds(0, 0, 10, 5, 0), (RECT{0, 0, 10, 5}));
    // Drawn backwards, the end is (0,0), so the bounds begin at 1 and reach one past the start: 11
    // and 6.
    EXPECT_EQ(LineBounds(10, 5, 0, 0, 1), (RECT{1, 1, 11, 6}));
    // A wide pen reaches half its width around both ends.
    EXPECT_EQ(LineBounds(10, 10, 20, 10, 4), (RECT{8, 8, 22, 12}));
}

TEST(GdiGeometryTest, StyledPensSkipPixels) {
    int dots = 0, dashes = 0;
    for (int i = 0; i < 24; ++i) {
        dots += StyledPixelOn(gdi::PS_DOT, i) ? 1 : 0;
        dashes += StyledPixelOn(gdi::PS_DASH, i) ? 1 : 0;
    }
    // Over 24 pixels a dotted pen draws half of them and a dashed pen three quarters.
    EXPECT_EQ(dots, 12);
    EXPECT_EQ(dashes, 18);
    EXPECT_TRUE(StyledPixelOn(gdi::PS_SOLID, 5));
}

// Width 0 draws like width 1. A pen of 3 is centred on the edge pixel: the left edge at 10 covers
// 9 to 11, so the bounds start at 9 and the inside at 12.
TEST(GdiGeometryTest, RectangleOutlineAndInside) {
    struct Case {
        PenDesc pen;
        RECT bounds;
        RECT inside;
    };
    const Case cases[] = {
        {PenDesc{gdi::PS_SOLID, 0, 0}, RECT{10, 20, 30, 40}, RECT{11, 21, 29, 39}},
        {PenDesc{gdi::PS_SOLID, 1, 0}, RECT{10, 20, 30, 40}, RECT{11, 21, 29, 39}},
        {PenDesc{gdi::PS_SOLID, 3, 0}, RECT{9, 19, 31, 41}, RECT{12, 22, 28, 38}},
        // A null pen leaves the figure a pixel smaller, all of it inside.
        {PenDesc{gdi::PS_NULL, 0, 0}, RECT{10, 20, 29, 39}, RECT{10, 20, 29, 39}},
    };
    for (const Case& c : cases) {
        const RectangleParts parts = SplitRectangle(10, 20, 30, 40, c.pen);
        EXPECT_EQ(parts.bounds, c.bounds) << c.pen.width;
        EXPECT_EQ(parts.inside, c.inside) << c.pen.width;
        // Bands and inside never overlap, so mixing pens draw each pixel once.
        int covered = Area(parts.inside);
        for (const RECT& band : parts.bands) covered += Area(band);
        // For the pen of 3 the bounds hold 22 x 22 = 484 pixels: 256 inside and 228 in the bands.
        EXPECT_EQ(covered, Area(c.bounds)) << c.pen.width;
    }
    // A rectangle one pixel high is all outline.
    const RectangleParts flat = SplitRectangle(0, 0, 5, 1, PenDesc{});
    EXPECT_EQ(flat.bands[0], (RECT{0, 0, 5, 1}));
    EXPECT_TRUE(IsEmptyRect(flat.bands[1]));
    EXPECT_TRUE(IsEmptyRect(flat.inside));
}

// With a cell of 40 x 20 and an ascent of 16 at (100,50), centring starts at 100 - 20 = 80, the
// baseline puts the top at 50 - 16 = 34, and bottom alignment at 50 - 20 = 30.
TEST(GdiGeometryTest, TextCellFollowsTheAlignment) {
    const SIZE extent{40, 20};
    struct Case {
        unsigned align;
        RECT cell;
    };
    const Case cases[] = {
        {gdi::TA_LEFT | gdi::TA_TOP, RECT{100, 50, 140, 70}},
        {gdi::TA_RIGHT | gdi::TA_TOP, RECT{60, 50, 100, 70}},
        {gdi::TA_CENTER | gdi::TA_TOP, RECT{80, 50, 120, 70}},
        {gdi::TA_LEFT | gdi::TA_BASELINE, RECT{100, 34, 140, 54}},
        {gdi::TA_CENTER | gdi::TA_BOTTOM, RECT{80, 30, 120, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextCellRect(100, 50, c.align, extent, 16), c.cell) << c.align;
    // Centring an odd width puts the extra pixel right of x.
    EXPECT_EQ(TextCellRect(100, 0, gdi::TA_CENTER, SIZE{5, 1}, 1).left, 98);
}

TEST(GdiGeometryTest, RectangleHelpers) {
    EXPECT_EQ(NormalizedRect(RECT{5, 9, 1, 2}), (RECT{1, 2, 5, 9}));
    // Rectangles that merely touch share no pixel, and the answer is the all-zero rectangle.
    EXPECT_EQ(IntersectRects(RECT{0, 0, 5, 5}, RECT{5, 0, 9, 5}), RECT{});
    // An empty rectangle is ignored, not joined as a point at the origin.
    EXPECT_EQ(UnionRects(RECT{}, RECT{1, 1, 2, 2}), (RECT{1, 1, 2, 2}));
    EXPECT_EQ(UnionRects(RECT{0, 0, 1, 1}, RECT{3, 3, 4, 4}), (RECT{0, 0, 4, 4}));
}

TEST(AnsiTextTest, CodePage1252) {
    EXPECT_EQ(AnsiCharToUnicode(0x41), U'A');
    EXPECT_EQ(AnsiCharToUnicode(0x80), U'\u20AC');
    // 0x81 has no character in the code page and keeps its value as a control code.
    EXPECT_EQ(AnsiCharToUnicode(0x81), U'\u0081');
    EXPECT_EQ(AnsiCharToUnicode(0x9B), U'\u203A');
    EXPECT_EQ(AnsiCharToUnicode(0xE9), U'\u00E9');
    EXPECT_EQ(AnsiToUtf16("a\xE9"), u"a\u00E9");
}

}  // namespace
}  // namespace lyr
