// The event list's cell texts of a 100,000-event track (40,000 notes, a
// Control Change and a Program Change between them), every column of every
// event in the measure:beat:tick format, as a full repaint of the list
// reads them.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/MidiBenchSong.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"

namespace {

using namespace lyr;

constexpr int kEvents = 100000;
constexpr std::int32_t kSpacing = 48;

// The song of one track, with a measure table for the time texts.
class BenchDocument : public bench::SongDocument {
public:
    BenchDocument() {
        auto* track = new CMidiTrack();
        track->m_nNumber = 1;
        owned.m_tracks = {nullptr, track};
        song = &owned;
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    }
    ~BenchDocument() override { owned.Clear(); }
    CMeasureTable* MeasureTable() override { return &measures; }

    void Fill() {
        CMidiTrack& track = *owned.GetTrack(1);
        int events = 0;
        for (int n = 0; events < kEvents; ++n) {
            const std::int32_t tick = n * kSpacing;
            if (n % 4 == 3) {
                CControlChangeEvent control(static_cast<std::uint8_t>(n % 16), 7, static_cast<std::uint8_t>(n % 128));
                control.SetAbsTime(tick);
                control.AddToTrack(track, false, kEndNode);
                ++events;
            } else if (n % 8 == 1) {
                CProgramChangeEvent program(static_cast<std::uint8_t>(n % 16), static_cast<std::uint8_t>(n % 128));
                program.SetAbsTime(tick);
                program.AddToTrack(track, false, kEndNode);
                ++events;
            } else {
                // Both halves appended in time order (the next event comes
                // after the note's end) and paired.
                CNoteEvent* halves[2] = {};
                for (int h = 0; h < 2; ++h) {
                    CNoteEvent half(h == 0 ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
                    half.m_byPitch = static_cast<std::uint8_t>(36 + n % 60);
                    half.m_byVelocity = static_cast<std::uint8_t>(1 + n % 127);
                    half.SetAbsTime(tick + h * kSpacing / 2);
                    halves[h] = track.EventAt(half.AddToTrack(track, false, kEndNode))->AsNoteEvent();
                }
                halves[0]->m_pPartner = halves[1];
                halves[1]->m_pPartner = halves[0];
                halves[0]->AddChannelUse(track);
                events += 2;
            }
        }
        measures.ExtendToCount(length / 384 + 2);
    }

    CMidiSong owned;
    CMeasureTable measures;
};

void BM_EventColumnTexts(benchmark::State& state) {
    BenchDocument document;
    ScopedMidiSequencerHooks install(&document);
    document.Fill();
    const CMidiTrack& track = *document.owned.GetTrack(1);
    std::string text;
    std::size_t cells = 0;
    for (auto _ : state) {
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            for (std::int32_t column = 0; column <= event->GetLastColumn(); ++column) {
                event->GetColumnText(text, column);
                benchmark::DoNotOptimize(text.data());
                ++cells;
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(cells));
}
BENCHMARK(BM_EventColumnTexts)->Unit(benchmark::kMillisecond);

}  // namespace
