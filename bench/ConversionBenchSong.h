#pragma once
// The song the conversion benchmarks convert: 16 tracks of 1,250 notes each
// (20,000 notes) at 96 ticks a quarter in 4/4, mostly single notes and two-
// or three-note chords a played eighth or quarter apart, a few ticks off the
// grid, some long.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/MidiBenchSong.h"

namespace lyr::bench {

inline constexpr int kConversionTracks = 16;
inline constexpr int kConversionNotesPerTrack = 1250;
inline constexpr int kConversionQuarter = 96;

using ConversionBytes = std::vector<std::uint8_t>;

struct ConversionEvent {
    std::uint32_t tick;
    std::uint8_t status, key, velocity;
};

// A track of notes: mostly single notes and two- or three-note chords a
// played eighth or quarter apart, a few ticks off the grid, some long.
inline ConversionBytes ConversionNoteTrack(int track) {
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(track) * 7919u;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::vector<ConversionEvent> events;
    std::uint32_t tick = 0;
    const std::uint8_t channel = static_cast<std::uint8_t>(track % 9);
    int notes = 0;
    while (notes < kConversionNotesPerTrack) {
        const int chord = 1 + static_cast<int>(next(3));
        const std::uint32_t start = tick + next(5);
        for (int n = 0; n < chord && notes < kConversionNotesPerTrack; ++n, ++notes) {
            const std::uint32_t length = (kConversionQuarter / 2) * (1 + next(6)) - next(4);
            const auto key = static_cast<std::uint8_t>(40 + next(40));
            events.push_back({start, static_cast<std::uint8_t>(0x90 | channel), key, 90});
            events.push_back({start + length, static_cast<std::uint8_t>(0x80 | channel), key, 0});
        }
        tick += (kConversionQuarter / 2) * (1 + next(2));
    }
    std::stable_sort(events.begin(), events.end(), [](const ConversionEvent& a, const ConversionEvent& b) { return a.tick < b.tick; });
    ConversionBytes body;
    std::uint32_t now = 0;
    for (const ConversionEvent& event : events) {
        PutVarLen(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), {event.status, event.key, event.velocity});
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

inline ConversionBytes ConversionSongFile() {
    ConversionBytes file;
    PutChunk(file, "MThd", {0, 1, 0, kConversionTracks + 1, 0, kConversionQuarter});
    PutChunk(file, "MTrk", {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                         0x00, 0xFF, 0x2F, 0x00});
    for (int track = 1; track <= kConversionTracks; ++track) PutChunk(file, "MTrk", ConversionNoteTrack(track));
    return file;
}

}  // namespace lyr::bench
