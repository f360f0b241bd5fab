#pragma once
// A click (or a finished drag) on the score with a palette tool: the routine
// for the edit mode and the tool is picked and run, the staff's playback and
// beams are brought up to date, and the view learns what to repaint. Also
// the articulation and accidental tools, and a click without a tool, which
// lays the symbol under it out again.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
struct ZoomRatio;

// Runs the tool at `rect` (page units; a click is its top-left) on cursor
// row 0's staff. 1 with `rect` replaced by the area to repaint (empty:
// everything), 0 when nothing was done.
int ClickInsert(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom);

// The routine's repaint code: 0 nothing, 1 the current record, 2 the staff,
// 3 the system, 4 everything, -1 not handled.
int InsertByTool(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom);

// Articulation and accidental tools by edit mode at a page point: 2 when
// something changed, else 0; -1 for a tool of another kind.
int InsertArticulation(CEMFEditScore& score, int tool, int x, int y);
int InsertAccidental(CEMFEditScore& score, int tool, int x, int y);

// A click without a tool: with the left button held, the symbol under the
// point is laid out again (4), or in hide mode shown or hidden (4); 0 for a
// kind without a layout of its own, -1 without the left button.
int RelayoutRecordAt(CEMFEditScore& score, int x, int y);

}  // namespace lyr
