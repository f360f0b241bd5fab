/*
 * Tests the in-place shear rotation from the outside in: whole images through ImgRotateShear, raw
 * DIB bytes through DibRotateShear and DibRotateShearPixels, and the single row and column shifts
 * of ShearRow and ShearColumn. The page keeps its size, so whatever turns past an edge is cut off.
 * Positive angles turn clockwise on screen, the opposite of Rotate. Pixels shifted in are ones at
 * 1 and 4 bits and zeros at 8 bits, and row padding is set to match. The rotation calls return 1
 * when the request was carried out and 0 when the page was left alone.
 */
#include "imaging/library/ShearRotation.h"

#include <array>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageResults.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;

class ShearRotationTest : public test::ImagingTest {};

// A gray page on black (the shear fill of 8-bit pixels) with a few marks near the centre.
ImageObject MarkedGray(int width, int height) {
    return MakeGray(width, height, [=](int x, int y) {
        const int dx = x - width / 2;
        const int dy = y - height / 2;
        // Values run from 100 − 30 − 2 = 68 to 100 + 40 + 1 = 141 without repeats, so each mark
        // can be told apart and none equals the fill 0. The lone 250 makes the pattern lopsided,
        // which exposes mirroring.
        if (dx >= -3 && dx <= 4 && dy >= -2 && dy <= 1) return 100 + 10 * dx + dy;
        if (dx == 6 && dy == 0) return 250;
        return 0;
    });
}

// Counts pixels that differ from the fill, so a mark lost in a shear lowers the result and a
// duplicated one raises it.
int Marks(const ImageObject& image) {
    int count = 0;
    for (int value : GrayPixels(image)) count += value != 0;
    return count;
}

// Looks at the first four bytes, one whole DIB row at the widths used here. The vector must hold
// at least four.
std::array<int, 4> RowBytes(const std::vector<std::uint8_t>& row) { return {row[0], row[1], row[2], row[3]}; }

TEST_F(ShearRotationTest, NothingChangesWithoutTheApplyFlagOrAnAngle) {
    ImageGuard page;
    page.image = MarkedGray(21, 15);
    const auto before = GrayPixels(page.image);
    // A zero apply flag returns 0. A turn that amounts to nothing, by 0 or 360 degrees, returns 1
    // although the pixels stay the same.
    EXPECT_EQ(ImgRotateShear(page.get(), 37, 0), 0);
    EXPECT_EQ(GrayPixels(page.image), before);
    EXPECT_EQ(ImgRotateShear(page.get(), 0, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), before);
    EXPECT_EQ(ImgRotateShear(page.get(), 360, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), before);
}

TEST_F(ShearRotationTest, AQuarterTurnIsClockwiseOnScreen) {
    // An odd side puts the centre on pixel (4, 4), so the mark two columns right of it must land
    // exactly two rows below.
    std::vector<std::string> rows(9, std::string(9, '.'));
    rows[4][6] = '#';  // right of the centre
    ImageGuard page;
    page.image = MakeBilevel(rows);
    ASSERT_EQ(ImgRotateShear(page.get(), 90, 1), 1);
    std::vector<std::string> expected(9, std::string(9, '.'));
    expected[6][4] = '#';  // below it
    EXPECT_EQ(BilevelRows(page.image), expected);
}

TEST_F(ShearRotationTest, LargeAnglesKeepEveryPixelNearTheCentre) {
    for (double degrees : {135.0, -135.0, 179.0, 180.0, -180.0, 225.0, 270.0, 900.0, -46.0, 44.0}) {
        ImageGuard page;
        // The marks lie within six columns and two rows of the centre, so no angle can carry them
        // off a 41 × 37 page. The angles −46 and 44 sit on either side of 45 degrees in size.
        page.image = MarkedGray(41, 37);
        const int before = Marks(page.image);
        ASSERT_EQ(DibRotateShear(ImgGetDib(page.get()).Bytes(), degrees, 1), 1) << degrees;
        EXPECT_EQ(Marks(page.image), before) << degrees;
    }
}

