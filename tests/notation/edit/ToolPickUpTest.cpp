// The tool pick-up from a symbol on the editing fixture: which tools a
// Ctrl+click checks, the values it carries, and the switch to Insert mode.

#include <gtest/gtest.h>

#include <set>

#include "model/elements/StaffScans.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/tools/ToolPickUp.h"
#include "notation/layout/ChordLayout.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Clicks symbols through ClickSymbol and checks what the tool hooks were told. PickUpTools stands
// in for the tool state and notes the checked tools, the values sent along, the resets and the
// cursor refreshes. Each test starts in Change mode, so a pick-up shows as a switch to Insert
// mode, while a miss leaves the mode and the cursor alone. Tests that need a certain symbol first
// write its value into the record bytes, and lay the chord out again where its box has to grow.
class PickUpTools : public FakeToolState {
public:
    // Emptying the set means that after two clicks it holds the tools of the last one only. The
    // counter tells a click that replaced the tools from one that added to them.
    void ResetToolFlags() override {
        ++resets;
        checked.clear();
    }
    void CheckTool(int tool) override { checked.insert(tool); }
    void SetMultiRestCount(int count) override { multiRestCount = count; }
    void SetCustomTimeSignature(int numerator, int denominator) override { time = {numerator, denominator}; }
    void SetCustomRhythmicGroup(int tuplet, int normal) override { group = {tuplet, normal}; }
    void RefreshCursor() override { ++refreshes; }
    int resets = 0;
    int refreshes = 0;
    // A set, so neither the order of the checks nor a repeated check can make a comparison fail.
    std::set<int> checked;
    std::pair<int, int> time{}, group{};
};

class ToolPickUpTest : public EditingFixture {
protected:
    PickUpTools tools;
    // Declared after tools, so it is destroyed before the object it points to.
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};

    void SetUp() override {
        EditingFixture::SetUp();
        tools.state = editmode::kChange;
    }
    RECT Box(int offset) { return RecordBoxRect(RecordAt(offset)); }
    int Click(int system, int staff, int x, int y) {
        OnStaff(system, staff);
        const POINT page = PagePoint(system, staff, x, y);
        return ClickSymbol(*score, 0, page, nullptr);
    }
    // Staff coordinates of the middle of a record's box.
    POINT Middle(int offset) {
        const RECT box = Box(offset);
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    // Compares the class bits only; other bits of the state may differ.
    bool InsertMode() const { return (tools.state & editmode::kClassMask) == editmode::kInsert; }
};

TEST_F(ToolPickUpTest, TheLookupTables) {
    // The note value tools follow each other: value 4 gives 16403, so value 9 gives 16403 + 5 =
    // 16408.
    EXPECT_EQ(NoteValueTool(4), 16403);
    EXPECT_EQ(NoteValueTool(9), 16408);
    EXPECT_EQ(AccidentalTool(32), 16418);
    for (int parenthesised : {132, 196, 36, 52, 12}) EXPECT_EQ(AccidentalTool(parenthesised), 0) << parenthesised;
    EXPECT_EQ(TimeSignatureToolOf(6, 8), 16481);
    EXPECT_EQ(TimeSignatureToolOf(0, 4), 16474);
    EXPECT_EQ(TimeSignatureToolOf(5, 8), 16497);
    EXPECT_EQ(TupletToolOf(7, 4), 16561) << "septuplets are stored 7:4";
    // Both 7:4 and 7:2 must lead to the one septuplet tool.
    EXPECT_EQ(TupletToolOf(7, 2), 16561);
    EXPECT_EQ(TupletToolOf(3, 2), 16499);
    EXPECT_EQ(TupletToolOf(5, 3), 16503);
}

TEST_F(ToolPickUpTest, ADottedBeamedQuarterChecksItsValueBeamAndDot) {
    OnStaff(0, 0);
    const int stem = At(0, 0, tag::kStem, 2);  // C, beamed to D
    std::uint8_t* record = RecordAt(stem);
    record[rec::stem::kDuration.offset] = 4;
    record[rec::stem::kDots.offset] = 1;
    const int beamCounts = record[rec::stem::kBeamCounts.offset];
    POINT at = Middle(stem);
    POINT probe = PagePoint(0, 0, at.x, at.y);
    // Makes sure the point really hits the stem, so that a wrong set of tools below comes from the
    // pick-up and not from the hit test.
    ASSERT_EQ(HitTestSymbol(*score, 0, &probe), stem);

    EXPECT_EQ(Click(0, 0, at.x, at.y), 1);
    // The beam tool depends on the two halves of the count byte: 0x01 gives 16410, 0x11 gives
    // 16411 and 0x10 gives 16412.
    const int beam = (beamCounts & 0xF0) == 0 ? 16410 : (beamCounts & 0x0F) ? 16411 : 16412;
    EXPECT_EQ(tools.checked, (std::set<int>{16403, beam, tool::kDot}));
    EXPECT_TRUE(InsertMode());
    EXPECT_EQ(tools.refreshes, 1);
}

