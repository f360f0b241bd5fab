#pragma once
// Selecting with the mouse: the symbol under a point, and the records or
// systems inside a rubber band with the area the view has to repaint.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Selects the symbol under the page point of row 0's staff; its rectangle
// in `out` (when given). 2 when the selection changed inside a marked score
// part, page and staff, 0 when it did not; 1 otherwise; -1 when no symbol is there.
int SelectSymbolAtPoint(CEMFScore& score, int x, int y, RECT* out);

// The rubber band: with `clearFirst` the old selection goes first; then the
// systems the rectangle spans, or the records in it (`option` as
// SelectRecordsInRect's filter). `rect` comes in as the band and goes out as
// the area to repaint: empty when nothing changed, else the union of the
// cleared and the selected areas grown by 100 page units. True when
// something is selected.
bool SelectInRect(CEMFScore& score, int row, RECT* rect, bool clearFirst, int option);

}  // namespace lyr
