// A piano roll's track drawn into a 1920 x 1080 image: 10,000 visible note
// bars, with their items (as a repaint of the window makes them) and
// without. The users' goal is a repaint within 16 ms.
//
// Wall time: the image device context draws on the calling thread, but the
// figure that matters to the user is the time until the frame is done.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "bench/MidiBenchSong.h"
#include "bench/QtBenchMain.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kKeyboard = 60;
constexpr int kRows = 96;           // keys 12 to 107, 11 pixels a row
constexpr int kNotesPerRow = 105;   // 96 x 105 = 10,080 notes
constexpr std::int32_t kStep = 17;  // ticks (pixels) from one note of a row to the next
constexpr std::int32_t kLength = 12;

// A piano roll's view port over the image.
class BenchView : public lyr::MidiView {
public:
    BenchView() : image(kWidth, kHeight, QImage::Format_RGB32) {
        image.fill(Qt::white);
        WindXExt = 1;
        ViewXExt = 1;
        ViewXOrg = kKeyboard;
        WindYOrg = lyr::kKeyRowOrigin + kRows * lyr::kKeyRowHeight;
        WindYExt = lyr::kKeyRowHeight;
        ViewYExt = -11;
    }
    std::unique_ptr<lyr::CCoordMap> GetViewDC() override {
        auto map = std::make_unique<lyr::CCoordMap>();
        map->KeepDC(std::make_unique<lyr::QtImageDC>(&image));
        ApplyMapping(*map);
        return map;
    }
    std::unique_ptr<lyr::DeviceContext> CreateFeedbackDC() override { return nullptr; }
    lyr::CMidItemList& Items() override { return items; }

    QImage image;
    lyr::CMidItemList items;
};

// Track 1 of a song: every row holds a note every kStep ticks, in time order.
struct DrawBenchSong {
    DrawBenchSong() {
        hooks.song = &song;
        lyr::SetMidiSequencerHooks(&hooks);
        song.m_tracks.resize(2);
        song.m_tracks[1] = new lyr::CMidiTrack();
        song.m_tracks[1]->m_nNumber = 1;
        lyr::CMidiTrack& track = *song.m_tracks[1];
        for (int i = 0; i < kNotesPerRow; ++i) {
            for (const bool on : {true, false}) {
                for (int row = 0; row < kRows; ++row) {
                    lyr::CNoteEvent half(on ? lyr::CNoteEvent::kOn : 0, lyr::CNoteEvent::kNoVoice);
                    half.m_byPitch = static_cast<std::uint8_t>(12 + row);
                    half.m_byVelocity = 127;
                    half.m_byChannel = static_cast<std::uint8_t>(row % 16);
                    half.m_nOffset = i * kStep + (on ? 0 : kLength);
                    half.AddToTrack(track, false, lyr::kEndNode);
                }
            }
        }
    }
    ~DrawBenchSong() {
        song.Clear();
        lyr::SetMidiSequencerHooks(nullptr);
    }
    lyr::bench::SongDocument hooks;
    lyr::CMidiSong song;
};

void DrawTrack(benchmark::State& state, bool withItems) {
    DrawBenchSong bench;
    BenchView view;
    view.m_channelSlot = 1;
    std::unique_ptr<lyr::CCoordMap> map = view.GetViewDC();
    lyr::TrackDrawing drawing;
    drawing.area = lyr::RECT{0, view.WindYOrg, kWidth - kKeyboard, lyr::kKeyRowOrigin};
    lyr::CMidiTrack& track = *bench.song.GetTrack(1);
    for (auto _ : state) {
        view.items.RemoveAll();
        view.image.fill(Qt::white);
        track.DrawObjects(view, *map, withItems ? &view.items : nullptr, drawing);
        benchmark::DoNotOptimize(view.image.constBits());
    }
    state.counters["bars"] = static_cast<double>(withItems ? view.items.Count() - 1 : 0);
    state.counters["goal_ms"] = 16;
    view.items.RemoveAll();
}

void BM_TrackDrawWithItems(benchmark::State& state) { DrawTrack(state, true); }
void BM_TrackDrawBarsOnly(benchmark::State& state) { DrawTrack(state, false); }

BENCHMARK(BM_TrackDrawWithItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackDrawBarsOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks(argc, argv); }
