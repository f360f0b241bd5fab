#pragma once
// A MIDI item: the clickable, draggable rectangle of a MIDI object in one
// view (a note bar, a key, a measure of the ruler...). Objects make their
// items while they draw; the view keeps them in its item list and routes the
// mouse to them. The base class hit-tests (a 3-pixel margin and edge zones),
// chooses cursors and does the generic drag: an outline drawn in inverted
// pixels through the view's feedback layer, snapped to steps and kept within
// minimum and maximum sizes; on release the item's class applies the outline
// to its object. Items with kItemGroup join the drag of another item.

#include <cstdint>

#include "midi/sequencer/MidiViewItem.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CMidiItemOwner;
class MidiView;

// Hit codes.
inline constexpr int kHitNone = 0;
inline constexpr int kHitBody = 1;
inline constexpr int kHitLeft = 2;
inline constexpr int kHitTop = 3;
inline constexpr int kHitRight = 4;
inline constexpr int kHitBottom = 5;
inline constexpr int kHitTopLeft = 6;
inline constexpr int kHitTopRight = 7;
inline constexpr int kHitBottomRight = 8;
inline constexpr int kHitBottomLeft = 9;

// Item flags. Bit (c - 1) enables hit code c.
inline constexpr std::uint16_t kItemSymmetricX = 0x20;       // left and right resize together (enables both)
inline constexpr std::uint16_t kItemSymmetricY = 0x40;       // top and bottom resize together (enables both)
inline constexpr std::uint16_t kItemCornerAnywhere = 0x80;   // a corner drag may start from a disabled zone
inline constexpr std::uint16_t kItemGroup = 0x100;           // takes part in the drag of another item
inline constexpr std::uint16_t kItemDragging = 0x200;
inline constexpr std::uint16_t kItemArmed = 0x400;           // button down, not moved yet
inline constexpr std::uint16_t kItemOwnerFlag = 0x800;       // read back by the owner (GetInfo)
inline constexpr std::uint16_t kItemCornerPending = 0x1000;
inline constexpr std::uint16_t kItemKeep = 0x2000;           // kept with the zone bits
inline constexpr std::uint16_t kItemZoneBits = 0x21FF;

// Mouse key flags as the framework passes them.
inline constexpr unsigned kKeyLButton = 0x1;
inline constexpr unsigned kKeyRButton = 0x2;
inline constexpr unsigned kKeyShift = 0x4;
inline constexpr unsigned kKeyCtrl = 0x8;

// What a handler answers.
inline constexpr int kItemNotHandled = 0;
inline constexpr int kItemHandled = 1;      // stop dispatching
inline constexpr int kItemTakesMouse = 2;   // the item becomes the list's active item
inline constexpr int kItemOwnerClaims = 3;  // only items of the same owner are asked further

// Item cursors (the view shows the current one).
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorMove = 1;
inline constexpr int kCursorSizeWE = 2;
inline constexpr int kCursorSizeNS = 3;
inline constexpr int kCursorSizeNWSE = 6;
inline constexpr int kCursorSizeNESW = 7;
inline constexpr int kItemCursorCount = 10;
// The cursor of a hit code or drag mode (0 to 9).
int ItemCursorOfCode(int code);
// The process-wide current item cursor.
int CurrentItemCursor();
void SetCurrentItemCursor(int index);
// The process-wide drag start point (the mouse at the last press on an item).
POINT ItemDragStart();
void SetItemDragStart(POINT point);

// The item's reference to the model object it shows.
class CMidItemRef {
public:
    CMidItemRef() = default;
    explicit CMidItemRef(CMidiItemOwner* object) : m_object(object) {}
    CMidiItemOwner* GetObject() const { return m_object; }
    void Release() { m_object = nullptr; }

private:
    CMidiItemOwner* m_object = nullptr;
};

class CMidItem : public MidiViewItem {
public:
    explicit CMidItem(MidiView* view) : m_view(view) {}
    virtual ~CMidItem() = default;
    CMidItem(const CMidItem&) = delete;
    CMidItem& operator=(const CMidItem&) = delete;

    // Stores the owner, the object (may be null) and the rectangle (null
    // keeps it); true.
    bool Set(std::uintptr_t owner, CMidiItemOwner* object, const RECT* rect);
    // Replaces the zone bits; kItemSymmetricX enables both side edges,
    // kItemSymmetricY the top and bottom edges.
    void SetFlags(std::uint16_t flags, std::uint16_t mask2 = 0, std::uint16_t mask3 = 0);
    // Fills what is asked; answers kItemOwnerFlag.
    bool GetInfo(std::uintptr_t* owner, CMidItemRef** ref, RECT* rect);
    CMidiItemOwner* GetObject() const { return m_ref.GetObject(); }
    // Hit code 0 to 5 of a device point; edges are reported whether enabled or not.
    int HitTest(int x, int y) const;
    bool IsZoneEnabled(int code) const;
    int GetCursorFor(int code) const;
    bool Intersects(const RECT& rect) const;
    // Leaves the object's chain of items and drops the reference.
    void Detach();

    // Limits and steps.
    virtual int MinWidth() const { return 2; }
    virtual int MinHeight() const { return 2; }
    virtual int MaxWidth() const { return 32767; }
    virtual int MaxHeight() const { return 32767; }
    virtual int HResizeStep() const { return 1; }
    virtual int VResizeStep() const { return 1; }
    virtual int HMoveStep() const { return 1; }
    virtual int VMoveStep() const { return 1; }

    // Handlers (device pixels of the view; hit 0: test the point).
    virtual int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int OnRButtonDown(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit);
    virtual int Query() { return 0; }

    std::uintptr_t m_owner = 0;
    CMidItemRef m_ref;
    std::uint16_t m_flags = 0;
    std::uint16_t m_mask2 = 0;
    std::uint16_t m_mask3 = 0;
    int m_dragMode = 0;
    RECT m_rect{};
    RECT m_outline{};
    MidiView* m_view = nullptr;

    // The view's item list (later items lie on top); removed: freed when the
    // list's dispatch in progress ends.
    CMidItem* m_listPrev = nullptr;
    CMidItem* m_listNext = nullptr;
    bool m_removed = false;

protected:
    // The outline through the view's feedback layer (drawn twice: gone).
    void DrawOutline(MidiView& view) const;
    // The outline for a drag from the start point to (x, y) in the drag mode.
    void TrackOutline(int x, int y);
};

// The item an object made for a view, or null.
CMidItem* FindViewItem(const CMidiItemOwner& object, const MidiView* view);
// Puts a new item at the head of the object's chain.
void ChainItem(CMidiItemOwner& object, CMidItem* item);

// The nearest multiple of the step (halves away from zero); v itself for a
// step below 2.
int SnapToStep(int step, int value);

}  // namespace lyr
