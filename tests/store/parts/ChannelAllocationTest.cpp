/*
 * Pins down how free port and channel pairs are handed out, how EmfAssignMidiChannels spreads them
 * over voices that have notes, and how the voice usage tables are filled from staves with stems.
 * The allocator keeps its port, channel and step in the store between calls, so each call
 * continues the walk where the last one stopped and the order of calls in a test matters. Use
 * counts set through the fixture decide which pairs are passed over.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceUsage.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr {
namespace {

using namespace layout;

class ChannelAllocationTest : public test::VoiceFixture {
protected:
    // Port and channel start at -1, so a call that writes nothing shows up as an impossible pair.
    // The call must return 1 each time, even when no pair is free.
    std::vector<std::pair<int, int>> HandOut(int calls) {
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < calls; ++i) {
            int port = -1;
            int channel = -1;
            EXPECT_EQ(EmfNextFreeChannel(data, &port, &channel), 1);
            pairs.emplace_back(port, channel);
        }
        return pairs;
    }
    // Fits tests with one output device only, as it expects port 0 for each pair.
    std::vector<int> Channels(int calls) {
        std::vector<int> channels;
        for (auto [port, channel] : HandOut(calls)) {
            EXPECT_EQ(port, 0);
            channels.push_back(channel);
        }
        return channels;
    }
    // Fills 32 ports of 16 channels; a test then frees single pairs by setting their count back to
    // 0.
    void MarkAllUsed() {
        for (int port = 0; port < 32; ++port) {
            for (int channel = 0; channel < 16; ++channel) SetUseCount(port, channel, 1);
        }
    }
    std::pair<int, int> Pair(int scorePart, int part, int voice) {
        return {Field(scorePart, part, voice, voiceentry::kPort), Field(scorePart, part, voice, voiceentry::kChannel)};
    }
};

TEST_F(ChannelAllocationTest, FreeChannelsComeUpThenDownNeverTheDrumChannel) {
    // Fifteen channels going up, fourteen coming down and four going up again make 33. Channels 15
    // and 0 come once per turn. Handing out a pair does not count as using it, or 14 could not
    // come a second time.
    EXPECT_EQ(Channels(33), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 14, 13,
                                              12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4}));
}

TEST_F(ChannelAllocationTest, ChannelsInUseAreSkipped) {
    SetUseCount(0, 0, 1);
    SetUseCount(0, 1, 2);
    SetUseCount(0, 4, 1);
    // Channels 0, 1 and 4 are taken, and a count of 2 blocks a channel just as a count of 1 does.
    EXPECT_EQ(Channels(3), (std::vector<int>{2, 3, 5}));
}

TEST_F(ChannelAllocationTest, WithEverythingInUsePortZeroChannelZeroIsHandedOut) {
    MarkAllUsed();
    EXPECT_EQ(HandOut(2), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
    // The fallback also leaves the allocator itself standing at the start of the walk, heading
    // upwards.
    EXPECT_EQ(State()[midistate::kAllocPort], 0);
    EXPECT_EQ(State()[midistate::kAllocChannel], 0);
    EXPECT_EQ(fld::I16(State(), midistate::kAllocStep), 1);
}

TEST_F(ChannelAllocationTest, TwoFreePairsAlternateEvenNextToATurn) {
    // The walk passes channel 14 again right after turning at 15; it must not
    // hand out 14 twice while 3 is free.
    MarkAllUsed();
    SetUseCount(0, 3, 0);
    SetUseCount(0, 14, 0);
    // After 14 the walk turns at 15, passes 14 and goes down to 3; then it turns at 0, passes 3
    // and reaches 14 again.
    EXPECT_EQ(Channels(4), (std::vector<int>{3, 14, 3, 14}));
}

TEST_F(ChannelAllocationTest, OneFreePairIsHandedOutEveryTime) {
    MarkAllUsed();
    SetUseCount(0, 7, 0);
    EXPECT_EQ(Channels(3), (std::vector<int>{7, 7, 7}));
}

TEST_F(ChannelAllocationTest, APairTakenSinceTheLastCallIsPassedOver) {
    EXPECT_EQ(Channels(2), (std::vector<int>{0, 1}));  // the allocator now stands on channel 2
    SetUseCount(0, 2, 1);
    // The use count is looked at when the pair is handed out, not when the allocator moved onto
    // it, so a count set between two calls still takes effect.
    EXPECT_EQ(Channels(2), (std::vector<int>{3, 4}));
}

TEST_F(ChannelAllocationTest, SecondDeviceFollowsTheFirst) {
    SetOutDevs(0b11);
    auto pairs = HandOut(17);
    // One port offers 15 channels, so indices 0 to 14 belong to port 0 and index 15 is the first
    // pair of port 1.
    EXPECT_EQ(pairs[14], (std::pair{0, 15}));
    EXPECT_EQ(pairs[15], (std::pair{1, 0}));
    EXPECT_EQ(pairs[16], (std::pair{1, 1}));
}

TEST_F(ChannelAllocationTest, AssignGivesVoicesWithNotesChannelsInWalkOrder) {
    AddScoreParts(2, 2, {2});
    // Score part 0: part 0 has voices 0 and 1, part 1 voice 0; score part 1: part 1 voice 3.
    SetStaff(0, 0, 0, 0, {0, 1});
    SetStaff(0, 0, 1, 1, {0});
    SetStaff(1, 0, 0, 1, {3});
    Place(0, 0, 3, 0, 5);                    // no notes, not active: loses its pair
    Place(0, 1, 1, 0, 9);                    // drum channel: keeps it
    Place(0, 1, 2, 0, 0, /*active=*/true);   // active: keeps its pair
    SetUseCount(0, 0, 1);
    Place(1, 1, 3, 0, 6);                    // has notes but will be given a fresh pair
    ASSERT_EQ(EmfSetSoloMark(data, 0, 6), 1);

    ASSERT_EQ(EmfAssignMidiChannels(data), 1);

    // Channel 0 is in use, so the walk starts at 1 and serves score part, then part, then voice:
    // channels 1 and 2 for part 0, 3 for part 1, and 4 for voice 3 in the second score part, whose
    // old channel 6 is not reused.
    EXPECT_EQ(Pair(0, 0, 0), (std::pair{0, 1}));
    EXPECT_EQ(Pair(0, 0, 1), (std::pair{0, 2}));
    EXPECT_EQ(Pair(0, 1, 0), (std::pair{0, 3}));
    EXPECT_EQ(Pair(1, 1, 3), (std::pair{0, 4}));
    // An entry with 255 for port and channel has no pair.
    EXPECT_EQ(Pair(0, 0, 3), (std::pair{255, 255}));
    EXPECT_EQ(Pair(0, 0, 2), (std::pair{255, 255}));  // no notes
    EXPECT_EQ(Pair(0, 1, 1), (std::pair{0, 9}));
    EXPECT_EQ(Pair(0, 1, 2), (std::pair{0, 0}));
    // Assigning drops the solo mark set on channel 6 above.
    EXPECT_EQ(SoloMark(), (std::pair{255, 255}));
    EXPECT_EQ(UseCount(0, 0), 1);  // assigning does not make voices active
    EXPECT_EQ(UseCount(0, 1), 0);
}

