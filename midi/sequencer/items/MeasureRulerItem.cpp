/*
 * Turns a finished drag on a ruler item into a new view scale or ruler height, and a double click
 * on a measure's box into a call to edit that measure. Hit-testing and outline tracking stay with
 * CMidItem, and the handlers here answer kItemNotHandled while the view suspends drawing. On
 * release the base class ends the drag first; ApplyResize then compares the final m_outline with
 * the unchanged m_rect and updates the view's fields, scroll bars and picture.
 */
#include "midi/sequencer/items/MeasureRulerItem.h"

#include <memory>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

namespace {

std::int32_t BoxWidth(const RECT& rect) { return rect.right - rect.left; }
std::int32_t BoxHeight(const RECT& rect) { return rect.bottom - rect.top; }

// The value scaled by numerator / denominator, the product first (64 bits:
// a large extent times a width does not wrap).
std::int32_t RulerScaled(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    // A zero denominator leaves the value unscaled instead of dividing by it.
    return denominator == 0 ? static_cast<std::int32_t>(value)
                            : static_cast<std::int32_t>(value * numerator / denominator);
}

}  // namespace

int CMeasureRulerItem::OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) {
    if (view.m_drawingSuspended) return kItemNotHandled;
    return CMidItem::OnMouseMove(view, keys, x, y, hit);
}

int CMeasureRulerItem::OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) {
    if (view.m_drawingSuspended) return kItemNotHandled;
    return CMidItem::OnLButtonDown(view, keys, x, y, hit);
}

int CMeasureRulerItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    if (view.m_drawingSuspended) return kItemNotHandled;
    // Copied before the base call, which clears kItemDragging; ApplyResize could not tell a drag
    // from a plain click afterwards.
    const std::uint16_t flagsBefore = m_flags;
    return ApplyResize(CMidItem::OnLButtonUp(view, keys, x, y, hit), flagsBefore, view);
}

int CMeasureRulerItem::ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view) {
    if (view.m_drawingSuspended) return kItemNotHandled;
    if (!(flagsBefore & kItemDragging) || answer != kItemHandled) return answer;
    const std::int32_t width = BoxWidth(m_rect), newWidth = BoxWidth(m_outline);
    const std::int32_t height = BoxHeight(m_rect), newHeight = BoxHeight(m_outline);
    const bool heightChanged = newHeight != height && height > 0;
    const bool widthChanged = newWidth != width && width > 0 && newWidth > 0;
    // The ratio of the heights scales the stored value: dragging from 20 to 30 pixels turns 40
    // into 60.
    if (heightChanged) view.AxesWidth = RulerScaled(view.AxesWidth, newHeight, height);
    if (widthChanged) {
        // The pixel that keeps its tick: the box's left edge when that did
        // not move (a box only resizes at its right edge).
        const std::int32_t fixed =
            m_rect.left + RulerScaled(width, m_rect.left - m_outline.left, newWidth - width);
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        // The tick under the fixed pixel is read before the scale changes and again after it; the
        // difference is what the origin has to make up.
        const std::int32_t before = map->DPtoLPX(fixed);
        // A wider box means fewer ticks across the view, so the ratio is old over new: from 100 to
        // 200 pixels an extent of 8000 becomes 4000.
        view.SetChainWindXExt(RulerScaled(view.WindXExt, width, newWidth));
        // The map must have the new extent before the second reading, or both readings would be
        // equal and the origin would not move.
        map->SetMapWindowExt(view.WindXExt, view.WindYExt);
        const std::int32_t after = map->DPtoLPX(fixed);
        // If the fixed pixel showed tick 1000 and now shows 500, the origin moves by +500 and the
        // pixel shows 1000 again.
        view.SetChainWindXOrg(view.WindXOrg + before - after);
        map->SetMapWindowOrg(view.WindXOrg, view.WindYOrg);
    }
    if (!heightChanged && !widthChanged) return kItemHandled;
    if (heightChanged) {
        view.UpdateVScroll(0, 1);
        if (!view.m_allTracks) view.PlaceCornerPanel();
    }
    if (widthChanged) {
        view.UpdateHScroll(0, 1);
        if (view.ViewOption() != 0) view.SendXMapping(3);
    }
    view.Invalidate(nullptr, true);
    view.UpdateWindow();
    return kItemHandled;
}

int CMeasureRulerItem::MeasureIndex() const {
    const CMidiItemOwner* object = GetObject();
    CMeasureTable* table = MidiCalls().MeasureTable();
    if (!object || !table) return -1;
    // Measures are matched by address alone, so the item's object pointer is never followed here.
    for (int i = 0; i < table->GetCount(); ++i)
        if (table->MeasureAt(i) == object) return i;
    return -1;
}

int CMeasureRulerItem::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) {
    if (view.m_drawingSuspended) return kItemNotHandled;
    const int answer = CMidItem::OnLButtonDblClk(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    // The whole ruler, or a box whose measure is gone: nothing to edit.
    const int measure = MeasureIndex();
    if (measure >= 0) MidiCalls().EditMeasureSettings(measure);
    return kItemHandled;
}

}  // namespace lyr
