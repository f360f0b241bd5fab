#include "ocr/engine/CharFeatures.h"

#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::BoxShape;
using test::ImageGuard;
using test::MakeBilevel;
using test::OwnedShape;
using test::ReportRecorder;

class CharFeaturesTest : public test::ImagingTest {};

// Rows of '.' with the given pixels black.
std::vector<std::string> Blank(int width, int height) { return std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.')); }

TEST_F(CharFeaturesTest, TheRatioOfHeightToWidthChoosesTheClassAndTheGridThePath) {
    const struct {
        int width, height, aspectClass;
        LumPath path;
    } cases[] = {
        {6, 10, 1, LumPath::AreaCoverage},  // 1.67 is not above 1.85
        {5, 10, 0, LumPath::AreaCoverage},
        {10, 10, 2, LumPath::AreaCoverage},
        {8, 8, 2, LumPath::Pixels},
        {8, 10, 2, LumPath::AreaCoverage},  // 1.25 is not above 1.25
        {20, 17, 2, LumPath::Shrink},  // 0.85 stays in class 2
        {20, 12, 3, LumPath::Halving},
        {10, 8, 3, LumPath::AreaCoverage},
        {12, 20, 1, LumPath::AreaCoverage},  // 12 < 14 and not a multiple of 7
        {14, 18, 1, LumPath::Halving},
        {21, 27, 1, LumPath::Shrink},
        {7, 9, 1, LumPath::Pixels},
        {40, 10, 3, LumPath::AreaCoverage},  // 10 < 12 and not a multiple of 6
        {40, 12, 3, LumPath::Shrink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(AspectClass(c.width, c.height), c.aspectClass);
        EXPECT_EQ(LumPathFor(c.aspectClass, c.width, c.height), c.path);
    }
    EXPECT_EQ(CharInputCount(0), 63);
    EXPECT_EQ(CharInputCount(1), 66);
    EXPECT_EQ(CharInputCount(2), 67);
    EXPECT_EQ(CharInputCount(3), 63);
}

TEST_F(CharFeaturesTest, AreaCoverageCountsPartPixelsByTheirOverlap) {
    // 12 × 20 into 7 × 9: the left six columns black. Cell column 3 spans
    // 36/7 … 48/7 and so covers 6/7 of pixel 5 (black) and 6/7 of pixel 6.
    std::vector<std::string> rows = Blank(12, 20);
    for (std::string& row : rows) row.replace(0, 6, "######");
    ImageGuard image{MakeBilevel(rows)};
    double lum[63] = {};
    ASSERT_EQ(ImgToLum(1, image.get(), lum), 0);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double expected = j < 3 ? 1.0 : j == 3 ? 0.5 : 0.0;
            EXPECT_NEAR(lum[i * 7 + j], expected, 1e-12) << i << ", " << j;
        }
    }
}

TEST_F(CharFeaturesTest, HalvingGivesEachCellItsBlockInStepsOf255Quarters) {
    // 14 × 18 into 7 × 9: one black pixel in cell (0, 0), three in cell
    // (0, 6), four in cell (8, 3).
    std::vector<std::string> rows = Blank(14, 18);
    rows[0][0] = '#';
    rows[0][12] = rows[0][13] = rows[1][13] = '#';
    rows[16][6] = rows[16][7] = rows[17][6] = rows[17][7] = '#';
    ImageGuard image{MakeBilevel(rows)};
    double lum[63] = {};
    ASSERT_EQ(ImgToLum(1, image.get(), lum), 0);
    EXPECT_DOUBLE_EQ(lum[0], (255 - 191) / 255.0);
    EXPECT_DOUBLE_EQ(lum[6], (255 - 63) / 255.0);
    EXPECT_DOUBLE_EQ(lum[8 * 7 + 3], 1.0);
    EXPECT_DOUBLE_EQ(lum[1], 0.0);
    EXPECT_DOUBLE_EQ(lum[8 * 7 + 6], 0.0);
}

