// Grace notes leading a measure, before the beat, sound at the end of the
// measure before, cutting its last note: in a full rendering and whichever
// of the two measures an edit renders again, also over a system break.

#include <gtest/gtest.h>

#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/StaffRender.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

class GraceLeadInTest : public DriverFixture, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr int kE4 = 128;
    static constexpr int kG4 = 130;
    static constexpr int kD5 = 134;
    static constexpr int kE5 = 135;

    // A whole E4, then D5 and E5 grace eighths leading a measure of a
    // quarter G4 (on the next system when `breakBetween`). The opening
    // records of both measures, each on its row-0 staff.
    struct Openings {
        int first, second;
    };
    Openings Music(bool breakBetween) {
        if (breakBetween) AddSystem();
        EXPECT_TRUE(On(0, 0, 0));
        Note(100, kE4, kWhole);
        const int barline = Barline(500);
        if (breakBetween) {
            EXPECT_TRUE(On(0, 1, 0));
        }
        const int x = breakBetween ? 300 : 700;
        Note(x, kG4);
        Grace(x - 50, kD5);
        Grace(x - 30, kE5);
        Barline(x + 200);
        return {Find(tag::kSbeg), breakBetween ? Find(tag::kSbeg) : barline};
    }
    // Each grace a quarter of its eighth, the run ending with the first
    // measure and cutting its note.
    static std::vector<Sounding> Played() { return {{64, 0, 360}, {74, 360, 372}, {76, 372, 384}, {67, 384, 480}}; }

    int RenderMeasure(int system, int opening) {
        EXPECT_TRUE(On(0, system, 0));
        return ScoreMidi_RenderStaffFrom(header, data, kEditRow, opening, nullptr, 0);
    }
};

TEST_P(GraceLeadInTest, ARunLeadingAMeasurePlaysAtTheEndOfTheMeasureBefore) {
    const bool breakBetween = GetParam();
    const Openings at = Music(breakBetween);
    const int secondSystem = breakBetween ? 1 : 0;

    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    EXPECT_EQ(Notes(), Played()) << "rebuilt";
    // The grace chords keep their times in the measure they sound in.
    ASSERT_TRUE(On(0, secondSystem, 0));
    EXPECT_EQ(Field(Find(tag::kGrcn, 0), rec::vrte::kTime), 360);
    EXPECT_EQ(Field(Find(tag::kGrcn, 1), rec::vrte::kTime), 372);

    ASSERT_EQ(RenderMeasure(secondSystem, at.second), 1);
    EXPECT_EQ(Notes(), Played()) << "the second measure rendered again";
    ASSERT_EQ(RenderMeasure(0, at.first), 1);
    EXPECT_EQ(Notes(), Played()) << "the first measure rendered again";
    ASSERT_EQ(ScoreMidi_RenderStaff(header, data, kEditRow, 0, secondSystem, 0, 0, false), 1);
    EXPECT_EQ(Notes(), Played()) << "the second measure's staff rendered again";

    // The run goes: the second measure rendered again takes it out of the first.
    ASSERT_TRUE(On(0, secondSystem, 0));
    const int run = Find(tag::kGrcn, 0);
    CursorRow(data, kEditRow).SetCurrentRecord(run);
    ASSERT_NE(EmfDeleteRecordBytes(data, kEditRow, Find(tag::kVrte, breakBetween ? 0 : 1) - run), nullptr);
    ASSERT_EQ(Find(tag::kGrcn), -1);
    ASSERT_EQ(RenderMeasure(secondSystem, at.second), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{64, 0, 384}, {67, 384, 480}})) << "without the run";
}

// On the beat the run plays in its own measure, the note after it shorter.
TEST_P(GraceLeadInTest, OnTheBeatTheRunStaysInItsMeasure) {
    Music(GetParam());
    ScoreMidi_State().graceBeforeBeat = false;
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{64, 0, 384}, {74, 384, 396}, {76, 396, 408}, {67, 408, 480}}));
}

INSTANTIATE_TEST_SUITE_P(Breaks, GraceLeadInTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OverASystemBreak" : "OverABarline");
                         });

}  // namespace
}  // namespace lyr::test
