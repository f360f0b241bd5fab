#include "ocr/engine/LineStatistics.h"

#include <cmath>

#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::BoxShape;
using test::OwnedList;

class LineStatisticsTest : public test::ImagingTest {};

struct Rect {
    int left, top, width, height;
};

ShapeList* ListOf(const std::vector<Rect>& rects) {
    ShapeList* list = NewShapeList();
    for (const Rect& r : rects) AddShape(list, BoxShape(r.left, r.top, r.width, r.height));
    return list;
}

TextLine LineOf(const std::vector<Rect>& rects) {
    TextLine line;
    line.shapes.reset(ListOf(rects));
    ComputeStats(line.shapes.get(), &line.meanWidth, &line.meanHeight, nullptr, nullptr);
    return line;
}

std::vector<int> Lefts(const ShapeList* list) {
    std::vector<int> lefts;
    for (const Shapestruct* s : list->items) lefts.push_back(s->xmin);
    return lefts;
}

TEST_F(LineStatisticsTest, LinesComeOutTopFirstAndLeftToRight) {
    // Two lines given mixed up; tops all level in each.
    OwnedList shapes(ListOf({{60, 60, 10, 20}, {30, 10, 10, 20}, {0, 60, 10, 20}, {60, 10, 10, 20}, {0, 10, 10, 20}}));
    OwnedList first(ExtractTextLine(shapes.get(), 20));
    ASSERT_TRUE(first);
    EXPECT_EQ(Lefts(first.get()), (std::vector<int>{0, 30, 60}));
    EXPECT_EQ(first->items[0]->ymin, 10);
    OwnedList second(ExtractTextLine(shapes.get(), 20));
    ASSERT_TRUE(second);
    EXPECT_EQ(Lefts(second.get()), (std::vector<int>{0, 60}));
    EXPECT_EQ(ShapeListCount(shapes.get()), 0);
    EXPECT_EQ(ExtractTextLine(shapes.get(), 20), nullptr);
}

TEST_F(LineStatisticsTest, ASmallMarkJoinsTheLineWithoutPullingItsCentre) {
    // Eight letters 21 rows tall (L = 20, centre 110), a comma whose centre is
    // 8 below, then a shape 16 below the centre: it would be 14 below had the
    // comma moved the centre, and be taken.
    std::vector<Rect> rects;
    for (int k = 0; k < 8; ++k) rects.push_back({k * 20, 100, 12, 21});
    rects.push_back({170, 115, 4, 7});   // centre 118
    rects.push_back({190, 122, 10, 9});  // centre 126
    OwnedList shapes(ListOf(rects));
    OwnedList line(ExtractTextLine(shapes.get(), 20));
    ASSERT_TRUE(line);
    EXPECT_EQ(ShapeListCount(line.get()), 9);
    EXPECT_EQ(line->items.back()->xmin, 170);
    ASSERT_EQ(ShapeListCount(shapes.get()), 1);
    EXPECT_EQ(shapes->items[0]->xmin, 190);
}

