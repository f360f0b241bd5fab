// Which track's keyboard a piano roll draws: track k, track 0 in a
// single-track (format 0) song, none past the last track or while the view
// shows no keyboard; named in the naming system of the view's channel.

#include <gtest/gtest.h>

#include <vector>

#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/items/KeyBoardSeam.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr::test {
namespace {

class RecordingKeyBoard : public KeyBoardSeam {
public:
    struct Call {
        const CMidiTrack* track;
        int row;
    };
    std::int32_t DrawKeyboard(const CMidiTrack* track, MidiView& /*view*/, CCoordMap& /*dc*/,
                              CMidItemList* /*items*/, const RECT& /*clip*/, const std::array<RECT, 4>& /*extents*/,
                              int namingRow) override {
        calls.push_back({track, namingRow});
        return 7;
    }
    std::vector<Call> calls;
};

class TrackKeyboardTest : public ::testing::Test {
protected:
    TrackKeyboardTest() {
        for (const int n : {0, 1, 3}) AddSongTrack(song, n);
        // Slot 2 of track 3 routes to MIDI channel 10, a drum channel of system 5.
        song.GetTrack(3)->m_awRoutes[1] = 0x009;
        hooks.m_sets[{0, 0}] = MidiInstrumentSet{3, 5, 1u << 9};
    }
    ~TrackKeyboardTest() override { song.Clear(); }
    std::int32_t Draw(int number) {
        return song.DrawTrackKeyboard(number, view, *map, &view.m_items, RECT{0, 0, 100, 100}, extents);
    }

    CMidiSong song;
    SongDocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    RecordingKeyBoard keyboard;
    ScopedKeyBoardSeam seam{&keyboard};
    FakeMidiView view;
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    std::array<RECT, 4> extents{};
};

TEST_F(TrackKeyboardTest, ASingleTrackSongDrawsTrackZerosKeyboard) {
    song.m_header.m_wFormat = 1;
    EXPECT_EQ(Draw(3), 7);
    song.m_header.m_wFormat = 0;
    EXPECT_EQ(Draw(3), 7);
    ASSERT_EQ(keyboard.calls.size(), 2u);
    EXPECT_EQ(keyboard.calls[0].track, song.GetTrack(3));
    EXPECT_EQ(keyboard.calls[1].track, song.GetTrack(0));
}

TEST_F(TrackKeyboardTest, NoKeyboardForMissingTracksOrAViewWithout) {
    song.m_header.m_wFormat = 1;
    for (const int number : {2, 4, 127, -1}) EXPECT_EQ(Draw(number), 0) << number;
    view.m_noKeyboard = true;
    EXPECT_EQ(Draw(1), 0);
    EXPECT_TRUE(keyboard.calls.empty());
}

TEST_F(TrackKeyboardTest, TheKeysAreNamedInTheSystemOfTheViewsChannel) {
    song.m_header.m_wFormat = 1;
    view.m_channelSlot = 2;
    Draw(3);
    view.m_channelSlot = 1;
    Draw(3);
    // A channel entry naming no set of the port: the first system.
    hooks.m_channelEntries[0].instrumentSet = -1;
    Draw(3);
    ASSERT_EQ(keyboard.calls.size(), 3u);
    EXPECT_EQ(keyboard.calls[0].row, 5);
    EXPECT_EQ(keyboard.calls[1].row, 3);
    EXPECT_EQ(keyboard.calls[2].row, 0);
}

}  // namespace
}  // namespace lyr::test
