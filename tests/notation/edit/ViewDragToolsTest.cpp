// The view's drag tools for texts, guitar chords, the lyric line and the
// title block on the editing fixture, each drag one undo step.

#include <gtest/gtest.h>

#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/ViewDragTools.h"
#include "platform/core/KeyState.h"
#include "store/blocks/BlockFields.h"
#include "store/undo/UndoRing.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/HeldKeys.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Runs each drag tool through Begin, Move and End with page points, then reads the record boxes or
// the block fields that the drag wrote. Begin depends on the edit mode and on the keys held: texts
// and guitar chords are dragged in Change mode with Shift, the lyric line and the title in Edit
// Shape mode. The keys come from HeldKeys, where 1 is the left button and 3 adds Shift. End
// answers 1 once for each drag, and Changed tells whether anything moved.
class ViewDragToolsTest : public EditingFixture {
protected:
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    // Key queries are answered from HeldKeys::Held(), so a test presses or lets go of keys by
    // setting that value.
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &HeldKeys::State};

    void SetUp() override {
        EditingFixture::SetUp();
        HeldKeys::Held() = 1;
        tools.state = editmode::kChange;
    }
    void TearDown() override {
        // The held keys are static and outlive the fixture, so they are let go here for the next
        // test.
        HeldKeys::Held() = 0;
        EditingFixture::TearDown();
    }
    // A record of the type above staff 0 of system 0, box x left..left+20, y -40..-20.
    int PutAbove(int type, int left) {
        // The offset returned is good only until the next insertion, which can shift it.
        OnStaff(0, 0);
        PutAtStaffStart(type, left + 20);
        const int offset = At(0, 0, TagOfType(type));
        SetRecordBox(RecordSpanOf(RecordAt(offset)), RECT{left, -40, left + 20, -20});
        return offset;
    }
    // The type is used as an index into the record table without a check, so it must be one of the
    // table's types.
    static std::uint32_t TagOfType(int type) { return MakeTag(kRecordTypes[static_cast<std::size_t>(type)].tag); }
    int Top(int offset) { return RecordBoxRect(RecordAt(offset)).top; }
};

TEST_F(ViewDragToolsTest, ATextDragsInChangeModeWithShiftAndUndoesInOneStep) {
    const int text = PutAbove(kTypeText, 40);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    // The baseline is taken with the text already in place, so the undo returns to that state and
    // not to a staff without the text.
    ASSERT_EQ(EmfTakeUndoBaseline(score->GetHeader()), 1);
    const POINT press = PagePoint(0, 0, 50, -30);
    TextDragTool drag(tag::kText);

    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 0) << "without Shift";
    HeldKeys::Held() = 3;
    OnStaff(0, 0);
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    EXPECT_EQ(drag.Move(press.x, press.y), 0) << "no vertical movement";
    // The top goes from -40 to -40 - 15 = -55. The move before it answered 0 because its height
    // was that of the press.
    EXPECT_EQ(drag.Move(press.x + 30, press.y - 15), 1);
    EXPECT_EQ(Top(text), -55);
    EXPECT_EQ(drag.End(), 1);
    EXPECT_TRUE(drag.Changed());
    EXPECT_EQ(drag.End(), 0) << "no drag left";
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    Undo();
    // Comparing the whole staff, not just the box, shows that one undo takes back everything the
    // drag wrote.
    EXPECT_EQ(StaffBytes(0, 0), before);
    EmfClearUndoRing(score->GetHeader());
}

