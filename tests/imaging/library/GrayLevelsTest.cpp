/*
 * Checks conversions between bilevel, gray and colour images, thresholding, histograms, size
 * reduction and inversion. Small images are built from text rows or a pixel function, passed to
 * the library and read back, then compared with values worked out by hand or by a plain pixel
 * count. An ImageGuard frees the block it wraps, and images returned by pointer go to ImgDelete;
 * the fixture fails a test that leaves a block behind.
 */
#include <cmath>

#include "imaging/library/GrayConversion.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Reduction.h"
#include "imaging/library/Threshold.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ReportRecorder;

class GrayLevelsTest : public test::ImagingTest {};

TEST_F(GrayLevelsTest, AutoThresholdOfFlatAndTwoLevelPages) {
    // The expected level lies 20 above the darker value: ink at 0 gives 20, ink at 40 gives 60. A
    // page of nothing but 255 also gives 20, so it stays white when thresholded at that level.
    const struct {
        const char* name;
        std::function<int(int, int)> value;
        int level;
    } cases[] = {
        {"all white", [](int, int) { return 255; }, 20},
        {"half black, half white", [](int x, int) { return x < 4 ? 0 : 255; }, 20},
        {"dark ink on light paper", [](int x, int y) { return (x + y) % 4 == 0 ? 40 : 200; }, 60},
    };
    for (const auto& c : cases) {
        ImageGuard gray;
        gray.image = MakeGray(8, 6, c.value);
        EXPECT_EQ(AutoThreshold(gray.get()), c.level) << c.name;
    }
}

TEST_F(GrayLevelsTest, AutoThresholdNeverPassesTwoFiftyFour) {
    ImageGuard gray;
    // Twenty above the darker value would be 270, outside the 8-bit range. At 254 the 250 pixels
    // still turn black and the 255 pixels stay white.
    gray.image = MakeGray(4, 4, [](int x, int) { return x == 0 ? 250 : 255; });
    EXPECT_EQ(AutoThreshold(gray.get()), 254);
}

TEST_F(GrayLevelsTest, HistogramIgnoresRowPadding) {
    ImageGuard gray;
    gray.image = MakeGray(3, 2, [](int x, int) { return x; });  // rows padded to 4 bytes
    // No pixel has the value 9, so counting whole rows instead of the width would show up in
    // histogram[9]. Entries are shares, not counts: 0, 1 and 2 each fill 2 of the 6 pixels.
    ImgGetRow(gray.get(), 0)[3] = 9;
    double histogram[256];
    GrayHistogram(histogram, gray.get());
    EXPECT_DOUBLE_EQ(histogram[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(histogram[2], 1.0 / 3);
    EXPECT_EQ(histogram[9], 0.0);
}

TEST_F(GrayLevelsTest, ThresholdMakesPixelsBelowTheLevelBlack) {
    ImageGuard gray;
    // Row 0 rises from 0 to 225 and row 1 falls from 255 to 30. Level 100 blackens 0 to 75 in row
    // 0 and 80, 55 and 30 in row 1; level 101 adds the pixel that is exactly 100, so the
    // comparison is strict.
    gray.image = MakeGray(10, 2, [](int x, int y) { return y == 0 ? x * 25 : 255 - x * 25; });
    ImgSetXDpi(gray.get(), 300);
    ImgSetYDpi(gray.get(), 150);
    const struct {
        int level;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"..........", ".........."}},
        {256, {"..........", ".........."}},  // taken modulo 256
        {100, {"####......", ".......###"}},
        {101, {"#####.....", ".......###"}},
        {255 + 256, {"##########", ".#########"}},
    };
    // Level 256 acts as 0, which no pixel is below; 511 acts as 255, which leaves only the first
    // pixel of row 1 white.
    for (const auto& c : cases) {
        ImageGuard bilevel;
        ASSERT_EQ(ImgThreshold(bilevel.get(), gray.get(), c.level), kImgOk);
        EXPECT_EQ(BilevelRows(bilevel.image), c.rows) << c.level;
        EXPECT_EQ(ImgGetType(bilevel.get()), kImgBilevel);
        EXPECT_EQ(ImgGetXDpi(bilevel.get()), 300);
        EXPECT_EQ(ImgGetYDpi(bilevel.get()), 150);
        // The last byte holds the remaining pixels in its high bits, zeros after.
        EXPECT_EQ(ImgGetRow(bilevel.get(), 0)[1] & 0x3F, 0);
    }
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"#."});
    ImageObject out;
    EXPECT_EQ(ImgThreshold(&out, bilevel.get(), 3), kImgUnsupported);  // a gray source only
}

