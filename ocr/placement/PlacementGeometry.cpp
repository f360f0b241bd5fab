/*
 * Turns a staff's geometry into its page rectangle and asks the localizer about symbols under a
 * box.
 */
#include "ocr/placement/PlacementGeometry.h"

#include "notation/layout/StaffGeometry.h"
#include "recognition/localizer/Localizer.h"

namespace lyr {

RECT StaffBox(const CStaffGeometry& geometry) {
    return RECT{geometry.m_nLeft, geometry.m_nTop, geometry.m_nLeft + geometry.m_nWidth,
                geometry.m_nTop + geometry.m_nHeight};
}

bool OnSymbolZone(const RECT& box) {
    // The localizer gets a copy, so the caller's box stays unchanged.
    RECT snapped = box;
    return TheLocalizer().SnapToSymbolZoneTop(snapped);
}

}  // namespace lyr
