/*
 * Runs whole applies of the System Manager model against a real document and checks the staves,
 * part table, barlines and undo steps that result. A test opens the model on the first system,
 * sets a scope, makes its edits and calls ApplyChanges with the host, which hands out work copies,
 * answers the loss question and counts both. The results are read from the document afterwards,
 * because the model holds copies of its own. Most checks depend on the score of the fixture: three
 * parts on two systems of three staves.
 */
#include "structure/apply/SystemApplySteps.h"

#include <gtest/gtest.h>

#include "model/score/EMFScore.h"
#include "model/score/StaffTypeTable.h"
#include "store/parts/PartTableForms.h"
#include "store/edits/Barlines.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "store/parts/VoiceLayout.h"
#include "tests/structure/apply/SystemManagerFixture.h"

namespace lyr {
namespace {

using namespace layout;

class SystemManagerApplyTest : public test::SystemManagerFixture {
protected:
    // The document's bytes, taken before and after, show that an undo or a refused apply leaves no
    // trace.
    std::vector<std::uint8_t> Saved() { return Bytes(*doc); }

    // The offset is relative to the stream of one staff, so row 0 must stand on that staff before
    // Record is used. A failed seek gives false as well.
    bool Hidden(int staffIndex, int at) {
        if (!GoToSystem(0, 0) || !EmfSeekStaff(doc->GetScore()->GetData(), kEditRow, staffIndex)) return false;
        return (GetField(Record(at), rec::hdr::kFlags) & rec::hdr::kRecordHidden) != 0;
    }

    // The positions of the barlines of each staff of system (0, 0).
    std::vector<std::vector<int>> BarlineColumns() {
        std::vector<std::vector<int>> columns;
        if (!GoToSystem(0, 0)) return columns;
        const ScoreData data = doc->GetScore()->GetData();
        for (int staff = 0; staff < EmfStaffCount(data, kEditRow); ++staff) {
            if (!EmfSeekStaff(data, kEditRow, staff)) break;
            const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
            // Each staff visited gets a column, even one without barlines, so the index in the
            // result is the staff's index.
            std::vector<int>& column = columns.emplace_back();
            // The walk starts at the first record and ends when NextRecord gives a negative
            // offset.
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TypeAt(at) == kTypeBarl) column.push_back(view.PositionAt(at));
            }
        }
        return columns;
    }
    // A barline column in the first system with the second staff's barline pushed aside.
    void ColumnWithAStrayBarline() {
        for (int staff = 0; staff < 3; ++staff) ASSERT_GE(AddChordAt(staff, 600, 620), 0);
        ASSERT_TRUE(GoToSystem(0, 0));
        const ScoreData data = doc->GetScore()->GetData();
        const CShortRect staffRect = ReadRect16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kRect);
        // One barline inserted at mid-height of the first staff also appears on the second at the
        // same position, which the checks on the columns confirm before one is moved.
        ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(staffRect.left + 400, (staffRect.top + staffRect.bottom) / 2),
                                          rec::barl::kSingle),
                  kEditFailed);
        const std::vector<std::vector<int>> lined = BarlineColumns();
        ASSERT_EQ(lined.size(), 3u);
        ASSERT_EQ(lined[0].size(), 1u);
        ASSERT_EQ(lined[1], lined[0]);
        // BarlineColumns has left row 0 on another staff, so the second staff must be sought again
        // before its records are touched.
        ASSERT_TRUE(GoToSystem(0, 0) && EmfSeekStaff(data, kEditRow, 1));
        const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
        int stray = 0;
        while (stray >= 0 && view.TypeAt(stray) != kTypeBarl) stray = view.NextRecord(stray);
        ASSERT_GE(stray, 0);
        CShortRect box = view.BoxAt(stray);
        // Both edges move by the same 12 units, so the barline keeps its width and only its
        // position changes.
        box.left = static_cast<std::int16_t>(box.left - 12);
        box.right = static_cast<std::int16_t>(box.right - 12);
        ASSERT_TRUE(WriteRect16(Record(stray), rec::hdr::kBoxOffset, box));
        ASSERT_EQ(BarlineColumns()[1][0], lined[0][0] - 12);
    }
};

