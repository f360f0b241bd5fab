// The piano roll's scroll bars, scrolling by whole pixels, zoom, and the
// horizontal mapping handed to linked and synchronised views.

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiViewHints.h"

namespace lyr {

namespace {

// The horizontal bar takes 15-bit values.
constexpr std::int32_t kBarLimit = 32767;

// The length of measure 0 in ticks: the horizontal step.
std::int32_t FirstMeasureTicks(const CMidDoc* doc) {
    const std::int32_t length = doc ? static_cast<std::int32_t>(doc->m_MeasureTable.GetMeasure(0).m_wLength) : 0;
    // The fallback of 96 also keeps the result above zero, which OnHScroll relies on because it
    // divides by it.
    return length > 0 ? length : 96;
}

}  // namespace

// Sets the bar in ticks shifted right until the last position fits in 15 bits; OnHScroll shifts
// the thumb back by m_scrollShift. With a last position of 100000 the shift is 2: the bar ends at
// 25000, and a thumb at 1000 means tick 4000.
void CMidView::UpdateHScroll(bool /*redraw*/) {
    std::int32_t left = 0, right = 0;
    VisibleTicks(left, right);
    const std::int32_t start = SongStart();
    std::int32_t last = SongEnd() - (right - left);
    std::int32_t position = left;
    // A song no longer than the window leaves nothing to scroll, so the range shrinks to the start
    // alone.
    if (last <= start) last = position = start;
    int shift = 0;
    while ((static_cast<std::int64_t>(last) >> shift) > kBarLimit) ++shift;
    m_scrollShift = shift;
    QScrollBar* bar = horizontalScrollBar();
    // setRange and setValue can emit Qt's change signals at once, so the flag stays up around the
    // whole group to mark these changes as the view's own.
    m_settingBars = true;
    bar->setRange(start >> shift, last >> shift);
    bar->setPageStep(std::max(1, (right - left) >> shift));
    bar->setSingleStep(std::max(1, FirstMeasureTicks(GetMidDoc()) >> shift));
    bar->setValue(position >> shift);
    m_settingBars = false;
    if (CMidView* linked = GetLinkedView()) {
        CMidiRangeHint range(WindXOrg, WindXExt, ViewXOrg, ViewXExt, KeybWidth);
        // The linked view gets the mapping first, so it already has the new origin when the hint
        // reaches it.
        linked->TakeHorizontalMapping(range);
        linked->OnUpdate(this, kHintLinkedScroll, nullptr);
    }
}

// The bar stands for the logical y at the middle of the window. Logical y grows upwards and bar
// values downwards, so the value is mirrored within the range: with limits -300 and 300, a middle
// of 100 puts the bar at -100. OnVScroll mirrors the thumb back with the same m_vMin and m_vMax.
void CMidView::UpdateVScroll(bool /*redraw*/) {
    if (m_allTracks) return;
    CCoordMap& map = GetMappedDC();
    const std::int32_t top = map.DPtoLPY(AxesWidth);
    const std::int32_t bottom = map.DPtoLPY(GetClientRect().bottom);
    ReleaseMappedDC(map);
    const std::int32_t half = (top - bottom) / 2;
    // Half a window is kept from each end, so the middle can't go so far that the window shows
    // keys beyond the limits.
    m_vMin = kLogYMin + half;
    m_vMax = kLogYMax - half;
    std::int32_t position = m_vMin;
    if (m_vMax <= m_vMin)
        m_vMax = m_vMin;
    else
        position = m_vMin + m_vMax - (top + bottom) / 2;
    QScrollBar* bar = verticalScrollBar();
    m_settingBars = true;
    bar->setRange(m_vMin, m_vMax);
    bar->setPageStep(std::max(1, top - bottom));
    bar->setSingleStep(kKeyRowHeight);
    bar->setValue(position);
    m_settingBars = false;
}

void CMidView::TakeHorizontalMapping(const CMidiRangeHint& range) {
    // Compared before the setters below overwrite the old values; an unchanged mapping costs no
    // repaint.
    const bool changed = WindXOrg != range.m_tick || WindXExt != range.m_windXExt || ViewXOrg != range.m_viewXOrg ||
                         ViewXExt != range.m_viewXExt || KeybWidth != range.m_keybWidth;
    SetChainWindXOrg(range.m_tick);
    SetChainWindXExt(range.m_windXExt);
    SetChainViewXOrg(range.m_viewXOrg);
    SetChainViewXExt(range.m_viewXExt);
    SetKeybWidth(range.m_keybWidth);
    if (changed) InvalidateAll();
}

void CMidView::OnHScroll(UINT code, int thumb) {
    std::int32_t left = 0, right = 0;
    VisibleTicks(left, right);
    const std::int32_t width = right - left;
    const std::int32_t step = FirstMeasureTicks(GetMidDoc());
    const std::int32_t start = SongStart();
    const std::int32_t end = SongEnd();
    // 64 bits, so that adding a step or page near the end of the tick range can't overflow before
    // the clamp.
    std::int64_t target = WindXOrg;
    switch (code) {
        case SB_LINEUP: target -= step; break;
        case SB_LINEDOWN: target += step; break;
        // A page is the whole measures that fit: 1000 visible ticks with a step of 384 move by
        // 768.
        case SB_PAGEUP: target -= static_cast<std::int64_t>(step) * (width / step); break;
        case SB_PAGEDOWN: target += static_cast<std::int64_t>(step) * (width / step); break;
        case SB_THUMBPOSITION:
        // The thumb is turned back into ticks and rounded down to a step: thumb 250 with shift 2
        // is tick 1000, which becomes 768 for a step of 384.
        case SB_THUMBTRACK: target = step * ((static_cast<std::int64_t>(thumb) << m_scrollShift) / step); break;
        case SB_TOP: target = start; break;
        case SB_BOTTOM: target = static_cast<std::int64_t>(end) - width; break;
        default: return;
    }
    // The inner max keeps the upper bound from falling below the start when the song is shorter
    // than the window, as std::clamp requires.
    target = std::clamp<std::int64_t>(target, start, std::max<std::int64_t>(start, static_cast<std::int64_t>(end) - width));
    const std::int32_t old = WindXOrg;
    if (target == old) return;
    // A whole number of pixels: the new origin is the tick that many pixels
    // from the old one, so repeated scrolls do not drift.
    const std::int32_t pixels = MapDivide((target - old) * static_cast<std::int64_t>(ViewXExt), WindXExt);
    // With 800 pixels for 7680 ticks, a move of 100 ticks is 10 pixels, and the origin moves by
    // the 96 ticks those pixels cover.
    const std::int32_t corrected = old + MapDivide(static_cast<std::int64_t>(pixels) * WindXExt, ViewXExt);
    // The origin changes before UpdateHScroll, which reads the visible ticks from the mapping.
    SetChainWindXOrg(corrected);
    UpdateHScroll(true);
    ScrollCells(-pixels, 0);
    if (m_synchronize) SyncViews(kHintSyncScroll);
}

void CMidView::OnVScroll(UINT code, int thumb) {
    if (m_allTracks) return;
    CCoordMap& map = GetMappedDC();
    const std::int32_t top = map.DPtoLPY(AxesWidth);
    const std::int32_t bottom = map.DPtoLPY(GetClientRect().bottom);
    ReleaseMappedDC(map);
    const std::int32_t height = top - bottom;
    const std::int32_t half = height / 2;
    std::int32_t target = WindYOrg;
    const VScrollSteps steps{kKeyRowHeight, kKeyRowHeight * (height / kKeyRowHeight), m_vMax + m_vMin - thumb,
                             kLogYMax - half, kLogYMin + half};
    if (!VScrollTarget(code, steps, target)) return;
    ScrollVerticallyTo(std::clamp(target, kLogYMin + half, std::max(kLogYMin + half, kLogYMax - half)));
}

// Moves target in logical y, where up is larger, so the upward codes add. An unknown code returns
// false and leaves target alone.
bool CMidView::VScrollTarget(UINT code, const VScrollSteps& steps, std::int32_t& target) const {
    switch (code) {
        case SB_LINEUP: target += steps.line; return true;
        case SB_LINEDOWN: target -= steps.line; return true;
        case SB_PAGEUP: target += steps.page; return true;
        case SB_PAGEDOWN: target -= steps.page; return true;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: target = steps.thumb; return true;
        case SB_TOP: target = steps.top; return true;
        case SB_BOTTOM: target = steps.bottom; return true;
        default: return false;
    }
}

void CMidView::ScrollVerticallyTo(std::int32_t target) {
    const std::int32_t old = WindYOrg;
    if (target == old) return;
    // Whole pixels, as across.
    const std::int32_t pixels = MapDivide((target - old) * static_cast<std::int64_t>(ViewYExt), WindYExt);
    const std::int32_t corrected = old + MapDivide(static_cast<std::int64_t>(pixels) * WindYExt, ViewYExt);
    SetChainWindYOrg(corrected);
    UpdateVScroll(true);
    ScrollCells(0, -pixels);
}

// Takes a shift in pixels along one axis per call; a non-zero dx alone decides which area moves.
void CMidView::ScrollCells(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    const RECT client = GetClientRect();
    // Across: the ruler and the notes area; down: the keyboard and the notes area.
    const RECT moved = dx != 0 ? RECT{KeybWidth, client.top, client.right, client.bottom}
                               : RECT{client.left, AxesWidth, client.right, client.bottom};
    const int width = moved.right - moved.left, height = moved.bottom - moved.top;
    // A shift of a full width or height leaves no old pixels to reuse, so everything is dropped
    // and redrawn.
    if (std::abs(dx) >= width || std::abs(dy) >= height) {
        m_items.RemoveAll();
        InvalidateAll();
    } else {
        MoveItems(dx, dy, moved);
        viewport()->scroll(dx, dy, QRect(moved.left, moved.top, width, height));
    }
    // The play cursor's line moves with the content.
    if (m_drawnPlayCursor != kNoTick && dx != 0) XorPlayCursor(m_drawnPlayCursor);
}

void CMidView::MoveItems(int dx, int dy, const RECT& area) {
    std::vector<CMidItem*> moving;
    // Collected before the shift, since afterwards an item that has just left the area looks like
    // one that was never in it. The separate list also means m_items is not walked while items are
    // removed from it.
    for (CMidItem* item = m_items.Head(); item; item = item->m_listNext)
        if (item->Intersects(area)) moving.push_back(item);
    m_items.OffsetInRect(dx, dy, area);
    // Items moved out of sight would pile up scroll after scroll.
    for (CMidItem* item : moving)
        if (!item->Intersects(area) && !item->m_removed && item != m_items.Active()) m_items.Remove(item);
}

// The extents are logical units, so a smaller one magnifies. Both are clamped first, and if
// neither then differs from the current one, nothing is redrawn.
void CMidView::SetZoom(std::int32_t xExt, std::int32_t yExt, std::int32_t anchorX, std::int32_t anchorY) {
    xExt = std::clamp(xExt, kMinExt, kMaxXExt);
    yExt = std::clamp(yExt, kMinExt, kMaxYExt);
    CCoordMap& map = GetMappedDC();
    const RECT client = GetClientRect();
    RECT visible{};
    map.DPtoLPRect(RECT{KeybWidth, AxesWidth, client.right, client.bottom}, &visible);
    ReleaseMappedDC(map);
    const RECT used = GetUsedArea();
    bool changed = false;
    if (xExt != WindXExt) {
        const std::int64_t width = visible.right - visible.left;
        // Half the new visible width, worked out while WindXExt still holds the old extent. For
        // 1000 visible ticks, going from 4000 to 2000 gives 500, so half is 250 and an anchor at
        // 3000 puts the left edge at 2750.
        const std::int64_t half = ((width * xExt + WindXExt / 2) / WindXExt) / 2;
        const auto left = static_cast<std::int32_t>(std::max<std::int64_t>(anchorX - half, used.left));
        SetChainWindXExt(xExt);
        if (left != WindXOrg) SetChainWindXOrg(left);
        changed = true;
    }
    if (yExt != WindYExt) {
        const std::int64_t height = std::abs(visible.top - visible.bottom);
        const auto half = static_cast<std::int32_t>(((height * yExt + WindYExt / 2) / WindYExt) / 2);
        std::int32_t origin = 0;
        // For a single track the vertical origin is the middle of the window, so the anchor itself
        // serves unless the upper half would pass kLogYMax. With all tracks the origin is the top
        // edge, half a window above the anchor.
        if (!m_allTracks)
            origin = anchorY + half > kLogYMax ? kLogYMax - half : anchorY;
        else
            origin = std::min(anchorY + half, used.top);
        SetChainWindYExt(yExt);
        if (origin != WindYOrg) SetChainWindYOrg(origin);
        changed = true;
    }
    if (!changed) return;
    UpdateHScroll(true);
    UpdateVScroll(true);
    m_items.RemoveAll();
    InvalidateAll();
}

void CMidView::SyncViews(int code) {
    CMidDoc* doc = GetMidDoc();
    if (!doc || doc->m_bSuspendUpdates) return;
    // The hint lives only for this call, so a receiving view must copy what it needs, as
    // TakeHorizontalMapping does.
    CMidiRangeHint range(WindXOrg, WindXExt, ViewXOrg, ViewXExt, KeybWidth);
    doc->UpdateAllViews(this, code, &range);
}

}  // namespace lyr
