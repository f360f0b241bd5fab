// The key column of a note and of a key pressure in the event list: the
// key's name in the naming system the track uses for the event's channel.

#include <gtest/gtest.h>

#include <string>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// A port whose instrument set names instruments in system 3 and drums (on
// MIDI channel 10) in system 5, which names keys 35 to 81.
class DrumNameHooks : public RecordingMidiHooks {
public:
    int GetDrumNameText(std::string& text, int /*capacity*/, int row, int key) override {
        text = row == 5 && key == 36 ? "Bass Drum 1" : row == 5 && key == 38 ? "Acoustic Snare" : "";
        return static_cast<int>(text.size());
    }
};

class KeyNameColumnTest : public ::testing::Test {
protected:
    KeyNameColumnTest() {
        track.m_nNumber = 1;
        hooks.m_tracks[1] = &track;
        hooks.m_sets[{0, 0}] = MidiInstrumentSet{3, 5, 1u << 9};
        hooks.m_systems[5] = MidiNamingSystem{47, 22301, 1, 35, true};
        track.m_awRoutes[0] = 0x000;  // slot 0: MIDI channel 1
        track.m_awRoutes[1] = 0x009;  // slot 1: MIDI channel 10, the drums
    }
    // The P1 text of a note (or, with `pressure`, a key pressure) of the key.
    std::string P1(std::uint8_t key, std::uint8_t slot, bool pressure = false, bool inTrack = true) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = key;
        CPolyPressureEvent keyPressure;
        keyPressure.SetKey(key);
        CChannelEvent& event = pressure ? static_cast<CChannelEvent&>(keyPressure) : note;
        event.m_byChannel = slot;
        event.m_byTrack = inTrack ? 1 : 127;
        std::string text;
        event.GetColumnText(text, 4);
        return text;
    }

    DrumNameHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMidiTrack track;
};

TEST_F(KeyNameColumnTest, NotesAndKeyPressuresShowTheKeysName) {
    EXPECT_EQ(P1(60, 0), "C-5");
    EXPECT_EQ(P1(61, 0), "C#-5");
    EXPECT_EQ(P1(36, 1), "Bass Drum 1");
    EXPECT_EQ(P1(38, 1, true), "Acoustic Snare");
    EXPECT_EQ(P1(62, 0, true), "D-5");
    // A key the drum set does not name keeps its note name.
    EXPECT_EQ(P1(30, 1), "F#-2");
    // A system that numbers its keys.
    hooks.m_systems[3].blankUnnamed = false;
    EXPECT_EQ(P1(48, 0), " 48");
}

TEST_F(KeyNameColumnTest, WithoutTrackOrInstrumentSetTheFirstSystemNames) {
    hooks.m_systems[0].blankUnnamed = false;
    EXPECT_EQ(P1(36, 1, false, false), " 36");
    // The channel entry names a set the port does not have.
    hooks.m_channelEntries[0x009].instrumentSet = -1;
    EXPECT_EQ(P1(36, 1), " 36");
}

}  // namespace
}  // namespace lyr::test
