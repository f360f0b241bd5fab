// A track draws its objects into a MIDI view, the view's channel on top.

#include <algorithm>
#include <array>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/NoteItem.h"
#include "midi/sequencer/items/NoteItemFactory.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace lyr {
namespace {

// Drawn objects have layer 1; the view's channel raises them by 2.
constexpr int kRaised = 2;
// Layers run from 0, which is not drawn, to 3; they also index the array of last objects.
constexpr int kLayers = 4;

// With channel 2 highlighted, its layer 1 objects go to 3 while the others stay at 1. The limit of
// 3 keeps a raised layer 2 inside the array. An anchor counts as channel 0.
int LayerOf(const CMidiEvent& event, int highlighted) {
    const int layer = event.GetDrawLayer();
    if (layer <= 0) return 0;
    const int channel = event.IsAnchor() ? 0 : event.GetChannel();
    return std::min(channel == highlighted ? layer + kRaised : layer, kLayers - 1);
}

// The lane's note-drawing item heads the list.
void EnsureNoteDrawItem(MidiView& view, CMidItemList& items) {
    // The item counts just when it is at the head.
    if (const CMidItem* head = items.Head(); head && head->m_owner == kNoteDrawOwner) return;
    CMidItem* item = NewNoteDrawItem(&view);
    if (!item) return;
    item->Set(kNoteDrawOwner, nullptr, nullptr);
    items.Add(item, true);
}

}  // namespace

bool CMidiTrack::DrawObjects(MidiView& view, CCoordMap& dc, CMidItemList* items, TrackDrawing& drawing) {
    const int highlighted = view.m_channelSlot - 1;
    if (items) EnsureNoteDrawItem(view, *items);

    view.AcquireTrackGdi();
    drawing.selectedPen = view.TrackPen(ViewPen::Selection);
    drawing.cursorPen = view.TrackPen(ViewPen::Cursor);
    drawing.normalPen = view.TrackPen(ViewPen::Null);
    DeviceContext* out = dc.DC();
    PenDesc oldPen{};
    BrushDesc oldBrush{};
    if (out) {
        oldPen = out->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
        oldBrush = out->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
    }

    // False ends the walk, so an object of a kind not wanted answers true and is merely passed
    // over. The brush is set for each object because channels differ within a track.
    const auto draw = [&](CMidiEvent& event) {
        if (!event.MatchesKindMask(drawing.kinds)) return true;
        drawing.brush = view.TrackBrush(GetBrush(event.GetChannel()));
        return event.Draw(&view, &dc, items, drawing);
    };

    HandleListLock lock(m_objects);
    // The first walk draws everything and notes, per layer, the last object.
    std::array<CMidiEvent*, kLayers> last{};
    // Starts above every layer, so when nothing is drawn the second loop has no layer to paint.
    int lowest = kLayers;
    int highest = 0;
    drawing.openNotes = 0;
    MidiNode pos = m_objects.Head();
    while (CMidiEvent* event = StepEvent(pos, true)) {
        const int layer = LayerOf(*event, highlighted);
        if (layer <= 0) continue;
        lowest = std::min(lowest, layer);
        highest = std::max(highest, layer);
        // Noted before the drawing, so that the object that ends the walk is still known as its
        // layer's last.
        last[static_cast<std::size_t>(layer)] = event;
        if (!draw(*event)) break;
    }
    // Each higher layer is painted again over the ones below it.
    for (int layer = lowest + 1; layer <= highest && layer < kLayers; ++layer) {
        const CMidiEvent* end = last[static_cast<std::size_t>(layer)];
        if (!end) continue;
        // The count of open notes belongs to one walk, so each walk starts it at 0.
        drawing.openNotes = 0;
        pos = m_objects.Head();
        while (CMidiEvent* event = StepEvent(pos, true)) {
            if (LayerOf(*event, highlighted) != layer) continue;
            // The layer's last object is drawn before the walk stops, which spares the rest of the
            // list.
            if (!draw(*event) || event == end) break;
        }
    }

    if (out) {
        out->SelectPen(oldPen);
        out->SelectBrush(oldBrush);
    }
    view.ReleaseTrackGdi();
    return true;
}

}  // namespace lyr