TEST_F(ToolPickUpTest, AMultiMeasureRestCarriesItsCount) {
    OnStaff(0, 0);
    const POINT p = PagePoint(0, 0, 700, 20);
    ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(p.x, p.y), kQuarter, 0, kUp, 0, 0, kPlaceByPitch, 0), 0xFFFF);
    int rest = -1;
    for (int stem : AllOf(0, 0, tag::kStem)) {
        // The rest is told from the chords by its stem bits, which are below 16. If several stems
        // matched, the last would be used.
        if (RecordAt(stem)[rec::stem::kStemBits.offset] < 16) rest = stem;
    }
    ASSERT_GE(rest, 0);
    // The high bit marks a multi-measure rest and the low bits carry its count, so 0x83 must
    // arrive as 3.
    RecordAt(rest)[rec::stem::kDuration.offset] = 0x80 | 3;
    const POINT at = Middle(rest);
    EXPECT_EQ(Click(0, 0, at.x, at.y), 1);
    EXPECT_EQ(tools.checked, (std::set<int>{tool::kMultiRest}));
    EXPECT_EQ(tools.multiRestCount, 3);
}

TEST_F(ToolPickUpTest, AnUnlistedTimeSignatureCarriesItsValues) {
    OnStaff(0, 0);
    PutAtStaffStart(kTypeTmsg, 30);
    const int signature = At(0, 0, tag::kTmsg);
    RecordAt(signature)[18] = 5;
    RecordAt(signature)[19] = 8;
    EXPECT_EQ(Click(0, 0, 20, 20), 1);
    // This is the tool that the lookup gives for 5/8. It does not say which signature was meant,
    // so the two numbers are sent along.
    EXPECT_EQ(tools.checked, (std::set<int>{16497}));
    EXPECT_EQ(tools.time, (std::pair<int, int>{5, 8}));
}

// Chord F of system 0, staff 1: a note at step 130 and one at step 134.
TEST_F(ToolPickUpTest, LeftOfAChordTheNearerAccidentalIsPicked) {
    OnStaff(0, 1);
    const int chord = At(0, 1, tag::kVrte, 0);
    int low = At(0, 1, tag::kNote, 0);
    int high = At(0, 1, tag::kNote, 1);
    // The order of the note records is not taken to be the order of their steps.
    if (RecordAt(low)[rec::note::kStep.offset] > RecordAt(high)[rec::note::kStep.offset]) std::swap(low, high);
    const int lowStep = RecordAt(low)[rec::note::kStep.offset];
    const int highStep = RecordAt(high)[rec::note::kStep.offset];
    ASSERT_LT(lowStep, highStep);
    RecordAt(low)[rec::note::kAccidental.offset] = 32;    // flat, below
    RecordAt(high)[rec::note::kAccidental.offset] = 128;  // sharp, above
    // The layout must follow the new accidentals, because it widens the chord's box to the left to
    // hold them. Without it there would be nothing to click left of the stem.
    ASSERT_GE(LayoutChord(score.get(), chord, 1, 0, 0), 0);
    OnStaff(0, 1);
    const RECT stem = Box(At(0, 1, tag::kStem, 0));
    const RECT box = Box(chord);
    ASSERT_LT(box.left, stem.left) << "the accidentals widen the chord";
    // One unit inside the box's left edge, so only the height decides which accidental is nearer.
    const int x = box.left + 1;

    EXPECT_EQ(Click(0, 1, x, YOfStep(lowStep)), 1);
    EXPECT_EQ(tools.checked, (std::set<int>{16418}));
    EXPECT_EQ(Click(0, 1, x, YOfStep(highStep)), 1);
    EXPECT_EQ(tools.checked, (std::set<int>{16416}));

    // The upper accidental is removed so that only the parenthesised one is left to pick. The mode
    // is set back as well, since the clicks above left Insert mode on.
    RecordAt(low)[rec::note::kAccidental.offset] = 132;
    RecordAt(high)[rec::note::kAccidental.offset] = 0;
    tools.state = editmode::kChange;
    EXPECT_EQ(Click(0, 1, x, YOfStep(lowStep)), 1);
    // The click still answers 1 and clears the earlier tools; it just has none to check.
    EXPECT_TRUE(tools.checked.empty()) << "a parenthesised accidental has no tool";
    EXPECT_TRUE(InsertMode());
}

TEST_F(ToolPickUpTest, RightOfADottedChordAddsDot) {
    OnStaff(0, 0);
    const int chord = At(0, 0, tag::kVrte, 0);
    RecordAt(At(0, 0, tag::kStem, 0))[rec::stem::kDots.offset] = 1;
    ASSERT_GE(LayoutChord(score.get(), chord, 1, 0, 0), 0);
    OnStaff(0, 0);
    const RECT stem = Box(At(0, 0, tag::kStem, 0));
    const RECT box = Box(chord);
    ASSERT_GT(box.right, stem.right + 1);
    // A note value is checked beforehand to show that the dot joins it: the set keeps 16403 and no
    // reset is made.
    tools.checked = {16403};
    EXPECT_EQ(Click(0, 0, box.right - 1, (stem.top + stem.bottom) / 2), 1);
    EXPECT_EQ(tools.checked, (std::set<int>{16403, tool::kDot}));
    EXPECT_EQ(tools.resets, 0);
}

TEST_F(ToolPickUpTest, AMissAnswersZeroAndKeepsTheMode) {
    EXPECT_EQ(Click(0, 0, 1500, -60), 0);
    EXPECT_EQ(tools.state, editmode::kChange);
    EXPECT_EQ(tools.refreshes, 0);
}

}  // namespace
}  // namespace lyr::test
