#pragma once
// The items of the piano roll's notes. A bar's item (CNoteItem) selects and
// sounds its note on a press, moves it in time and pitch with a body drag
// (rows snap; the tick stays unless Shift is held), changes its start or end
// with an edge drag, copies it when Ctrl is held, and opens the Note Event
// dialog on a double-click. A lane's drawing item (CNoteDrawItem) draws a
// new note with the right button. Times go to the document's snap grid;
// every edit is one undo group and tells the views once.

#include <cstdint>
#include <memory>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

class CCoordMap;
class CNoteEvent;

// The owners of the items: a note bar, a lane's drawing item.
inline constexpr std::uintptr_t kNoteItemOwner = 3;
inline constexpr std::uintptr_t kNoteDrawOwner = 4;
// A bar that shows a whole tie chain.
inline constexpr std::uint16_t kTieChainItem = 0x2000;
// The key shown on key row 0.
inline constexpr int kFirstRowKey = 12;

class CNoteItem : public CMidItem {
public:
    explicit CNoteItem(MidiView* view) : CMidItem(view) {}

    // One pixel high while the view is busy, else the view's highest note
    // bar (a view that sets none has no limit).
    int MaxHeight() const override;

    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnRButtonUp(MidiView& /*view*/, unsigned /*keys*/, int /*x*/, int /*y*/, int /*hit*/) override {
        return kItemNotHandled;
    }
    int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) override;

    // The key row previewed last during a drag.
    int m_lastRow = 0;

protected:
    // The note-off the item shows (a bar hangs on it); null while idle.
    CNoteEvent* NoteOff() const;
    // The track lane's map: the note's track, or the view's for a note
    // being drawn.
    std::unique_ptr<CCoordMap> LaneMap(MidiView& view) const;
    // Applies a finished drag to the note; `mode` is the drag's mode.
    int ApplyDrag(MidiView& view, unsigned keys, int mode, int answer);

    // The bar as drawn, before the press put its ends on the grid, and
    // with them there (what the drag moves; a repaint during the drag
    // puts the bar's own rectangle back).
    RECT m_barRect{};
    RECT m_dragRect{};
    // Where the press was, before the grid moved the drag's start.
    POINT m_press{};
};

class CNoteDrawItem : public CNoteItem {
public:
    explicit CNoteDrawItem(MidiView* view) : CNoteItem(view) {}

    int MinWidth() const override { return -1; }
    int MinHeight() const override { return -1; }

    // Starts a new bar of width 0 on the row under the point.
    int OnRButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override;
    // Makes the note of the drawn bar in the view's track.
    int OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
};

// Whether a device point lies in the view's keyboard column or its ruler
// (no note position).
bool InKeyboardOrRuler(const MidiView& view, int x, int y);

}  // namespace lyr
