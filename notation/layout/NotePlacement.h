#pragma once
// Where noteheads, stems and ledger lines go: the rules layout, drawing, hit
// testing and recognition share. Note records ("not~") carry their staff step
// in byte 9 (136 the top line, 128 the bottom line of five, one step per line
// or space) and placement bits in byte 10 (0x40 head left of the anchor, 0x80
// head right of it); a stem record's x is its anchor word plus its box left,
// and bit 0x08 of its byte 18 puts its heads on the far side of the stem.
// Record spans must hold the whole record; missing bytes read as 0.

#include <cstdint>
#include <span>

#include "model/elements/RecordAccess.h"
#include "notation/layout/SymbolMetrics.h"

namespace lyr {

// The centre of a note's head, page units relative to the staff.
POINT NoteheadAnchor(RecordBytes note, RecordBytes stem, const CStaffGeometry& geometry);
// Completes the head rectangle of glyph `code` (page units) whose left edge
// the caller set to the anchor x: vertical place from the step, left of the
// anchor for a head marked 0x40.
void NoteheadRect(RecordBytes note, int code, RECT* rect, const SymbolMetrics& metrics);
// Stem x, scaled by the geometry's zoom when a geometry is given, plus the
// head width for heads on the far side.
int StemAnchorX(RecordBytes stem, int headWidth, const CStaffGeometry* geometry);
// a + b for heads on the far side, else a.
int StemSideOffset(RecordBytes stem, int a, int b);

// A ledger line under a head (zoomed rectangle whose left and right are the
// head's), at a staff step, filled in the colour; (dx, dy) a device offset.
void DrawLedgerLine(DeviceContext* dc, const CStaffGeometry& geometry, const RECT& head, int step, COLORREF colour,
                    int dx, int dy);
// Draws a notehead glyph at the note's step with its black box centred on the
// line's thickness; answers its rectangle in zoomed staff units. `anchorX` is
// the head's right end less a drawing unit unless the head is marked 0x80.
RECT DrawNoteheadGlyph(RecordBytes note, DeviceContext* dc, const SymbolMetrics& metrics, int code, int anchorX,
                       int dx, int dy);

}  // namespace lyr
