/*
 * Counts the views sharing one set of brush and pen descriptions. The first Acquire fills the set,
 * the last Release empties it, and Brush and Pen return copies from it or a plain default.
 */
#include "midi/document/TrackGdi.h"

#include <algorithm>

namespace lyr {

int TrackGdi::ColorMode(bool linked, int optionWord) {
    if (!linked) return 3;
    const int mode = optionWord & 3;
    return mode == 0 ? 5 : mode;
}

int TrackGdi::ColorCount(int mode) { return mode == 5 ? 4 : 16; }

int TrackGdi::Acquire(int mode, bool overview, const std::vector<std::uint32_t>& partColours) {
    const int before = m_uses++;
    // Later users share the set as first made: their mode, overview flag and colours are ignored
    // until the count is back at 0.
    if (before > 0) return before;
    m_brushes.clear();
    if (mode == 2) {
        for (std::uint32_t colour : partColours) m_brushes.push_back(BrushDesc{gdi::BS_SOLID, colour});
    } else {
        for (int i = 0; i < ColorCount(mode); ++i) m_brushes.push_back(BrushDesc{gdi::BS_SOLID, TrackTableColor(i)});
    }
    m_selection = overview ? PenDesc{gdi::PS_NULL, 0, 0} : PenDesc{gdi::PS_SOLID, 1, 0xFFFFFF};
    m_cursor = PenDesc{gdi::PS_SOLID, overview ? 2 : 3, 0x0000FF};
    return before;
}

int TrackGdi::Release() {
    m_uses = std::max(0, m_uses - 1);
    if (m_uses == 0) {
        m_brushes.clear();
        m_selection = m_cursor = PenDesc{gdi::PS_NULL, 0, 0};
    }
    return m_uses;
}

BrushDesc TrackGdi::Brush(int index) const {
    // Mode 2 without part colours leaves the list empty even while in use, so this check must
    // precede the fallback to index 0.
    if (m_brushes.empty()) return BrushDesc{gdi::BS_SOLID, TrackTableColor(0)};
    if (index < 0 || index >= BrushCount()) index = 0;
    return m_brushes[static_cast<std::size_t>(index)];
}

PenDesc TrackGdi::Pen(ViewPen pen) const {
    switch (pen) {
        case ViewPen::Selection: return m_selection;
        case ViewPen::Cursor: return m_cursor;
        case ViewPen::Null: break;
    }
    return PenDesc{gdi::PS_NULL, 0, 0};
}

}  // namespace lyr
