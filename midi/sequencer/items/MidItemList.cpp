/*
 * Links a view's items into a list and offers the view's mouse messages to them one item at a
 * time. Move and press share one walk, which picks the active item afresh each time; the release
 * walk uses the active item and the direction they left behind, then clears the active item.
 * Handlers may remove items while a walk runs, so each walk raises a depth counter, Remove only
 * marks items while it is above zero, and the outermost walk frees the marked ones as it ends. The
 * free functions at the end serve an object that takes its items out of their views.
 */
#include "midi/sequencer/items/MidItemList.h"

#include <functional>
#include <string>

#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiItemOwner.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

// A press in one of these modes makes the release walk run from the head, unless a later body drag
// sets the direction again.
bool IsLeftSideMode(int mode) { return mode == kHitLeft || mode == kHitTopLeft || mode == kHitBottomLeft; }

// Keeps the list's items alive while handlers run: removals wait for the end.
class WalkGuard {
public:
    WalkGuard(int& depth, std::function<void()> end) : m_depth(depth), m_end(std::move(end)) { ++m_depth; }
    ~WalkGuard() {
        // Only the guard that brings the depth back to 0 runs the end step, so a walk started
        // inside a handler frees nothing the outer walk still stands on.
        if (--m_depth == 0) m_end();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    int& m_depth;
    std::function<void()> m_end;
};

}  // namespace

CMidItemList::~CMidItemList() {
    // With the depth at 0 Remove frees at once; a deferred removal would have no walk left to
    // finish it.
    m_walkDepth = 0;
    RemoveAll();
}

// The list owns the item from here on. Its links are overwritten, so it must not be linked in a
// list already. Adding to an empty list sets both ends, whichever side was asked for.
void CMidItemList::Add(CMidItem* item, bool atFront) {
    if (!item) return;
    item->m_listPrev = item->m_listNext = nullptr;
    item->m_removed = false;
    if (atFront) {
        item->m_listNext = m_head;
        if (m_head) m_head->m_listPrev = item;
        m_head = item;
        if (!m_tail) m_tail = item;
    } else {
        item->m_listPrev = m_tail;
        if (m_tail) m_tail->m_listNext = item;
        m_tail = item;
        if (!m_head) m_head = item;
    }
    ++m_count;
}

// Where a neighbour is missing, the list's own end pointer takes its place, so unlinking the sole
// item leaves both ends null. The item is not freed here.
void CMidItemList::Unlink(CMidItem* item) {
    (item->m_listPrev ? item->m_listPrev->m_listNext : m_head) = item->m_listNext;
    (item->m_listNext ? item->m_listNext->m_listPrev : m_tail) = item->m_listPrev;
    item->m_listPrev = item->m_listNext = nullptr;
    --m_count;
    if (m_active == item) m_active = nullptr;
}

// A second call for an item already marked does nothing. Detaching happens at once, even when the
// freeing has to wait.
void CMidItemList::Remove(CMidItem* item) {
    if (!item || item->m_removed) return;
    item->Detach();
    if (m_walkDepth > 0) {
        // A handler is running: the walk steps over it and frees it at the end.
        item->m_removed = true;
        m_pendingRemoval = true;
        // A removed item must not stay active: the walks compare against the active item and read
        // its drag mode.
        if (m_active == item) m_active = nullptr;
        return;
    }
    Unlink(item);
    delete item;
}

// Marked items stay linked until this runs, so Count still includes them during a walk.
void CMidItemList::EndWalk() {
    if (!m_pendingRemoval) return;
    m_pendingRemoval = false;
    for (CMidItem* item = m_head; item;) {
        CMidItem* next = item->m_listNext;
        if (item->m_removed) {
            Unlink(item);
            delete item;
        }
        item = next;
    }
}

void CMidItemList::RemoveAll() {
    for (CMidItem* item = m_head; item;) {
        CMidItem* next = item->m_listNext;
        Remove(item);
        item = next;
    }
    // During a walk the items are only marked; the links must stay for the walk to go on and for
    // this list's EndWalk to find what to free.
    if (m_walkDepth > 0) return;
    m_head = m_tail = nullptr;
    m_count = 0;
    m_active = nullptr;
}

void CMidItemList::RemoveInRect(const DeviceContext& dc, const RECT& invalid, const RECT& client) {
    // For a whole repaint the overlap and visibility tests are skipped, so items outside the
    // client area go too.
    const bool whole = invalid == client;
    for (CMidItem* item = m_head; item;) {
        CMidItem* next = item->m_listNext;
        // The item the mouse holds stays: a repaint during its drag (the
        // outline's own) must not end the drag.
        const bool held = (item->m_flags & (kItemArmed | kItemDragging | kItemCornerPending)) != 0;
        if (!held && (whole || (item->Intersects(invalid) && dc.RectVisible(item->m_rect)))) Remove(item);
        item = next;
    }
}