struct ScopeCase {
    ApplyScope scope;
    std::vector<int> first, second;  // the parts of the two systems' staves afterwards
    int parts;                       // in the part table
};

TEST_F(SystemManagerApplyTest, AnUntickedPartLeavesTheSystemsOfItsScope) {
    // The narrower scopes only take staves away: System from the first system, ScorePart from
    // both, and the part table keeps its 3 parts. All removes the part itself, so the old part 2
    // becomes part 1 and the staves read 0, 1.
    const ScopeCase cases[] = {
        {ApplyScope::System, {0, 2}, {0, 1, 2}, 3},
        {ApplyScope::ScorePart, {0, 2}, {0, 2}, 3},
        {ApplyScope::All, {0, 1}, {0, 1}, 2},  // part 1 is gone and part 2 closes up
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scope));
        UndoAll();
        const auto before = Saved();
        Open();
        model.SetScope(c.scope);
        ASSERT_TRUE(model.TogglePart(1));
        EXPECT_TRUE(model.ApplyFlag(kApplyVisibility)) << "a part leaving the system is a visibility change";
        // The host lives through all the cases, so its count has to start again for each.
        host->asked = 0;
        EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
        EXPECT_EQ(host->asked, 1) << "the loss question";
        EXPECT_EQ(PartsOf(0, 0), c.first);
        EXPECT_EQ(PartsOf(0, 1), c.second);
        EXPECT_EQ(PartCount(), c.parts);
        EXPECT_FALSE(model.m_bModified);
        EXPECT_EQ(model.PartCount(), c.parts) << "the dialog's copies are loaded again";
        EXPECT_EQ(UndoAll(), 2) << "two work copies, one undo step each";
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(SystemManagerApplyTest, TickedPartsGetStavesInEverySystemOfTheScorePart) {
    // The second system lacks part 2 first.
    Open();
    model.SetScope(ApplyScope::System);
    ASSERT_TRUE(GoToSystem(0, 1));
    // Open always starts on the first system. After row 0 has moved, the model has to load the
    // second system, or the part would be unticked in the wrong one.
    model.LoadSystem(true);
    ASSERT_TRUE(model.TogglePart(2));
    ASSERT_EQ(model.ApplyChanges(*host, false), ApplyResult::Applied);
    ASSERT_EQ(PartsOf(0, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(PartsOf(0, 0), (std::vector<int>{0, 1, 2}));

    // From the first system, all three ticked, over the score part.
    Open();
    model.SetScope(ApplyScope::ScorePart);
    // Open has gone back to the first system, where all three parts are ticked already. No tick
    // changes, so the visibility box has to be set by hand.
    model.SetApplyBox(kApplyVisibility, true);
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
    EXPECT_EQ(host->asked, 0) << "nothing may be lost";
    EXPECT_EQ(PartsOf(0, 1), (std::vector<int>{0, 1, 2}));
}

TEST_F(SystemManagerApplyTest, NamesAloneOrSuperSystemWriteThePartTableAlone) {
    for (const bool super : {false, true}) {
        SCOPED_TRACE(super);
        // The first round leaves its new name in the score, so it is undone here before the second
        // round starts.
        UndoAll();
        Open(super);
        model.SetScope(super ? ApplyScope::SuperSystem : ApplyScope::All);
        ASSERT_TRUE(model.CommitName(0, "Oboe d'amore"));
        // With the voices box off, the name is all that is left to write under All, and one work
        // copy is enough.
        if (!super) model.SetApplyBox(kApplyVoices, false);
        EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
        EXPECT_EQ(host->committed, 1) << "one work copy";
        host->committed = 0;
        EXPECT_EQ(PartsOf(0, 0), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(PartsOf(0, 1), (std::vector<int>{0, 1, 2}));
        Open();
        EXPECT_EQ(model.NameOf(0), "Oboe d'amore");
        // The name has 12 characters, which fits the limit of fifteen, so the abbreviation is the
        // whole name.
        EXPECT_EQ(model.AbbreviationOf(0), "Oboe d'amore");
    }
}

TEST_F(SystemManagerApplyTest, ANewStaffTypeIsUsedAndTheBarlinesRealigned) {
    Open();
    model.SetScope(ApplyScope::System);
    const int types = CStaffTypeTable(model.StaffTypes()).Count();
    ASSERT_TRUE(model.CommitHeight(1, 123));
    // A new height adds a staff type and leaves the existing ones alone, since staves elsewhere
    // may still use them.
    EXPECT_EQ(CStaffTypeTable(model.StaffTypes()).Count(), types + 1);
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
    ASSERT_TRUE(GoToSystem(0, 0));
    const ScoreData data = doc->GetScore()->GetData();
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    // The size is looked up in the score's own type table through the type number on the staff, so
    // both must have been written and must agree.
    EXPECT_EQ(CStaffTypeTable(EmfStaffTypeTable(data)).Size(table.StaffType(1)), 123);
    ASSERT_TRUE(GoToSystem(0, 1));
    EXPECT_NE(CStaffTypeTable(EmfStaffTypeTable(data)).Size(CStaffTable(EmfCurrentStaffTable(data, kEditRow)).StaffType(1)), 123)
        << "another system keeps its type";
    EXPECT_EQ(UndoAll(), 1);
}

// Applied to the system or to the score part, a new staff type lines a
// barline that stood aside up with its column again.
class StaffTypeBarlinesTest : public SystemManagerApplyTest, public ::testing::WithParamInterface<ApplyScope> {};

TEST_P(StaffTypeBarlinesTest, ANewStaffTypeLinesUpTheSystemsBarlinesAgain) {
    // A failed ASSERT inside the helper only leaves the helper. This wrapper ends the test too, so
    // nothing is applied to a score that was not set up.
    ASSERT_NO_FATAL_FAILURE(ColumnWithAStrayBarline());
    Open();
    model.SetScope(GetParam());
    ASSERT_TRUE(model.CommitHeight(1, 123));
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
    const std::vector<std::vector<int>> after = BarlineColumns();
    ASSERT_EQ(after.size(), 3u);
    // Before the apply, the second staff's barline stood 12 units to the left of the first
    // staff's, so equality here means it was moved back.
    EXPECT_EQ(after[1], after[0]);
    EXPECT_EQ(after[2], after[0]);
}

INSTANTIATE_TEST_SUITE_P(Scopes, StaffTypeBarlinesTest, ::testing::Values(ApplyScope::System, ApplyScope::ScorePart));


TEST_F(SystemManagerApplyTest, ARefusedWorkCopyChangesNothingAndSaysSo) {
    const auto before = Saved();
    Open();
    model.SetScope(ApplyScope::All);
    ASSERT_TRUE(model.CommitHeight(0, 77));
    ASSERT_TRUE(model.TogglePart(2));
    // The host now refuses in BeginWorkCopy, so the apply fails before there is a work copy to
    // change.
    host->refuse = true;
    EXPECT_EQ(model.ApplyChanges(*host, false), ApplyResult::NotApplied);
    EXPECT_EQ(Saved(), before) << "not even the staff types";
    EXPECT_FALSE(doc->CanUndo());
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_NE(sink.Messages().back().text.find("could not be applied"), std::string::npos);
    EXPECT_TRUE(model.m_bModified) << "the edits wait for another try";
    EXPECT_FALSE(model.InSystem(2));
}

TEST_F(SystemManagerApplyTest, VisibilityWithNoPartTickedIsRefused) {
    Open();
    model.SetScope(ApplyScope::System);
    // All three parts start ticked, so toggling each one leaves none.
    for (int part = 0; part < 3; ++part) model.TogglePart(part);
    const auto before = Saved();
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::NotApplied);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, kNoStaffForVisibility);
    // The refusal comes before a work copy is even asked for.
    EXPECT_EQ(host->begun, 0);
    EXPECT_EQ(Saved(), before);
}

TEST_F(SystemManagerApplyTest, TheLossQuestionCanCancelOrAskForANewScore) {
    const auto before = Saved();
    Open();
    model.SetScope(ApplyScope::All);
    model.TogglePart(0);
    host->answer = LossAnswer::Cancel;
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::NotApplied);
    host->answer = LossAnswer::NewScore;
    // The cancelled apply has kept the edits, so the same question comes up again and can be
    // answered differently.
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::NewScore);
    EXPECT_EQ(host->begun, 0);
    EXPECT_EQ(Saved(), before);
    const auto made = model.NewScore();
    EXPECT_EQ(made.options, (std::array<int, 5>{1, 1, 0, 0, 1}));
    // The new score starts from the model's ticks: part 0 was unticked above and is not shown.
    EXPECT_EQ(made.shown, (SystemManagerModel::PartFlags{false, true, true}));

    // Without the question's bit the apply goes on unasked.
    AppSettingsBlock().SetDWord(0, AppSettingsBlock().DWord(0) & ~0x1000u);
    // The two applies above have raised the count. The changed setting needs no repair here, as
    // TearDown puts the saved settings back.
    host->asked = 0;
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
    EXPECT_EQ(host->asked, 0);
}

