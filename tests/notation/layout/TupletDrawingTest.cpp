// Tuplet numbers and brackets in the four styles, above and below the notes.

#include "notation/layout/TupletDrawing.h"

#include <gtest/gtest.h>

#include <string>

#include "model/elements/RecordAccess.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

// Without the full flag some ratios still show both numbers: 5 against 3 and 3 against 4 do, while
// 7 against 2 shows only the 7.
TEST(TupletTextTest, TheNumberAloneForTheCommonRatios) {
    struct Case {
        int actual, normal;
        bool full;
        const char* text;
    };
    const Case cases[] = {{3, 2, false, "3"}, {2, 3, false, "2"}, {7, 2, false, "7"}, {6, 4, false, "6"},
                          {5, 3, false, "5:3"}, {3, 4, false, "3:4"}, {3, 2, true, "3:2"}, {5, 3, true, "5:3"}};
    for (const Case& c : cases) EXPECT_EQ(TupletText(c.actual, c.normal, c.full), c.text) << c.actual << ":" << c.normal;
}

class CurveLog : public NotationServices {
public:
    // Keeps only the side of each curve, which is enough to count curves and tell above from
    // below.
    void DrawBezierCurve(DeviceContext&, const POINT*, int side, int) override { sides.push_back(side); }
    std::vector<int> sides;
};

class TupletDrawingTest : public OneStaffFixture {
protected:
    void SetUp() override {
        OneStaffFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
        tuplet = Put(kTypeTupl, 100, 200);
        // The box reaches from above the staff's top line to below its bottom line, leaving room
        // for a number on either side.
        SetRecordBoxValues(Record(tuplet), 100, -40, 200, 80);
        Set(tuplet, rec::tupl::kTupletNumber, 3);
        Set(tuplet, rec::tupl::kNormalNumber, 2);
    }
    // The drawn text and its y.
    std::pair<std::string, int> Draw(int style, bool below, RecordingDC* out = nullptr) {
        // Bit 0x80 of the byte at 29 puts the tuplet below the notes.
        Set(tuplet, RecordField{29, 1, false}, below ? 0x80 : 0);
        options.tupletStyle = style;
        RecordingDC dc;
        EXPECT_EQ(DrawTuplet(score.get(), 0, &dc, tuplet, geometry, options), 1);
        const auto texts = dc.CallsStartingWith("TextOut(");
        if (out) *out = dc;
        // Anything but exactly one text gives an empty string, which fails the caller's
        // comparison.
        if (texts.size() != 1) return {"", 0};
        const std::string& call = texts[0];
        const std::size_t comma = call.find(',');
        // The y follows the first comma, and stoi stops at the next one.
        const int y = std::stoi(call.substr(comma + 1));
        // The text is cut from its opening quote to the end of the call, so callers compare with
        // "3" in quotes plus the closing bracket.
        return {call.substr(call.find('"')), y};
    }
    CStaffGeometry geometry;
    NotationDrawOptions options;
    CurveLog curves;
    // Declared after `curves` so that it is destroyed first, while the object it points to still
    // exists.
    ScopedHook<NotationServices> hook{NotationServicesSlot(), &curves};
    int tuplet = -1;
};

TEST_F(TupletDrawingTest, EveryStyleAboveAndBelow) {
    struct Case {
        int style;
        int lines;  // LineTo calls per unit of thickness
        int curves;
    };
    // Styles 2 and 4 draw three line pieces, style 1 draws one curve, and styles 0 and 3 draw the
    // number alone.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 3, 0}, {4, 3, 0}, {3, 0, 0}};
    const int u = geometry.m_nZoomUnit;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        // The log is shared by all draws, so it is emptied for each style.
        curves.sides.clear();
        RecordingDC above, below;
        const auto up = Draw(c.style, false, &above);
        const auto down = Draw(c.style, true, &below);
        EXPECT_EQ(up.first, "\"3\")");
        EXPECT_EQ(down.first, "\"3\")");
        // A flat bracket: the number over the notes is the higher one.
        if (c.style == 2) {
            EXPECT_LT(up.second, down.second);
        }
        // Thickness is made by repeating the strokes: three pieces take 3 * u LineTo calls.
        EXPECT_EQ(above.CountCalls("LineTo("), c.lines * u);
        EXPECT_EQ(below.CountCalls("LineTo("), c.lines * u);
        // Both draws add to the same log, hence twice the count; side 0 comes from the one above
        // and 1 from the one below.
        EXPECT_EQ(curves.sides.size(), static_cast<std::size_t>(2 * c.curves));
        if (c.curves) {
            EXPECT_EQ(curves.sides, (std::vector<int>{0, 1}));
        }
    }
    // Set only after the loop, since the options last from one Draw to the next.
    options.fullTupletRatio = true;
    EXPECT_EQ(Draw(0, false).first, "\"3:2\")");
}

}  // namespace
}  // namespace lyr::test
