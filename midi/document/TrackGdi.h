#pragma once
// The brushes and pens a MIDI document's views draw its tracks with, shared
// by the views: made when the first view takes a use and freed when the last
// gives it back.
//
// Colour modes: 3 for a document that renders no score (the sixteen colours
// of the track table); for a linked one the score views' colour mode: 1
// voice colours (sixteen), 2 instrument colours (the colours of the score's
// instruments), 5 (the first four) when the score is drawn in one colour.

#include <cstdint>
#include <vector>

#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class TrackGdi {
public:
    // The colour mode of a document (`optionWord`: the score views' option
    // word, bits 0 and 1 the mode).
    static int ColorMode(bool linked, int optionWord);
    // How many brushes a mode has.
    static int ColorCount(int mode);

    // Takes a use; the first makes the brushes of the mode (in mode 2 one
    // for each of `partColours`) and the pens of the view kind. The use
    // count before.
    int Acquire(int mode, bool overview, const std::vector<std::uint32_t>& partColours = {});
    // Gives one back; the last frees everything. The use count after (never
    // below 0).
    int Release();

    int UseCount() const { return m_uses; }
    int BrushCount() const { return static_cast<int>(m_brushes.size()); }
    // Brush 0 for an index out of range (and the table's first colour when
    // none is made).
    BrushDesc Brush(int index) const;
    PenDesc Pen(ViewPen pen) const;

private:
    int m_uses = 0;
    std::vector<BrushDesc> m_brushes;
    PenDesc m_selection{gdi::PS_NULL, 0, 0};
    PenDesc m_cursor{gdi::PS_NULL, 0, 0};
};

}  // namespace lyr