TEST_F(SystemManagerApplyTest, HiddenVoicesAreHiddenInTheScopeAsOneMoreUndoStep) {
    // The three notes tell voice and staff apart: one in the voice to be hidden, one in another
    // voice of the same staff, one in the same voice of another staff.
    const int hidden = AddNote(1, 0);
    const int kept = AddNote(1, 1);
    const int other = AddNote(0, 0);
    ASSERT_GE(hidden, 0);
    Open();
    model.SetScope(ApplyScope::System);
    model.SetVoiceShown(1, 0, false);
    EXPECT_TRUE(model.ApplyFlag(kApplyVisibility));
    // Taken after the notes were added, since adding them makes no undo step and UndoAll will not
    // remove them.
    const auto before = Saved();
    EXPECT_EQ(model.ApplyChanges(*host, false), ApplyResult::Applied);
    EXPECT_TRUE(model.VoiceShown(0, 0));
    EXPECT_FALSE(model.VoiceShown(1, 0)) << "kept from system to system";
    EXPECT_TRUE(Hidden(1, hidden));
    EXPECT_FALSE(Hidden(1, kept));
    EXPECT_FALSE(Hidden(0, other));
    EXPECT_EQ(UndoAll(), 3) << "two work copies and the hiding";
    EXPECT_EQ(Saved(), before);
}

