#pragma once
// What the Standard MIDI File bench and the song dump share: the sequencer
// hooks of a song without a document window, and the bench's file of about
// 100,000 events (bench/midi_file_mido.py makes the same file with mido).

#include <cstdint>
#include <vector>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr::bench {

inline constexpr int kMidiBenchTracks = 16;
inline constexpr int kMidiBenchEvents = 100000;

inline void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count-- > 0) out.push_back(static_cast<std::uint8_t>(bytes[count] | (count ? 0x80 : 0)));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& data) {
    out.insert(out.end(), id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    out.insert(out.end(), data.begin(), data.end());
}

// Each track: a name, then note pairs and a controller before every fourth
// note: 2.25 events a note, about 100,000 in all.
inline std::vector<std::uint8_t> MakeMidiBenchFile() {
    std::vector<std::uint8_t> file;
    PutChunk(file, "MThd", {0, 1, 0, kMidiBenchTracks, 0x01, 0xE0});
    for (int t = 0; t < kMidiBenchTracks; ++t) {
        std::vector<std::uint8_t> track = {0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', static_cast<std::uint8_t>('A' + t)};
        const auto channel = static_cast<std::uint8_t>(t);
        for (int i = 0; i < kMidiBenchEvents / kMidiBenchTracks * 4 / 9; ++i) {
            const auto pitch = static_cast<std::uint8_t>(36 + (i * 7 + t) % 60);
            if (i % 4 == 0) {
                PutVarLen(track, 0);
                track.insert(track.end(), {static_cast<std::uint8_t>(0xB0 | channel), 7, static_cast<std::uint8_t>(i % 128)});
            }
            PutVarLen(track, 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
            PutVarLen(track, 120);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", track);
    }
    return file;
}

// The hooks of a song read, written and edited without a document window.
class SongDocument : public MidiSequencerHooks {
public:
    bool HasDocument() override { return true; }
    CMidiTrack* GetTrack(int index) override { return song ? song->GetTrack(index) : nullptr; }
    MidiChannelUse* SongChannelUse() override { return song ? &song->m_channelUse : nullptr; }
    std::int32_t GetSongLength() override { return length; }
    void SetSongLength(std::int32_t tick, bool, bool) override { length = tick; }
    void StoreSongLength(std::int32_t tick) override { length = tick; }
    MidiTimeBase* TimeBase() override { return &timeBase; }
    CHandleList* SelectionList() override { return song ? &song->m_selection : nullptr; }
    // Edits are recorded only when asked (the file benches read and write).
    CMidUndoList* DocumentUndoList() override { return song && recordsUndo ? &song->m_undoList : nullptr; }

    CMidiSong* song = nullptr;
    MidiTimeBase timeBase;
    std::int32_t length = 0;
    bool recordsUndo = false;
};

}  // namespace lyr::bench
