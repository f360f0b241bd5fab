// Ties made between notes (in a system and across a break), removed at a
// note, and slurs shaped from their chords or given points; on the editing
// fixture.

#include <gtest/gtest.h>

#include <vector>

#include "model/elements/StaffScans.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/edit/operations/TieLinking.h"
#include "store/records/RecordTypeTable.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// The flat calls with the insertion of tie ends refused.
class EndInsertRefused : public EditingScoreApi {
public:
    // Lets a tie's start through to the normal call and answers 0xFFFF, the failure value, for its
    // end. A start has bits in the high half of the marks and an end only in the low half: 0x80
    // passes, 0x08 is refused.
    std::int32_t InsertTieAfterNote(ScoreData data, int note, int marks) override {
        if ((marks & 0xF0) == 0) return 0xFFFF;
        return EditingScoreApi::InsertTieAfterNote(data, note, marks);
    }
};

class TieLinkingTest : public EditingFixture {
protected:
    // Installs the flat calls for the life of the test. A test can put another ScopedHook on the
    // same slot for a narrower scope.
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};

    // The scan goes through row 0, so the row must already stand on the staff that the note offset
    // belongs to.
    CStemScan ScanAt(int note) { return CStemScan(score.get(), 0, note); }
    // One byte holds both roles of a note: the high four bits for a tie that starts at it, the low
    // four for one that ends there.
    int Marks(int note) const { return RecordAt(note)[rec::note::kTies.offset]; }
    int Id(int tie) const { return GetField(RecordSpanOf(RecordAt(tie)), rec::curve::kLinkId); }
};

TEST_F(TieLinkingTest, ANoteThatStartsATieAlreadyKeepsItAndNothingIsInserted) {
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    CStemScan right;
    TieLinkOffsets out;
    // The call answers 1 although it inserts nothing, so success alone doesn't mean there is a new
    // record. The offset left at -1 is what tells the two cases apart.
    EXPECT_EQ(LinkStems(*score, ScanAt(At(0, 0, tag::kNote, 0)), right, 1, &out, 1), 1);
    EXPECT_EQ(StaffBytes(0, 0), before);
    EXPECT_EQ(out.start, -1);
}

TEST_F(TieLinkingTest, TwoTiesOfAStaffGetTheirOwnIdsAndAreRemovedApart) {
    OnStaff(0, 1);
    // The new note gets step 132, the same as H, so that H has a partner to its right for the
    // second tie.
    const POINT later = PagePoint(0, 1, 700, YOfStep(132));
    ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(later.x, later.y), kQuarter, 0, kUp, 1, 0, kPlaceByPitch, 0),
              0xFFFF);
    // G to H, then H to the new note.
    CStemScan right;
    TieLinkOffsets first;
    ASSERT_EQ(LinkStems(*score, ScanAt(At(0, 1, tag::kNote, 2)), right, 1, &first, 1), 1);
    // The start lies directly behind its 18-byte note. Both offsets are compared after the two
    // insertions, so the returned end must allow for the start record that was put in before it.
    EXPECT_EQ(first.start, At(0, 1, tag::kNote, 2) + 18);
    EXPECT_EQ(first.end, At(0, 1, tag::kNote, 3) + 18);
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 2)), 0x80) << "step 132 by pitch: below";
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 3)), 0x08);
    EXPECT_EQ(Id(first.start), Id(first.end));
    // The stems' role byte is the glissando's: a tie leaves it alone.
    EXPECT_EQ(RecordAt(ScanAt(At(0, 1, tag::kNote, 2)).m_nStem)[28], 0);
    EXPECT_EQ(RecordAt(ScanAt(At(0, 1, tag::kNote, 3)).m_nStem)[28], 0);

    CStemScan next;
    TieLinkOffsets second;
    // Direction -1 with the pitch rule turns the side round: step 132 is tied below with 1 and
    // above with -1.
    ASSERT_EQ(LinkStems(*score, ScanAt(At(0, 1, tag::kNote, 3)), next, -1, &second, 1), 1);
    // The new start's 0xC0 is combined with the 0x08 already there. Overwriting the byte would
    // lose the end of G's tie.
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 3)), 0xC8) << "its end kept, a start above added";
    EXPECT_EQ(RecordAt(ScanAt(At(0, 1, tag::kNote, 3)).m_nStem)[28], 0) << "nor a second tie from H";
    // H's ties stand next to each other, so only different ids keep their starts and ends in the
    // right pairs.
    EXPECT_NE(Id(At(0, 1, tag::kTieb, 0)), Id(At(0, 1, tag::kTieb, 1)));
    EXPECT_EQ(CurveBendsDown(*score, 0, At(0, 1, tag::kTieb, 0)), 1);
    EXPECT_EQ(CurveBendsDown(*score, 0, At(0, 1, tag::kTieb, 1)), 0);

    // Removing the tie that starts at H leaves G's tie whole.
    EXPECT_NE(RemoveNoteTie(*score, At(0, 1, tag::kNote, 3)), 0);
    EXPECT_EQ(AllOf(0, 1, tag::kTieb).size(), 1u);
    EXPECT_EQ(AllOf(0, 1, tag::kTieEnd).size(), 1u);
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 3)), 0x08);
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 4)), 0x00);
    EXPECT_EQ(RemoveNoteTie(*score, At(0, 1, tag::kNote, 4)), 0) << "no tie there any more";
}

