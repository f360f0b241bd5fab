/*
 * Supplies the parts of a view that need no window of their own: passing mapping values along a
 * chain of views, scaling the key rows, and the default brushes and pens. The mapping members are
 * the view's own record, apart from any coordinate map in use, so ScaleRows writes each change to
 * its map as well before measuring with it.
 */
#include "midi/sequencer/items/MidiView.h"

#include <algorithm>
#include <array>
#include <memory>

#include "midi/sequencer/items/CoordMap.h"

namespace lyr {

namespace {

// A COLORREF holds red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr std::array<COLORREF, 16> kTrackColors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF,
                                                   0x00FFFF, 0x0080FF, 0x808080, 0x000080, 0x008000, 0x800000,
                                                   0x808000, 0x800080, 0x008080, 0xC0C0C0};

template <std::int32_t MappingBlock::*Field>
MidiView& SetAlongChain(MidiView& view, std::int32_t value) {
    for (MidiView* v = &view; v; v = v->m_chained) {
        v->*Field = value;
        if (v->m_chained == &view) break;  // a chain that closes on itself ends here
    }
    return view;
}

}  // namespace

// The mask keeps the index inside the table: 17 gives entry 1 and -1 gives entry 15.
COLORREF TrackTableColor(int index) { return kTrackColors[static_cast<std::size_t>(index & 15)]; }

MidiView& MidiView::SetChainWindXOrg(std::int32_t value) { return SetAlongChain<&MappingBlock::WindXOrg>(*this, value); }
MidiView& MidiView::SetChainWindXExt(std::int32_t value) { return SetAlongChain<&MappingBlock::WindXExt>(*this, value); }
MidiView& MidiView::SetChainWindYOrg(std::int32_t value) { return SetAlongChain<&MappingBlock::WindYOrg>(*this, value); }
MidiView& MidiView::SetChainWindYExt(std::int32_t value) { return SetAlongChain<&MappingBlock::WindYExt>(*this, value); }
MidiView& MidiView::SetChainViewXOrg(std::int32_t value) { return SetAlongChain<&MappingBlock::ViewXOrg>(*this, value); }
MidiView& MidiView::SetChainViewXExt(std::int32_t value) { return SetAlongChain<&MappingBlock::ViewXExt>(*this, value); }
MidiView& MidiView::SetChainViewYOrg(std::int32_t value) { return SetAlongChain<&MappingBlock::ViewYOrg>(*this, value); }
MidiView& MidiView::SetChainViewYExt(std::int32_t value) { return SetAlongChain<&MappingBlock::ViewYExt>(*this, value); }

// Passed on by a virtual call rather than a plain store, so an override in the chained view runs
// too.
void MidiView::SetKeybWidth(std::int32_t width) {
    KeybWidth = width;
    if (m_chained && m_chained != this) m_chained->SetKeybWidth(width);
}

// Scales first, then corrects the extent to whole pixels. With WindYExt 10000, ViewYExt 1000,
// sizes 3 to 4 and rows of 128, the extent becomes 7500, a row measures 17 pixels, and the extent
// settles at 1000 * 128 / 17 = 7529.
void MidiView::ScaleRows(std::int32_t fixedY, std::int64_t oldSize, std::int64_t newSize, std::int32_t rowHeight) {
    std::unique_ptr<CCoordMap> map = GetViewDC();
    const std::int32_t before = map->DPtoLPY(fixedY);
    SetChainWindYExt(static_cast<std::int32_t>(WindYExt * oldSize / newSize));
    map->SetMapWindowExt(WindXExt, WindYExt);
    std::int32_t row = map->LPtoDPHeight(rowHeight);
    // A row keeps at least one pixel, which also prevents a division by zero below.
    if (row == 0) row = 1;
    SetChainWindYExt(ViewYExt * rowHeight / row);
    map->SetMapWindowExt(WindXExt, WindYExt);
    const std::int32_t after = map->DPtoLPY(fixedY);
    // If fixedY stood for logical 500 and now gives 480, the origin moves by 20 and fixedY gives
    // 500 again.
    SetChainWindYOrg(WindYOrg + before - after);
    map->SetMapWindowOrg(WindXOrg, WindYOrg);
    map.reset();
    UpdateVScroll(0, 1);
}

void MidiView::ApplyMapping(CCoordMap& map) const {
    map.SetMapWindowOrg(WindXOrg, WindYOrg);
    map.SetMapWindowExt(WindXExt, WindYExt);
    map.SetMapViewportOrg(ViewXOrg, ViewYOrg);
    map.SetMapViewportExt(ViewXExt, ViewYExt);
}

std::unique_ptr<CCoordMap> MidiView::GetTrackDC(int /*track*/) { return GetViewDC(); }

// Logical y 0 gives (0 + 6144) / 128 = row 48; a y beyond either end gives the nearest row.
int MidiView::PitchRowFromY(std::int32_t y) {
    const std::int32_t row = (y - kKeyRowOrigin) / kKeyRowHeight;
    return static_cast<int>(std::clamp<std::int32_t>(row, 0, kLastKeyRow));
}

// The top belongs to the next row: row 48 runs from 0 to 128, and PitchRowFromY(128) is 49. The
// row is not clamped here.
void MidiView::RowBounds(int row, std::int32_t* bottom, std::int32_t* top) {
    const std::int32_t low = row * kKeyRowHeight + kKeyRowOrigin;
    if (bottom) *bottom = low;
    if (top) *top = low + kKeyRowHeight;
}

BrushDesc MidiView::TrackBrush(int index) const {
    if (index < 0 || index >= TrackBrushCount()) index = 0;
    return BrushDesc{gdi::BS_SOLID, TrackTableColor(index)};
}

PenDesc MidiView::TrackPen(ViewPen pen) const {
    switch (pen) {
        case ViewPen::Selection: return m_overview ? PenDesc{gdi::PS_NULL, 0, 0} : PenDesc{gdi::PS_SOLID, 1, 0xFFFFFF};
        case ViewPen::Cursor: return PenDesc{gdi::PS_SOLID, m_overview ? 2 : 3, 0x0000FF};
        case ViewPen::Null: break;
    }
    return PenDesc{gdi::PS_NULL, 0, 0};
}

}  // namespace lyr
