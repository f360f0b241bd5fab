#pragma once
// Draws everything one staff of a system holds, after its lines: beams and
// cross-staff voicing first, then every other symbol in stream order, the
// lyrics under the chords and, last, the text being edited in place.

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;
struct NotationDrawOptions;

// The row's current staff, with the geometry filled for it. 1 when drawn, 0
// when the DC refuses a lyric font (drawing stops there).
int DrawStaffRow(CEMFScore* score, int row, DeviceContext* dc, const CStaffGeometry& geometry,
                 const NotationDrawOptions& options);

// The row's current staff as system drawing draws it: DrawStaffRow with the
// view's measure-number mode, the score's measure-number offset and the
// document's choice of barlines broken between instrumental groups.
void DrawStaffRecords(CEMFScore& score, int row, DeviceContext* dc, const CStaffGeometry& geometry);

}  // namespace lyr
