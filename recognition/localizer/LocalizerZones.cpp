// The localizer's claimed areas: adding to the zone lists and snapping a
// box to a zone already stored.

#include <cstdlib>

#include "recognition/localizer/Localizer.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

RECT RectOf(const CShortRect& box) {
    RECT r;
    ShortRectToRect(&r, &box);
    return r;
}

// Both edges count as part of the span, so a box whose right edge equals the zone's left edge
// still meets it.
bool SpansMeet(const RECT& box, const RECT& zone) { return box.left <= zone.right && box.right >= zone.left; }

}  // namespace

// The staff plays no part in the duplicate test: a box near a zone stored for another staff
// answers 0 too. The zone stored reaches 3 pixels further right and down than the box, so the same
// box offered again differs by 3 there, still under the limit of 5.
int CLocalizer::AddSymbolZone(int staff, const CShortRect& box) {
    const RECT r{box.left, box.top, box.right + 3, box.bottom + 3};
    for (int i = 0; i < m_symbolZones.GetCount(); ++i) {
        const RECT& e = m_symbolZones.GetEntry(i).m_rcBox;
        if (std::abs(box.left - e.left) < 5 && std::abs(box.right - e.right) < 5 && std::abs(box.top - e.top) < 5 &&
            std::abs(box.bottom - e.bottom) < 5)
            return 0;
    }
    m_symbolZones.AddEntry(staff, r);
    return 1;
}

bool CLocalizer::SnapToSymbolZone(RECT& box) const {
    for (int i = 0; i < m_symbolZones.GetCount(); ++i) {
        const RECT& e = m_symbolZones.GetEntry(i).m_rcBox;
        // The first match in list order wins, not the nearest. A zone with rows 100 to 160 reaches
        // up by 60 / 6, so a box ending at row 90 snaps to it.
        if (box.bottom >= e.top - (e.bottom - e.top) / 6 && box.top <= e.bottom && SpansMeet(box, e)) {
            box = e;
            return true;
        }
    }
    return false;
}

bool CLocalizer::SnapToSymbolZoneTop(RECT& box) const {
    for (int i = 0; i < m_symbolZones.GetCount(); ++i) {
        const RECT& e = m_symbolZones.GetEntry(i).m_rcBox;
        // Here the box must start at or above the zone's top, and the reach upwards is half the
        // height: for rows 100 to 160, a box ending at row 70 snaps, one starting at row 101 does
        // not.
        if (box.bottom >= e.top - (e.bottom - e.top) / 2 && box.top <= e.top && SpansMeet(box, e)) {
            box = e;
            return true;
        }
    }
    return false;
}

void LocAddKeyChangeZone(CLocalizer& localizer, int staff, const CShortRect& box) {
    localizer.KeyChangeZones().AddEntry(staff, RectOf(box));
}

void LocAddTextZone(CLocalizer& localizer, int staff, const CShortRect& box) {
    localizer.TextZones().AddEntry(staff, RectOf(box));
}

int LocAddSymbolZone(CLocalizer& localizer, int staff, const CShortRect& box) {
    return localizer.AddSymbolZone(staff, box);
}

}  // namespace lyr
