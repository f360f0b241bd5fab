#pragma once
// A MIDI view without a window for the item benchmarks: its contexts draw
// nowhere.

#include <memory>

#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr::bench {

class HeadlessView : public MidiView {
public:
    ~HeadlessView() override { m_items.RemoveAll(); }
    std::unique_ptr<CCoordMap> GetViewDC() override {
        auto map = std::make_unique<CCoordMap>();
        map->KeepDC(std::make_unique<RecordingDC>(RECT{0, 0, 1920, 1080}));
        ApplyMapping(*map);
        return map;
    }
    std::unique_ptr<DeviceContext> CreateFeedbackDC() override {
        return std::make_unique<RecordingDC>(RECT{0, 0, 1920, 1080});
    }
    CMidItemList& Items() override { return m_items; }
    CMidItemList m_items;
};

}  // namespace lyr::bench
