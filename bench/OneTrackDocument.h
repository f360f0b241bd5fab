#pragma once
// The current MIDI document of the benchmarks that edit one track: a song
// whose track 1 is empty at first, with the document's time base and a
// fixed song length.

#include <cstdint>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr::bench {

class OneTrackDocument : public MidiSequencerHooks {
public:
    explicit OneTrackDocument(std::int32_t length) : songLength(length) {
        auto* track = new CMidiTrack();
        track->m_nNumber = 1;
        song.m_tracks = {nullptr, track};
    }
    ~OneTrackDocument() override { song.Clear(); }

    bool HasDocument() override { return true; }
    CMidiTrack* GetTrack(int index) override { return song.GetTrack(index); }
    CHandleList* SelectionList() override { return &song.m_selection; }
    MidiChannelUse* SongChannelUse() override { return &song.m_channelUse; }
    std::int32_t GetSongLength() override { return songLength; }
    MidiTimeBase* TimeBase() override { return &base; }
    CMidiSong* Song() override { return &song; }

    CMidiSong song;
    MidiTimeBase base;
    std::int32_t songLength;
};

}  // namespace lyr::bench