void CMidItemList::OffsetInRect(int dx, int dy, const RECT& rect) {
    for (CMidItem* item = m_head; item; item = item->m_listNext) {
        if (!item->Intersects(rect)) continue;
        item->m_rect.left += dx;
        item->m_rect.right += dx;
        item->m_rect.top += dy;
        item->m_rect.bottom += dy;
    }
}

int CMidItemList::Call(CMidItem& item, Event event, MidiView& view, unsigned keys, int x, int y, int hit) const {
    switch (event) {
        case Event::Move: return item.OnMouseMove(view, keys, x, y, hit);
        case Event::Down: return item.OnLButtonDown(view, keys, x, y, hit);
        case Event::Up: return item.OnLButtonUp(view, keys, x, y, hit);
        case Event::DblClk: return item.OnLButtonDblClk(view, keys, x, y, hit);
        case Event::RDown: return item.OnRButtonDown(view, keys, x, y, hit);
        case Event::RUp: return item.OnRButtonUp(view, keys, x, y, hit);
    }
    return kItemNotHandled;
}

// Goes down from the topmost item until one answers kItemHandled. An owner claim limits the rest
// of the walk to items with the same m_owner. The first item to take the mouse becomes active and
// the walk starts again at the top, now for the other kItemGroup items only. With A at the bottom,
// B in the group above it and an ungrouped C on top, A taking the mouse leads to a second round
// that skips C, calls B and skips A.
bool CMidItemList::WalkTopDown(Event event, MidiView& view, unsigned keys, int x, int y) {
    WalkGuard guard(m_walkDepth, [this] { EndWalk(); });
    m_active = nullptr;
    bool claimed = false;
    std::uintptr_t claimer = 0;
    bool handled = false;
    for (CMidItem* item = m_tail; item;) {
        CMidItem* below = item->m_listPrev;
        // If a handler removes the active item, m_active is null again and ungrouped items are
        // offered the event once more.
        const bool skip = item->m_removed || (claimed && item->m_owner != claimer) ||
                          (m_active && (item == m_active || !(item->m_flags & kItemGroup)));
        if (skip) {
            item = below;
            continue;
        }
        // On a press the followers receive the active item's drag mode as their hit; in the other
        // cases the hit is kHitNone.
        const int hit = event == Event::Down && m_active ? m_active->m_dragMode : kHitNone;
        const int answer = Call(*item, event, view, keys, x, y, hit);
        if (answer == kItemHandled) {
            handled = true;
            break;
        }
        if (answer == kItemOwnerClaims && !claimed) {
            claimed = true;
            claimer = item->m_owner;
        }
        if (answer == kItemTakesMouse && !m_active && !item->m_removed) {
            m_active = item;
            // This sets the direction of the release walk. In a body drag that began at x 200, a
            // pointer at 150 gives head to tail and one at 250 gives tail to head.
            if (event == Event::Down)
                m_walkForward = IsLeftSideMode(item->m_dragMode);
            else if ((item->m_flags & kItemDragging) && item->m_dragMode == kHitBody)
                m_walkForward = ItemDragStart().x > x;
            // Group items above the taker were passed before there was an active item, so the
            // second round has to begin at the top.
            item = m_tail;
            continue;
        }
        item = below;
    }
    return handled || m_active;
}

bool CMidItemList::OnMouseMove(MidiView& view, unsigned keys, int x, int y) {
    if (view.m_busy) return false;
    const bool handled = WalkTopDown(Event::Move, view, keys, x, y);
    view.SetCursorIndex(CurrentItemCursor());
    std::string first, second;
    if (view.FormatStatusTexts(x, y, first, second)) view.ShowStatusTexts(first, second);
    return handled;
}

bool CMidItemList::OnLButtonDown(MidiView& view, unsigned keys, int x, int y) {
    if (view.m_busy) return false;
    // A press that no item takes must not keep the direction of an earlier drag.
    m_walkForward = false;
    const bool handled = WalkTopDown(Event::Down, view, keys, x, y);
    view.SetCursorIndex(CurrentItemCursor());
    return handled;
}

