/*
 * Implements the mouse behaviour shared by the items of a view. A press arms the item and records
 * the start point, a move beyond a small tolerance turns that into a drag, and the release ends
 * it. During the drag only m_outline changes, recomputed on each move from m_rect and the start
 * point; m_rect stays as it was, so a derived class can compare the two after the release. The
 * start point and the current cursor are shared by all items, which allows for one drag at a time.
 * Items also hang in a chain on their model object, where they are looked up by view.
 */
#include "midi/sequencer/items/MidItem.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "midi/sequencer/MidiItemOwner.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

// Indexed by hit code, 0 to 9. Opposite corners share a diagonal: 6 and 8 use NWSE, 7 and 9 use
// NESW.
constexpr std::array<int, kItemCursorCount> kCodeCursors = {
    kCursorArrow,   kCursorMove,    kCursorSizeWE,   kCursorSizeNS,   kCursorSizeWE,
    kCursorSizeNS,  kCursorSizeNWSE, kCursorSizeNESW, kCursorSizeNWSE, kCursorSizeNESW};

int g_currentCursor = kCursorArrow;
POINT g_dragStart{};

// A corner mode counts as one horizontal and one vertical side, which lets TrackOutline treat the
// two axes separately.
bool IsLeftSide(int mode) { return mode == kHitLeft || mode == kHitTopLeft || mode == kHitBottomLeft; }
bool IsRightSide(int mode) { return mode == kHitRight || mode == kHitTopRight || mode == kHitBottomRight; }
bool IsTopSide(int mode) { return mode == kHitTop || mode == kHitTopLeft || mode == kHitTopRight; }
bool IsBottomSide(int mode) { return mode == kHitBottom || mode == kHitBottomRight || mode == kHitBottomLeft; }

// The depth of an edge zone inside and outside an item `size` pixels across.
void EdgeDepths(int size, int* inside, int* outside) {
    *inside = 3;
    *outside = 0;
    // On a small item the edge zone moves outwards to leave some body to grab: size 8 gives 2
    // inside and 1 outside, size 4 gives 0 and 3.
    if (size < 10) {
        *inside = (size - 4) / 2;
        *outside = 3 - std::max(*inside, 0);
    }
}

// One axis of a resize from the low side (left, top): the offset of the low edge.
int LowSideOffset(int size, int k, int step, int delta, int minimum, int maximum) {
    // Moving a low edge to the right shrinks the item, so the delta is negated to make m the
    // growth. With k = 2 both edges move and the size changes by twice m, hence the halved step.
    const int m = SnapToStep(step / k, -delta);
    int u = -m;
    // A negative minimum switches this limit off. For size 20, k 1, minimum 10 and a drag of +15,
    // the size would be 5, so u becomes 10 and the width stays at 10.
    if (minimum >= 0 && size + k * m < minimum) u = (size - minimum) / k;
    if (maximum < std::abs(size - k * u)) u = (size - maximum) / k;
    return u;
}

// One axis of a resize from the high side (right, bottom): the offset of the high edge.
int HighSideOffset(int size, int k, int step, int delta, int minimum, int maximum) {
    // Here a positive delta means growth. For size 20, k 2, minimum 10 and a drag of -8, the size
    // would be 4, so m becomes -5 and each edge gives up 5 pixels.
    int m = SnapToStep(step / k, delta);
    if (minimum >= 0 && size + k * m < minimum) m = (minimum - size) / k;
    if (maximum < std::abs(size + k * m)) m = (maximum - size) / k;
    return m;
}

}  // namespace

int ItemCursorOfCode(int code) {
    return code >= 0 && code < kItemCursorCount ? kCodeCursors[static_cast<std::size_t>(code)] : kCursorArrow;
}
int CurrentItemCursor() { return g_currentCursor; }
void SetCurrentItemCursor(int index) { g_currentCursor = index; }
POINT ItemDragStart() { return g_dragStart; }
void SetItemDragStart(POINT point) { g_dragStart = point; }

