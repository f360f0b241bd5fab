#pragma once
// A MIDI document whose timer-module words are kept for the test to read,
// with two output slots (the synthesizer and one more) and its song built
// track by track.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {

class WordKeepingMidDoc : public CMidDoc {
public:
    void TimerMidiMessage(std::uint32_t message, std::uint32_t argument) override {
        words.push_back(message);
        arguments.push_back(argument);
    }
    // The words kept since the last call.
    std::vector<std::uint32_t> Take() {
        std::vector<std::uint32_t> taken;
        taken.swap(words);
        arguments.clear();
        return taken;
    }
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> arguments;
};

class TwoOutputSeams : public MidiDocumentSeams {
public:
    std::vector<std::string> OutputDevices() override { return {"Second output"}; }
    std::vector<std::string> InputDevices() override { return {"Keyboard", "Pads"}; }
    void ConsoleUpdateRows(int key, int first, int last) override {
        rows.push_back(std::to_string(key) + ":" + std::to_string(first) + "-" + std::to_string(last));
    }
    std::vector<std::string> rows;
};

class ChannelTableFixture : public ::testing::Test {
public:
    void SetUp() override {
        doc = std::make_unique<WordKeepingMidDoc>();
        doc->MakeCurrent();
        doc->Transport().Player().m_dwOutputMask = 1;
    }
    void TearDown() override { doc.reset(); }

    CMidiTrack& AddTrack(int n) { return AddSongTrack(doc->m_Song, n); }
    // A note in the slot makes the slot used (and settles its key).
    void AddNote(CMidiTrack& track, std::uint8_t slot, std::int32_t tick = 0) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = 60;
        note.m_byChannel = slot;
        note.SetVelocity(90);
        note.SetAbsTime(tick);
        note.InsertIntoTrack(track, true, false, kEndNode, false, false);
    }
    MidiChannelEntry& Entry(int key) { return doc->m_Channels[static_cast<std::size_t>(key)]; }

    TwoOutputSeams seams;
    ScopedMidiDocumentSeams install{&seams};
    std::unique_ptr<WordKeepingMidDoc> doc;
};

// A channel word: status with channel, data bytes, port in bits 24 to 30.
inline std::uint32_t Word(int port, int status, int first, int second = 0) {
    return static_cast<std::uint32_t>(port) << 24 | static_cast<std::uint32_t>(second) << 16 |
           static_cast<std::uint32_t>(first) << 8 | static_cast<std::uint32_t>(status);
}

inline std::uint32_t FlagsWord(int key, int flags) {
    return 0x81000000u | static_cast<std::uint32_t>(key) << 12 | static_cast<std::uint32_t>(flags);
}

}  // namespace lyr::test
