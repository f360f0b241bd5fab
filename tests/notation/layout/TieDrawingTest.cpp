/*
 * Tests the straight line drawn for a tie between two chords on one staff. Marks on the two stems
 * pair them, and the line runs from the right edge of the first chord to the left edge of the
 * second, at the height of the anchor. A recording device keeps the calls so that the end points
 * can be compared.
 */
#include "notation/layout/TieDrawing.h"

#include <gtest/gtest.h>

#include "notation/layout/ZoomRatio.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

class TieDrawingTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeScore();
    }
};

TEST_F(TieDrawingTest, ALineBetweenTheAnchorsOfOneSystem) {
    const int a = PutChord(100, 120);
    const int b = PutChord(300, 320);
    Set(StemOf(a), rec::stem::kTieMark, kTieStartMark);
    Set(StemOf(b), rec::stem::kTieMark, kTieEndMark);
    CStaffGeometry geometry;
    ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    CStemElement stem(score.get(), 0, StemOf(a));
    const int top = StaffRect().top;
    EXPECT_EQ(GetTieAnchorPage(stem, geometry), (POINT{kLeft + 120, top + 20}));

    RecordingDC dc;
    // The last two arguments shift both ends: 120 + 5 and 300 + 5 across, 20 + 7 down.
    EXPECT_EQ(DrawTieLine(stem, &dc, geometry, 5, 7), 1);
    const std::string from = "MoveTo(" + std::to_string(kLeft + 125) + "," + std::to_string(top + 27) + ")";
    const std::string to = "LineTo(" + std::to_string(kLeft + 305) + "," + std::to_string(top + 27) + ")";
    EXPECT_EQ(dc.CountCalls(from), 1) << from;
    EXPECT_EQ(dc.CountCalls(to), 1) << to;

    // Zoomed to a half: the anchor with the zoomed origin.
    const ZoomRatio half{1, 2};
    ASSERT_EQ(geometry.Init(score.get(), 0, &half), 1);
    // Offset and origin are scaled separately and then added, so each is rounded on its own.
    EXPECT_EQ(GetTieAnchorPage(stem, geometry).x, half.Scale(120) + half.Scale(kLeft));

    // Without an end mark there is no partner chord, so nothing is drawn and the result is 0.
    Set(StemOf(b), rec::stem::kTieMark, 0);
    RecordingDC none;
    EXPECT_EQ(DrawTieLine(stem, &none, geometry, 0, 0), 0);
    EXPECT_EQ(none.CountCalls("LineTo"), 0);
}

}  // namespace
}  // namespace lyr
