/*
 * Checks the endless walk over port and channel pairs: channels rise, skip 9, carry on into the
 * next port, and turn at both ends of the enabled ports. The position lives wholly in the
 * OutputChannel value that each step takes and returns, while the number of ports comes from a
 * device mask shared by all callers. The fixture therefore saves that mask before each test and
 * puts it back afterwards.
 */
#include "store/parts/OutputChannels.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <utility>
#include <vector>

namespace lyr {
namespace {

class OutputChannelsTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = GetOutDevs(); }
    void TearDown() override { SetOutDevs(m_saved); }

    // Each pair is recorded before stepping, so the first element is the start of the walk.
    static std::vector<std::pair<int, int>> Walk(int steps) {
        std::vector<std::pair<int, int>> pairs;
        OutputChannel at = FirstOutputChannel();
        for (int i = 0; i < steps; ++i) {
            pairs.emplace_back(at.port, at.channel);
            at = NextOutputChannel(at);
        }
        return pairs;
    }

private:
    std::uint8_t m_saved = 1;
};

TEST_F(OutputChannelsTest, OneDeviceRunsUpAndDownWithoutTheDrumChannel) {
    SetOutDevs(1);
    std::vector<int> channels;
    for (auto [port, channel] : Walk(31)) {
        EXPECT_EQ(port, 0);
        channels.push_back(channel);
    }
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 14,
                                          13, 12, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
}

TEST_F(OutputChannelsTest, SeveralDevicesChainTheirPortsAndTurnAtTheEnds) {
    // Ports are numbered by how many bits are set, not by where they stand, so bits 1 and 3 do not
    // give ports 1 and 3.
    SetOutDevs(0b1010);  // two enabled devices: ports 0 and 1
    EXPECT_EQ(OutputPortCount(), 2);
    struct Case {
        OutputChannel from;
        OutputChannel to;
    };
    const Case cases[] = {
        {{0, 15, 1}, {1, 0, 1}},    // on to the next port
        {{1, 8, 1}, {1, 10, 1}},    // over the drum channel
        {{1, 15, 1}, {1, 14, -1}},  // turns after the last port
        {{1, 0, -1}, {0, 15, -1}},  // down into the port below
        {{0, 10, -1}, {0, 8, -1}},
        {{0, 0, -1}, {0, 1, 1}},    // turns at port 0
        {{5, 3, 1}, {1, 4, 1}},     // a port beyond the enabled ones is brought back
    };
    for (const Case& c : cases) {
        const OutputChannel next = NextOutputChannel(c.from);
        EXPECT_EQ(next.port, c.to.port) << c.from.port << "/" << c.from.channel;
        EXPECT_EQ(next.channel, c.to.channel) << c.from.port << "/" << c.from.channel;
        EXPECT_EQ(next.step, c.to.step) << c.from.port << "/" << c.from.channel;
    }
}

TEST_F(OutputChannelsTest, OneRoundPassesEveryPairAndEndsWhereItStarted) {
    // An empty mask still counts as one port.
    for (std::uint8_t mask : {std::uint8_t{1}, std::uint8_t{0b111}, std::uint8_t{0}}) {
        SetOutDevs(mask);
        const int ports = OutputPortCount();
        EXPECT_EQ(ports, mask == 0 ? 1 : std::popcount(mask));
        std::set<std::pair<int, int>> seen;
        OutputChannel at{0, 5, 1};
        // One round takes 28 steps with one port, twice its 15 channels less the two ends that are
        // passed once each, and 88 steps with three ports.
        for (int i = 0; i < OutputWalkLength(); ++i) {
            at = NextOutputChannel(at);
            EXPECT_NE(at.channel, 9);
            seen.emplace(at.port, at.channel);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(15 * ports));
        EXPECT_EQ(at.port, 0);
        EXPECT_EQ(at.channel, 5);
        EXPECT_EQ(at.step, 1);
    }
}

// Reads the mask as it stands, so it relies on the fixture above restoring it.
TEST(OutDevsTest, DefaultsToTheFirstDevice) { EXPECT_EQ(GetOutDevs(), 1); }

}  // namespace
}  // namespace lyr
