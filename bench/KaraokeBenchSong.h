/*
 * Builds a format 1 Standard MIDI File in memory and hands out the path of its copy on disk.
 * KaraokeSong puts tempo and metre in a track of their own, then gives each lyric track its own
 * channel. KaraokeSongFile calls it on first use and returns the same path afterwards.
 */
#pragma once
// The karaoke benches' song: 10 minutes of 4/4 at 120 a minute (300
// measures), three tracks of a quarter note with its syllable on every beat,
// written once to a temporary file.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/MidiBenchSong.h"

namespace lyr::bench {

inline constexpr int kKaraokeMeasures = 300;
inline constexpr int kLyricTracks = 3;

inline std::vector<std::uint8_t> KaraokeSong() {
    std::vector<std::uint8_t> file;
    // The track count includes the tempo track, so 3 lyric tracks give 4. 0x60 is 96 ticks a
    // quarter, the length of each note below.
    PutChunk(file, "MThd", {0, 1, 0, kLyricTracks + 1, 0x00, 0x60});
    // 120 a minute, 4/4.
    PutChunk(file, "MTrk", {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00,
                            0xFF, 0x2F, 0x00});
    for (int t = 0; t < kLyricTracks; ++t) {
        std::vector<std::uint8_t> track;
        const auto channel = static_cast<std::uint8_t>(t);
        for (int beat = 0; beat < kKaraokeMeasures * 4; ++beat) {
            const auto pitch = static_cast<std::uint8_t>(48 + (beat * 5 + t) % 36);
            const std::uint8_t syllable[3] = {static_cast<std::uint8_t>('a' + beat % 26), 'o',
                                              static_cast<std::uint8_t>(beat % 4 == 3 ? ' ' : '-')};
            PutVarLen(track, 0);
            track.insert(track.end(), {0xFF, 0x05, 0x03, syllable[0], syllable[1], syllable[2]});
            PutVarLen(track, 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
            // Only the note-off advances time, so the next lyric and note start together on the
            // following beat: 1,200 beats make 115,200 ticks.
            PutVarLen(track, 96);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", track);
    }
    return file;
}

inline const std::filesystem::path& KaraokeSongFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-karaoke.mid";
        const std::vector<std::uint8_t> bytes = KaraokeSong();
        // The temporary stream closes at the end of this statement, before the path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

}  // namespace lyr::bench
