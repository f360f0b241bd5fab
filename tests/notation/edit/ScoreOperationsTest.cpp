// The score object's barline, signature, voice, record-order and selection
// operations on the editing fixture: byte rotation against std::rotate,
// records put back into x order, the ending tool's refusal and dialog,
// voices under the mouse, staff templates, and the rubber band's repaint area.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/records/EditOperationHooks.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/tools/RubberBandSelection.h"
#include "notation/edit/operations/StaffTemplates.h"
#include "notation/edit/records/VoiceAtPoint.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/GdiGeometry.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// RotateBlock takes the lengths of two neighbouring blocks and swaps them in place: "ABC" and "DE"
// with lengths 3 and 2 become "DEABC".
TEST(RotateBlockTest, ExchangesAdjacentBlocksAsStdRotateDoes) {
    std::string word = "ABCDE";
    EXPECT_EQ(RotateBlock(reinterpret_cast<std::uint8_t*>(word.data()), 3, 2), 1);
    EXPECT_EQ(word, "DEABC");

    // A fixed seed makes the 200 rounds the same on each run, so a failure can be repeated.
    // Lengths run from 1 to 40, which covers equal blocks and either one being the longer.
    std::mt19937 random(34);
    for (int round = 0; round < 200; ++round) {
        const int p = 1 + static_cast<int>(random() % 40);
        const int q = 1 + static_cast<int>(random() % 40);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(p + q));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> expected = bytes;
        // The middle iterator marks the byte that ends up first, so begin + p is the same split as
        // block lengths p and q.
        std::rotate(expected.begin(), expected.begin() + p, expected.end());
        ASSERT_EQ(RotateBlock(bytes.data(), p, q), 1);
        ASSERT_EQ(bytes, expected) << "p " << p << " q " << q;
    }

    std::string same = "ABC";
    // A length of zero or less answers 0 and leaves the bytes as they were.
    for (const auto& [p, q] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 2}}) {
        EXPECT_EQ(RotateBlock(reinterpret_cast<std::uint8_t*>(same.data()), p, q), 0);
        EXPECT_EQ(same, "ABC");
    }
}

// The edit mode the ending tool reads.
class FixedToolState : public ToolStateHooks {
public:
    // Reads the member at each call, so a test can switch the edit mode between two clicks.
    int ToolState() override { return state; }
    int state = 0x10;
};

// The Repeats dialog and the palette's tool, scripted.
class ScriptedOperations : public EditOperationHooks {
public:
    void SelectPaletteTool(int tool) override { tools.push_back(tool); }
    // The offered count is noted before the answer is looked at, so a cancelled dialog is recorded
    // as well. An answer of 0 or less plays Cancel and leaves the caller's count alone; a positive
    // one is handed back through the reference.
    bool RepeatsDialog(int& count) override {
        offered.push_back(count);
        if (answer <= 0) return false;
        count = answer;
        return true;
    }
    std::vector<int> tools;
    std::vector<int> offered;
    int answer = 2;
};

