// The Delete Any click and the pedal tool on the editing fixture: groups go
// whole, empty paper answers 0.

#include <gtest/gtest.h>

#include "model/elements/ElementGroups.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/tools/NoteInsertion.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

class DeleteAnyTest : public EditingFixture {
protected:
    EditingInsertionTools routines;
    FakeToolState tools;
    ScopedHook<ToolStateHooks> hook{ToolStateSlot(), &tools};
};

TEST_F(DeleteAnyTest, APedalLineGoesWithItsChangeMarks) {
    OnStaff(1, 0);
    const POINT from = PagePoint(1, 0, 600, 50), to = PagePoint(1, 0, 1200, 70);
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    ASSERT_GE(pedal.Insert(RECT{from.x, from.y, to.x, to.y}, 16), 0);
    OnStaff(1, 0);
    CPedalGroup marks(score.get(), 0, At(1, 0, tag::kPedd));
    ASSERT_GE(marks.InsertChangeMark(PagePoint(1, 0, 900, 60)), 0);
    OnStaff(1, 0);
    const int records = static_cast<int>(AllOf(1, 0, MakeTag("ped^")).size());
    ASSERT_GE(records, 2) << "its end and a change mark";

    const POINT on = PagePoint(1, 0, 610, 55);
    EXPECT_EQ(routines.DeleteAnyAt(*score, on.x, on.y), repaint::kStaff);
    EXPECT_EQ(At(1, 0, tag::kPedd), -1);
    EXPECT_TRUE(AllOf(1, 0, MakeTag("ped^")).empty());
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

// The pedal tool: a line where none is, a change mark in the line under the
// click, the line deleted by group.
TEST_F(DeleteAnyTest, ThePedalToolMakesALineThenChangeMarks) {
    tools.state = editmode::kInsert;
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 700, 60);
    EXPECT_EQ(routines.InsertPedal(*score, 16534, RECT{p.x, p.y, p.x, p.y}), repaint::kStaff);
    ASSERT_GE(At(1, 0, tag::kPedd), 0);
    const std::size_t marks = AllOf(1, 0, MakeTag("ped^")).size();
    OnStaff(1, 0);
    const POINT inside = PagePoint(1, 0, 720, 60);
    EXPECT_EQ(routines.InsertPedal(*score, 16534, RECT{inside.x, inside.y, inside.x, inside.y}), repaint::kStaff);
    EXPECT_EQ(AllOf(1, 0, MakeTag("ped^")).size(), marks + 1) << "a change mark, no second line";
    EXPECT_EQ(AllOf(1, 0, tag::kPedd).size(), 1u);

    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertPedal(*score, 16534, RECT{inside.x, inside.y, inside.x, inside.y}), repaint::kStaff);
    EXPECT_EQ(At(1, 0, tag::kPedd), -1);
    EXPECT_TRUE(AllOf(1, 0, MakeTag("ped^")).empty());
}

TEST_F(DeleteAnyTest, ALineSymbolGoesWholeFromItsBeginAndEmptyPaperAnswersNothing) {
    OnStaff(0, 0);
    ASSERT_GE(At(0, 0, tag::kCres), 0);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    const POINT empty = PagePoint(0, 0, 1800, -120);
    EXPECT_EQ(routines.DeleteAnyAt(*score, empty.x, empty.y), 0);
    EXPECT_EQ(StaffBytes(0, 0), before);

    const RECT cres = BoxRect(RowRecord(*score, 0, At(0, 0, tag::kCres)));
    const POINT on = PagePoint(0, 0, cres.left + 1, cres.top + 1);
    OnStaff(0, 0);
    EXPECT_EQ(routines.DeleteAnyAt(*score, on.x, on.y), repaint::kStaff);
    EXPECT_EQ(At(0, 0, tag::kCres), -1);
    EXPECT_EQ(At(0, 0, MakeTag("cre^")), -1);
}

// The store deletes a multi-measure rest only with the rests of the other
// staves at its x; one standing alone is refused: nothing is deleted, and
// the click answers so.
TEST_F(DeleteAnyTest, ARefusedPointDeleteAnswersNothing) {
    tools.state = editmode::kInsert;
    OnStaff(1, 0);
    const POINT barline = PagePoint(1, 0, 1500, 20);
    ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(barline.x, barline.y), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    OnStaff(1, 0);
    const POINT at = PagePoint(1, 0, 1900, YOfStep(132));
    ASSERT_GT(InsertNoteOrRest(*score, tool::kMultiRest, at.x, at.y), 0);
    // The lower staff's rest goes by hand.
    OnStaff(1, 1);
    const int lower = AllOf(1, 1, tag::kVrte).back();
    CursorRow(data, 0).SetCurrentRecord(lower);
    ASSERT_TRUE(EmfDeleteRecordBytes(data, 0, EmfChordGroupLength(RowStream(*score, 0).Stream(), lower)));

    // The rest as drawn: a box around its bar, for the click to find it.
    OnStaff(1, 0);
    const int upper = AllOf(1, 0, tag::kVrte).back();
    const RECT restBox{1800, 10, 1940, 30};
    SetBox(RowRecord(*score, 0, upper), restBox);
    SetBox(RowRecord(*score, 0, AllOf(1, 0, tag::kStem).back()), restBox);
    const std::vector<std::uint8_t> before = StaffBytes(1, 0);
    const POINT on = PagePoint(1, 0, 1870, 20);
    OnStaff(1, 0);
    EXPECT_EQ(routines.DeleteAnyAt(*score, on.x, on.y), repaint::kNothing);
    EXPECT_EQ(StaffBytes(1, 0), before);
}

// A and B are tied under the slur A..D: clicking either head deletes its
// chord and takes the tie along, whatever lies over the notes.
class TiedNoteDeleteTest : public DeleteAnyTest, public ::testing::WithParamInterface<int> {
protected:
    ScopedHook<NotationLayoutHooks> layout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ScoreObjectHooks> objects{ScoreObjectSlot(), &EditingScoreObjectHooks()};
};

TEST_P(TiedNoteDeleteTest, ATiedNoteUnderASlurGoesWithItsTie) {
    OnStaff(0, 0);
    ASSERT_GE(At(0, 0, tag::kSlur), 0);
    ASSERT_GE(At(0, 0, tag::kTieb), 0);
    const std::size_t chords = AllOf(0, 0, tag::kVrte).size();
    const std::size_t ties = AllOf(0, 0, tag::kTieb).size();  // A's, and E's into system 1
    const CStemScan head(score.get(), 0, AllOf(0, 0, tag::kNote)[static_cast<std::size_t>(GetParam())]);
    EXPECT_EQ(routines.DeleteAnyAt(*score, head.m_nX, head.m_nY), repaint::kAll);
    EXPECT_EQ(AllOf(0, 0, tag::kVrte).size(), chords - 1) << "the chord is gone";
    EXPECT_EQ(AllOf(0, 0, tag::kTieb).size(), ties - 1) << "and its tie";
    EXPECT_EQ(At(0, 0, tag::kTieEnd), -1);
    EXPECT_GE(At(0, 0, tag::kSlur), 0) << "the slur stays over what is left";
}

INSTANTIATE_TEST_SUITE_P(StartAndEnd, TiedNoteDeleteTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace lyr::test
