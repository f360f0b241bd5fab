// Drawing onto a band of a holder's image: the image changes only when the
// device context is released, in image coordinates and the layer's polarity.

#include <gtest/gtest.h>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/DibSectionDC.h"
#include "platform/gfx/DeviceContext.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class DibSectionDCTest : public ImagingTest {
protected:
    QtTestApp m_qt;
};

TEST_F(DibSectionDCTest, DrawingReachesTheImageAtRelease) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(64, 40, 1), 0);
    {
        DibSectionDC dc;
        const RECT band{60, 30, 0, 10};  // any corner order
        ASSERT_TRUE(dc.Create(holder, &band));
        EXPECT_EQ(dc.BandTop(), 10);
        EXPECT_EQ(dc.BandBottom(), 30);
        ASSERT_NE(dc.Dc(), nullptr);
        EXPECT_TRUE(dc.Dc()->FillRect(RECT{4, 12, 20, 14}, BrushDesc{gdi::BS_SOLID, 0}));
        EXPECT_TRUE(BitAt(holder.Image(), 5, 12)) << "not yet";
        dc.Release();
        EXPECT_FALSE(BitAt(holder.Image(), 5, 12));  // black: a clear bit
        EXPECT_FALSE(BitAt(holder.Image(), 19, 13));
        EXPECT_TRUE(BitAt(holder.Image(), 20, 13));
        EXPECT_TRUE(BitAt(holder.Image(), 5, 14));
    }
    {
        // Destruction releases too; drawing outside the band is lost.
        DibSectionDC dc;
        ASSERT_TRUE(dc.Create(holder, nullptr));
        dc.Dc()->FillRect(RECT{30, 0, 40, 2}, BrushDesc{gdi::BS_SOLID, 0});
    }
    EXPECT_FALSE(BitAt(holder.Image(), 35, 1));
}

TEST_F(DibSectionDCTest, ABandOutsideTheImageOrAnEmptyHolderFails) {
    ImageBuffer holder;
    DibSectionDC dc;
    EXPECT_FALSE(dc.Create(holder, nullptr));
    ASSERT_EQ(holder.CreateBlank(32, 20, 1), 0);
    const RECT below{0, 25, 10, 40};
    const RECT right{40, 0, 50, 10};
    const RECT flat{0, 5, 10, 5};
    for (const RECT& band : {below, right, flat}) EXPECT_FALSE(dc.Create(holder, &band));
    EXPECT_EQ(dc.Dc(), nullptr);
}

}  // namespace
}  // namespace lyr::test
