// Growing and fitting a stroke box on a painted page.

#include <gtest/gtest.h>

#include "recognition/notes/BoxLists.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class BoxFittingTest : public ZoneFixture {
protected:
    static CShortRect Rect(int l, int t, int r, int b) {
        CShortRect box{};
        box.Set(l, t, r, b);
        return box;
    }
    std::int16_t m_empty[4] = {4, 0, 0, 4};
};

TEST_F(BoxFittingTest, AStrokeBoxGrowsAlongItsStrokeOnly) {
    m_page.FillRect(400, 100, 403, 200);  // a stroke
    m_page.FillRect(380, 60, 440, 70);    // a wide bar above it
    Publish();
    CShortRect box = Rect(400, 150, 403, 160);
    BoxGrowVertically(Runs(), box, 10, 0, m_empty, m_empty, m_buffers[4]);
    EXPECT_EQ(box.top, 100);     // stops below the gap under the bar
    EXPECT_EQ(box.bottom, 200);

    CShortRect up = Rect(400, 150, 403, 160);
    BoxGrowVertically(Runs(), up, 10, 2, m_empty, m_empty, m_buffers[4]);  // mode 2: upward only
    EXPECT_EQ(up.bottom, 160);
    std::int16_t claimed[8] = {8, 0, 0, 4, 390, 90, 410, 120};
    CShortRect trimmed = Rect(400, 150, 403, 160);
    BoxGrowVertically(Runs(), trimmed, 10, 2, claimed, m_empty, m_buffers[4]);
    EXPECT_EQ(trimmed.top, 120);  // cut back to the listed box
}

TEST_F(BoxFittingTest, LightRowsAndStaffLinesAreCutOffTheEnds) {
    m_page.FillRect(400, 100, 402, 160);  // two thin strokes: light rows
    m_page.FillRect(406, 100, 408, 160);
    Publish();
    const PageStaveEntry far = Stave(100, 1000, 500);
    CShortRect box = Rect(398, 100, 410, 190);
    FitBoxToLines(Runs(), box, m_buffers[4], far);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.bottom, 160);  // the white rows below are cut off

    const PageStaveEntry near = Stave(100, 1000, 102);  // line 1 two rows below the top
    CShortRect onLine = Rect(398, 100, 410, 160);
    FitBoxToLines(Runs(), onLine, m_buffers[4], near);
    EXPECT_EQ(onLine.top, 104);  // moved below the line by (L + 1)/2
}

}  // namespace
}  // namespace lyr::test
