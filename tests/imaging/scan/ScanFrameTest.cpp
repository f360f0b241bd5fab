/*
 * Checks AssembleScanFrame, which turns a scanner frame's parameters and raw bytes into an image.
 * One test passes frames that must be refused with -1 and a null image; the other passes good
 * lineart, gray and RGB frames and reads their rows back. An image from a successful call belongs
 * to the test, which deletes it before reusing the pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanFrame.h"

namespace lyr::test {
namespace {

TEST(ScanFrameTest, FramesThatTheirBytesDoNotFillAreRefused) {
    struct Case {
        const char* name;
        ScanParameters parameters;
        std::size_t bytes;
    };
    // Three lines of 4 bytes need 12, not 11; ten 1-bit pixels need 2 bytes, not 1; 10 bytes do
    // not divide into lines of 3. The 16-bit row has exactly the 4 bytes it asks for, so size is
    // not what refuses it.
    const Case cases[] = {
        {"short frame", {kScanFrameGray, true, 4, 4, 3, 8}, 11},
        {"16-bit gray", {kScanFrameGray, true, 4, 2, 1, 16}, 4},
        {"three-pass red", {2, false, 2, 2, 1, 8}, 2},
        {"line shorter than its pixels", {kScanFrameGray, true, 1, 10, 1, 1}, 1},
        {"no whole lines of unknown count", {kScanFrameGray, true, 3, 3, -1, 8}, 10},
        {"no pixels", {kScanFrameGray, true, 0, 0, 1, 8}, 4},
        {"no lines", {kScanFrameGray, true, 4, 4, 0, 8}, 4},
        {"lines beyond any image", {kScanFrameGray, true, 4, 4, 0x7FFFFFFF, 8}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(c.bytes, 0x55);
        // A non-null start value, never dereferenced, so the null check below proves that a
        // refusal clears the output.
        ImageObject* image = reinterpret_cast<ImageObject*>(1);
        EXPECT_EQ(AssembleScanFrame(c.parameters, bytes, &image), -1);
        EXPECT_EQ(image, nullptr);
    }
}

TEST(ScanFrameTest, LineartGrayAndColourKeepTheirPixels) {
    // Lineart 10 pixels wide in 2 bytes a line; the padding bits are set.
    const std::vector<std::uint8_t> lineart = {0xFF, 0xFF, 0x80, 0x40};
    ImageObject* image = nullptr;
    ASSERT_EQ(AssembleScanFrame({kScanFrameGray, true, 2, 10, 2, 1}, lineart, &image), 0);
    EXPECT_EQ(ImgGetType(image), kImgBilevel);
    EXPECT_EQ(ImgGetWidth(image), 10);
    EXPECT_EQ(ImgGetRow(image, 0)[0], 0xFF);
    EXPECT_EQ(ImgGetRow(image, 0)[1], 0xC0);  // only pixels 8 and 9
    EXPECT_EQ(ImgGetRow(image, 1)[0], 0x80);
    EXPECT_EQ(ImgGetRow(image, 1)[1], 0x40);
    ImgDelete(image);

    // Gray with lines counted at the end; the first line is the top row.
    const std::vector<std::uint8_t> gray = {0, 10, 20, 30, 40, 50};
    // A line count of -1 leaves the height to the data: 6 bytes at 3 a line give 2 rows.
    ASSERT_EQ(AssembleScanFrame({kScanFrameGray, true, 3, 3, -1, 8}, gray, &image), 0);
    EXPECT_EQ(ImgGetType(image), kImgGray);
    EXPECT_EQ(ImgGetHeight(image), 2);
    EXPECT_EQ(ImgGetRow(image, 1)[2], 50);
    ImgDelete(image);

    // RGB becomes the DIB's blue, green, red.
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(AssembleScanFrame({kScanFrameRgb, true, 6, 2, 1, 8}, rgb, &image), 0);
    EXPECT_EQ(ImgGetType(image), kImgColor);
    EXPECT_EQ(ImgGetRow(image, 0)[0], 3);
    // The second pixel 4, 5, 6 is stored as 6, 5, 4, so its red ends at byte 5.
    EXPECT_EQ(ImgGetRow(image, 0)[5], 4);
    ImgDelete(image);
}

}  // namespace
}  // namespace lyr::test
