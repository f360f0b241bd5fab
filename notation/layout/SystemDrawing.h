#pragma once
// The frame of a system as the score object draws it: the current-system
// highlight, the lines of every staff, the brackets and braces that group
// staves, the controller lanes the view shows, a one-staff preview, and the
// score's initial tempo above the first staff. The records inside a staff
// are drawn by the staff-row renderer (StaffRowRenderer.h).

#include <cstdint>

#include "notation/layout/ZoomRatio.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;

// The lane zoom step of the view's lane kind (0 for neither kind), and the
// margins it gives a staff of height h: (h n + 4) / 8 above and below, and
// the staff height 4 h / (n + 4) that leaves room for them.
int LaneStep();
int LaneMargin(int height);
int LaneStaffHeight(int height);

// The row's system: highlight (when `highlight` and the row is on row 0's
// system), staff lines with lanes, group marks, records, lanes of the system
// view modes, and the grey frame when frames are drawn. 1.
int DrawSystem(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, bool highlight);

// The lines of the row's current staff, of the given staff type. With
// `atOffset` the first line's top-left is (x, y) and visibility is not
// asked. 0 when the row has no cursor bounds or the staff's band is not
// visible; else 1.
int DrawStaffLines(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, int staffType, bool withLanes,
                   bool atOffset, int x, int y);

// Brackets (group flags 0x20 first, 0x40 last staff) and braces (0x200 and
// 0x400) of the row's system. 1.
int DrawGroupMarks(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom);

// The music font's brace filling the rectangle's height; true when drawn.
bool DrawBrace(DeviceContext* dc, const RECT& rect);

// The staff at a packed position, centred in `rect` on the paper colour.
void DrawStaffPreview(CEMFScore& score, DeviceContext* dc, const RECT& rect, std::uint32_t packed,
                      const ZoomRatio& zoom);

// The score's initial tempo as a tempo mark above the row's staff, moved by
// (dx, dy); nothing below tempo 1 or for a staff whose top is above page y 151.
void DrawScoreTempo(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, int dx, int dy);

}  // namespace lyr
