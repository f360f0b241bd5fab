#pragma once
// The items drawn in one view, in drawing order (later items lie on top),
// and the dispatch of the view's mouse messages to them: topmost first, an
// item that takes the mouse becomes the active item and the items of
// selected objects (kItemGroup) follow its drag; the release applies every
// dragged item inside one undo group, left to right after a drag to the left.

#include <cstddef>
#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CMidItem;
class CMidiItemOwner;
class DeviceContext;
class MidiView;
struct MidiViewItem;

class CMidItemList {
public:
    CMidItemList() = default;
    ~CMidItemList();
    CMidItemList(const CMidItemList&) = delete;
    CMidItemList& operator=(const CMidItemList&) = delete;

    // Takes the item; at the front (below every other) or at the end (on top).
    void Add(CMidItem* item, bool atFront);
    // Detaches the item from its object and frees it (after the dispatch in
    // progress, if any).
    void Remove(CMidItem* item);
    // Detaches and frees every item.
    void RemoveAll();
    // Before a repaint: everything when the invalid rectangle is the client
    // rectangle, else the items that overlap it and are visible in the DC;
    // an item pressed or dragged stays either way.
    void RemoveInRect(const DeviceContext& dc, const RECT& invalid, const RECT& client);
    // After a scroll: moves the items that overlap the rectangle.
    void OffsetInRect(int dx, int dy, const RECT& rect);

    CMidItem* Head() const { return m_head; }
    CMidItem* Tail() const { return m_tail; }
    std::size_t Count() const { return m_count; }
    CMidItem* Active() const { return m_active; }
    bool WalksForward() const { return m_walkForward; }

    // Dispatch; true when an item handled the event.
    bool OnMouseMove(MidiView& view, unsigned keys, int x, int y);
    bool OnLButtonDown(MidiView& view, unsigned keys, int x, int y);
    bool OnLButtonUp(MidiView& view, unsigned keys, int x, int y);
    // These three always answer true.
    bool OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y);
    bool OnRButtonDown(MidiView& view, unsigned keys, int x, int y);
    bool OnRButtonUp(MidiView& view, unsigned keys, int x, int y);

private:
    enum class Event { Move, Down, Up, DblClk, RDown, RUp };
    int Call(CMidItem& item, Event event, MidiView& view, unsigned keys, int x, int y, int hit) const;
    // The walk of move and down.
    bool WalkTopDown(Event event, MidiView& view, unsigned keys, int x, int y);
    // The walk of the double click and the right button.
    void WalkSimple(Event event, MidiView& view, unsigned keys, int x, int y);
    void Unlink(CMidItem* item);
    void EndWalk();

    CMidItem* m_head = nullptr;
    CMidItem* m_tail = nullptr;
    std::size_t m_count = 0;
    CMidItem* m_active = nullptr;
    bool m_walkForward = false;
    int m_walkDepth = 0;
    bool m_pendingRemoval = false;
};

// An object's items leave their views: each view frees its item; a busy
// view keeps it but the item drops its reference to the object. The
// object's chain is empty afterwards.
void RemoveObjectItems(CMidiItemOwner& object);
// One item leaves its view that way (the MIDI document's ReleaseViewItem);
// the item is already out of its object's chain.
void ReleaseItemFromView(MidiViewItem* item);

}  // namespace lyr