// Replaces the tool state, the dialog and the palette with scripted ones, and collects messages
// for the tests to read. Each scripted object is declared before the hook that points to it, so
// the hook goes first on destruction.
class ScoreOperationsTest : public EditingFixture {
protected:
    // Record boxes are relative to their staff while the operations take page points, so the
    // staff's page origin is added to all four sides. As a side effect row 0 is left on the given
    // staff, and the offset must belong to that staff.
    RECT PageBox(int system, int staff, int offset) {
        OnStaff(system, staff);
        const RECT box = RecordBoxRect(RecordAt(offset));
        const POINT origin = PagePoint(system, staff, 0, 0);
        return RECT{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
    }
    FixedToolState toolState;
    ScopedHook<ToolStateHooks> toolStateHook{ToolStateSlot(), &toolState};
    ScriptedOperations operations;
    ScopedHook<EditOperationHooks> operationsHook{EditOperationSlot(), &operations};
    RecordingMessageSink sink;
};

TEST_F(ScoreOperationsTest, ARecordInOrderStaysAndOneOutOfOrderGoesBack) {
    // System 1, staff 1: K x 100, barline x 400, L x 500, barline x 2300.
    const std::vector<std::uint8_t> before = StaffBytes(1, 1);
    OnStaff(1, 1);
    const StaffStreamView view(Block());
    // Walks the staff from its first record to the end record; a negative offset also ends the
    // loop. The view stays usable during the walk because no record is expected to move.
    for (int at = 0; at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kSbeg) continue;
        // Chord, stem and note records are not moved by this call and answer -1; for the others 0
        // means already in place.
        const bool ofChord = tag == tag::kVrte || tag == tag::kStem || tag == tag::kNote;
        EXPECT_EQ(MoveRecordIntoOrder(*score, 0, at, -1, 0), ofChord ? -1 : 0) << "record at " << at;
    }
    EXPECT_EQ(StaffBytes(1, 1), before);
    EXPECT_EQ(MoveRecordIntoOrder(*score, 0, -1, -1, 0), -1);

    // The barline at x 400 put in front of K goes back behind it.
    const int barline = At(1, 1, tag::kBarl, 0);
    const int chordK = At(1, 1, tag::kVrte, 0);
    // The answer is the record's new offset. Moved forward to K, the barline now begins where the
    // chord began, so chordK is the offset to use for it from here on.
    ASSERT_EQ(MoveRecordBlock(*score, 0, barline, 1, chordK), chordK);
    ASSERT_NE(StaffBytes(1, 1), before);
    // With x 400 the barline belongs behind K at x 100. Once the chord's records close up in front
    // of it, it is back at its first offset, and the staff matches the saved copy byte for byte.
    EXPECT_EQ(MoveRecordIntoOrder(*score, 0, chordK, -1, 0), barline);
    EXPECT_EQ(StaffBytes(1, 1), before);
}

TEST_F(ScoreOperationsTest, TheStartEndingOnASystemsLastBarlineIsRefused) {
    // A barline at the very end of system 1.
    OnStaff(1, 0);
    const POINT end = PagePoint(1, 0, kWidth - 4, 20);
    // The call reports failure in the low 16 bits, so the result is masked before the comparison.
    ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(end.x, end.y), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    // Index 2 expects the inserted barline to be the third on this staff; a negative offset would
    // mean it was not found there.
    const int last = At(1, 0, tag::kBarl, 2);
    ASSERT_GE(last, 0);
    const RECT box = PageBox(1, 0, last);
    // Checks the fixture, not the operation: the barline has to lie within one staff height of the
    // right edge for the refusal to apply.
    ASSERT_LE(kRight - box.right, kHeight) << "the barline counts as the last one";
    const std::vector<std::uint8_t> before = StaffBytes(1, 0);

    // The refusal must come before the dialog and before any change, hence the checks on the
    // message, the offered counts and the staff bytes.
    EXPECT_EQ(EndingToolClick(*score, tool::kEndingStart, box.left + 1, box.top + 10), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "This is the last barline in system.\nTry the first barline in next system.");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(operations.offered.empty()) << "no Repeats dialog";
    EXPECT_EQ(StaffBytes(1, 0), before);
}

