// Reading and writing a Standard MIDI File of 100,000 events (notes,
// controllers and a few metas in 16 tracks), in memory. The same file is
// read and written by python3-mido with bench/midi_file_mido.py for the
// comparison.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace {

constexpr int kTracks = 16;
constexpr int kEvents = 100000;

void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count-- > 0) out.push_back(static_cast<std::uint8_t>(bytes[count] | (count ? 0x80 : 0)));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& data) {
    out.insert(out.end(), id, id + 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    out.insert(out.end(), data.begin(), data.end());
}

// Each track: a name, then note pairs and a controller before every fourth
// note: 2.25 events a note, about 100,000 in all.
std::vector<std::uint8_t> MakeFile() {
    std::vector<std::uint8_t> file;
    PutChunk(file, "MThd", {0, 1, 0, kTracks, 0x01, 0xE0});
    for (int t = 0; t < kTracks; ++t) {
        std::vector<std::uint8_t> track = {0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', static_cast<std::uint8_t>('A' + t)};
        const auto channel = static_cast<std::uint8_t>(t);
        for (int i = 0; i < kEvents / kTracks * 4 / 9; ++i) {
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

class BenchDocument : public lyr::MidiSequencerHooks {
public:
    bool HasDocument() override { return true; }
    lyr::CMidiTrack* GetTrack(int index) override { return song ? song->GetTrack(index) : nullptr; }
    lyr::MidiChannelUse* SongChannelUse() override { return &song->m_channelUse; }
    std::int32_t GetSongLength() override { return length; }
    void SetSongLength(std::int32_t tick, bool, bool) override { length = tick; }
    void StoreSongLength(std::int32_t tick) override { length = tick; }
    lyr::MidiTimeBase* TimeBase() override { return &timeBase; }

    lyr::CMidiSong* song = nullptr;
    lyr::MidiTimeBase timeBase;
    std::int32_t length = 0;
};

void BM_ReadSmf(benchmark::State& state) {
    const std::vector<std::uint8_t> file = MakeFile();
    BenchDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    for (auto _ : state) {
        lyr::CMidiSong song;
        document.song = &song;
        benchmark::DoNotOptimize(song.ReadMemory(file));
        state.PauseTiming();  // freeing the song is not reading
        song.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ReadSmf)->Unit(benchmark::kMillisecond);

void BM_WriteSmf(benchmark::State& state) {
    const std::vector<std::uint8_t> file = MakeFile();
    BenchDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    lyr::CMidiSong song;
    document.song = &song;
    song.ReadMemory(file);
    std::vector<std::uint8_t> written;
    for (auto _ : state) {
        benchmark::DoNotOptimize(song.WriteMemory(lyr::kSaveFormat1, written));
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    song.Clear();
}
BENCHMARK(BM_WriteSmf)->Unit(benchmark::kMillisecond);

}  // namespace
