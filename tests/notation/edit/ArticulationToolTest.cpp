// The articulation tools on the editing fixture: marks put on and taken off
// the selected stems, trills and slurs deleted as records, and the erasing
// of a selection's marks.

#include <gtest/gtest.h>

#include "notation/edit/tools/ArticulationTool.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "platform/core/KeyState.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Tool numbers handed to FakeToolState::TurnOn(), as tool::kLegato is further down.
constexpr int kStaccato = 16434;
constexpr int kTremolo = 16443;

class ArticulationToolTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    FakeToolState tools;
    // Members are destroyed in reverse order, so this hook, which points at tools, must be
    // declared after it to come off first.
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};

    // The offset belongs to the staff last chosen with OnStaff(), so that staff must still be
    // current.
    void Select(int offset) { RecordAt(offset)[5] |= rec::hdr::kRecordSelected; }
    // Leaves the staff it looked at current, so a test that goes on with an offset from another
    // staff has to call OnStaff() again.
    std::uint8_t StemByte(int system, int staff, int n, int byte) {
        OnStaff(system, staff);
        return RecordAt(At(system, staff, tag::kStem, n))[byte];
    }
    // A page point inside chord n of system 0, staff 0, near its top or bottom.
    POINT InChord(int n, bool upper) {
        OnStaff(0, 0);
        const RECT box = RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, n)));
        // One unit inside the edge keeps the point in the box while its height still tells above
        // from below.
        return PagePoint(0, 0, (box.left + box.right) / 2, upper ? box.top + 1 : box.bottom - 1);
    }
    // A quarter rest on system 0, staff 0 at x 700; its stem offset.
    int PutRest() {
        OnStaff(0, 0);
        const POINT p = PagePoint(0, 0, 700, 20);
        // EXPECT is used because ASSERT cannot leave a function that returns a value. The rest is
        // then found by its contents, a stem-bits byte under 16.
        EXPECT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(p.x, p.y), kQuarter, 0, kUp, 0, 0, kPlaceByPitch, 0), 0xFFFF);
        for (int stem : AllOf(0, 0, tag::kStem)) {
            if (RecordAt(stem)[rec::stem::kStemBits.offset] < 16) return stem;
        }
        ADD_FAILURE() << "no rest";
        return -1;
    }
    // A new tool is made for every call, so only the score and the tool state carry over between
    // runs. The tests expect 1 when something was changed and 0 when nothing was.
    int Run(POINT at) {
        OnStaff(0, 0);
        ArticulationTool tool(*score, 0);
        return tool.Run(at.x, at.y);
    }
};

TEST_F(ArticulationToolTest, AStaccatoGoesOnEverySelectedStemWithNotesAboveOrBelowByTheClick) {
    const int rest = PutRest();
    Select(rest);
    OnStaff(0, 0);
    Select(At(0, 0, tag::kStem, 0));
    Select(At(0, 0, tag::kStem, 2));
    OnStaff(0, 1);
    Select(At(0, 1, tag::kStem, 2));
    tools.state = editmode::kInsert;
    tools.TurnOn(kStaccato);

    EXPECT_EQ(Run(InChord(0, true)), 1);
    EXPECT_EQ(StemByte(0, 0, 0, 21), 0x80);
    EXPECT_EQ(StemByte(0, 0, 2, 21), 0x80);
    EXPECT_EQ(StemByte(0, 1, 2, 21), 0x80) << "every staff of the page";
    EXPECT_EQ(StemByte(0, 0, 1, 21), 0) << "not selected";
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(rest)[21], 0) << "rests take no marks";
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    EXPECT_EQ(Run(InChord(0, false)), 1);
    // The place below adds the bit 0x40, so the second run turns 0x80 into 0xC0 instead of taking
    // the mark off; deleting then clears both bits.
    EXPECT_EQ(StemByte(0, 0, 0, 21), 0xC0) << "the lower half puts it below";

    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(Run(InChord(0, false)), 1);
    EXPECT_EQ(StemByte(0, 0, 0, 21), 0);
    EXPECT_EQ(StemByte(0, 1, 2, 21), 0);
}

TEST_F(ArticulationToolTest, WholeNotesTakeNoTremolo) {
    OnStaff(0, 0);
    const int stem = At(0, 0, tag::kStem, 0);
    Select(stem);
    RecordAt(stem)[rec::stem::kDuration.offset] = 2;
    tools.state = editmode::kInsert;
    tools.TurnOn(kTremolo);
    Run(InChord(0, true));
    EXPECT_EQ(StemByte(0, 0, 0, 26), 0);

    // Only the duration differs between the two runs, so it alone decides. The stem is still
    // selected from before.
    RecordAt(At(0, 0, tag::kStem, 0))[rec::stem::kDuration.offset] = kQuarter;
    Run(InChord(0, true));
    EXPECT_EQ(StemByte(0, 0, 0, 26), 1) << "a quarter takes the first tremolo";
}

