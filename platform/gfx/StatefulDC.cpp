/*
 * Keeps the attributes of a device context in one DCState, with setters that return the previous
 * value. SaveDC copies that whole state onto a stack and RestoreDC puts one back, clip included.
 * The clip is held in device pixels while callers use logical coordinates, so ToDevice converts on
 * the way in and GetClipBox on the way out. FontChanged and ClipChanged run after the state is
 * updated, so a derived class reads the new values.
 */
#include "platform/gfx/StatefulDC.h"

#include <utility>

#include "platform/gfx/GdiGeometry.h"

namespace lyr {

// ClipChanged is not called here: during construction the call could not reach a derived class's
// override.
StatefulDC::StatefulDC(const RECT& device) : m_device(NormalizedRect(device)) { m_state.clip = ClipRegion(m_device); }

void StatefulDC::ResetDevice(const RECT& device) {
    m_device = NormalizedRect(device);
    m_state.clip = ClipRegion(m_device);
    ClipChanged();
}

RECT StatefulDC::ToDevice(const RECT& logical) const {
    return OffsetRectBy(NormalizedRect(logical), m_state.origin.x, m_state.origin.y);
}

POINT StatefulDC::ToDevice(POINT logical) const {
    return POINT{logical.x + m_state.origin.x, logical.y + m_state.origin.y};
}

PenDesc StatefulDC::SelectPen(const PenDesc& pen) { return std::exchange(m_state.pen, pen); }
BrushDesc StatefulDC::SelectBrush(const BrushDesc& brush) { return std::exchange(m_state.brush, brush); }

bool StatefulDC::SelectFont(const FontDesc& font, FontDesc* previous) {
    if (previous) *previous = m_state.font;
    m_state.font = font;
    FontChanged();
    return true;
}

COLORREF StatefulDC::SetTextColor(COLORREF colour) { return std::exchange(m_state.textColour, colour); }
COLORREF StatefulDC::SetBkColor(COLORREF colour) { return std::exchange(m_state.bkColour, colour); }
int StatefulDC::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
unsigned StatefulDC::SetTextAlign(unsigned align) { return std::exchange(m_state.align, align); }
int StatefulDC::SetROP2(int mix) { return std::exchange(m_state.rop, mix); }
POINT StatefulDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.origin, POINT{x, y}); }
POINT StatefulDC::MoveTo(int x, int y) { return std::exchange(m_state.position, POINT{x, y}); }

int StatefulDC::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool StatefulDC::RestoreDC(int saved) {
    const int levels = static_cast<int>(m_saved.size());
    // Negative numbers count back from the top: with 3 saved, -1 means level 3. Restoring level 2
    // drops levels 2 and 3 and keeps level 1.
    const int level = saved < 0 ? levels + 1 + saved : saved;
    if (saved == 0 || level < 1 || level > levels) return false;
    // Compared before the move below overwrites the current font.
    const bool fontChanged = !(m_saved[static_cast<std::size_t>(level - 1)].font == m_state.font);
    m_state = std::move(m_saved[static_cast<std::size_t>(level - 1)]);
    m_saved.resize(static_cast<std::size_t>(level - 1));
    if (fontChanged) FontChanged();
    ClipChanged();
    return true;
}

int StatefulDC::GetClipBox(RECT* out) const {
    const RECT bounds = m_state.clip.Bounds();
    // An empty clip is reported as all zeros, not as an empty rectangle shifted by the origin.
    if (out) *out = IsEmptyRect(bounds) ? RECT{} : OffsetRectBy(bounds, -m_state.origin.x, -m_state.origin.y);
    return m_state.clip.Kind();
}

int StatefulDC::IntersectClipRect(const RECT& rect) {
    m_state.clip.Intersect(ToDevice(rect));
    ClipChanged();
    return m_state.clip.Kind();
}

int StatefulDC::ExcludeClipRect(const RECT& rect) {
    m_state.clip.Exclude(ToDevice(rect));
    ClipChanged();
    return m_state.clip.Kind();
}

}  // namespace lyr