TEST_F(LineStatisticsTest, LeftmostShapeAboveAndStatsOfLargeShapes) {
    OwnedList shapes(ListOf({{50, 0, 10, 10}, {20, 10, 10, 10}, {5, 40, 10, 10}, {8, 3, 2, 2}}));
    const struct {
        int y;
        int index;
    } cases[] = {{0, -1}, {4, 3}, {14, 3}, {44, 2}};
    for (const auto& c : cases) EXPECT_EQ(LeftmostShapeAbove(shapes.get(), c.y), c.index) << c.y;

    double width = 0, height = 0, widthVariance = -1;
    ComputeStats(shapes.get(), &width, &height, &widthVariance, nullptr);
    EXPECT_DOUBLE_EQ(width, 10.0);  // the 2 × 2 dot stays out
    EXPECT_DOUBLE_EQ(widthVariance, 0.0);
    OwnedList dots(ListOf({{0, 0, 2, 3}, {9, 0, 4, 1}}));
    ComputeStats(dots.get(), &width, &height, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(width, 3.0);  // none large: all count
    EXPECT_DOUBLE_EQ(height, 2.0);
}

TEST_F(LineStatisticsTest, BaselinesOfShortAndSlopedLines) {
    TextLine one = LineOf({{10, 5, 8, 12}});
    FitBaselines(&one);
    EXPECT_EQ(one.slope, 0.0);
    EXPECT_EQ(one.topIntercept, 5.0);
    EXPECT_EQ(one.bottomIntercept, 16.0);

    TextLine four = LineOf({{0, 10, 8, 10}, {10, 12, 8, 10}, {20, 8, 8, 13}, {30, 10, 8, 11}});
    FitBaselines(&four);
    EXPECT_EQ(four.slope, 0.0);
    EXPECT_EQ(four.topIntercept, 8.0);
    EXPECT_DOUBLE_EQ(four.bottomIntercept, (19 + 21 + 20 + 20) / 4.0);

    // Twelve letters whose bottoms rise 1 row in 10 columns, one with a descender.
    std::vector<Rect> rects;
    for (int k = 0; k < 12; ++k) {
        const int x = k * 20;
        const int bottom = 100 - x / 10;  // centre x = x + 4
        rects.push_back({x, bottom - 19, 9, k == 5 ? 27 : 20});
    }
    TextLine sloped = LineOf(rects);
    FitBaselines(&sloped);
    EXPECT_NEAR(sloped.slope, -0.1, 0.01);
    EXPECT_NEAR(sloped.slope * 104 + sloped.bottomIntercept, 90.0, 0.6);
    // The top line is parallel through the highest shape (the last one).
    const double top = sloped.slope * 224 + sloped.topIntercept;
    EXPECT_NEAR(top, 100 - 220 / 10 - 19, 1e-9);
}

TEST_F(LineStatisticsTest, PitchTellsFixedFromProportional) {
    std::vector<Rect> fixed;
    for (int k = 0; k < 10; ++k) fixed.push_back({k * 20, 0, 14, 20});
    TextLine line = LineOf(fixed);
    double pitch = 0, deviation = -1;
    EXPECT_EQ(EstimatePitch(&line, line.meanWidth, &pitch, &deviation), 1);
    EXPECT_DOUBLE_EQ(pitch, 20.0);
    EXPECT_DOUBLE_EQ(deviation, 0.0);

    const int widths[] = {4, 14, 9, 16, 6, 12, 5, 15, 10, 8};
    std::vector<Rect> proportional;
    int x = 0;
    for (const int w : widths) {
        proportional.push_back({x, 0, w, 20});
        x += w + 3;
    }
    TextLine varied = LineOf(proportional);
    EXPECT_EQ(EstimatePitch(&varied, varied.meanWidth, &pitch, &deviation), 0);
    EXPECT_GT(deviation, std::max(1.0, 0.07 * pitch));

    TextLine lone = LineOf({{0, 0, 10, 10}});
    EXPECT_EQ(EstimatePitch(&lone, 10, &pitch, &deviation), 0);
}

TEST_F(LineStatisticsTest, AFewLettersShowNoFixedPitch) {
    // "Cello" alone on its line at 200 dpi, with the dots of two dotted notes
    // far along its band: its four neighbour distances (22, 15, 9, 9) fold
    // into cells of about 8 pixels with a deviation of 1.
    TextLine cello = LineOf({{14, 0, 19, 22}, {36, 7, 13, 15}, {51, 0, 8, 22}, {60, 0, 8, 22},
                             {69, 7, 13, 15}, {284, 10, 6, 6}, {1098, 10, 6, 6}});
    double pitch = 0, deviation = -1;
    EXPECT_EQ(EstimatePitch(&cello, cello.meanWidth, &pitch, &deviation), 0);

    // Letters in 20-pixel cells: three to five give two to four distances,
    // too few to tell; from six on the line is fixed pitch. A pair keeps its
    // cells (a measure number's two digits stay one word).
    const struct {
        int letters;
        int fixed;
    } cases[] = {{2, 1}, {3, 0}, {5, 0}, {6, 1}, {10, 1}};
    for (const auto& c : cases) {
        std::vector<Rect> cells;
        for (int k = 0; k < c.letters; ++k) cells.push_back({k * 20, 0, 14, 20});
        TextLine line = LineOf(cells);
        EXPECT_EQ(EstimatePitch(&line, line.meanWidth, &pitch, &deviation), c.fixed) << c.letters;
        EXPECT_DOUBLE_EQ(pitch, 20.0) << c.letters;
    }
}

TEST_F(LineStatisticsTest, InkEdgesFollowTheRecognisedCharacter) {
    const struct {
        char symbol;  // 0: no result
        double rawScore;
        int width;
        int right;
    } cases[] = {
        {'.', 1.0, 4, 102},
        {'.', 0.0, 4, 100},
        {'.', 0.5, 4, 101},
        {',', 1.0, 8, 102},
        {'5', 1.0, 12, 102},
        {'f', 1.0, 9, 97},
        {'a', 1.0, 9, 100},
        {0, 1.0, 9, 100},
    };
    for (const auto& c : cases) {
        test::OwnedShape shape(BoxShape(100 - c.width + 1, 0, c.width, 5));
        if (c.symbol) {
            NewShapeResult(shape.get())->symbol = static_cast<std::uint8_t>(c.symbol);
            shape->result->rawScore = c.rawScore;
        }
        EXPECT_EQ(InkRight(shape.get()), c.right) << c.symbol << " " << c.rawScore;
        EXPECT_EQ(InkLeft(shape.get()), 100 - c.width + 1);
    }
}

TEST_F(LineStatisticsTest, WordGapThresholds) {
    TextLine lone = LineOf({{0, 0, 10, 20}});
    EXPECT_EQ(EstimateWordGap(&lone, 10, 20), 0);
    EXPECT_EQ(EstimateWordGapFixed(&lone, 20), 0);

    TextLine pair = LineOf({{0, 0, 10, 20}, {40, 0, 10, 20}});  // gap 30
    EXPECT_EQ(EstimateWordGapFixed(&pair, 20), 6);
    const double e = 0.33 * (0.6 * 20 + 10) / 2;  // 3.63: the gap is no letter gap
    EXPECT_EQ(EstimateWordGap(&pair, 10, 20), static_cast<int>(std::floor(e + 1)) + 1);

    // Letter gaps of 5 below e = 5.28, then a word gap: e plus the letter gap.
    TextLine word = LineOf({{0, 0, 10, 20}, {14, 0, 10, 20}, {28, 0, 10, 20}, {60, 0, 10, 20}});
    EXPECT_EQ(EstimateWordGap(&word, 20, 20), static_cast<int>(std::floor(0.33 * (0.6 * 20 + 20) / 2 + 5)) + 1);
}

TEST_F(LineStatisticsTest, LooselySetLettersStayOneWord) {
    // "Cello" on a copy turned 1°: letter gaps of 4 and 5 pixels, none below
    // the small-gap limit (3.33), then two dots far along the band. The
    // narrowest letter gap stands for the spacing: the word stays whole and
    // the dots stay apart.
    TextLine cello = LineOf({{6, 0, 18, 23}, {27, 8, 12, 15}, {43, 0, 5, 22}, {52, 0, 6, 22},
                             {61, 8, 12, 15}, {275, 12, 6, 7}, {1089, 12, 6, 7}});
    const int gap = EstimateWordGap(&cello, 7.74, 20.7);
    EXPECT_EQ(gap, static_cast<int>(std::floor(0.33 * (0.6 * 20.7 + 7.74) / 2 + 4)) + 1);
    for (const int letterGap : {4, 5}) EXPECT_LT(letterGap, gap);
    EXPECT_GE(275 - 72, gap);

    // Three one-letter words 5 pixels apart: two narrow gaps make no run of
    // letters, and each gap still parts words.
    TextLine words = LineOf({{0, 0, 10, 20}, {15, 0, 10, 20}, {30, 0, 10, 20}});
    const double e = 0.33 * (0.6 * 20 + 10) / 2;
    EXPECT_EQ(EstimateWordGap(&words, 10, 20), static_cast<int>(std::floor(e + 1)) + 1);
    EXPECT_LE(EstimateWordGap(&words, 10, 20), 5);
}

}  // namespace
}  // namespace lyr