TEST_F(ViewDragToolsTest, AGuitarChordTakesTheOtherSelectedOnesAlong) {
    const int first = PutAbove(kTypeGuch, 40);
    (void)first;
    PutAbove(kTypeGuch, 140);
    PutAbove(kTypeGuch, 240);
    PutAbove(kTypeGuch, 340);
    const std::vector<int> chords = AllOf(0, 0, tag::kGuch);
    ASSERT_EQ(chords.size(), 4u);
    OnStaff(0, 0);
    // Which record sits at which x: pick the one at 40 as the dragged one.
    int dragged = -1;
    // The dragged chord is found by its left edge at 40, because the later insertions can have
    // moved the first offset.
    std::vector<int> others;
    for (int c : chords) {
        if (RecordBoxRect(RecordAt(c)).left == 40) dragged = c;
        else others.push_back(c);
    }
    RecordAt(others[0])[5] |= rec::hdr::kRecordSelected;
    RecordAt(others[1])[5] |= rec::hdr::kRecordSelected;
    HeldKeys::Held() = 3;
    GuitarChordDragTool drag;
    const POINT press = PagePoint(0, 0, 50, -30);
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    drag.Move(press.x, press.y + 5);
    // Both moves count from the press: the tops end at -40 + 10 = -30, not at -25 as they would if
    // 5 and 10 were added up.
    drag.Move(press.x, press.y + 10);
    EXPECT_EQ(drag.End(), 1);
    OnStaff(0, 0);
    EXPECT_EQ(Top(dragged), -30);
    EXPECT_EQ(Top(others[0]), -30);
    EXPECT_EQ(Top(others[1]), -30);
    EXPECT_EQ(Top(others[2]), -40) << "not selected";
}

TEST_F(ViewDragToolsTest, TheLyricLineStopsAtOneAboveTheStaff) {
    OnStaff(0, 0);
    const int chord = At(0, 0, tag::kVrte);
    RecordAt(chord)[22] = 1;
    tools.state = editmode::kEditShape;
    LyricLineDragTool drag;
    EXPECT_EQ(LyricLineDragTool::LyricOffset(*score), 40 + (80 - 80) / 2) << "middle of the gap to the next staff";
    const POINT press = PagePoint(0, 0, 100, 45);
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    const auto header = score->GetStaffHeader(0);
    // The press alone writes the computed offset of 40 into the staff header, before any move.
    EXPECT_EQ(fld::I16(header, 14), 40) << "made explicit";
    // Going 500 up from 40 would give -460; the offset stops at 1 instead.
    EXPECT_EQ(drag.Move(press.x, press.y - 500), 1);
    EXPECT_EQ(fld::I16(score->GetStaffHeader(0), 14), 1);
    EXPECT_EQ(drag.End(), 1);
    EXPECT_EQ(drag.End(), 0);
}

TEST_F(ViewDragToolsTest, TheTitleDragsOnlyOnTheFirstPage) {
    score->SetTitle("Sonata");
    OnStaff(0, 0);
    auto part = score->GetRowPartBlock(0);
    part[layout::part::kShowFlags] = 1;
    fld::SetI16(part, layout::part::kTitlePos, 20);
    tools.state = editmode::kEditShape;
    TitleDragTool drag;
    const auto frame = score->GetFrameInfo(0);
    const int x = fld::I16(frame, layout::frame::kMarginLeft) + 10;
    ASSERT_EQ(drag.Begin(*score, x, 60), 1);
    // From 60 to 90 is 30 down, which takes the title position from 20 to 50.
    EXPECT_EQ(drag.Move(x, 90), 1);
    EXPECT_EQ(fld::I16(score->GetRowPartBlock(0), layout::part::kTitlePos), 50);
    EXPECT_EQ(drag.End(), 1);
    EXPECT_TRUE(drag.Changed());

    // This drag starts after one that did change something, so Changed must be cleared for each
    // new drag. End answers 1 even though nothing moved.
    ASSERT_EQ(drag.Begin(*score, x, 60), 1);
    EXPECT_EQ(drag.End(), 1);
    EXPECT_FALSE(drag.Changed()) << "a press without a move changes nothing";

    HeldKeys::Held() = 0;
    EXPECT_EQ(drag.Begin(*score, x, 60), 0) << "the left button must be down";
}

}  // namespace
}  // namespace lyr::test
