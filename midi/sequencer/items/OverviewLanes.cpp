// The overview's lane headers and title box: drawn by the song and its
// tracks, each with its item (one per view, moved on every drawing).

#include <algorithm>
#include <cstdlib>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/OverviewItems.h"

namespace lyr {
namespace {

// Counted in chars of the string. The track labels below pass one more, 80, as the limit to
// FormatTrackName.
constexpr std::size_t kMaxTitle = 79;
constexpr COLORREF kTitleFrame = 0xFF7F00;

// A logical rectangle has its top above its bottom when y grows upward, so the edges are put in
// ascending order before they are compared or measured.
RECT LaneNormalized(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The comparisons are strict, so rectangles that share just an edge do not meet: a clip of 0 to 40
// touches a lane at 0 to 40 but not the next one at 40 to 80.
bool LaneMeets(const RECT& a, const RECT& b) {
    const RECT p = LaneNormalized(a), q = LaneNormalized(b);
    return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

// The device rectangle shrunk by a fifth of its height across and a tenth of
// it down, as logical units: where a header's or the title's text goes.
RECT LaneTextRect(const CCoordMap& dc, const RECT& device) {
    // The rectangle must be normalized, as both callers see to, or the side margins would turn
    // outward. With 0 to 200 across and 10 to 50 down the height is 40, so the text goes into 8 to
    // 192 and 14 to 46.
    const std::int32_t height = device.bottom - device.top;
    const RECT inner{device.left + height / 5, device.top + height / 10, device.right - height / 5,
                     device.bottom - height / 10};
    RECT logical{};
    dc.DPtoLPRect(inner, &logical);
    return logical;
}

// The view's item of an owner (and track), made on the first drawing.
template <typename Item, typename Match, typename Make>
Item* LaneItem(CMidItemList& items, std::uintptr_t owner, Match match, Make make) {
    for (CMidItem* each = items.Head(); each; each = each->m_listNext) {
        // A removed item is passed over, so its lane gets a fresh one. The cast checks the type
        // before the match reads the item's members.
        if (each->m_owner != owner || each->m_removed) continue;
        if (auto* item = dynamic_cast<Item*>(each); item && match(*item)) return item;
    }
    Item* item = make();
    if (item) items.Add(item, false);
    return item;
}

}  // namespace

int GetDocumentTitleText(std::string& text) {
    text = MidiCalls().DocumentTitle();
    if (text.size() > kMaxTitle) text.resize(kMaxTitle);
    return static_cast<int>(text.size());
}

void CMidiSong::DrawOverviewLanes(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                                  const RECT& firstLane) {
    const std::int32_t laneHeight = view.m_LogDY;
    FontDesc font;
    font.face = "Times New Roman";
    font.weight = 400;
    // Two fifths of the lane's height in pixels, but no more than the header's width. It is
    // negative because GDI then takes it as the character height, not the cell height.
    font.height = -std::min(std::abs(dc.LPtoDPHeight(laneHeight * 2 / 5)),
                            std::abs(dc.LPtoDPWidth(firstLane.right - firstLane.left)));
    // Lanes go down the screen: toward smaller y when y grows upward.
    const std::int32_t step = firstLane.top > firstLane.bottom ? -laneHeight : laneHeight;
    RECT lane = firstLane;
    for (int n = GetFirstTrack(); n != kNoTrack; n = GetNextTrack(n)) {
        const CMidiTrack* track = GetTrack(n);
        // A track passed over here takes no room, as the lane does not step on: a hidden track 0
        // leaves no gap. A lane outside the clip is not drawn but still steps on.
        if (!track || (n == 0 && !view.m_showTrackZero)) continue;
        if (LaneMeets(lane, clip)) track->DrawOverviewHeader(view, dc, items, clip, font, lane);
        lane.top += step;
        lane.bottom += step;
    }
}

void CMidiTrack::DrawOverviewHeader(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                                    const FontDesc& font, const RECT& header) const {
    DeviceContext* out = dc.DC();
    if (!out || !dc.RectVisibleLP(header) || !LaneMeets(header, clip)) return;
    const int saved = out->SaveDC();
    out->SelectFont(font, nullptr);
    out->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
    out->SetBkMode(gdi::TRANSPARENT);
    std::string label;
    FormatTrackName(label, static_cast<std::uint16_t>(kMaxTitle + 1), kLabelNumber | kLabelName);

    RECT device{};
    dc.LPtoDPRect(header, &device);
    device = LaneNormalized(device);
    // The header's logical edges are dropped across: box and item run from pixel 0 to the keyboard
    // column's width, and a negative width counts as 0.
    device.left = 0;
    device.right = std::max(view.KeybWidth, 0);
    out->Rectangle(device.left, device.top, device.right, device.bottom);
    dc.DrawTextLP(label, LaneTextRect(dc, device), CCoordMap::kTextVCenter);
    out->RestoreDC(saved);

    if (!items) return;
    const int number = m_nNumber;
    if (COverTrackItem* item = LaneItem<COverTrackItem>(
            *items, kOverTrackOwner, [number](const COverTrackItem& each) { return each.m_trackNumber == number; },
            [&view] { return NewOverTrackItem(&view); })) {
        // A new item still has number 127. Without this the next drawing would not find it by its
        // track and would add another.
        item->m_trackNumber = number;
        item->m_rect = device;
    }
}

void CMidiSong::DrawOverviewTitle(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                                  const RECT& title) const {
    DeviceContext* out = dc.DC();
    if (!out || !dc.RectVisibleLP(title) || !LaneMeets(title, clip)) return;
    const std::int32_t height = std::abs(dc.LPtoDPHeight(title.top - title.bottom));
    const std::int32_t width = std::abs(dc.LPtoDPWidth(title.right - title.left));
    const int saved = out->SaveDC();
    FontDesc font;
    font.face = "Times New Roman";
    font.weight = 700;
    // Two thirds of the box's height in pixels, so 30 gives 20, limited by its width.
    font.height = -std::min(height * 2 / 3, width);
    out->SelectFont(font, nullptr);
    out->SelectPen(PenDesc{gdi::PS_SOLID, 3, kTitleFrame});
    out->SelectBrush(BrushDesc{gdi::BS_SOLID, view.m_titleColor});
    out->SetBkMode(gdi::TRANSPARENT);
    std::string text;
    GetDocumentTitleText(text);

    RECT device{};
    // Draws the box and hands back its device rectangle, which then places both the text and the
    // item.
    dc.RectangleLP(title, &device);
    device = LaneNormalized(device);
    dc.DrawTextLP(text, LaneTextRect(dc, device), CCoordMap::kTextVCenter);
    out->RestoreDC(saved);

    if (!items) return;
    if (COverTitleItem* item = LaneItem<COverTitleItem>(
            *items, kOverTitleOwner, [](const COverTitleItem&) { return true; },
            [&view] { return NewOverTitleItem(&view); }))
        item->m_rect = device;
}

}  // namespace lyr