TEST_F(ChannelAllocationTest, AssignOnlyServesPartsInUse) {
    AddScoreParts(1, 1, {2});
    SetStaff(0, 0, 0, 0, {0});
    SetStaff(0, 0, 1, 1, {0});  // part 1 is beyond the part count
    ASSERT_EQ(EmfAssignMidiChannels(data), 1);
    EXPECT_EQ(Pair(0, 0, 0), (std::pair{0, 0}));
    EXPECT_EQ(Pair(0, 1, 0), (std::pair{255, 255}));
}

TEST_F(ChannelAllocationTest, AssignWrapsThroughTheWalkWhenVoicesOutnumberChannels) {
    AddScoreParts(1, 20, {20});
    for (int s = 0; s < 20; ++s) SetStaff(0, 0, s, s, {0});
    ASSERT_EQ(EmfAssignMidiChannels(data), 1);
    std::vector<int> channels;
    for (int part = 0; part < 20; ++part) channels.push_back(Pair(0, part, 0).second);
    // Parts 0 to 14 take the 15 channels going up. Part 15 is the first to share, getting 14 after
    // the turn, and part 19 ends on 10.
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 14, 13, 12, 11, 10}));
}

TEST_F(ChannelAllocationTest, VoiceUsageMarksPartsOfStavesWithStems) {
    AddScoreParts(1, 3, {2, 1});
    SetStaff(0, 0, 0, 2, {1, 3});
    SetStaff(0, 0, 1, 0, {});
    SetStaff(0, 1, 0, 1, {0});
    VoiceUsageTable usage;
    usage[35][3] = 7;  // zeroed first
    ASSERT_EQ(EmfPartVoiceUsage(data, 3, 0, usage), 1);
    VoiceUsageTable expected{};
    // Indexed by part, then voice. The first system gives part 2 voices 1 and 3, the second gives
    // part 1 voice 0. The staff of part 0 has no stems and leaves no mark.
    expected[2][1] = expected[2][3] = expected[1][0] = 1;
    EXPECT_EQ(usage, expected);

    // Asks for the second system alone, so the marks left by the call before must be gone from the
    // table.
    ASSERT_EQ(EmfSystemVoiceUsage(data, 3, 0, 0, 1, usage), 1);
    VoiceUsageTable second{};
    second[1][0] = 1;
    EXPECT_EQ(usage, second);

    EXPECT_EQ(EmfPartVoiceUsage(data, 3, 1, usage), 0);        // no such score part
    EXPECT_EQ(EmfSystemVoiceUsage(data, 3, 0, 0, 2, usage), 0);
    EXPECT_EQ(EmfPartVoiceUsage(data, 4, 0, usage), 0);
    // The table has rows 0 to 35, so a single staff with part number 36 makes the whole call fail.
    SetStaff(0, 1, 0, 36, {0});
    EXPECT_EQ(EmfPartVoiceUsage(data, 3, 0, usage), 0);
}

}  // namespace
}  // namespace lyr
