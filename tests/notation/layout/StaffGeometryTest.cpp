/*
 * Checks how a staff's stored rectangle, type and zoom ratio become the numbers that notation
 * drawing works with. The fixture tests write a staff rectangle and a staff type into a real score
 * and read the result of Init. The arithmetic tests need no score: they fill the public fields of
 * a geometry by hand, so each conversion can be followed from the numbers in the test. The last
 * test runs the drawing helpers against a recording device context and compares its whole log.
 */
#include "notation/layout/StaffGeometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "model/score/EMFScore.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using ::testing::ElementsAre;

class StaffGeometryTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        // A fatal assertion in the base SetUp or in AddPart ends only that function, so it must be
        // asked for here before its results are used.
        if (HasFatalFailure()) return;
        AddPart("Piano", 1, {2});
        if (HasFatalFailure()) return;
        score = std::make_unique<CEMFScore>(header, data);
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), layout::kDepthStaff);
    }
    void TearDown() override {
        // The score was built on the fixture's header and data, so it goes before the base class
        // tears those down.
        score.reset();
        ScoreFixture::TearDown();
    }

    // Row 0's staff: `height` high, of staff type `type`, kind byte `kind`.
    void ShapeStaff(int height, int type, int kind) {
        const RECT rect{50, 100, 2450, 100 + height};
        score->SetStaffRect(0, &rect);
        auto table = EmfCurrentStaffTable(data, 0);
        fld::SetU8(table, layout::stafftable::Entry(0) + layout::stafftable::kStaffType, static_cast<std::uint8_t>(type));
        fld::SetU8(table, layout::stafftable::Entry(0) + layout::stafftable::kKindByte, static_cast<std::uint8_t>(kind));
    }
    void SetType(int index, int lines, int spacing) {
        auto types = EmfStaffTypeTable(data);
        // The count ends the table right after this index. With only type 0 written, a staff that
        // names type 7 points past the table.
        fld::SetU16(types, layout::stafftypes::kCount, static_cast<std::uint16_t>(index + 1));
        const std::size_t at = layout::stafftypes::Entry(index);
        fld::SetU16(types, at + layout::stafftypes::kLines, static_cast<std::uint16_t>(lines));
        fld::SetU16(types, at + layout::stafftypes::kTypeSize, 100);
        fld::SetU16(types, at + layout::stafftypes::kSpacing, static_cast<std::uint16_t>(spacing));
    }

    std::unique_ptr<CEMFScore> score;
};

TEST_F(StaffGeometryTest, LineSpacingAndDrawingUnit) {
    struct Case {
        const char* what;
        int lines, fixed, height, type;
        std::optional<ZoomRatio> zoom;
        int spaces, spacing, unit, nominal;
        int zoomSpacing, zoomHeight, zoomUnit;
    };
    // In the first row 400 / 4 spaces gives 100, and an eighth of that, 12.5, rounds to a unit of
    // 13. A fixed spacing of 90 changes the nominal spacing and the unit (11.25 to 11), while the
    // measured spacing stays 100. In the last row the table does have a type with 3 lines, but the
    // staff names type 7 and gets the four spaces of a five-line staff.
    const Case cases[] = {
        {"five lines, 400 high", 5, 0, 400, 0, std::nullopt, 4, 100, 13, 100, 100, 400, 13},
        {"at 1:2", 5, 0, 400, 0, ZoomRatio{1, 2}, 4, 100, 13, 100, 50, 200, 7},
        {"one line", 1, 0, 400, 0, std::nullopt, 1, 400, 13, 400, 400, 400, 13},
        {"fixed spacing 90", 5, 90, 400, 0, std::nullopt, 4, 100, 11, 90, 100, 400, 11},
        {"1:1 keeps a unit of 0", 5, 0, 12, 0, ZoomRatio{3, 3}, 4, 3, 0, 3, 3, 12, 0},
        {"any other zoom gives at least 1", 5, 0, 12, 0, ZoomRatio{1, 4}, 4, 3, 0, 3, 1, 4, 1},
        {"a type the table lacks is none", 3, 0, 400, 7, std::nullopt, 4, 100, 13, 100, 100, 400, 13},
    };
    for (const Case& c : cases) {
        SetType(0, c.lines, c.fixed);
        ShapeStaff(c.height, c.type, 0);
        CStaffGeometry g;
        // The ratio passed on lies inside the cases array, which outlives the geometry made for
        // each row.
        ASSERT_EQ(g.Init(score.get(), 0, c.zoom ? &*c.zoom : nullptr), 1) << c.what;
        EXPECT_EQ(g.m_nSpaces, c.spaces) << c.what;
        EXPECT_EQ(g.m_nSpacing, c.spacing) << c.what;
        EXPECT_EQ(g.m_nUnit, c.unit) << c.what;
        EXPECT_EQ(g.m_nNominalSpacing, c.nominal) << c.what;
        EXPECT_EQ(g.m_nZoomSpacing, c.zoomSpacing) << c.what;
        EXPECT_EQ(g.m_nZoomHeight, c.zoomHeight) << c.what;
        EXPECT_EQ(g.m_nZoomUnit, c.zoomUnit) << c.what;
        // The zoomed height is built from the rounded zoomed spacing, not scaled by itself. At 1:4
        // a height of 12 has spacing 3, which rounds from 0.75 to 1, so the height is 4 x 1 = 4
        // and not 12 / 4 = 3.
        EXPECT_EQ(g.m_nZoomHeight, g.m_nSpaces * g.m_nZoomSpacing) << c.what;
    }
}