TEST_F(SystemManagerApplyTest, AChosenProgramReachesTheVoicesMidiSettings) {
    Open();
    model.SetScope(ApplyScope::System);
    ASSERT_TRUE(model.CommitProgram(2, 0, 41));
    EXPECT_TRUE(model.ApplyFlag(kApplyVoices));
    EXPECT_EQ(model.ApplyChanges(*host, false), ApplyResult::Applied);
    ASSERT_TRUE(GoToSystem(0, 0));
    const auto table = doc->GetScore()->GetRowVoiceTable(kEditRow);
    const auto instruments = doc->GetScore()->GetInstrumentTable();
    EXPECT_EQ(EmfPartProgramOf(2, 0, instruments, table), 41);
    // The part table holds four voice records for each part, so voice 0 of part 2 is the ninth
    // record, eight record sizes past the start.
    const auto entry = parttable::kVoices + 2 * 4 * voiceentry::kSize;
    // Zero means that the voice plays its own program. If the flag stayed set, it would play its
    // template's.
    EXPECT_EQ(table[entry + voiceentry::kProgramFromInstrument], 0);
}

}  // namespace
}  // namespace lyr

namespace lyr {
namespace {

TEST_F(SystemManagerApplyTest, AnInsertedPartRenumbersTheStavesOnce) {
    Open(true);
    model.SetScope(ApplyScope::SuperSystem);
    // The first part's name is kept so that it can be found again at index 1 after the insertion.
    const std::string first = model.NameOf(0);
    ASSERT_EQ(model.InsertPart(0, false), 0);
    ASSERT_TRUE(model.CommitName(0, "Piccolo"));
    EXPECT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
    EXPECT_EQ(PartCount(), 4);
    // Inserting above part 0 raises each staff's part number by one, from 0, 1, 2 to 1, 2, 3.
    // Renumbering twice would give 2, 3, 4. The new part 0 gets no staff in either system.
    EXPECT_EQ(PartsOf(0, 0), (std::vector<int>{1, 2, 3})) << "each staff keeps its part";
    EXPECT_EQ(PartsOf(0, 1), (std::vector<int>{1, 2, 3}));
    Open(true);
    EXPECT_EQ(model.NameOf(0), "Piccolo");
    EXPECT_EQ(model.NameOf(1), first);
}

}  // namespace
}  // namespace lyr