bool CMidItemList::OnLButtonUp(MidiView& view, unsigned keys, int x, int y) {
    if (view.m_busy) return false;
    // One undo group for everything the release applies; a release that ends
    // no drag opens none (opening one forgets what could be redone).
    bool dragging = m_active != nullptr;
    // Without an active item, a single armed or dragged item anywhere in the list still counts as
    // a drag.
    for (CMidItem* item = m_head; item && !dragging; item = item->m_listNext)
        dragging = (item->m_flags & (kItemArmed | kItemDragging | kItemCornerPending)) != 0;
    if (dragging) BeginMidiUndoGroup(nullptr, 0);
    bool handled = false;
    {
        // The inner scope ends before the undo group is closed, so deferred frees run while the
        // group is still open.
        WalkGuard guard(m_walkDepth, [this] { EndWalk(); });
        // Kept in a local because Remove clears m_active when a handler removes that item, while
        // the rest of the walk must still know there was one.
        CMidItem* active = m_active;
        const bool hadActive = active != nullptr;
        bool claimed = false;
        std::uintptr_t claimer = 0;
        const bool forward = m_walkForward;
        CMidItem* start = forward ? m_head : m_tail;
        for (CMidItem* item = start; item;) {
            CMidItem* next = forward ? item->m_listNext : item->m_listPrev;
            bool skip = item->m_removed || (claimed && item->m_owner != claimer);
            // An item active from the start gets the release along with the group items. One that
            // takes the mouse only during this walk has already had its call, so the restart skips
            // it.
            if (active && !(item->m_flags & kItemGroup) && !(hadActive && item == active)) skip = true;
            if (!hadActive && active && item == active) skip = true;
            if (skip) {
                item = next;
                continue;
            }
            const int answer = Call(*item, Event::Up, view, keys, x, y, kHitNone);
            // Unlike in the other walks, this answer does not end the loop, so the remaining
            // dragged items still get their release.
            if (answer == kItemHandled) handled = true;
            if (answer == kItemOwnerClaims && !claimed) {
                claimed = true;
                claimer = item->m_owner;
            }
            if (answer == kItemTakesMouse && !active && !item->m_removed) {
                active = item;
                item = start;
                continue;
            }
            item = next;
        }
        handled = handled || active;
        m_active = nullptr;
    }
    view.SetCursorIndex(CurrentItemCursor());
    if (dragging) EndMidiUndoGroup(nullptr, 0);
    return handled;
}

// A single pass that leaves m_active alone: once an item takes the mouse, only kItemGroup items
// below it are still called.
void CMidItemList::WalkSimple(Event event, MidiView& view, unsigned keys, int x, int y) {
    if (view.m_busy) return;
    WalkGuard guard(m_walkDepth, [this] { EndWalk(); });
    bool claimed = false, grouped = false;
    std::uintptr_t claimer = 0;
    // The link is read after the handler has run, which works because the guard defers the freeing
    // of the item.
    for (CMidItem* item = m_tail; item; item = item->m_listPrev) {
        if (item->m_removed || (claimed && item->m_owner != claimer) || (grouped && !(item->m_flags & kItemGroup)))
            continue;
        const int answer = Call(*item, event, view, keys, x, y, kHitNone);
        if (answer == kItemHandled) break;
        if (answer == kItemOwnerClaims && !claimed) {
            claimed = true;
            claimer = item->m_owner;
        }
        if (answer == kItemTakesMouse) grouped = true;
    }
}

bool CMidItemList::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y) {
    WalkSimple(Event::DblClk, view, keys, x, y);
    return true;
}

bool CMidItemList::OnRButtonDown(MidiView& view, unsigned keys, int x, int y) {
    WalkSimple(Event::RDown, view, keys, x, y);
    return true;
}

bool CMidItemList::OnRButtonUp(MidiView& view, unsigned keys, int x, int y) {
    WalkSimple(Event::RUp, view, keys, x, y);
    return true;
}

// The cast is unchecked, so the argument must really be a CMidItem. An item without a view has no
// list to go through and is deleted directly.
void ReleaseItemFromView(MidiViewItem* viewItem) {
    if (!viewItem) return;
    auto* item = static_cast<CMidItem*>(viewItem);
    item->m_pNextItem = nullptr;
    // The object is going: whatever happens to the item, it no longer refers to it.
    item->m_ref.Release();
    if (!item->m_view) {
        delete item;
        return;
    }
    if (item->m_view->m_busy) return;  // the busy view keeps its item until it repaints
    item->m_view->Items().Remove(item);
}

// The chain head is cleared before the first release, and each link is read beforehand because the
// release resets it and may delete the item.
void RemoveObjectItems(CMidiItemOwner& object) {
    MidiViewItem* item = object.m_pItems;
    object.m_pItems = nullptr;
    while (item) {
        MidiViewItem* next = item->m_pNextItem;
        ReleaseItemFromView(item);
        item = next;
    }
}

}  // namespace lyr
