// The cells of a column list: hit testing against the tab stops, the
// editor's rectangle, the text colour by style bits and "..." shortening.

#include "structure/dialogs/ColumnCells.h"

#include <gtest/gtest.h>

#include <vector>

namespace lyr {
namespace {

// A stop belongs to the column on its right: with stops 40, 90 and 150, x = 39 is still column 0
// and x = 40 is column 1. Three stops make four columns, and points beyond either end (-3 and
// 5000) fall into the first or last one.
TEST(ColumnCellsTest, PointsFallInTheColumnBetweenTheirStops) {
    const std::vector<int> stops{40, 90, 150};
    struct Case {
        int x, column;
    };
    for (const Case c : {Case{0, 0}, Case{39, 0}, Case{40, 1}, Case{149, 2}, Case{150, 3}, Case{5000, 3}, Case{-3, 0}})
        EXPECT_EQ(ColumnAt(stops, c.x), c.column) << c.x;
    EXPECT_EQ(ColumnAt({}, 70), 0) << "without stops one column";
    // Right of the last stop the last column runs to the row's edge.
    EXPECT_EQ(ColumnSpan(stops, 3, 300).left, 150);
    EXPECT_EQ(ColumnSpan(stops, 3, 300).right, 300);
    EXPECT_EQ(ColumnSpan(stops, 9, 300).left, 150) << "a larger index is the last column";
    EXPECT_EQ(ColumnSpan(stops, 1, 300).left, 40);
    EXPECT_EQ(ColumnSpan(stops, 1, 300).right, 90);
    // The editor reaches 2 pixels past its cell on the left, above and below, and ends 3 pixels
    // short of the right edge: 40 - 2, 10 - 2, 90 - 3, 24 + 2.
    const RECT editor = EditorRect({40, 90}, 10, 24);
    EXPECT_EQ(editor, (RECT{38, 8, 87, 26}));
}

TEST(ColumnCellsTest, TextColourFollowsTheStyleBits) {
    using namespace columnstyle;
    const ListColours desk{0x808080, 0xFFFFFF};
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const ColourAndEnabled red{0x0000FF, true}, blue{0xFF0000, true};
    const ColourAndEnabled redOff{0x0000FF, false}, blueOff{0xFF0000, false};
    struct Case {
        const char* name;
        std::uint32_t style;
        bool listEnabled;
        ColourAndEnabled item, column;
        bool selected;
        COLORREF expected;
    };
    // An item colour withstands the highlight only when it differs from the column's. Red over
    // blue stays 0x0000FF when selected, blue over blue turns 0xFFFFFF.
    const Case cases[] = {
        {"column colour", 0, true, red, blue, false, 0xFF0000},
        {"item colour", kItemColours, true, red, blue, false, 0x0000FF},
        {"disabled list", kItemColours, false, red, blue, false, 0x808080},
        {"selected takes highlight", 0, true, red, blue, true, 0xFFFFFF},
        {"selected keeps colour", kKeepSelectedColour, true, red, blue, true, 0xFF0000},
        {"own item colour wins over highlight", kItemColours, true, red, blue, true, 0x0000FF},
        {"item as column's takes highlight", kItemColours, true, blue, blue, true, 0xFFFFFF},
        {"both must be enabled", 0, true, redOff, blue, false, 0x808080},
        {"either enabled", kEitherEnabled, true, redOff, blue, false, 0xFF0000},
        {"neither enabled", kEitherEnabled, true, redOff, blueOff, false, 0x808080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellTextColour(c.style, c.listEnabled, c.item, c.column, c.selected, desk), c.expected) << c.name;
}

TEST(ColumnCellsTest, LongTextsEndInDotsWithinTheirCell) {
    // Every character 5 pixels wide.
    const auto extent = [](std::string_view text) { return static_cast<int>(text.size()) * 5; };
    EXPECT_EQ(EllipsizeCell("Violin", 30, extent), "Violin");
    // The dots count towards the width, so of eight characters five letters remain.
    EXPECT_EQ(EllipsizeCell("Violoncello", 40, extent), "Violo...") << "eight characters of 5 pixels fill 40";
    EXPECT_EQ(EllipsizeCell("Violoncello", 16, extent), "...") << "narrower than the dots: they are clipped";
    // A cell without width gives an empty text, not dots.
    EXPECT_EQ(EllipsizeCell("Violoncello", 0, extent), "");
}

}  // namespace
}  // namespace lyr