TEST_F(ArticulationToolTest, LegatoOnlyDeletesSelectedSlursInDeleteByGroupMode) {
    OnStaff(0, 0);
    Select(At(0, 0, tag::kSlur));
    tools.TurnOn(tool::kLegato);
    tools.state = editmode::kInsert;
    EXPECT_EQ(Run(InChord(0, true)), 0);
    EXPECT_EQ(AllOf(0, 0, tag::kSlur).size(), 1u);

    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(Run(InChord(0, true)), 1);
    // A slur has a start and an end record, and both must go, or one would be left without its
    // partner.
    EXPECT_TRUE(AllOf(0, 0, tag::kSlur).empty());
    EXPECT_TRUE(AllOf(0, 0, tag::kSluEnd).empty());
}

TEST_F(ArticulationToolTest, AWhollySelectedPageReachesEveryStem) {
    OnStaff(0, 0);
    // No stem is selected by itself here: the page's flag stands for all of them. Change mode puts
    // the mark on just as insert mode does.
    SetFlag(LevelFlags(*score, 0, layout::kLevelPage), 0x80);
    tools.state = editmode::kChange;
    tools.TurnOn(kStaccato);
    EXPECT_EQ(Run(InChord(0, true)), 1);
    for (int system : {0, 1}) {
        for (int staff : {0, 1}) {
            OnStaff(system, staff);
            for (int stem : AllOf(system, staff, tag::kStem)) {
                EXPECT_EQ(RecordAt(stem)[21], 0x80) << system << "/" << staff << " stem " << stem;
            }
        }
    }
}

TEST_F(ArticulationToolTest, DeleteSelectedArticulationsKeepsTiesHairpinsAndDynamics) {
    OnStaff(0, 0);
    // A hairpin over chords A..D (hairpins bind to the selected chords).
    Select(At(0, 0, tag::kVrte, 0));
    Select(At(0, 0, tag::kVrte, 3));
    const POINT from = PagePoint(0, 0, 100, 60);
    const POINT to = PagePoint(0, 0, 370, 70);
    const CShortRect hairpin{static_cast<std::int16_t>(from.x), static_cast<std::int16_t>(from.y),
                             static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y)};
    ASSERT_NE(EmfInsertMark(data, hairpin, kTypeDyna, 1, false, false, 0), -1);
    for (int stem : AllOf(0, 0, tag::kStem)) RecordAt(stem)[21] = 0x80;
    // Runs after the hairpin is in, so that its start and end records are selected too.
    for (auto family : {tag::kVrte, tag::kStem, tag::kNote, tag::kTieb, tag::kTieEnd, tag::kSlur, tag::kSluEnd,
                        tag::kDyna, tag::kDynEnd}) {
        for (int offset : AllOf(0, 0, family)) Select(offset);
    }
    const std::size_t ties = AllOf(0, 0, tag::kTieb).size();
    // With no tie to begin with, comparing the counts after the run would prove nothing.
    ASSERT_GT(ties, 0u);
    ASSERT_EQ(AllOf(0, 0, tag::kDyna).size(), 1u);

    ArticulationTool tool(*score, 0);
    // m_keep is a set of bits naming what to spare; slurs are not among them here and go. Run()
    // without a point works on the selection instead of a click.
    tool.m_keep = ArticulationTool::kKeepTies | ArticulationTool::kKeepDynamics;
    EXPECT_EQ(tool.Run(), 1);
    OnStaff(0, 0);
    for (int stem : AllOf(0, 0, tag::kStem)) EXPECT_EQ(RecordAt(stem)[21], 0);
    EXPECT_TRUE(AllOf(0, 0, tag::kSlur).empty());
    EXPECT_EQ(AllOf(0, 0, tag::kTieb).size(), ties);
    EXPECT_EQ(AllOf(0, 0, tag::kDyna).size(), 1u);

    // This tool is given nothing to keep, and what the first one spared is still selected, so it
    // is found and erased.
    ArticulationTool erase(*score, 0);
    EXPECT_EQ(erase.Run(), 1) << "without keep the ties and hairpins go";
    EXPECT_TRUE(AllOf(0, 0, tag::kTieb).empty());
    EXPECT_TRUE(AllOf(0, 0, tag::kDyna).empty());
    EXPECT_EQ(erase.Run(), 0) << "nothing left";
}

}  // namespace
}  // namespace lyr::test
