// The tie and tuplet tools of the palette by edit mode, on the editing
// fixture.

#include <gtest/gtest.h>

#include "model/elements/StaffScans.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/tools/TieTool.h"
#include "notation/edit/tools/TupletTool.h"
#include "platform/core/KeyState.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// These tests click the tie and tuplet tools on the fixture's score and check the records that
// appear or go. What a click does depends on the edit mode in the fake tool state: insert adds a
// tie or tuplet, delete removes the one under the point. The right mouse button comes from this
// variable through FakeKeys, a plain function that can hold no state of its own. Clicks are given
// in page coordinates, so staff positions are converted first, and row 0 must be on the staff
// whose offsets are used.
int g_rightButton = 0;
// Keys other than the right button read as not pressed, so the real keyboard has no influence on
// the tests.
int FakeKeys(int key) { return key == kVkRButton ? g_rightButton : 0; }

class ToolClicksTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &FakeKeys};

    void TearDown() override {
        // The variable outlives the fixture, and a button left down would change the side of the
        // ties in a later test.
        g_rightButton = 0;
        EditingFixture::TearDown();
    }
    POINT NotePoint(int note) {
        const CStemScan scan(score.get(), 0, note);
        return {scan.m_nX, scan.m_nY};
    }
    int Marks(int note) const { return RecordAt(note)[rec::note::kTies.offset]; }
    // A page rectangle over staff x from..to of system 0's staff 0, dragged downward or upward.
    RECT Drag(int from, int to, bool downward) const {
        const POINT top = PagePoint(0, 0, from, -10);
        const POINT bottom = PagePoint(0, 0, to, 50);
        // The left and right edges stay in order both ways. An upward drag is shown only by a top
        // that is greater than the bottom, so the rectangle must not be normalized on its way to
        // the tool.
        return downward ? RECT{top.x, top.y, bottom.x, bottom.y} : RECT{top.x, bottom.y, bottom.x, top.y};
    }
};

TEST_F(ToolClicksTest, TheTieToolTiesByPitchOrTheOtherSideWithTheRightButton) {
    OnStaff(0, 1);
    tools.state = editmode::kInsert;
    const int g = At(0, 1, tag::kNote, 2);
    const POINT at = NotePoint(g);
    g_rightButton = kKeyDownBit;
    EXPECT_EQ(TieToolClick(*score, tool::kTie, at.x, at.y), repaint::kAll);
    // By pitch, step 132 is tied below with the mark 0x80; the right button turns that into 0xC0.
    EXPECT_EQ(Marks(g), 0xC0) << "step 132 with the right button: above";
    EXPECT_EQ(AllOf(0, 1, tag::kTieb).size(), 1u);
    EXPECT_EQ(score->PendingUndoLevel(), 0) << "the step is closed";

    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(TieToolClick(*score, tool::kTie, at.x, at.y), repaint::kAll);
    EXPECT_TRUE(AllOf(0, 1, tag::kTieb).empty());
    EXPECT_TRUE(AllOf(0, 1, tag::kTieEnd).empty());
    // The mode is still delete, so a second click at the same point finds no tie and asks for no
    // repaint.
    EXPECT_EQ(TieToolClick(*score, tool::kTie, at.x, at.y), 0) << "nothing left to remove";

    tools.state = editmode::kInsert;
    EXPECT_EQ(TieToolClick(*score, tool::kTie, PagePoint(0, 1, 1500, 20).x, PagePoint(0, 1, 1500, 20).y), 0)
        << "no note there";
    EXPECT_EQ(TieToolClick(*score, tool::kLegato, at.x, at.y), 0) << "not a tie tool";
}