int SnapToStep(int step, int value) {
    // Returning early also keeps a step of 0 out of the division below; a step of 1 halved for a
    // symmetric resize arrives here as 0.
    if (step < 2) return value;
    if (value == 0) return 0;
    // Integer division drops the fraction towards zero, so half a step is added with the value's
    // own sign: with step 4, 5 gives 4, 6 gives 8 and -6 gives -8.
    return value > 0 ? step * ((value + step / 2) / step) : step * ((value - step / 2) / step);
}

bool CMidItem::Set(std::uintptr_t owner, CMidiItemOwner* object, const RECT* rect) {
    // Only the item's own fields change here; entering the object's chain is left to ChainItem.
    m_owner = owner;
    m_ref = CMidItemRef(object);
    if (rect) m_rect = *rect;
    return true;
}

void CMidItem::SetFlags(std::uint16_t flags, std::uint16_t mask2, std::uint16_t mask3) {
    std::uint16_t zones = flags & kItemZoneBits;
    // 0x0A holds the bits of hit codes 2 and 4 (left and right), 0x14 those of 3 and 5 (top and
    // bottom).
    if (zones & kItemSymmetricX) zones |= 0x0A;
    if (zones & kItemSymmetricY) zones |= 0x14;
    // Bits outside the zone mask survive, so setting the flags anew during a drag does not lose
    // the armed or dragging state.
    m_flags = static_cast<std::uint16_t>((m_flags & ~kItemZoneBits) | zones);
    m_mask2 = mask2 & kItemZoneBits;
    m_mask3 = mask3 & kItemZoneBits;
}

bool CMidItem::GetInfo(std::uintptr_t* owner, CMidItemRef** ref, RECT* rect) {
    if (owner) *owner = m_owner;
    // Hands out the address of the item's own member, which is valid only as long as the item
    // lives.
    if (ref) *ref = &m_ref;
    if (rect) *rect = m_rect;
    return (m_flags & kItemOwnerFlag) != 0;
}

bool CMidItem::IsZoneEnabled(int code) const { return code > 0 && code <= 9 && (m_flags & (1u << (code - 1))); }

int CMidItem::GetCursorFor(int code) const { return IsZoneEnabled(code) ? ItemCursorOfCode(code) : kCursorArrow; }

bool CMidItem::Intersects(const RECT& rect) const {
    // Strict comparisons: rectangles that merely share an edge do not intersect.
    return m_rect.left < rect.right && rect.left < m_rect.right && m_rect.top < rect.bottom &&
           rect.top < m_rect.bottom;
}

int CMidItem::HitTest(int x, int y) const {
    const auto [left, top, right, bottom] = m_rect;
    if (x < left - 3 || x > right + 3 || y < top - 3 || y > bottom + 3) return kHitNone;
    int gx = 0, hx = 0, gy = 0, hy = 0;
    EdgeDepths(right - left, &gx, &hx);
    EdgeDepths(bottom - top, &gy, &hy);
    const bool leftOn = IsZoneEnabled(kHitLeft), rightOn = IsZoneEnabled(kHitRight);
    const bool topOn = IsZoneEnabled(kHitTop), bottomOn = IsZoneEnabled(kHitBottom);
    // The body is tested first, and only enabled edges take their depth from it. With the left
    // edge enabled on an item 100 pixels wide, left + 3 is still the edge and left + 4 is body.
    if (left + (leftOn ? gx : 0) < x && x < right - (rightOn ? gx : 0) && top + (topOn ? gy : 0) < y &&
        y < bottom - (bottomOn ? gy : 0))
        return kHitBody;
    const bool acrossY = top <= y && y <= bottom;
    const bool acrossX = left <= x && x <= right;
    // Left and right come before top and bottom, so a point in a corner is reported as a side
    // edge; corner codes are never returned.
    if (left - hx <= x && x <= left + gx && acrossY) return kHitLeft;
    if (right - gx <= x && x <= right + hx && acrossY) return kHitRight;
    if (top - hy <= y && y <= top + gy && acrossX) return kHitTop;
    if (bottom - gy <= y && y <= bottom + hy && acrossX) return kHitBottom;
    return kHitNone;
}

void CMidItem::Detach() {
    // The object must be asked before the reference is released, as the reference is the only way
    // to reach it from here.
    if (CMidiItemOwner* object = m_ref.GetObject()) object->RemoveItem(this);
    m_ref.Release();
}

