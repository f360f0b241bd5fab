// Moments of painted shapes read through the run images.

#include <gtest/gtest.h>

#include "recognition/localizer/MomentImage.h"

#include "recognition/analysis/RlePageImage.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

using MomentImageTest = ZoneFixture;

// The square's mirror symmetry cancels the mixed and third-order moments, and its equal sides
// cancel the second invariant. The first sums the spreads along both axes, about 1/12 + 1/12 =
// 0.17 once normalised by area, hence the bound of 0.1.
TEST_F(MomentImageTest, AFullSquareHasOnlyTheFirstInvariant) {
    m_page.FillRect(100, 100, 140, 140);
    Publish();
    CMomentImage image(ColumnRunImage());
    image.Compute(100, 100, 140, 140);
    // 40 columns by 40 rows: the right and bottom edges of the box are exclusive.
    EXPECT_EQ(image.Area(), 1600);
    EXPECT_GT(image.HuInvariant1(), 0.1);
    for (double v : {image.Moment(1, 1), image.Moment(2, 1), image.Moment(1, 2), image.Moment(3, 0),
                     image.Moment(0, 3), image.HuInvariant2(), image.HuInvariant3(), image.HuInvariant4(),
                     image.HuInvariant5(), image.HuInvariant6()})
        EXPECT_NEAR(v, 0.0, 1e-3);
}

// The row does hold ink: normalised as usual, a 40 by 1 line would give a first invariant of about
// 3.3. A box this flat must yield exact zeros instead, so the comparison has no tolerance.
TEST_F(MomentImageTest, AOnePixelHighBoxHasNoMoments) {
    m_page.FillRect(100, 100, 140, 101);
    Publish();
    CMomentImage image(ColumnRunImage());
    image.Compute(100, 100, 140, 101);
    for (double v : {image.HuInvariant1(), image.HuInvariant2(), image.HuInvariant3(), image.HuInvariant4(),
                     image.HuInvariant5(), image.HuInvariant6()})
        EXPECT_EQ(v, 0.0);
}

// An L-shaped stroke with a bowl, painted at scale 1 and 2.
void PaintShape(PageSynth& page, int x, int y, int k) {
    // Every offset is multiplied by k, so the shape fills a box of 20k by 30k, which the boxes
    // given to Compute must match.
    page.FillRect(x, y, x + 4 * k, y + 30 * k);
    page.FillRect(x, y + 26 * k, x + 20 * k, y + 30 * k);
    page.FillRect(x + 12 * k, y, x + 20 * k, y + 8 * k);
}

TEST_F(MomentImageTest, TheInvariantsDoNotDependOnSize) {
    PaintShape(m_page, 100, 100, 1);
    PaintShape(m_page, 300, 100, 2);
    Publish();
    CMomentImage small(ColumnRunImage()), large(ColumnRunImage());
    small.Compute(100, 100, 120, 130);
    large.Compute(300, 100, 340, 160);
    const double a[] = {small.HuInvariant1(), small.HuInvariant2(), small.HuInvariant3(),
                        small.HuInvariant4(), small.HuInvariant5(), small.HuInvariant6()};
    const double b[] = {large.HuInvariant1(), large.HuInvariant2(), large.HuInvariant3(),
                        large.HuInvariant4(), large.HuInvariant5(), large.HuInvariant6()};
    // Shows that the lopsided shape has a third invariant at all, so that the loop does not merely
    // compare zeros.
    EXPECT_GT(a[2], 0.01);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 0.02) << "invariant " << i + 1;
}

}  // namespace
}  // namespace lyr::test
