// The line-symbol and glyph-symbol tools by edit mode, the boxes they give
// their records, and their drawing through the editing services the staff
// renderer calls; on the editing fixture.

#include <gtest/gtest.h>

#include "model/elements/ElementGroups.h"
#include "model/elements/TaggedElements.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/SymbolTools.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/RecordingDC.h"
#include "store/edits/StaffRecordRemoval.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Drives the line-symbol and glyph-symbol tools with page rectangles and checks the repaint code
// they return, the records they leave and what is drawn from those. The edit mode held in the fake
// tool state decides whether a call inserts, changes or deletes, and it also affects how some
// lines are drawn. The tests put row 0 on its staff with OnStaff before a tool call, and again
// afterwards where they go on to read boxes. Records are addressed by offset, found by tag with
// At, which gives -1 when there is none.
constexpr int kCrescendoLineTool = 16506, kRitenutoTool = 16526, kOttavaTool = 16546;
constexpr int kFinger2Tool = 16537, kFinger5Tool = 16540;

class SymbolToolsTest : public EditingFixture {
protected:
    // Must stay declared before toolHook, which keeps its address: members are destroyed in
    // reverse order, so the hook goes first and never points at a dead object.
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    EditingInsertionTools routines;

    void SetUp() override {
        EditingFixture::SetUp();
        tools.state = editmode::kInsert;
    }
    RECT Box(int offset) { return BoxRect(RowRecord(*score, 0, offset)); }
    int Spacing() {
        CStaffGeometry g;
        EXPECT_TRUE(g.Init(score.get(), 0, nullptr));
        return g.m_nSpacing;
    }
    // The corners are converted from staff to page coordinates but not sorted. An upward drag
    // therefore arrives with top greater than bottom, and that is how the tool can tell the
    // direction.
    RECT Drag(int system, int x0, int y0, int x1, int y1) {
        const POINT a = PagePoint(system, 0, x0, y0), b = PagePoint(system, 0, x1, y1);
        return RECT{a.x, a.y, b.x, b.y};
    }
    // The dashed lines drawn for the line symbol at `offset` of row 0's staff.
    std::vector<std::string> DashedLines(int offset, bool printing) {
        RecordingDC dc(RECT{0, 0, 5000, 5000});
        dc.SetPrinting(printing);
        CStaffGeometry g;
        EXPECT_TRUE(g.Init(score.get(), 0, nullptr));
        EditingServices().DrawLineSymbol(score.get(), 0, dc, offset, g);
        std::vector<std::string> lines;
        bool dashed = false;
        // The log is read in call order. Each SelectPen sets or clears the flag, so a LineTo
        // counts only while a dashed pen is the one selected, and solid strokes of the same symbol
        // are left out.
        for (const std::string& call : dc.Calls()) {
            if (call.rfind("SelectPen(", 0) == 0) dashed = call.rfind("SelectPen(dash", 0) == 0;
            if (dashed && call.rfind("LineTo(", 0) == 0) lines.push_back(call);
        }
        return lines;
    }
};

TEST_F(SymbolToolsTest, ALineSymbolGoesAboveTheStaffOrBelowItWhenDrawnUpwards) {
    OnStaff(1, 0);
    const int s = Spacing();
    EXPECT_EQ(routines.LineSymbolTool(*score, kRitenutoTool, Drag(1, 600, -60, 900, -40)), repaint::kStaff);
    OnStaff(1, 0);
    RECT box = Box(At(1, 0, tag::kRitt));
    // The box is two spacings high and ends three spacings above the top line. It is laid out in
    // multiples of the spacing rather than taken from the heights of the drag.
    EXPECT_EQ(box.top, -5 * s);
    EXPECT_EQ(box.bottom, -3 * s);

    OnStaff(1, 0);
    // Going from y 60 up to 40 puts the symbol below. On a staff four spacings high, a top of 7 *
    // s again leaves three spacings between the box and the nearest line.
    EXPECT_EQ(routines.LineSymbolTool(*score, kOttavaTool, Drag(1, 1000, 60, 1300, 40)), repaint::kStaff);
    OnStaff(1, 0);
    box = Box(At(1, 0, tag::kAll8));
    OnStaff(1, 0);
    EXPECT_EQ(box.top, 7 * s) << "drawn upwards";
    EXPECT_EQ(box.bottom, 9 * s);
    // A tool number that is no line symbol returns 0, the same result as a refused insertion.
    EXPECT_EQ(routines.LineSymbolTool(*score, 16400, Drag(1, 1000, 60, 1300, 40)), 0) << "a note tool";
}

