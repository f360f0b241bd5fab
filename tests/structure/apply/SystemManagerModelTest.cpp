/*
 * Checks how SystemManagerModel loads the parts of a score, takes edits and applies them. Each
 * test calls Open(), which fills a model from a score with three parts; passing true starts it
 * with the super system in control. Scope and controlling system are two separate switches, and
 * together they decide which fields, boxes and buttons are available, so tests set them before
 * reading Mode() or the flags. Edits stay in the model until ApplyChanges or RemoveUsedPart writes
 * them, so the score's part count and the model's are checked separately.
 */
#include "structure/apply/SystemManagerModel.h"

#include <gtest/gtest.h>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "tests/structure/apply/SystemManagerFixture.h"

namespace lyr {
namespace {

class SystemManagerModelTest : public test::SystemManagerFixture {};

TEST_F(SystemManagerModelTest, OpeningShowsThePartsOfTheSystemInActiveMode) {
    EXPECT_EQ(PartCount(), 3);
    EXPECT_EQ(PartsOf(0, 1), (std::vector<int>{0, 1, 2}));
    Open();
    EXPECT_EQ(model.PartCount(), 3);
    EXPECT_EQ(model.Scope(), ApplyScope::All);
    EXPECT_EQ(model.Controlling(), ControllingSystem::Active);
    for (int part = 0; part < 3; ++part) {
        EXPECT_TRUE(model.InSystem(part));
        EXPECT_TRUE(model.Checked(part));
        EXPECT_TRUE(model.PartBoxEnabled(model.RowOfPart(part)));
        for (int voice = 0; voice < 4; ++voice) EXPECT_TRUE(model.VoiceShown(part, voice));
        EXPECT_EQ(model.Rows()[static_cast<std::size_t>(model.RowOfPart(part))].flags, managerrow::kTicked);
    }
    EXPECT_FALSE(model.CanApply()) << "nothing edited, no box ticked";
    const ManagerMode active = model.Mode();
    EXPECT_TRUE(active.namesEditable) << "over All";
    EXPECT_FALSE(active.insertAbove);
    model.SetScope(ApplyScope::System);
    EXPECT_FALSE(model.Mode().namesEditable);

    // The scope is still System here, where the active system kept names closed; under the super
    // system they are editable all the same.
    model.SetControlling(ControllingSystem::Super);
    const ManagerMode super = model.Mode();
    EXPECT_FALSE(super.partBoxes);
    EXPECT_FALSE(super.boxes[kApplyVisibility]);
    EXPECT_TRUE(super.insertAbove && super.remove && super.namesEditable);
    EXPECT_FALSE(model.PartBoxEnabled(model.RowOfPart(0)));
}

TEST_F(SystemManagerModelTest, ARowShowsNamesHeightAndSpacing) {
    Open();
    const std::string row = model.FormatRow(1);
    // Fields are separated by tabs and the first one is empty. The five tabs after the
    // abbreviation enclose four empty fields, one for each voice.
    const std::string expected = "\t" + model.NameOf(1) + "\t" + model.AbbreviationOf(1) + "\t\t\t\t\t" +
                                 std::to_string(model.HeightOf(1)) + "\t" + std::to_string(model.SpacingOf(1));
    EXPECT_EQ(row, expected) << "no voice has notes";
    EXPECT_GT(model.HeightOf(1), 0);
}

TEST_F(SystemManagerModelTest, ALongNameGetsAShortenedAbbreviation) {
    Open();
    ASSERT_TRUE(model.CommitName(0, "  Contrabassoon in C1  "));
    EXPECT_EQ(model.NameOf(0), "Contrabassoon in C1");
    // The outer spaces are trimmed first. Of the 19 characters left, the abbreviation keeps the
    // first 14, including the space after "Contrabassoon", and adds a dot, which makes 15.
    EXPECT_EQ(model.AbbreviationOf(0), "Contrabassoon .");
    EXPECT_EQ(model.AbbreviationOf(0).size(), 15u);
    // CommitName ticks the names and voices boxes itself, and that is enough to make Apply
    // available.
    EXPECT_TRUE(model.ApplyFlag(kApplyNames));
    EXPECT_TRUE(model.ApplyFlag(kApplyVoices));
    EXPECT_TRUE(model.CanApply());

    ASSERT_TRUE(model.CommitAbbreviation(1, " Vla. "));
    EXPECT_EQ(model.AbbreviationOf(1), "Vla.");
}

TEST_F(SystemManagerModelTest, ANameOfAnotherPartOrTemplateTakesItsSettings) {
    Open();
    const CInstrumentTable instruments(model.Instruments());
    ASSERT_GT(instruments.Count(), 1);
    const std::string templateName(instruments.Name(1));
    ASSERT_TRUE(model.CommitName(2, templateName));
    EXPECT_EQ(model.NameOf(2), templateName);
    EXPECT_EQ(model.PartStaves().Instrument(2, 0), 1);
    EXPECT_EQ(model.ProgramOf(2, 0), instruments.Program(1));

    model.CommitName(0, "Soprano");
    model.CommitProgram(0, 1, 52);
    // The match ignores case: "soprano" finds part 0, takes over its spelling, and copies program
    // 52 of voice 1.
    ASSERT_TRUE(model.CommitName(1, "soprano"));
    EXPECT_EQ(model.NameOf(1), "Soprano") << "the other part's name";
    EXPECT_EQ(model.ProgramOf(1, 1), 52) << "and its voices' programs";
}

TEST_F(SystemManagerModelTest, HeightsOutsideTheirRangeAreRefusedAndASeventeenthTypeIsNotMade) {
    Open();
    EXPECT_FALSE(model.CommitHeight(0, 0));
    EXPECT_FALSE(model.CommitSpacing(0, 5001));
    ASSERT_TRUE(model.CommitSpacing(0, 180));
    EXPECT_EQ(model.SpacingOf(0), 180);
    const CStaffTypeTable types(model.StaffTypes());
    // Fill the table to its limit, so that a new height has no free entry. The added values start
    // at 1000 and cannot match the 999 committed below.
    for (int n = types.Count(); n < CStaffTypeTable::kMaxTypes; ++n) types.SetEntry(n, 5, 1000 + n, 0);
    types.SetCount(CStaffTypeTable::kMaxTypes);
    const int height = model.HeightOf(0);
    // The commit still returns true although the height stays as it was, so its result does not
    // tell whether the height changed.
    ASSERT_TRUE(model.CommitHeight(0, 999));
    EXPECT_EQ(model.HeightOf(0), height);
}

TEST_F(SystemManagerModelTest, InsertingBelowADrumPartGivesAPartOfTheFirstOtherTemplate) {
    Open(true);
    // This is a view of the model's own table: InsertPart sees the kind set through it, and the
    // inserted part is read back through the same object.
    const CStaffTable parts = model.PartStaves();
    parts.SetKind(1, 1);
    const CInstrumentTable instruments(model.Instruments());
    const int firstOther = instruments.FindFirstOfKind(0);
    const int added = model.InsertPart(1, true);
    ASSERT_EQ(added, 2);
    EXPECT_EQ(model.PartCount(), 4);
    EXPECT_EQ(parts.Kind(2), 0);
    for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(parts.Instrument(2, voice), firstOther);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(parts.PartNumber(i), i);
    // LoadIndex gives a part's position when the model was opened, or -1 for a part added since.
    // The old part 2 now stands at 3.
    EXPECT_EQ(model.LoadIndex(2), -1);
    EXPECT_EQ(model.LoadIndex(3), 2);
    EXPECT_EQ(model.Rows().size(), 4u);
    EXPECT_TRUE(model.ApplyFlag(kApplyVoices));

    EXPECT_EQ(model.InsertPart(-1, false), 0) << "no selection: at the top";
    EXPECT_EQ(model.LoadIndex(1), 0);
}

TEST_F(SystemManagerModelTest, InsertAndRemoveFollowThePartCount) {
    Open(true);
    while (model.PartCount() < kPartsOfScorePart) ASSERT_GE(model.InsertPart(0, true), 0);
    EXPECT_FALSE(model.CanInsert(0));
    EXPECT_EQ(model.InsertPart(0, true), -1);
    // The inserted parts are in no system: Remove deletes them at once.
    while (model.PartCount() > 3) ASSERT_TRUE(model.RemoveUnusedPart(1));
    // Inserting below part 0 put the new parts at index 1, so removing index 1 repeatedly has
    // brought the original part 1 back there.
    EXPECT_FALSE(model.RemoveUnusedPart(1)) << "a part the systems show";

    SystemManagerModel one;
    ASSERT_TRUE(GoToSystem(0, 0));
    one.Open(*doc->GetScore(), true);
    for (int part = 2; part >= 1; --part) {
        // Under the super system the part boxes are disabled, so the active system must be in
        // control before a part can be unticked.
        one.SetControlling(ControllingSystem::Active);
        one.TogglePart(part);
    }
    ASSERT_EQ(one.ApplyChanges(*host, false), ApplyResult::Applied);
    EXPECT_EQ(one.PartCount(), 1) << "All removes the parts no system shows";
    one.SetControlling(ControllingSystem::Super);
    EXPECT_FALSE(one.CanRemove(0));
}

// One answer of the host to the question about losing music, with the result it must lead to.
struct RemoveCase {
    LossAnswer answer;
    ApplyResult result;
    std::vector<int> staves;  // of both systems afterwards
};

TEST_F(SystemManagerModelTest, RemovingAUsedPartTakesItOutOfEverySystemFirst) {
    const RemoveCase cases[] = {
        {LossAnswer::Cancel, ApplyResult::NotApplied, {0, 1, 2}},
        {LossAnswer::NewScore, ApplyResult::NewScore, {0, 1, 2}},
        {LossAnswer::Apply, ApplyResult::Applied, {0, 2}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The Apply case changes the score, so each pass starts from the restored one.
        UndoAll();
        Open(true);
        model.SetScope(ApplyScope::System);
        host->answer = c.answer;
        host->asked = 0;
        EXPECT_FALSE(model.RemoveUnusedPart(1));
        EXPECT_EQ(model.RemoveUsedPart(*host, 1), c.result);
        EXPECT_EQ(host->asked, 1);
        // Both systems are checked because the removal reaches past the scope, which is set to
        // System.
        EXPECT_EQ(PartsOf(0, 0), c.staves);
        EXPECT_EQ(PartsOf(0, 1), c.staves);
        EXPECT_EQ(model.PartCount(), 3) << "the part stays in the table";
        EXPECT_EQ(model.Controlling(), ControllingSystem::Super) << "the modes come back";
        EXPECT_EQ(model.Scope(), ApplyScope::System);
        if (c.answer == LossAnswer::Cancel) {
            model.SetControlling(ControllingSystem::Active);
            EXPECT_TRUE(model.InSystem(1)) << "put back into the system";
        }
        if (c.answer != LossAnswer::Apply) continue;
        EXPECT_FALSE(model.Shown(1));
        ASSERT_TRUE(model.RemoveUnusedPart(1)) << "the second Remove deletes it";
        EXPECT_EQ(model.PartCount(), 2);
        // Deleting the part changed just the model's table; this writes it to the score, where the
        // old part 2 becomes part 1.
        ASSERT_EQ(model.ApplyChanges(*host, true), ApplyResult::Applied);
        EXPECT_EQ(PartCount(), 2);
        EXPECT_EQ(PartsOf(0, 0), (std::vector<int>{0, 1}));
    }
}

TEST_F(SystemManagerModelTest, TheApplyButtonsFollowTheEditsAndTheScope) {
    Open();
    model.SetApplyBox(kApplySpacing, true);
    EXPECT_TRUE(model.CanApply());
    EXPECT_TRUE(model.CanApplyToNew());
    model.SetScope(ApplyScope::System);
    EXPECT_FALSE(model.CanApplyToNew());
    model.SetScope(ApplyScope::ScorePart);
    // While a field is being edited, Apply is off even though the spacing box is still ticked.
    model.m_bEditing = true;
    EXPECT_FALSE(model.CanApply());
    model.m_bEditing = false;
    model.SetApplyBox(kApplyNames, true);
    EXPECT_TRUE(model.ApplyFlag(kApplyVoices)) << "names tick the voices along";
    model.SetScope(ApplyScope::System);
    EXPECT_FALSE(model.ApplyFlag(kApplyNames)) << "its box is disabled there";
    model.SetControlling(ControllingSystem::Super);
    EXPECT_FALSE(model.CanApplyToNew());
}

}  // namespace
}  // namespace lyr
