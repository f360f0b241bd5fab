// A Program Change's marker in the piano roll's top band: a square on its
// tick in the lower half of the band, a roof over it, and its item.

#include <algorithm>
#include <cstdlib>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/PlaceViewItem.h"
#include "midi/sequencer/items/ProgramChangeItem.h"
#include "midi/sequencer/items/TrackDrawing.h"

namespace lyr {
namespace {

constexpr PenDesc kOutline{gdi::PS_SOLID, 1, 0x000000};
constexpr PenDesc kSelectedOutline{gdi::PS_SOLID, 1, 0x0000FF};
constexpr BrushDesc kSelectedFill{gdi::BS_SOLID, 0x0000FF};

// The view's top band across the marker, in logical units (top above bottom).
RECT Band(const MidiView& view, const CCoordMap& map, const RECT& marker) {
    return RECT{marker.left, map.DPtoLPY(0), marker.right, map.DPtoLPY(view.AxesWidth)};
}

// The marker of a tick under a mapping: the band's lower half, its width the
// same number of pixels as its height (at least 2, even).
RECT MarkerExtent(const MidiView& view, const CCoordMap& map, std::int32_t tick) {
    const RECT band = Band(view, map, RECT{tick, 0, tick, 0});
    const std::int32_t half = (band.top - band.bottom) / 2;
    std::int32_t pixels = std::max(std::abs(map.LPtoDPHeight(half)), 2);
    pixels += pixels & 1;
    const std::int32_t width = std::abs(map.DPtoLPWidth(pixels));
    return RECT{tick - width / 2, band.bottom + half, tick + width / 2, band.bottom};
}

// Logical rectangles have their top above their bottom.
RECT MarkerOverlap(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool NothingLeft(const RECT& r) { return r.left >= r.right || r.top <= r.bottom; }

}  // namespace

RECT CProgramChangeEvent::GetExtentRect(const MidiView* view) const {
    const std::int32_t tick = GetAbsTime();
    if (!view) return RECT{tick, 0, tick, 0};
    CCoordMap map;
    view->ApplyMapping(map);
    return MarkerExtent(*view, map, tick);
}

bool CProgramChangeEvent::Draw(MidiView* view, CCoordMap* dc, CMidItemList* items, TrackDrawing& drawing) {
    const std::int32_t tick = GetAbsTime();
    const bool more = tick < drawing.area.right;
    // The overview's lanes have no band: it draws no markers.
    if (!view || !dc || !dc->DC() || view->m_overview) return more;
    const RECT extent = MarkerExtent(*view, *dc, tick);
    const RECT shown = MarkerOverlap(MarkerOverlap(extent, drawing.area), Band(*view, *dc, extent));
    if (NothingLeft(shown)) return more;

    DeviceContext& out = *dc->DC();
    const bool selected = IsSelected();
    const PenDesc pen = out.SelectPen(selected ? kSelectedOutline : kOutline);
    const BrushDesc brush = out.SelectBrush(selected ? kSelectedFill : drawing.brush);
    // The square's lower part and a roof pointing up at the tick.
    const std::int32_t middle = extent.bottom + (extent.top - extent.bottom) / 2;
    dc->RectangleLP(RECT{extent.left, middle, extent.right, extent.bottom});
    const POINT roof[3] = {{extent.left, middle}, {tick, extent.top}, {extent.right, middle}};
    dc->PolygonLP(roof, 3);
    out.SelectPen(pen);
    out.SelectBrush(brush);

    RECT device{};
    dc->LPtoDPRect(shown, &device);
    if (device.left > device.right) std::swap(device.left, device.right);
    if (device.top > device.bottom) std::swap(device.top, device.bottom);
    // What lies under the marker is not painted over it afterwards.
    dc->ExcludeClipRectLP(shown);
    if (!items) return more;
    if (CMidItem* item = PlaceViewItem(view, *items, *this, kProgramChangeOwner, device,
                                       [view] { return NewProgramChangeItem(view); }))
        item->SetFlags(kProgramChangeZones, kProgramChangeZones, 0);
    return more;
}

}  // namespace lyr
