// Page images on the clipboard: the packed DIB keeps the palette, and other
// programs see the same picture.

#include <gtest/gtest.h>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageClipboard.h"
#include "platform/ui/Clipboard.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ImageClipboardTest : public ImagingTest {
protected:
    QtTestApp m_qt;
};

TEST_F(ImageClipboardTest, APartOfAPageGoesOverWithItsPalette) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(40, 20, 1), 0);
    // Red sits in the low byte of the colour value, so 0x000000FF is pure red.
    holder.SetPaletteEntry(0, 0x000000FF);  // black drawn red
    ImgGetRow(holder.Image(), 5)[1] = 0x00;  // pixels 8..15 of row 5 black
    // Right and bottom are exclusive, so the part is 16 by 4. Page row 5 becomes row 1 of the
    // copy, and page pixels 8 to 15 become its pixels 0 to 7.
    const RECT part{8, 4, 24, 8};
    ASSERT_EQ(CopyImageToClipboard(holder.Handle(), &part), 0);

    const auto dib = PackedDibOnClipboard();
    ASSERT_TRUE(dib.has_value());
    HandleGuard back;
    ASSERT_EQ(NewImageFromDib(0, 0, *dib, &back.handle), 0);
    EXPECT_EQ(ImgGetWidth(back.image()), 16);
    EXPECT_EQ(ImgGetHeight(back.image()), 4);
    // Bits are read without the palette: the red pixels are still clear bits here, and their
    // colour shows only in the QImage below.
    EXPECT_FALSE(BitAt(back.image(), 0, 1));
    EXPECT_TRUE(BitAt(back.image(), 8, 1));

    const QImage picture = GetClipboardImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 4));
    EXPECT_EQ(picture.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(8, 1), QColor(255, 255, 255));
}

TEST_F(ImageClipboardTest, NothingToCopyFails) {
    EXPECT_EQ(CopyImageToClipboard(nullptr), -1);
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(8, 8, 1), 0);
    // Shares no pixel with the 8 by 8 image, so nothing is left to copy.
    const RECT outside{20, 20, 30, 30};
    EXPECT_EQ(CopyImageToClipboard(holder.Handle(), &outside), -1);
}

}  // namespace
}  // namespace lyr::test
