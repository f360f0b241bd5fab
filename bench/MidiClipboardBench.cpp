// Copy and paste of 10,000 selected events (5,000 notes of one track)
// through a "MIDI_EDIT" block: the block made, read whole and pasted onto
// another track after the song's end, as one undo group.

#include <benchmark/benchmark.h>

#include "bench/MidiBenchSong.h"
#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiNoteEvent.h"

namespace {

constexpr int kNotes = 5000;
constexpr std::int32_t kSpacing = 48;

// Tracks 0 to 2; track 1 holds the notes, all selected.
void MakeSong(lyr::CMidiSong& song) {
    for (int n = 0; n < 3; ++n) song.AppendTrack();
    lyr::CMidiTrack& track = *song.GetTrack(1);
    for (int i = 0; i < kNotes; ++i) {
        lyr::CNoteEvent note(lyr::CNoteEvent::kOn, lyr::CNoteEvent::kNoVoice);
        note.m_nOffset = i * kSpacing;
        note.m_byPitch = static_cast<std::uint8_t>(36 + (i * 7) % 60);
        note.InsertNote(track, false, false, lyr::kEndNode, kSpacing / 2, false, false);
    }
}

void SelectNotes(lyr::CMidiTrack& track) {
    lyr::MidiNode pos = track.m_objects.Head();
    while (lyr::CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->IsNote() && event->IsNoteOn()) event->SetSelected(true, false, nullptr);
    }
}

void BM_CopyAndPaste10000Events(benchmark::State& state) {
    lyr::CMidiSong song;
    lyr::bench::SongDocument document;
    document.song = &song;
    lyr::ScopedMidiSequencerHooks install(&document);
    MakeSong(song);
    document.recordsUndo = true;
    SelectNotes(*song.GetTrack(1));
    // Selecting by note: the block holds both halves of each.
    const std::vector<std::uint8_t> first = song.CopySelection(lyr::CMidiEvent::kNoTime);
    if (lyr::ReadMidiClip(first)->records.size() != 2 * kNotes) state.SkipWithError("not 10,000 records");
    for (auto _ : state) {
        const std::vector<std::uint8_t> block = song.CopySelection(lyr::CMidiEvent::kNoTime);
        const std::optional<lyr::MidiClip> clip = lyr::ReadMidiClip(block);
        benchmark::DoNotOptimize(song.PasteClip(*clip, 2, kNotes * kSpacing, 0));
        state.PauseTiming();
        song.m_undoList.UndoLastGroup(nullptr);
        SelectNotes(*song.GetTrack(1));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kNotes);
    song.Clear();
}
BENCHMARK(BM_CopyAndPaste10000Events)->Unit(benchmark::kMillisecond);

}  // namespace
