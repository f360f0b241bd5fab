#pragma once
// What a track hands each object it draws into a MIDI view: the area being
// drawn and the document's drawing extents, the brush of the object's
// channel and the document's pens, the vertical range of the view's marks,
// and the count of notes left open in the walk under way.

#include <array>
#include <cstdint>
#include <string>

#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

struct TrackDrawing {
    // The logical area being drawn (top above bottom); objects outside it
    // draw nothing.
    RECT area = kEmptyLogicalRect;
    // The document's drawing extents (the keyboard, notes, ruler and corner
    // areas of the view).
    std::array<RECT, 4> extents{kEmptyLogicalRect, kEmptyLogicalRect, kEmptyLogicalRect, kEmptyLogicalRect};
    // The logical y range the view centres marks in: the piano roll's key
    // range unless the view gives its own (the overview's lanes).
    std::int32_t rangeTop = kKeyRowOrigin + (kLastKeyRow + 1) * kKeyRowHeight;
    std::int32_t rangeBottom = kKeyRowOrigin;
    // The music font's installed face (replay marks are its glyph 0x8B).
    std::string musicFace = "Vireli05";

    // The kinds drawn (kind-filter mask): the piano roll's top band draws
    // only its Program Change markers.
    std::uint32_t kinds = 0xFFFFFFFF;

    // Set by the track for each object it draws.
    BrushDesc brush{};
    PenDesc selectedPen{gdi::PS_SOLID, 1, 0xFFFFFF};
    PenDesc cursorPen{gdi::PS_SOLID, 3, 0x0000FF};
    PenDesc normalPen{gdi::PS_NULL, 0, 0};
    // Notes whose start the walk has passed and whose end it has not.
    int openNotes = 0;
};

}  // namespace lyr
