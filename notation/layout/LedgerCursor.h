#pragma once
// The ledger lines that follow the note tool under the mouse: inverted on
// the device, so drawing them again at the same place takes them away.

#include "platform/core/Geometry.h"

namespace lyr {

class CStaffGeometry;
class DeviceContext;

// Takes away the lines of the previous point and draws those of `point`
// (view coordinates, scaled by the geometry's zoom), then remembers it; the
// points are kept for the process. Nothing on a one-line staff. 0, with both
// remembered points cleared, when the DC, point or geometry is missing; else 1.
int DrawLedgerLineCursor(DeviceContext* dc, const POINT* point, const CStaffGeometry* geometry, int dx, int dy);

}  // namespace lyr