TEST_F(ScoreOperationsTest, EndingsAreAddedWithTheirCountAndRemovedByDeleteByGroup) {
    const int barline = At(0, 0, tag::kBarl, 0);
    const RECT box = PageBox(0, 0, barline);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);

    operations.answer = 0;  // Cancel
    // A cancelled dialog has to leave the staff byte for byte as it was.
    EXPECT_EQ(EndingToolClick(*score, tool::kEndingStart, box.left + 1, box.top + 10), 0);
    EXPECT_EQ(StaffBytes(0, 0), before);
    EXPECT_EQ(operations.offered, std::vector<int>{1}) << "a count of at least 1";

    operations.answer = 2;
    OnStaff(0, 0);
    EXPECT_EQ(EndingToolClick(*score, tool::kEndingStart, box.left + 1, box.top + 10), kRepaintAll);
    // RecordAt reads the staff row 0 stands on, so the row is set again before each read and not
    // taken for granted after an operation.
    OnStaff(0, 0);
    const RecordBytes record(RecordAt(At(0, 0, tag::kBarl, 0)), 28);
    // The low four bits hold the ending marks; the same bits must be zero again after the removal
    // further down.
    EXPECT_NE(GetField(record, rec::barl::kEndings) & 0x0F, 0);
    EXPECT_EQ(GetField(record, rec::barl::kEndingCount), 2);
    EXPECT_EQ(operations.tools, std::vector<int>{tool::kEndingEnd}) << "the end tool follows a first start";
    EXPECT_TRUE(sink.Messages().empty());

    toolState.state = 0x40;  // Delete by Group
    // Measured again, so that the click aims at the barline as it stands after the ending was
    // added.
    const RECT now = PageBox(0, 0, At(0, 0, tag::kBarl, 0));
    OnStaff(0, 0);
    // The tool is still the start tool; the edit mode alone turns the click from adding into
    // removing.
    EXPECT_EQ(EndingToolClick(*score, tool::kEndingStart, now.left + 1, now.top + 10), kRepaintAll);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kBarl, 0))[24] & 0x0F, 0);

    toolState.state = 0x800;  // Zoom: no ending edits
    OnStaff(0, 0);
    EXPECT_EQ(EndingToolClick(*score, tool::kEndingEnd, now.left + 1, now.top + 10), 0);
}

TEST_F(ScoreOperationsTest, VoicesUnderThePoint) {
    const int stemA = At(0, 0, tag::kStem, 0);
    const RECT box = PageBox(0, 0, stemA);
    const POINT inside{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);

    // The answer 1 says that a symbol was found under the point, not that anything changed: the
    // staff bytes stay the same.
    EXPECT_EQ(SetVoiceAtPoint(*score, inside.x, inside.y, kVoiceNone), 1) << "a stem with no voice";
    EXPECT_EQ(StaffBytes(0, 0), before);

    OnStaff(0, 0);
    EXPECT_EQ(SetVoiceAtPoint(*score, inside.x, inside.y, 2), 1);
    OnStaff(0, 0);
    // The voice shares its byte with a flag that marks it as explicitly set, so both are expected
    // together.
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 0))[19], 2 | rec::stem::kExplicitVoice);

    OnStaff(0, 0);
    EXPECT_TRUE(SetStemVoiceAtPoint(*score, inside.x, inside.y, 1));
    OnStaff(0, 0);
    // SetStemVoiceAtPoint stores one less than its argument, so 1 becomes voice 0, whereas
    // SetVoiceAtPoint above stored 2 as 2.
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 0))[19], 0 | rec::stem::kExplicitVoice);

    // The crescendo under the staff: the whole line's voice.
    const int cres = At(0, 0, tag::kCres);
    const RECT line = PageBox(0, 0, cres);
    const POINT under{(line.left + line.right) / 2, (line.top + line.bottom) / 2};
    // Unlike a stem, a line accepts having no voice and stores it as -1.
    for (const auto& [voice, stored] : {std::pair{1, 1}, std::pair{kVoiceNone, -1}}) {
        OnStaff(0, 0);
        EXPECT_EQ(SetVoiceAtPoint(*score, under.x, under.y, voice), 1);
        OnStaff(0, 0);
        EXPECT_EQ(GetField(RecordBytes(RecordAt(At(0, 0, tag::kCres)), 26), rec::line::kVoice), stored);
    }

    OnStaff(0, 0);
    const std::vector<std::uint8_t> now = StaffBytes(0, 0);
    // A point with nothing under it answers 0, which sets it apart from the stem that was found
    // but left unchanged.
    EXPECT_EQ(SetVoiceAtPoint(*score, PagePoint(0, 0, 1500, 20).x, PagePoint(0, 0, 1500, 20).y, 1), 0) << "nothing there";
    EXPECT_FALSE(SetStemVoiceAtPoint(*score, PagePoint(0, 0, 1500, 20).x, PagePoint(0, 0, 1500, 20).y, 1));
    EXPECT_EQ(StaffBytes(0, 0), now);
}