TEST_F(TieLinkingTest, ARefusedEndLeavesNeitherRecordNorMark) {
    EndInsertRefused refusing;
    // Takes the slot over from the fixture's hook until the end of this test.
    ScopedHook<ScoreApiHooks> refused{ScoreApiSlot(), &refusing};
    OnStaff(0, 1);
    const std::vector<std::uint8_t> before = StaffBytes(0, 1);
    CStemScan right;
    EXPECT_EQ(LinkStems(*score, ScanAt(At(0, 1, tag::kNote, 2)), right, 1, nullptr, 1), 0);
    // Comparing the whole staff shows that a start record and its mark on the note are gone too,
    // not just that no end was written.
    EXPECT_EQ(StaffBytes(0, 1), before);
}

TEST_F(TieLinkingTest, ATieAcrossTheBreakStartsAfterTheNextSystemsSignatures) {
    OnStaff(1, 1);
    // The signatures give the next staff something at its start that the tie's end has to clear;
    // the right edge at 40 is the one that counts below.
    PutAtStaffStart(kTypeTmsg, 40);
    PutAtStaffStart(kTypeClef, 20);
    // Taken after the signatures are in, so a later difference can only come from the tie.
    const std::vector<std::uint8_t> nextBefore = StaffBytes(1, 1);
    OnStaff(0, 1);
    // H (x 550, step 132) has no partner in its system: K of system 1 is one.
    CStemScan right;
    TieLinkOffsets out;
    // The last argument 0 switches the pitch rule off, so direction 1 is taken as it stands. With
    // the rule on, the same step and direction gave a tie below.
    ASSERT_EQ(LinkStems(*score, ScanAt(At(0, 1, tag::kNote, 3)), right, 1, &out, 0), 1);
    EXPECT_EQ(score->GetCurSystem(0), 0) << "row 0 back on the start's staff";
    EXPECT_EQ(out.start, At(0, 1, tag::kNote, 3) + 18);
    EXPECT_EQ(out.nextStaff, 1);
    EXPECT_EQ(Marks(At(0, 1, tag::kNote, 3)), 0x90) << "direction 1 without pitch: above";
    EXPECT_EQ(RecordAt(AllOf(0, 1, tag::kStem)[3])[28], 0) << "no glissando mark on H";
    EXPECT_EQ(RecordAt(out.start)[18] & 1, 1);
    // Read while row 0 is still on the start's staff, because the offset means nothing on the
    // other one.
    const int id = Id(out.start);

    OnStaff(1, 1);
    const int end = At(1, 1, tag::kTieEnd);
    ASSERT_EQ(end, out.end);
    // Next to the 0x80 and 0x08 of a tie within one system, the two notes here carry 0x10 and 0x01
    // as well.
    EXPECT_EQ(Marks(At(1, 1, tag::kNote, 0)), 0x09);
    EXPECT_EQ(RecordAt(At(1, 1, tag::kStem, 0))[28], 0) << "no glissando mark on K";
    EXPECT_EQ(RecordAt(end)[18] & 1, 1);
    // The halves lie in different systems, and the shared id is what joins them.
    EXPECT_EQ(Id(end), id);
    // The time signature's right edge plus a line spacing, then the curve's own inset.
    EXPECT_GE(CurvePoint(end, 0).x, 40 + 10);
    EXPECT_LT(CurvePoint(end, 0).x, 40 + 10 + 10);
    EXPECT_NE(StaffBytes(1, 1), nextBefore);
}

