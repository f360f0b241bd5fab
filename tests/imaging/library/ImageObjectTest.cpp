/*
 * Tests the image record and the bitmap block it refers to: info header, palette, then rows stored
 * bottom-up and padded to four bytes. ImgAlloc builds the block, and HeaderOf reads its header
 * back to see what setters, height changes and copies did to it. Copying an ImageObject copies the
 * handle and pointers but not the pixels, so only one of the records sharing a block may free it.
 * Failure cases check that the record stays as it was.
 */
#include "imaging/library/ImageObject.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "imaging/library/DibHeader.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResults.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;

class ImageObjectTest : public test::ImagingTest {};

// Returns a copy, so call it again after a change to the header. The result of ReadInfoHeader is
// dereferenced without a check, so the image must already hold a block.
BitmapInfoHeader HeaderOf(const ImageObject& image) { return *ReadInfoHeader(ImgGetDib(&image).Bytes()); }

TEST_F(ImageObjectTest, AllocFillsHeaderRowSizeAndPaletteOfEachType) {
    // Rows are padded to whole 4-byte units: 33 pixels of 1 bit need 5 bytes and take 8, 3 colour
    // pixels need 9 and take 12, 9 pixels of 4 bits need 5 and take 8.
    const struct {
        int type;
        int width;
        int bytesPerLine;
        int bits;
        int entries;
    } cases[] = {
        {kImgBilevel, 1, 4, 1, 2},  {kImgBilevel, 33, 8, 1, 2}, {kImgBilevel, 32, 4, 1, 2},
        {kImgColor, 3, 12, 24, 0},  {kImgGray, 5, 8, 8, 256},   {kImgGray4, 9, 8, 4, 16},
        {kImgPalette8, 4, 4, 8, 256},
    };
    for (const auto& c : cases) {
        ImageGuard image;
        ASSERT_EQ(ImgAlloc(image.get(), 3, c.width, c.type), kImgOk);
        const BitmapInfoHeader h = HeaderOf(image.image);
        EXPECT_EQ(image->m_nBytesPerLine, c.bytesPerLine) << c.type << " " << c.width;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, 3);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biSizeImage, static_cast<std::uint32_t>(3 * c.bytesPerLine));
        EXPECT_EQ(h.biClrUsed, static_cast<std::uint32_t>(c.entries));
        EXPECT_EQ(h.biClrImportant, static_cast<std::uint32_t>(c.entries));
        EXPECT_EQ(ImgGetDib(image.get()).Size(), 40u + 4u * c.entries + 3u * c.bytesPerLine);
        EXPECT_EQ(image->m_pBits, ImgGetDib(image.get()).Bytes().data() + 40 + 4 * c.entries);
        EXPECT_EQ(image->m_pTopRow, image->m_pBits + 2 * c.bytesPerLine);
        EXPECT_EQ(image->m_nStretched, 0);
        EXPECT_EQ(image->m_dX, 0.0);
    }
}