TEST_F(ScoreOperationsTest, StaffTemplatesGiveEveryStaffItsClef) {
    struct Case {
        int t;
        std::vector<int> clefs;
    } const cases[] = {{1, {1, 2}}, {14, {1, 1}}, {16, {1, 10}}};
    for (const Case& c : cases) {
        // A fresh system each time: system 1, after taking its clefs away.
        OnStaff(1, 0);
        for (int staff = 0; staff < 2; ++staff) {
            // Deletes clefs until the search answers a negative offset. The search starts afresh
            // each time because a deletion shifts the records behind it, and an offset found
            // earlier would no longer fit.
            for (int clef; (clef = At(1, staff, tag::kClef)) >= 0;) {
                OnStaff(1, staff);
                // The deletion takes no offset of its own, so the clef has to be made row 0's
                // current record first.
                CursorRow(data, 0).SetCurrentRecord(clef);
                EmfDeleteRecordBytes(data, 0, TypeSize(kTypeClef));
            }
        }
        // The deleting loop ends on staff 1; row 0 goes back to the system's first staff before
        // the template is applied.
        OnStaff(1, 0);
        EXPECT_EQ(ApplyStaffTemplate(*score, c.t), 1) << c.t;
        for (int staff = 0; staff < 2; ++staff) {
            OnStaff(1, staff);
            const int clef = At(1, staff, tag::kClef);
            ASSERT_GE(clef, 0) << "template " << c.t << " staff " << staff;
            // The clef's kind shares its byte with other bits, so these are masked off before
            // comparing.
            EXPECT_EQ(RecordAt(clef)[16] & rec::clef::kKindMask, c.clefs[static_cast<std::size_t>(staff)])
                << "template " << c.t << " staff " << staff;
        }
    }

    // Template numbers come from settings and files: outside 0..16 nothing happens.
    const std::vector<std::uint8_t> staff0 = StaffBytes(0, 0), staff1 = StaffBytes(0, 1);
    for (const int t : {-1, 17, 240, 100000}) {
        OnStaff(0, 0);
        EXPECT_EQ(ApplyStaffTemplate(*score, t), 0) << t;
    }
    EXPECT_EQ(StaffBytes(0, 0), staff0);
    EXPECT_EQ(StaffBytes(0, 1), staff1);
    EXPECT_TRUE(StaffTemplateClefs(17).empty());
    EXPECT_EQ(StaffTemplateKeys(12)[1], 4098);
    EXPECT_EQ(StaffTemplateKeys(13)[4], 4097);
}

TEST_F(ScoreOperationsTest, TheRubberBandRepaintsNothingWhenTheSelectionStaysTheSame) {
    const RECT stemA = PageBox(0, 0, At(0, 0, tag::kStem, 0));
    OnStaff(0, 0);
    // The rectangle goes in as the selection area and comes back as the area to repaint.
    RECT band{stemA.left - 5, stemA.top + 2, stemA.right + 5, stemA.top + 6};
    EXPECT_TRUE(SelectInRect(*score, 0, &band, true, 0));
    EXPECT_LT(band.left, stemA.left - 90) << "grown by 100";

    OnStaff(0, 0);
    // A fresh rectangle is needed, because the first call replaced the band with its repaint area.
    RECT again{stemA.left - 5, stemA.top + 2, stemA.right + 5, stemA.top + 6};
    EXPECT_TRUE(SelectInRect(*score, 0, &again, true, 0));
    EXPECT_EQ(again, RECT{}) << "the same records again";

    OnStaff(0, 0);
    // Covers empty paper between x 1500 and 1510. Nothing is selected, so the answer is false, yet
    // the repaint area is not empty because the records that lost their selection must be redrawn.
    RECT empty{PagePoint(0, 0, 1500, 0).x, PagePoint(0, 0, 0, 2).y, PagePoint(0, 0, 1510, 0).x, PagePoint(0, 0, 0, 6).y};
    EXPECT_FALSE(SelectInRect(*score, 0, &empty, true, 0));
    EXPECT_NE(empty, RECT{}) << "the old selection went";
}