void CMidItem::DrawOutline(MidiView& view) const {
    if (std::unique_ptr<DeviceContext> dc = view.CreateFeedbackDC()) CCoordMap::DrawXorFrame(*dc, m_outline);
}

void CMidItem::TrackOutline(int x, int y) {
    const POINT start = ItemDragStart();
    const int dx = x - start.x, dy = y - start.y;
    // The first tracked move settles the corner: a press on the top edge takes a top corner, any
    // other a bottom one, and the sign of dx picks the side, with 0 counting as right.
    if (m_flags & kItemCornerPending) {
        m_flags &= static_cast<std::uint16_t>(~kItemCornerPending);
        if (m_dragMode == kHitTop)
            m_dragMode = dx >= 0 ? kHitTopRight : kHitTopLeft;
        else
            m_dragMode = dx < 0 ? kHitBottomLeft : kHitBottomRight;
    }
    const auto [left, top, right, bottom] = m_rect;
    // Starting from m_rect each time keeps snapping and limits from adding up over many moves.
    m_outline = m_rect;
    // A symmetric item mirrors the offset on its opposite edge, so its size changes by twice the
    // edge's movement.
    const int kx = (m_flags & kItemSymmetricX) ? 2 : 1;
    const int ky = (m_flags & kItemSymmetricY) ? 2 : 1;
    if (m_dragMode == kHitBody) {
        const int d = SnapToStep(HMoveStep(), dx);
        m_outline.left = left + d;
        m_outline.right = right + d;
    } else if (IsLeftSide(m_dragMode)) {
        const int u = LowSideOffset(right - left, kx, HResizeStep(), dx, MinWidth(), MaxWidth());
        m_outline.left = left + u;
        if (kx == 2) m_outline.right = right - u;
    } else if (IsRightSide(m_dragMode)) {
        const int m = HighSideOffset(right - left, kx, HResizeStep(), dx, MinWidth(), MaxWidth());
        m_outline.right = right + m;
        if (kx == 2) m_outline.left = left - m;
    }
    // The vertical axis is worked out on its own, so a corner mode passes through both halves,
    // while a plain side mode leaves top and bottom as they were.
    if (m_dragMode == kHitBody) {
        const int d = SnapToStep(VMoveStep(), dy);
        m_outline.top = top + d;
        m_outline.bottom = bottom + d;
    } else if (IsTopSide(m_dragMode)) {
        const int u = LowSideOffset(bottom - top, ky, VResizeStep(), dy, MinHeight(), MaxHeight());
        m_outline.top = top + u;
        if (ky == 2) m_outline.bottom = bottom - u;
    } else if (IsBottomSide(m_dragMode)) {
        const int m = HighSideOffset(bottom - top, ky, VResizeStep(), dy, MinHeight(), MaxHeight());
        m_outline.bottom = bottom + m;
        if (ky == 2) m_outline.top = top - m;
    }
}

int CMidItem::OnLButtonDown(MidiView& view, unsigned /*keys*/, int x, int y, int hit) {
    if (hit == kHitNone) hit = HitTest(x, y);
    if (!IsZoneEnabled(hit)) {
        if (hit == kHitNone || !(m_flags & kItemCornerAnywhere)) return kItemNotHandled;
        // A corner drag from a disabled zone: the first move chooses the corner.
        m_flags |= kItemCornerPending;
    }
    m_dragMode = hit;
    m_flags |= kItemArmed;
    SetItemDragStart(POINT{x, y});
    // The outline starts equal to the rectangle, so a release without movement shows no change of
    // size.
    m_outline = m_rect;
    // Capture keeps moves and the release coming when the mouse leaves the view; each path that
    // ends the press has to give it back.
    view.SetCapture();
    return kItemHandled;
}

