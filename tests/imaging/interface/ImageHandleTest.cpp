// The handle functions of the image interface layer: the result table,
// polarity at the boundary, resolutions, conversion, rotation and crop.

#include "imaging/interface/ImageHandle.h"

#include "imaging/library/ImageResultCodes.h"
#include "imaging/library/Resolution.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/imaging/library/BmpTestFiles.h"

namespace lyr::test {
namespace {

// Checks the functions that work on an image through a handle, which is a pointer to a cell that
// in turn points to the image. Because of that extra step a function can put a new image into the
// cell while the caller's handle stays the same, so the tests fetch the image again after each
// change. Pages are usually built in the library's polarity, written to a file and loaded, which
// turns them to the layer's, where black is a clear bit. Guards free the handles when a test ends.
class ImageHandleTest : public ImagingTest {};

// Marks in one corner, unequal from row to row, so a mirrored or shifted result would differ.
const std::vector<std::string> kCorner = {"##......", "#.......", "........"};

TEST_F(ImageHandleTest, LoadingAPageAnswersTheResultTable) {
    ImageGuard first;
    first.image = MakeBilevel(kCorner);
    ImageGuard second;
    second.image = MakeBilevel({"........", "......##", "........"});
    ASSERT_EQ(WritePages(Path("two.tif"), {first.get(), second.get()}), 0);
    WriteBytes(Path("notes.txt"), {'n', 'o', 't', 'e', 's'});

    struct Case {
        const char* file;
        int page;
        int result;
    };
    const Case cases[] = {
        {"two.tif", 3, kImageResultPageOutOfRange},
        {"two.tif", 0, kImageResultPageOutOfRange},
        {"notes.txt", 1, kImageResultUnknownFormat},
        {"missing.tif", 1, kImageResultFailure},
    };
    for (const Case& c : cases) {
        // A made-up non-null value: finding null afterwards proves that a failed load clears the
        // caller's handle. It must never be freed or followed.
        ImageHandle handle = reinterpret_cast<ImageHandle>(1);
        EXPECT_EQ(LoadImagePage(Path(c.file), c.page, &handle), c.result) << c.file << " page " << c.page;
        EXPECT_EQ(handle, nullptr) << c.file;
    }
    // A missing place for the result is answered with the failure code.
    EXPECT_EQ(LoadImagePage({}, 1, nullptr), kImageResultFailure);

    // Page 2 comes in the layer's polarity: a set bit is white.
    HandleGuard loaded;
    ASSERT_EQ(LoadImagePage(Path("two.tif"), 2, &loaded.handle), 0);
    // The second page has its black pixels in columns 6 and 7 of row 1; the first page has none
    // there, so this also proves the right page was read.
    EXPECT_FALSE(BitAt(loaded.image(), 7, 1));
    EXPECT_TRUE(BitAt(loaded.image(), 0, 0));
    // Entry 0 is black and entry 1 white, in step with the bits. Turning one without the other
    // would show the page as a negative.
    EXPECT_EQ(PaletteEntry(loaded.image(), 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PaletteEntry(loaded.image(), 1), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(ImageHandleTest, PageCountsComeFromTheFileWithoutDecoding) {
    ImageGuard page;
    page.image = MakeBilevel(kCorner);
    ASSERT_EQ(WritePages(Path("three.tif"), {page.get(), page.get(), page.get()}, kFormatTiffG4), 0);
    BmpLayout bmp{.bits = 1, .width = 8, .height = 1, .palette = {{255, 255, 255}, {0, 0, 0}}, .rows = {{0x80}}};
    WriteBytes(Path("plain.bmp"), BuildBmp(bmp));
    // The layout stays the same except for the compression field, so the refusal of the second
    // file rests on that field.
    bmp.compression = 1;
    WriteBytes(Path("packed.bmp"), BuildBmp(bmp));
    // Begins like a bitmap but ends after four bytes: the answer is the general failure, not the
    // unknown-format code.
    WriteBytes(Path("junk.bin"), {'B', 'M', 0, 0});

    struct Case {
        const char* file;
        int result;
        int count;
    };
    const Case cases[] = {
        {"three.tif", 0, 3},
        {"plain.bmp", 0, 1},
        {"packed.bmp", kImageResultBmpCompressed, 0},
        {"junk.bin", kImageResultFailure, 0},
        {"missing.tif", kImageResultFailure, 0},
    };
    for (const Case& c : cases) {
        // A value no count can have, so the zeros expected on failure must have been written by
        // the function.
        int count = -7;
        EXPECT_EQ(GetImageFilePageCount(Path(c.file), &count), c.result) << c.file;
        EXPECT_EQ(count, c.count) << c.file;
    }
}

TEST_F(ImageHandleTest, HandlesAreValidWithCellAndImageAndFreeBoth) {
    EXPECT_FALSE(IsImageHandleValid(nullptr));
    // A cell without an image. It does not count as valid, and freeing it answers −1 yet still
    // sets the caller's handle to null.
    ImageHandle empty = new ImageObject*(nullptr);
    EXPECT_FALSE(IsImageHandleValid(empty));
    EXPECT_EQ(FreeImageHandle(&empty), -1);
    EXPECT_EQ(empty, nullptr);

    HandleGuard blank;
    // With no DIB given, the width and height arguments make a blank image.
    ASSERT_EQ(NewImageFromDib(20, 5, {}, &blank.handle), 0);
    EXPECT_TRUE(IsImageHandleValid(blank.handle));
    EXPECT_EQ(ImgGetWidth(blank.image()), 20);
    std::uint8_t* header = nullptr;
    std::uint8_t* bits = nullptr;
    EXPECT_EQ(GetImageHeader(blank.handle, &header), 0);
    EXPECT_EQ(GetImageBits(blank.handle, &bits), 0);
    // The pointer leads into the image itself, not to a copy, so it must not be freed and is good
    // no longer than those pixels are.
    EXPECT_EQ(bits, blank.image()->m_pBits);
    EXPECT_EQ(GetImageBits(nullptr, &bits), -1);
    int a = 4, b = 5;
    EXPECT_EQ(ImageQueryNothing(&a, &b), -1);
    // The call fails and leaves both numbers alone: 4 + 5 is still 9.
    EXPECT_EQ(a + b, 9);
}

TEST_F(ImageHandleTest, PackedDibsEnterInTheLayersPolarityAndMalformedOnesAreRefused) {
    // Library palette {white, black}: bit 1 is a black pixel at the top left.
    BmpLayout dib{.bits = 1, .width = 8, .height = 2, .palette = {{255, 255, 255}, {0, 0, 0}},
                  .rows = {{0x00}, {0x80}}};
    HandleGuard image;
    // Width and height are passed as 0: the size comes from the DIB. Its rows run from the bottom
    // up, so the second row listed, 0x80, is the top one and its highest bit the leftmost pixel.
    ASSERT_EQ(NewImageFromDib(0, 0, BuildPackedDib(dib), &image.handle), 0);
    EXPECT_FALSE(BitAt(image.image(), 0, 0));  // black: a clear bit
    EXPECT_TRUE(BitAt(image.image(), 1, 0));
    EXPECT_EQ(PaletteEntry(image.image(), 0), (std::array<int, 3>{0, 0, 0}));

    std::vector<std::uint8_t> cut = BuildPackedDib(dib);
    // Rows are padded to 4 bytes, so this removes one whole row of the two that the header
    // promises.
    cut.resize(cut.size() - 4);
    HandleGuard refused;
    EXPECT_EQ(NewImageFromDib(0, 0, cut, &refused.handle), -1);
    EXPECT_EQ(refused.handle, nullptr);
}

TEST_F(ImageHandleTest, ResolutionsGoInPixelsPerMetreAndComeBackSo) {
    HandleGuard image;
    ASSERT_EQ(NewImageFromDib(8, 8, {}, &image.handle), 0);
    // Resolutions are fractions: 600/2 is 300 dpi, about 11811 pixels per metre, and 400/1 is 400
    // dpi. They are read back in metres with a denominator of 1.
    EXPECT_EQ(SetImageResolution(image.handle, 600, 2, 400, 1, kResolutionUnitDpi), 0);
    std::uint32_t xNum = 0, xDen = 0, yNum = 0, yDen = 0;
    int unit = 0;
    ASSERT_EQ(GetImageResolution(image.handle, &xNum, &xDen, &yNum, &yDen, &unit), 0);
    EXPECT_EQ(xNum, static_cast<std::uint32_t>(DpiToPelsPerMeter(300)));
    EXPECT_EQ(yNum, static_cast<std::uint32_t>(DpiToPelsPerMeter(400)));
    EXPECT_EQ(xDen, 1u);
    EXPECT_EQ(unit, kResolutionUnitPelsPerMeter);
    EXPECT_EQ(SetImageResolution(image.handle, 5000, 1, 5000, 1, kResolutionUnitPelsPerMeter), 0);
    // 5000 pixels per metre × 0.0254 metres per inch = 127 dpi.
    EXPECT_EQ(ImgGetXDpi(image.image()), 127);
    // A denominator of 0 is refused, not divided by.
    EXPECT_EQ(SetImageResolution(image.handle, 300, 0, 300, 1, kResolutionUnitDpi), -1);
    EXPECT_EQ(GetImageResolution(nullptr, &xNum, &xDen, &yNum, &yDen, &unit), -1);
}

TEST_F(ImageHandleTest, ConversionToBilevelKeepsBilevelAndDarkGrayOrColourStaysBlack) {
    HandleGuard bilevel;
    ImageGuard source;
    source.image = MakeBilevel(kCorner);
    ASSERT_EQ(WritePages(Path("b.tif"), {source.get()}), 0);
    ASSERT_EQ(LoadImagePage(Path("b.tif"), 1, &bilevel.handle), 0);
    // Rows copied out beforehand, since the conversion works on the image behind the handle.
    const std::vector<std::string> before = BilevelRows(*bilevel.image());
    EXPECT_EQ(ConvertImageToBilevel(bilevel.handle, 128), 0);
    EXPECT_EQ(BilevelRows(*bilevel.image()), before);

    // A gray page in the layer: pixel values inverted (dark at the left).
    HandleGuard gray;
    ASSERT_EQ(NewImageFromDib(1, 1, {}, &gray.handle), 0);
    // The 1 × 1 image served to get a cell. It must be deleted before its pointer is overwritten,
    // or it would leak; the guard later frees the replacement.
    ImgDelete(*gray.handle);
    *gray.handle = ImgNew();
    **gray.handle = MakeGray(4, 1, [](int x, int) { return x < 2 ? 20 : 230; });
    // Inverts the values to match the layer: 20 becomes 235 and 230 becomes 25. A plain threshold
    // at 128 that ignored this would swap black and white.
    SetDisplayPolarity(gray.handle);
    ASSERT_EQ(ConvertImageToBilevel(gray.handle, 128), 0);
    ASSERT_EQ(ImgGetBitCount(gray.image()), 1);
    EXPECT_FALSE(BitAt(gray.image(), 0, 0));  // black in the layer
    EXPECT_TRUE(BitAt(gray.image(), 3, 0));   // white

    // A colour page the same way: dark red and blue black, pale yellow white.
    HandleGuard colour;
    ASSERT_EQ(NewImageFromDib(1, 1, {}, &colour.handle), 0);
    ImgDelete(*colour.handle);
    *colour.handle = ImgNew();
    // Height comes before width: one row of four pixels.
    ASSERT_EQ(ImgAlloc(*colour.handle, 1, 4, kImgColor), 0);
    // The bytes of a pixel are blue, green, red: {10, 10, 90} is the dark red and {180, 240, 250}
    // the pale yellow.
    const std::uint8_t pixels[4][3] = {{10, 10, 90}, {80, 20, 20}, {180, 240, 250}, {250, 250, 250}};
    for (int x = 0; x < 4; ++x) std::copy(pixels[x], pixels[x] + 3, ImgGetRow(*colour.handle, 0) + 3 * x);
    SetDisplayPolarity(colour.handle);
    ASSERT_EQ(ConvertImageToBilevel(colour.handle, 128), 0);
    ASSERT_EQ(ImgGetBitCount(colour.image()), 1);
    EXPECT_FALSE(BitAt(colour.image(), 0, 0));
    EXPECT_FALSE(BitAt(colour.image(), 1, 0));
    EXPECT_TRUE(BitAt(colour.image(), 2, 0));
    EXPECT_TRUE(BitAt(colour.image(), 3, 0));
    EXPECT_EQ(ConvertImageToBilevel(nullptr, 128), -1);
}

TEST_F(ImageHandleTest, ExactRotationTurnsClockwiseAndSwapsTheResolutions) {
    HandleGuard image;
    ImageGuard source;
    source.image = MakeBilevel({"#.........", "..........", ".........."});
    ImgSetXDpi(source.get(), 300);
    ImgSetYDpi(source.get(), 200);
    ASSERT_EQ(WritePages(Path("r.tif"), {source.get()}), 0);
    ASSERT_EQ(LoadImagePage(Path("r.tif"), 1, &image.handle), 0);
    // The last argument asks for the exact turn. A 10 × 3 page becomes 3 × 10, and 300 × 200 dpi
    // becomes 200 × 300, so the page keeps its physical proportions.
    ASSERT_EQ(RotateImage(image.handle, 90.0, true), 0);
    EXPECT_EQ(ImgGetWidth(image.image()), 3);
    EXPECT_EQ(ImgGetHeight(image.image()), 10);
    EXPECT_EQ(ImgGetXDpi(image.image()), 200);
    EXPECT_EQ(ImgGetYDpi(image.image()), 300);
    // Clockwise: the top-left pixel goes to the top right; the rest stays white.
    EXPECT_FALSE(BitAt(image.image(), 2, 0));
    EXPECT_TRUE(BitAt(image.image(), 0, 0));
    EXPECT_EQ(PaletteEntry(image.image(), 1), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(ImageHandleTest, ShearRotationKeepsTheSizeAndFillsWhite) {
    HandleGuard image;
    ASSERT_EQ(NewImageFromDib(64, 48, {}, &image.handle), 0);  // all black in the layer
    // Without the exact turn the page stays 64 × 48. The turned content no longer reaches the
    // corners, which are filled with set bits, white in the layer; clear bits would add black
    // wedges.
    ASSERT_EQ(RotateImage(image.handle, 10.0, false), 0);
    EXPECT_EQ(ImgGetWidth(image.image()), 64);
    EXPECT_EQ(ImgGetHeight(image.image()), 48);
    EXPECT_TRUE(BitAt(image.image(), 0, 0));      // an uncovered corner: white
    EXPECT_FALSE(BitAt(image.image(), 32, 24));   // the middle stays black
    EXPECT_EQ(RotateImage(nullptr, 10.0, false), -1);
}

TEST_F(ImageHandleTest, CropClampsTheRectangleToTheImage) {
    HandleGuard image;
    ImageGuard source;
    source.image = MakeBilevel({"........", "......#.", "........"});
    ASSERT_EQ(WritePages(Path("c.tif"), {source.get()}), 0);
    ASSERT_EQ(LoadImagePage(Path("c.tif"), 1, &image.handle), 0);
    // Clamped to the 8 × 3 page, the rectangle becomes (5, 0)–(8, 2), which is 3 × 2. The black
    // pixel at (6, 1) moves to (6 − 5, 1 − 0) = (1, 1).
    ASSERT_EQ(CropImage(image.handle, RECT{5, -4, 50, 2}), 0);
    EXPECT_EQ(ImgGetWidth(image.image()), 3);
    EXPECT_EQ(ImgGetHeight(image.image()), 2);
    EXPECT_FALSE(BitAt(image.image(), 1, 1));
    EXPECT_EQ(PaletteEntry(image.image(), 0), (std::array<int, 3>{0, 0, 0}));
    // The page is now 3 wide, so a rectangle from column 10 shares nothing with it. The crop fails
    // and leaves the image as it was.
    EXPECT_EQ(CropImage(image.handle, RECT{10, 0, 20, 2}), -1);
    EXPECT_EQ(ImgGetWidth(image.image()), 3);
}

}  // namespace
}  // namespace lyr::test
