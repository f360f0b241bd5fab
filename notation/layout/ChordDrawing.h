#pragma once
// Draws a chord of the staff stream from its layout: each stem with its
// heads, ledger lines, accidentals, dots, stem line, flag, marks and ties; a
// stem without notes is a rest or a multi-measure rest with its count. The
// DC holds the music font sized for the staff.

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

// Nothing when the chord's rectangle is not visible; else every shown stem. 1.
int DrawChordRecord(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
// One stem, everything moved by the device offset (dx, dy). 1.
int DrawStem(CEMFScore* score, int row, DeviceContext* dc, int stemOffset, const CStaffGeometry& geometry, int dx,
             int dy);

}  // namespace lyr
