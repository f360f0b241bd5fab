// Resolving the overlapping notes of a 100,000-event drum track (50,000
// notes on eight keys, a note every 24 ticks), with undo recorded as a
// document does: notes without length (every one is removed), and notes
// 60 ticks long on two keys (every note cuts the one before it). Users'
// goal: 50 ms a track.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/OneTrackDocument.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace {

using namespace lyr;

constexpr int kNotes = 50000;
constexpr std::int32_t kSpacing = 24;

class BenchDocument : public bench::OneTrackDocument {
public:
    BenchDocument() : OneTrackDocument(kNotes * kSpacing + 480) {}

    CMidUndoList* DocumentUndoList() override { return &song.m_undoList; }

    // The track filled anew, each half appended as it is (no pairing rules).
    void Fill(std::int32_t length, int keys) {
        song.m_undoList.Clear();
        CMidiTrack& track = *song.GetTrack(1);
        track.m_objects.Lock();
        while (CMidiObject* object = track.m_objects.RemoveTail()) object->FreeStorage();
        track.m_objects.Unlock();
        track.m_channelUse = {};
        song.m_channelUse = {};
        std::vector<CNoteEvent*> halves;
        halves.reserve(2 * kNotes);
        for (int n = 0; n < kNotes; ++n) {
            CNoteEvent* pair[2] = {};
            for (int h = 0; h < 2; ++h) {
                CNoteEvent half(h == 0 ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
                half.m_byPitch = static_cast<std::uint8_t>(35 + n % keys);
                half.m_byChannel = 9;
                half.SetAbsTime(n * kSpacing + (h == 0 ? 0 : length));
                pair[h] = dynamic_cast<CNoteEvent*>(half.Clone());
                halves.push_back(pair[h]);
            }
            pair[0]->m_pPartner = pair[1];
            pair[1]->m_pPartner = pair[0];
        }
        // In time order, a note-off before a note-on at its tick.
        std::stable_sort(halves.begin(), halves.end(), [](const CNoteEvent* a, const CNoteEvent* b) {
            const std::int32_t at = a->OwnTime();
            const std::int32_t bt = b->OwnTime();
            return at != bt ? at < bt : a->IsNoteOff() && b->IsNoteOn();
        });
        HandleListLock lock(track.m_objects);
        for (CNoteEvent* half : halves) {
            half->CMidiEvent::LinkIntoTrack(track, false, kNoNode);
            half->AddChannelUse(track);
        }
    }

};

void Resolve(benchmark::State& state, std::int32_t length, int keys) {
    BenchDocument document;
    ScopedMidiSequencerHooks install(&document);
    for (auto _ : state) {
        state.PauseTiming();
        document.Fill(length, keys);
        state.ResumeTiming();
        document.song.GetTrack(1)->ResolveAllOverlaps(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kNotes);
}

void BM_ResolveNotesWithoutLength(benchmark::State& state) { Resolve(state, 0, 8); }
BENCHMARK(BM_ResolveNotesWithoutLength)->Unit(benchmark::kMillisecond);

void BM_ResolveOverlappingNotes(benchmark::State& state) { Resolve(state, 60, 2); }
BENCHMARK(BM_ResolveOverlappingNotes)->Unit(benchmark::kMillisecond);

}  // namespace
