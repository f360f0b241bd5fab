#pragma once
// Where a tie between two stems is drawn: the stem's tie anchor on the page
// (zoomed with the staff geometry) and the straight tie line.

#include "model/elements/ChordElements.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// The stem's tie anchor (ChordElements.h) in the geometry's units: zoomed when
// the geometry has a zoom, with its origin added.
POINT GetTieAnchorPage(const CStemElement& stem, const CStaffGeometry& geometry);

// A straight line one drawing unit wide in the DC's text colour from the
// stem's anchor to its partner's (across a break: to the end of the staff
// line), both moved by (x, y); 1 when drawn, 0 when the stem has no tie
// whose partner carries the opposite mark.
int DrawTieLine(CStemElement& stem, DeviceContext* dc, const CStaffGeometry& geometry, int x, int y);

}  // namespace lyr
