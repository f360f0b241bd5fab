#pragma once
// A song as the current document, read from and written to Standard MIDI
// File bytes, with its tracks' events as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiRecordWriter.h"
#include "midi/sequencer/MidiSong.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

// "tick record-bytes" of an event, the record as it is written on its own
// (status always written); "tick EOT" for an End of Track.
inline std::string Describe(const CMidiEvent& event) {
    const std::int32_t tick = event.GetAbsTime();
    if (event.IsEndOfTrackMeta()) return std::to_string(tick) + " EOT";
    MidiChunkFile file;
    MidiRecordWriter out(file, tick);
    if (!event.WriteData(out, 0, 1)) return std::to_string(tick) + " unwritable";
    return std::to_string(tick) + " " + Hex(Bytes(file.Bytes().begin(), file.Bytes().end()), 1);
}

inline std::vector<std::string> Describe(const CMidiTrack& track) {
    std::vector<std::string> events;
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) events.push_back(Describe(*event));
    return events;
}

class SongFileTest : public ::testing::Test {
protected:
    SongFileTest() { hooks.m_bRecording = true; }
    ~SongFileTest() override { song.Clear(); }

    int Read(const Bytes& bytes, MidiFileDamage* damage = nullptr) { return song.ReadMemory(bytes, damage); }
    Bytes Write(int kind) {
        Bytes bytes;
        EXPECT_TRUE(song.WriteMemory(kind, bytes));
        return bytes;
    }
    std::vector<std::string> Events(int track) const {
        const CMidiTrack* found = song.GetTrack(track);
        return found ? Describe(*found) : std::vector<std::string>{};
    }
    std::vector<std::vector<std::string>> AllEvents(const CMidiSong& of) const {
        std::vector<std::vector<std::string>> tracks;
        for (const CMidiTrack* track : of.m_tracks) tracks.push_back(track ? Describe(*track) : std::vector<std::string>{});
        return tracks;
    }
    // The tracks' events of the bytes read into a song of their own.
    std::vector<std::vector<std::string>> ReadBack(const Bytes& bytes) {
        CMidiSong other;
        hooks.Use(&other);
        EXPECT_EQ(other.ReadMemory(bytes), 1);
        auto tracks = AllEvents(other);
        other.Clear();
        hooks.Use(&song);
        return tracks;
    }
    // A track of the song, made when missing.
    CMidiTrack& MakeTrack(int n) {
        if (song.m_tracks.size() <= static_cast<std::size_t>(n)) song.m_tracks.resize(static_cast<std::size_t>(n) + 1);
        CMidiTrack*& track = song.m_tracks[static_cast<std::size_t>(n)];
        if (!track) {
            track = new CMidiTrack();
            track->m_nNumber = static_cast<std::int8_t>(n);
        }
        return *track;
    }

    RecordingMessageSink messages;
    CMidiSong song;
    SongDocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
};

}  // namespace lyr::test