TEST_F(StaffGeometryTest, PlaceFlagsAndZoom) {
    SetType(0, 5, 0);
    ShapeStaff(400, 0, 1);
    const ZoomRatio half{1, 2};
    CStaffGeometry g;
    ASSERT_EQ(g.Init(score.get(), 0, &half), 1);
    EXPECT_EQ(g.m_nLeft, 50);
    EXPECT_EQ(g.m_nTop, 100);
    EXPECT_EQ(g.m_nZoomLeft, 25);
    EXPECT_EQ(g.m_nZoomTop, 50);
    EXPECT_EQ(g.m_nWidth, 2400);
    EXPECT_EQ(g.m_nZoomWidth, 1200);
    EXPECT_EQ(g.m_bOneLine, 1);
    EXPECT_EQ(g.m_bFirstRow, 1);
    EXPECT_TRUE(g.IsZoomed());
    // Init keeps the caller's pointer and does not copy the ratio, so the ratio has to live as
    // long as the geometry that uses it.
    EXPECT_EQ(g.m_pZoom, &half);

    // Row 1 on the other staff of the system is not row 0's staff.
    ASSERT_EQ(SeekTo(1, 0, 0, 0, 1), layout::kDepthStaff);
    CStaffGeometry other;
    ASSERT_EQ(other.Init(score.get(), 1, nullptr), 1);
    EXPECT_EQ(other.m_bFirstRow, 0);
    ASSERT_EQ(SeekTo(1, 0, 0, 0, 0), layout::kDepthStaff);
    // The same object is initialised again after the cursor has moved: the flag follows the staff
    // under the cursor and is not left over from the first call.
    ASSERT_EQ(other.Init(score.get(), 1, nullptr), 1);
    EXPECT_EQ(other.m_bFirstRow, 1);

    // A row without a staff gives a cleared geometry.
    EmfResetCursor(data, 2);
    CStaffGeometry none;
    EXPECT_EQ(none.Init(score.get(), 2, &half), 0);
    // A zoom was passed in, yet the pointer is null: the failed Init does not leave the geometry
    // half filled.
    EXPECT_EQ(none.m_pZoom, nullptr);
    EXPECT_EQ(none.m_nHeight, 0);
}

