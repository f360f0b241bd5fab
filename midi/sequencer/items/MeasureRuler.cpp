// The ruler over the piano roll: a numbered box per measure with its item,
// the play range's markers, and the item of the whole ruler.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MeasureRulerItem.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/PlaceViewItem.h"

namespace lyr {
namespace {

constexpr COLORREF kMarker = 0x6464FF;
constexpr std::int32_t kRangeUnset = 2147483647;
// The view's item of a ruler object with its rectangle and flags.
void PlaceRulerItem(MidiView& view, CMidItemList& items, CMidiItemOwner& owner, const RECT& device,
                    std::uint16_t flags) {
    // The object's address doubles as the item's owner value. The nothrow allocation can yield
    // null, hence the test before the flags are set.
    CMidItem* item = PlaceViewItem(&view, items, owner, reinterpret_cast<std::uintptr_t>(&owner), device,
                                   [&view] { return new (std::nothrow) CMeasureRulerItem(&view); });
    if (item) item->SetFlags(flags);
}

// A triangle at a range end, pointing into the range.
void Marker(CCoordMap& dc, std::int32_t tick, std::int32_t width, const RECT& ruler) {
    // The sign of the width sets the direction: positive puts the tip to the right of the tick,
    // for a range start, and negative to the left, for a range end.
    POINT points[3] = {{tick, ruler.top}, {tick, ruler.bottom}, {tick + width, (ruler.top + ruler.bottom) / 2}};
    dc.PolygonLP(points, 3);
}

}  // namespace

void CMeasureTable::DrawRuler(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                              const RECT& extent, const RECT& ruler) {
    DeviceContext* out = dc.DC();
    if (view.m_drawingSuspended || !out) return;
    // Logical rectangles: top above bottom.
    if (clip.left >= ruler.right || clip.right <= ruler.left || clip.bottom >= ruler.top || clip.top <= ruler.bottom)
        return;

    int first = 0;
    // Without measures the range runs from 0 to -1, so both loops are skipped, while the blank
    // ruler is still drawn and still gets its item.
    int last = GetCount() - 1;
    if (!m_records.empty()) VisibleRange(extent, first, last);
    const std::int32_t height = std::abs(dc.LPtoDPHeight(ruler.top - ruler.bottom));
    // The narrowest visible measure limits the font, so that all numbers share one size. With no
    // measures the start value leaves the ruler's height as the only limit.
    std::int32_t narrowest = 0x7FFFFFFF;
    for (int i = first; i <= last; ++i)
        narrowest = std::min(narrowest, std::abs(dc.LPtoDPWidth(GetMeasureLength(i))));

    const PenDesc oldPen = out->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    const BrushDesc oldBrush = out->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
    FontDesc font;
    font.face = "Arial";
    font.weight = 600;
    // A negative height asks GDI for a character height instead of a cell height. A ruler 20
    // pixels high with a narrowest box of 16 gives min(10, 8), so -8.
    font.height = -std::min(height / 2, narrowest / 2);
    FontDesc oldFont;
    const bool fontSelected = out->SelectFont(font, &oldFont);
    const COLORREF oldText = out->SetTextColor(0x000000);
    const COLORREF oldBack = out->SetBkColor(0xFFFFFF);
    const int oldMode = out->SetBkMode(gdi::TRANSPARENT);
    const unsigned oldAlign = out->SetTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);

    RECT device{};
    dc.RectangleLP(ruler, &device);
    // The whole ruler comes before the boxes, since its white fill would otherwise paint over
    // them.
    if (items) PlaceRulerItem(view, *items, m_ruler, device, kWholeRulerFlags);

    std::int32_t rangeStart = kRangeUnset;
    std::int32_t rangeEnd = kRangeUnset;
    MidiCalls().GetPlayRange(rangeStart, rangeEnd);
    // Half the ruler's pixel height, converted to ticks, so the marker keeps its shape on screen
    // at every zoom.
    const std::int32_t markerWidth = dc.DPtoLPWidth(height / 2);
    // A fifth of the ruler's height above its bottom edge; logical y grows upwards here.
    const std::int32_t baseline = ruler.bottom + (ruler.top - ruler.bottom) / 5;
    for (int i = first; i <= last; ++i) {
        CMeasureEvent& measure = m_records[static_cast<std::size_t>(i)];
        const std::int32_t end = measure.End();
        if (measure.m_nStart >= clip.right || end <= clip.left) continue;
        // Selected anew for each box, because a marker drawn for the previous one leaves the null
        // pen and the marker brush behind.
        out->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
        out->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
        dc.RectangleLP(measure.m_nStart, ruler.top, end, ruler.bottom, &device);
        if (items) PlaceRulerItem(view, *items, measure, device, kMeasureBoxFlags);
        // Markers appear only where a range end falls exactly on a measure's edge; a single
        // measure can carry both.
        if (measure.m_nStart == rangeStart || end == rangeEnd) {
            out->SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
            out->SelectBrush(BrushDesc{gdi::BS_SOLID, kMarker});
            if (measure.m_nStart == rangeStart) Marker(dc, measure.m_nStart, markerWidth, ruler);
            if (end == rangeEnd) Marker(dc, end, -markerWidth, ruler);
        }
        if (fontSelected) dc.TextOutLP(measure.m_nStart + (end - measure.m_nStart) / 2, baseline, std::to_string(i + 1));
    }

    // The caller's context gets back its former state. The font is restored only if the selection
    // succeeded, as oldFont holds nothing useful otherwise.
    out->SetTextAlign(oldAlign);
    out->SetBkMode(oldMode);
    out->SetBkColor(oldBack);
    out->SetTextColor(oldText);
    if (fontSelected) out->SelectFont(oldFont, nullptr);
    out->SelectBrush(oldBrush);
    out->SelectPen(oldPen);
}

}  // namespace lyr
