#pragma once
// The ledger lines that follow the note tool under the mouse: inverted on
// the device, so drawing them again at the same place takes them away.

#include "platform/core/Geometry.h"

namespace lyr {

class CStaffGeometry;
class DeviceContext;

// Takes away the lines drawn last (where they were drawn) and draws those of
// `point` (view coordinates, scaled by the geometry's zoom, moved by dx, dy),
// then remembers them; they are kept for the process. Nothing on a one-line
// staff. 0, with the remembered lines forgotten, when the DC, point or
// geometry is missing; else 1.
int DrawLedgerLineCursor(DeviceContext* dc, const POINT* point, const CStaffGeometry* geometry, int dx, int dy);
// Takes the lines drawn last away (on `dc`, when given) and forgets them.
void EraseLedgerLineCursor(DeviceContext* dc);
bool IsLedgerLineCursorShown();

}  // namespace lyr
