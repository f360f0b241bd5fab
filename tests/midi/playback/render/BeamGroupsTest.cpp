// The beam chains of a measure and what the emission writes back into its
// stems: the beam counts each shows to its neighbours, flags where no beam
// is left, and the voice of its lane.

#include <gtest/gtest.h>

#include "midi/playback/render/BeamGroups.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class BeamGroupsTest : public EmissionFixture {
protected:
    static constexpr int kRight = 0x01;  // beam counts: towards the next stem
    static constexpr int kLeft = 0x10;   // towards the previous one

    // A beamed note of the code at x, showing beams to the given sides.
    void Beamed(int x, int code, int sides) { Note(x, 130, code, 0, rec::stem::kStemUp | kBeamed, sides); }
    int Beams(int stem) const { return Field(StemRecord(stem), rec::stem::kBeamCounts); }
    int Bits(int stem) const { return Field(StemRecord(stem), rec::stem::kStemBits) & 0x0F; }
    // The notes so far in one measure, collected and timed.
    std::unique_ptr<ScoreMidiWork> Measure() {
        Barline(100 * static_cast<int>(All(tag::kVrte).size()) + 150);
        return Timed(Find(tag::kSbeg));
    }
};

TEST_F(BeamGroupsTest, EachStemShowsTheBeamsItShares) {
    struct Case {
        const char* name;
        int first, second;        // duration codes
        int firstBeams, secondBeams;
    };
    const Case cases[] = {
        {"two eighths", kEighth, kEighth, 0x01, 0x10},
        {"sixteenth and eighth", kSixteenth, kEighth, 0x02, 0x10},
        {"eighth and sixteenth", kEighth, kSixteenth, 0x01, 0x20},
        {"two sixteenths", kSixteenth, kSixteenth, 0x02, 0x20},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Beamed(100, c.first, kRight);
        Beamed(200, c.second, kLeft);
        auto work = Measure();
        ASSERT_EQ(Emit(*work), 1);
        EXPECT_EQ(Beams(0), c.firstBeams) << c.name;
        EXPECT_EQ(Beams(1), c.secondBeams) << c.name;
    }
}

TEST_F(BeamGroupsTest, ChainsRunThroughRestsAndEndAtAnUnbeamedNote) {
    Beamed(100, kEighth, kRight);
    Rest(200, kEighth);
    Beamed(300, kEighth, kLeft);
    Note(400, 130, kEighth, 0, rec::stem::kStemUp);
    Beamed(500, kEighth, kRight);
    Beamed(600, kEighth, kLeft);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    const auto slot = [&](int position) -> const WorkSlot& { return work->positions[position].slots[0]; };
    ASSERT_NE(slot(0).beamGroup, 0);
    EXPECT_EQ(slot(2).beamGroup, slot(0).beamGroup);
    EXPECT_EQ(slot(0).beamIndex, 2) << "the first member counts the chain";
    EXPECT_EQ(slot(2).beamIndex, 1);
    EXPECT_EQ(slot(2).beamFirst, 0);
    EXPECT_EQ(slot(3).beamGroup, 0) << "an unbeamed note";
    ASSERT_NE(slot(4).beamGroup, 0);
    EXPECT_NE(slot(4).beamGroup, slot(0).beamGroup) << "a chain of its own";
    EXPECT_EQ(slot(5).beamFirst, 4);
    EXPECT_EQ(Beams(0), 0x01);
    EXPECT_EQ(Beams(2), 0x10);
    // The unbeamed eighth shows its flag.
    EXPECT_EQ(Beams(3), 0);
    EXPECT_EQ(Bits(3), rec::stem::kStemUp | rec::stem::kOwnFlags);
}

TEST_F(BeamGroupsTest, StemsTakeTheVoiceOfTheirLane) {
    Note(100, 130, kQuarter, 0, kDown);
    Note(100, 136, kQuarter, 0, kUp);
    Note(100, 140, kQuarter, 0, kUp);
    ASSERT_EQ(All(tag::kStem).size(), 3u) << "one chord of three stems";
    SetField(Record(StemRecord(2)), rec::stem::kVoice, rec::stem::kExplicitVoice | 3);
    SetField(Record(StemRecord(1)), rec::stem::kVoice, 2);
    auto work = Measure();
    const WorkPosition& chord = work->positions[0];
    ASSERT_EQ(chord.slots[3].stem, StemRecord(2)) << "the explicit voice's lane";
    ASSERT_EQ(Emit(*work), 1);

    for (int lane : {0, 1, 3}) {
        const int voice = lane | (lane == 3 ? rec::stem::kExplicitVoice : 0);
        EXPECT_EQ(Field(chord.slots[static_cast<std::size_t>(lane)].stem, rec::stem::kVoice), voice) << "lane " << lane;
    }
}

}  // namespace
}  // namespace lyr::test
