// The state every device context shares: SaveDC and RestoreDC, and clipping
// areas cut by excluded rectangles.

#include <gtest/gtest.h>

#include "platform/gfx/ClipRegion.h"
#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

// Three levels are saved. Level 1 holds the dotted pen and baseline alignment; level 2 adds the
// wide pen, font, origin, clip and position; level 3 adds the XOR mode. Restoring then walks back
// through them, checking what each brings back.
TEST(SavedStateTest, RestoringBringsBackEverythingSaved) {
    RecordingDC dc(RECT{0, 0, 200, 100});
    dc.SelectPen(PenDesc{gdi::PS_DOT, 0, 0x0000FF});
    dc.SetTextAlign(gdi::TA_BASELINE);
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 3, 0});
    dc.SelectFont(FontDesc{"Arial", -20, gdi::FW_BOLD, false}, nullptr);
    dc.SetViewportOrg(10, 10);
    dc.IntersectClipRect(RECT{0, 0, 50, 50});
    dc.MoveTo(7, 8);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetROP2(gdi::R2_XORPEN);
    EXPECT_EQ(dc.SaveDC(), 3);

    // -1 is the last state saved; the ones after a restored level are gone.
    ASSERT_TRUE(dc.RestoreDC(-1));
    // Nothing changed after the third save, so the XOR mode is still set.
    EXPECT_EQ(dc.GetROP2(), gdi::R2_XORPEN);
    ASSERT_TRUE(dc.RestoreDC(2));
    // Level 2 was saved before the mode changed, so the copy pen returns.
    EXPECT_EQ(dc.GetROP2(), gdi::R2_COPYPEN);
    EXPECT_EQ(dc.GetPen(), (PenDesc{gdi::PS_SOLID, 3, 0}));
    // The answer of MoveTo is the old position, which is how the restored one is read.
    EXPECT_EQ(dc.MoveTo(0, 0), (POINT{7, 8}));
    // Restoring a level uses it up, so it cannot be restored twice.
    EXPECT_FALSE(dc.RestoreDC(2));

    ASSERT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetPen(), (PenDesc{gdi::PS_DOT, 0, 0x0000FF}));
    EXPECT_EQ(dc.GetFont(), FontDesc{});
    EXPECT_EQ(dc.GetViewportOrg(), POINT{});
    EXPECT_EQ(dc.GetTextAlign(), gdi::TA_BASELINE);
    RECT box{};
    EXPECT_EQ(dc.GetClipBox(&box), gdi::SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 200, 100}));

    // Nothing left to restore; level 0 is no level.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_EQ(dc.CountCalls("SaveDC()"), 3);
    // Refused restores are logged too: three succeeded and three failed.
    EXPECT_EQ(dc.CountCalls("RestoreDC("), 6);
}

TEST(SavedStateTest, ExcludedRectanglesAreNotDrawn) {
    RecordingDC dc(RECT{0, 0, 100, 100});
    dc.SetViewportOrg(5, 0);
    // With the origin at x = 5, the hole lies at device x 20 to 40.
    EXPECT_EQ(dc.ExcludeClipRect(RECT{15, 20, 35, 40}), gdi::COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(dc.GetClipBox(&box), gdi::COMPLEXREGION);
    // The box encloses the whole remaining area, so a hole in the middle does not shrink it.
    EXPECT_EQ(box, (RECT{-5, 0, 95, 100}));
    EXPECT_FALSE(dc.RectVisible(RECT{-100, -100, -6, -1}));
    EXPECT_TRUE(dc.RectVisible(RECT{0, 0, 1, 1}));

    // A fill inside the hole touches nothing; one across it is cut.
    dc.FillRect(RECT{16, 21, 30, 35}, BrushDesc{});
    EXPECT_TRUE(IsEmptyRect(dc.Log().back().touched));
    dc.FillRect(RECT{20, 30, 60, 35}, BrushDesc{});
    // The fill covers device x 25 to 65, and the part up to 40 falls in the hole.
    EXPECT_EQ(dc.Log().back().touched, (RECT{40, 30, 65, 35}));
    EXPECT_EQ(dc.Calls().front(), "SetViewportOrg(5,0)");
    // Arguments are logged as they were passed, without the origin added.
    EXPECT_EQ(dc.Calls()[1], "ExcludeClipRect(15,20,35,40)");

    // Excluding everything leaves nothing.
    EXPECT_EQ(dc.ExcludeClipRect(RECT{-50, -50, 200, 200}), gdi::NULLREGION);
    EXPECT_EQ(dc.GetClipBox(&box), gdi::NULLREGION);
    EXPECT_EQ(box, RECT{});
}

TEST(SavedStateTest, RegionsSplitAroundTheHole) {
    struct Case {
        RECT cut;
        int pieces;
    };
    const Case cases[] = {
        {RECT{10, 10, 20, 20}, 4},     // inside: above, below, left, right
        {RECT{-5, 10, 50, 20}, 2},     // across: above and below
        {RECT{0, 0, 50, 10}, 1},       // the top band
        {RECT{60, 60, 70, 70}, 1},     // outside: unchanged
        {RECT{0, 0, 50, 50}, 0},       // all of it
    };
    for (const Case& c : cases) {
        ClipRegion region(RECT{0, 0, 50, 50});
        region.Exclude(c.cut);
        EXPECT_EQ(static_cast<int>(region.Rects().size()), c.pieces);
        int area = 0;
        for (const RECT& r : region.Rects()) {
            area += (r.right - r.left) * (r.bottom - r.top);
            // Together with the area below, this shows that the pieces neither enter the hole nor
            // lose any of the rest.
            EXPECT_TRUE(IsEmptyRect(IntersectRects(r, c.cut)));
        }
        // Just the part of the cut inside the region counts. For the cut across, that is 50 x 10,
        // which leaves 2500 - 500 = 2000.
        const RECT cut = IntersectRects(c.cut, RECT{0, 0, 50, 50});
        EXPECT_EQ(area, 2500 - (cut.right - cut.left) * (cut.bottom - cut.top));
    }
}

TEST(SavedStateTest, PolygonsAndCurvesLogTheirPoints) {
    RecordingDC dc(RECT{0, 0, 100, 100});
    const POINT triangle[] = {{10, 10}, {40, 10}, {25, 30}};
    EXPECT_TRUE(dc.Polygon(triangle, 3));
    EXPECT_EQ(dc.Calls().back(), "Polygon(3:10,10;40,10;25,30)");
    // Right and bottom are one past the outermost points, 40 and 30.
    EXPECT_EQ(dc.Log().back().touched, (RECT{10, 10, 41, 31}));
    const POINT curve[] = {{0, 50}, {20, 0}, {60, 0}, {80, 50}};
    EXPECT_TRUE(dc.PolyBezier(curve, 4));
    // The rectangle encloses the control points, not the curve itself: its top is 0, though the
    // curve rises no higher than y = 12.5.
    EXPECT_EQ(dc.Log().back().touched, (RECT{0, 0, 81, 51}));
    // A curve needs 1 + 3n points.
    EXPECT_FALSE(dc.PolyBezier(curve, 3));
    // A single point makes no polygon and is refused.
    EXPECT_FALSE(dc.Polygon(triangle, 1));
}

}  // namespace
}  // namespace lyr