class SlurShapingTest : public EditingFixture {
protected:
    // Looked up once in SetUp and used again after shaping, which therefore has to rewrite the
    // records in place and not move them.
    int start = -1, end = -1;
    void SetUp() override {
        EditingFixture::SetUp();
        start = At(0, 0, tag::kSlur);
        end = At(0, 0, tag::kSluEnd);
    }
    RECT ChordBox(int n) const { return RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, n))); }
    std::vector<std::uint8_t> Bytes(int offset) const {
        const std::uint8_t* record = RecordAt(offset);
        // 42 bytes is the length of a whole curve record.
        return {record, record + 42};
    }
};

TEST_F(SlurShapingTest, TheChordsUnderTheAreaGiveTheEndsAndTheEndCopiesTheStart) {
    const RECT a = ChordBox(0), d = ChordBox(3);
    // Reaches from the left edge of the first chord to the right edge of the fourth, so these two
    // give the slur its ends.
    const RECT area{a.left, -50, d.right, 50};
    ASSERT_EQ(ShapeSlur(*score, start, end, area, -1, nullptr, nullptr), start);
    // Each end sits at the outer corner of its chord's box, 10 away from it: above the top for
    // direction -1, below the bottom for 1.
    EXPECT_EQ(CurvePoint(start, 0), (POINT{a.left, a.top - 10}));
    EXPECT_EQ(CurvePoint(start, 3), (POINT{d.right, d.top - 10}));
    EXPECT_LT(CurvePoint(start, 1).y, CurvePoint(start, 0).y) << "above: bowed up";
    std::vector<std::uint8_t> copy = Bytes(start);
    std::vector<std::uint8_t> endBytes = Bytes(end);
    // The two tags differ in their fourth character only, so this turns the start's copy into what
    // the end should hold.
    copy[3] = '-';
    // But for the reference words at byte 6.
    copy[6] = endBytes[6];
    copy[7] = endBytes[7];
    EXPECT_EQ(endBytes, copy);
    // The end record's anchor holds the width of the slur, from the left edge of the first chord
    // to the right edge of the last.
    EXPECT_EQ(GetField(RecordSpanOf(RecordAt(end)), rec::hdr::kAnchor), d.right - a.left);

    ASSERT_EQ(ShapeSlur(*score, start, end, area, 1, nullptr, nullptr), start);
    EXPECT_EQ(CurvePoint(start, 0).y, a.bottom + 10) << "below";
    EXPECT_GT(CurvePoint(start, 1).y, CurvePoint(start, 0).y);
}

TEST_F(SlurShapingTest, OneChordOrNoPairIsRefused) {
    const RECT a = ChordBox(0);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    // The area covers a single chord, and a slur needs two different ones for its ends.
    EXPECT_EQ(ShapeSlur(*score, start, end, RECT{a.left, -50, a.right, 50}, 1, nullptr, nullptr), -1);
    const RECT all{0, -50, 2000, 50};
    EXPECT_EQ(ShapeSlur(*score, end, start, all, 1, nullptr, nullptr), -1) << "ends exchanged";
    EXPECT_EQ(ShapeSlur(*score, -1, end, all, 1, nullptr, nullptr), -1);
    EXPECT_EQ(ShapeSlur(*score, At(0, 0, tag::kTieb), end, all, 1, nullptr, nullptr), -1);
    // One comparison covers all four refusals: the arguments must be checked before anything is
    // written.
    EXPECT_EQ(StaffBytes(0, 0), before);
}

TEST_F(SlurShapingTest, ASlurDrawnFromRightToLeftIsStoredLeftToRight) {
    const POINT ends[2] = {{370, -25}, {100, -30}};
    ASSERT_EQ(ShapeSlur(*score, start, end, RECT{}, -1, ends, nullptr), start);
    EXPECT_EQ(CurvePoint(start, 0), (POINT{100, -30}));
    EXPECT_EQ(CurvePoint(start, 3), (POINT{370, -25}));
    // The inner control points have to be put in order along with the ends, or the curve would
    // cross over itself.
    EXPECT_LT(CurvePoint(start, 1).x, CurvePoint(start, 2).x);
    EXPECT_EQ(CurvePoint(end, 3), (POINT{370, -25}));

    // Through the flat call, with the rectangle's chords.
    const std::int16_t flat[4] = {100, -30, 370, -25};
    EXPECT_EQ(ScoreApiShapeSlur({}, start, end, nullptr, 1, flat), start);
    EXPECT_GT(CurvePoint(start, 1).y, -30) << "below";
}

}  // namespace
}  // namespace lyr::test
