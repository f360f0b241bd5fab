/*
 * Tests merging the template tables into a score and renumbering the parts in the settings to
 * match. The settings start with two staves that refer to instruments and staff types by number;
 * the merge adds what the score lacks and rewrites those numbers in place. That is why each test
 * reads settings.parts again after the call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/setup/NewScoreSettings.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

class TemplateMergeTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        test::ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        score = std::make_unique<CEMFScore>(header, data);
        instruments().LoadBuiltin();
        const CStaffTable parts(settings.parts);
        parts.SetCount(2);
        parts.InitEntry(0, 0);
        parts.InitEntry(1, 1);
        // The instrument is set for the staff as a whole; the tests read it back for single
        // voices.
        parts.SetInstruments(0, 3);
        parts.SetInstruments(1, 0);
        parts.SetStaffType(1, 1);
        settings.staffTemplate = 1;
    }
    CInstrumentTable instruments() const { return CInstrumentTable(score->GetInstrumentTable()); }

    std::unique_ptr<CEMFScore> score;
    NewScoreSettings settings;
};

TEST_F(TemplateMergeTest, TheBuiltinTablesMergeAndThePartsTakeTheScoresIndices) {
    const int count = instruments().Count();
    EXPECT_EQ(score->MergeTemplateTables(settings), 1);
    // The score already holds the built-in instruments, so each one matches by name: nothing is
    // appended, and number 3 stays 3.
    EXPECT_EQ(instruments().Count(), count);
    const CStaffTable parts(settings.parts);
    EXPECT_EQ(parts.Instrument(0, 2), 3);
    const CStaffTypeTable types(score->GetStaffTypeTable());
    EXPECT_GT(types.Count(), 0);
    EXPECT_LT(parts.StaffType(1), types.Count());
}

TEST_F(TemplateMergeTest, AFullInstrumentTableLeavesTheNewInstrumentsAtZero) {
    instruments().SetCount(0);
    while (instruments().Add() >= 0) {
    }
    // Every entry is a "Piano" now: the built-in instruments of other names find no room.
    EXPECT_EQ(score->MergeTemplateTables(settings), 0);
    const CStaffTable parts(settings.parts);
    for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(parts.Instrument(0, voice), 0);
}

TEST_F(TemplateMergeTest, ACustomSizeGoesToTheFirstStaffType) {
    settings.staffTemplate = NewScoreSettings::kCustomSizeTemplate;
    settings.customSize = 77;
    score->MergeTemplateTables(settings);
    const CStaffTypeTable types(score->GetStaffTypeTable());
    ASSERT_GT(types.Count(), 0);
    // The type is looked up through staff 0 because the merge may have given it another number in
    // the score's table.
    EXPECT_EQ(types.Size(CStaffTable(settings.parts).StaffType(0)), 77);
}

}  // namespace
}  // namespace lyr
