#pragma once
// A note written on the neighbouring staff (note byte 10: 0x10 the next
// staff, 0x20 the previous one) is joined by thin lines to the previous and
// the next note of its voice on its own staff, so the voice can be followed
// across the staves. Dotted, or solid with the document option (bit 0x20 of
// "VOVDocument" byte 38); never for a beamed note, whose beam shows the way.

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

// For the note at `offset` of the row's staff drawn with `geometry` (zoomed):
// 1 when its lines were drawn (the pen was set up), else 0.
int DrawCrossStaffVoiceLines(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& geometry);

}  // namespace lyr