TEST_F(GrayLevelsTest, ToBilevelInPlace) {
    ImageGuard gray;
    gray.image = MakeGray(4, 1, [](int x, int) { return x * 80; });
    // The handle is copied first because the conversion puts a new block in the record; the copy
    // can then tell whether the old gray block was freed.
    const MemBlock old = gray->m_hDib;
    ASSERT_EQ(ImgToBilevel(gray.get(), 100), kImgOk);
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(BilevelRows(gray.image), (std::vector<std::string>{"##.."}));
    EXPECT_EQ(ImgToBilevel(gray.get(), 100), kImgOk);  // already bilevel: left alone
    // A null image and a colour image both answer kImgNoMemory here, whereas ImgThreshold answers
    // kImgUnsupported for a wrong source type.
    EXPECT_EQ(ImgToBilevel(nullptr, 100), kImgNoMemory);
    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 1, 1, kImgColor), kImgOk);
    EXPECT_EQ(ImgToBilevel(color.get(), 100), kImgNoMemory);
}

TEST_F(GrayLevelsTest, ReduceHalvesIntoGrayBlocks) {
    ImageGuard bilevel;
    // The odd fifth column and row are dropped, so the black bottom row has no effect. The first
    // block has three white pixels of four, 255 * 3 >> 2 = 191; the last has one, 255 >> 2 = 63.
    bilevel.image = MakeBilevel({"#....", ".....", "..##.", "..#..", "#####"});
    ImgSetXDpi(bilevel.get(), 300);
    ImageGuard gray;
    ASSERT_EQ(ImgReduce2(gray.get(), bilevel.get()), kImgOk);
    EXPECT_EQ(ImgGetWidth(gray.get()), 2);
    EXPECT_EQ(ImgGetHeight(gray.get()), 2);
    EXPECT_EQ(GrayPixels(gray.image), (std::vector<int>{191, 255, 255, 63}));
    EXPECT_EQ(ImgGetXDpi(gray.get()), 300);
}

TEST_F(GrayLevelsTest, ReduceAgreesWithCountingEveryBlock) {
    // The widths cover a single block, odd widths that drop a column, and rows that end inside a
    // byte or, at 40, exactly on one.
    for (int width : {2, 9, 17, 22, 40}) {
        const std::vector<std::string> rows = test::NoiseRows(width, 7, static_cast<unsigned>(width));
        ImageGuard bilevel;
        bilevel.image = MakeBilevel(rows);
        ImageGuard gray;
        ASSERT_EQ(ImgReduce2(gray.get(), bilevel.get()), kImgOk);
        std::vector<int> expected;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                int white = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) white += rows[2 * y + dy][2 * x + dx] == '.';
                }
                expected.push_back((255 * white) >> 2);
            }
        }
        EXPECT_EQ(GrayPixels(gray.image), expected) << width;
    }
    ImageGuard one;
    one.image = MakeBilevel({"#"});
    ImageGuard out;
    EXPECT_EQ(ImgReduce2(out.get(), one.get()), kImgUnsupported);  // nothing left of a 1 × 1 page
}

TEST_F(GrayLevelsTest, ScaleToGrayAveragesBoxes) {
    // 3 × 3 to 2 × 2: columns 0 | 1-2 and rows 0 | 1-2.
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"#.#", "..#", "##."});
    ImageGuard gray;
    ASSERT_EQ(ImgScaleToGray(gray.get(), bilevel.get(), 2, 2), kImgOk);
    // One black pixel in a box of two gives 255 - 255 / 2 = 128; two in the box of four give 255 -
    // 510 / 4 = 128. Both divisions round down.
    EXPECT_EQ(GrayPixels(gray.image), (std::vector<int>{0, 128, 128, 128}));

    // Enlarging repeats rows and columns.
    ImageGuard big;
    ASSERT_EQ(ImgScaleToGray(big.get(), bilevel.get(), 6, 6), kImgOk);
    const std::vector<int> pixels = GrayPixels(big.image);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(pixels[static_cast<std::size_t>(6 * y + x)], test::BlackAt(bilevel.image, x / 2, y / 2) ? 0 : 255);
        }
    }
}

TEST_F(GrayLevelsTest, ScaleToGrayCountsAcrossByteBoundaries) {
    const std::vector<std::string> rows = test::NoiseRows(37, 11, 5);
    ImageGuard bilevel;
    bilevel.image = MakeBilevel(rows);
    ImageGuard gray;
    ASSERT_EQ(ImgScaleToGray(gray.get(), bilevel.get(), 3, 2), kImgOk);
    // Edges are j * 37 / 3 and i * 11 / 2 rounded down, so the last box is larger: 13 columns
    // against 12, 6 rows against 5. The edge at 12 falls inside a byte.
    const int columns[] = {0, 12, 24, 37};
    const int rowEnds[] = {0, 5, 11};
    std::vector<int> expected;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            int black = 0;
            for (int y = rowEnds[i]; y < rowEnds[i + 1]; ++y) {
                for (int x = columns[j]; x < columns[j + 1]; ++x) black += rows[y][x] == '#';
            }
            const int pixels = (rowEnds[i + 1] - rowEnds[i]) * (columns[j + 1] - columns[j]);
            expected.push_back(255 - black * 255 / pixels);
        }
    }
    EXPECT_EQ(GrayPixels(gray.image), expected);
}

