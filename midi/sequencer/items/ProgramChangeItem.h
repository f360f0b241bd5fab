#pragma once
// The item of a Program Change's marker in the piano roll's top band. A
// click selects the event (Ctrl adds or takes it away); a drag moves it in
// time only, onto the snap grid (with Ctrl a copy goes there and the event
// stays), in one undo group; a double click opens the Program Change dialog
// for its channel slot, program and time.

#include <cstdint>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

class CProgramChangeEvent;

inline constexpr std::uintptr_t kProgramChangeOwner = 3;
// The body only: the marker is moved, never resized.
inline constexpr std::uint16_t kProgramChangeZones = 1;

class CProgramChangeItem : public CMidItem {
public:
    explicit CProgramChangeItem(MidiView* view);

    // The marker's event; null when it is gone or left its track.
    CProgramChangeEvent* Event() const;

    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) override;

private:
    int MoveOrCopy(MidiView& view, CProgramChangeEvent& event, bool copy, int answer);
};

// A new marker item for the view; null when memory is short.
CMidItem* NewProgramChangeItem(MidiView* view);

}  // namespace lyr