TEST_F(ToolClicksTest, TheMultipleTieToolTiesEveryNoteOfTheChordThatHasAPartner) {
    // Chord F: step 130 in voice 0 and 134 in voice 1; G and H at 132 only.
    OnStaff(0, 1);
    tools.state = editmode::kInsert;
    const std::vector<std::uint8_t> before = StaffBytes(0, 1);
    const POINT f = NotePoint(At(0, 1, tag::kNote, 0));
    // Neither 130 nor 134 has a note of its own step to the right, so the tool must leave the
    // staff as it was, byte for byte.
    EXPECT_EQ(TieToolClick(*score, tool::kMultipleTie, f.x, f.y), 0);
    EXPECT_EQ(StaffBytes(0, 1), before);

    const POINT g = NotePoint(At(0, 1, tag::kNote, 2));
    EXPECT_EQ(TieToolClick(*score, tool::kMultipleTie, g.x, g.y), repaint::kAll);
    EXPECT_EQ(AllOf(0, 1, tag::kTieEnd).size(), 1u);
}

TEST_F(ToolClicksTest, ATupletDraggedDownHasItsBracketAboveDraggedUpBelow) {
    tools.state = editmode::kInsert;
    // Both directions run on the same chords. The delete step at the end of the loop clears the
    // way, so the second round starts without a tuplet.
    for (const bool downward : {true, false}) {
        OnStaff(0, 0);
        ASSERT_EQ(TupletToolClick(*score, tool::kTriplet, Drag(280, 380, downward)), repaint::kStaff);
        const int tuplet = At(0, 0, tag::kTupl);
        ASSERT_GE(tuplet, 0);
        // The top bit of byte 29 is set for a bracket below, which an upward drag gives.
        EXPECT_EQ((RecordAt(tuplet)[29] & 0x80) != 0, !downward) << (downward ? "downward" : "upward");
        // Bytes 24 and 25 hold the ratio, three notes in the time of two.
        EXPECT_EQ(RecordAt(tuplet)[24], 3);
        EXPECT_EQ(RecordAt(tuplet)[25], 2);
        EXPECT_EQ(AllOf(0, 0, tag::kTupMember).size(), 1u);

        tools.state = editmode::kDeleteGroup;
        const CShortRect box = RecordBox(RecordSpanOf(RecordAt(tuplet)));
        // The record's box is in staff coordinates and the tool takes page ones. One unit in from
        // the corner keeps the point inside the box.
        const POINT inside = PagePoint(0, 0, box.left + 1, box.top + 1);
        EXPECT_EQ(TupletToolClick(*score, tool::kTriplet, RECT{inside.x, inside.y, inside.x, inside.y}),
                  repaint::kStaff);
        EXPECT_TRUE(AllOf(0, 0, tag::kTupl).empty());
        EXPECT_TRUE(AllOf(0, 0, tag::kTupMember).empty()) << "the members go with it";
        // Back to insert for the next round, and also for the click after the loop, whose 0 must
        // come from the missing chord and not from the mode.
        tools.state = editmode::kInsert;
    }
    EXPECT_EQ(TupletToolClick(*score, tool::kTriplet, Drag(1200, 1300, true)), 0) << "no chord there";
}

TEST_F(ToolClicksTest, EveryRhythmicGroupToolHasItsNumbers) {
    struct Case {
        int tool, tuplet, normal;
    } const cases[] = {{tool::kDuplet, 2, 3},     {tool::kTriplet, 3, 2},    {tool::kQuadruplet, 4, 3},
                       {tool::kQuintuplet, 5, 4}, {tool::kSextuplet, 6, 4},  {tool::kSeptuplet, 7, 4},
                       {tool::kCustomRhythmicGroup, 3, 1}};
    for (const Case& c : cases) {
        int tuplet = 0, normal = 0;
        // The numbers come back through the reference arguments, which are set to 0 before each
        // call so that an old value can't pass the check.
        EXPECT_TRUE(TupletToolNumbers(c.tool, tuplet, normal)) << c.tool;
        EXPECT_EQ(tuplet, c.tuplet) << c.tool;
        EXPECT_EQ(normal, c.normal) << c.tool;
    }
    int tuplet = 0, normal = 0;
    // A tool that makes no tuplet is refused, which lets a caller tell it from a ratio.
    EXPECT_FALSE(TupletToolNumbers(tool::kTie, tuplet, normal));
}

}  // namespace
}  // namespace lyr::test
