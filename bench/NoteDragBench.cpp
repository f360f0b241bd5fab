// The mouse moves of a note drag in a piano roll over a 10,000-note song:
// every note of the track has its item (the whole song drawn at once), the
// first note drawn is pressed, so each move walks the whole item list, and
// the moves go sideways and across key rows with Shift held (rows snap,
// keys are previewed, x goes to a 24-tick grid). Users' goal: a move
// within 1 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HeadlessMidiView.h"
#include "bench/OneTrackDocument.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace {

using namespace lyr;

constexpr int kNotes = 10000;
constexpr std::int32_t kSpacing = 96;

// Snaps to a 24-tick grid.
class DragDocument : public bench::OneTrackDocument {
public:
    DragDocument() : OneTrackDocument(kNotes * kSpacing + 480) {}
    std::int32_t SnapGrid() override { return 24; }
};

void BM_NoteDragMoveOverTenThousandNotes(benchmark::State& state) {
    DragDocument document;
    const ScopedMidiSequencerHooks installed(&document);
    CMidiTrack& track = *document.song.GetTrack(1);
    // Each note ends where the next starts: the halves go in as they come.
    for (int n = 0; n < kNotes; ++n) {
        CNoteEvent* pair[2] = {};
        for (int h = 0; h < 2; ++h) {
            CNoteEvent half(h == 0 ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
            half.m_byPitch = static_cast<std::uint8_t>(36 + (n * 7) % 48);
            half.m_nOffset = n * kSpacing + h * kSpacing;
            pair[h] = dynamic_cast<CNoteEvent*>(half.Clone());
            pair[h]->CMidiEvent::LinkIntoTrack(track, false, kNoNode);
            pair[h]->AddChannelUse(track);
        }
        pair[0]->m_pPartner = pair[1];
        pair[1]->m_pPartner = pair[0];
    }

    // A tick a pixel; a key row 8 pixels, key 84 at the top.
    bench::HeadlessView view;
    view.WindXExt = view.ViewXExt = 1;
    view.WindYOrg = 3200;
    view.WindYExt = 16;
    view.ViewYExt = -1;
    view.m_track = 1;
    {
        const std::unique_ptr<CCoordMap> map = view.GetViewDC();
        TrackDrawing drawing;
        drawing.area = RECT{0, 3200, kNotes * kSpacing, -3200};
        track.DrawObjects(view, *map, &view.m_items, drawing);
    }
    // The first note: ticks 0 to 96, key 36, its row centre at y 392.
    const int x = 48, y = (3200 - ((36 - 60) * 128 + 64)) / 16;
    view.m_items.OnLButtonDown(view, kKeyLButton, x, y);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step & 15) * 7, dy = ((step >> 4) & 3) * 8;
        benchmark::DoNotOptimize(view.m_items.OnMouseMove(view, kKeyLButton | kKeyShift, x + dx, y - dy));
        ++step;
    }
    view.m_items.OnLButtonUp(view, kKeyShift, x, y);
    state.counters["items"] = static_cast<double>(view.m_items.Count());
    // The song goes while its document is the current one (the selection
    // is given up through it).
    view.m_items.RemoveAll();
    document.song.Clear();
}
BENCHMARK(BM_NoteDragMoveOverTenThousandNotes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
