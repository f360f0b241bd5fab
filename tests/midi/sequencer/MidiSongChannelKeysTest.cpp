// The song's free channel keys: which port/channel keys of the enabled output
// ports no track uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "midi/sequencer/MidiSong.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// Checks which port/channel keys the song reports as free for a given output mask and set of track
// routes. Each test sets the mask in the hooks, marks channels of the song's tracks as used, and
// compares FreeKeys with lists built by PortKeys. A key is port * 16 + channel, and the lists run
// in ascending order, port by port. The hooks stay installed for the whole life of a test, because
// the song asks them for the mask and the slot count.
class ChannelKeyHooks : public RecordingMidiHooks {
public:
    std::uint32_t outputMask = 1;
    std::uint32_t OutputDeviceMask() override { return outputMask; }
};

class FreeChannelKeysTest : public ::testing::Test {
protected:
    ~FreeChannelKeysTest() override { song.Clear(); }

    CMidiTrack& AddTrack(int n) { return AddSongTrack(song, n); }
    // Channel c of the track holds `count` counted objects, `flagged` of them flagged.
    static void UseChannel(CMidiTrack& track, int c, int count, int flagged, std::uint16_t route) {
        for (int i = 0; i < count; ++i) track.m_channelUse.AddCount(c);
        for (int i = 0; i < flagged; ++i) track.m_channelUse.AddFlagged(c);
        track.m_awRoutes[static_cast<std::size_t>(c)] = route;
    }
    // The default of 600 exceeds the 480 keys that 32 ports of 15 channels can give, so it does
    // not cut a result. Capacity 0 still gets one element of storage, while the call itself
    // receives the 0.
    std::vector<std::uint16_t> FreeKeys(std::int32_t capacity = 600) const {
        std::vector<std::uint16_t> keys(static_cast<std::size_t>(capacity > 0 ? capacity : 1), 0xFFFF);
        const std::int32_t count = song.FindFreeChannelKeys(keys.data(), capacity);
        keys.resize(static_cast<std::size_t>(count));
        return keys;
    }
    // `taken` holds channel numbers within this one port. Port 2, channel 3 gives 2 << 4 | 3 = 35.
    static std::vector<std::uint16_t> PortKeys(int port, std::vector<int> taken) {
        std::vector<std::uint16_t> keys;
        for (int c = 0; c < 16; ++c)
            if (c != 9 && std::find(taken.begin(), taken.end(), c) == taken.end())
                keys.push_back(static_cast<std::uint16_t>(port << 4 | c));
        return keys;
    }

    ChannelKeyHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMidiSong song;
};

TEST_F(FreeChannelKeysTest, EnabledPortsInOrderWithoutTheDrumChannel) {
    EXPECT_EQ(FreeKeys(), PortKeys(0, {}));

    hooks.outputMask = 0x80000005u;  // ports 0, 2 and 31
    std::vector<std::uint16_t> expected = PortKeys(0, {});
    for (int port : {2, 31}) {
        const std::vector<std::uint16_t> more = PortKeys(port, {});
        expected.insert(expected.end(), more.begin(), more.end());
    }
    EXPECT_EQ(FreeKeys(), expected);

    hooks.outputMask = 0;
    EXPECT_TRUE(FreeKeys().empty());
}

TEST_F(FreeChannelKeysTest, ChannelsTheTracksUseAreTaken) {
    hooks.outputMask = 3;  // ports 0 and 1
    CMidiTrack& first = AddTrack(1);
    UseChannel(first, 0, 2, 0, 0x13);      // used: port 1 channel 3
    UseChannel(first, 1, 2, 2, 0x04);      // only flagged objects: not taken
    UseChannel(first, 2, 1, 0, 0x7F0 | 5);  // port 127: outside the ports, ignored
    CMidiTrack& second = AddTrack(4);
    UseChannel(second, 5, 1, 0, 0x00);  // used: port 0 channel 0

    // What is taken is the route, not the channel's index in its track: channel 5 of the second
    // track takes key 0x00, and channel 0 of the first takes 0x13.
    std::vector<std::uint16_t> expected = PortKeys(0, {0});
    const std::vector<std::uint16_t> port1 = PortKeys(1, {3});
    expected.insert(expected.end(), port1.begin(), port1.end());
    EXPECT_EQ(FreeKeys(), expected);
}

TEST_F(FreeChannelKeysTest, AScoreRenderedTrackHoldsTheRoutesOfItsColourSlots) {
    hooks.m_nColorSlots = 2;
    CMidiTrack& track = AddTrack(0);
    // With this flag the routes of slots 0 and 1 are taken although the track has no counted
    // objects at all.
    track.m_wFlags |= CMidiTrack::kFromScore;
    track.m_awRoutes[0] = 0x01;
    track.m_awRoutes[1] = 0x02;
    track.m_awRoutes[2] = 0x03;  // beyond the slot count
    EXPECT_EQ(FreeKeys(), PortKeys(0, {1, 2}));

    // The slot count bounds an ordinary track's channels too.
    track.m_wFlags = 0;
    // Routes 0x01 and 0x02 are still set from above, but without the flag and without counted
    // objects they are free again. Channel 3 has an object, yet lies past the two slots, so 0x07
    // stays free.
    UseChannel(track, 3, 1, 0, 0x07);
    EXPECT_EQ(FreeKeys(), PortKeys(0, {}));
}

TEST_F(FreeChannelKeysTest, StopsAtTheCapacity) {
    EXPECT_EQ(FreeKeys(3), (std::vector<std::uint16_t>{0, 1, 2}));
    // The tenth key is 10, not 9: the skipped drum channel uses up no capacity.
    EXPECT_EQ(FreeKeys(10), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_TRUE(FreeKeys(0).empty());
}

}  // namespace
}  // namespace lyr::test
