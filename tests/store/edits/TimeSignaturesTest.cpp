/*
 * Tests inserting, replacing and deleting time signatures at a page point, and turning palette
 * tools into numbers. One call at a point works on a column: a record on both staves of the
 * system, at the same x. The tests lay staves that differ in clefs or keys, put row 0 back on
 * staff 0, call the edit, then step through the staves to compare record types, fields and boxes.
 * Refused edits return kFailed and must add no record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/edits/TimeSignatures.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class TimeSignaturesTest : public SystemFixture {
protected:
    // Staff 0: clef, key (26 to 46), chord at 200, barline at 500, chord at
    // 600. Staff 1: the same without the key.
    void LayTwoStaves() {
        Build({2});
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(OnStaff(i));
            PutClef(4);
            if (i == 0) PutKey(26, rec::kysg::kSharps, 2);
            PutChord(200, 220);
            PutBarline(500);
            PutChord(600, 620);
        }
        // At() takes its y from the staff row 0 is on, so the row has to go back before a test
        // picks a point.
        ASSERT_TRUE(OnStaff(0));
    }
    int TempoUnit() const { return fld::I16(data.Bytes(), layout::data::kTempoUnit); }
};

TEST_F(TimeSignaturesTest, AColumnGoesBehindClefAndKeyOnEveryStaffAndSetsTheBeatUnit) {
    LayTwoStaves();
    RecordingMidi& midi = Hooks().midi;
    const int made = EmfInsertTimeSignatureAtPoint(data, At(50), 6, 8, rec::hdr::kRecordHidden);
    ASSERT_NE(made, kFailed);
    EXPECT_EQ(EmfCurStaff(data, 0), 0) << "back on the staff it started on";
    EXPECT_EQ(Current(), made);
    EXPECT_EQ(TempoUnit(), 5) << "an eighth for x/8 at the start of the score";
    int left = -1;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        const std::vector<int> types = Types();
        std::vector<int> expected = {kTypeSbeg, kTypeClef, kTypeKysg, kTypeTmsg,
                                     kTypeVrte, kTypeBarl, kTypeVrte, kTypeSend};
        if (i == 1) expected.erase(expected.begin() + 2);  // no key on the second staff
        EXPECT_EQ(types, expected);
        const int at = OffsetsOf(kTypeTmsg).at(0);
        EXPECT_EQ(Field(at, rec::tmsg::kNumerator), 6);
        EXPECT_EQ(Field(at, rec::tmsg::kDenominator), 8);
        EXPECT_EQ(Field(at, rec::tmsg::kX), 50);
        EXPECT_EQ(Field(at, rec::hdr::kFlags) & rec::hdr::kRecordHidden, rec::hdr::kRecordHidden);
        EXPECT_EQ(Field(at, rec::hdr::kAnchor), kHeight / 4);
        // Staff 0 comes first and sets the left edge for both; staff 1 has only a clef, ending at
        // 24, and must still match.
        if (i == 0) left = Box(at).left;
        EXPECT_EQ(Box(at).left, left) << "one column";
        EXPECT_GE(Box(at).left, 46) << "behind the key signature";
    }
    EXPECT_EQ(midi.spans.size(), 2u);
}

TEST_F(TimeSignaturesTest, PlacesThatRefuseATimeSignature) {
    LayTwoStaves();
    // This one, behind the barline at 500, is what the 560 case runs into; the one inserted at 50
    // further down serves the case at x 10. At 300 the point lies between the chord at 200 and
    // that barline.
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(data, At(505), 3, 4, 0), kFailed);
    struct Case {
        std::string name;
        int x;
    };
    const Case cases[] = {
        {"right behind a time signature", 560},
        {"right before a time signature, past the start clef and key", 10},
        {"in the middle of a measure", 300},
    };
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(data, At(50), 4, 4, 0), kFailed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int used = Used();
        EXPECT_EQ(EmfInsertTimeSignatureAtPoint(data, At(c.x), 2, 2, 0), kFailed);
        EXPECT_EQ(Used(), used);
    }
}

// A page being recognised has its barlines, clefs and keys in the store
// before any chord: the system's opening barline and clef stand in the same
// stretch as a barline inside the system and a clef change after it. The
// time signature after that clef goes in behind it on both staves.
TEST_F(TimeSignaturesTest, AChangeAfterABarlineAndAClefGoesInBeforeTheChordsAre) {
    Build({2});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        PutBarline(0);
        PutClef(4);
        PutBarline(500);
        if (i == 0) PutClef(510, rec::clef::kAlto | rec::clef::kNotAtStaffStart);
    }
    ASSERT_TRUE(OnStaff(0));
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(data, At(540), 3, 8, 0), kFailed);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        std::vector<int> expected = {kTypeSbeg, kTypeBarl, kTypeClef, kTypeBarl, kTypeClef, kTypeTmsg, kTypeSend};
        if (i == 1) expected.erase(expected.begin() + 4);  // no clef change on the second staff
        EXPECT_EQ(Types(), expected) << "staff " << i;
    }
}

TEST_F(TimeSignaturesTest, AStaffWithoutRoomLeavesNoTimeSignatureBehind) {
    LayTwoStaves();
    ASSERT_TRUE(OnStaff(1));
    while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 2000, 2010);
    ASSERT_TRUE(OnStaff(0));
    // Staff 1 now has under 256 bytes free, so its insert needs a larger block, and the one
    // allocation made to fail denies it that.
    MemFailNextAllocations(1);
    EXPECT_EQ(EmfInsertTimeSignatureAtPoint(data, At(505), 3, 4, 0), kFailed);
    MemFailNextAllocations(0);
    // Row 0 is on staff 0, the staff that had room, so this shows that nothing stays there when
    // the other staff refuses.
    EXPECT_TRUE(OffsetsOf(kTypeTmsg).empty());
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
}

TEST_F(TimeSignaturesTest, ReplaceAndDeleteWorkOnTheWholeColumn) {
    LayTwoStaves();
    const int made = EmfInsertTimeSignatureAtPoint(data, At(505), 3, 4, 0);
    ASSERT_NE(made, kFailed);
    RecordingMidi& midi = Hooks().midi;
    const int x = EmfRecordPositionAt(data, 0, made);

    // The new record goes in where the old one stood, so the offset on staff 0 is the same as
    // before.
    EXPECT_EQ(EmfReplaceTimeSignatureAtPoint(data, At(x), 5, 4, 0), made);
    EXPECT_EQ(midi.syncChanges, (std::vector<int>{0, 1, 0, 1})) << "quiet around each delete";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        ASSERT_EQ(OffsetsOf(kTypeTmsg).size(), 1u);
        EXPECT_EQ(Field(OffsetsOf(kTypeTmsg)[0], rec::tmsg::kNumerator), 5);
    }
    EXPECT_EQ(EmfReplaceTimeSignatureAtPoint(data, At(300), 5, 4, 0), kFailed);

    ASSERT_TRUE(OnStaff(1));
    // Read before the delete, while the record still exists; without the key, staff 1 has it at
    // another offset than staff 0.
    const int onLastStaff = OffsetsOf(kTypeTmsg).at(0);
    ASSERT_TRUE(OnStaff(0));
    midi.spans.clear();
    EXPECT_EQ(EmfDeleteTimeSignatureAtPoint(data, At(EmfRecordPositionAt(data, 0, made))), onLastStaff)
        << "the last staff's result";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        EXPECT_TRUE(OffsetsOf(kTypeTmsg).empty());
    }
    ASSERT_EQ(midi.spans.size(), 2u);
    // A deletion is recorded with the negated offset of the removed record, staff 0 first and then
    // staff 1.
    EXPECT_EQ(midi.spans[0].startOffset, -made);
    EXPECT_EQ(midi.spans[1].startOffset, -onLastStaff);
}

TEST(TimeSignatureToolsTest, PaletteTools) {
    // Row i belongs to tool 16474 + i, and the zeros passed in have no say: tool 16476 gives 2 and
    // 2. Tool 16497 gives back the numbers passed, here 7 and 16. Tool 16482 is one past the last
    // row's 16481 and is refused.
    const int expected[][2] = {{0, 4}, {0, 2}, {2, 2}, {2, 4}, {3, 4}, {4, 4}, {3, 8}, {6, 8}};
    TimeOfTool time;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TimeSignatureForTool(16474 + i, 0, 0, time));
        EXPECT_EQ(time.numerator, expected[i][0]);
        EXPECT_EQ(time.denominator, expected[i][1]);
    }
    ASSERT_TRUE(TimeSignatureForTool(16497, 7, 16, time));
    EXPECT_EQ(time.numerator, 7);
    EXPECT_EQ(time.denominator, 16);
    EXPECT_FALSE(TimeSignatureForTool(16482, 7, 16, time));
}

}  // namespace
}  // namespace lyr::test