int CMidItem::OnMouseMove(MidiView& view, unsigned keys, int x, int y, int /*hit*/) {
    if (!(keys & (kKeyLButton | kKeyRButton))) {
        const int code = HitTest(x, y);
        const bool enabled = IsZoneEnabled(code);
        SetCurrentItemCursor(enabled ? ItemCursorOfCode(code) : kCursorArrow);
        // With no button down, leftover press or drag state means the release did not arrive here,
        // so the state is dropped and the capture freed.
        if (m_flags & (kItemDragging | kItemArmed)) {
            m_flags &= static_cast<std::uint16_t>(~(kItemDragging | kItemArmed | kItemCornerPending));
            view.ReleaseCapture();
        }
        return enabled ? kItemHandled : kItemNotHandled;
    }
    bool started = false;
    if (!(m_flags & kItemDragging)) {
        if (!(m_flags & kItemArmed)) return kItemNotHandled;
        const POINT start = ItemDragStart();
        // A movement of at most one pixel on both axes still counts as a click.
        if (std::abs(x - start.x) <= 1 && std::abs(y - start.y) < 2) return kItemNotHandled;
        m_flags = static_cast<std::uint16_t>((m_flags & ~kItemArmed) | kItemDragging);
        started = true;
    }
    const std::unique_ptr<DeviceContext> feedback = view.CreateFeedbackDC();
    // The old frame must go before TrackOutline overwrites m_outline, because only the same
    // coordinates cancel it. On the first move no frame exists yet, and inverting one would leave
    // it on screen.
    if (feedback && !started) CCoordMap::DrawXorFrame(*feedback, m_outline);  // takes the last outline away
    TrackOutline(x, y);
    if (feedback) CCoordMap::DrawXorFrame(*feedback, m_outline);
    SetCurrentItemCursor(ItemCursorOfCode(m_dragMode));
    return kItemHandled;
}

int CMidItem::OnLButtonUp(MidiView& view, unsigned /*keys*/, int /*x*/, int /*y*/, int /*hit*/) {
    // Erased before the edges are put in order below, while m_outline still matches the frame on
    // screen.
    if (m_flags & kItemDragging) DrawOutline(view);
    if (m_flags & (kItemArmed | kItemDragging)) {
        m_flags &= static_cast<std::uint16_t>(~(kItemArmed | kItemDragging | kItemCornerPending));
        m_dragMode = 0;
        SetCurrentItemCursor(kCursorArrow);
        view.ReleaseCapture();
        // A drag can carry one edge past the other when no minimum applies; derived classes get
        // the edges in order.
        if (m_outline.right < m_outline.left) std::swap(m_outline.left, m_outline.right);
        if (m_outline.bottom < m_outline.top) std::swap(m_outline.top, m_outline.bottom);
        return kItemHandled;
    }
    if (m_flags & kItemCornerPending) {
        m_flags &= static_cast<std::uint16_t>(~kItemCornerPending);
        return kItemHandled;
    }
    return kItemNotHandled;
}

int CMidItem::OnRButtonDown(MidiView& /*view*/, unsigned /*keys*/, int x, int y, int /*hit*/) {
    // Accepts the same points as HitTest, edge zones included, whether or not those zones are
    // enabled.
    return HitTest(x, y) != kHitNone ? kItemHandled : kItemNotHandled;
}

int CMidItem::OnRButtonUp(MidiView& /*view*/, unsigned /*keys*/, int x, int y, int /*hit*/) {
    return HitTest(x, y) != kHitNone ? kItemHandled : kItemNotHandled;
}

int CMidItem::OnLButtonDblClk(MidiView& /*view*/, unsigned /*keys*/, int x, int y, int /*hit*/) {
    return HitTest(x, y) != kHitNone ? kItemHandled : kItemNotHandled;
}

CMidItem* FindViewItem(const CMidiItemOwner& object, const MidiView* view) {
    for (MidiViewItem* item = object.m_pItems; item; item = item->m_pNextItem) {
        // The cast relies on every item in an object's chain being a CMidItem.
        auto* midItem = static_cast<CMidItem*>(item);
        if (midItem->m_view == view) return midItem;
    }
    return nullptr;
}

void ChainItem(CMidiItemOwner& object, CMidItem* item) {
    // The item must not be in a chain already, since its link is overwritten. Being put at the
    // head, it is found before older items of the same view.
    item->m_pNextItem = object.m_pItems;
    object.m_pItems = item;
}

}  // namespace lyr
