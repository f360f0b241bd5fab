// The times of measures built through the store: where each position
// starts, when the measure ends and what its end word tells the event
// builder.

#include <gtest/gtest.h>

#include "tests/midi/playback/render/TimesFixture.h"

namespace lyr::test {
namespace {

class TimePositionsTest : public TimesFixture {
protected:
    void SetUp() override {
        TimesFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(1);
    }
};

TEST_F(TimePositionsTest, OneVoiceFollowsItsNotes) {
    Note(100, 132);
    Note(140, 133, kEighth, 0, kUp | kBeamed, 0x01);
    Note(170, 134, kEighth, 0, kUp | kBeamed, 0x10);
    Note(200, 132, kHalf);
    Barline(300);
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 96, 144, 192}));
    for (int stem : Stems()) EXPECT_EQ(LaneOf(stem), 0);
    EXPECT_EQ(EndValue(), 384);
    EXPECT_EQ(EndFlags(), 0u);
    EXPECT_EQ(SlotOf(Stems()[1]).flags & (kSlotBeamToNext | kSlotBeamFromPrevious), kSlotBeamToNext);
    EXPECT_EQ(SlotOf(Stems()[2]).flags & (kSlotBeamToNext | kSlotBeamFromPrevious), kSlotBeamFromPrevious);
}

// Beamed eighths and quarters over two halves: each voice keeps its lane.
TEST_F(TimePositionsTest, TwoVoicesKeepTheirLanes) {
    Note(100, 132, kEighth, 0, kUp | kBeamed, 0x01);
    Note(100, 128, kHalf, 0, kDown);
    Note(130, 133, kEighth, 0, kUp | kBeamed, 0x10);
    Note(160, 134);
    Note(200, 132);
    Note(200, 128, kHalf, 0, kDown);
    Barline(300);
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 48, 96, 192}));
    const std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 6u);
    for (int i : {2, 3, 4}) EXPECT_EQ(LaneOf(stems[i]), LaneOf(stems[0])) << i;
    EXPECT_EQ(LaneOf(stems[5]), LaneOf(stems[1]));
    EXPECT_NE(LaneOf(stems[0]), LaneOf(stems[1]));
    EXPECT_EQ(EndValue(), 384);
}

// A chord whose stems all stand in lanes silent until then starts when the
// first other lane ends: a third explicit voice after a half and a quarter.
TEST_F(TimePositionsTest, ANewVoiceStartsWhenTheFirstOtherLaneEnds) {
    Note(100, 134, kHalf);
    Note(100, 128, kQuarter, 0, kDown);
    Note(200, 131, kQuarter, 0, kDown);
    Barline(400);
    MakeExplicit({0, 1, 2});
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(LaneOf(Stems()[2]), 2);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 96}));
    EXPECT_EQ(EndValue(), 192);
}

// A grace note waits for its main chord: it is no neighbour of the chords
// around it. Before the beat it keeps no time of its own yet (the emission
// fits it); on the beat it takes its main chord's time, which starts after
// it, and the chords after keep theirs.
TEST_F(TimePositionsTest, GracePositionsAreLeftToTheirMainChord) {
    Note(100, 132);
    Note(200, 133);
    Grace(200, 135);
    Note(250, 134, kHalf);
    Barline(400);
    for (const bool beforeBeat : {true, false}) {
        Gather();
        ASSERT_EQ(work->positionCount, 4);
        ASSERT_NE(work->positions[1].grace, 0);
        ASSERT_EQ(Times(4, false, beforeBeat), 1);
        EXPECT_EQ(Starts(), beforeBeat ? (std::vector<int>{0, 0, 96, 192}) : (std::vector<int>{0, 96, 108, 192}));
        for (int stem : Stems()) EXPECT_EQ(LaneOf(stem), 0);
        EXPECT_EQ(EndValue(), 384);
    }
}

// The measure end word: the content's length with the flags that tell the
// event builder to take the time signature (30), the last measure's length
// (31) or to keep the notated signature after a multi-measure rest (29).
class MeasureEndTest;

struct EndCase {
    const char* name;
    int beats;
    bool lock;
    void (*music)(MeasureEndTest&);
    int value;
    std::uint32_t flags;
    bool wholeRest;  // the rest's duration carries bit 30 too
};

class MeasureEndTest : public TimePositionsTest, public testing::WithParamInterface<EndCase> {
public:
    using TimePositionsTest::MultiRest;
    using TimePositionsTest::Note;
    using TimePositionsTest::RepeatSign;
    using TimePositionsTest::Rest;
};

TEST_P(MeasureEndTest, TheWordTellsHowTheMeasureIsClosed) {
    const EndCase& c = GetParam();
    if (c.beats != 4) Time(20, c.beats, 4);
    Barline(300);
    c.music(*this);
    Gather(c.beats != 4 ? Find(tag::kSbeg) : 0);
    ASSERT_EQ(Times(4, c.lock), 1);
    EXPECT_EQ(EndValue(), c.value);
    EXPECT_EQ(EndFlags(), c.flags);
    if (work->positionCount > 0) {
        const WorkSlot& slot = work->positions[0].slots[0];
        EXPECT_EQ(HasTimeFlag(slot.duration, kTimeFollowsSignature), c.wholeRest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Measures, MeasureEndTest,
    testing::Values(
        EndCase{"WholeRestIn3", 3, false, [](MeasureEndTest& t) { t.Rest(150, 2); },
                288, kTimeFollowsSignature, true},
        EndCase{"MultiRest4", 4, true, [](MeasureEndTest& t) { t.MultiRest(150, 4); },
                1536, kTimeMeasureRest, false},
        EndCase{"Empty", 4, true, [](MeasureEndTest&) {}, 0, 0u, false},
        EndCase{"RepeatLast", 4, true,
                [](MeasureEndTest& t) { t.RepeatSign(150, 10); }, 0, kTimeRepeatLast,
                false},
        EndCase{"LockWithContent", 4, true,
                [](MeasureEndTest& t) {
                    for (int x : {100, 150, 200}) t.Note(x, 132);
                },
                288, kTimeFollowsSignature, false},
        EndCase{"NoLock", 4, false,
                [](MeasureEndTest& t) {
                    for (int x : {100, 150, 200}) t.Note(x, 132);
                },
                288, 0u, false},
        EndCase{"HalfRestAlone", 4, false, [](MeasureEndTest& t) { t.Rest(150, 3); },
                192, 0u, false}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