TEST_F(GrayLevelsTest, HalfSizeHalvesTheResolution) {
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"#...", "....", "....", "...."});
    ImgSetXDpi(bilevel.get(), 300);
    ImgSetYDpi(bilevel.get(), 200);
    ImageObject* half = ImgHalfSize(bilevel.get());
    ASSERT_NE(half, nullptr);
    // ImgReduce2 keeps the source resolution, while ImgHalfSize divides it by two.
    EXPECT_EQ(ImgGetXDpi(half), 150);
    EXPECT_EQ(ImgGetYDpi(half), 100);
    EXPECT_EQ(GrayPixels(*half), (std::vector<int>{191, 255, 255, 255}));
    ImgDelete(half);
}

TEST_F(GrayLevelsTest, ScaleBilevelThroughGray) {
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"##..", "##..", "#...", "...."});
    // The gray boxes are 0, 255, 192 and 255. The lower left one has a single black pixel in four,
    // and 192 is not below 128, so it comes out white.
    ImageObject* fixed = ImgScaleBilevel(bilevel.get(), 2, 2, 128);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(BilevelRows(*fixed), (std::vector<std::string>{"#.", ".."}));
    ImgDelete(fixed);
    ImageObject* automatic = ImgScaleBilevelAuto(bilevel.get(), 2, 2);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(ImgGetType(automatic), kImgBilevel);
    ImgDelete(automatic);
    EXPECT_EQ(ImgScaleBilevel(bilevel.get(), 0, 2, 128), nullptr);
}

TEST_F(GrayLevelsTest, InvertComplementsBilevelBytesAndGrayValues) {
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"#.#"});
    ASSERT_EQ(Invert(bilevel.get()), kImgOk);
    EXPECT_EQ(BilevelRows(bilevel.image), (std::vector<std::string>{".#."}));
    // White is a 0 bit and unused bytes start as 0, so complementing whole rows leaves 0xFF after
    // the pixels.
    EXPECT_EQ(ImgGetRow(bilevel.get(), 0)[3], 0xFF);  // padding included

    ImageGuard gray;
    gray.image = MakeGray(3, 1, [](int x, int) { return x * 100; });
    ASSERT_EQ(Invert(gray.get()), kImgOk);
    EXPECT_EQ(GrayPixels(gray.image), (std::vector<int>{255, 155, 55}));

    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 1, 1, kImgColor), kImgOk);
    EXPECT_EQ(Invert(color.get()), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("Invert", "Image type not handled"));
    EXPECT_EQ(ImgInvert(color.get()), kImgOk);
}

TEST_F(GrayLevelsTest, BilevelAndColourToGray) {
    ImageGuard bilevel;
    bilevel.image = MakeBilevel({"#.", ".#"});
    ImgSetXDpi(bilevel.get(), 300);
    ImageGuard gray;
    ASSERT_EQ(ImgBilevelToGray(gray.get(), bilevel.get()), kImgOk);
    EXPECT_EQ(GrayPixels(gray.image), (std::vector<int>{0, 255, 255, 0}));
    EXPECT_EQ(ImgGetXDpi(gray.get()), 300);
    EXPECT_EQ(ImgGetType(gray.get()), kImgGray);

    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 1, 2, kImgColor), kImgOk);
    const std::uint8_t bgr[] = {10, 20, 31, 255, 255, 254};
    // The two pixels take the first 6 bytes of the row. The expected grays fit a mean rounded
    // down: 61 / 3 gives 20 and 764 / 3 gives 254.
    std::copy(std::begin(bgr), std::end(bgr), ImgGetRow(color.get(), 0));
    ImageGuard fromColor;
    ASSERT_EQ(ImgRgbToGray(fromColor.get(), color.get()), kImgOk);
    EXPECT_EQ(GrayPixels(fromColor.image), (std::vector<int>{20, 254}));
    ImageObject out;
    EXPECT_EQ(ImgRgbToGray(&out, bilevel.get()), kImgUnsupported);
    EXPECT_EQ(ImgBilevelToGray(&out, color.get()), kImgUnsupported);
}

}  // namespace
}  // namespace lyr
