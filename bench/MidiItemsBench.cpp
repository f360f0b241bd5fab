// The mouse over a piano roll's items: a move without a button over 5,000
// note items (the walk asks every item down to the one under the mouse, or
// all of them over empty space), and a move that drags 100 selected notes.
// Users' goal: a move within 1 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HeadlessMidiView.h"
#include "midi/sequencer/items/MidItem.h"

namespace {

using namespace lyr;

using bench::HeadlessView;

// A note bar as the piano roll's are: it takes the mouse when it joins group drags.
class NoteLikeItem : public CMidItem {
public:
    using CMidItem::CMidItem;
    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override {
        return Grouped(CMidItem::OnLButtonDown(view, keys, x, y, hit));
    }
    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override {
        return Grouped(CMidItem::OnMouseMove(view, keys, x, y, hit));
    }

private:
    int Grouped(int answer) const {
        return answer == kItemHandled && (m_flags & kItemGroup) && (m_flags & (kItemArmed | kItemDragging))
                   ? kItemTakesMouse
                   : answer;
    }
};

// 5,000 note bars of 16 x 8 pixels over a 1920 x 1080 area, in drawing
// order; every 50th takes part in group drags.
void FillNotes(HeadlessView& view) {
    for (int i = 0; i < 5000; ++i) {
        auto* item = new NoteLikeItem(&view);
        const int x = (i * 37) % 1900, y = 60 + (i * 13) % 1000;
        const RECT rect{x, y, x + 16, y + 8};
        item->Set(3, nullptr, &rect);
        item->SetFlags(static_cast<std::uint16_t>(0x4B | (i % 50 == 0 ? kItemGroup : 0)));
        view.m_items.Add(item, false);
    }
}

void BM_MoveOverEmptySpace(benchmark::State& state) {
    HeadlessView view;
    FillNotes(view);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.m_items.OnMouseMove(view, 0, 1915 + (x++ & 3), 20));
    }
}
BENCHMARK(BM_MoveOverEmptySpace)->Unit(benchmark::kMicrosecond);

void BM_MoveOverTheFirstDrawnNote(benchmark::State& state) {
    HeadlessView view;
    FillNotes(view);
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.m_items.OnMouseMove(view, 0, 8, 64));
    }
}
BENCHMARK(BM_MoveOverTheFirstDrawnNote)->Unit(benchmark::kMicrosecond);

void BM_DragHundredSelectedNotes(benchmark::State& state) {
    HeadlessView view;
    FillNotes(view);
    view.m_items.OnLButtonDown(view, kKeyLButton, 8, 64);
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.m_items.OnMouseMove(view, kKeyLButton, 20 + (step++ & 63), 64));
    }
    view.m_items.OnLButtonUp(view, 0, 20, 64);
}
BENCHMARK(BM_DragHundredSelectedNotes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
