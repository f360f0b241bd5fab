#pragma once
// A new empty track put straight into entry n of a song's main table (the
// song owns it), as a file's reading leaves its tracks.

#include <cstdint>

#include "midi/sequencer/MidiSong.h"

namespace lyr::test {

inline CMidiTrack& AddSongTrack(CMidiSong& song, int n) {
    if (song.m_tracks.size() <= static_cast<std::size_t>(n)) song.m_tracks.resize(static_cast<std::size_t>(n) + 1);
    auto* track = new CMidiTrack();
    track->m_nNumber = static_cast<std::int8_t>(n);
    song.m_tracks[static_cast<std::size_t>(n)] = track;
    return *track;
}

}  // namespace lyr::test
