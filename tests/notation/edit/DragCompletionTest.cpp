// The end of a drag: a moved chord laid out, reshaped around and put into x
// order; a dragged symbol inserted again in Edit Shape mode; on the editing
// fixture.

#include <gtest/gtest.h>

#include "model/elements/StaffScans.h"
#include "notation/edit/tools/DragCompletion.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordTypeTable.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Plays the state a drag leaves behind and then runs the completion on it. The fixture moves
// record boxes by hand and sets the score's drag tool, record and state, which ToolDragEnd reads
// to choose what to do. A finished drag resets the record to -1 and the state to 1. Completing a
// chord can reorder the stream, so offsets taken before the call may name other records afterwards
// and are looked up again.
class DragCompletionTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    // Declared before toolHook, which holds its address: members are destroyed in reverse order,
    // so the hook goes first.
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};

    // What the drag itself does: the chord, its stems and notes moved right by dx.
    void DragChord(int chord, int dx) {
        const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
        // The walk ends at the first record that is neither stem nor note, such as the next chord,
        // or at a negative offset when the staff ends. Only box values are rewritten, so no record
        // changes its offset on the way.
        for (int at = chord; at >= 0; at = view.NextRecord(at)) {
            const std::uint32_t here = view.TagAt(at);
            if (at != chord && here != tag::kStem && here != tag::kNote) break;
            const RECT box = RecordBoxRect(RecordAt(at));
            SetRecordBoxValues(RecordSpanOf(RecordAt(at)), box.left + dx, box.top, box.right + dx, box.bottom);
        }
        score->m_nDragTool = tool::kFirstNote;
        score->m_nDragRecord = chord;
        score->m_nDragState = 2;
    }
    // A chord's x is its anchor plus the left edge of its box. The drag changes just the box, and
    // this sum is what the stream order is checked against.
    int ChordXAt(int offset) const {
        return GetField(RecordSpanOf(RecordAt(offset)), rec::hdr::kAnchor) + RecordBoxRect(RecordAt(offset)).left;
    }
    std::vector<int> ChordXs() const {
        std::vector<int> xs;
        for (int chord : AllOf(0, 0, tag::kVrte)) xs.push_back(ChordXAt(chord));
        return xs;
    }
};

TEST_F(DragCompletionTest, WithNothingDraggedNothingHappens) {
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    RECT rect{1, 2, 3, 4};
    // With no record being dragged the answer is 0 and the caller's rectangle keeps its values.
    EXPECT_EQ(ToolDragEnd(*score, &rect, 0, nullptr), 0);
    EXPECT_EQ(rect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(StaffBytes(0, 0), before);
}

TEST_F(DragCompletionTest, AChordDraggedLeftPastThreeChordsEndsBeforeThemAndItsSlurIsReshaped) {
    OnStaff(0, 0);
    const int d = At(0, 0, tag::kVrte, 3);
    // The shift that puts D at x 40, left of A.
    const int dx = 40 - ChordXAt(d);
    const POINT slurStart = CurvePoint(At(0, 0, tag::kSlur), 0);
    DragChord(d, dx);
    RECT rect{};
    EXPECT_EQ(ToolDragEnd(*score, &rect, 0, nullptr), 1);
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_EQ(score->m_nDragState, 1);

    const std::vector<int> xs = ChordXs();
    ASSERT_EQ(xs.size(), 5u);
    // The drag alone leaves D's record behind C's with a smaller x, so the sorted result shows
    // that the completion moved the record too.
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "the stream is in x order again";
    EXPECT_LT(xs[0], 100) << "the dragged chord comes first";
    const POINT reshaped = CurvePoint(At(0, 0, tag::kSlur), 0);
    EXPECT_NE(reshaped.x, slurStart.x) << "the slur starts at the moved chord now";
    EXPECT_EQ(reshaped.x, RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, 0))).left);
    // The chords now run D, A, B, C, E, which makes C number 3 in the count from 0.
    EXPECT_EQ(CurvePoint(At(0, 0, tag::kSlur), 3).x, RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, 3))).right)
        << "and still ends at C, the last chord under it";
}

