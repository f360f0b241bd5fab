// The layout plan of a converted score: staff height, measures per system,
// systems per page, gaps and barlines from the song's size and the
// density chosen; the staff limit and the page-count question.

#include <gtest/gtest.h>

#include "midi/playback/convert/LayoutPlan.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

struct Plan {
    int result = 0;
    int height = 0, perSystem = 0, perPage = 0, pages = 0, lastPage = 0, staffGap = 0, systemGap = 0, staves = 0;
    std::vector<int> barlines;
    bool operator==(const Plan&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Plan& plan) {
    out << "result " << plan.result << " h " << plan.height << " mps " << plan.perSystem << " spp " << plan.perPage
        << " pages " << plan.pages << " last " << plan.lastPage << " gaps " << plan.staffGap << '/'
        << plan.systemGap << " staves " << plan.staves;
    return out;
}

struct Request {
    int tracks;
    int measures;
    int divisor = 16;
    int perSystem = 0;  // 0 Auto
    int perPage = 0;    // 0 Auto
    bool singleTrack = false;
    bool byChannel = false;
    std::uint32_t mask = 0x1;
};

Plan PlanFor(const Request& request) {
    MidiToScoreState state(request.measures);
    ScopedConversionState current(state);
    state.onsetDivisor = request.divisor;
    state.measuresPerSystem = request.perSystem;
    state.systemsPerPage = request.perPage;
    state.singleTrack = request.singleTrack ? 1 : 0;
    state.byMidiChannel = request.byChannel ? 1 : 0;
    Plan plan;
    plan.result = MidiToScore_PlanLayout(request.tracks, request.mask);
    plan.height = state.staffHeight;
    plan.perSystem = state.measuresPerSystem;
    plan.perPage = state.systemsPerPage;
    plan.pages = state.pageCount;
    plan.lastPage = state.systemsOnLastPage;
    plan.staffGap = state.staffGap;
    plan.systemGap = state.systemGap;
    plan.staves = state.staffCount;
    plan.barlines = state.barlines;
    return plan;
}

TEST(LayoutPlanTest, AutomaticDensityFollowsTheSongsSize) {
    RecordingMessageSink sink;
    ScopedMessageSink install(&sink);
    // Two staves of 100 measures: height 40 + 16 + 16, 4 - 1 measures a
    // system, 1 + trunc(2412 / 504 + 0.1) systems a page; the system gap
    // brought back to 1.8 staff gaps.
    EXPECT_EQ(PlanFor({3, 100}), (Plan{1, 72, 3, 5, 7, 4, 162, 291, 2, {100, 883, 1666, 2449}}));
    // Coarse onsets (1/32 and the 1/32 and 1/8 triplets) give one measure less a system.
    for (int divisor : {32, 64, 96}) EXPECT_EQ(PlanFor({3, 100, divisor}).perSystem, 2) << divisor;
    EXPECT_EQ(PlanFor({3, 100, 8}).perSystem, 3);
    // A long song of many staves keeps the small staff.
    const Plan big = PlanFor({21, 300});
    EXPECT_EQ(big.height, 40);
    EXPECT_EQ(big.perSystem, 4);
    EXPECT_EQ(big.perPage, 1);
    EXPECT_EQ(big.pages, 75);
    EXPECT_EQ(big.result, -1);  // 75 pages: the question, answered OK
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages().front().buttons, MsgButtons::OkCancel);
}

TEST(LayoutPlanTest, StavesComeFromTracksOrChannels) {
    RecordingMessageSink sink;
    ScopedMessageSink install(&sink);
    const struct {
        const char* name;
        Request request;
        int result;
        int staves;
    } cases[] = {
        {"32 tracks: 31 staves", {32, 10}, 1, 31},
        {"a single track", {1, 10, 16, 0, 0, true}, 1, 1},
        {"a single track by channel: the drums left out", {1, 10, 16, 0, 0, true, true, 0x203}, 1, 2},
    };
    for (const auto& c : cases) {
        const Plan plan = PlanFor(c.request);
        EXPECT_EQ(plan.result, c.result) << c.name;
        EXPECT_EQ(plan.staves, c.staves) << c.name;
    }
    EXPECT_TRUE(sink.Messages().empty());
    // 33 tracks are refused with a message.
    EXPECT_EQ(PlanFor({33, 10}).result, 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "This version takes only 32-track files");
    EXPECT_EQ(sink.Messages()[0].caption, "Too many tracks");
}

TEST(LayoutPlanTest, MoreThanSixtyFourPagesAreAskedAbout) {
    RecordingMessageSink sink;
    ScopedMessageSink install(&sink);
    // One measure a system, one system a page.
    EXPECT_EQ(PlanFor({2, 64, 16, 1, 1}).result, 1);
    EXPECT_TRUE(sink.Messages().empty());
    sink.Answer(MsgAnswer::Ok);
    EXPECT_EQ(PlanFor({2, 65, 16, 1, 1}).result, -1);  // the options again
    sink.Answer(MsgAnswer::Cancel);
    EXPECT_EQ(PlanFor({2, 65, 16, 1, 1}).result, 0);
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "This layout forces more than 64 pages. \nTry to change the density.");
}

TEST(LayoutPlanTest, ChosenDensity) {
    RecordingMessageSink sink;
    ScopedMessageSink install(&sink);
    // Systems per page chosen, measures per system Auto: 3 (2 for coarse
    // onsets); the staff height from the page: trunc(2700 / (3 + 4 + 4) + 0.5)
    // = 245, at most 72.
    const Plan chosen = PlanFor({3, 100, 16, 0, 2});
    EXPECT_EQ(chosen.perSystem, 3);
    EXPECT_EQ(chosen.perPage, 2);
    EXPECT_EQ(chosen.height, 72);
    EXPECT_EQ(chosen.pages, 17);
    EXPECT_EQ(chosen.lastPage, 2);
    EXPECT_EQ(PlanFor({3, 100, 32, 0, 2}).perSystem, 2);
    // Six systems of 8 staves: trunc(2700 / 147 + 0.5) = 18, rounded down
    // to a multiple of 8.
    EXPECT_EQ(PlanFor({9, 100, 16, 0, 6}).height, 16);
    // Measures per system chosen: systems per page planned.
    const Plan planned = PlanFor({3, 100, 16, 5, 0});
    EXPECT_EQ(planned.perSystem, 5);
    EXPECT_EQ(planned.barlines, (std::vector<int>{100, 570, 1040, 1510, 1980, 2449}));
}

TEST(LayoutPlanTest, TheTitleTakesItsRoomFromTheGaps) {
    EXPECT_EQ(TitleTightening(5, 2), 23);  // ceil(200 / 9)
    EXPECT_EQ(TitleTightening(1, 2), 200);
    EXPECT_EQ(TitleTightening(1, 1), 0);  // one staff on one system: nothing to divide
    EXPECT_EQ(TitleTightening(0, 3), 0);
}

}  // namespace
}  // namespace lyr::test