TEST_F(SymbolToolsTest, ACrescendoLineOverAnExistingOneIsRefused) {
    OnStaff(0, 0);
    // The whole staff is kept for comparison, since a refusal has to leave every byte as it was.
    // The undo level checked below must be 0 too, so that no step is left open for an edit that
    // didn't happen.
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    const RECT over = Drag(0, 200, 60, 300, 65);
    EXPECT_EQ(routines.LineSymbolTool(*score, kCrescendoLineTool, over), 0);
    EXPECT_EQ(StaffBytes(0, 0), before);
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    // The same drag that was refused in insert mode now picks out the existing crescendo and
    // removes it.
    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(routines.LineSymbolTool(*score, kCrescendoLineTool, over), repaint::kStaff);
    EXPECT_EQ(At(0, 0, tag::kCres), -1);
}

TEST_F(SymbolToolsTest, ARitenutoLineIsDashedOnlyOnScreenInHideOrEditShapeModeAnOttavaAlways) {
    OnStaff(1, 0);
    ASSERT_EQ(routines.LineSymbolTool(*score, kRitenutoTool, Drag(1, 600, -60, 1400, -40)), repaint::kStaff);
    OnStaff(1, 0);
    ASSERT_EQ(routines.LineSymbolTool(*score, kOttavaTool, Drag(1, 1500, -60, 2200, -40)), repaint::kStaff);
    OnStaff(1, 0);
    // Both offsets are looked up only after the second insertion, because adding a record may
    // shift the others in the staff.
    const int ritenuto = At(1, 0, tag::kRitt), ottava = At(1, 0, tag::kAll8);
    struct Case {
        const char* name;
        int state;
        bool printing;
        // Whether the ritenuto's dashed line is expected; the ottava's is expected in each case. A
        // dashed line shows up as two LineTo calls, so hide mode gives 2 for the ritenuto on
        // screen and 0 when printing.
        bool ritenutoLine;
    } const cases[] = {
        {"insert mode, screen", editmode::kInsert, false, false},
        {"hide mode, screen", editmode::kInsert | editmode::kHiddenSymbols, false, true},
        {"Edit Shape, screen", editmode::kEditShape, false, true},
        {"hide mode, printing", editmode::kInsert | editmode::kHiddenSymbols, true, false},
        {"Edit Shape, printing", editmode::kEditShape, true, false},
    };
    for (const Case& c : cases) {
        tools.state = c.state;
        OnStaff(1, 0);
        EXPECT_EQ(DashedLines(ritenuto, c.printing).size(), c.ritenutoLine ? 2u : 0u) << c.name;
        EXPECT_EQ(DashedLines(ottava, c.printing).size(), 2u) << c.name;
    }

    // Without its end record a line symbol is not drawn at all.
    OnStaff(1, 0);
    // The ottava is a pair of records, and this takes out the closing one. The start record stays
    // and is looked up again after the deletion, as its offset may have changed.
    ASSERT_GT(EmfDeleteRecordAt(EmfCurrentStaffBlock(data, 0), At(1, 0, MakeTag("all^"))), 0);
    OnStaff(1, 0);
    RecordingDC dc(RECT{0, 0, 5000, 5000});
    CStaffGeometry g;
    ASSERT_TRUE(g.Init(score.get(), 0, nullptr));
    // Called directly rather than through DashedLines because the return value matters here. The
    // empty log shows that not even a pen is selected before the missing end is noticed.
    EXPECT_EQ(DrawLineSymbol(*score, 0, dc, At(1, 0, tag::kAll8), g), 0);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(SymbolToolsTest, AFingeringChangedKeepsItsPlaceAndTakesTheNewGlyphsSize) {
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 700, -30);
    // A click is passed as a rectangle without width or height, so the size of the box has to come
    // from the glyph.
    EXPECT_EQ(routines.GlyphSymbolTool(*score, kFinger2Tool, RECT{p.x, p.y, p.x, p.y}), repaint::kRecord);
    OnStaff(1, 0);
    const int fingering = At(1, 0, tag::kFing);
    ASSERT_GE(fingering, 0);
    // Byte 16 of the record holds the finger number. The glyph follows from it as 104 plus the
    // number: 106 for finger 2 and 109 for finger 5.
    EXPECT_EQ(RecordAt(fingering)[16], 2);
    CStaffGeometry g;
    ASSERT_TRUE(g.Init(score.get(), 0, nullptr));
    const SymbolMetrics metrics(&g);
    const RECT first = Box(fingering);
    EXPECT_EQ(first.right - first.left, metrics.GlyphSize(106).cx);

    tools.state = editmode::kChange;
    OnStaff(1, 0);
    // The click is one unit off the first point and still finds the fingering. The record is
    // changed in place, so the offset found earlier stays good for the checks below.
    EXPECT_EQ(routines.GlyphSymbolTool(*score, kFinger5Tool, RECT{p.x + 1, p.y + 1, p.x + 1, p.y + 1}),
              repaint::kRecord);
    OnStaff(1, 0);
    const RECT changed = Box(fingering);
    EXPECT_EQ(RecordAt(fingering)[16], 5);
    EXPECT_EQ(changed.left, first.left);
    EXPECT_EQ(changed.top, first.top);
    EXPECT_EQ(changed.right - changed.left, metrics.GlyphSize(109).cx);
    const std::uint8_t* record = RecordAt(fingering);
    // Bytes 6 and 7 form a signed 16-bit number, low byte first, holding half the glyph's width
    // rounded down. It has to follow the new glyph, or it would no longer match the resized box.
    EXPECT_EQ(static_cast<std::int16_t>(record[6] | (record[7] << 8)), metrics.GlyphSize(109).cx / 2);

    // The element handles size a pasted glyph symbol through the same routine.
    EXPECT_EQ(EditingElementLayoutHooks().PlaceGlyphSymbol(score.get(), 0, tag::kFing, fingering), fingering);
    // The tag must match the record at the offset: asked for a different symbol there, the routine
    // returns -1 instead of sizing the fingering as something else.
    EXPECT_EQ(EditingElementLayoutHooks().PlaceGlyphSymbol(score.get(), 0, tag::kBrth, fingering), -1);

    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    // Deleting asks for the whole staff to be repainted, where inserting and changing asked for
    // the record alone.
    EXPECT_EQ(routines.GlyphSymbolTool(*score, kFinger5Tool, RECT{p.x + 1, p.y + 1, p.x + 1, p.y + 1}),
              repaint::kStaff);
    EXPECT_EQ(At(1, 0, tag::kFing), -1);
}