TEST_F(DragCompletionTest, AChordStaysRightOfTheStaffsLeadingSignatures) {
    OnStaff(0, 0);
    // Each insertion goes to the front of the staff, so putting the time signature in first and
    // the clef last gives clef, key, time from left to right. Chord offsets shift with every
    // insertion, which is why the chord is looked up afterwards.
    PutAtStaffStart(kTypeTmsg, 60);
    PutAtStaffStart(kTypeKysg, 40);
    PutAtStaffStart(kTypeClef, 20);
    int chord = At(0, 0, tag::kVrte, 0);
    const int before = ChordXAt(chord);
    // Drags the chord to x 0, underneath the signatures.
    DragChord(chord, -before);
    EXPECT_EQ(FinishChordDrag(*score, chord), 1);
    // The time signature's right edge and a line spacing, as the layout places the chord's stem.
    EXPECT_GT(ChordXAt(chord), 60);
    EXPECT_NEAR(ChordXAt(chord), 60 + 10, 2);
    // The variable passed in must name the chord's record after the completion as well, so it is
    // compared with a fresh lookup.
    EXPECT_EQ(chord, At(0, 0, tag::kVrte, 0));

    int none = At(0, 0, tag::kBarl);
    EXPECT_EQ(FinishChordDrag(*score, none), 0) << "no chord there";
    int gone = -1;
    EXPECT_EQ(FinishChordDrag(*score, gone), 0);
}

TEST_F(DragCompletionTest, ADraggedBeamTakesTheBracketEndsOffTheTupletsOnItsStems) {
    OnStaff(0, 0);
    const POINT from = PagePoint(0, 0, 280, -10), to = PagePoint(0, 0, 380, 50);
    const CShortRect drag{static_cast<std::int16_t>(from.x), static_cast<std::int16_t>(from.y),
                          static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y)};
    ASSERT_NE(EmfMakeTupletInRect(data, drag, 3, 2), 0xFFFF);
    std::uint8_t* tuplet = RecordAt(At(0, 0, tag::kTupl));
    // Bytes 20 to 23 hold the bracket ends. They are given a value other than 0 so that the
    // clearing can be seen.
    for (int i = 20; i < 24; ++i) tuplet[i] = 7;
    score->m_nDragTool = tool::kLeftBeam;
    score->m_nDragRecord = At(0, 0, tag::kBeam);
    RECT rect{};
    EXPECT_EQ(ToolDragEnd(*score, &rect, 1, nullptr), 1);
    // The pointer is taken anew because the completion may have changed the stream under the old
    // one.
    tuplet = RecordAt(At(0, 0, tag::kTupl));
    for (int i = 20; i < 24; ++i) EXPECT_EQ(tuplet[i], 0) << i;
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_EQ(score->m_nDragState, 1);
}

TEST_F(DragCompletionTest, ADraggedTextIsPlacedAgainInEditShapeModeAndTheModeComesBack) {
    OnStaff(0, 0);
    tools.state = editmode::kInsert | editmode::kHiddenSymbols;
    score->m_nDragTool = tool::kText;
    score->m_nDragRecord = At(0, 0, tag::kVrte, 0);
    RECT rect{};
    EXPECT_EQ(ToolDragEnd(*score, &rect, 1, nullptr), 1);
    // Two mode changes are recorded, into Edit Shape and back to Insert. The hidden symbols flag
    // is not part of either, yet it must still be set in the state afterwards.
    EXPECT_EQ(tools.replaced, (std::vector<int>{editmode::kEditShape, editmode::kInsert}));
    EXPECT_EQ(tools.state, editmode::kInsert | editmode::kHiddenSymbols);
    RECT system{};
    score->GetSystemRect(0, &system);
    EXPECT_EQ(rect.left, system.left - 80) << "the text move repaints the system";
    EXPECT_EQ(score->m_nDragRecord, -1);

    // A tool with no completion of its own changes nothing.
    score->m_nDragTool = 16572;
    score->m_nDragRecord = At(0, 0, tag::kVrte, 0);
    // The answer is 1 here too, so it does not tell whether anything was completed; the drag
    // record, still set, does.
    EXPECT_EQ(ToolDragEnd(*score, &rect, 1, nullptr), 1);
    EXPECT_EQ(score->m_nDragRecord, At(0, 0, tag::kVrte, 0));
}

}  // namespace
}  // namespace lyr::test