// The anchors of a drag-drawn symbol: the first symbol selected after the
// selection was cleared answers 1, a second one on the marked staff 2, the
// same one again 0, empty paper -1.
TEST_F(ScoreOperationsTest, SelectingAtAPointMarksTheStaffForTheNextAnchor) {
    const RECT stemA = PageBox(0, 0, At(0, 0, tag::kStem, 0));
    const RECT stemB = PageBox(0, 0, At(0, 0, tag::kStem, 1));
    OnStaff(0, 0);
    ClearSelection(*score, 0, nullptr);
    RECT area{};
    EXPECT_EQ(SelectSymbolAtPoint(*score, stemA.left + 1, stemA.top + 1, &area), 1);
    EXPECT_EQ(area.left, stemA.left);
    EXPECT_EQ(area.bottom, stemA.bottom);
    OnStaff(0, 0);
    EXPECT_TRUE(RecordAt(At(0, 0, tag::kStem, 0))[5] & rec::hdr::kRecordSelected);
    EXPECT_TRUE(RecordAt(At(0, 0, tag::kVrte, 0))[5] & rec::hdr::kRecordSelected) << "with its chord";
    EXPECT_EQ(SelectSymbolAtPoint(*score, stemA.left + 1, stemA.top + 1, nullptr), 0) << "already marked";
    EXPECT_EQ(SelectSymbolAtPoint(*score, stemB.left + 1, stemB.top + 1, nullptr), 2);
    // The count follows the two stems chosen; the chord record that was marked along with the
    // first stem does not raise it.
    EXPECT_EQ(score->m_nSelected, 2);
    // Three staff heights above the first staff, where no symbol is in reach.
    const POINT paper = PagePoint(0, 0, kWidth / 2, -3 * kHeight);
    EXPECT_EQ(SelectSymbolAtPoint(*score, paper.x, paper.y, nullptr), -1);

    ClearSelection(*score, 0, nullptr);
    OnStaff(0, 0);
    EXPECT_FALSE(RecordAt(At(0, 0, tag::kStem, 1))[5] & rec::hdr::kRecordSelected);
    // The same stem answered 2 before the clearing; 1 now shows that the staff's mark was removed
    // together with the selection.
    EXPECT_EQ(SelectSymbolAtPoint(*score, stemB.left + 1, stemB.top + 1, nullptr), 1) << "the marks went too";
}

// A barline is found on whichever staff of the system holds the point; the
// row goes to that staff, and stays put when there is none.
TEST_F(ScoreOperationsTest, TheBarlineAcrossTheSystem) {
    const int lower = At(0, 1, tag::kBarl, 0);
    const RECT box = PageBox(0, 1, lower);
    OnStaff(0, 0);
    // Row 0 starts on staff 0 while the point lies halfway down the barline of staff 1, so the
    // search has to leave the row's own staff to find it.
    EXPECT_EQ(BarlineAcrossSystem(*score, box.left + 1, box.top + (box.bottom - box.top) / 2), lower);
    EXPECT_EQ(score->GetCurStaff(0), 1);
    OnStaff(0, 0);
    const POINT paper = PagePoint(0, 0, kWidth / 2, -3 * kHeight);
    EXPECT_EQ(BarlineAcrossSystem(*score, paper.x, paper.y), -1);
    EXPECT_EQ(score->GetCurStaff(0), 0);
}