TEST_F(SymbolToolsTest, TheRendererDrawsGlyphSymbolsAndTempoMarksThroughTheEditingServices) {
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 700, -30);
    ASSERT_EQ(routines.GlyphSymbolTool(*score, kFinger2Tool, RECT{p.x, p.y, p.x, p.y}), repaint::kRecord);
    OnStaff(1, 0);
    CStaffGeometry g;
    ASSERT_TRUE(g.Init(score.get(), 0, nullptr));
    RecordingDC dc(RECT{0, 0, 5000, 5000});
    EditingServices().DrawGlyphSymbol(score.get(), 0, dc, At(1, 0, tag::kFing), g);
    EXPECT_FALSE(dc.CallsStartingWith("TextOut").empty());

    OnStaff(1, 0);
    // Offset -1 means the handle stands on no record yet; Insert creates one and returns a
    // positive result on success.
    CTempoMarkElement mark(score.get(), 0, -1);
    const POINT m = PagePoint(1, 0, 900, -40);
    ASSERT_GT(mark.Insert(RECT{m.x, m.y, m.x + 80, m.y + 20}, 4, 120), 0);
    OnStaff(1, 0);
    // A fresh device keeps the fingering's text out of this log, so the check can pass only on
    // text drawn for the tempo mark.
    RecordingDC tempo(RECT{0, 0, 5000, 5000});
    EditingServices().DrawTempoMark(score.get(), 0, tempo, At(1, 0, MakeTag("temk")), g);
    EXPECT_FALSE(tempo.CallsStartingWith("TextOut").empty());
}

}  // namespace
}  // namespace lyr::test