TEST(StaffGeometryArithmeticTest, StepsAndConversions) {
    CStaffGeometry g;
    g.m_nTop = 100;
    g.m_nHeight = 400;
    g.m_nZoomTop = 50;
    g.m_nZoomHeight = 200;
    g.m_nZoomSpacing = 50;
    g.m_nSpaces = 4;
    const ZoomRatio half{1, 2};
    g.m_pZoom = &half;

    // Step 136 lies at y 0 and every step down adds an eighth of the height, here 400 / 8 = 50, so
    // step 128 is at 400. With 1 as the second argument the zoomed height counts: three steps of
    // 200 / 8 give 75.
    EXPECT_EQ(g.StepY(136, 0), 0);
    EXPECT_EQ(g.StepY(128, 0), 400);
    EXPECT_EQ(g.StepY(133, 1), 75);
    EXPECT_EQ(g.StepY(138, 0), -99);  // (-800 + 4) / 8 toward zero
    EXPECT_EQ(g.PercentOfHeight(30, 0), 120);
    EXPECT_EQ(g.PercentOfHeight(-3, 0), -11);  // (-1200 + 50) / 100 toward zero
    // 401 x 200 / 400 is 200.5 and rounds up. For negative input the half is still added before
    // the division truncates: in the packed point below, y -16 gives (-3200 + 200) / 400 = -7.5,
    // which becomes -7 and not -8.
    EXPECT_EQ(g.ZoomY(401), 201);
    EXPECT_EQ(g.ZoomPoint(101, 101), (POINT{51, 51}));
    EXPECT_EQ(g.ZoomPackedPoint(static_cast<std::int32_t>(0xFFF0000Au)), (POINT{5, -7}));  // x 10, y -16
    // UnzoomY undoes ZoomY plus the origins, counting four spaces.
    EXPECT_EQ(g.UnzoomY(g.m_nZoomTop + g.ZoomY(240)), 100 + 240);
    RECT r{100, 40, 200, 80};
    g.ZoomRect(&r);
    EXPECT_EQ(r, (RECT{50, 20, 100, 40}));

    // At 1:1 the rectangle stays as it is, whatever the heights say.
    const ZoomRatio one{1, 1};
    g.m_pZoom = &one;
    RECT same{100, 40, 200, 80};
    g.ZoomRect(&same);
    EXPECT_EQ(same, (RECT{100, 40, 200, 80}));
    // With no zoomed spacing there is nothing to divide by, and the answer is the unzoomed top
    // whatever y was given.
    g.m_nZoomSpacing = 0;
    EXPECT_EQ(g.UnzoomY(77), 100);

    ClearStaffGeometry(&g);
    EXPECT_EQ(g.m_nHeight, 0);
    EXPECT_EQ(g.ZoomY(33), 33);  // no staff height: nothing to scale by
}

TEST(StaffGeometryArithmeticTest, StaffStepFromY) {
    struct Case {
        int height, y, step;
    };
    // With height 400 a step is 50, and y 375 and 425 both lie half a step from the bottom line at
    // step 128. They go to 129 and 127, so a tie moves away from that line. With height 4 an exact
    // step would be half a unit and y 3 would give 130; the expected step is 129.
    const Case cases[] = {
        {400, 0, 136}, {400, 400, 128}, {400, 425, 127}, {400, 375, 129},
        {400, 200, 132}, {400, 450, 127}, {400, 476, 126}, {4, 3, 129},
    };
    for (const Case& c : cases) EXPECT_EQ(StaffStepFromY(c.height, c.y), c.step) << c.height << " " << c.y;
}

TEST(StaffGeometryArithmeticTest, DrawsRelativeToTheZoomedOrigin) {
    CStaffGeometry g;
    g.m_nZoomLeft = 100;
    g.m_nZoomTop = 50;
    RecordingDC dc;
    g.FillRect(&dc, RECT{1, 2, 3, 4}, 0x00FF00);
    g.DrawLine(&dc, 0, 0, 10, 5);
    g.LineTo(&dc, 20, 5);
    g.DrawArc(&dc, RECT{0, 0, 10, 10}, 10, 5, 0, 5);
    // ElementsAre compares the full log in order. Every coordinate is shifted by the zoomed origin
    // (100, 50), the arc's end points included. The lone LineTo has no MoveTo of its own and
    // continues from where the previous line ended.
    EXPECT_THAT(dc.Calls(), ElementsAre("SelectBrush(solid,0x00FF00)", "SelectPen(solid,0,0x00FF00)",
                                        "Rectangle(101,52,103,54)", "SelectPen(solid,0,0x000000)",
                                        "SelectBrush(solid,0xFFFFFF)", "MoveTo(100,50)", "LineTo(110,55)",
                                        "LineTo(120,55)", "Arc(100,50,110,60,110,55,100,55)"));
}

}  // namespace
}  // namespace lyr
