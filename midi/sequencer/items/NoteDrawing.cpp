// A note's bar in the piano roll and its item.

#include <algorithm>
#include <cstdint>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/NoteItem.h"
#include "midi/sequencer/items/NoteItemFactory.h"
#include "midi/sequencer/items/PlaceViewItem.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace lyr {
namespace {

// Body and both side edges, top and bottom resizing together.
constexpr std::uint16_t kNoteItemFlags = 0x4B;

// Logical rectangles have their top above their bottom.
RECT ClipToArea(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The area grown by its own width and height on every side. A bar is cut
// only there: a cut edge inside the painted area would draw the bar's
// outline where the bar goes on, and a repaint of part of a window must
// draw what a repaint of all of it draws.
RECT AroundArea(const RECT& area) {
    const auto widen = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    const std::int64_t width = std::int64_t{area.right} - area.left;
    const std::int64_t height = std::int64_t{area.top} - area.bottom;
    return RECT{widen(area.left - width - 1), widen(area.top + height + 1), widen(area.right + width + 1),
                widen(area.bottom - height - 1)};
}

bool IsEmptyArea(const RECT& r) { return r.left >= r.right || r.top <= r.bottom; }

}  // namespace

bool CNoteEvent::Draw(MidiView* view, CCoordMap* dc, CMidItemList* items, TrackDrawing& drawing) {
    // A note of key 0 is no bar; the notes after it are still drawn.
    if (m_byPitch == 0) return true;
    // The events inside a tie chain: the chain is one bar, from its first
    // note-on to its last note-off.
    if (IsTied() && FindTie(0, 0, 127)) return true;

    const std::int32_t tick = OwnTime();
    const RECT& area = drawing.area;
    if (IsNoteOn()) {
        if (tick >= area.right) return drawing.openNotes > 0;
        ++drawing.openNotes;
        return true;
    }
    if (tick < area.left) {
        --drawing.openNotes;
        return true;
    }
    auto* first = m_pPartner ? dynamic_cast<CNoteEvent*>(FollowTieChain(m_pPartner)) : nullptr;
    if (drawing.openNotes <= 0 || !first) return true;
    const std::int32_t start = first->OwnTime();
    if (start >= area.right) return drawing.openNotes > 0;
    --drawing.openNotes;
    const bool more = tick < area.right || drawing.openNotes > 0;
    if (!dc) return more;

    RECT bar = first->GetExtentRect(view);
    bar.left = start;
    bar.right = std::max(tick, start + 1);
    if (IsEmptyArea(ClipToArea(bar, area))) return more;
    bar = ClipToArea(bar, AroundArea(area));
    DeviceContext* out = dc->DC();
    if (!out) return more;
    const bool selected = first->IsSelected();
    const PenDesc pen = out->SelectPen(selected ? drawing.selectedPen : drawing.normalPen);
    const BrushDesc brush = out->SelectBrush(drawing.brush);
    RECT device{};
    dc->RectangleLP(bar, &device);
    out->SelectPen(pen);
    out->SelectBrush(brush);
    if (!items) return more;
    if (CMidItem* item =
            PlaceViewItem(view, *items, *this, kNoteItemOwner, device, [view] { return NewNoteItem(view); })) {
        const bool chain = first != m_pPartner;
        item->SetFlags(static_cast<std::uint16_t>(kNoteItemFlags | (selected ? kItemGroup : 0) |
                                                  (chain ? kTieChainItem : 0)));
    }
    return more;
}

}  // namespace lyr