TEST_F(ShearRotationTest, HalfTurnsMirrorExactlyAndQuarterTurnsUndoEachOther) {
    ImageGuard page;
    page.image = MarkedGray(20, 20);
    const auto before = GrayPixels(page.image);
    ASSERT_EQ(ImgRotateShear(page.get(), 180, 1), 1);
    auto mirrored = before;
    // Reversing the row-by-row list sends (x, y) to (19 − x, 19 − y), which is an exact half turn
    // of a 20 × 20 page.
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(GrayPixels(page.image), mirrored);
    ASSERT_EQ(ImgRotateShear(page.get(), -180, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), before);
    ASSERT_EQ(ImgRotateShear(page.get(), 90, 1), 1);
    ASSERT_EQ(ImgRotateShear(page.get(), -90, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), before);
}

TEST_F(ShearRotationTest, QuarterTurnsOfOblongPagesAreClippedToTheirSize) {
    // 4 × 2 gray turned clockwise about its centre: the turned 2 × 4 picture
    // (5 1 / 6 2 / 7 3 / 8 4) shows its middle rows in the middle columns.
    ImageGuard page;
    page.image = MakeGray(4, 2, [](int x, int y) { return 1 + x + 4 * y; });  // 1 2 3 4 / 5 6 7 8
    ASSERT_EQ(ImgRotateShear(page.get(), 90, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), (std::vector<int>{0, 6, 2, 0, 0, 7, 3, 0}));
    // Turning back cannot bring back what was cut off: 1, 4, 5 and 8 are gone, and zeros stand in
    // their places.
    ASSERT_EQ(ImgRotateShear(page.get(), -90, 1), 1);
    EXPECT_EQ(GrayPixels(page.image), (std::vector<int>{0, 2, 3, 0, 0, 6, 7, 0}));
}

TEST_F(ShearRotationTest, RowShiftsOfOneBitRowsFillWithOnesAndKeepThePaddingSet) {
    // Width 10: 22 padding bits.
    EXPECT_EQ(DibPaddingMask(10, 1), 0xFFFF3F00u);
    std::vector<std::uint8_t> row = {0x00, 0x00, 0x00, 0x00};
    // A positive shift moves pixels right. The three freed ones on the left become 1 (0xE0), and
    // the padding is set in the last three bytes.
    ShearRow(row, 3, 1, DibPaddingMask(10, 1));
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0xE0, 0x3F, 0xFF, 0xFF}));

    row = {0x80, 0x40, 0x00, 0x00};  // pixels 0 and 9
    ShearRow(row, -1, 1, DibPaddingMask(10, 1));
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0x00, 0xFF, 0xFF, 0xFF}));  // pixel 8, then the fill at 9
    row = {0x00, 0x00, 0x00, 0x00};
    // A shift of 40 is beyond the ten pixels of the row, so nothing but fill remains.
    ShearRow(row, 40, 1, DibPaddingMask(10, 1));
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ShearRotationTest, FourBitRowsMoveByWholeNibbles) {
    // Width 5 (pixels 1 2 3 4 5): 12 padding bits.
    const std::uint32_t mask = DibPaddingMask(5, 4);
    EXPECT_EQ(mask, 0xFF0F0000u);
    std::vector<std::uint8_t> row = {0x12, 0x34, 0x50, 0x00};
    // An odd shift crosses byte borders: pixels 1 2 3 4 5 become F 1 2 3 4, the 5 drops out, and
    // the three padding nibbles are F.
    ShearRow(row, 1, 4, mask);
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0xF1, 0x23, 0x4F, 0xFF}));
    row = {0x12, 0x34, 0x50, 0x00};
    ShearRow(row, -1, 4, mask);
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0x23, 0x45, 0xFF, 0xFF}));
    row = {0x12, 0x34, 0x50, 0x00};
    ShearRow(row, -3, 4, mask);
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0x45, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ShearRotationTest, EightBitRowsFillWithZerosAndClearThePadding) {
    std::vector<std::uint8_t> row = {1, 2, 3, 9, 9, 9, 9, 9};  // width 3, five padding bytes
    // Pixel 3 drops out and the fill 0 comes in on the left. The padding byte 9 turns to 0, where
    // the narrower depths set their padding to ones.
    ShearRow(std::span(row).first(4), 1, 8, DibPaddingMask(3, 8));
    EXPECT_EQ(RowBytes(row), (std::array<int, 4>{0, 1, 2, 0}));
}