TEST_F(CharFeaturesTest, ShrinkGivesWholePixelCellsTheLastColumnTakingTheRest) {
    // 21 × 27 into 7 × 9: 3 × 3 cells; two black pixels in cell (1, 2).
    std::vector<std::string> rows = Blank(21, 27);
    rows[3][6] = rows[5][8] = '#';
    ImageGuard even{MakeBilevel(rows)};
    double lum[63] = {};
    ASSERT_EQ(ShrinkToLum(lum, even.get(), 7, 9), 0);
    EXPECT_DOUBLE_EQ(lum[1 * 7 + 2], (255 - 255 * 7 / 9) / 255.0);
    EXPECT_DOUBLE_EQ(lum[0], 0.0);
    // 22 × 29: columns start at 0, 3, 6 … 18, so the last is four pixels wide.
    rows = Blank(22, 29);
    for (std::string& row : rows) row[21] = '#';
    ImageGuard uneven{MakeBilevel(rows)};
    ASSERT_EQ(ImgToLum(1, uneven.get(), lum), 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(lum[i * 7 + 6], (255 - 191) / 255.0) << i;
        EXPECT_DOUBLE_EQ(lum[i * 7 + 5], 0.0) << i;
    }
    // Narrower than the grid: every cell still reads at least one pixel.
    ImageGuard narrow{MakeBilevel({"#..", "#.."})};
    double cells[6] = {};
    ASSERT_EQ(ShrinkToLum(cells, narrow.get(), 6, 1), 0);
    EXPECT_EQ(std::vector<double>(cells, cells + 6), (std::vector<double>{1, 1, 0, 0, 0, 0}));
}

TEST_F(CharFeaturesTest, AWorkBufferThatCannotBeMadeIsReportedAndFails) {
    ImageGuard halving{MakeBilevel(Blank(14, 18))};
    ImageGuard shrink{MakeBilevel(Blank(21, 27))};
    double lum[63] = {};
    MemFailNextAllocations(1);
    EXPECT_EQ(ImgToLum(1, halving.get(), lum), -1);
    EXPECT_TRUE(ReportRecorder::Has("ImgToLum", "Out of Memory"));
    MemFailNextAllocations(1);
    EXPECT_EQ(ImgToLum(1, shrink.get(), lum), -1);
    EXPECT_TRUE(ReportRecorder::Has("ShrinkToLum", "Out of memory"));
}

TEST_F(CharFeaturesTest, TheLastInputsPlaceTheShapeInItsBandWithoutALowerBound) {
    std::array<std::int32_t, kMostCharInputs> inputs{};
    // 10 wide, 20 high (class 0 would need above 1.85: 2.0 is): aspect 1 − 10/20.
    OwnedShape tall(BoxShape(100, 5, 10, 20));
    ASSERT_EQ(CharInputs(tall.get(), 0.0, 20.0, inputs), 0);
    EXPECT_EQ(inputs[59], 1000);
    EXPECT_EQ(inputs[60], 500);
    EXPECT_EQ(inputs[61], 250);  // (5 − 0) / 20
    EXPECT_EQ(inputs[62], 200);  // (24 − 20) / 20
    // 1,000 px above a 10-px band; and far below it, where the bound of 10 holds.
    OwnedShape above(BoxShape(0, -1000, 20, 3));
    ASSERT_EQ(CharInputs(above.get(), 0.0, 10.0, inputs), 3);
    EXPECT_EQ(inputs[60], -850);  // 3 / 20 − 1
    EXPECT_EQ(inputs[61], -100000);
    EXPECT_EQ(inputs[62], -100800);
    OwnedShape below(BoxShape(0, 5000, 20, 3));
    ASSERT_EQ(CharInputs(below.get(), 0.0, 10.0, inputs), 3);
    EXPECT_EQ(inputs[61], 10000);
    EXPECT_EQ(inputs[62], 10000);
}

}  // namespace
}  // namespace lyr
