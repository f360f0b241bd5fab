/*
 * Draws small bilevel pictures as text, splits them into connected components with Blobify and
 * hands the list to RemoveRules, which changes the shapes in place and adds each rule it takes out
 * to a vector. One picture holds a long serif run that must stay, the other a real underline that
 * must go. Both start as a single component, so a rule has to be cut out of a shape that also
 * holds letter ink. The lowest row of ink left then tells whether the letter kept its feet or lost
 * the line.
 */
#include "ocr/engine/AreaCleaning.h"

#include <string>
#include <vector>

#include "ocr/engine/Blobify.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::ImageGuard;
using test::MakeBilevel;
using test::OwnedList;

class AreaCleaningTest : public test::ImagingTest {};

// The bold "An" of an engraved tempo word at 300 dpi: the A's right foot and
// the n's left foot share one serif run along the bottom, more than 80 % of
// the pair's width, yet broken between the A's feet and the n's stems.
const std::vector<std::string> kBoldPairTouchingAtSerifs = {
    ".................####.............................................",
    ".................####.............................................",
    "................#####.............................................",
    "................######............................................",
    "...............#######............................................",
    "...............########...........................................",
    "..............#########...........................................",
    "..............#########...........................................",
    "..............##########..........................................",
    ".............###########..........................................",
    ".............############.........................................",
    "............###..########.........................................",
    "............###..#########..................##.....#######........",
    "...........####..#########..........##########...###########......",
    "...........###....########..........##########..#############.....",
    "...........###....#########............#######.##############.....",
    "..........###......########............##########....#########....",
    "..........###......#########............########......########....",
    ".........####......#########............########.......#######....",
    ".........###........########............#######........#######....",
    "........####........#########...........#######........#######....",
    "........#####################...........#######........#######....",
    "........######################..........#######........#######....",
    ".......#######################..........#######........#######....",
    ".......###............#########.........#######........#######....",
    "......####............#########.........#######........#######....",
    "......###..............########.........#######........#######....",
    ".....####..............#########........#######........#######....",
    ".....####..............#########........#######........#######....",
    "....#####...............#########.......#######........#######....",
    "...#######..............#########......########........#######....",
    "#############........###############..##########......#########...",
    "#############.......##############################..##############",
    "#############.......##############################..##############",
};

// A descender crossing an underline drawn one row above its end.
std::vector<std::string> UnderlineCrossedByDescender() {
    // The stem fills columns 20 to 23 of all 14 rows, and the underline then overwrites rows 10 to
    // 12 at full width. Row 13 keeps a stub of the stem, so the line does not lie at the shape's
    // lower edge.
    std::vector<std::string> rows(14, std::string(60, '.'));
    for (int y = 0; y < 14; ++y) rows[y].replace(20, 4, "####");
    for (int y = 10; y <= 12; ++y) rows[y] = std::string(60, '#');
    return rows;
}

// Each case gives the picture, the two limits passed to RemoveRules, and what should be left. The
// serif picture has 34 rows, so lowest ink at 33 means its bottom row survived. In the underline
// picture 8 means that row 9 and the stub in row 13 go along with rows 10 to 12.
TEST_F(AreaCleaningTest, RulesAreTakenOutOfTheComponentsThatHoldThem) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int minWidth;
        int unit;
        std::size_t rules;
        int lowestInk;  // the lowest row of ink left
    } cases[] = {
        {"letters touching at their serifs keep their feet", kBoldPairTouchingAtSerifs, 30, 4, 0, 33},
        {"an underline is taken out of the descender", UnderlineCrossedByDescender(), 30, 2, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageGuard image{MakeBilevel(c.rows)};
        OwnedList shapes(Blobify(image.get()));
        ASSERT_TRUE(shapes);
        // The letters and the line must form one component first; a line standing alone as its own
        // shape would not test the cutting.
        ASSERT_EQ(ShapeListCount(shapes.get()), 1);
        std::vector<DetectedRule> rules;
        // The return value and the growth of the vector must agree; the vector starts empty for
        // each case.
        EXPECT_EQ(RemoveRules(shapes.get(), rules, c.minWidth, c.unit), static_cast<int>(c.rules));
        ASSERT_EQ(rules.size(), c.rules);
        // Taking out the rule neither deletes nor splits the shape, and the read of item 0 below
        // depends on that.
        ASSERT_EQ(ShapeListCount(shapes.get()), 1);
        EXPECT_EQ(ShapeListGet(shapes.get(), 0)->ymax, c.lowestInk);
        // The serif case finds no rule, so there is no first entry to read. The underline is 60
        // columns wide with an inclusive right end, hence 59, and its y is the middle of rows 10
        // to 12.
        if (!rules.empty()) {
            EXPECT_EQ(rules[0].left, 0);
            EXPECT_EQ(rules[0].right, 59);
            EXPECT_EQ(rules[0].y, 11);
        }
    }
}

}  // namespace
}  // namespace lyr