TEST_F(ImageObjectTest, PalettesOfTheTypes) {
    ImageGuard bilevel, gray4, gray;
    ASSERT_EQ(ImgAlloc(bilevel.get(), 1, 1, kImgBilevel), kImgOk);
    ASSERT_EQ(ImgAlloc(gray4.get(), 1, 1, kImgGray4), kImgOk);
    ASSERT_EQ(ImgAlloc(gray.get(), 1, 1, kImgGray), kImgOk);
    const std::uint8_t* p = ImgGetPalette(bilevel.get());
    // Entry 0 is white and entry 1 black, four bytes each, so a bilevel row of zero bytes is a
    // white one.
    EXPECT_EQ(std::vector<int>(p, p + 8), (std::vector<int>{255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ImgGetPaletteRed(ImgGetPalette(gray4.get()), 15), 255);
    // The sixteen grays run from 0 to 255 in steps of 17, hence 3 * 17 = 51.
    EXPECT_EQ(ImgGetPaletteGreen(ImgGetPalette(gray4.get()), 3), 51);
    EXPECT_EQ(ImgGetPaletteBlue(ImgGetPalette(gray.get()), 200), 200);
    EXPECT_EQ(ImgGetType(gray4.get()), kImgGray4);
}

TEST_F(ImageObjectTest, AllocRefusesUnknownTypesAndSizesOutOfRange) {
    // The cases with a side of 32768 have few pixels, so the side alone rules them out, while
    // 32767 × 32767 is refused for its total size. The live count tells whether a refusal left a
    // block behind.
    const std::size_t live = MemLiveBlockCount();
    const struct {
        int height;
        int width;
        int type;
    } refused[] = {
        {1, 1, 5},   {1, 1, -1},          {0, 1, 0},     {1, 0, 0},         {-3, 5, 0},
        {1, 32768, 0}, {32768, 1, 0},     {32767, 32767, kImgGray},  // over the pixel-size limit
    };
    for (const auto& c : refused) {
        ImageObject image;
        EXPECT_EQ(ImgAlloc(&image, c.height, c.width, c.type), kImgUnsupported) << c.height << "x" << c.width;
        EXPECT_FALSE(image.m_hDib);
    }
    EXPECT_EQ(MemLiveBlockCount(), live);

    ImageGuard largest;
    EXPECT_EQ(ImgAlloc(largest.get(), 2, kMaxImageSide, kImgBilevel), kImgOk);
}

TEST_F(ImageObjectTest, FailedAllocationAnswersMinusOneAndLeavesTheRecordAsItWas) {
    ImageGuard image;
    ASSERT_EQ(ImgAlloc(image.get(), 2, 2, kImgGray), kImgOk);
    // This copy shares its block with the guarded record and must not be freed as well. ImgAlloc
    // has to obtain the new block before it changes the record, or the caller would lose the old
    // one on failure.
    const ImageObject before = image.image;
    MemFailNextAllocations(1);
    EXPECT_EQ(ImgAlloc(image.get(), 4, 4, kImgBilevel), kImgNoMemory);
    EXPECT_EQ(image->m_hDib, before.m_hDib);
    EXPECT_EQ(image->m_pBits, before.m_pBits);
}

TEST_F(ImageObjectTest, EightBitImagesAreGrayWhileTheirPaletteIsTheRamp) {
    ImageGuard image;
    ASSERT_EQ(ImgAlloc(image.get(), 1, 1, kImgPalette8), kImgOk);
    // The type follows from the palette: a new 8-bit image starts with the gray ramp, and one
    // changed entry is enough to make it a palette image.
    EXPECT_EQ(ImgGetType(image.get()), kImgGray);
    ImgSetPaletteRed(ImgGetPalette(image.get()), 17, 18);
    EXPECT_EQ(ImgGetType(image.get()), kImgPalette8);

    ImageObject empty;
    EXPECT_EQ(ImgGetType(&empty), kImgUnsupported);
    EXPECT_EQ(ImgGetType(nullptr), kImgUnsupported);
}

TEST_F(ImageObjectTest, ResolutionRoundsBothWaysSoWholeDpiSurvive) {
    ImageGuard image;
    ASSERT_EQ(ImgAlloc(image.get(), 1, 1, kImgBilevel), kImgOk);
    EXPECT_EQ(ImgGetXDpi(image.get()), 200);
    // A new image starts at 200 dpi: 200 / 0.0254 = 7874.02, stored as 7874.
    EXPECT_EQ(HeaderOf(image.image).biXPelsPerMeter, 7874);

    ImgSetXDpi(image.get(), 300);
    EXPECT_EQ(HeaderOf(image.image).biXPelsPerMeter, 11811);
    EXPECT_EQ(ImgGetXDpi(image.get()), 300);

    // Values other programs write: 11,811 (300 dpi) and 11,700 (300 × 39).
    const struct {
        std::int32_t pelsPerMeter;
        int dpi;
    } read[] = {{11811, 300}, {11700, 297}, {23622, 600}, {2835, 72}, {0, 0}, {-5, 0}};
    // The setter stores each value as given, even -5; the conversion happens on reading. 11811 *
    // 0.0254 = 299.9994, which rounds to 300 but would be 299 if cut off.
    for (const auto& c : read) {
        ImgSetYPelsPerMeter(image.get(), c.pelsPerMeter);
        EXPECT_EQ(HeaderOf(image.image).biYPelsPerMeter, c.pelsPerMeter);
        EXPECT_EQ(ImgGetYDpi(image.get()), c.dpi) << c.pelsPerMeter;
    }
    // Rounding to whole pixels per metre shifts the value by at most half a pixel, or 0.0127 dpi,
    // so rounding on the way back restores each whole dpi.
    for (int dpi = 1; dpi <= 4800; ++dpi) {
        ImgSetXDpi(image.get(), dpi);
        ASSERT_EQ(ImgGetXDpi(image.get()), dpi);
    }
}

TEST_F(ImageObjectTest, RowsCountFromTheTopOfTheBottomUpBlock) {
    ImageGuard image;
    ASSERT_EQ(ImgAlloc(image.get(), 5, 10, kImgBilevel), kImgOk);
    // Five rows of 4 bytes put row 0 at offset 16 and row 4 at offset 0. The step is negative, so
    // adding it moves one row down the page.
    EXPECT_EQ(ImgGetRow(image.get(), 0), image->m_pBits + 4 * image->m_nBytesPerLine);
    EXPECT_EQ(ImgGetRow(image.get(), 4), image->m_pBits);
    EXPECT_EQ(GetSecondField(image.get()), image->m_pBits);
    EXPECT_EQ(ImgGetRowStep(image.get()), -4);
    EXPECT_EQ(ImgGetRow(image.get(), 1), ImgGetRow(image.get(), 0) + ImgGetRowStep(image.get()));
}

TEST_F(ImageObjectTest, SetHeightKeepsTheTopRows) {
    ImageGuard image;
    image.image = MakeBilevel({"#...", ".#..", "..#.", "...#"});
    // Rows lie bottom-up, so the ones cut off sit at the start of the pixel area and the kept ones
    // must move there: row 1 ends up at m_pBits.
    ASSERT_EQ(ImgSetHeight(image.get(), 2), kImgOk);
    EXPECT_EQ(BilevelRows(image.image), (std::vector<std::string>{"#...", ".#.."}));
    EXPECT_EQ(HeaderOf(image.image).biSizeImage, 8u);
    EXPECT_EQ(ImgGetRow(image.get(), 1), image->m_pBits);

    ASSERT_EQ(ImgSetHeight(image.get(), 5), kImgOk);
    // The added rows are white; the ones cut off before do not come back.
    EXPECT_EQ(BilevelRows(image.image), (std::vector<std::string>{"#...", ".#..", "....", "....", "...."}));
    EXPECT_EQ(ImgGetDib(image.get()).Size(), 40u + 8u + 5u * 4u);

    EXPECT_EQ(ImgSetHeight(image.get(), 0), kImgUnsupported);
    MemFailNextAllocations(1);
    EXPECT_EQ(ImgSetHeight(image.get(), 9), kImgNoMemory);
    EXPECT_EQ(ImgGetHeight(image.get()), 5);
}

TEST_F(ImageObjectTest, ComposedPlacementsOfACropAndAQuarterTurn) {
    ImageObject page, crop, turned;
    ImgComposePlacement(&page, &crop, -10, -20, 0.0);
    EXPECT_EQ(crop.m_dX, -10.0);
    EXPECT_EQ(crop.m_dY, -20.0);
    EXPECT_EQ(crop.m_dAngle, 0.0);

    const double width = 300.0;
    crop.m_nStretched = 1;
    // The turn takes (x, y) to (y, width - x), so the crop's (-10, -20) becomes (-20, 310). The
    // cosine of a rounded pi / 2 is not exactly 0, hence the tolerance.
    ImgComposePlacement(&crop, &turned, 0.0, width, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(turned.m_dAngle, std::numbers::pi / 2);
    EXPECT_NEAR(turned.m_dX, -20.0, 1e-9);
    EXPECT_NEAR(turned.m_dY, 10.0 + width, 1e-9);
    EXPECT_EQ(turned.m_nStretched, 1);
}

TEST_F(ImageObjectTest, CopyIsIndependentAndKeepsPalettePlacementAndWholeDpi) {
    ImageGuard source, copy;
    ASSERT_EQ(ImgAlloc(source.get(), 2, 3, kImgPalette8), kImgOk);
    // This entry breaks the gray ramp; without it both images would report kImgGray.
    ImgSetPaletteEntry(ImgGetPalette(source.get()), 7, 1, 2, 3);
    ImgGetRow(source.get(), 0)[2] = 7;
    ImgSetXPelsPerMeter(source.get(), 11700);
    source->m_dX = 1.5;
    source->m_dAngle = 0.25;
    source->m_nStretched = 1;

    ASSERT_EQ(ImgCopy(copy.get(), source.get()), kImgOk);
    EXPECT_NE(copy->m_hDib, source->m_hDib);
    EXPECT_EQ(ImgGetType(copy.get()), kImgPalette8);
    std::uint8_t r, g, b;
    ImgGetPaletteEntry(ImgGetPalette(copy.get()), 7, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ImgGetRow(copy.get(), 0)[2], 7);
    // The resolution is carried over as whole dpi: 11700 reads as 297, and 297 / 0.0254 rounds to
    // 11693.
    EXPECT_EQ(HeaderOf(copy.image).biXPelsPerMeter, 11693);  // 297 dpi
    EXPECT_EQ(copy->m_dX, 1.5);
    EXPECT_EQ(copy->m_dAngle, 0.25);
    EXPECT_EQ(copy->m_nStretched, 1);

    ImgGetRow(copy.get(), 0)[2] = 9;
    EXPECT_EQ(ImgGetRow(source.get(), 0)[2], 7);
}

TEST_F(ImageObjectTest, BilevelCropAtAnyBitOffset) {
    const std::vector<std::string> rows = test::NoiseRows(29, 6, 3);
    ImageGuard source;
    source.image = MakeBilevel(rows);
    ImgSetXDpi(source.get(), 300);
    // The crops start on a byte, on its last bit or in between, and end inside a byte, on its edge
    // or at the right border of the page.
    for (int x : {0, 1, 7, 8, 13}) {
        for (int width : {1, 8, 9, 29 - x}) {
            if (x + width > 29) continue;
            ImageGuard crop;
            ASSERT_EQ(ImgCropRect(crop.get(), source.get(), x, 2, width, 3), kImgOk);
            std::vector<std::string> expected;
            for (int y = 2; y < 5; ++y) expected.push_back(rows[y].substr(x, width));
            EXPECT_EQ(BilevelRows(crop.image), expected) << x << " " << width;
            // Bits after the last pixel are cleared.
            const std::uint8_t last = ImgGetRow(crop.get(), 0)[(width - 1) / 8];
            // For width 9 the mask is 0xFF >> 1 = 0x7F, the seven unused bits of the second byte;
            // for width 8 it is 0, as no bit is left over.
            EXPECT_EQ(last & (0xFF >> ((width - 1) % 8 + 1)), 0);
            EXPECT_EQ(crop->m_dX, -x);
            EXPECT_EQ(crop->m_dY, -2);
            EXPECT_EQ(ImgGetXDpi(crop.get()), 300);
        }
    }
}

TEST_F(ImageObjectTest, GrayCropAndRectanglesThatDoNotFit) {
    ImageGuard gray;
    gray.image = MakeGray(5, 4, [](int x, int y) { return 10 * y + x; });
    ImageGuard crop;
    ASSERT_EQ(ImgCropRect(crop.get(), gray.get(), 1, 2, 3, 2), kImgOk);
    EXPECT_EQ(GrayPixels(crop.image), (std::vector<int>{21, 22, 23, 31, 32, 33}));

    const struct {
        int x, y, w, h;
    } refused[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {4, 0, 2, 1}, {0, 3, 1, 2}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    // A rectangle that overhangs is refused, not clipped: {4, 0, 2, 1} needs column 5 of a page 5
    // wide, and {0, 3, 1, 2} needs row 4 of a page 4 high.
    for (const auto& r : refused) {
        ImageObject out;
        EXPECT_EQ(ImgCropRect(&out, gray.get(), r.x, r.y, r.w, r.h), kImgUnsupported);
        EXPECT_FALSE(out.m_hDib);
    }
    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 2, 2, kImgColor), kImgOk);
    ImageObject out;
    EXPECT_EQ(ImgCropRect(&out, color.get(), 0, 0, 1, 1), kImgUnsupported);
}

TEST_F(ImageObjectTest, SwapRedBlueOnColourImagesOnly) {
    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 1, 2, kImgColor), kImgOk);
    std::uint8_t* row = ImgGetRow(color.get(), 0);
    const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(row, pixels, 6);
    ASSERT_EQ(ImgSwapRedBlue(color.get()), kImgOk);
    // The swap works in place on the first and third byte of each pixel, so row still points at
    // the result.
    EXPECT_EQ(std::vector<int>(row, row + 6), (std::vector<int>{3, 2, 1, 6, 5, 4}));

    ImageGuard gray;
    ASSERT_EQ(ImgAlloc(gray.get(), 1, 1, kImgGray), kImgOk);
    EXPECT_EQ(ImgSwapRedBlue(gray.get()), kImgUnsupported);
}

TEST_F(ImageObjectTest, SetPaletteCopiesTheEntriesTheHeaderCounts) {
    ImageGuard image;
    ASSERT_EQ(ImgAlloc(image.get(), 1, 1, kImgBilevel), kImgOk);
    const std::vector<std::uint8_t> entries = {0, 0, 0, 0, 255, 255, 255, 0};
    // The header counts two entries of four bytes, so 8 bytes are needed and 4 are refused. These
    // entries put black first, the reverse of what ImgAlloc sets up.
    ASSERT_EQ(ImgSetPalette(image.get(), entries), kImgOk);
    EXPECT_EQ(ImgGetPaletteRed(ImgGetPalette(image.get()), 1), 255);
    EXPECT_EQ(ImgSetPalette(image.get(), std::vector<std::uint8_t>(4)), kImgUnsupported);  // too few
    ImageGuard color;
    ASSERT_EQ(ImgAlloc(color.get(), 1, 1, kImgColor), kImgOk);
    EXPECT_EQ(ImgSetPalette(color.get(), entries), kImgUnsupported);
}

}  // namespace
}  // namespace lyr