TEST_F(ScoreOperationsTest, BarlinesAtBothEndsAndBarlinesLaidOutAgain) {
    const int before0 = static_cast<int>(AllOf(1, 0, tag::kBarl).size());
    const int before1 = static_cast<int>(AllOf(1, 1, tag::kBarl).size());
    OnStaff(1, 0);
    EXPECT_EQ(AddStaffEndBarlines(*score), 1);
    // Two more than before, one for each end of the staff.
    EXPECT_EQ(static_cast<int>(AllOf(1, 0, tag::kBarl).size()), before0 + 2);
    EXPECT_EQ(static_cast<int>(AllOf(1, 1, tag::kBarl).size()), before1 + 2) << "on every staff of the system";
    EXPECT_EQ(score->GetCurSystem(0), 1) << "row 0 put back";
    EXPECT_EQ(score->GetCurStaff(0), 0);

    // A barline box spoiled on each system is laid out again for the whole score.
    OnStaff(0, 0);
    // Run once beforehand so that the saved bytes hold computed boxes; boxes as the fixture placed
    // them might differ from a fresh layout without any being spoiled.
    ASSERT_EQ(RelayoutBarlinesInLevel(*score, 16), 1);
    std::vector<std::vector<std::uint8_t>> laid;
    for (int system = 0; system < 2; ++system) laid.push_back(StaffBytes(system, 0));
    for (int system = 0; system < 2; ++system) {
        OnStaff(system, 0);
        const int barline = At(system, 0, tag::kBarl, 0);
        const RECT box = RecordBoxRect(RecordAt(barline));
        // Only top and bottom are spoiled, to 3 and 4; left and right are kept, so the barline's
        // place in x order is not disturbed.
        SetRecordBoxValues(RecordSpan(RecordAt(barline), 28), box.left, 3, box.right, 4);
        // Makes sure the damage really changed the bytes, since otherwise the comparison after the
        // second layout would prove nothing.
        ASSERT_NE(StaffBytes(system, 0), laid[static_cast<std::size_t>(system)]);
    }
    OnStaff(0, 0);
    // Row 0 stands on system 0, yet system 1 must be repaired too, which shows that level 16
    // reaches beyond the current system.
    EXPECT_EQ(RelayoutBarlinesInLevel(*score, 16), 1);
    for (int system = 0; system < 2; ++system) EXPECT_EQ(StaffBytes(system, 0), laid[static_cast<std::size_t>(system)]) << system;
}

TEST_F(ScoreOperationsTest, ASignatureColumnTakesTheXOfTheOneGiven) {
    // Time signatures with identifier 77 on both staves of system 1, at different x.
    int first = -1;
    for (int staff = 0; staff < 2; ++staff) {
        OnStaff(1, staff);
        CursorRow(data, 0).SetCurrentRecord(At(1, staff, tag::kVrte, 0));
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeTmsg), kTypeTmsg), nullptr);
        const int at = At(1, staff, tag::kTmsg, 0);
        // Both boxes are 20 wide but start at 40 and 70, so one can be seen to move to the other.
        SetRecordBoxValues(RecordSpan(RecordAt(at), 20), staff == 0 ? 40 : 70, 0, staff == 0 ? 60 : 90, 40);
        // The shared identifier is what ties the two signatures into one column.
        RecordAt(at)[16] = 77;
        RecordAt(at)[18] = 3;
        RecordAt(at)[19] = 4;
        if (staff == 0) first = at;
    }
    // The stored offset belongs to staff 0, and the loop ended on staff 1, so row 0 has to go back
    // before the call.
    OnStaff(1, 0);
    EXPECT_EQ(RelayoutTimeSignatureColumn(*score, first), first);
    OnStaff(1, 1);
    // The signature on the other staff moves from 70 to 40, the left edge of the one whose offset
    // was given.
    EXPECT_EQ(RecordBoxRect(RecordAt(At(1, 1, tag::kTmsg, 0))).left, 40);
    EXPECT_EQ(RelayoutTimeSignatureColumn(*score, -5), -1);
    EXPECT_EQ(RelayoutKeySignatureColumn(*score, -5), -1);
}

}  // namespace
}  // namespace lyr::test