TEST_F(ShearRotationTest, ColumnShifts) {
    // Three rows of one byte; column 2 of 1-bit pixels (mask 0x20), and 8-bit pixels.
    std::vector<std::uint8_t> bits = {0x20, 0x00, 0x00};
    // The arguments after the column are shift, bits per pixel, rows and bytes per row. A positive
    // shift moves pixels to higher storage rows.
    ShearColumn(bits, 2, 1, 1, 3, 1);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0x20, 0x20, 0x00}));  // up one row, row 0 filled
    ShearColumn(bits, 2, -2, 1, 3, 1);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0x00, 0x20, 0x20}));
    ShearColumn(bits, 2, 7, 1, 3, 1);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0x20, 0x20, 0x20}));

    std::vector<std::uint8_t> gray = {1, 2, 3, 4, 5, 6};  // 3 rows of 2 bytes
    // Column 1 holds 2, 4, 6. Shifted by −1 it becomes 4, 6, 0, while column 0 between them is not
    // touched.
    ShearColumn(gray, 1, -1, 8, 3, 2);
    EXPECT_EQ(gray, (std::vector<std::uint8_t>{1, 4, 3, 6, 5, 0}));
    ShearColumn(gray, 0, 3, 8, 3, 2);
    EXPECT_EQ(gray, (std::vector<std::uint8_t>{0, 4, 0, 6, 0, 0}));
}

TEST_F(ShearRotationTest, TopDownDibsTurnTheSameWayOnScreen) {
    // 9 × 9, 8 bits, rows top-down: storage row 4 is screen row 4.
    BitmapInfoHeader header;
    header.biWidth = 9;
    // A negative height marks top-down rows. Treated as bottom-up, the same turn would carry the
    // mark to storage row 2 instead of row 6. Nine pixels take 12 bytes per row because DIB rows
    // are padded to a multiple of four.
    header.biHeight = -9;
    header.biBitCount = 8;
    std::vector<std::uint8_t> pixels(12 * 9, 0);
    pixels[4 * 12 + 6] = 7;  // right of the centre
    ASSERT_EQ(DibRotateShearPixels(header, pixels, 90, 1), 1);
    EXPECT_EQ(pixels[6 * 12 + 4], 7);  // below it on screen
}

TEST_F(ShearRotationTest, DibsThatCannotBeTurnedAreLeftAlone) {
    // Room for the 40-byte header, a full palette of 256 four-byte entries and seven rows of eight
    // pixels.
    std::vector<std::uint8_t> dib(40 + 4 * 256 + 8 * 7, 0x11);
    BitmapInfoHeader header;
    header.biWidth = 8;
    header.biHeight = 8;  // one row more than there are bytes for
    header.biBitCount = 8;
    ASSERT_TRUE(WriteInfoHeader(dib, header));
    const auto before = dib;
    EXPECT_EQ(DibRotateShear(dib, 30, 1), 0);
    EXPECT_EQ(dib, before);

    header.biHeight = 7;
    // Four-byte entries would take 2^32 bytes, which wraps to 0 in 32-bit arithmetic and would
    // make the palette look empty and the pixels look complete.
    header.biClrUsed = 0x40000000;  // a palette far past the end
    ASSERT_TRUE(WriteInfoHeader(dib, header));
    EXPECT_EQ(DibRotateShear(dib, 30, 1), 0);

    header.biClrUsed = 0;
    header.biBitCount = 2;
    ASSERT_TRUE(WriteInfoHeader(dib, header));
    EXPECT_EQ(DibRotateShear(dib, 30, 1), 0);
    // Twenty bytes are too few for the 40-byte header itself.
    EXPECT_EQ(DibRotateShear(std::span(dib).first(20), 30, 1), 0);

    ImageObject empty;
    EXPECT_EQ(ImgRotateShear(&empty, 30, 1), 0);
    EXPECT_EQ(ImgRotateShear(nullptr, 30, 1), 0);
}

TEST_F(ShearRotationTest, ColourCounts) {
    BitmapInfoHeader header;
    const struct {
        int bits;
        std::uint32_t used;
        int count;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {24, 0, 0}, {8, 17, 17}, {24, 3, 3}};
    for (const auto& c : cases) {
        header.biBitCount = static_cast<std::uint16_t>(c.bits);
        header.biClrUsed = c.used;
        EXPECT_EQ(DibColorCount(header), c.count) << c.bits << " " << c.used;
    }
}

}  // namespace
}  // namespace lyr
